// The elements of every node: MNELNP (how many elements use the node) and
// MELNP (MXELNP fixed slots per node with the internal numbers of those
// elements, in the order found, the rest 0), rebuilt from the element node
// lists after every change of the elements.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Rebuilds MNELNP(1..NNP) and MELNP(1..NNP·MXELNP) from the pointer list
// (MPMNPC, MNPC) of NEL elements. A node outside 1..NNP, or more than
// MXELNP elements at a node: the error lines and IERR := -1. With LPU > 0
// every node without elements is then reported and decrements IERR (all
// nodes are looked at); LPU <= 0 prints to unit |LPU| and leaves that test
// out. MELEX and MNPEX give the external numbers for the messages.
void MKELNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
            std::int64_t mxelnp, IntArray mnelnp, IntArray melnp, ConstIntArray melex,
            ConstIntArray mnpex, int lpu, int& ierr);

}  // namespace korvane
