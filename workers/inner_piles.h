// Inner piles: generated model data for piles inside the legs of a jacket.
// generate_inner_piles_on_sets (printed as MOD_0177) makes a pile along one
// node set (new pile nodes on the set's nodes, pile beams, connection
// springs to the leg); connect_inner_piles_to_legs (printed as MOD_0178)
// connects a pile and a leg that are both in the model as node sets by
// springs between their coincident nodes, and joins the last pairs in the
// model itself.
//
// A set's nodes: those of no element are passed over (" Skipping Node with
// no elm : " on the terminal), and those within 1.0E-6 of a node kept
// before (" Skipping Node with Zero Dist:"); the rest sorted by the
// coordinate |D| (descending for D > 0, ascending for D < 0, ties in set
// order). D outside -3..3 or 0, or a node count left out outside 0..n-1
// (generate_inner_piles_on_sets) or 0..Q (connect_inner_piles_to_legs):
// "*** ERROR IN MOD_0177 ***" ("MOD_0178" for the second), IERR = -1; the
// piles before keep their lines in OUT.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "workers/generated_records.h"
#include "workers/node_element_index.h"

namespace korvane {

// One inner pile: its id and six integers (see the command).
//   generate_inner_piles_on_sets: set position, material id, geometry id, D, id base, NS
//   connect_inner_piles_to_legs: pile set position, leg set position, material id, D, id base, NJ
struct InnerPile {
    std::int64_t id = 0;
    std::array<std::int64_t, 6> row{};
};

// The model the generators read (MNPC is changed by connect_inner_piles_to_legs's joins).
struct InnerPileModel {
    ConstIntArray mpmnset, mnset, mexnset;
    ConstIntArray mnpex;
    RealView tcoord;
    IntArray mnpc;
    ConstIntArray mpmnpc;
    std::int64_t nel = 0;
    const NodeElementIndex* at = nullptr;  // the elements at each node
};

void generate_inner_piles_on_sets(const std::vector<InnerPile>& piles, const InnerPileModel& m, GeneratedData& out,
                                  int lpu, int& ierr);
void connect_inner_piles_to_legs(const std::vector<InnerPile>& piles, const InnerPileModel& m, GeneratedData& out,
                                 int lpu, int& ierr);

}  // namespace korvane
