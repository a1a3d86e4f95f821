/*
 * Turns the piles and soil profiles of a model into the column-oriented cards of a SACS pile-soil
 * file, kept as strings in memory. The entry on the work array gathers views of the model arrays,
 * tests their sizes and the indices found in them, and hands over to the entry on the model
 * structures. That one appends the options card, the pile groups, the piles and the soil cards in
 * this order and closes with END. Each profile goes through soil_cards, which passes its curves
 * through Repair_P_d before writing them. A number too wide for its field makes the card unfit,
 * and the building stops there.
 */
#include "soil/sacs_psi.h"

#include <array>
#include <cmath>
#include <string_view>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "soil/pile_nodes.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "SACPSI";
constexpr std::int64_t kMostPoints = 25;
constexpr std::int64_t kMostSegments = 10;

// A card laid out column by column: fields put at fixed columns, numbers
// that do not fit their field remembered.
class Card {
public:
    explicit Card(std::string_view start) : text_(start) {}
    // TEXT from column COL (1-based) on.
    Card& at(int col, std::string_view text) {
        const auto from = static_cast<std::size_t>(col - 1);
        // The text grows with blanks as needed, so columns between two fields stay blank and
        // fields may be put in any order. Text put later overwrites what stands in the same
        // columns.
        if (text_.size() < from + text.size()) text_.resize(from + text.size(), ' ');
        text_.replace(from, text.size(), text);
        return *this;
    }
    Card& fixed(int col, double v, int w, int d) { return number(col, fmt::fixed_field(v, w, d)); }
    Card& integer(int col, std::int64_t v, int w) { return number(col, fmt::int_field(v, w)); }
    // Two digits with a leading zero.
    Card& two_digits(int col, std::int64_t v) {
        // Numbers outside 0 to 99 mark the card as failed instead of spilling into the next
        // column. This limits the file to 99 piles and 99 soil profiles.
        if (v < 0 || v > 99) {
            ok_ = false;
            return at(col, "**");
        }
        return at(col, fmt::int_field(v, 2, 2));
    }
    bool ok() const { return ok_; }
    const std::string& text() const { return text_; }

private:
    Card& number(int col, const std::string& field) {
        // An asterisk in the formatted text is the sign that the number did not fit. The card only
        // remembers it, so a whole chain of fields can be written before the caller asks ok()
        // once.
        if (field.find('*') != std::string::npos) ok_ = false;
        return at(col, field);
    }
    std::string text_;
    bool ok_ = true;
};

// The lines of a value that does not fit its card, naming what it belongs
// to (0: not applicable), then the routine line.
void misfit(std::string_view card, std::int64_t pile, std::int64_t profile, std::int64_t layer, int lpu,
            int& ierr) {
    text_line(lpu, std::string("   Value too large for its field in card ") + std::string(card));
    if (pile > 0) detail_line(lpu, "   Pile number                  : ", pile);
    if (profile > 0) detail_line(lpu, "   Soil profile column          : ", profile);
    if (layer > 0) detail_line(lpu, "   Layer                        : ", layer);
    fail_set(lpu, kRoutine, ierr);
}

// The options card, the same in every file.
std::string options_card() {
    Card c("PSIOPT");
    c.at(10, "MN ").at(21, "  CB");
    // The constants are widened from single precision, which can decide the last digit shown:
    // 7.845 in single precision lies just below 7.845, so two decimals give 7.84.
    c.fixed(25, static_cast<double>(0.05f), 8, 5).fixed(33, static_cast<double>(0.005f), 8, 3);
    c.at(44, "PT").at(46, "PT").integer(62, 80, 3).fixed(69, static_cast<double>(7.845f), 8, 2);
    return c.text();
}

struct Family {
    std::string_view word;  // head card
    std::string_view data;  // data card heading
    int value;              // layer value of the curve id (3 P-Y, 4 T-Z, 5 Q-Z)
    int factor_column;      // of the location card
};

// The order matters: soil_cards takes the first two entries as curves that may be written as a
// symmetric half, and the first as the one with a shift field. Bearing curves go out under the T-Z
// heading and are told apart by their head card.
constexpr Family kFamilies[] = {
    {"LATERAL", "SOIL         P-Y ", 3, 37},
    {"TZAXIAL", "SOIL         T-Z ", 4, 39},
    {"BEARING", "SOIL         T-Z ", 5, 39},
};

