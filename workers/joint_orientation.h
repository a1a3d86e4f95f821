// Orientation of the members at fatigue joints.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// For each node v of NODES(1..N) in order: every element of NEL with
// exactly two nodes that holds v is made to start at v (its two nodes are
// swapped when the first is not v). Other elements are not touched. LPU and
// IERR are kept for the callers' argument lists: the routine cannot fail.
void start_two_node_elements_at(ConstIntArray nodes, std::int64_t n, IntArray mnpc, ConstIntArray mpmnpc,
                                std::int64_t nel, int lpu, int& ierr);

}  // namespace korvane
