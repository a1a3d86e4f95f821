// The display-mesh settings of the elements (MESHPR, five small integers per
// element): the defaults by element type and section type, then the mesh
// records MESHPIPE, MESHBOX, MESHIPRO, MESHQUAD, MESHARBO, MESHLSEC, MESHBAR
// and MESHCOMP (step 16).
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"

namespace korvane {

// Step 16: PRMESH over the model with the default settings 8, 3, 1 and 1.
void mesh_settings_step(StepContext& c, int& st);

// Clears MESHPR (5 per element, NEL elements) and sets the defaults from the
// element type MELTYP and the section type MGETYP(MELGEO) with the four
// default settings D1 .. D4; then reads the mesh records keyword by keyword,
// each in store order (a later record overwrites an earlier one). A record
// with only its parameters sets every element of its section type (element
// type 9, 24 or 28 for MESHQUAD); further values are external element
// numbers, found in MELEX. A bad record: "*** ERROR IN PRMESH ***", the
// quoted head of its keyword and the detail line; IERR = -1 and no further
// record is read.
void PRMESH(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, IntArray meshpr, std::int64_t nel,
            ConstIntArray melex, ConstIntArray meltyp, ConstIntArray melgeo, std::int64_t d1, std::int64_t d2,
            std::int64_t d3, std::int64_t d4, ConstIntArray mgetyp, int lpu, int& ierr);

}  // namespace korvane