// The soil cards of profile column J (format type 1), appended to CARDS.
bool soil_cards(const PileModel& m, const SoilArrays& s, const FirstPositions& ids, std::int64_t j,
                std::vector<std::string>& cards, int lpu, int& ierr) {
    const ConstRealView c = s.soil_column(j);
    const std::int64_t nlay = NCRVPT(c);
    const double f = c[soilda::kFfac];
    for (std::size_t fam = 0; fam < std::size(kFamilies); ++fam) {
        const Family& fm = kFamilies[fam];
        // The head card gives the number of layers that follow it: those
        // with a curve of the family (none: no head card).
        std::vector<std::string> layer_cards;
        std::int64_t written = 0;
        for (std::int64_t k = 1; k <= nlay; ++k) {
            // Five values a layer from value 7 on: two levels, then the P-Y, T-Z and Q-Z curve
            // ids. Layer 2 starts at value 12, so its T-Z id is value 12 + 4 - 1 = 15.
            const std::int64_t base = 7 + 5 * (k - 1);
            const double idv = profile_value(c, base + fm.value - 1);
            const std::int64_t id = std::fabs(idv) < 1e20 ? nint64(idv) : 0;
            if (id == 0) continue;  // no curve of this family in the layer
            const std::int64_t mat = ids.find(id);
            // The test for 0 must come first, because a material that was not found has no
            // position to look up in MATYP.
            if (mat == 0 || iw_at(m.matyp, mat) != mat::kCurve) {
                detail_line(lpu, mat == 0 ? "   Curve material not defined   : " : "   Curve material not of type 2 : ", id);
                detail_line(lpu, "   Soil profile column          : ", j);
                detail_line(lpu, "   Layer                        : ", k);
                fail_set(lpu, kRoutine, ierr);
                return false;
            }
            std::vector<double> pts;
            int st = 0;
            Repair_P_d(m.material(mat), pts, lpu, st);
            if (st != 0) {
                detail_line(lpu, "   Curve material               : ", id);
                fail_set(lpu, kRoutine, ierr);
                return false;
            }
            const auto n = static_cast<std::int64_t>(pts.size() / 2);
            std::int64_t first = n;  // the first point written
            std::string_view flag = "  ";
            if (fam < 2) {
                // A symmetric curve is flagged SM and written from its middle point on. With 5
                // points the writing starts at point 5 / 2 + 1 = 3 and gives 3 points; other
                // curves are written whole with a blank flag.
                if (n >= 1 && CRVSYM(n, RealView(pts)) == 1) {
                    flag = "SM";
                    first = n / 2 + 1;
                } else {
                    first = 1;
                }
            } else {
                // From the origin on: the first point of no negative displacement.
                first = 0;
                for (std::int64_t p = 1; p <= n && first == 0; ++p)
                    if (pts[static_cast<std::size_t>(2 * p - 1)] >= 0.0) first = p;
                // With no such point the last one is written alone, so the location card never
                // announces an empty layer.
                if (first == 0) first = n;
            }
            const std::int64_t count = n - first + 1;
            Card loc("SOIL         SLOC");
            loc.at(18, flag).integer(22, count, 2);
            // The signs of the two levels are dropped, so the card holds depths as positive
            // numbers whichever way the profile counts them.
            loc.fixed(24, std::fabs(c[base]), 6, 2).fixed(30, std::fabs(profile_value(c, base + 1)), 6, 2);
            loc.fixed(fm.factor_column, f, 4, 2);
            // The P-Y location card has a shift field after its factor, given as zero. The other
            // families have their factor two columns further right and no such field.
            if (fam == 0) loc.fixed(41, 0.0, 4, 2);
            if (!loc.ok()) {
                misfit("SOIL SLOC", 0, j, k, lpu, ierr);
                return false;
            }
            ++written;
            layer_cards.push_back(loc.text());
            // Five points fit on a card, so 12 points take three cards of 5, 5 and 2.
            for (std::int64_t p = first; p <= n; p += 5) {
                Card data(fm.data);
                for (std::int64_t q = p; q <= std::min(n, p + 4); ++q) {
                    // A point takes 12 columns, force then displacement, with the first at column
                    // 18 and the fifth at column 66. A force of 250000 N/m is written as 2.50 and
                    // a displacement of 0.02 m as 2.0.
                    const int col = 18 + 12 * static_cast<int>(q - p);
                    data.fixed(col, pts[static_cast<std::size_t>(2 * q - 2)] * 1e-5, 6, 2);
                    data.fixed(col + 6, pts[static_cast<std::size_t>(2 * q - 1)] * 100.0, 6, 1);
                }
                if (!data.ok()) {
                    misfit(fam == 0 ? "SOIL P-Y" : "SOIL T-Z", 0, j, k, lpu, ierr);
                    return false;
                }
                layer_cards.push_back(data.text());
            }
        }
        if (written == 0) continue;
        Card head("SOIL");
        // The head card comes before the layers but is made after them, because its count leaves
        // out the layers without a curve of this family.
        head.at(6, fm.word).at(14, "HEAD").integer(18, written, 3).at(40, " SL").two_digits(43, j);
        if (!head.ok()) {
            misfit("SOIL HEAD", 0, j, 0, lpu, ierr);
            return false;
        }
        cards.push_back(head.text());
        cards.insert(cards.end(), layer_cards.begin(), layer_cards.end());
    }
    // A torsion card closes each profile that gets this far, even one that has no curve in any of
    // the three families.
    Card torsion("SOIL");
    torsion.at(6, "TORSION").at(14, "HEAD").fixed(29, 692000.0, 10, 1).at(39, "  SL").two_digits(43, j);
    cards.push_back(torsion.text());
    return true;
}

}  // namespace

