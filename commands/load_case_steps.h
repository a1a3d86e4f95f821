// The load commands of the command steps: the surface loads made nodal
// loads, moving node loads between node sets and generating loads (the
// merging, combining and scaling of load cases are in
// commands/load_case_commands.h).
//   23  SURF2CON or RM_2D_EL  spread_surface_loads_to_nodes
//   30  MOVELOAD  Pro_MovLoa
//   49  MAKELOAD  Pro_MakeLoad  the loads to "<result prefix>_makeload.fem"
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The suffix of the generated-load file and the unit it is written on.
inline constexpr const char* kMakeLoadFileSuffix = "_makeload.fem";
inline constexpr int kMakeLoadUnit = 55;

// MOVELOAD 1 from-set to-set [1]: the node loads of the nodes of the "from"
// node set move to the nearest nodes of the "to" set (MVLDNR); with 1 as
// the fourth value the "from" nodes are then removed (code 9 on their six
// degrees of freedom). Every record is checked before any load moves:
// fewer than 3 values, a format other than 1, a set id below 1 or of no
// set, a "from" node to be removed that an element (not removed) uses, or
// one to be removed with loads that no node of an empty "to" set can take:
// "  *** ERROR IN Pro_MovLoa  ***", `   Error during read of "MOVELOAD" input `
// and the detail line; IERR = -1. The loads are CONLOA of LOADS, the sets
// SET_VIEW; the nodes (NNP, MNPEX, TCOORD, NBOUN) and the elements (NEL, MNPC,
// MPMNPC, MELTYP) come from their views.
void Pro_MovLoa(const RecordStoreView& rs, const NodeLoadArrays& loads, const NodeArrays& node_view,
                const NodeSetArrays& set_view, const ConstElementArrays& element_view, int lpu, int& ierr);

void surface_loads_to_nodes(StepContext& c, int& st);
void move_loads_step(StepContext& c, int& st);
void make_loads_step(StepContext& c, int& st);

}  // namespace korvane
