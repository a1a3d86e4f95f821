// Joint selection: the tests that decide whether members meeting at a node
// run straight through it, and the id-list test of the region selection.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// 1 when elements IEL1 and IEL2 are both beams (type 15) and form a straight
// chord through their common node: the distance between their far end
// nodes (plain node coordinates) divided by the sum of their lengths (end
// points with eccentricities, NWECC words per eccentricity record) is above
// LIMIT; else 0. Also 0 when an element number or a length cannot be used,
// and when both far ends are the same node. Note the value: 1, not the -1 of
// the yes/no functions, so callers test it against 0. Writes nothing; LPU
// and IERR are kept for the callers' argument lists.
int CHKCHB(std::int64_t iel1, std::int64_t iel2, ConstIntArray mnpc, ConstIntArray mpmnpc,
           ConstIntArray meltyp, ConstIntArray melecc, RealView tcoord, RealView ecc,
           std::int64_t nwecc, double limit, int lpu, int& ierr);

// 1 when ID equals one of the N ids of LIST (LIST(1) holds N, LIST(2..N+1)
// the ids; all rounded to the nearest integer), else 0; 0 for N = 0. A
// negative N: "*** ERROR IN ELMDEF ***" after an empty line, IERR = -1, 0.
int ELMDEF(RealView list, std::int64_t id, int lpu, int& ierr);

}  // namespace korvane
