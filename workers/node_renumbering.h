// Node renumbering for a small profile of the node connectivity: a new
// internal order of the nodes by Sloan's profile and wavefront reduction
// (weights 1 for the distance and 2 for the current degree), taken only
// when it makes the profile strictly smaller. External node numbers travel
// with their nodes.
#pragma once

#include <cstdint>

#include "datastore/model_access.h"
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

// The order of a smaller profile for the nodes of the model, as SUBOPT
// finds it, for a routine that applies it to rows of its own (a writer
// that numbers the nodes so, leaving the model as it is).
struct NodeOrder {
    std::int64_t nnp = 0, nel = 0, nldcs = 0;  // the model's counts
    IntArray nodopt{};                         // NODOPT(i): the new index of node i
    IntArray mscra{};                          // the method's work space (MSCRA)
    RealView tscra{};                          // room for the reals of one load case (TSCRA)
    bool accepted = false;                     // the new order makes the profile smaller
};

// Checks that the node rows of M hold what its counts say, books MSCRA,
// TSCRA and NODOPT through SCRATCH and runs the method into O. A model
// without nodes books nothing (O.nnp 0, not accepted). False after a
// failure (rows shorter than the counts, a failed look-up or booking, the
// method's own failure with its line "OPTMAN"): the caller writes its own.
bool profile_order(const ModelReader& m, Scratch& scratch, NodeOrder& o);

// The rows that follow the nodes: the element node lists MNPC (the nodes
// of element e at MPMNPC(e) ..), and MNPEX, NBOUN, TCOORD, TNMASS, CONLOA
// (every load case) of the model or a routine's own copies of them.
struct NodeRows {
    IntArray mnpc{};
    ConstIntArray mpmnpc{};
    IntArray mnpex{}, nboun{};
    RealView tcoord{}, tnmass{}, conloa{};
};

// The node indexes of R.mnpc and the node rows of R moved to order O.
void move_to_order(const NodeOrder& o, const NodeRows& r);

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
