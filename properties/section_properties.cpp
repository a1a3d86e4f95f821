#include "properties/section_properties.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/arbitrary_sections.h"
#include "properties/l_sections.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

using section::nint_or;
using section::sp;
using section::word;

// Geometry type codes with a section routine of their own in this file.

// Word 20 of a pipe, I/H profile or box row that asks for the end blocks.
constexpr std::int64_t kEndBlockRequest = -123;
constexpr std::int64_t kBlock = 20;

// The "1.0E-20" of the tests for a missing or vanishing value.
const double kTiny = sp(1.0e-20f);

// A shear factor below 0.01 means "not given".
double shear_factor(double sf) { return sf < 0.01 ? 1.0 : sf; }

// The failure of a section routine over a geometry row of its own lines:
// two empty lines, the routine's HEADING, then "    CDT = " and words 1-15
// of the row as the caller gave them; IERR := -1.
constexpr std::string_view kTubcroHeading = " * ERROR   IN ROUTINE TUBCRO - INCORRECT GEOMETRY DATA";
constexpr std::string_view kBoxcroHeading = " * ERROR   IN ROUTINE BOXCRO  - INCORRECT GEOMETRY DATA";
constexpr std::string_view kPipnPipHeading = " * ERROR   IN ROUTINE PipnPip - INCORRECT GEOMETRY DATA";

void cdt_failure(int lpu, std::string_view heading, ConstRealView geo, int& ierr) {
    constexpr fmt::Field kHead[] = {fmt::Slash(), fmt::Slash(), fmt::A()};
    fmt::Record(kHead).item(heading).write(lpu);
    constexpr fmt::Field kCdt[] = {fmt::Lit("    CDT = "), fmt::F(10, 3).times(15)};
    fmt::Record rec(kCdt);
    for (std::int64_t k = 1; k <= 15; ++k) rec.item(word(geo, k));
    rec.write(lpu);
    ierr = -1;
}

// Two empty lines, the routine's line, then one line per word 1-15 with its
// caption.
void icross_failure(int lpu, ConstRealView geo, int& ierr) {
    constexpr std::array<std::string_view, 15> kCaption = {
        "H      =  ", "TY     =  ", "BT     =  ", "TT     =  ", "BB     =  ",
        "TB     =  ", "SFY    =  ", "SFZ    =  ", "Dummy  =  ", "BFY    =  ",
        "BFZ    =  ", "H2     =  ", "BT2    =  ", "BB2    =  ", "Dummy  =  "};
    constexpr fmt::Field kHead[] = {fmt::Slash(), fmt::Slash(),
                                    fmt::Lit(" * ERROR   IN ROUTINE ICROSS - INCORRECT GEOMETRY:")};
    fmt::Record(kHead).write(lpu);
    constexpr fmt::Field kLine[] = {fmt::X(1), fmt::A(), fmt::F(10, 3)};
    for (std::int64_t k = 1; k <= 15; ++k) {
        fmt::Record(kLine).item(kCaption[static_cast<std::size_t>(k - 1)]).item(word(geo, k)).write(lpu);
    }
    ierr = -1;
}

using Row = std::array<double, kBlock>;

RealView view_of(Row& row) { return RealView(std::span<double>(row)); }

// Block b (1, 2 or 3) of the property vector.
RealView block(RealView prop, std::int64_t b) { return prop.from((b - 1) * kBlock + 1); }

// The section routine of a pipe, I/H profile or box.
using SectionRoutine = void (*)(RealView, RealView, int, int&);

}  // namespace

