// Two small geometry routines that the section, mass and model-change code
// share: the characteristic outer dimension of a geometry row (GEODIM), and
// the pipe that has a given area and second moment of area (PIPEQV), which
// turns a general beam section back into a tube.
//
// A geometry row is a RealView of its reals, word 1 first; words beyond the
// end of a shorter row read as 0.0. Neither routine fails or writes a line:
// their results carry the cases they cannot compute (see each one).
#pragma once

#include "datastore/work_array.h"

namespace korvane {

// The value GEODIM gives for a geometry type it has no dimension for (the
// single-precision -9.9999E23 as stored).
inline constexpr double kNoGeometryDimension = static_cast<double>(-9.9999e23f);

// A characteristic outer dimension of the geometry row GEO of geometry type
// ITYPE: pipe (1) its outer diameter D (word 2), or the mean (D + D2) / 2
// when the second diameter D2 (word 6) exceeds 1.0E-6; I/H profile (2) the
// largest of H, BT and BB (words 1, 3, 5); box (3) the larger of H and B
// (words 1, 5); general beam (4) 5 sqrt(area / 3.14) (area = word 1, 3.14
// single precision); L-section (5) the larger of H (word 5) and w1 + w2
// (words 1, 2); arbitrary open section (9) the larger of its outline's width
// and height (ARBBOX); pipe in pipe (21) word 2; any other type
// kNoGeometryDimension.
// GEODIM: geometry dimension.
double GEODIM(ConstRealView geo, int itype);

// D and T: the outer diameter and the wall thickness of the pipe whose area
// is AREA and whose second moment about a diameter is SMOM. Both start at
// -1.0 and stay there when AREA or SMOM is below 1.0E-30, or when
// D^2 = (64 SMOM + 5.092962288825559 AREA^2) / (8 AREA) is below 1.0E-30.
// Otherwise D = sqrt(D^2); with d^2 = D^2 - 4 AREA / 3.14159 (single
// precision) below 1.0E-30 (a solid section) T stays -1.0, else
// T = (D - sqrt(d^2)) / 2.
// PIPEQV: pipe equivalent.
void PIPEQV(double area, double smom, double& d, double& t);

}  // namespace korvane
