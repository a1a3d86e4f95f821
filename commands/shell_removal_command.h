// The command RM_2D_EL (step 24): the membranes and shells taken out of a
// model so that a beam model remains. The handler rebuilds the element
// lists, marks the elements and the nodes left without elements (RM2DEL,
// properties/shell_removal.h) and then reports and drops the nodal loads of
// the removed nodes (LDLOSS, properties/lost_loads.h).
//   24  RM_2D_EL  RM2DEL, then LDLOSS
#pragma once

#include "commands/step_table.h"

namespace korvane {

void shells_removed_step(StepContext& c, int& st);

}  // namespace korvane
