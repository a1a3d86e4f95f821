// The merging of sub-structures into one model.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Adds OFFSET to every positive entry of LIST(1..N) and subtracts it from
// every negative entry; 0 stays 0.
void MRG_SHIFTID(IntArray list, std::int64_t n, std::int64_t offset);

}  // namespace korvane
