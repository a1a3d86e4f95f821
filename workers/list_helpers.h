// Small routines the workers share on element node lists, integer and real
// lists, point masses and member end loads: the count at the far end of a
// chain (NXTCNT), an element's node list (ELNLST), the orientation of a
// two-node element (ELORIE), the cyclic turn of a list (ROTLST), the test
// that all values are small (ALLSML), the centre of gravity and inertia of
// point masses (PMCOGI) and the end loads of an axial force (AXLOAD).
// None of them prints anything.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// When node INODE joins exactly two element positions and one of them is
// element IEL: the number of element-node incidences (CNTOCC) of the far
// node of the other element, that is its second node when its first node
// is INODE, else its first node. Otherwise 0.
// NXTCNT: next count.
std::int64_t NXTCNT(std::int64_t iel, std::int64_t inode, ConstIntArray mnpc, ConstIntArray mpmnpc,
                    const NodeElementIndex& index);

// N := the number of nodes of element IEL, LIST(1..N) := its node list.
// LIST must hold N words (checked).
// ELNLST: element node list.
void ELNLST(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& n, IntArray list);

// A two-node element IEL whose first node is not INODE gets its two nodes
// swapped in MNPC; any other element is left alone. (A two-node element
// that does not hold INODE at all is swapped too: callers pass only the
// elements found at INODE.)
// ELORIE: element orientation.
void ELORIE(std::int64_t iel, std::int64_t inode, IntArray mnpc, ConstIntArray mpmnpc);

// LIST(1..N) turned cyclically so that its first entry equal to IVAL comes
// first, the order otherwise kept. IVAL not among them: IERR = -1 and LIST
// unchanged.
// ROTLST: rotate list.
void ROTLST(Word ival, IntArray list, std::int64_t n, int& ierr);

// True when |VALS(i)| <= VLIM for every i = 1..N (also for N <= 0).
// ALLSML: all small.
bool ALLSML(ConstRealView vals, std::int64_t n, double vlim);

// The N point masses PM (four reals each: mass, x, y, z): COG := their
// centre of gravity and MI := (M, M, M, Ixx, Iyy, Izz) about it, M the total
// mass. Below a total of 1e-30 COG stays 0 and MI(1..3) := M only when
// IFLAG = 1 (MI otherwise 0).
// PMCOGI: point masses, centre of gravity and inertia.
void PMCOGI(std::int64_t n, ConstRealView pm, RealView cog, RealView mi, int iflag);

// The end loads of the axial force P of a member with the transformation
// T (3 x 3, rows the local axes): OUT (6 x 2) := 0, v = transpose(T) ·
// (P, 0, 0), OUT(1..3, 1) := v, OUT(1..3, 2) := -v.
// AXLOAD: axial load.
void AXLOAD(double p, ConstRealView t, RealView out);

}  // namespace korvane
