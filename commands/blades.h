// The blades (step 9): the property tables of the BLADPROP records, the hub
// node of the TOWERPAR records and, with BLADEGEN records, each blade
// element replaced by a chain of beams with interpolated sections.
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"

namespace korvane {

void blades_step(StepContext& c, int& st);

// BLADPROP (MXBLDPRP x NBLDPROP per blade) from the BLADPROP records and the
// hub node INPHUB (internal number) from the TOWERPAR records; then a
// missing hub and every named property without data are reported, each
// decrementing IERR. A bad record: "*** ERROR IN Pro_BladProp  ***", the
// head of the record and its detail line; IERR = -1.
void Pro_BladProp(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel, ConstIntArray melex,
                  RealView bladprop, std::int64_t mxbldprp, std::int64_t nbldprop, std::int64_t nblade,
                  ConstIntArray mnpex, std::int64_t nnp, std::int64_t& inphub, ConstIntArray meltyp, int lpu,
                  int& ierr);

// BLADGEN (MXBLDGEN per blade) from the BLADEGEN records: the blade
// element's internal number and the three generation values. A bad record:
// "*** ERROR IN Pro_BladGen   ***", the head and the detail line; IERR = -1.
void Pro_BladGen(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel, ConstIntArray melex,
                 ConstIntArray meltyp, RealView bladgen, std::int64_t mxbldgen, std::int64_t nblade, int lpu,
                 int& ierr);

// The blade generator on the model of the work array; the grown counts
// stored. A failure: "*** ERROR IN MOD_3010 ***", IERR = -1.
void run_blade_generator(IntArray iw, RealView rw, int lpu, int& ierr);

}  // namespace korvane