void TUBCRO(RealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("TUBCRO", kBlock, prop.size());
    double di = word(geo, 1);
    double d = word(geo, 2);
    double t = word(geo, 3);
    const double sfy = shear_factor(word(geo, 4));
    const double sfz = shear_factor(word(geo, 5));
    const double d2 = word(geo, 6);

    double taper = 0.0;
    if (d2 > 1.0e-10) {
        d = (d + d2) * 0.5;
        di = d - 2.0 * t;
        taper = 1.0;
    }
    if (t > 0.0) {
        if (std::fabs(di) < kTiny) di = d - 2.0 * t;
        if (std::fabs(d) < kTiny) d = di + 2.0 * t;
    }
    if (std::fabs(t) < kTiny) t = (d - di) * 0.5;

    // The wall must agree with half the difference of the diameters within
    // one per cent (a NaN anywhere fails too).
    const double half_wall = (d - di) * 0.5;
    bool ok = d > 0.0 && di >= 0.0 && di <= d && half_wall > 0.0;
    if (ok) {
        const double ratio = t / half_wall;
        ok = ratio >= sp(0.99f) && ratio <= sp(1.01f);
    }
    if (!ok) return cdt_failure(lpu, kTubcroHeading, geo, ierr);

    const double d_2 = d * d, di_2 = di * di;
    const double d_3 = d_2 * d, di_3 = di_2 * di;
    const double area = (d_2 - di_2) * sp(0.7853982f);
    const double ix = (d_2 * d_2 - di_2 * di_2) * sp(0.09817477f);
    const double iy = ix * 0.5;
    const double zp = (d_3 - di_3) * sp(0.16666667f);
    const double asy = sfy * 2.0 * t * iy / ((d_3 - di_3) / 12.0);
    const double asz = sfz * asy / sfy;

    const double dm = d - t;
    const double r = dm / t;
    const double g = (dm * 0.00254) / t + r * r * 5.093e-5 - r * r * r * 3.465e-7 - 0.03847;
    const double h = 34.12 * g * g * g + (8.024 * g - 29.24 * g * g) - 0.8525;

    prop.set(1, area);
    prop.set(2, ix);
    prop.set(3, iy);
    prop.set(4, iy);
    prop.set(5, zp);
    prop.set(6, zp);
    prop.set(7, asy);
    prop.set(8, asz);
    prop.set(9, area * (d - t) * 0.5);
    prop.set(10, dm);
    prop.set(11, t);
    prop.set(12, std::max(g, 0.0));
    prop.set(13, std::max(g, 0.0));
    prop.set(14, h);
    prop.set(15, h);
    prop.set(16, 109000.0 / std::pow(r, sp(3.65f)) + 0.18);
    prop.set(17, 43000.0 / std::pow(r, sp(3.51f)) + 0.15);
    prop.set(18, d * sp(3.1415927f));
    prop.set(19, 0.0);
    prop.set(20, taper);
}

double WEBSHR(double hw, double tw, double e, double fy) {
    const double lambda = hw / tw;
    const double k = lambda < 260.0 ? 5.0 : 2.0;
    const double s = std::sqrt(k * e / fy);
    double c;
    if (lambda <= 1.1 * s) {
        c = 1.0;
    } else if (lambda <= 1.37 * s) {
        c = 1.1 * s / lambda;
    } else {
        c = 1.51 * k * e / (lambda * lambda * fy);
    }
    return std::min(1.0, c * 0.6 * 1.7320508075688772);
}

