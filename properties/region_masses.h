// Node masses in a region (PRINTMAS type 7): the read-in node masses (term
// 1) inside an axis-aligned box are summed and printed. The box is spanned
// by two nodes widened by a tolerance (option 71: node1 node2 [tolerance,
// 0.001]) or given by two corners (option 72: x1 y1 z1 x2 y2 z2); bounds
// count as inside.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Every PRINTMAS record of type 7 prints one sum. Failures: an empty line
// and "  *** ERROR IN Pro_PrintMas  ***", the heading of PRINTMAS and the
// detail line; IERR := -1 and the report stops.
void report_region_masses(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                          ConstIntArray mnpex, ConstRealView tcoord, ConstRealView tnmass, int lpu, int& ierr);

// BOX (two corners, six reals) := its lower and upper corner widened by
// MARGIN on every side: per axis the smaller of the two values (the first
// taken as at most 1e30) minus MARGIN, and the larger (the first taken as
// at least -1e30) plus MARGIN.
// BBXUPD: bounding box update.
void BBXUPD(RealView box, double margin);

}  // namespace korvane
