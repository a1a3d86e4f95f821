// The display-mesh settings of the elements (MESHPR, five small integers per
// element): the defaults by element type and section type, then the mesh
// records MESHPIPE, MESHBOX, MESHIPRO, MESHQUAD, MESHARBO, MESHLSEC, MESHBAR
// and MESHCOMP (step 16).
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Step 16: PRMESH over the model with the default settings 8, 3, 1 and 1.
void mesh_settings_step(StepContext& c, int& st);

// The four default settings of the mesh of an element (the caller's).
struct MeshDefaults {
    std::int64_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;
};

// Clears MESHPR (5 per element, NEL elements of ELEMENT_VIEW) and sets the
// defaults from the element type MELTYP and the section type MGETYP(MELGEO)
// with the four default settings of DEFAULTS; then reads the mesh records keyword by keyword,
// each in store order (a later record overwrites an earlier one). A record
// with only its parameters sets every element of its section type (element
// type 9, 24 or 28 for MESHQUAD); further values are external element
// numbers, found in MELEX. A bad record: "*** ERROR IN PRMESH ***", the
// quoted head of its keyword and the detail line; IERR = -1 and no further
// record is read.
// PRMESH: process the mesh records.
void PRMESH(const RecordStoreView& rs, IntArray meshpr, const ConstElementArrays& element_view, ConstIntArray mgetyp,
            const MeshDefaults& defaults, int lpu, int& ierr);

}  // namespace korvane
