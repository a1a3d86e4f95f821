// The nodal loads that stood on removed nodes: reported per load case on
// the terminal and cleared.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// For every load case k = 1..NLDCS: the forces of CONLOA (6 reals per node,
// case k in the k-th block of 6·NNP) on the nodes whose six NBOUN codes add
// up to 54 are summed, all six load values of those nodes are set to zero,
// and the three sums are written to the terminal. A sum of 1.0E+100 or more
// cannot be written in the field: the routine line on LPU and IERR := -1
// (the loads of that case are already cleared).
void LDLOSS(std::int64_t nldcs, RealView conloa, ConstIntArray nboun, std::int64_t nnp, int lpu,
            int& ierr);

}  // namespace korvane
