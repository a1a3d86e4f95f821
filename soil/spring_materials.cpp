/*
 * Gives the soil springs of a pile their materials. For each spring the layer code left in its
 * material slot is resolved to the curves of that layer, the size is taken from the beam before
 * it, optional depth tables supply factors and damping, and scaled copies of the curves are
 * gathered under a reference material whose index replaces the layer code. The profile must
 * already be in its generated, curve-naming form. Since the code is overwritten, a range of
 * elements can be processed only once.
 */
#include "soil/spring_materials.h"

#include <cmath>
#include <vector>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// Point count n of table position P of an option column, when the n pairs
// lie within it; -1 otherwise.
std::int64_t table_points(ConstRealView pcol, std::int64_t p) {
    // A table is its point count at position p followed by that many pairs: 3 points at position 5
    // fill 6 to 11. A position outside the column or pairs running past its end give -1.
    if (p < 1 || p > pcol.size()) return -1;
    const std::int64_t n = nint64(pcol[p]);
    if (n < 0 || p + 2 * n > pcol.size()) return -1;
    return n;
}

double table_value(ConstRealView pcol, std::int64_t p, double z) {
    const std::int64_t n = table_points(pcol, p);
    // Fewer than two points cannot be interpolated, so the neutral factor 1 is returned, also for
    // an absent table.
    return n >= 2 ? TABINT(z, pcol.from(p + 1), n) : 1.0;
}

bool holds_tables(ConstRealView pcol) { return pcol.size() >= 1 && nint64(pcol[1]) > 10; }

// An empty line and the line naming the soil profile PROFILE whose data a
// failure of make_spring_materials (printed as PILS03) refuses.
void illegal_soil_data_line(int lpu, std::int64_t profile) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    fmt::LineBuilder().text("   Illegal Soil Data specified for SOILCHAR ").i(profile, 10).write(lpu);
}

}  // namespace

