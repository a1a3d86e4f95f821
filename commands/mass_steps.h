// The command steps of the masses, the mass reports, the fire protection
// and the boundary-condition labels: each reads its counts and arrays by
// handle right before its call.
//   8   iBCLabel = 1  BCLABW     "boundary_conditions.kvl"
//   26  MK_ADDMA      mk_AddMa
//   29  PRINTMAS      by iPriMass: 5 report_buoyancy, 6 report_group_masses, 7 report_region_masses,
//                     8 beam_end_masses_to_elements, 9 print_equipment_masses, any other Pri_Mass
//   31  LOA2MASS      Lo2Mass, then dmass2nod
//   32  MAP_MASS      MapMass
//   33  HPARATIO      PRIPFP, or Pro_HpA when the first value is negative
#pragma once

#include "commands/step_table.h"

namespace korvane {

void boundary_labels_step(StepContext& c, int& st);
void added_masses_step(StepContext& c, int& st);
void mass_report_step(StepContext& c, int& st);
void loads_to_masses_step(StepContext& c, int& st);
void mass_mapping_step(StepContext& c, int& st);
void fire_protection_step(StepContext& c, int& st);

}  // namespace korvane
