/*
 * Changes the geometry of a model in place: node coordinates are mirrored, wrapped onto a circle
 * or scaled, and two-node elements get local-axis vectors that are turned by an angle or normal to
 * the plane with a neighbour. Both local-axis routines end in use_vector, which works on the
 * shared LocalAxisTables: a vector already there is reused, a new one is appended and entered in
 * the index, and MELLOC is pointed at it. Mirroring also reverses node lists, moves corner
 * pressures with their nodes and negates eccentricities.
 */
#include "workers/model_reshaping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

constexpr double kSame = 1.0e-9;  // components of equal local-axis vectors

// Words of the eccentricity row that hold component A (1 x, 2 y, 3 z) of its
// offset: the vector form (words 4-9 zero) holds it in word A; the matrix
// form in two words, one of them negated.
bool matrix_form(ConstRealView ecc, std::int64_t b) {
    // Absolute values are summed because the matrix form holds a component together with its
    // negative, which would cancel in a plain sum. B is the number of words before the row. A row
    // of zeros counts as vector form.
    double s = 0.0;
    for (int w = 4; w <= 9; ++w) s += std::fabs(ecc[b + w]);
    return s >= 1.0e-10;
}

std::int64_t element_nodes(std::int64_t e, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return -1;
    const std::int64_t first = iw_at(mpmnpc, e), n = iw_at(mpmnpc, e + 1) - first;
    if (n < 0 || first < 1 || first + n - 1 > ssize_of(mnpc)) return -1;
    return n;
}

// Matches V against the local-axis vectors or appends it; MELLOC(IEL) refers
// to the vector. False when there is no room or the id would not fit.
bool use_vector(std::int64_t iel, const std::array<double, 3>& v, LocalAxisTables& t, std::string* why, int lpu) {
    std::int64_t k = t.index.find(v);
    if (k == 0) {
        k = t.nlc + 1;
        const std::int64_t id = t.idadd + k;
        // Both tables, and the id below, are tested before the vector is stored, so a refusal
        // leaves no half-made axis. K = 4 needs 12 reals in ZLOC.
        if (k > ssize_of(t.mexloc) || 3 * k > t.zloc.size()) {
            give_reason(why, "No room for another local axis: " + std::to_string(k) + " would be needed", lpu);
            return false;
        }
        if (id < 1 || id > std::numeric_limits<Word>::max()) {
            give_reason(why, "The new local axis would get the id " + std::to_string(id) + " (offset " +
                                 std::to_string(t.idadd) + " + " + std::to_string(k) + "), beyond 1 .. " +
                                 std::to_string(std::numeric_limits<Word>::max()),
                        lpu);
            return false;
        }
        for (int a = 1; a <= 3; ++a) t.zloc.set(3 * (k - 1) + a, v[static_cast<std::size_t>(a - 1)]);
        iw_at(t.mexloc, k) = static_cast<Word>(id);
        t.nlc = k;
        t.index.add(k, v);
    }
    if (iel > ssize_of(t.melloc)) return false;
    iw_at(t.melloc, iel) = static_cast<Word>(k);
    return true;
}

// TABINT of a table of pairs, with the interval found by a binary search
// over the running maximum of the positions: the same interval as TABINT's
// walk (the first position at or beyond X), in the logarithm of its length.
class Interpolation {
public:
    // The running maximum does not fall where the positions do, which the binary search needs.
    // Positions 0, 5, 3, 8 give 5, 5, 8; X = 6 finds the 8 and so the interval from 3 to 8. PAIRS
    // must hold at least 2 N values.
    Interpolation(std::span<const double> pairs, std::int64_t n) : tab_(pairs.begin(), pairs.begin() + 2 * n), n_(n) {
        for (std::int64_t i = 2; i <= n; ++i)
            most_.push_back(i == 2 ? xs(2) : std::max(most_.back(), xs(i)));
    }
    double at(double x) const {
        if (n_ == 1) return ys(1);
        if (x >= xs(n_) || x <= xs(1))
            return TABINT(x, RealView(std::span<double>(tab_)), n_);
        if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
        const auto it = std::lower_bound(most_.begin(), most_.end(), x);
        if (it == most_.end()) return std::numeric_limits<double>::quiet_NaN();
        const std::int64_t i = 2 + (it - most_.begin());
        return ys(i - 1) + (ys(i) - ys(i - 1)) / (xs(i) - xs(i - 1)) * (x - xs(i - 1));
    }

private:
    double xs(std::int64_t i) const { return tab_[static_cast<std::size_t>(2 * i - 2)]; }
    double ys(std::int64_t i) const { return tab_[static_cast<std::size_t>(2 * i - 1)]; }
    mutable std::vector<double> tab_;  // TABINT reads it through a view
    std::int64_t n_;
    std::vector<double> most_;  // max of xs(2..i), i = 2..n
};