void Repair_P_d(ConstRealView curve, std::vector<double>& out, int lpu, int& ierr) {
    out.clear();
    const auto error = [&] {
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "     *** ERROR  IN Repair_P_d  *** ");
        ierr = -1;
    };
    // The views count from 1. A row too short to hold value 8 counts as having no points and takes
    // the same error path as a bad count.
    const std::int64_t n = curve.size() >= 8 ? nint64(curve[8]) : 0;
    if (n < 1 || 8 + 2 * n > curve.size()) {
        detail_line(lpu, "   Illegal number of curve points: ", n);
        return error();
    }
    // Point k lies at values 7 + 2k and 8 + 2k of the row, so point 1 is values 9 and 10.
    const auto force = [&](std::int64_t k) { return curve[7 + 2 * k]; };
    const auto disp = [&](std::int64_t k) { return curve[8 + 2 * k]; };
    if (n == 1) {
        const double x = force(1), y = disp(1);
        // The order of the mirrored points depends on the sign of the displacement, so that the
        // displacements ascend in both cases: (5, 0.1) and (-5, -0.1) give the same three points.
        out = y > 0.0 ? std::vector<double>{-x, -y, 0.0, 0.0, x, y} : std::vector<double>{x, y, 0.0, 0.0, -x, -y};
    } else {
        for (std::int64_t k = 1; k <= n; ++k) {
            // Only a true change of sign makes the product negative. A neighbour already at zero
            // displacement gives a product of 0, so no second origin is put in.
            if (k > 1 && disp(k - 1) * disp(k) < -1e-30) {
                out.push_back(0.0);
                out.push_back(0.0);
            }
            out.push_back(force(k));
            out.push_back(disp(k));
            // Stopping at the first excess point is enough, since the count test after the loop
            // then rejects the curve.
            if (static_cast<std::int64_t>(out.size()) > 2 * kMostPoints) break;
        }
    }
    const auto np = static_cast<std::int64_t>(out.size() / 2);
    if (np > kMostPoints) return error();
    if (np >= 2) {
        // The end point's displacement is replaced, not just extended: with end forces of 1000 and
        // 1005 and a neighbour at 0.1, an end at 0.5 becomes 0.2. The same is done at the other
        // end of the curve.
        if (RELEQ(out[0], out[2], 0.01) == 1) out[1] = 2.0 * out[3];
        const auto l = static_cast<std::size_t>(2 * np - 2);
        if (RELEQ(out[l], out[l - 2], 0.01) == 1) out[l + 1] = 2.0 * out[l - 1];
    }
}

