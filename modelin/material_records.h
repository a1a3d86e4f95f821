// Material records that both native readers accept (the SESAM interface
// file and the Pelix structure file): isotropic elastic-plastic materials
// (MISOIEP) and reference materials (MREF), added to a material table that
// may already hold materials; and the reduction of material curves to the
// points where their slope changes.
//
// The material table is MEXMAT (external id per slot, 0 = free), MATYP (type
// code per slot) and TMAPA (MXMAPR reals per slot), NMA slots.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Adds or replaces materials from the MISOIEP records
// and then from the MREF records, in store order. The last slot in use is
// the one before the first 0 in MEXMAT (NMA when there is none); a new
// material takes the next slot.
//   MISOIEP (at least 3 values): material V1 > 0, type 1, row words 1 ..
//     min(n-1, MXMAPR) := V2 ...; the other words keep what they held. A
//     material of the same id is replaced in its slot when its type is 10,
//     or 1 and not set by a MISOIEP record of this call.
//   MREF: material V1 > 0, type 3, row word k := the slot of the material
//     whose id is V(k+1) (0.0 for 0), for k = 1 .. n-1 (at most MXMAPR). A
//     material of the same id is replaced when its type is 5 or 10.
// Failures: "*** ERROR IN PROMAT ***" and the detail lines ("Too few
// parameters given", "Material is doubly defined", "Illegal material ID
// number", "Too many parameters given" for an MREF longer than the row, or
// no free slot left); IERR := -1.
// PROMAT: process the material records.
void PROMAT(const RecordStoreView& rs, std::int64_t nma, std::int64_t mxmapr, IntArray mexmat, IntArray matyp,
            RealView tmapa, int lpu, int& ierr);

// Copies the N curve points (pairs of reals) from IN to OUT and drops the
// interior points that lie on a straight line with their neighbours (equal
// slopes first value / second value within the relative tolerance 1.0E-6).
// The start points of the segments kept, the last point, and the segment
// that starts at the origin (the last point whose two values are both below
// 1.0E-20) are always kept. N becomes the number kept; the pairs behind them
// in OUT are cleared. A curve with two points at the same second value, or
// whose every segment is kept, is left as it is. More than 10000 points:
// the error lines and IERR := -1. IN and OUT may be the same reals.
// Printed as MSC_0093.
void thin_curve_points(std::int64_t& n, ConstRealView in, RealView out, int lpu, int& ierr);

}  // namespace korvane
