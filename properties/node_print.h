// The node print of PRINTNOD: every node with its coordinates and the
// elements connected to it, in the print file.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The table of the NNP nodes on LPU: four heading lines, then per node its
// external id and coordinates and either " No_Elements_Connected." or the
// number of its elements and their external ids in slot order (MNELNP and
// MELNP, MXELNP slots a node), 99 to a line (the rest on lines of their own
// under them). Never fails.
void PrintNod(std::int64_t nnp, ConstRealView tcoord, std::int64_t mxelnp, ConstIntArray mnelnp, ConstIntArray melnp,
              ConstIntArray melex, ConstIntArray mnpex, int lpu);

}  // namespace korvane
