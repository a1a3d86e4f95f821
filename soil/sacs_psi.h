// The SACS pile-soil (PSI) file of the piles in soil: an options card, the
// pile groups (one card per segment of a pile's diameter profile, or one for
// the whole pile), one pile card per pile, and per soil profile of layers of
// curve materials its lateral (P-Y), axial (T-Z) and end-bearing (Q-Z)
// curves layer by layer with a torsion card.
//
// Units: diameters and wall thicknesses in cm (x 100), the yield stress in
// kN/cm2 (x 1e-7), curve forces in kN/cm of pile from the model's N/m (x
// 1e-5), curve displacements in cm (x 100); layer depths and segment lengths
// in metres as they stand.
//
// The cards are built in memory: the caller writes them to the file only
// when all of them were made, so a failure leaves no half-written file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"
#include "soil/pile_model.h"

namespace korvane {

// The unit of the pile-soil file.
inline constexpr int kPsiUnit = 40;

// A curve material's row CURVE (value 8 the point count n, from value 9 the
// n pairs (force, displacement)) made fit for a PSI card: a single point
// mirrored through the origin, a point (0, 0) put between two neighbours of
// opposite displacements, and an end whose two forces are equal within 1 %
// given twice its neighbour's displacement. OUT receives the pairs. More than
// 25 points, or a point count that the row does not hold: the error lines
// and IERR = -1.
void Repair_P_d(ConstRealView curve, std::vector<double>& out, int lpu, int& ierr);

// The cards of the PSI file for the piles of S in the model M (internal
// node numbers, the pile's own axes as the pile generation makes them).
// A curve material missing or not of type 2, a failing Repair_P_d or a
// value that does not fit its field: the error lines, the routine line and
// IERR = -1 (CARDS then incomplete, not to be written).
// SACPSI: SACS PSI file.
void SACPSI(const PileModel& m, const SoilArrays& s, std::vector<std::string>& cards, int lpu, int& ierr);

// The same over the model arrays of the work array IW.
void SACPSI(IntArray iw, std::vector<std::string>& cards, int lpu, int& ierr);

}  // namespace korvane
