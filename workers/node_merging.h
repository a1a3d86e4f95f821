// The merge of coincident nodes of the whole model, for the substructure
// merge and the generators that append nodes at places the model may hold
// already (the quad-shell refinement).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Merges the coincident nodes of the model (tolerance ITMERG millionths, or
// a hundredth of the smallest section dimension). IERR := -1 on failure.
// Nodes numbered below FIRST_MERGED stay as they are (they may still take
// later nodes): a generator that appended nodes from there merges only its
// own, so coincident nodes the model holds on purpose (the two ends of a
// zero-length spring or hinge) stay apart.
void Mrg_MergNP(IntArray iw, ConstRealView rw, int lpu, int& ierr, std::int64_t first_merged = 1);

}  // namespace korvane
