// Spring connections written as generated model data (CHGMODEL option 10):
// a nonlinear spring element between two nodes, with its direction vector,
// its spring reference material and three force-displacement curves, and a
// base node (with an optional member down to a fixed node) below a node.
// Nothing in the model changes; the records go to the caller's generated
// data (workers/generated_records.h), every id they define noted there.
//
// The caller keeps the counters between records, all starting at 0 and only
// growing: elements NE, nodes NN, materials NM, direction vectors NV; a
// generated id is the offset IDADD plus the next count.
//
// The fixation code gives six digits C1 .. C6 (most significant first, one
// per degree of freedom): the spring along the direction is Fixed (stiff
// both ways) when C1 and C2 are 1, Rest (stiff in compression only) when C1
// is 1 and C2 is 0, else Free (soft); the two springs across it are Fixed
// when C3 is 1, else Free; rotation k (4 to 6) is Fixed when Ck is 1, else
// Free.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "datastore/work_array.h"
#include "workers/generated_records.h"
#include "workers/node_element_index.h"

namespace korvane {

// The six digits of a fixation code, the most significant first.
using FixationDigits = std::array<int, 6>;

// The counters of the generated springs of one command.
struct SpringCounters {
    std::int64_t ne = 0, nn = 0, nm = 0, nv = 0;
};

// The model arrays the spring workers read.
struct SpringModel {
    ConstIntArray mnpc, mpmnpc;      // element node lists
    ConstRealView tcoord;                 // node coordinates
    ConstIntArray melgeo, mexgeo;    // geometry per element, geometry ids
    ConstIntArray mnpex;             // node ids
    ConstIntArray mexmat;            // material ids
    const NodeElementIndex* at = nullptr;  // the elements at each node
    ConstIntArray melex = {};        // element ids (for the reasons of a refusal)
};

// A spring asked for: from the node NA to the internal node IB.
struct DirectionSpring {
    std::int64_t na = 0;   // the node at its free end (an external id)
    std::int64_t ib = 0;   // the node it takes its direction at (internal)
    FixationDigits c{};    // the digits of its fixation code
};

// The spring from node NA (an external id) to the internal node IB: its
// direction V is the unit vector from IB to the other end of the first
// element at IB. Writes the BEAM, UnitVec, MREF and three HYPELAST records.
// A node without elements, a first element without another node, a zero
// direction or a record that its fields cannot hold: the reason (into WHY
// or on LPU, workers/refusal_reasons.h), "*** ERROR IN MOD_0164 ***" and
// nothing of this spring written.
void write_direction_spring(const DirectionSpring& s, SpringCounters& n, std::int64_t idadd, const SpringModel& m,
                            GeneratedData& out, int lpu, int& ierr, std::string* why = nullptr);

// A base spring asked for: below the internal node IB, with its base
// member when MODE is 1.
struct BaseSpring {
    std::int64_t mode = 0;  // 0: a fixed base node; 1: a free one with a member to a fixed node
    std::int64_t ib = 0;    // the node above the base (internal)
    FixationDigits c{};     // the digits of the spring's fixation code
    std::int64_t igeo = 0;  // the geometry of the base member (internal)
    std::int64_t imat = 0;  // the material of the base member (internal)
};

// A base node 0.5 below node IB (fixed when MODE = 0, free otherwise); with
// MODE = 1 also a fixed node 1.5 below IB and a member from it to the base
// node with the geometry IGEO and material IMAT (internal numbers); then the
// spring from the base node to IB (write_direction_spring). What is written before a
// failure of write_direction_spring stays. Its reasons as write_direction_spring's, into WHY.
// CHMBMW: change model, beam to spring (base node and spring).
void CHMBMW(const BaseSpring& s, SpringCounters& n, std::int64_t idadd, const SpringModel& m, GeneratedData& out,
            int lpu, int& ierr, std::string* why = nullptr);

}  // namespace korvane
