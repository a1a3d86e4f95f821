// The elements at every node as the command steps need them: the count of
// elements per node with its largest value, and the marking of the nodes
// that no element uses.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Fills MNELNP(1..NNP) with the number of entries of every node in the
// element node lists (MPMNPC, MNPC) of NEL elements and returns the largest
// count. LPUS > 0: messages to LPUS, and every node without elements is
// reported (the result is then 0). LPUS < 0: messages to -LPUS, nodes without
// elements are not reported. A node number outside 1..NNP in an element's
// list writes the error lines and returns 0 at once.
std::int64_t GTMXNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
                    IntArray mnelnp, int lpus);

// Every node whose MNELNP entry is 0 or less gets boundary code 1 on all six
// degrees of freedom (FIXFRN) or 9 (FIXFR2: the node is removed). MNELNP
// must be current.
void FIXFRN(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun);
void FIXFR2(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun);

}  // namespace korvane
