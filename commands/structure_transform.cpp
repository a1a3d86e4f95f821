#include "commands/structure_transform.h"

#include <array>
#include <cmath>
#include <string>

#include "commands/input_errors.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;  // [row][column]

// PRSTRA's failure while it reads STRUTRAN: its routine line, then the
// record's head with no empty lines before it and DETAIL, on the print file
// and the terminal; IERR := -1.
void read_error(std::string_view detail, int lpu, int& ierr) {
    fail_set(lpu, "PRSTRA", ierr);
    tell_lines({"   Error during read of *STRUTRAN*  input: ", detail}, lpu);
}

// The least volume the unit rows of a STRUTRAN matrix span (a rotation's
// span 1): below it the matrix is taken for singular.
constexpr double kLeastVolume = 1.0e-6;

double determinant(const Matrix& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// Rotates the n vectors of 3 reals at v(1), v(4), ...
void rotate(const Matrix& r, RealView v, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t b = 3 * i + 1;
        const double x = v[b], y = v[b + 1], z = v[b + 2];
        for (int k = 0; k < 3; ++k) {
            const auto& row = r[static_cast<std::size_t>(k)];
            v.set(b + k, row[0] * x + row[1] * y + row[2] * z);
        }
    }
}

// ---- COOTRANS ----

constexpr std::string_view kCooTrans = "Pro_CooTrans";
constexpr RecordId kCooTransId("COOTRANS");
// The relative tolerance of the distances and the least line length (the
// single-precision 0.001).
constexpr double kDistanceTolerance = static_cast<double>(0.001f);

using Point = std::array<double, 3>;

Point point_of(const StoredRecord& r, std::int64_t k) { return {r.v(k), r.v(k + 1), r.v(k + 2)}; }
Point node_point(ConstRealView tcoord, std::int64_t node) {
    return {tcoord[3 * node - 2], tcoord[3 * node - 1], tcoord[3 * node]};
}
double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class CoordinateMover {
public:
    CoordinateMover(std::int64_t nnp, RealView tcoord, ConstIntArray mnpex, int lpu, int& ierr)
        : nnp_(nnp), tcoord_(tcoord), mnpex_(mnpex), lpu_(lpu), ierr_(ierr) {}

    void run(const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 1) return too_few(n);
        switch (r.i64(1)) {
            case 1: return onto_line_by_nodes(r);
            case 2: return into_three_points(r);
            case 3: return stretch(r);
            case 4: return onto_line_by_end(r);
            default:
                tell_warning("COOTRANS kind " + std::to_string(r.i64(1)) +
                                 " is none (1 to 4): the coordinates are not moved",
                             lpu_);
                return;
        }
    }

