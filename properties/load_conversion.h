// Load conversion kernels: the loads of elements that leave the model become
// nodal loads, and the nodal loads of nodes that leave it move to the
// nearest node that stays, so that no load is lost when a part of the model
// is cut away (limiting with KEEPLOAD, removal of non-structural or 2-D
// elements).
//
// Load arrays, per load case: CONLOA six reals per node (force x, y, z,
// moment about x, y, z), DISLOA six reals per element (line load q1 at end
// 1, q2 at end 2, global axes, linear between the ends); the rows of case k
// follow those of case k-1 (NNP node rows, NEL element rows per case).
// Eccentricity records ECC have nine reals: the offset e in words 1-3
// (vector form, words 4-9 zero) or the cross-product matrix of e row by row
// (matrix form: (0, -ez, ey), (ez, 0, -ex), (-ey, ex, 0)).
//
// Failing routines write their lines to LPU and make IERR negative, as each
// one says.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/element_placement.h"

namespace korvane {

// NNOD := the node count of element IEL and NODES(1..NNOD) := its nodes.
// IEL < 1: " *** ERROR   IN ROUTINE GTELNP ***" after two empty lines, IERR
// decremented; more than MAXNOD nodes: the same, then the lines naming the
// element and the counts (NNOD is set all the same).
// GTELNP: get element nodes.
void GTELNP(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& nnod,
            IntArray nodes, std::int64_t maxnod, int lpu, int& ierr);

// R(1..12) := the consistent end forces and moments (end 1, then end 2) of
// the linear line load Q(1..6) on a beam with end-to-end vector (DX, DY, DZ).
// LDTRAP: load trapezoidal (line load end forces).
void LDTRAP(double dx, double dy, double dz, ConstRealView q, RealView r);

// OUT(1..12) := the four three-value blocks of R turned by the transpose of
// T (3 × 3, by columns); an end with an eccentricity (IECC1, IECC2 not 0)
// gets the moment of its force about the node added: E × F for a record in
// matrix form, e × F with e from LDCOMP for one in vector form.
// LDTRAN: load transformation.
void LDTRAN(std::int64_t iecc1, std::int64_t iecc2, ConstRealView t, ConstRealView e1, ConstRealView e2,
            ConstRealView r, RealView out);

// The offset vector of an eccentricity record: (E(8), E(3), E(4)) for the
// matrix form when KIND is 9, else (E(1), E(2), E(3)).
// LDCOMP: load components (eccentricity offset).
void LDCOMP(ConstRealView e, int kind, double& ex, double& ey, double& ez);

// The distributed loads of the beams (type 15) with IFLAG = 1 become end
// forces and moments added to CONLOA of their two end nodes, for every load
// case after the first ISKIP blocks; their DISLOA rows are cleared. Nothing
// when NFLAG is 0. A number of such beams other than NFLAG: the numbered
// message "ILLEGAL NO. OF NONSTRU ELEMENTS " of LDTNOD_2, IERR = -1.
// Reads of EL the count NEL, MNPC, MPMNPC, MELECC and ECC (rows of nine
// reals); of LOADS all but TCOORD, which is EL's.
// Moves the line loads of the flagged beams to their end nodes (prints as
// LDTNOD_2).
void beam_line_loads_to_end_nodes(const ElementPlacement& el, ConstIntArray meltyp, ConstIntArray iflag,
                                  std::int64_t nflag, const NodeLoadCases& loads, std::int64_t iskip, int lpu,
                                  int& ierr);

// Moves the nodal loads of every node whose NODFLG is not 1 to the nearest
// node with a non-zero flag (the lowest number among equally near ones),
// with the moment d × F of the offset d = X(leaving) - X(receiving); the
// leaving node's loads are cleared. The pairs (leaving, receiving) are
// appended to PAIRS (two words each, NPAIR of them) in ascending order of
// the leaving node. REUSE not 0 repeats the NPAIR pairs already in PAIRS
// without searching. No node with a non-zero flag: "*** ERROR IN LdCon2 ***",
// IERR = -1. The search runs on a grid over the receiving nodes and gives
// exactly the result of comparing every pair.
// Reads of LOADS NNP, NLDCS, TCOORD and CONLOA.
void move_loads_to_nearest_kept(const NodeLoadCases& loads, ConstIntArray nodflg, std::int64_t& npair, IntArray pairs,
                                int reuse, int lpu, int& ierr);

}  // namespace korvane
