// The blades (step 9): the property tables of the BLADPROP records, the hub
// node of the TOWERPAR records and, with BLADEGEN records, each blade
// element replaced by a chain of beams with interpolated sections.
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

void blades_step(StepContext& c, int& st);

// The blade tables of NBLADE blades: BLADPROP, MXBLDPRP x NBLDPROP reals a
// blade (NBLDPROP property slots of MXBLDPRP values), and BLADGEN, MXBLDGEN
// reals a blade.
struct BladeTables {
    std::int64_t nblade = 0;
    RealView bladprop{};
    std::int64_t mxbldprp = 0, nbldprop = 0;
    RealView bladgen{};
    std::int64_t mxbldgen = 0;
};

// Pro_BladProp and Pro_BladGen read the elements NEL, MELEX and MELTYP of
// ELEMENT_VIEW; Pro_BladProp the nodes NNP and MNPEX of NODE_VIEW.

// BLADPROP (MXBLDPRP x NBLDPROP per blade) from the BLADPROP records and the
// hub node INPHUB (internal number) from the TOWERPAR records; then a
// missing hub and every named property without data are reported, each
// decrementing IERR. A bad record: "*** ERROR IN Pro_BladProp  ***", the
// head of the record and its detail line; IERR = -1.
void Pro_BladProp(const RecordStoreView& rs, const ConstElementArrays& element_view, const NodeArrays& node_view,
                  const BladeTables& t, std::int64_t& inphub, int lpu, int& ierr);

// BLADGEN (MXBLDGEN per blade) from the BLADEGEN records: the blade
// element's internal number and the three generation values. A bad record:
// "*** ERROR IN Pro_BladGen   ***", the head and the detail line; IERR = -1.
void Pro_BladGen(const RecordStoreView& rs, const ConstElementArrays& element_view, const BladeTables& t, int lpu,
                 int& ierr);

// The blade generator on the model of the work array; the grown counts
// stored. A failure: "*** ERROR IN MOD_3010 ***", IERR = -1.
void run_blade_generator(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
