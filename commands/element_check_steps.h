// The command steps that check and merge elements: coincident nodes
// (CHECKELM, step 11), strips of four-node elements merged (MERGELEM, step
// 12) and node pairs joined by more than one two-node element (MT1_ELEM,
// step 46).
#pragma once

#include "commands/step_table.h"

namespace korvane {

void element_topology_checked(StepContext& c, int& st);
void elements_merged(StepContext& c, int& st);
void doubled_elements_reported(StepContext& c, int& st);

}  // namespace korvane
