// Member imperfections: the out-of-straightness shapes of a member and the
// offsets they give. A shape is a type (0, 1, 2 sine shapes; 10, 11
// circular arcs), a direction angle in degrees around the member axis and
// an amplitude (relative to the length for the sine shapes, the radius for
// the arcs).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The lateral offset W, its slope SLOPE (dW/dx per unit length) and the
// axial shift U of shape ITYPE with amplitude AMP at the relative position X
// of a member of length L. A type not in the table: "*** ERROR IN IMPCO2
// ***" after an empty line on LPU, W, SLOPE and U 0 and IERR := -1.
// The offset and slope of an imperfection shape at a point (prints as
// IMPCO2).
void imperfection_offset_and_slope(int itype, double amp, double len, double x, double& w, double& slope, double& u,
                                   int lpu, int& ierr);

// The offset D (axial, local y, local z) of shape ITYPE at X, turned about
// the member axis by ANGLE (180 puts it along local z, 90 along local y).
// ROT1 and ROT2 receive the sine and cosine of the turn. Any other type
// gives no offset and no failure.
// IMPSHP: imperfection shape.
// The imperfection shape of a member (ITYPE, ANGLE, AMP and LEN).
struct ImperfectionShape {
    int itype = 0;       // the shape type
    double angle = 0.0;  // the turn about the member axis [deg]
    double amp = 0.0;    // the amplitude
    double len = 0.0;    // the member length
};
void IMPSHP(const ImperfectionShape& shape, double x, RealView d, double& rot1, double& rot2, int lpu, int& ierr);

// Adds to the point P (3 reals, global) the offset of shape ITYPE at the
// relative position X of a member of length L, turned to global axes with
// the member's axes T (3×3 by columns, row i the unit vector of local axis
// i). A failure of the turning: "*** ERROR IN IMPCOO ***" after an empty
// line, IERR := -1.
// IMPCOO: imperfection coordinates.
void IMPCOO(int itype, double angle, double amp, double len, double x, RealView p, ConstRealView t,
            int lpu, int& ierr);

// The bow of the part S1..S2 (distances from end 1) of a member of length L
// with shape ITYPE and amplitude AMP: the offset at the middle of the part
// minus the chord value there, divided by LREF. A shape
// imperfection_offset_and_slope refuses: "*** ERROR IN IMPAMP ***" after an
// empty line, result 0, IERR := -1.
// IMPAMP: imperfection amplitude.
double IMPAMP(int itype, double amp, double len, double s1, double s2, double lref, int lpu,
              int& ierr);

}  // namespace korvane
