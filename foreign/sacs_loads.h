// The load pass of the SACS reader: LOADCN cases with their LOADLB titles,
// JOIN loads into CONLOA, CONC and UNIF member loads into DISLOA (spread over
// the elements of the member), DEAD cards into VOLMLO. Load values are
// scaled by 1000.
#pragma once

#include <cstdint>
#include <span>

#include "datastore/work_array.h"

namespace korvane {

// The pass; LFLAG -1 decodes loads, 0 books the load arrays empty.
void SAC_LOAD(IntArray iwx, RealView rwx, int lflag, int lu, int lto, int lpu, int& ierr);

// Rotates the two 3-vectors F(1..3) (element end 1) and F(4..6) (end 2)
// from the local axes of element IEL into global axes, in place.
void SAC_LoaTran1(std::int64_t iel, std::span<double, 6> f, ConstIntArray mnpc, ConstIntArray mpmnpc,
                  RealView tcoord, ConstIntArray melecc, RealView ecc, ConstIntArray melloc, RealView zloc, int lpu,
                  int& ierr);

}  // namespace korvane