void announce(int d) { fmt::LineBuilder().text(" Scaling dof : ").i(d, 3).write(kTerminalOut); }

}  // namespace

namespace {

// The corner pressures of element E (N nodes, the first FIRST - 1 kept in
// place, the rest reversed) made to follow their nodes in every load case.
void follow_reversed_corners(const MirroredModel& m, std::int64_t e, std::int64_t n, std::int64_t first) {
    if (m.nldcs <= 0 || m.surloa.size() < 6 * m.nel * m.nldcs) return;
    const bool quad8 = first == 2;
    const std::int64_t corners = std::min<std::int64_t>(quad8 ? 4 : n, 4);
    // Corner k (0-based) stands at node position at(k); a reversed
    // position q held the node of position FIRST + N - q before.
    const auto at = [&](std::int64_t k) { return quad8 ? 2 * k + 1 : k + 1; };
    std::array<std::int64_t, 4> from{};
    // FROM(k) is the old corner index whose pressure corner k takes. Four nodes reversed whole
    // give 3, 2, 1, 0; an eight-node quadrilateral with its first node kept gives 0, 3, 2, 1, as
    // position 3 held the node of 2 + 8 - 3 = 7.
    for (std::int64_t k = 0; k < corners; ++k) {
        const std::int64_t q = at(k);
        const std::int64_t was = q < first ? q : first + n - q;
        std::int64_t j = 0;
        while (j < corners && at(j) != was) ++j;
        // The old position was no corner, as with position 1 of eight nodes reversed whole, which
        // held the node of position 8. The pressures then stay as they are.
        if (j == corners) return;
        from[static_cast<std::size_t>(k)] = j;
    }
    for (std::int64_t c = 1; c <= m.nldcs; ++c) {
        if (ssize_of(m.mlotyp) >= m.nel * m.nldcs && iw_at(m.mlotyp, (c - 1) * m.nel + e) == 0) continue;
        const std::int64_t b = 6 * ((c - 1) * m.nel + e - 1);
        std::array<double, 4> v{};
        // The corners are read before one is written, because the exchange would otherwise
        // overwrite values still to be moved.
        for (std::int64_t k = 0; k < corners; ++k) v[static_cast<std::size_t>(k)] = m.surloa[b + k + 1];
        for (std::int64_t k = 0; k < corners; ++k)
            m.surloa.set(b + k + 1, v[static_cast<std::size_t>(from[static_cast<std::size_t>(k)])]);
    }
}

}  // namespace

// Mirrors the model in the plane where coordinate IAXIS equals C: with C = 5 a coordinate of 3
// becomes 7. An axis outside 1 to 3 sets IERR to -1 with nothing changed.
void CHMMIR(int iaxis, double c, const MirroredModel& m, int /*lpu*/, int& ierr) {
    std::int64_t nnp = m.nnp, nel = m.nel, necc = m.necc;
    const RealView tcoord = m.tcoord;
    const RealView ecc = m.ecc;
    const IntArray mnpc = m.mnpc;
    const ConstIntArray mpmnpc = m.mpmnpc;
    const ConstIntArray meltyp = m.meltyp;
    if (iaxis < 1 || iaxis > 3) {
        ierr = -1;
        return;
    }
    nnp = std::min(std::max<std::int64_t>(nnp, 0), tcoord.size() / 3);
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t p = 3 * (n - 1) + iaxis;
        tcoord.set(p, 2.0 * c - tcoord[p]);
    }
    nel = std::min(std::max<std::int64_t>(nel, 0), ssize_of(mpmnpc) - 1);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t n = element_nodes(e, mnpc, mpmnpc);
        if (n < 3) continue;
        auto first = mnpc.begin() + (iw_at(mpmnpc, e) - 1);
        // An eight-node quadrilateral keeps its first corner first.
        const bool quad8 = n == 8 && e <= ssize_of(meltyp) && iw_at(meltyp, e) == elt::kQuad8Shell;
        // Mirroring turns the sense in which the nodes run round the element; reversing the list
        // turns it back. Nodes 1 to 8 of the eight-node quadrilateral become 1, 8, 7, 6, 5, 4, 3,
        // 2, which keeps the corners on the odd positions.
        std::reverse(first + (quad8 ? 1 : 0), first + n);
        follow_reversed_corners(m, e, n, quad8 ? 2 : 1);
    }
    necc = std::min(std::max<std::int64_t>(necc, 0), ecc.size() / 9);
    // The words of each component in the matrix form: x in 8 and -x in 6,
    // y in 3 and -y in 7, z in 4 and -z in 2.
    constexpr int kMatrixWords[3][2] = {{6, 8}, {3, 7}, {2, 4}};
    for (std::int64_t k = 1; k <= necc; ++k) {
        const std::int64_t b = 9 * (k - 1);
        if (matrix_form(ecc, b)) {
            // Both words of the component change sign, so that one stays the negative of the
            // other.
            for (int w : kMatrixWords[iaxis - 1]) ecc.set(b + w, -ecc[b + w]);
        } else {
            ecc.set(b + iaxis, -ecc[b + iaxis]);
        }
    }
}

