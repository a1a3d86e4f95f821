// The command steps of the prints: the element prints (PRINTELM, step 38),
// every node with its elements (PRINTNOD, step 39) and ready-made GroupDef
// records (MKGROUP, step 40), all on the print file.
#pragma once

#include "commands/step_table.h"

namespace korvane {

void element_prints(StepContext& c, int& st);
void node_print(StepContext& c, int& st);
void groupdef_print(StepContext& c, int& st);

}  // namespace korvane
