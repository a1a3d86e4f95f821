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
#include "properties/section_faults.h"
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

// A shear factor below 0.01 means "not given".
double shear_factor(double sf) { return sf < 0.01 ? 1.0 : sf; }

// The failure of a section routine over a geometry row of its own lines:
// two empty lines, the routine's HEADING, then "    CDT = " and words 1-15
// of the row as the caller gave them; IERR := -1.
constexpr std::string_view kTubcroHeading = " * ERROR   IN ROUTINE TUBCRO - INCORRECT GEOMETRY DATA";
constexpr std::string_view kBoxcroHeading = " * ERROR   IN ROUTINE BOXCRO  - INCORRECT GEOMETRY DATA";
constexpr std::string_view kPipnPipHeading = " * ERROR   IN ROUTINE PipnPip - INCORRECT GEOMETRY DATA";
constexpr std::string_view kSecprpHeading = " * ERROR   IN ROUTINE SECPRP - INCORRECT GEOMETRY DATA";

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

using Row = SectionRow;

RealView view_of(Row& row) { return RealView(std::span<double>(row)); }

// Block b (1, 2 or 3) of the property vector.
RealView block(RealView prop, std::int64_t b) { return prop.from((b - 1) * kBlock + 1); }

// The section routine of a pipe, I/H profile or box.
using SectionRoutine = void (*)(RealView, RealView, int, int&);

}  // namespace

void TUBCRO(RealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("TUBCRO", kBlock, prop.size());
    // The wall must agree with half the difference of the diameters within
    // one per cent, and every value be a finite number (pipe_fault).
    if (pipe_fault(geo)) return cdt_failure(lpu, kTubcroHeading, geo, ierr);
    const PipeShape shape = pipe_shape(geo);
    const double di = shape.di, d = shape.d, t = shape.t;
    const double sfy = shear_factor(word(geo, 4));
    const double sfz = shear_factor(word(geo, 5));
    const double taper = shape.tapered ? 1.0 : 0.0;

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
    // Flanges that overlap the height, a centroid outside the web, first
    // moments too small to carry shear, any dimension of no size or no
    // finite number (i_profile_fault).
    if (i_profile_fault(geo)) return icross_failure(lpu, geo, ierr);
    const IProfileShape s = i_profile_shape(geo);
    const double h = s.h, ty = s.ty, bt = s.bt, tt = s.tt, bb = s.bb, tb = s.tb;
    const double hw = s.hw, at = s.at, ab = s.ab, aw = s.aw, area = s.area, e = s.e;
    const bool unsymmetric = s.unsymmetric;
    double bfy = word(geo, 10);
    double bfz = word(geo, 11);
    const double sfy = shear_factor(word(geo, 7));
    const double sfz = shear_factor(word(geo, 8));
    const double taper = s.tapered ? 1.0 : 0.0;
    if (std::fabs(bfy) < 1.0e-12) bfy = 0.5;
    if (std::fabs(bfz) < 1.0e-12) bfz = 0.5;
    if (bfz < -0.99) bfz = WEBSHR(hw, ty, 2.1e11, 4.2e8);
    if (unsymmetric) prop.set(15, -1.0);

    const double ix = (ty * ty * ty * hw + tt * tt * tt * bt + tb * tb * tb * bb) * sp(0.4333333f);
    const double arm_t = s.arm_t;
    const double arm_b = s.arm_b;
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

    const double qz = s.qz, qy = s.qy;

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
    // Walls that fill the section, first moments too small to carry shear,
    // any dimension of no size or no finite number (box_fault).
    if (box_fault(geo)) return cdt_failure(lpu, kBoxcroHeading, geo, ierr);
    const BoxShape s = box_shape(geo);
    const double h = s.h, ty = s.ty, b = s.b, tf = s.tf, hi = s.hi, bi = s.bi;
    const double sfy = shear_factor(word(geo, 6));
    const double sfz = shear_factor(word(geo, 7));
    const double taper = s.tapered ? 1.0 : 0.0;

    const double area = b * h - hi * bi;
    const double ix = 2.0 * ((h - tf) * (b - ty)) * ((h - tf) * (b - ty)) / ((b - ty) / tf + (h - tf) / ty);
    const double iy = (h * h * h * b - hi * hi * hi * bi) / 12.0;
    const double iz = (b * b * b * h - bi * bi * bi * hi) / 12.0;
    const double zpy = (b * h * h - hi * hi * bi) * 0.25;
    const double zpz = (h * b * b - bi * bi * hi) * 0.25;
    const double qz = s.qz, qy = s.qy;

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
    // Each pipe through TUBCRO, which refuses what pipe_in_pipe_fault
    // refuses of it.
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

void SECPRP(ConstRealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("SECPRP", 14, prop.size());
    // A bar of no known kind, of no size or of a dimension that is no
    // finite number has no section (bar_fault).
    if (bar_fault(geo)) return cdt_failure(lpu, kSecprpHeading, geo, ierr);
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
    } else {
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

        routine(view_of(row), prop, lpu, status);
        if (status != 0) return fail(lpu, "GEO2CR", ierr);
        if (nint_or(row[kBlock - 1], 0) != kEndBlockRequest) {
            prop.set(20, 0.0);
            return;
        }

        // End blocks: block 2 the section at end 1, block 3 the one at end 2.
        Row end1{}, end2{};
        if (section_end_rows(view_of(row), itype, end1, end2)) {
            require_elements("GEO2CR", 3 * kBlock, prop.size());
            routine(view_of(end1), block(prop, 2), lpu, status);
            if (status == 0) routine(view_of(end2), block(prop, 3), lpu, status);
        }
        if (status != 0) fail(lpu, "GEO2CR", ierr);
        return;
    }

    switch (itype) {
        case geo::kLSection:
            // The row keeps the negated principal-axis angle in word 13.
            CROUSI(geo, prop, lpu, status);
            if (status == 0) geo.set(13, prop[12]);
            break;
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
