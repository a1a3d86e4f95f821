// An inner pile inside a main pile: inner beams through new nodes at the
// main pile's nodes, each inner node joined to its main node by a ZL
// spring, and, where the inner pile reaches below the main pile's tip, a
// pile of its own there with its own soil springs. The pile generation
// runs build_inner_pile once per inner pile after all piles, and only when it is
// given inner piles (the command processor gives it none).
//
// An inner pile's row (20 words, internal indices): 1 inner-pile id, 2 head
// node, 3 tip node, 4 the main pile's row in MPILE, 5 material, 6 pipe
// geometry (a TCRGEO row), 8 ZL spring material.
//
// Failures put "*** ERROR IN <routine> ***" out through the message output
// and set IERR to -1; what was made before stays.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "soil/pile_model.h"
#include "workers/node_element_index.h"

namespace korvane {

// What the inner piles extend: the model and the pile arrays of the pile
// generation, the number of pile-geometry columns in use, the largest
// group id in use and the soil-spring element type of the run.
struct InnerPileRun {
    PileModel& m;
    SoilArrays& s;
    std::int64_t& npilgeo;
    Word& group_id;
    Word spring_type = 48;
};

// The inner pile of ROW (see above). The terminal gets the levels of the
// main pile's tip and of the inner tip, then the flags of the walk's end
// and the levels of the last common node and of the inner tip.
// Printed as MOD_0118.
void build_inner_pile(ConstIntArray row, InnerPileRun& r, int lpu, int& ierr);

// The next node of the pile PILEID below NODE: the far end of the first
// beam (type 15) at NODE whose MEL2PI word 1 is PILEID and whose far end
// lies strictly lower; 0 when there is none. AT lists the elements at each
// node.
std::int64_t next_pile_node_below(Word pileid, std::int64_t node, const PileModel& m, const NodeElementIndex& at);

// The rest of the inner pile of ROW from its last inner node START down to
// its tip TIP, made a pile of its own: a pile-geometry column and a pile
// row (the main pile's profile, axis, imperfection and option words), the
// pile axis element and transformation, and the beams, soil springs, spring
// materials and groups of a single pipe of the inner geometry.
// Printed as MOD_0131.
void make_inner_pile_tail(std::int64_t start, std::int64_t tip, ConstIntArray row, InnerPileRun& r, int lpu, int& ierr);

}  // namespace korvane
