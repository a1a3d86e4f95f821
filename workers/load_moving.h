// Placing nodal loads: the nodal loads of a list of nodes moved onto the
// nearest nodes of another list (MOVELOAD), and a floor pressure spread
// over the nodes of a rectangular range (the STAAD reader's floor loads).
//
// CONLOA holds six reals per node and load case (forces x, y, z, moments
// about x, y, z), the nodes of one case after one another.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/element_placement.h"

namespace korvane {

// For each node s of SRC(1..NSRC) in order, the node t of CAND(1..NCAND)
// nearest to it (the first in CAND among equally near ones; only distances
// below 1e30 count) receives the six load values of s in every load case
// 1..NLC, and those of s are cleared; when t is s itself its loads stay. No
// moment of the offset is added. Nothing happens when NSRC < 1 or NCAND < 1.
// A source with no candidate nearer than 1e30 (coordinates that are not
// finite): "*** ERROR IN MVLDNR ***" through the message output, IERR = -1,
// the sources before it already moved. The search runs on a tree over the
// candidates and gives exactly the result of comparing every pair.
// MVLDNR: move loads to the nearest node.
// Reads NNP, NLDCS (as NLC), TCOORD and CONLOA of LOADS.
void MVLDNR(const NodeLoadCases& loads, ConstIntArray src, std::int64_t nsrc, ConstIntArray cand, std::int64_t ncand,
            int lpu, int& ierr);

// A floor pressure and where it acts.
struct FloorPressure {
    ConstRealView range{};    // the range of the hit nodes: x1, y1, z1, x2, y2, z2
    double press = 0.0;  // the pressure
    int icomp = 0;       // the load component it adds to: 1..6
    int idir = 0;        // the floor's plane: 1 x-y, 2 x-z, 3 y-z
};

// The floor load: the hit nodes are the nodes 1..NNP inside RANGE (x1, y1,
// z1, x2, y2, z2; bounds included); the terminal gets an empty line and
// " nHit   :" I10. The loaded area is the extent of the hit nodes in the
// floor's plane (IDIR 1: x by y, 2: x by z, 3: y by z), TOTAL := area ×
// PRESS, and component ICOMP (1..6) of LOAD (six reals per node) of every
// hit node grows by TOTAL / hits. No hit node: TOTAL := 0 and nothing is
// added. IDIR outside 1..3 or ICOMP outside 1..6: "*** ERROR IN FLRHIT ***"
// through the message output and IERR = -1, before anything else.
// FLRHIT: floor hit (floor load).
void FLRHIT(const FloorPressure& floor, std::int64_t nnp, ConstRealView tcoord, RealView load, double& total, int lpu,
            int& ierr);

}  // namespace korvane