void make_spring_materials(PileModel& m, const SoilArrays& s, const SpringRequest& rq, int& ierr) {
    constexpr std::string_view kRoutine = "PILS03";
    const int lpu = m.lpu;
    const ConstRealView soil = s.soil_column(rq.soil);
    const ConstRealView sucol = rq.isdiam > 0 ? s.su_column(rq.isdiam) : RealView();
    const ConstRealView fcol = rq.ioptf > 0 ? column(s.pileopt, s.mxpilopt, rq.ioptf) : RealView();
    const ConstRealView dcol = rq.ioptd > 0 ? column(s.pileopt, s.mxpilopt, rq.ioptd) : RealView();
    const std::int64_t profile = nint64(soil[soilda::kId]);
    int st = 0;
    // Elements of other types in the range are passed over, so the range may mix beams and
    // springs.
    for (std::int64_t e = rq.ifirst; e <= rq.ilast; ++e) {
        const Word type = iw_at(m.meltyp, e);
        if (type != elt::kGroundSpring48 && type != elt::kTwoNodeSpring) continue;
        const Word code = iw_at(m.melmat, e);
        // The sign marks the tip spring and the magnitude is the layer: -4 is the tip in layer 4.
        // Widening before the negation keeps the smallest Word from overflowing.
        const std::int64_t k = code < 0 ? -static_cast<std::int64_t>(code) : code;
        const bool tip = code < 0;
        const Word before = e > 1 ? iw_at(m.meltyp, e - 1) : 0;
        // The order of the elements matters: a spring must directly follow its beam, because
        // diameter and wall are read from element e - 1 and the pile data are written back to it.
        if (before != elt::kBeam) {
            fail_old(lpu, kRoutine, ierr);
            if (lpu > 0) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "   Illegal Element attached to soil element.");
                fmt::LineBuilder().text("   Element Type                           : ").i(before, 10).write(lpu);
            }
            return;
        }
        const ConstRealView g = m.geometry(iw_at(m.melgeo, e - 1));
        double d = g[2];
        const double t = g[3];
        // The return value is not needed: when the table has no row in use, d keeps the beam's
        // diameter.
        if (rq.isdiam > 0) SOILDZ(e, sucol, s.dt_rows(), m, d);
        const std::int64_t format = nint64(soil[soilda::kFormat]);
        if (format != soilda::kCurveLayers) {
            fail_old(lpu, kRoutine, ierr);
            if (lpu > 0) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "   Illegal Soil Format Type.                ");
                fmt::LineBuilder().text("   Format  Type                           : ").i(format, 10).write(lpu);
            }
            return;
        }
        const double dref = soil[soilda::kDref], ffac = soil[soilda::kFfac], lfac = soil[soilda::kLfac];
        if (dref == 0.0 || lfac == 0.0) {
            // The copies are divided by both.
            fail_old(lpu, kRoutine, ierr);
            illegal_soil_data_line(lpu, profile);
            text_line(lpu, "   The reference diameter and the length factor must not be 0");
            return;
        }
        std::array<std::int64_t, 3> idx{};
        for (int c = 0; c < 3; ++c) {
            // In layer 2 the curve ids are values 14, 15 and 16 (P-Y, T-Z, Q-Z). An id of 0 leaves
            // its index at 0, and no copy is made for it.
            const std::int64_t id = nint64(profile_value(soil, 7 + 5 * (k - 1) + 2 + c));
            if (id == 0) continue;
            idx[static_cast<std::size_t>(c)] = m.material_ids.find(id);
            if (idx[static_cast<std::size_t>(c)] != 0) continue;
            fail_old(lpu, kRoutine, ierr);
            illegal_soil_data_line(lpu, profile);
            if (lpu > 0) {
                fmt::LineBuilder().text("   Nonexisting Material Number            : ").i(id, 10).write(lpu);
                fmt::LineBuilder().text("   Occurs for layer number                : ").i(k, 10).write(lpu);
            }
            return;
        }
        const double thick = rq.levels->thickness(k);
        // The last digit is left free for the copies: with idbase 5000, layer 3 gets 5030 and its
        // curves 5031 and 5032. The tip spring moves on by ten to 5040, so it does not take the
        // ids of an ordinary spring in the same layer.
        std::int64_t id = rq.idbase + 10 * k;
        std::int64_t ipy = idx[0], itz = idx[1], iqz = 0;
        if (tip) {
            id = rq.idbase + 10 * (k + 1);
            ipy = 0;
            // The negative index tells make_spring_material_set that this T-Z curve goes beside
            // the Q-Z curve and not in its place.
            itz = -idx[1];
            iqz = idx[2];
        }
        std::array<double, 3> fac = {1.0, 1.0, 1.0};
        if (rq.ioptf > 0 || rq.ioptd > 0) {
            // The middle is relative to the mudline, as no mudline level is added; the depths in
            // the option tables are read on that same scale.
            const double zmid = soil_layer_middle(k, soil, lpu, st);
            if (st != 0) return fail_old(lpu, kRoutine, ierr);
            if (rq.ioptf > 0) fac = PILFAC(zmid, rq.ioptf, fcol);
            if (rq.ioptd > 0) {
                PILDMP(e, m, zmid, rq.ioptd, dcol, thick, rq.isdmpcof, st);
                if (st != 0) return fail_old(lpu, kRoutine, ierr);
            }
        }
        std::int64_t iref = 0;
        make_spring_material_set(m, iref, id, {rq.fincl, thick, dref, ffac, lfac, d, t}, ipy, itz, iqz, fac, st);
        if (st != 0) return fail_old(lpu, kRoutine, ierr);
        iw_at(m.melmat, e) = static_cast<Word>(iref);
        const Word layer = static_cast<Word>(tip ? -k : k);
        // Spring and beam both get the pile id and the layer, negative at the tip, so either
        // element leads back to its place in the profile.
        for (const std::int64_t x : {e, e - 1}) {
            iw_at(m.mel2pi, 2 * x - 1) = rq.pileid;
            iw_at(m.mel2pi, 2 * x) = layer;
        }
    }
}