// The node, material and geometry indices of the piles are followed here without a test, so a
// caller must have checked them, as the entry on the work array does. CARDS is emptied first, and
// its content is usable only if IERR was not set.
void SACPSI(const PileModel& m, const SoilArrays& s, std::vector<std::string>& cards, int lpu, int& ierr) {
    cards.clear();
    cards.push_back(options_card());
    const FirstPositions ids(m.mexmat, m.nma);

    // The pile groups.
    cards.emplace_back("PLGRUP");
    for (std::int64_t p = 1; p <= s.npile; ++p) {
        const std::int64_t head = s.pile(p, mpile::kHead), tip = s.pile(p, mpile::kTip);
        const ConstRealView ph = m.point(head);
        const ConstRealView pt = m.point(tip);
        const double len = DIST3D(ph, pt);
        // Written as a negation so that a coordinate that is not a number is refused too. It also
        // keeps the divisor of the next step above zero.
        if (!(ph[3] > pt[3])) {
            detail_line(lpu, "   The pile must point downwards: ", p);
            return fail_set(lpu, kRoutine, ierr);
        }
        // Length along the pile per metre of depth. A pile 50 m long that goes down 40 m has 1.25,
        // so a profile row from 10 m to 20 m makes a segment of 12.5 m.
        const double incl = len / (ph[3] - pt[3]);
        const ConstRealView geo = s.geo_column(s.pile(p, mpile::kGeometry));
        const double fy = m.material(s.pile(p, mpile::kMaterial))[3];
        const auto group = [&](double d, double t, double length) {
            Card c("PLGRUP");
            c.at(8, "P").two_digits(9, p).fixed(18, d * 100.0, 6, 2).fixed(24, t * 100.0, 6, 2);
            c.fixed(43, fy * 1e-7, 6, 1).fixed(49, length, 8, 3);
            if (!c.ok()) {
                misfit("PLGRUP", p, 0, 0, lpu, ierr);
                return false;
            }
            cards.push_back(c.text());
            return true;
        };
        // A diameter profile belongs to the pile when its first value equals the pile's geometry
        // id; the first match is taken. Without one, a single card covers the whole length.
        std::int64_t dt = 0;
        const std::int64_t gid = nint64(geo[pilgeo::kId]);
        for (std::int64_t j = 1; j <= s.npildt && dt == 0; ++j)
            if (nint64(s.dt_column(j)[1]) == gid) dt = j;
        if (dt == 0) {
            if (!group(geo[pilgeo::kDiameter], geo[pilgeo::kThickness], len)) return;
            continue;
        }
        const ConstRealView col = s.dt_column(dt);
        const std::int64_t rows = std::min(kMostSegments, s.dt_rows());
        double run = 0.0;
        for (std::int64_t r = 1; r <= rows; ++r) {
            // Rows of (upper, lower, diameter, wall thickness) start at value 3, so row 2 is
            // values 7 to 10.
            const ConstRealView row = col.from(3 + 4 * (r - 1)).first(4);
            if (row[1] == 0.0 && row[2] == 0.0 && row[3] == 0.0 && row[4] == 0.0) break;  // no more rows
            double seg = std::fabs((row[2] - row[1]) * incl);
            // A segment that would pass the pile tip is cut there, and later rows are dropped.
            // With a 50 m pile and 45 m already written, a 10 m segment becomes 5 m.
            const bool last = run + seg > len;
            if (last) seg = len - run;
            if (!group(row[3], row[4], seg)) return;
            run += seg;
            if (last) break;
        }
    }

    // The piles.
    cards.emplace_back("PILE");
    for (std::int64_t p = 1; p <= s.npile; ++p) {
        const std::int64_t head = s.pile(p, mpile::kHead), tip = s.pile(p, mpile::kTip);
        std::array<double, 6> ends{};
        for (int k = 0; k < 3; ++k) {
            ends[static_cast<std::size_t>(k)] = m.x(head, k + 1);
            ends[static_cast<std::size_t>(k + 3)] = m.x(tip, k + 1);
        }
        // The pile's axes, as the pile generation made them.
        std::array<double, 12> tb{};
        const Word one_loc[] = {s.pile(p, mpile::kLocalAxis)};
        int st = 0;
        beam_axes_from_ends(1, one_loc, m.zloc, RealView(ends), RealView(tb), lpu, st);
        // The vector has length 100, so the one-decimal fields of the card keep three decimals of
        // a direction cosine: 0.866 shows as 86.6. VECTRA turns it in place, and the result is
        // read from the same array.
        std::array<double, 3> dir = {-100.0, 0.0, 0.0};
        std::array<double, 3> work{};
        if (st == 0) VECTRA(RealView(tb).first(9), RealView(dir), RealView(work), 3, 3, 1, 2, lpu, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
        // The number of the soil profile column, which ties this card to the head cards carrying
        // the same number after SL.
        const std::int64_t soil = PILFND(s.pile(p, mpile::kSoil), s);
        Card c("PILE");
        c.integer(7, head, 4).at(16, "P").two_digits(17, p);
        for (int k = 0; k < 3; ++k) c.fixed(19 + 10 * k, dir[static_cast<std::size_t>(k)], 10, 1);
        c.at(68, " SL").two_digits(71, soil);
        if (!c.ok()) return misfit("PILE", p, soil, 0, lpu, ierr);
        cards.push_back(c.text());
    }

    // The soil profiles of layers of curve materials.
    cards.emplace_back("SOIL");
    for (std::int64_t j = 1; j <= s.nsoil; ++j) {
        if (nint64(s.soil_column(j)[soilda::kFormat]) != soilda::kCurveLayers) continue;
        if (!soil_cards(m, s, ids, j, cards, lpu, ierr)) return;
    }
    cards.emplace_back("END");
}

void SACPSI(IntArray iw, std::vector<std::string>& cards, int lpu, int& ierr) {
    int st = 0;
    const Model mo(iw, lpu, st);
    PileModel m;
    SoilArrays s;
    m.lpu = lpu;
    m.nnp = mo.count(prm::NNP);
    m.nma = mo.count(prm::NMA);
    m.mxmapr = mo.count(prm::MXMAPR);
    s.npile = mo.count(prm::NPILE);
    s.nsoil = mo.count(prm::NSOIL);
    s.mxpilg = mo.count(prm::MXPILG);
    s.mxsoil = mo.count(prm::MXSOIL);
    s.npildt = mo.count(prm::NPILDT);
    s.mxpldt = mo.count(prm::MXPLDT);
    m.tcoord = mo.writable(arr::TCOORD);
    m.mexmat = mo.writable(arr::MEXMAT);
    m.matyp = mo.writable(arr::MATYP);
    m.tmapa = mo.writable(arr::TMAPA);
    m.zloc = mo.writable(arr::ZLOC);
    s.mpile = mo.writable(arr::MPILE);
    s.pilgeo = mo.writable(arr::PILGEO);
    s.pil_dt = mo.writable(arr::PIL_DT);
    s.soilda = mo.writable(arr::SOILDA);
    // One test after all the lookups is enough here, because nothing has been read through the
    // views yet.
    if (!mo.ok()) return fail_set(lpu, kRoutine, ierr);
    m.nma = std::min<std::int64_t>(m.nma, static_cast<std::int64_t>(std::min(m.mexmat.size(), m.matyp.size())));
    // Every index the cards follow lies within its array.
    const auto bad = [&](std::int64_t v, std::int64_t hi) { return v < 1 || v > hi; };
    const std::int64_t nodes = m.tcoord.size() / 3;
    const std::int64_t mats = m.mxmapr > 0 ? std::min(m.nma, m.tmapa.size() / m.mxmapr) : 0;
    const std::int64_t geos = s.mxpilg > 0 ? s.pilgeo.size() / s.mxpilg : 0;
    // This has to come before the loop over the piles, which reads 20 values a pile from MPILE. A
    // material row needs 8 values to hold its point count, and a soil column needs 7 to reach its
    // first layer.
    if (static_cast<std::int64_t>(s.mpile.size()) < 20 * s.npile || (s.mxsoil > 0 && s.soilda.size() < s.mxsoil * s.nsoil) ||
        (s.mxpldt > 0 && s.pil_dt.size() < s.mxpldt * s.npildt) || m.mxmapr < 8 || s.mxsoil < 7) {
        no_room("MPILE", static_cast<std::int64_t>(s.mpile.size()), lpu, ierr);
        return fail_set(lpu, kRoutine, ierr);
    }
    m.nma = mats;  // every material found lies within TMAPA
    // A local axis of 0 is accepted, while nodes, material and geometry must be at least 1.
    for (std::int64_t p = 1; p <= s.npile; ++p) {
        if (bad(s.pile(p, mpile::kHead), nodes) || bad(s.pile(p, mpile::kTip), nodes) ||
            bad(s.pile(p, mpile::kMaterial), mats) || bad(s.pile(p, mpile::kGeometry), geos) || s.mxpilg < 4 ||
            s.pile(p, mpile::kLocalAxis) < 0 ||
            s.pile(p, mpile::kLocalAxis) > m.zloc.size() / 3) {
            detail_line(lpu, "   Illegal pile data, pile number: ", p);
            return fail_set(lpu, kRoutine, ierr);
        }
    }
    SACPSI(m, s, cards, lpu, ierr);
}

}  // namespace korvane