void ICROSS(RealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("ICROSS", kBlock, prop.size());
    double h = word(geo, 1);
    const double ty = word(geo, 2);
    double bt = word(geo, 3);
    const double tt = word(geo, 4);
    double bb = word(geo, 5);
    double tb = word(geo, 6);
    double bfy = word(geo, 10);
    double bfz = word(geo, 11);
    const double h2 = word(geo, 12);
    const double bt2 = word(geo, 13);
    const double bb2 = word(geo, 14);

    double taper = 0.0;
    if (h2 > 1.0e-12) {
        h = (h + h2) * 0.5;
        taper = 1.0;
    }
    if (bt2 > 1.0e-12) {
        bt = (bt + bt2) * 0.5;
        taper = 1.0;
    }
    if (bb2 > 1.0e-12) {
        bb = (bb + bb2) * 0.5;
        taper = 1.0;
    }
    const double sfy = shear_factor(word(geo, 7));
    const double sfz = shear_factor(word(geo, 8));

    const double hw = h - tt - tb;
    const double at = bt * tt;
    double ab = bb * tb;
    const double aw = hw * ty;
    if (std::fabs(bfy) < 1.0e-12) bfy = 0.5;
    if (std::fabs(bfz) < 1.0e-12) bfz = 0.5;
    if (bfz < -0.99) bfz = WEBSHR(hw, ty, 2.1e11, 4.2e8);

    // Unsymmetric only when both the flange widths and the flange areas
    // differ by more than one per cent.
    const bool unsymmetric = std::fabs(bb - bt) / (bb + bt) > 0.01 &&
                             std::fabs(ab - at) / (ab + at + aw) > 0.01;
    bool ok;
    if (unsymmetric) {
        ok = tb > 0.0 && bb > 0.0 && hw > 0.0 && ty > 0.0;
    } else {
        if (bb <= 0.0) bb = bt;
        if (tb <= 0.0) tb = tt;
        ab = bb * tb;
        ok = tt > 0.0 && bt > 0.0 && hw > 0.0 && ty > 0.0;
    }
    if (!ok) return icross_failure(lpu, geo, ierr);
    if (unsymmetric) prop.set(15, -1.0);

    const double area = aw + at + ab;
    // Centroid offset from mid-web, positive toward the top flange. An area
    // that is not positive (a negative flange of an unsymmetric profile)
    // fails here too.
    const double e = ((hw + tt) * at - (hw + tb) * ab) * 0.5 / area;
    if (!(area > 0.0 && std::fabs(e) <= hw * 0.5)) return icross_failure(lpu, geo, ierr);

    const double ix = (ty * ty * ty * hw + tt * tt * tt * bt + tb * tb * tb * bb) * sp(0.4333333f);
    const double arm_t = tt * 0.5 + hw * 0.5 - e;
    const double arm_b = tb * 0.5 + hw * 0.5 + e;
    const double iy = aw * e * e + (hw * hw * hw * ty + tb * tb * tb * bb + tt * tt * tt * bt) / 12.0 +
                      arm_t * arm_t * at + arm_b * arm_b * ab;
    const double iz = (bt * bt * bt * tt + ty * ty * ty * hw + bb * bb * bb * tb) / 12.0;

    double zpy;
    if (unsymmetric) {
        const double f = std::clamp(hw * 0.5 * (1.0 - (ab - at) / aw), 0.0, hw);
        const double u = f / hw;
        zpy = hw * (u * u * aw * 0.5 + aw * 0.5 * (1.0 - u) * (1.0 - u) + (1.0 - u) * at + u * ab);
    } else {
        zpy = arm_t * at + hw * hw * ty * 0.25 + e * e * ty + arm_b * ab;
    }
    const double zpz = (ty * ty * hw + bt * bt * tt + bb * bb * tb) * 0.25;

    const double qz = (bt * bt * tt + bb * bb * tb + ty * ty * hw) * 0.125;
    const double qy = ((e + hw * 0.5) * (e + hw * 0.5) * ty * 0.5 + arm_b * ab + arm_t * at +
                       ty * (hw * 0.5 - e) * (hw * 0.5 - e) * 0.5) *
                      0.5;
    if (!(std::fabs(qz) >= kTiny && std::fabs(qy) >= kTiny)) return icross_failure(lpu, geo, ierr);

    prop.set(1, area);
    prop.set(2, ix);
    prop.set(3, iy);
    prop.set(4, iz);
    prop.set(5, zpy);
    prop.set(6, zpz);
    prop.set(7, (tt + tb) * iz / qz * sfy);
    prop.set(8, iy * ty / qy * sfz);
    prop.set(9, aw);
    prop.set(10, (bb + bt + h - ty) * 2.0);
    prop.set(11, hw);
    prop.set(12, aw);
    prop.set(13, at);
    prop.set(14, hw * 0.5 * (1.0 - (ab - at) / area));
    prop.set(16, bfy);
    prop.set(17, bfz);
    prop.set(20, taper);
}

void BOXCRO(RealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("BOXCRO", kBlock, prop.size());
    double h = word(geo, 1);
    const double ty = word(geo, 2);
    const double tb = word(geo, 3);
    const double tt = word(geo, 4);
    double b = word(geo, 5);
    const double sfy = shear_factor(word(geo, 6));
    const double sfz = shear_factor(word(geo, 7));
    const double h2 = word(geo, 10);
    const double b2 = word(geo, 11);

    double taper = 0.0;
    if (h2 > 1.0e-10) {
        h = (h + h2) * 0.5;
        taper = 1.0;
        if (b2 > 1.0e-10) b = (b + b2) * 0.5;
    }
    // Both plates are taken with the mean thickness.
    const double tf = (tb + tt) * 0.5;
    const double hi = h - 2.0 * tf;  // inner height
    const double bi = b - 2.0 * ty;  // inner width
    if (!(b > 0.0 && tt > 0.0 && tb > 0.0 && h > 0.0 && ty > 0.0 && hi > 0.0 && bi > 0.0)) {
        return cdt_failure(lpu, kBoxcroHeading, geo, ierr);
    }

    const double area = b * h - hi * bi;
    const double ix = 2.0 * ((h - tf) * (b - ty)) * ((h - tf) * (b - ty)) / ((b - ty) / tf + (h - tf) / ty);
    const double iy = (h * h * h * b - hi * hi * hi * bi) / 12.0;
    const double iz = (b * b * b * h - bi * bi * bi * hi) / 12.0;
    const double zpy = (b * h * h - hi * hi * bi) * 0.25;
    const double zpz = (h * b * b - bi * bi * hi) * 0.25;
    const double qz = ty * h * 0.5 * (b - ty) + (bi * 0.5) * (bi * 0.5) * tf;
    const double qy = (hi * 0.5) * (hi * 0.5) * ty + tf * b * 0.5 * (h - tf);
    if (!(std::fabs(qz) >= kTiny && std::fabs(qy) >= kTiny))
        return cdt_failure(lpu, kBoxcroHeading, geo, ierr);

    prop.set(1, area);
    prop.set(2, ix);
    prop.set(3, iy);
    prop.set(4, iz);
    prop.set(5, zpy);
    prop.set(6, zpz);
    prop.set(7, sfy * 2.0 * tf * iz / qz);
    prop.set(8, sfz * 2.0 * ty * iy / qy);
    prop.set(9, ty * h * (b - ty) + tf * (h - tf) * bi);
    prop.set(10, b - ty);
    prop.set(11, h - tf);
    prop.set(12, ty);
    prop.set(13, tf);
    prop.set(14, (b + h) * 2.0);
    prop.set(20, taper);
}

