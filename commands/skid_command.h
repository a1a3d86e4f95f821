// MKSKID: generated model data for skidding a structure over a barge, into
// a file named at the terminal (" File for generated FE-data       :  ",
// asked once, before the data of the first record). Kind 1 friction between
// two main beams (the model's materials and geometries first when the first
// record is of this kind), kind 2 friction between two node lines, kind 3
// contact elements from listed elements to the nodes in a search box. The
// model in memory is not changed; a failing command leaves no file.
#pragma once

#include "commands/step_table.h"

namespace korvane {

inline constexpr int kSkidUnit = 23;

// Step 57.
void skids_step(StepContext& c, int& st);

}  // namespace korvane
