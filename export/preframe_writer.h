// The PREFRAME journal writer (output format 12): the model as a command
// journal, "<prefix>_preframe.jnl" on unit LPUPFR (nodes, boundaries, beams,
// eccentricities, node masses, hinges, sections, the linear-elastic values
// of every elastic and elastic-plastic material, the connection of sections
// and materials to elements, gravity, node and beam loads, prescribed
// displacements), and what the journal language cannot carry as
// structure-file records in "<prefix>_pelix_special" on unit LPUPLX
// (flooded members, elastic-plastic, spring and reference materials,
// surface loads by their kind). A load case without a number (one that
// only a prescribed motion named) is refused, naming it.
#pragma once

#include <array>
#include <string>

#include "datastore/model_access.h"

namespace korvane {

// Writes both files from MODEL, which it leaves as it was; TITLE gives the
// three heading lines. Zero-length eccentricities are dropped (SHRECC) from
// the writer's own copy of MELECC: the files write no offset for them. A
// load case number over 999 does not fit the case header and is refused.
// On failure " * ERROR   IN ROUTINE PREFRA *" after two empty lines on the
// print unit and the model's status decremented.
// PREFRA: PREFRAME writer.
void PREFRA(const ModelReader& model, const std::array<std::string, 3>& title);

}  // namespace korvane
