// Curved members: the BANANA record gives every straight member of the
// model (a chain of nearly collinear beams meeting two by two) a bow-shaped
// imperfection by moving its nodes, or, for a member of a single beam, the
// imperfection group itself.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The group that the BANANA record makes.
inline constexpr Word kBananaGroup = 1000001;

// Reads the first BANANA record (V1 the relative amplitude, default 0.0015;
// V2 the direction angle, default 0), adds the group 1000001 in the first
// free slot of MEXIMP/MIMPTY/TIMPER (NIMPG slots), and bows every straight
// member of beams: its nodes (all but its second end node) move by the
// shape-0 offset at their relative position along the member, each node
// once; a member of one beam gets the group in MELIMP when it has none. A
// closed ring of beams is left unbowed and its beams get the group as single
// beams do. W1..W6 are work areas of NEL, NEL, NEL, NNP, 2·NEL and
// NEL + NWMNPC words. IERR := -1 on failure, after "*** ERROR IN PROBAN ***".
void PROBAN(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nimpg,
            IntArray meximp, IntArray mimpty, RealView timper, ConstIntArray melex,
            IntArray melimp, std::int64_t nel, std::int64_t nnp, ConstIntArray melloc,
            std::int64_t mxelnp, ConstIntArray mnpc, ConstIntArray mpmnpc, RealView zloc,
            ConstIntArray meltyp, ConstIntArray melecc, RealView tcoord, RealView ecc,
            ConstIntArray mnelnp, ConstIntArray melnp, IntArray w1, IntArray w2,
            ConstIntArray melgeo, ConstIntArray mgetyp, IntArray w3, IntArray w4, IntArray w5,
            IntArray w6, int lpu, int& ierr);

// The straight member of beam IEL: walks from each of its two end nodes on
// through every node where exactly two elements meet and the next element
// continues straight (CHKCHB with the limit 0.998). CHAIN1 (N1 elements)
// holds what lies beyond the first node of IEL, CHAIN2 (N2) what lies
// beyond its second node; IEL itself is in neither. END1 and END2 are the
// member's end nodes and LENGTH their distance. A walk that comes back to
// IEL (a closed ring) ends there: RING is then true, CHAIN2 holds the other
// beams of the ring and END1 = END2 = the second node of IEL.
void GTEBUC(std::int64_t iel, std::int64_t mxelnp, ConstIntArray mnpc, ConstIntArray mpmnpc,
            ConstIntArray meltyp, ConstIntArray melecc, RealView tcoord, RealView ecc,
            ConstIntArray mnelnp, ConstIntArray melnp, IntArray chain1, IntArray chain2,
            ConstIntArray melgeo, ConstIntArray mgetyp, std::int64_t& n1, std::int64_t& n2,
            std::int64_t nel, std::int64_t& end1, std::int64_t& end2, double& length, bool& ring,
            int lpu, int& ierr);

// UNIQUE(1..NU) := the distinct values of LIST(1..N) in the order of their
// first appearance.
void BANLST(ConstIntArray list, std::int64_t n, IntArray unique, std::int64_t& nu);

}  // namespace korvane
