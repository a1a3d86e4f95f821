// Merging of coincident nodes: the skip map of nodes that lie within a
// tolerance of an earlier node, the renumbering of the element node lists,
// and the compaction of node-wise arrays to the surviving nodes.
//
// Skip map ISKIP(1..NNP): 0 = the node survives; k > 0 = the node is merged
// into the earlier node k (which may itself be merged: a chain). Node-wise
// arrays are rows of NW values per node, row i at (i-1)·NW + 1; compaction
// keeps the row order. Sizes and offsets are computed in 64 bits.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The smallest characteristic section dimension over the NGE geometries
// (MXGEPR values each in TCRGEO): value 3 of a pipe (type 1), value 4 of an
// I/H profile or box (types 2, 3), value 1 of a plate thickness (type 10);
// 1e20 when none takes part; never below 1e-10.
// MINDIM: minimum dimension.
double MINDIM(ConstIntArray mgetyp, ConstRealView tcrgeo, std::int64_t nge, std::int64_t mxgepr);

// Skip map of the nodes IFIRST..ILAST of X (3 reals per node): ISKIP(j) =
// the lowest-numbered earlier node i of the range with |Δx|, |Δy|, |Δz| and
// the distance all <= TOL, 0 when there is none. Built on a grid of cells
// of about the tolerance, with exactly the result of comparing every pair.
// IFIRST = ILAST = 0 does nothing. IFIRST < 0, IFIRST = 0 < ILAST,
// ILAST < IFIRST, TOL <= 0, or arrays shorter than the range: the error line
// on unit |LPU| and IERR = -1.
// MKSKIP: make skip (list).
void MKSKIP(ConstRealView x, std::int64_t ifirst, std::int64_t ilast, double tol, IntArray iskip,
            int lpu, int& ierr);

// Number of zero entries of IA(1..N); 0 for N <= 0.
// NZEROS: number of zeros.
std::int64_t NZEROS(ConstIntArray ia, std::int64_t n);

// INEW(1..NNP) = the new node numbers (survivors 1, 2, ... in order, merged
// nodes the number of their target, resolved along chains; 0 for a node
// with a negative skip entry), and every node of MNPC(1..MPMNPC(NEL+1)-1)
// replaced by its new number (a 0 entry stays 0). Nothing when NEL <= 0.
// A skip target or a node reference beyond NNP, or arrays too short: the
// error line and IERR = -1, with MNPC unchanged.
// UPDNPC: update nodal point connectivity.
void UPDNPC(IntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
            ConstIntArray iskip, IntArray inew, int lpu, int& ierr);

// Moves the real rows of A (NW per node) of the nodes with ISKIP(i) = 0 to
// rows 1, 2, ... in order; NNEW = their number; rows NNEW+1..NNP are set to
// 0. Nothing when NW = 0. An array shorter than NW·NNP: error, IERR = -1.
// UPNORE: update node rows, reals.
void UPNORE(RealView a, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip, std::int64_t& nnew,
            int lpu, int& ierr);
// First adds the row of every merged node into the row of the survivor at
// the end of its chain, then compacts as UPNORE. (A chain that ends in a
// dropped node or loops has no survivor: its rows are dropped.)
// Prints as UPNORE_2.
void sum_merged_node_rows(RealView a, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip, std::int64_t& nnew,
                          int lpu, int& ierr);
// UPNORE for integer rows.
// UPNOIN: update node rows, integers.
void UPNOIN(IntArray ia, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip,
            std::int64_t& nnew, int lpu, int& ierr);

// Sums the nodal loads (6 per node and load case, NNP nodes per case) of
// every old node j into new node INEW(j) in WORK and copies WORK into
// CONLOA, which then holds NNEW nodes per case. WORK holds 6·NNEW·NLC reals.
// An INEW entry outside 1..NNEW, or arrays too short: the error line,
// IERR = -1, CONLOA unchanged.
void UpdLoa(std::int64_t nnew, std::int64_t nnp, std::int64_t nlc, ConstIntArray inew,
            RealView work, RealView conloa, int lpu, int& ierr);

}  // namespace korvane
