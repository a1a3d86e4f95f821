// The command steps of the offshore switches: the vortex switch and the
// vortex-shedding table of the tubular beams (VORTEX, step 36) and the
// hot-spot switch (HOTSPOT, step 37). The switches are written in PROSES's
// own status: a failure there does not stop the sequence.
#pragma once

#include "commands/step_table.h"

namespace korvane {

void vortex_switch(StepContext& c, int& st);
void vortex_table(StepContext& c, int& st);
void hot_spot_switch(StepContext& c, int& st);

}  // namespace korvane
