// Joint selection: the tests that decide whether members meeting at a node
// run straight through it.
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

}  // namespace korvane