// Wraps the nodes of the plane Z = Z0 onto a circle of radius R that touches it at Y0, with the
// distance from Y0 kept as arc length. With R = 10 a node 15.708 beyond Y0 ends at about Y0 + 10,
// Z0 - 10. A negative R bends the plane towards larger Z.
void CHMWRP(double r, double y0, double z0, double tol, std::int64_t nnp, RealView tcoord, int /*lpu*/,
            int& /*ierr*/) {
    nnp = std::min(std::max<std::int64_t>(nnp, 0), tcoord.size() / 3);
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t b = 3 * (n - 1);
        const double y = tcoord[b + 2], z = tcoord[b + 3];
        if (!(std::fabs(z - z0) <= tol)) continue;
        const double a = (y - y0) / r;
        double s = 0.0, co = 1.0;
        // With R = 0 the quotient is not finite, and the values preset above put the node at Y0,
        // Z0.
        if (std::isfinite(a)) {
            s = std::sin(a);
            co = std::cos(a);
        }
        tcoord.set(b + 2, y0 + r * s);
        tcoord.set(b + 3, z0 - r * (1.0 - co));
    }
}

// V is sin(B) times row 2 of T plus cos(B) times row 3, with B the negated angle in radians; an
// angle of 0 gives row 3 itself.
void ROTVEC(ConstRealView t, double angle, RealView v, int /*lpu*/, int& /*ierr*/) {
    double b = -(angle * 3.14159 / 180.0);
    if (!std::isfinite(b)) b = 0.0;  // no sine or cosine of it: no turn
    const double l2 = std::sin(b), l3 = std::cos(b);
    // Row k of T: (t(k), t(3+k), t(6+k)).
    for (int a = 0; a < 3; ++a) v.set(a + 1, l2 * t[3 * a + 2] + l3 * t[3 * a + 3]);
}

// Indexes the axes by their first component only. The full vectors stay in ZLOC, which find reads,
// so a number given to add needs its row set there before the next search.
LocalAxes::LocalAxes(RealView zloc, std::int64_t nlc) : zloc_(zloc) {
    nlc = std::min(std::max<std::int64_t>(nlc, 0), zloc.size() / 3);
    for (std::int64_t k = 1; k <= nlc; ++k) by_x_.emplace(zloc[3 * (k - 1) + 1], k);
}

std::int64_t LocalAxes::find(const std::array<double, 3>& v) const {
    // A range a little wider than the tolerance; the test itself decides.
    const double reach = kSame * (1.0 + 1.0e-6) + std::fabs(v[0]) * 1.0e-15;
    std::int64_t best = 0;
    for (auto it = by_x_.lower_bound(v[0] - reach); it != by_x_.end() && it->first <= v[0] + reach; ++it) {
        const std::int64_t k = it->second;
        bool same = true;
        for (int a = 0; a < 3 && same; ++a)
            same = std::fabs(zloc_[3 * (k - 1) + a + 1] - v[static_cast<std::size_t>(a)]) <= kSame;
        // Several stored axes can lie within the tolerance, and the range is ordered by first
        // component, not by number, so it is searched to its end for the lowest number.
        if (same && (best == 0 || k < best)) best = k;
    }
    return best;
}