private:
    void too_few(std::int64_t n) {
        input_error_old(kCooTrans, kCooTransId.name(), "   Too few parameters given      : ", n, lpu_, ierr_);
    }
    // The routine line, then the heading of the record and its detail
    // lines on the print file and the terminal.
    void head() {
        routine_failed(kCooTrans, lpu_, ierr_);
        tell_record_error(kCooTransId.name(), {}, lpu_);
    }
    void refuse(std::string_view caption, std::int64_t value) {
        head();
        tell_lines({detail_text(caption, value)}, lpu_);
    }
    void distance_lines(std::string_view first, double nodes, double coords) {
        head();
        if (!first.empty()) tell_lines({first}, lpu_);
        tell_lines({fmt::LineBuilder().text("   Distance between Nodes  : ").f(nodes, 15, 5).lines().front()}, lpu_);
        if (coords >= 0.0)
            tell_lines({fmt::LineBuilder().text("   Distance between Coords : ").f(coords, 15, 5).lines().front()},
                       lpu_);
    }

    // The internal number of the node whose id is value K; 0 after its
    // error (an id below 1 is illegal when BELOW_ONE_ILLEGAL, else not found).
    std::int64_t node_of(const StoredRecord& r, std::int64_t k, bool below_one_illegal) {
        const std::int64_t id = r.i64(k);
        if (id < 1 && below_one_illegal) {
            refuse("   Illegal external number               : ", id);
            return 0;
        }
        const std::int64_t node =
            id >= INT32_MIN && id <= INT32_MAX ? LOCINT(static_cast<Word>(id), mnpex_, nnp_) : 0;
        if (node == 0) refuse("   Nonexsisting external number          : ", id);
        return node;
    }

    // The axes of the line P1->P2 (global Z the reference, global Y for a
    // vertical line); false after the routine line.
    bool line_axes(const Point& p1, const Point& p2, std::array<double, 12>& tb) {
        std::array<double, 6> ends{p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
        const Word none[1] = {0};
        int st = 0;
        beam_axes_from_ends(1, ConstIntArray(none), RealView(), RealView(std::span<double>(ends)),
                            RealView(std::span<double>(tb)), lpu_, st);
        if (st == 0) return true;
        routine_failed(kCooTrans, lpu_, ierr_);
        return false;
    }

    // Every node x := T' x: its coordinates read as components along the
    // axes T (rows, stored by columns).
    void along_axes(const std::array<double, 12>& t) {
        for (std::int64_t i = 1; i <= nnp_; ++i) {
            const Point x = node_point(tcoord_, i);
            for (std::size_t j = 0; j < 3; ++j)
                tcoord_.set(3 * i - 2 + static_cast<std::int64_t>(j),
                            t[3 * j] * x[0] + t[3 * j + 1] * x[1] + t[3 * j + 2] * x[2]);
        }
    }
    void shift(const Point& d) {
        for (std::int64_t i = 1; i <= nnp_; ++i)
            for (std::int64_t j = 0; j < 3; ++j) tcoord_.set(3 * i - 2 + j, tcoord_[3 * i - 2 + j] + d[static_cast<std::size_t>(j)]);
    }

    static void show(std::string_view caption, const Point& p) {
        fmt::LineBuilder().text(caption).f(p[0], 15, 5).f(p[1], 15, 5).f(p[2], 15, 5).write(kTerminalOut);
    }

    void onto_line_by_nodes(const StoredRecord& r) {
        if (r.n() < 9) return too_few(r.n());
        const std::int64_t n1 = node_of(r, 2, true);
        if (n1 == 0) return;
        const std::int64_t n2 = node_of(r, 6, true);
        if (n2 == 0) return;
        const Point p1 = point_of(r, 3), p2 = point_of(r, 7);
        const double between_nodes = distance(node_point(tcoord_, n1), node_point(tcoord_, n2));
        const double between_points = distance(p1, p2);
        constexpr std::string_view kDiffer = "   Different distance between coord and nodes. ";
        if (RELEQ(between_nodes, between_points, kDistanceTolerance) != 1)
            return distance_lines(kDiffer, between_nodes, between_points);
        std::array<double, 12> tb{};
        if (!line_axes(p1, p2, tb)) return;
        along_axes(tb);
        const Point m1 = node_point(tcoord_, n1), m2 = node_point(tcoord_, n2);
        const double d1 = distance(m1, p1), d2 = distance(m2, p2);
        if (RELEQ(d1, d2, kDistanceTolerance) != 1) return distance_lines(kDiffer, d1, d2);
        shift({p1[0] - m1[0], p1[1] - m1[1], p1[2] - m1[2]});
    }

    void into_three_points(const StoredRecord& r) {
        if (r.n() < 10) return too_few(r.n());
        std::int64_t origin = 0;
        if (r.n() >= 11 && (origin = node_of(r, 11, false)) == 0) return;
        Point p[3] = {point_of(r, 2), point_of(r, 5), point_of(r, 8)};
        std::array<double, 9> t{};
        int st = 0;
        TRAN3P(RealView(std::span<double>(p[0])), RealView(std::span<double>(p[1])), RealView(std::span<double>(p[2])),
               RealView(std::span<double>(t)), lpu_, st);
        if (st != 0) return routine_failed(kCooTrans, lpu_, ierr_);
        show(" P1     :", p[0]);
        show(" P2     :", p[1]);
        show(" P3     :", p[2]);
        show(" T11-T13:", {t[0], t[3], t[6]});
        show(" T21-T23:", {t[1], t[4], t[7]});
        show(" T31-T33:", {t[2], t[5], t[8]});
        for (std::int64_t i = 1; i <= nnp_; ++i) {
            const Point x = node_point(tcoord_, i);
            for (std::int64_t j = 0; j < 3; ++j)
                tcoord_.set(3 * i - 2 + j, t[static_cast<std::size_t>(j)] * x[0] + t[static_cast<std::size_t>(j + 3)] * x[1] +
                                               t[static_cast<std::size_t>(j + 6)] * x[2]);
        }
        if (origin > 0) {
            const Point o = node_point(tcoord_, origin);
            shift({-o[0], -o[1], -o[2]});
        }
    }

    void stretch(const StoredRecord& r) {
        if (r.n() < 2) return too_few(r.n());
        const double z0 = r.v(2), a = r.v(3), b = r.v(4), c = r.v(5), p = r.v(6, 1.0);
        const bool whole = p == std::round(p);
        for (std::int64_t i = 1; i <= nnp_; ++i) {
            const double dz = tcoord_[3 * i] - z0;
            if ((dz < 0.0 && !whole) || (dz == 0.0 && p < 0.0))
                return refuse("   No real power of (z - z0) for node    : ", iw_at(mnpex_, i));
        }
        text_line(lpu_, " inp    z0    x    y    z     dX      dY     dZ");
        for (std::int64_t i = 1; i <= nnp_; ++i) {
            const Point x = node_point(tcoord_, i);
            const double g = std::pow(x[2] - z0, p);
            const Point d{g * a * x[0], g * b * x[1], g * c * x[2]};
            fmt::LineBuilder line;
            line.i(i, 6).f(z0, 10, 3);
            for (const double v : x) line.f(v, 10, 3);
            for (const double v : d) line.f(v, 10, 3);
            line.write(lpu_);
            for (std::int64_t j = 0; j < 3; ++j)
                tcoord_.set(3 * i - 2 + j, x[static_cast<std::size_t>(j)] + d[static_cast<std::size_t>(j)]);
        }
    }

    void onto_line_by_end(const StoredRecord& r) {
        if (r.n() < 7) return too_few(r.n());
        const Point p1 = point_of(r, 2), p2 = point_of(r, 5);
        const double length = distance(p1, p2);
        if (length < kDistanceTolerance) return distance_lines("   Too small distance between nodes.           ", length, -1.0);
        std::int64_t end = 0, node = 0, id = 0;
        if (r.n() >= 9) {
            end = r.i64(8);
            id = r.i64(9);
            if ((node = node_of(r, 9, true)) == 0) return;
        }
        std::array<double, 12> tb{};
        if (!line_axes(p1, p2, tb)) return;
        along_axes(tb);
        Point moved{}, d{};
        if (node > 0) {
            moved = node_point(tcoord_, node);
            const Point& to = end == 1 ? p1 : p2;
            if (end == 1 || end == 2) d = {to[0] - moved[0], to[1] - moved[1], to[2] - moved[2]};
        }
        show(" P1     :", p1);
        show(" P2     :", p2);
        fmt::LineBuilder().text(" iEnd   :").i(end, 10).write(kTerminalOut);
        fmt::LineBuilder().text(" inpex  :").i(id, 10).write(kTerminalOut);
        const char* const xyz[] = {" inp x  :", " inp y  :", " inp z  :"};
        const char* const dxyz[] = {" dX     :", " dY     :", " dZ     :"};
        for (std::size_t j = 0; j < 3; ++j) fmt::LineBuilder().text(xyz[j]).f(moved[j], 15, 5).write(kTerminalOut);
        for (std::size_t j = 0; j < 3; ++j) fmt::LineBuilder().text(dxyz[j]).f(d[j], 15, 5).write(kTerminalOut);
        shift(d);
    }

    std::int64_t nnp_;
    RealView tcoord_;
    ConstIntArray mnpex_;
    int lpu_;
    int& ierr_;
};

}  // namespace

