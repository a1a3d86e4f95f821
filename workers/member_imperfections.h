// Member imperfections applied to member groups: each element group named
// in MEMBIMP is a straight chain of two-node elements whose inner nodes are
// moved onto the imperfect shape of the definition its first element
// carries (MELIMP: a definition index of MEXIMP/MIMPTY/TIMPER, or -2 for
// the lateral-torsional-buckling default: angle -90, amplitude 0.002, half
// sine), in the member's axes from its first end A to its other end B.
// A node is moved once (its mark in the caller's scratch becomes 1), so a
// node shared by several groups moves with the first; a group whose two
// end nodes were both moved before is left alone. Afterwards every
// definition applied has its angle negated, once.
//
// Failures go through the message output (each line through put_message_line),
// IERR := -1; nodes of earlier groups stay moved.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// The model arrays of the member imperfections: the element groups
// (members MPMEGR/MEGR, definitions MPMGRP/MMGRUP whose first word is the
// group's number), the element node lists, local axes (MELLOC into ZLOC)
// and end eccentricities (MELECC into ECC, NECCW reals a row), the
// coordinates (changed), the definitions (NIMPG rows of TIMPER, 5 reals
// each, changed; shape types MIMPTY), MELIMP, and the NMEMBIMP group
// numbers of MEMBIMP.
struct MemberImperfectionModel {
    std::int64_t nel = 0, nnp = 0, nelgrp = 0, nimpg = 0, nmembimp = 0;
    ConstIntArray mpmegr, megr, mpmgrp, mmgrup;
    ConstIntArray mnpc, mpmnpc, melloc, melecc, melimp, mimpty, membimp;
    RealView tcoord, zloc, ecc, timper;
    std::int64_t neccw = 9;
};

// The chain of a member group MEMBERS: NODES its distinct nodes in order of
// first appearance (N + 1 of them for N members), ENDA and ENDB its end
// nodes (those of one member; ENDA the first in NODES), ELEMA and ELEMB
// the member at each end (among the elements at the node, found through
// INDEX, exactly one member). Failures: "*** ERROR IN MSC_0046         ***"
// with "*** Illegal element type      ***" (a member without two nodes),
// "*** Illegal number of member nodes ***", or "*** Member Group has not 2
// end nodes ***" (each after the routine line as it is written there), or
// the routine line alone (an end node at which not exactly one member).
// The ends of a member group's chain (ENDA, ENDB, ELEMA and ELEMB below).
struct ChainEnds {
    std::int64_t enda = 0, endb = 0;    // the end nodes of the chain
    std::int64_t elema = 0, elemb = 0;  // the member at each end
};
void member_group_chain(std::span<const Word> members, const MemberImperfectionModel& m, const NodeElementIndex& index,
                        ChainEnds& chain, std::vector<Word>& nodes, int lpu, int& ierr);

// Moves the inner nodes of one member group with the definition VALUES
// (angle, amplitude, three values not used) and the shape type SHAPE;
// MARK(1..NNP) the node marks. A group without members, with both end
// nodes marked, or shorter than 0.001 is left alone. A failure of a called
// routine: its lines and "*** ERROR IN MSC_0048         ***".
void impose_member_imperfection(std::span<const Word> members, const MemberImperfectionModel& m,
                                const NodeElementIndex& index, IntArray mark, const std::array<double, 5>& values,
                                int shape, int lpu, int& ierr);

// Every group of MEMBIMP in order, then negate_applied_imperfection_angles. MARK(1..NNP) is 0 on
// entry. A failing group: "*** ERROR IN MembImp00         ***" and
// "Problems with group      : " with its number (I8).
void apply_member_imperfections(const MemberImperfectionModel& m, IntArray mark, int lpu, int& ierr);

// Negates the angle of every definition applied (the MELIMP of a group's
// first element above 0), once each. An index above NIMPG fails (IERR := -1,
// no line: apply_member_imperfections writes it).
void negate_applied_imperfection_angles(const MemberImperfectionModel& m, int lpu, int& ierr);

}  // namespace korvane
