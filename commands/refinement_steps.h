// The command steps that refine elements: the materials and geometries of
// refined beams back to their parts (step 7), the four-node shells refined
// by their mesh settings (iMeshQ4, step 52) and the wood beams cut into
// elastic halves joined by springs (iWoodSW, step 58).
#pragma once

#include "commands/step_table.h"

namespace korvane {

void refined_properties(StepContext& c, int& st);
void quad_shells_refined(StepContext& c, int& st);
void wood_springs_made(StepContext& c, int& st);

}  // namespace korvane
