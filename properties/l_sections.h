// L-sections (geometry type 5): the one section kind whose principal axes are
// not its geometric axes. The section is taken as three rectangles: an upper
// flange at the top, a web below it and a lower flange at the bottom.
//
// Geometry row of an L-section (y from the left edge of the upper flange,
// z downward from the top face):
//   1 w1  upper flange width left of the web centre line
//   2 w2  upper flange width right of the web centre line
//   3 w3  lower flange width left of the web centre line
//   4 w4  lower flange width right of the web centre line
//   5 H   total height        6 TT upper flange thickness
//   7 TY  web thickness       8 TB lower flange thickness
//   9, 10  centroid y, z      11, 12 shear centre y, z (from LSCPRP)
//   13     the negated principal-axis angle (slot 12 of CROUSI's vector,
//          put there by the routines that store it: the structure-file
//          reader and GEO2CR)
#pragma once

#include "datastore/work_array.h"

namespace korvane {

// OUT(1..4) = centroid y, centroid z, shear-centre y, shear-centre z of the
// section of words 1-8 of GEO. The readers store OUT as words 9-12. LPU and
// IERR are not used; it never fails.
// LSCPRP: L-section centre properties.
void LSCPRP(ConstRealView geo, RealView out, int lpu, int& ierr);

// Whether the upper flange of a row stands out on the side of word 2: its
// widths W1, W2 (words 1, 2) are (h, B - h), not (B - h, h), with h half
// the web thickness WEB (word 7), as a record with the symmetry switch set gives them.
// The record written from the row carries the switch then. The side whose
// width lies nearer h is the web's: for flanges wider than the web
// (widths at least h) this is word 1 smaller than word 2; a flange
// narrower than the web is thick keeps its side too.
bool lsection_flange_on_second_side(double w1, double w2, double web);

// Section property vector of an L-section: slots 1 area, 2 torsion constant,
// 3 larger and 4 smaller principal moment, 5, 6 plastic moduli, 7 flange
// areas, 8 web area, 9 = 0.0, 10 y of the vertical plastic neutral axis,
// 11 depth of the horizontal one, 12 the negated principal-axis angle,
// 13, 14 Iy, Iz about the centroid, 16 Iyz, 17 outer perimeter (15 and 18-20
// are not written). GEO is only read. A section
// its check refuses (l_section_fault, section_faults.h) is refused: a real
// lower flange ("Illegal Cross section", "Only L_section available"),
// principal moments that need the root of a negative number ("Attempt to
// take a root of a negative number"), any other fault with the line
// "Illegal Cross section" and the fault in words; its lines on LPU,
// IERR = -1.
// CROUSI: cross-section of an L with unequal sides.
void CROUSI(ConstRealView geo, RealView prop, int lpu, int& ierr);

// The second moments of an L-section row about the centroid stored in its
// words 9 and 10 (IY, IZ, IYZ), and the discriminant DISC of its principal
// moments (P = -(IY + IZ), DISC = P^2 - 4 (IY IZ - IYZ^2)): a DISC below 0
// (or not a number) leaves the section without principal axes.
struct LSectionMoments {
    double iy = 0.0, iz = 0.0, iyz = 0.0, p = 0.0, disc = 0.0;
};
LSectionMoments l_section_moments(ConstRealView geo);

// Torsion constant of a thin plate of sides A and B: (longer side) x
// (shorter side)^3 / 3; 0 when a side is negative.
// THNTOR: thin-plate torsion.
double THNTOR(double a, double b);

}  // namespace korvane
