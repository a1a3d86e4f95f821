// The id offsets of a run (global keywords ID_ADD_N .. ID_ADD_A, or a
// sub-structure's own offsets) applied to the external ids of the model.
#pragma once

#include "datastore/work_array.h"

namespace korvane {

// Reads the offsets IDaddN (nodes, MNPEX), IDaddE (elements, MELEX), IDaddM
// (materials, MEXMAT), IDaddG (geometries, MEXGEO), IDaddX (eccentricities,
// MEXECC), IDaddL (local axes MEXLOC and transformations MEXTRA) and
// IDaddGrp from MSTRU and shifts every non-zero kind: a positive id is
// increased by the offset, a negative one decreased, 0 stays. IDaddGrp is
// added to the first defining value (MMGRUP at MPMGRP(g)) of every group g =
// 1..NELGRP that has one. A missing parameter or array, a count beyond its
// array, or an id that would leave the 32-bit range: the error lines, IERR
// decremented, nothing shifted. RW is not used.
void mrg_AddID(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