void make_spring_material_set(PileModel& m, std::int64_t& iref, std::int64_t id, const SpringSection& s,
                              std::int64_t ipy, std::int64_t itz, std::int64_t iqz, const std::array<double, 3>& fac,
                              int& ierr) {
    const double fincl = s.fincl, thick = s.thick, dref = s.dref, ffac = s.ffac, lfac = s.lfac, diam = s.diam,
                 wall = s.wall;
    constexpr std::string_view kRoutine = "PILS04";
    const int lpu = m.lpu;
    double f = ffac;
    // A negative factor acts on P-Y alone: -0.8 gives 0.8 for P-Y and 1 for T-Z and Q-Z, while 0.8
    // applies to all three. The magnitude must be taken before f is replaced by 1.
    const double fpy = std::fabs(f) * fac[0];
    if (f < 0.0) f = 1.0;
    const double ftz = f * fac[1], fqz = f * fac[2];
    int st = 0;

    // The source must be a curve material with its points in its row.
    const auto curve_of = [&](std::int64_t src) -> std::int64_t {
        const std::int64_t n = nint64(m.material(src)[8]);
        if (iw_at(m.matyp, src) == mat::kCurve && n >= 0 && 8 + 2 * n <= m.mxmapr) return n;
        fail_old(lpu, kRoutine, ierr);
        fmt::LineBuilder().text("   Illegal Soil Material Type             : ").i(iw_at(m.mexmat, src), 10).write(lpu);
        ierr = std::min(ierr, -1);
        return -1;
    };
    // A copy of SRC with id CID, forces times FF and displacements times
    // L_fac: its index, 0 after a failure.
    const auto copy = [&](std::int64_t src, std::int64_t cid, double ff, std::int64_t n) -> std::int64_t {
        const std::int64_t c = m.add_material(cid, mat::kCurve, st);
        if (c == 0) {
            fail_old(lpu, kRoutine, ierr);
            return 0;
        }
        const ConstRealView from = m.material(src);
        const RealView to = m.material(c);
        // The whole row is copied first, so the kind, the point count and the tip size come along;
        // then the forces at 9, 11, ... and the displacements at 10, 12, ... are scaled in place.
        // The source stays unchanged for other springs.
        for (std::int64_t k = 1; k <= m.mxmapr; ++k) to.set(k, from[k]);
        for (std::int64_t i = 1; i <= n; ++i) {
            to.set(7 + 2 * i, to[7 + 2 * i] * ff);
            to.set(8 + 2 * i, to[8 + 2 * i] * lfac);
        }
        return c;
    };

    iref = m.add_material(id, mat::kReference, st);
    if (iref == 0) return fail_old(lpu, kRoutine, ierr);
    const RealView ref = m.material(iref);
    if (iqz == 0) {
        ref.set(7, diam);
        ref.set(8, thick);
        ref.set(9, 4.0);
    }
    // Turns force per length at the reference diameter into the force of this spring: diameter 2
    // over reference 1, thickness 3 and factors 1 give 6. With a length factor of 2 the forces
    // take 3 and the displacements double. The caller has ruled out zero for both divisors.
    const double scale = (diam / dref) * thick * fincl / lfac;
    if (ipy > 0) {
        const std::int64_t n = curve_of(ipy);
        if (n < 0) return;
        const std::int64_t c = copy(ipy, id + 1, fpy * scale, n);
        if (c == 0) return;
        // Slots 2 and 3 share one P-Y copy, so a change to that material acts on both.
        ref.set(2, static_cast<double>(c));
        ref.set(3, static_cast<double>(c));
    }
    if (itz > 0) {
        const std::int64_t n = curve_of(itz);
        if (n < 0) return;
        const std::int64_t c = copy(itz, id + 2, ftz * scale, n);
        if (c == 0) return;
        ref.set(1, static_cast<double>(c));
    }
    if (iqz > 0) {
        const std::int64_t n = curve_of(iqz);
        if (n < 0) return;
        const ConstRealView src = m.material(iqz);
        // End bearing acts at one level, so layer thickness and inclination factor do not enter.
        // The plain diameter ratio holds for curves that carry no size of their own.
        double r = diam / dref;
        const bool sized = src[2] == kSizedTipCurve;
        if (sized) {
            const double d0 = src[4], t0 = src[5];
            // Rule 1 takes the ratio of full areas, otherwise that of the wall sections. From 1 m
            // to 2 m diameter rule 1 gives 4; with walls 0.04 and 0.05 the other gives 2 × 0.05 /
            // (1 × 0.04) = 2.5.
            r = nint64(src[3]) == 1 ? (diam * diam) / (d0 * d0) : (diam * wall) / (d0 * t0);
            if (!std::isfinite(r)) {
                fail_old(lpu, kRoutine, ierr);
                fmt::LineBuilder().text("   Q-Z curve of no diameter or thickness  : ").i(iw_at(m.mexmat, iqz), 10).write(lpu);
                ierr = std::min(ierr, -1);
                return;
            }
        }
        const std::int64_t c = copy(iqz, id + 3, fqz * r, n);
        if (c == 0) return;
        // The forces only are scaled by the size ratio: displacements by
        // L_fac as for the other curves.
        if (sized) {
            // The copy's recorded size must match its rescaled forces, or a later scaling from it
            // would count the ratio twice.
            m.material(c).set(4, diam);
            m.material(c).set(5, wall);
        }
        ref.set(1, static_cast<double>(c));
        // Slot 1 already holds the Q-Z curve, so the shaft friction of the tip layer goes to slot
        // 4, with the length-based scale and not the size ratio.
        if (itz < 0) {
            const std::int64_t src_tz = -itz;
            const std::int64_t ntz = curve_of(src_tz);
            if (ntz < 0) return;
            const std::int64_t ct = copy(src_tz, id + 4, ftz * scale, ntz);
            if (ct == 0) return;
            ref.set(4, static_cast<double>(ct));
        }
    }
}

