// Curved members: the BANANA record gives every straight member of the
// model (a chain of nearly collinear beams meeting two by two) a bow-shaped
// imperfection by moving its nodes, or, for a member of a single beam, the
// imperfection group itself.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The group that the BANANA record makes.
inline constexpr Word kBananaGroup = 1000001;

// The beams as the walk along a straight member sees them: NEL elements
// with their node lists (MNPC from MPMNPC), types, eccentricities (MELECC,
// rows of 9 reals in ECC), geometries (MELGEO, MGETYP: not used), the node
// coordinates TCOORD (3 reals per node) and the elements of every node.
struct BeamChains {
    std::int64_t nel = 0;
    ConstIntArray mnpc, mpmnpc, meltyp, melecc, melgeo, mgetyp;
    RealView tcoord, ecc;
    NodeElements nodes;
};

// What PROBAN works on: the beams, NNP nodes, the group table (NIMPG slots
// of MEXIMP, MIMPTY and TIMPER), the element ids, groups and local axes
// (MELEX, MELIMP, MELLOC into ZLOC), and the work areas W1..W6 of NEL, NEL,
// NEL, NNP, 2·NEL and NEL + NWMNPC words.
struct BananaArrays {
    BeamChains beams;
    std::int64_t nnp = 0, nimpg = 0;
    IntArray meximp, mimpty;
    RealView timper;
    ConstIntArray melex, melloc;
    IntArray melimp;
    RealView zloc;
    IntArray w1, w2, w3, w4, w5, w6;
};

// Reads the first BANANA record (V1 the relative amplitude, default 0.0015;
// V2 the direction angle, default 0), adds the group 1000001 in the first
// free slot of MEXIMP/MIMPTY/TIMPER (NIMPG slots), and bows every straight
// member of beams: its nodes (all but its second end node) move by the
// shape-0 offset at their relative position along the member, each node
// once; a member of one beam gets the group in MELIMP when it has none. A
// closed ring of beams is left unbowed and its beams get the group as single
// beams do. IERR := -1 on failure, after "*** ERROR IN PROBAN ***".
// PROBAN: process the banana (bowed) members.
void PROBAN(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const BananaArrays& a,
            int lpu, int& ierr);

// The straight member that GTEBUC found around a beam.
struct StraightMember {
    std::int64_t n1 = 0, n2 = 0;      // the elements in CHAIN1 and in CHAIN2
    std::int64_t end1 = 0, end2 = 0;  // the member's end nodes
    double length = 0.0;              // the distance of the end nodes
    bool ring = false;                // the walk came back to the beam (a closed ring)
};

// The straight member M of beam IEL: walks from each of its two end nodes
// on through every node where exactly two elements meet and the next
// element continues straight (CHKCHB with the limit 0.998). CHAIN1 (N1
// elements) holds what lies beyond the first node of IEL, CHAIN2 (N2) what
// lies beyond its second node; IEL itself is in neither. END1 and END2 are
// the member's end nodes and LENGTH their distance. A walk that comes back
// to IEL (a closed ring) ends there: RING is then true, CHAIN2 holds the
// other beams of the ring and END1 = END2 = the second node of IEL.
// GTEBUC: get the elements of a bow chain.
void GTEBUC(std::int64_t iel, const BeamChains& b, IntArray chain1, IntArray chain2,
            StraightMember& m, int lpu, int& ierr);

// UNIQUE(1..NU) := the distinct values of LIST(1..N) in the order of their
// first appearance.
// BANLST: banana list: the distinct values of a list.
void BANLST(ConstIntArray list, std::int64_t n, IntArray unique, std::int64_t& nu);

}  // namespace korvane
