// Merging of sub-structures: with MERGSTRU the control file names a set of
// sub-structures (SUB_STRU records); each is run as a sub-model in a share of
// the parent's work array, and the parent appends their model arrays, shifts
// their internal numbers, joins their pointer lists, adds up their loads and
// merges coincident nodes.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Adds OFFSET to every positive entry of LIST(1..N) and subtracts it from
// every negative entry; 0 stays 0. A result that does not fit a word, or N
// beyond the list, is an error: the list is left unchanged, a line naming
// the value goes to LPU and IERR is decremented.
void MRG_SHIFTID(IntArray list, std::int64_t n, std::int64_t offset, int lpu, int& ierr);

}  // namespace korvane
