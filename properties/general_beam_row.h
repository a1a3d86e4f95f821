// The general beam section (geometry type 4) that stands for a pipe, an I/H
// profile or a box: the twelve words of its geometry row, in the order of
// the general-beam record (area, Ix, Iy, Iz, Iyz, Wxmin, Wymin, Wzmin,
// shear area y, shear area z, shear centre y, shear centre z). The model
// changes that turn sections into general beams (CHG2GENB, eccentricities
// to elements) make the row here.
//
// The section moduli are the elastic ones: Wymin = Iy / the largest fibre
// distance from the centroid along z (the height), Wzmin = Iz / the largest
// one along y (the width), both from the section's dimensions as the
// section routine takes them (the mean of the two ends of a tapered member,
// the missing lower flange of a symmetric profile taken from the upper
// one); Wxmin is the torsional modulus of the section vector (slot 9) for a
// pipe or a box, and Ix / the thickest plate for an I/H profile. Iyz and
// the shear centre are 0.
#pragma once

#include <array>

#include "datastore/work_array.h"

namespace korvane {

using GeneralBeamRow = std::array<double, 12>;

// Whether general_beam_row makes the row of geometry type ITYPE (1, 2, 3).
bool general_beam_convertible(int itype);

// ROW := the general-beam words of the geometry row GEO of type ITYPE,
// which must be convertible. The section properties come from GEO2CR; when
// it fails (its lines on LPU) IERR is decremented and ROW is left as it was.
void general_beam_row(RealView geo, int itype, GeneralBeamRow& row, int lpu, int& ierr);

}  // namespace korvane
