// The command steps that take parts of the model away: the nodes no element
// uses (RMFREENP, step 25), and by the switches of the model the
// eccentricities (step 66), the groups (step 67) and the hinges, every
// element end connected (step 68).
#pragma once

#include "commands/step_table.h"

namespace korvane {

void free_nodes_removed(StepContext& c, int& st);
void eccentricities_removed(StepContext& c, int& st);
void groups_removed(StepContext& c, int& st);
void hinges_removed(StepContext& c, int& st);

}  // namespace korvane
