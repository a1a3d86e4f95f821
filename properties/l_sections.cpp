#include "properties/l_sections.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "properties/section_faults.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

using section::sp;
using section::word;

// The words 1-8 of an L-section row.
struct LDims {
    double w1, w2, w3, w4, h, tt, ty, tb;
    double hw() const { return h - tt - tb; }
};

LDims dims_of(ConstRealView geo) {
    return {word(geo, 1), word(geo, 2), word(geo, 3), word(geo, 4),
            word(geo, 5), word(geo, 6), word(geo, 7), word(geo, 8)};
}

// One of the three rectangles: width b (along y) and height h (along z),
// centred at (y, z).
struct Rect {
    double b, h, y, z;
    double area() const { return b * h; }
};

std::array<Rect, 3> rectangles(const LDims& s) {
    const double hw = s.hw();
    return {{{s.w1 + s.w2, s.tt, (s.w1 + s.w2) * 0.5, s.tt * 0.5},
             {s.ty, hw, s.w1, s.tt + hw * 0.5},
             {s.w3 + s.w4, s.tb, s.w1 - (s.w3 - s.w4) * 0.5, s.h - s.tb * 0.5}}};
}

// The first moment of |x - c| over a strip from lo to hi of thickness t:
// the parts on either side of c times the distances of their centroids.
double strip_moment(double lo, double hi, double t, double c) {
    if (c > lo && c < hi) return t * ((hi - c) * (hi - c) + (c - lo) * (c - lo)) * 0.5;
    return t * (hi - lo) * std::fabs((lo + hi) * 0.5 - c);
}

}  // namespace

double THNTOR(double a, double b) {
    if (a < 0.0 || b < 0.0) return 0.0;
    const double longer = std::max(a, b), shorter = std::min(a, b);
    return longer * shorter * shorter * shorter / 3.0;
}

void LSCPRP(ConstRealView geo, RealView out, int /*lpu*/, int& /*ierr*/) {
    require_elements("LSCPRP", 4, out.size());
    const LDims s = dims_of(geo);
    const double hw = s.hw();
    const double at = s.tt * (s.w1 + s.w2);
    const double ab = s.tb * (s.w3 + s.w4);
    const double aw = s.ty * hw;
    const double area = at + ab + aw;
    const double zc = s.tt * 0.5 + (ab * (s.h - s.tb * 0.5 - s.tt * 0.5) + aw * (s.tt + hw) * 0.5) / area;
    const double yc =
        (s.w1 * aw + (s.w1 + s.w2) * at * 0.5 + ab * (s.w1 + (s.w3 + s.w4) * 0.5 - s.w3)) / area;
    out.set(1, yc);
    out.set(2, zc);
    if (s.w3 + s.w4 >= 1.1 * s.ty) {
        // A real lower flange: the shear centre is taken at the centroid.
        out.set(3, yc);
        out.set(4, zc);
    } else {
        // An angle: where the centre lines of web and flange meet.
        out.set(3, s.w1 > s.w2 ? s.w1 : s.ty * 0.5);
        out.set(4, s.tt * 0.5);
    }
}

LSectionMoments l_section_moments(ConstRealView geo) {
    const LDims s = dims_of(geo);
    const double yc = word(geo, 9), zc = word(geo, 10);
    LSectionMoments m;
    for (const Rect& r : rectangles(s)) {
        const double a = r.area();
        m.iy += r.b * r.h * r.h * r.h * 0.08333333333333333 + a * (r.z - zc) * (r.z - zc);
        m.iz += r.h * r.b * r.b * r.b * 0.08333333333333333 + a * (r.y - yc) * (r.y - yc);
        m.iyz += a * (r.z - zc) * (yc - r.y);
    }
    m.p = -(m.iy + m.iz);
    m.disc = m.p * m.p - 4.0 * (m.iy * m.iz - m.iyz * m.iyz);
    return m;
}

