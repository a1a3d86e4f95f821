// The merge of coincident nodes of the whole model, for the substructure
// merge and the generators that append nodes at places the model may hold
// already (the quad-shell refinement).
#pragma once

#include "datastore/work_array.h"

namespace korvane {

// Merges the coincident nodes of the model (tolerance ITMERG millionths, or
// a hundredth of the smallest section dimension). IERR := -1 on failure.
void Mrg_MergNP(IntArray iw, RealView rw, int lpu, int& ierr);

}  // namespace korvane