void PipnPip(ConstRealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("PipnPip", 9, prop.size());
    const double d_out = word(geo, 2), t_out = word(geo, 3);
    const double d_in = word(geo, 4), t_in = word(geo, 5);
    Row outer_row{}, inner_row{};
    outer_row[0] = d_out - 2.0 * t_out;
    outer_row[1] = d_out;
    outer_row[2] = t_out;
    inner_row[0] = d_in - 2.0 * t_in;
    inner_row[1] = d_in;
    inner_row[2] = t_in;
    Row outer{}, inner{};
    int status = 0;
    TUBCRO(view_of(outer_row), view_of(outer), lpu, status);
    if (status == 0) TUBCRO(view_of(inner_row), view_of(inner), lpu, status);
    if (status != 0) {
        return cdt_failure(lpu, kPipnPipHeading, geo, ierr);
    }
    for (std::size_t k = 0; k < 9; ++k) prop.set(static_cast<std::int64_t>(k) + 1, outer[k] + inner[k]);
}

void GEOCPY(ConstRealView geo, RealView prop, int /*lpu*/, int& /*ierr*/) {
    require_elements("GEOCPY", kBlock, prop.size());
    for (std::int64_t s = 1; s <= kBlock; ++s) prop.set(s, 0.0);
    // The properties stand from word k on; a k that points outside the row
    // reads zeros (word() gives 0.0 there).
    const std::int64_t k = nint_or(word(geo, 1), -1'000'000);
    for (std::int64_t j = 0; j < 4; ++j) prop.set(1 + j, word(geo, k + j));
    for (std::int64_t j = 0; j < 4; ++j) prop.set(5 + j, word(geo, k + 5 + j));
    prop.set(9, word(geo, k + 4));
}

void SECPRP(ConstRealView geo, RealView prop, int /*lpu*/, int& /*ierr*/) {
    require_elements("SECPRP", 14, prop.size());
    const std::int64_t kind = nint_or(word(geo, 1), 0);
    if (kind == 1) {
        // Round bar of diameter D. Iy = Iz = Ix / 2 and the shear areas
        // 12 Iy / D^2 (3/4 of the area) are the pipe's formulas with Di = 0.
        const double d = word(geo, 2);
        const double area = 0.785398163375 * d * d;
        const double ix = 0.098174770421875 * d * d * d * d;
        const double iy = ix * 0.5;
        const double shear = area * 0.75;
        prop.set(1, area);
        prop.set(2, ix);
        prop.set(3, iy);
        prop.set(4, iy);
        prop.set(5, d * d * d / 6.0);
        prop.set(6, d * d * d / 6.0);
        prop.set(7, shear);
        prop.set(8, shear);
        prop.set(14, 3.1415926535 * d);
    } else if (kind == 2) {
        // Rectangular bar of height c and width d.
        const double c = word(geo, 2);
        const double d = word(geo, 3);
        prop.set(1, c * d);
        prop.set(2, c * c * d * d * 0.03125);
        prop.set(3, d * c * c * c / 12.0);
        prop.set(4, c * d * d * d / 12.0);
        prop.set(5, d * c * c / 6.0);
        prop.set(6, c * d * d / 6.0);
        prop.set(7, c * d * 0.5);
        prop.set(8, c * d * 0.5);
        prop.set(14, 2.0 * (c + d));
    } else {
        // A bar of no known kind has no section: the slots the two kinds
        // write are zero.
        for (std::int64_t s = 1; s <= 8; ++s) prop.set(s, 0.0);
        prop.set(14, 0.0);
    }
}