namespace {

// The lines of CROUSI's refusal of the fault F.
void crousi_failure(const SectionFault& f, int lpu, int& ierr) {
    int local = 0;
    fail(lpu, "CROUSI", local);
    if (f.rule == SectionRule::LowerFlange) {
        constexpr fmt::Field kLines[] = {fmt::Slash(), fmt::Slash(),
                                         fmt::Lit("   Illegal Cross section                "), fmt::Slash(),
                                         fmt::Lit("   Only L_section available             ")};
        fmt::Record(kLines).write(lpu);
    } else if (f.rule == SectionRule::NoPrincipalAxes) {
        constexpr fmt::Field kLines[] = {fmt::Lit("   Attempt to take a root of            "), fmt::Slash(),
                                         fmt::Lit("   a negative number       : "), fmt::E(12, 5)};
        fmt::Record(kLines).item(f.value).write(lpu);
    } else {
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "   Illegal Cross section                ");
        text_line(lpu, "   " + section_fault_text(f));
    }
    ierr = -1;
}

}  // namespace

void CROUSI(ConstRealView geo, RealView prop, int lpu, int& ierr) {
    require_elements("CROUSI", 13, geo.size());
    require_elements("CROUSI", 17, prop.size());
    if (const auto f = l_section_fault(geo)) return crousi_failure(*f, lpu, ierr);
    const LDims s = dims_of(geo);

    const double hw = s.hw();
    const double area = s.tt * (s.w1 + s.w2) + hw * s.ty + s.tb * (s.w3 + s.w4);
    const double ix = THNTOR(s.w1 + s.w2, s.tt) + THNTOR(hw, s.ty) + THNTOR(s.w3 + s.w4, s.tb);

    // Second moments about the centroid stored in words 9 and 10.
    const auto rects = rectangles(s);
    const LSectionMoments mo = l_section_moments(geo);
    const double iy = mo.iy, iz = mo.iz, iyz = mo.iyz, p = mo.p;
    const double root = std::sqrt(mo.disc);

    double theta = 0.0;
    if (std::fabs(iyz) < 1.0e-30) {
        theta = 0.0;
    } else if (std::fabs(iy - iz) < 1.0e-30) {
        theta = std::copysign(sp(0.7854f), iyz);
    } else {
        theta = std::atan2(2.0 * iyz, iy - iz) * 0.5;
    }

    // Horizontal plastic neutral axis: the depth j with half the area above.
    const double half = area * 0.5;
    const double a_top = s.tt * (s.w1 + s.w2);
    double j;
    if (half <= a_top) {
        j = half / (s.w1 + s.w2);
    } else if (half <= a_top + hw * s.ty) {
        j = (half - a_top) / s.ty + s.tt;
    } else {
        // More than half the area in the lower flange (a very short web):
        // the axis lies in the lower flange.
        j = s.tt + hw + (half - a_top - hw * s.ty) / (s.w3 + s.w4);
    }

    // Vertical plastic neutral axis: the y with half the area to its left.
    const double left = (s.w3 - s.ty * 0.5) * s.tb + (s.w1 - s.ty * 0.5) * s.tt;
    double yv;
    if (left >= half) {
        yv = (half - std::max(s.w3 - s.w1, 0.0) * s.tb) / (s.tt + s.tb);
    } else if (half <= left + s.h * s.ty) {
        yv = (s.w1 - s.ty * 0.5) + (half - left) / s.h;
    } else {
        yv = (s.w1 + s.w2) - (half - std::max(s.w4 - s.w2, 0.0) * s.tb) / (s.tt + s.tb);
    }

    // Plastic moduli: the first moments of the area about the two axes.
    double zpy = 0.0, zpz = 0.0;
    for (const Rect& r : rects) {
        zpy += strip_moment(r.z - r.h * 0.5, r.z + r.h * 0.5, r.b, j);
        zpz += strip_moment(r.y - r.b * 0.5, r.y + r.b * 0.5, r.h, yv);
    }

    prop.set(1, area);
    prop.set(2, ix);
    prop.set(3, (root - p) * 0.5);
    prop.set(4, -(p + root) * 0.5);
    prop.set(5, zpy);
    prop.set(6, zpz);
    prop.set(7, s.tt * (s.w1 + s.w2) + s.tb * (s.w3 + s.w4));
    prop.set(8, hw * s.ty);
    prop.set(9, 0.0);
    prop.set(10, yv);
    prop.set(11, j);
    prop.set(12, -theta);
    prop.set(13, iy);
    prop.set(14, iz);
    prop.set(16, iyz);
    prop.set(17, (s.h + s.w1 + s.w2 + s.w3 + s.w4 - s.ty) * 2.0);
}

bool lsection_flange_on_second_side(double w1, double w2, double web) {
    const double h = web / 2.0;
    return std::abs(w1 - h) < std::abs(w2 - h);
}

}  // namespace korvane
