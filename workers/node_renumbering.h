// Node renumbering for a small profile of the node connectivity: a new
// internal order of the nodes by Sloan's profile and wavefront reduction
// (weights 1 for the distance and 2 for the current degree), taken only
// when it makes the profile strictly smaller. External node numbers travel
// with their nodes.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Renumbers the nodes of the model in the work array (NNP, NEL and NLDCS
// from MSTRU) when that makes the profile smaller: MNPC is rewritten and
// the node rows of MNPEX, NBOUN, TCOORD, TNMASS and CONLOA (every load
// case) move to their new places. Scratch arrays MSCRA, TSCRA and NODOPT
// are booked and freed around the work. On failure the model is unchanged,
// "*** ERROR IN SUBOPT ***" is written and IERR is set to -1.
// SUBOPT: optimise the node numbering (a smaller profile).
void SUBOPT(IntArray iw, ConstRealView rw, int lpu, int& ierr);

// The method on one node connectivity: NODOPT(1..NNP) := the new index of
// each node, ICODE := (100 · new profile) / old profile. WORK is the work
// space of LWORK words (the adjacency lists and level structures; LWORK
// at least 92·NNP - 2 for the capacity messages to hold). Errors: the
// renumbering messages on LPU and IERR = -1.
// SWSNUM: sweep numbering (new node indices of one connectivity).
// The node connectivity SWSNUM renumbers.
struct NodeConnectivity {
    ConstIntArray mpmnpc{};  // where the nodes of each element start in MNPC
    ConstIntArray mnpc{};    // the element node lists
    std::int64_t nnp = 0;    // the nodes
    std::int64_t nel = 0;    // the elements
};
void SWSNUM(const NodeConnectivity& c, IntArray nodopt, IntArray work, std::int64_t lwork, std::int64_t& icode,
            int lpu, int& ierr);

// Old and new profile and bandwidth of the adjacency lists XADJ/ADJ under
// the new indices NODOPT (each profile includes one per node, each
// bandwidth one).
// PRFBND: profile and bandwidth.
void PRFBND(std::int64_t nnp, ConstIntArray xadj, ConstIntArray adj, ConstIntArray nodopt,
            std::int64_t& oldpro, std::int64_t& newpro, std::int64_t& oldbnd,
            std::int64_t& newbnd);

}  // namespace korvane