void PRSTRA(const RecordStoreView& rs, const MovedArrays& a, const StructureMoveOptions& options, int lpu, int& ierr) {
    const ConstRealView scrtch = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const int nloadtran = options.nloadtran, isutra = options.isutra;
    const RealView tcoord = a.tcoord;
    const RealView conloa = a.conloa;
    const RealView disloa = a.disloa;
    const RealView ecc = a.ecc;
    const RealView zloc = a.zloc;
    const std::int64_t nldcs = a.nldcs, nnp = a.nnp, nel = a.nel, necc = a.necc, nlc = a.nlc;
    int id = 0;
    int st = 0;
    GTIDEN(RecordId("STRUTRAN").name(), id, lpu, st);
    std::int64_t ipos = 0;
    if (st == 0 && id > 0) NXTREC(id, mfirst, mlast, scrtch, ipos);
    if (ipos <= 0) return;
    const std::int64_t nv = record_count(scrtch, ipos);
    if (nv < 9) {
        read_error(detail_text("   Too few parameters given      : ", nv), lpu, ierr);
        return;
    }
    std::array<double, 9> v{};
    for (std::size_t k = 0; k < 9; ++k) v[k] = scrtch[ipos + 2 + static_cast<std::int64_t>(k)];
    Matrix r{};
    for (std::size_t row = 0; row < 3; ++row)
        for (std::size_t col = 0; col < 3; ++col) r[row][col] = v[3 * col + row];
    bool zero = false;
    for (auto& row : r) {
        const double len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
        if (len == 0.0) {
            zero = true;
            continue;
        }
        for (double& x : row) x /= len;
    }
    // A matrix whose scaled rows span (next to) no volume would fold the
    // structure onto a plane or a line: its nodes would meet and its
    // members and shells shrink to nothing. Refused as a zero row is.
    const bool flat = !zero && std::fabs(determinant(r)) < kLeastVolume;
    if (zero || flat) {
        read_error(zero ? "   Zero row(s) in trans_matix           "
                        : "   Singular trans_matix: it folds the structure flat",
                   lpu, ierr);
        for (std::size_t line = 0; line < 3; ++line) {
            fmt::LineBuilder b;
            b.x(10);
            for (std::size_t k = 0; k < 3; ++k) {
                const std::size_t idx = 3 * line + k;  // record order: by columns
                b.f(r[idx % 3][idx / 3], 15, 3);
            }
            b.write(lpu);
        }
        return;
    }
    std::array<double, 3> o{};
    if (nv == 12)
        for (std::size_t k = 0; k < 3; ++k) o[k] = scrtch[ipos + 11 + static_cast<std::int64_t>(k)];

    const std::int64_t nloa = nloadtran > 0 && nldcs > 0 ? nldcs : 0;
    if (tcoord.size() < 3 * nnp || zloc.size() < 3 * nlc || ecc.size() < 9 * necc ||
        conloa.size() < 6 * nnp * nloa || disloa.size() < 6 * nel * nloa) {
        fail_set(lpu, "PRSTRA", ierr);
        text_line(lpu, "   Model arrays shorter than their counts");
        return;
    }

    for (std::int64_t i = 0; i < nnp; ++i) {
        const std::int64_t b = 3 * i + 1;
        std::array<double, 3> x{tcoord[b], tcoord[b + 1], tcoord[b + 2]};
        if (isutra == 0)
            for (std::size_t k = 0; k < 3; ++k) x[k] -= o[k];
        for (std::size_t k = 0; k < 3; ++k) {
            double y = r[k][0] * x[0] + r[k][1] * x[1] + r[k][2] * x[2];
            if (isutra != 0) y += o[k];
            tcoord.set(b + static_cast<std::int64_t>(k), y);
        }
    }
    rotate(r, zloc, nlc);
    rotate(r, ecc, 3 * necc);
    if (nloa > 0) {
        rotate(r, conloa, 2 * nnp * nloa);
        rotate(r, disloa, 2 * nel * nloa);
    }
}

void Pro_CooTrans(RealView scrtch, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                  RealView tcoord, ConstIntArray mnpex, int lpu, int& ierr) {
    std::int64_t pos = 0;
    NXTREC(kCooTransId.id(), mfirst, mlast, scrtch, pos);
    if (pos <= 0) return;
    nnp = std::max<std::int64_t>(nnp, 0);
    if (3 * nnp > tcoord.size() || nnp > static_cast<std::int64_t>(mnpex.size()))
        return routine_failed(kCooTrans, lpu, ierr);
    CoordinateMover(nnp, tcoord, mnpex, lpu, ierr).run(StoredRecord(scrtch, pos));
}

}  // namespace korvane
