// Load fields on shells: load cases whose loads come from a value carried
// by a set of shell elements (the field elements), applied to listed
// elements, to the elements of listed materials, or by geometry to every
// shell and beam lying on a field element (LOAFIELD records).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// At most this many load cases can take part in load fields, and the field
// definitions hold at most this many values together.
inline constexpr std::int64_t kFieldCases = 10000;
inline constexpr std::int64_t kFieldValues = 100000;

// Reads every LOAFIELD record: definitions (kind 1, each a new load case in
// the next free column of MEXLOA), beam factors (kind 4), the selection of
// the elements that take field loads (kind 5, for all cases), then the
// applications (kind 2) and removals (kind 3). The load arrays of A hold
// ELEMENT_ROWS = NELLOA element rows per case (NLDCS cases); MELMAT holds
// internal numbers of the NMA materials of MEXMAT. Without LOAFIELD records
// nothing is done. By geometry (list kind 10) a shell takes the share of
// its (pulled) corners that lie on any field element of the case, negative
// when its normal faces away from the first field element it lies on,
// times the field value; a beam takes the line load along the normal of
// the field element under each of 20 points along it, times the beam
// factor and the field value; a target on no field element keeps what it
// had. IERR := -1 on failure.
void Pro_LoaField(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const LoadArrays& a,
                  int lpu, int& ierr);

// Inside test of the local point (X, Y) in the triangle (0, 0), (X2, 0),
// (X3, Y3): false for Y below -1e-6; else the barycentric coordinates L1..L3
// and true when all three exceed -1e-12.
// BARYIN: barycentric inside test.
bool BARYIN(double x2, double x3, double y3, double x, double y, double lambda[3]);

// Spreads the N points of P (3 reals each) evenly from P(·,1) to P(·,2):
// point k = P1 + (k-1)/(N-1)·(P2 - P1).
// LFINIT: load-field initial points (spread evenly).
void LFINIT(std::int64_t n, RealView p);

// The end intensities EQV (end 1 x, y, z, then end 2) of the load given by
// three values per point VALS at the N points P (3 reals each), each point
// standing at its distance from the first. A first-to-last distance below
// 1e-30: "Zero Length" and "*** ERROR IN Int2EndVal ***", IERR := -1.
void Int2EndVal(ConstRealView p, std::int64_t n, ConstRealView vals, RealView eqv, int lpu, int& ierr);

}  // namespace korvane