void LocalAxes::add(std::int64_t k, const std::array<double, 3>& v) { by_x_.emplace(v[0], k); }

// Forms the axes of a two-node element from its ends, turns them by ANGLE degrees and stores the
// vector through use_vector. An element without exactly two nodes, or a vertical one, returns with
// MELLOC and IERR unchanged.
void turned_local_z_vector(std::int64_t iel, const ElementPlacement& el, double angle, LocalAxisTables& t, int lpu,
                           int& ierr, std::string* why) {
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    constexpr std::string_view kRoutine = "MOD_0162";
    if (element_nodes(iel, mnpc, mpmnpc) != 2) return;
    std::array<double, 6> x{};
    int st = 0;
    COOELM(iel, RealView(std::span<double>(x)), el, 9, 2, lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    if (x[0] == x[3] && x[1] == x[4] && x[2] == x[5]) {
        give_reason(why, "The element has no length (its ends lie at one point): it has no axis to turn", lpu);
        return fail_message(lpu, kRoutine, ierr);
    }
    std::array<double, 12> tb{};
    // Reference 0 and an empty vector table are passed on, so the element's present local axis
    // does not enter, and a second call does not add its turn to the first.
    const Word no_axis[1] = {0};
    beam_axes_from_ends(1, ConstIntArray(no_axis), RealView(), RealView(std::span<double>(x)),
                        RealView(std::span<double>(tb)), lpu, st);
    if (st != 0) {
        give_reason(why, "The element's axes cannot be formed (its length is too small for them)", lpu);
        return fail_message(lpu, kRoutine, ierr);
    }
    if (std::hypot(x[3] - x[0], x[4] - x[1]) < 1.0e-9) return;  // a vertical member
    std::array<double, 3> v{};
    // ROTVEC negates its angle, so the two signs cancel: the vector is sin(ANGLE) times row 2 plus
    // cos(ANGLE) times row 3.
    ROTVEC(RealView(std::span<double>(tb)), -angle, RealView(std::span<double>(v)), lpu, st);
    if (!use_vector(iel, v, t, why, lpu)) return fail_message(lpu, kRoutine, ierr);
}

// V is written and FOUND set only at the very end. A missing neighbour returns with FOUND false
// and IERR unchanged, while an element without two nodes or a node number out of range is a
// failure.
void neighbour_plane_normal(std::int64_t iel, const ElementPlacement& el, const NodeElementIndex& at, int idir,
                            std::array<double, 3>& v, bool& found, int lpu, int& ierr, std::string* why) {
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstRealView tcoord = el.tcoord;
    constexpr std::string_view kRoutine = "MSC_0110        ";
    found = false;
    if (element_nodes(iel, mnpc, mpmnpc) != 2) return fail_message(lpu, kRoutine, ierr);
    const std::int64_t first = iw_at(mpmnpc, iel);
    const std::int64_t n1 = iw_at(mnpc, first), n2 = iw_at(mnpc, first + 1);
    if (n1 < 1 || n1 > at.nnp() || n2 < 1 || n2 > at.nnp() || 3 * at.nnp() > tcoord.size())
        return fail_message(lpu, kRoutine, ierr);
    // P1 is the end with the larger CNTOCC, where the neighbours are looked for, and P2 is the
    // other. On a tie P1 is the second node.
    const bool second_fewer = CNTOCC(n2, at) < CNTOCC(n1, at);
    const std::int64_t p2 = second_fewer ? n2 : n1, p1 = second_fewer ? n1 : n2;
    const auto xyz = [&](std::int64_t n) { return tcoord.from(3 * (n - 1) + 1).first(3); };
    std::vector<Word> elements(at.at(p1).begin(), at.at(p1).end());
    LSTFLT(elements, mnpc, mpmnpc);
    if (elements.size() < 2) return;
    std::int64_t p3 = 0;
    double best = 1.0e20;
    for (const Word e : elements) {
        if (e == iel) continue;
        const std::int64_t b = iw_at(mpmnpc, e);
        // FAR is the neighbour's end away from P1; the one nearest to P2 becomes the third point
        // of the plane. Distances 5, 3, 3 choose the second neighbour, since an equal distance
        // does not replace it.
        const std::int64_t far = iw_at(mnpc, b) == p1 ? iw_at(mnpc, b + 1) : iw_at(mnpc, b);
        if (far < 1 || far > at.nnp()) return fail_message(lpu, kRoutine, ierr);
        const double d = DIST3D(xyz(far), xyz(p2));
        if (d < best) {
            best = d;
            p3 = far;
        }
    }
    if (p3 == 0) return;
    std::array<double, 3> w{};
    const RealView wv{std::span<double>(w)};
    Mk_Zloc(xyz(p1), xyz(p2), xyz(p3), wv);
    // IDIR 3 asks for a normal whose z is not negative, -3 for one whose z is not positive; other
    // values keep the sign Mk_Zloc gives.
    if ((idir == 3 && w[2] < 0.0) || (idir == -3 && w[2] > 0.0))
        for (double& c : w) c = -c;
    int st = 0;
    NORVEC(wv, 3, 1, st);
    if (st != 0) {
        give_reason(why,
                    "The element and its nearest neighbouring member span no plane (they lie on one line, or the "
                    "element has no length): there is no normal for its axis",
                    lpu);
        return fail_message(lpu, kRoutine, ierr);
    }
    v = w;
    found = true;
}

void neighbour_plane_local_z(std::int64_t iel, const ElementPlacement& el, const NodeElementIndex& at, int idir,
                             LocalAxisTables& t, int lpu, int& ierr, std::string* why) {
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    constexpr std::string_view kRoutine = "MOD_0163";
    // Tested here so that an element without two nodes is passed over; neighbour_plane_normal
    // would treat it as a failure.
    if (element_nodes(iel, mnpc, mpmnpc) != 2) return;
    std::array<double, 3> v{};
    bool found = false;
    int st = 0;
    neighbour_plane_normal(iel, el, at, idir, v, found, lpu, st, why);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    if (found && !use_vector(iel, v, t, why, lpu)) return fail_message(lpu, kRoutine, ierr);
}

// One value with a positive IDOF scales by a constant; two or more with a negative IDOF are pairs
// of position and factor. Other combinations return without a change or a failure. The digits of
// IDOF name the axes: 13 means x and z, and 11 scales x twice.
void scale_coordinates(std::int64_t idof, std::span<const double> vals, std::int64_t nnp, RealView tcoord, int lpu,
                       int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0048        ";
    const std::int64_t nval = static_cast<std::int64_t>(vals.size());
    nnp = std::min(std::max<std::int64_t>(nnp, 0), tcoord.size() / 3);
    const auto digits = [](std::int64_t code) {
        return std::array<int, 3>{static_cast<int>(code / 100), static_cast<int>(code / 10 % 10),
                                  static_cast<int>(code % 10)};
    };
    if (nval == 1 && idof > 0) {
        if (idof > 999) return fail_message(lpu, kRoutine, ierr);
        const std::array<int, 3> d = digits(idof);
        // The digits are tested before the first coordinate changes, so a code such as 14 is
        // refused with the model as it was.
        for (int k : d)
            if (k > 3) return fail_message(lpu, kRoutine, ierr);
        for (int k : d) {
            if (k == 0) continue;
            announce(k);
            for (std::int64_t n = 1; n <= nnp; ++n) {
                const std::int64_t p = 3 * (n - 1) + k;
                tcoord.set(p, tcoord[p] * vals[0]);
            }
        }
        return;
    }
    if (nval <= 1 || idof >= 0) return;
    const std::int64_t plane = -idof;
    int along = 0;  // the axis the factor varies along
    switch (plane) {
        case 12: case 21: along = 3; break;
        case 13: case 31: along = 2; break;
        case 23: case 32: along = 1; break;
        default: return fail_message(lpu, kRoutine, ierr);
    }
    // An odd last value is dropped: 5 values make 2 pairs.
    const std::int64_t npair = nval / 2;
    if (npair > 999) return fail_message(lpu, kRoutine, ierr);
    const Interpolation factor(vals, npair);
    const std::array<int, 3> d = digits(plane);
    for (int k : d)
        if (k != 0) announce(k);
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t b = 3 * (n - 1);
        // ALONG is none of the scaled axes, so the position read here is not itself changed. For
        // -12 with the pairs (0, 1) and (10, 2), a node at z = 5 gets the factor 1.5, and its x =
        // 4 becomes 6.
        const double f = factor.at(tcoord[b + along]);
        for (int k : d)
            if (k != 0) tcoord.set(b + k, tcoord[b + k] * f);
    }
}

}  // namespace korvane
