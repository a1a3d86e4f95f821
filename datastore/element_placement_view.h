// Where the elements of a model lie, as the routines that place, select,
// measure or load elements by position read it: one view handed on in one
// piece instead of array by array. A view is a window into the work array
// (or a caller's own arrays): it holds no longer than the next call that can
// book or free arrays.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// NEL elements; the nodes of element e are MNPC(MPMNPC(e) .. MPMNPC(e+1)-1),
// the eccentricity of each of those node entries the same positions of
// MELECC (0: none; else a row of ECC, whose rows a routine's caller gives the
// width of). TCOORD holds three reals a node.
struct ElementPlacement {
    std::int64_t nel = 0;
    ConstIntArray mnpc{}, mpmnpc{}, melecc{};
    ConstRealView tcoord{}, ecc{};
};

}  // namespace korvane
