// The node load cases that the routines that move loads by position read,
// beside where the elements lie (ElementPlacement): views handed on in one
// piece instead of array by array. A view is a window into the work array (or a
// caller's own arrays): it holds no longer than the next call that can book
// or free arrays.
#pragma once

#include <cstdint>

#include "datastore/element_placement_view.h"
#include "datastore/work_array.h"

namespace korvane {

// The load cases of the node loads: NLDCS cases, each a block of NNP rows of
// six reals in CONLOA (and of element rows in DISLOA where a routine reads
// it), the nodes at TCOORD (three reals a node).
struct NodeLoadCases {
    std::int64_t nnp = 0, nldcs = 0;
    RealView tcoord{}, conloa{}, disloa{};
};

}  // namespace korvane
