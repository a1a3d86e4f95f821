// The command steps of the joints: the fatigue joints (FATIGUE, step 14),
// the chord joints (CHJOINT, step 18), the joint classes (JNTCLASS, step
// 43), the joint selection (SELECT, SCANNING, CHJOINT, step 47) and the
// joints written (WRIJOINT, step 48).
#pragma once

#include "commands/step_table.h"

namespace korvane {

void fatigue_joints(StepContext& c, int& st);
void chord_joints(StepContext& c, int& st);
void joint_classes_step(StepContext& c, int& st);
void joint_selection(StepContext& c, int& st);
void joints_selected(StepContext& c, int& st);
void joints_written(StepContext& c, int& st);

}  // namespace korvane
