// The command steps that make the model smaller: the limits of LIMITMOD
// with the property compaction of SHRIPROP (step 10), the duplicate rows of
// the property tables merged (SHRIPROP, step 13), and SHRINK or EXTRACT
// (step 45).
#pragma once

#include "commands/step_table.h"

namespace korvane {

void model_limited(StepContext& c, int& st);
void duplicate_properties(StepContext& c, int& st);
void shrunk_or_extracted(StepContext& c, int& st);

}  // namespace korvane
