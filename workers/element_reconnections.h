// Element ends reconnected to other nodes: the workers of the CHGMODEL
// options 1 to 4. They change the element node lists MNPC (pointer list
// MPMNPC) in place; option 2 also appends an eccentricity. Node coordinates
// are TCOORD (three reals per node), eccentricities rows of nine reals in
// ECC (the offset vector in words 1-3) with one entry per element node in
// MELECC. End 1 of an element is its first node, end 2 its second.
//
// Failures: CHMCLS sets IERR to -1 without a line (its caller reports the
// ends); the others write their routine line through the message output
// ("*** ERROR IN MOD_0123 ***") and set IERR to -1. Changes made before a
// failure stay.
//
// The searches over pairs of elements (options 3 and 4) are built on a grid
// of cells of about the tolerance over the nodes searched, and give exactly
// what visiting every pair in the order the options give would: a pair
// whose nodes are farther apart than the tolerance changes nothing, so only
// the pairs the grid finds near are visited, in that order, and the grid is
// asked again after each change.
#pragma once

#include <cstdint>
#include <string>

#include "datastore/work_array.h"

namespace korvane {

// The element node lists the options change and the nodes they lie at.
struct ReconnectedElements {
    std::int64_t nel = 0;    // the elements
    std::int64_t nnp = 0;    // the nodes
    IntArray mnpc{};         // the element node lists, changed in place
    ConstIntArray mpmnpc{};  // where the list of each element starts in MNPC
    RealView tcoord{};       // the node coordinates, three reals a node
    ConstIntArray label{};   // the group of each element (its material index) for options 3 and 4
};

// The eccentricities option 2 reads and may append to.
struct EccentricityRows {
    IntArray melecc{};       // the eccentricity of each element node entry (0: none)
    IntArray mexecc{};       // the external id of each eccentricity
    RealView ecc{};          // the eccentricity rows, nine reals each
    std::int64_t necc = 0;   // the eccentricities in use (raised by an appended one)
    std::int64_t idadd = 0;  // the id offset of an appended eccentricity
};

// What option 2 moves: the end IEND of element IEL to node INODE, keeping
// the element's geometry when IKEEP is 1.
struct EndMove {
    std::int64_t iel = 0;    // the element (internal)
    std::int64_t inode = 0;  // the node its end moves to (internal)
    std::int64_t ikeep = 0;  // 1: an eccentricity keeps the old end position
    std::int64_t iend = 0;   // the end: 1 or 2, 0 for the nearer
};

// Option 1: the end IEND2 of element IEL2 gets the node at end IEND1 of
// element IEL1. An end of 0 is chosen by distance: with both 0 the pair of
// ends nearest to each other, tried (1,1), (1,2), (2,1), (2,2), a later pair
// only when strictly nearer (distances of 1e20 or more never taken); with
// one 0, the end of that element nearer to the other's given end (end 1 on
// a tie). The ends chosen are returned. An element with fewer than two
// nodes, or an end outside 0..2: IERR = -1, nothing changed.
// CHMCLS: change model, close ends.
void CHMCLS(std::int64_t iel1, std::int64_t iel2, int& iend1, int& iend2, IntArray mnpc, ConstIntArray mpmnpc,
            ConstRealView tcoord, int lpu, int& ierr);

// Option 2: the end IEND of element IEL (0: the end nearer to node INODE,
// end 2 on a tie; positions with eccentricities) moves to node INODE. With
// IKEEP = 1 a new eccentricity NECC + 1 (external id IDADD + NECC + 1) holds
// the old end position minus the node's, and the end refers to it, so the
// element keeps its geometry; NECC is raised. IEND outside 0..2, a failing
// coordinate gathering, no room for the eccentricity or an id beyond 32 bits:
// "*** ERROR IN MOD_0123 ***", the last two after their reason (into WHY or
// on LPU, workers/refusal_reasons.h).
// Reads MNPC, MPMNPC and TCOORD of EL.
void move_element_end_to_node(const EndMove& move, const ReconnectedElements& el, EccentricityRows& rows, int lpu,
                              int& ierr, std::string* why = nullptr);

// The pair (IA of PA, IB of PB) of least distance DMIN among the NA points
// PA and the NB points PB (three reals each): PA in order, PB in order
// within it, starting from 1e10 and taking a pair only when strictly nearer.
// No pair found: IERR = -1 (no line).
// CHMNEAR: change model, nearest pair.
void CHMNEAR(ConstRealView pa, ConstRealView pb, std::int64_t na, std::int64_t nb, double& dmin, std::int64_t& ia,
             std::int64_t& ib, int lpu, int& ierr);

// One pair of option 3: the nearest pair of nodes of IEL1 (only its K1-th
// node when K1 > 0) and of IEL2 (only its K2-th when K2 > 0); when they lie
// at most TOL apart, IEL1's node at that position becomes IEL2's node.
// JOINED tells whether the distance was within TOL. An element number below
// 1, K1 or K2 beyond the element's nodes, or no pair found:
// "*** ERROR IN MOD_0125 ***".
// Reads MNPC, MPMNPC and TCOORD of EL.
void join_nearest_node_pair(std::int64_t iel1, std::int64_t iel2, std::int64_t k1, std::int64_t k2,
                            const ReconnectedElements& el, double tol, bool& joined, int lpu, int& ierr);

// Option 3: join_nearest_node_pair(i, j, K1, 0) for every element i with LABEL(i) = IGRP1
// and, within it, every element j with LABEL(j) = IGRP2, both ascending
// (LABEL holds the material index per element). IGRP1 or IGRP2 below 1, or a
// failing pair: "*** ERROR IN MOD_0124 ***" (after join_nearest_node_pair's line); a
// pair that fails for its node (K1 beyond an element's nodes) gives its
// reason first (into WHY or on LPU).
// The groups option 3 joins.
struct GroupJoin {
    std::int64_t igrp1 = 0;  // the group whose nodes move
    std::int64_t igrp2 = 0;  // the group whose nodes they join
    std::int64_t k1 = 0;     // the node of each IGRP1 element taking part (0: all)
    double tol = 0.0;        // the largest distance joined
};
void join_material_groups(const GroupJoin& join, const ReconnectedElements& el, int lpu, int& ierr,
                          std::string* why = nullptr);

// Option 4: for every element q with LABEL(q) = IGRP, ascending, each of its
// nodes (only its IEND-th when IEND > 0) becomes the node r that lies within
// TOL of it (distance <= TOL, nodes as they were when q was reached) among
// the nodes with |NODEFLAG(r)| = IFLAG; a node r that the element lists
// already, or that occurs exactly once in all element node lists (the free
// end of a single element), is never taken. IGRP or IFLAG below 1, an
// element node within TOL of two such nodes, or two nodes of one element
// within TOL of the same node: "*** ERROR IN MOD_0126 ***", the last two
// after their reason (into WHY or on LPU).
// What option 4 snaps: the nodes of group IGRP (only the IEND-th of each
// element when IEND > 0) to the nodes flagged IFLAG within TOL.
struct FlaggedSnap {
    std::int64_t igrp = 0;   // the group whose element nodes move
    std::int64_t iflag = 0;  // the flag of the nodes they may move to
    std::int64_t iend = 0;   // the node of each element taking part (0: all)
    double tol = 0.0;        // the largest distance snapped
};
void snap_group_nodes_to_flagged(const FlaggedSnap& snap, const ReconnectedElements& el, ConstIntArray nodeflag,
                                 int lpu, int& ierr, std::string* why = nullptr);

}  // namespace korvane