bool SOILDZ(std::int64_t iel, ConstRealView sucol, std::int64_t nrow, const PileModel& m, double& diam) {
    const double ref = sucol[2];
    const ConstRealView su = sucol.from(3);
    std::vector<double> pts;
    // Limits the rows to those that lie completely within the column.
    nrow = std::min(nrow, su.size() / 4);
    for (std::int64_t r = 1; r <= nrow; ++r) {
        const double top = su[4 * r - 3], bottom = su[4 * r - 2], d = su[4 * r - 1];
        if (d < 1e-30) break;
        // Each row is drawn in by 0.001 at both ends, so two rows that meet do not give two
        // diameters at one level. Rows 0 to -5 and -5 to -9 with reference 0 give points at
        // -0.001, -4.999, -5.001 and -8.999.
        pts.insert(pts.end(), {ref + top - 0.001, d, ref + bottom + 0.001, d});
    }
    const auto n = static_cast<std::int64_t>(pts.size() / 2);
    // Every row in use gives two points, so this is the case of no row; diam is left as the caller
    // set it.
    if (n < 2) return false;
    std::vector<double> work(pts.size());
    RVROWS(RealView(pts), RealView(work), 2, n);
    const std::int64_t node = m.node_of(iel, 1);
    diam = TABINT(m.x(node, 3), RealView(pts), n);
    return true;
}

double soil_layer_middle(std::int64_t k, ConstRealView soil, int lpu, int& ierr) {
    const std::int64_t width = nint64(soil[2]) == 1 ? 5 : 3;
    const std::int64_t n = NCRVPT(soil);
    // Checked before any value is read; the 0 returned is no level, so callers must test ierr.
    if (k < 1 || k > n) {
        fail_message(lpu, "Pils18          ", ierr);
        return 0.0;
    }
    return (soil[7 + width * (k - 1)] + profile_value(soil, 8 + width * (k - 1))) / 2.0;
}

std::array<double, 3> PILFAC(double z, std::int64_t iopt, ConstRealView pcol) {
    std::array<double, 3> fac = {1.0, 1.0, 1.0};
    if (iopt < 1 || !holds_tables(pcol)) return fac;
    // The table positions in values 2, 3 and 4 are in the order P-Y, T-Z, Q-Z, which
    // make_spring_material_set relies on.
    for (int c = 0; c < 3; ++c) fac[static_cast<std::size_t>(c)] = table_value(pcol, nint64(pcol[2 + c]), z);
    return fac;
}

void PILDMP(std::int64_t iel, PileModel& m, double z, std::int64_t iopt, ConstRealView pcol, double thick,
            std::int64_t isdmpcof, int& ierr) {
    if (iopt < 1 || !holds_tables(pcol)) return;
    const std::int64_t p1 = nint64(pcol[2]), p2 = nint64(pcol[3]);
    const std::int64_t n1 = table_points(pcol, p1), n2 = table_points(pcol, p2);
    // An unusable table counts as 0 points and not -1, so it cannot reduce the other's count. With
    // two points or fewer in total the element's damping values stay untouched.
    if (std::max<std::int64_t>(n1, 0) + std::max<std::int64_t>(n2, 0) <= 2) return;
    double a = n2 >= 2 ? TABINT(z, pcol.from(p2 + 1), n2) : 0.0;
    double b = n1 >= 2 ? TABINT(z, pcol.from(p1 + 1), n1) : 0.0;
    // Only for option 1 are the table values per length and multiplied by the layer thickness.
    if (isdmpcof == 1) {
        a *= thick;
        b *= thick;
    }
    // The element's block must fit completely: with four values per element, element 3 uses 9 to
    // 12.
    if (m.mxsprdmp < 4 || iel * m.mxsprdmp > m.sprdmp.size()) {
        no_room("SPRDMP", m.sprdmp.size(), m.lpu, ierr);
        return;
    }
    const std::int64_t b0 = (iel - 1) * m.mxsprdmp;
    m.sprdmp.set(b0 + 1, 1.0);
    // Table 2 supplies the second value and table 1 both the third and fourth, the same pattern as
    // the reference material, where one axial curve is followed by a P-Y curve entered twice.
    m.sprdmp.set(b0 + 2, a);
    m.sprdmp.set(b0 + 3, b);
    m.sprdmp.set(b0 + 4, b);
}

}  // namespace korvane
