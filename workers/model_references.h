// The references of the elements checked before any writer runs: a writer
// given an element on a geometry or material the model does not hold (or
// holds under a type code no part of the program knows) would write a
// reference to nothing, a file the program itself cannot read back or that
// another program reads differently.
#pragma once

#include "datastore/model_access.h"

namespace korvane {

// Every element that is not removed and refers to a geometry (MELGEO) or a
// material (MELMAT) refers to one of 1..NGE or 1..NMA, and its geometry has
// a type (a positive code). Each element that does not is named with
// its reference on the print file and the terminal (the first ten, then
// their count) and the status of M is decremented once.
void check_model_references(const ModelReader& m);

}  // namespace korvane