double DINEQV(ConstRealView geo, int itype) {
    if (itype != geo::kPipe) return 0.0;
    const double di = word(geo, 1);
    const double d2i = word(geo, 6) - 2.0 * word(geo, 3);
    if (d2i > 1.0e-6) return std::sqrt((d2i * d2i + di * di + d2i * di) / 3.0);
    return di;
}

double DOUEQV(ConstRealView geo, int itype) {
    if (itype == geo::kPipe) {
        const double d = word(geo, 2);
        const double d2 = word(geo, 6);
        if (d2 > 1.0e-6) return std::sqrt((d2 * d2 + d * d + d * d2) / 3.0);
        return d;
    }
    if (itype == geo::kBox) {
        double a = word(geo, 1) * word(geo, 5);
        const double a2 = word(geo, 10) * word(geo, 11);
        if (a2 > 1.0e-6) a = (a + a2) * 0.5;
        return std::sqrt(4.0 * a / 3.14159);
    }
    return 0.0;
}

void GEO2CR(RealView geo, RealView prop, int itype, int lpu, int& ierr) {
    int status = 0;
    if (itype == geo::kPipe || itype == geo::kIProfile || itype == geo::kBox) {
        const SectionRoutine routine = itype == geo::kPipe ? TUBCRO : itype == geo::kIProfile ? ICROSS : BOXCRO;
        // The section routines work on a copy of words 1-20.
        Row row{};
        for (std::int64_t k = 1; k <= kBlock; ++k) row[static_cast<std::size_t>(k - 1)] = word(geo, k);
        const auto w = [&row](std::int64_t k) -> double& { return row[static_cast<std::size_t>(k - 1)]; };

        routine(view_of(row), prop, lpu, status);
        if (status != 0) return fail(lpu, "GEO2CR", ierr);
        if (nint_or(w(20), 0) != kEndBlockRequest) {
            prop.set(20, 0.0);
            return;
        }

        // End blocks: block 2 the section at end 1, block 3 the one at end 2.
        bool tapered = false;
        if (itype == geo::kPipe) {
            const double d2 = w(6);
            if (d2 > 1.0e-10) {
                tapered = true;
                require_elements("GEO2CR", 3 * kBlock, prop.size());
                w(6) = 0.0;
                routine(view_of(row), block(prop, 2), lpu, status);
                if (status == 0) {
                    w(1) = d2 - 2.0 * w(3);
                    w(2) = d2;
                }
            }
        } else if (itype == geo::kIProfile) {
            const double h2 = w(12);
            if (h2 > 1.0e-10) {
                if (w(13) < 1.0e-10) w(13) = w(3);
                if (w(14) < 1.0e-10) w(14) = w(5);
            }
            const double bt2 = w(13), bb2 = w(14);
            if (h2 * bt2 * bb2 > 1.0e-10) {
                tapered = true;
                require_elements("GEO2CR", 3 * kBlock, prop.size());
                w(12) = w(13) = w(14) = 0.0;
                routine(view_of(row), block(prop, 2), lpu, status);
                if (status == 0) {
                    w(1) = h2;
                    w(3) = bt2;
                    w(5) = bb2;
                }
            }
        } else {
            const double h2 = w(10);
            if (h2 > 1.0e-10 && w(11) < 1.0e-10) w(11) = w(5);
            const double b2 = w(11);
            if (h2 * b2 > 1.0e-10) {
                tapered = true;
                require_elements("GEO2CR", 3 * kBlock, prop.size());
                w(10) = w(11) = 0.0;
                routine(view_of(row), block(prop, 2), lpu, status);
                if (status == 0) {
                    w(1) = h2;
                    w(5) = b2;
                }
            }
        }
        if (tapered && status == 0) routine(view_of(row), block(prop, 3), lpu, status);
        if (status != 0) fail(lpu, "GEO2CR", ierr);
        return;
    }

    switch (itype) {
        case geo::kLSection: CROUSI(geo, prop, lpu, status); break;
        case geo::kWing: GEOCPY(geo, prop, lpu, status); break;
        case geo::kArbitraryOpen: ARBPRP(geo, prop, lpu, status); break;
        case geo::kBar: SECPRP(geo, prop, lpu, status); break;
        case geo::kComposite: Comp_GeoPrp(geo, prop, lpu, status); break;
        case geo::kPipeInPipe: PipnPip(geo, prop, lpu, status); break;
        default: break;  // the general beam and every other type: nothing
    }
    if (status != 0) fail(lpu, "GEO2CR", ierr);
}

}  // namespace korvane
