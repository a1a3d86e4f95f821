#include "properties/general_beam_row.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "datastore/model_codes.h"
#include "properties/section_properties.h"
#include "properties/section_rows.h"

namespace korvane {
namespace {

using section::sp;
using section::word;

// The largest fibre distances from the centroid: along z (the height) and
// along y (the width), and the thickest plate (I/H profiles only).
struct Fibres {
    double z = 0.0;
    double y = 0.0;
    double plate = 0.0;
};

// The outer diameter as the pipe routine takes it: the mean of the two
// ends of a tapered pipe, or completed from the inner diameter and the wall.
Fibres pipe_fibres(ConstRealView geo) {
    double d = word(geo, 2);
    const double di = word(geo, 1), t = word(geo, 3), d2 = word(geo, 6);
    if (d2 > 1.0e-10) d = (d + d2) * 0.5;
    if (t > 0.0 && std::fabs(d) < sp(1.0e-20f)) d = di + 2.0 * t;
    return {d * 0.5, d * 0.5, 0.0};
}

// The profile as the I/H routine takes it: mean end dimensions, and in a
// symmetric profile the lower flange taken from the upper one where it is
// missing; the centroid lies e above mid-web.
Fibres profile_fibres(ConstRealView geo) {
    double h = word(geo, 1);
    const double ty = word(geo, 2), tt = word(geo, 4);
    double bt = word(geo, 3), bb = word(geo, 5), tb = word(geo, 6);
    const double h2 = word(geo, 12), bt2 = word(geo, 13), bb2 = word(geo, 14);
    if (h2 > 1.0e-12) h = (h + h2) * 0.5;
    if (bt2 > 1.0e-12) bt = (bt + bt2) * 0.5;
    if (bb2 > 1.0e-12) bb = (bb + bb2) * 0.5;
    const double hw = h - tt - tb;
    const double at = bt * tt;
    double ab = bb * tb;
    const double aw = hw * ty;
    const bool unsymmetric = std::fabs(bb - bt) / (bb + bt) > 0.01 && std::fabs(ab - at) / (ab + at + aw) > 0.01;
    if (!unsymmetric) {
        if (bb <= 0.0) bb = bt;
        if (tb <= 0.0) tb = tt;
        ab = bb * tb;
    }
    // The web height stays that of the row as given, as in the section routine.
    const double area = aw + at + ab;
    const double e = ((hw + tt) * at - (hw + tb) * ab) * 0.5 / area;
    const double top = hw * 0.5 + tt - e;
    const double bottom = hw * 0.5 + tb + e;
    return {std::max(top, bottom), std::max({bt, bb, ty}) * 0.5, std::max({ty, tt, tb})};
}

// The box as the box routine takes it: mean end dimensions, the flanges
// with their mean thickness (so the centroid lies at mid-height).
Fibres box_fibres(ConstRealView geo) {
    double h = word(geo, 1), b = word(geo, 5);
    const double h2 = word(geo, 10), b2 = word(geo, 11);
    if (h2 > 1.0e-10) {
        h = (h + h2) * 0.5;
        if (b2 > 1.0e-10) b = (b + b2) * 0.5;
    }
    return {h * 0.5, b * 0.5, 0.0};
}

}  // namespace

bool general_beam_convertible(int itype) {
    return itype == geo::kPipe || itype == geo::kIProfile || itype == geo::kBox;
}

void general_beam_row(RealView geo, int itype, GeneralBeamRow& row, int lpu, int& ierr) {
    // Room for the end blocks that a row asking for them (word 20 = -123) gets.
    std::array<double, 60> prop{};
    int st = 0;
    GEO2CR(geo, RealView(std::span<double>(prop)), itype, lpu, st);
    if (st != 0) {
        --ierr;
        return;
    }
    const Fibres f = itype == geo::kPipe       ? pipe_fibres(geo)
                     : itype == geo::kIProfile ? profile_fibres(geo)
                                               : box_fibres(geo);
    const double area = prop[0], ix = prop[1], iy = prop[2], iz = prop[3];
    const double wx = itype == geo::kIProfile ? ix / f.plate : prop[8];
    row = {area, ix, iy, iz, 0.0, wx, iy / f.z, iz / f.y, prop[6], prop[7], 0.0, 0.0};
}

}  // namespace korvane
