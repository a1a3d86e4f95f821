// FINDNEAR: geometric look-ups on the model, which is not changed. The
// records run in store order; v1 is the kind:
//   1   v2 = 1, v3.. element ids: the two end points of every beam (type 15)
//       among them, on the print file
//   2   v2 a key, v3..v5 point P1, v6..v8 point P2: the beam nearest to the
//       two points (the smaller of |P1 - E1| + |P2 - E2| and
//       |P1 - E2| + |P2 - E1|) and the differences P1 - E1, P2 - E2 in its
//       own end order, on the print file
//   11  v2 a key, v3.. group ids: every node of the elements of each group,
//       once, in order of first appearance, with its coordinates
//   12  v2 a group id (a label only), v3 the number of nodes to keep, then
//       groups of four values x, y, z, panel node id: the structure node
//       nearest to each point (over all nodes, the lowest node number among
//       equally near ones); the kept nodes go as a " GroupNode " record to
//       "groupnode_info.txt" and as node labels to "groupnode_info.kvl"
// End points include the end eccentricities. Progress lines go to the
// terminal.
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"

namespace korvane {

// The files of kind 12 and their units.
inline constexpr const char* kGroupNodeTextFile = "groupnode_info.txt";
inline constexpr const char* kGroupNodeLabelFile = "groupnode_info.kvl";
inline constexpr int kGroupNodeTextUnit = 91;
inline constexpr int kGroupNodeLabelUnit = 92;

// The model arrays the look-ups read: elements (MELEX, MELTYP, the node
// lists MPMNPC/MNPC, the end eccentricities MELECC into ECC, 9 reals a
// row), nodes (MNPEX, TCOORD) and the NELGRP groups (members MPMEGR/MEGR,
// definitions MPMGRP/MMGRUP whose first word is the group id).
struct FindNearModel {
    std::int64_t nel = 0, nnp = 0, nelgrp = 0;
    ConstIntArray melex, meltyp, mnpc, mpmnpc, melecc, mnpex;
    RealView ecc, tcoord;
    ConstIntArray mpmegr, megr, mpmgrp, mmgrup;
};

// Carries out the FINDNEAR records of the store RECS; LIST is the caller's
// integer scratch for the element list of kind 1. Failures: an empty line
// and "  *** ERROR IN Pro_FindNear   ***" (after the lines of a failing
// routine), for an input error then the quoted heading of FINDNEAR and the
// detail line ("   Too few parameters specified          : " with the
// count less one, "   Illegal Group ID                      : " with the
// id); IERR := -1, the remaining records are not run and the two files of
// kind 12 are dropped.
void Pro_FindNear(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const FindNearModel& m, IntArray list,
                  int lpu, int& ierr);

// Step 59 of the command processor: Pro_FindNear when FINDNEAR records
// exist, with scratch of 2 NEL + NNP integers.
void find_near_step(StepContext& c, int& st);

}  // namespace korvane
