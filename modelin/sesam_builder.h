// The SESAM model builder: fills the model arrays from the records of a
// SESAM interface file in the record store, after the sizing pass has put
// the counts into MSTRU and SESMAN has booked the arrays.
#pragma once

#include "datastore/work_array.h"
#include "records/record_lines.h"

namespace korvane {

// Runs the SESAM record processors in their fixed order: materials,
// geometries, eccentricities, nodes, elements and their references, local
// axes and node transformations, hinges and flooding, boundary codes and
// masses, end fixations, loads, imperfection groups, the elements-per-node
// lists and the refinement zones (beams split with their loads, masses and
// temperatures). Afterwards MSTRU holds the true counts (NEL, NMA, NGE, NLC,
// NTRANS, NECC; NNP and NEL refined) and the load arrays have the strides
// NNP and NEL. Superelements are not read by this version: a model that
// holds them fails naming what is missing. A node error is recorded in IERR
// and the builder goes on; any other failure ends it with its routine line
// and IERR decremented. The counts are those of the parameter store of IW
// (the named array MSTRU, which MSTRU is).
// The checks of read_checks.h run once the elements-per-node lists are
// made; LINES, when given, names the lines of the records they name.
// PROSTR: process the structure (SESAM model builder).
void PROSTR(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            ConstIntArray mstru, int lpu, int& ierr, const RecordLines* lines = nullptr);

}  // namespace korvane
