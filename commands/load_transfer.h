// Load transfer from removed parts: before elements and nodes leave the
// model, the distributed loads of the removed beams and the surface loads
// of the removed shells and membranes become nodal loads, and every nodal
// load of a removed node moves, with the moment of its offset, to the
// nearest kept node (transfer_removed_loads, reported by PRSKLD). The
// conversion of surface loads into nodal loads
// (spread_surface_loads_to_nodes) is also a command step of its own
// (SURF2CON).
//
// Load arrays per load case (the rows of case k after those of case k-1):
// CONLOA six reals per node, DISLOA and SURLOA six reals per element, MLOTYP
// one word per element (0: SURLOA holds a load vector per unit area; any
// other value: a pressure per node, value j at node j).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/element_placement.h"

namespace korvane {

// The surface loads of the elements, per load case: SURLOA six reals an
// element, MLOTYP one word an element.
struct SurfaceLoadCases {
    RealView surloa{};       // the surface load rows, six reals an element per case
    ConstIntArray mlotyp{};  // the kind of each element's surface load per case
};

// What a removal keeps, in the numbering before it, and the scratch a
// transfer of its loads marks the removed elements in.
struct RemovedParts {
    ConstIntArray meltyp{};    // the type of each element
    ConstIntArray nodekeep{};  // 1 for each node that stays
    ConstIntArray elemkeep{};  // 1 for each element that stays
    IntArray work{};           // scratch, one word an element
};

// The surface loads of every element whose FLAGS entry is 9, 24 or 25
// become forces at its nodes: the element's area A (the fan of triangles
// from its first node) shared equally among its nn nodes, node j getting
// (A / nn)·SURLOA(j) along the element normal for a pressure, or (A / nn)
// times the load vector SURLOA(1..3) for a load per area; the element's six
// SURLOA values are then cleared. An element whose first four values are
// all below 1.0E-20 in size is left as it is. A failure of the local frame,
// of the node list or of the turn to global axes: "*** ERROR IN LDCON1 ***"
// after the failing routine's lines, IERR = -1.
// Reads of EL its count and all its arrays, of LOADS all but TCOORD and
// DISLOA.
// Spreads the surface loads of the flagged shells and membranes to their
// nodes (prints as LDCON1).
void spread_surface_loads_to_nodes(const ElementPlacement& el, const NodeLoadCases& loads,
                                   const SurfaceLoadCases& surface, ConstIntArray flags, int lpu, int& ierr);

// The transfer, all arrays in the numbering before the removal (NEL0 = the
// count of EL, NNP0 = that of LOADS; NODEKEEP and ELEMKEEP of PARTS 1 for
// what stays): the line loads of the removed beams to their end nodes
// (beam_line_loads_to_end_nodes), the surface loads of the removed shells
// and membranes to their nodes (spread_surface_loads_to_nodes), then the
// loads of every removed node to the nearest kept node
// (move_loads_to_nearest_kept). The WORK of PARTS holds NEL0
// words. NPAIR and MSN2KN are the transfer pairs: built when NPAIR is 0 on
// entry, repeated as they stand otherwise. A failure: the failing routine's
// lines, then "*** ERROR IN LdCon00 ***", IERR = -1.
void transfer_removed_loads(const ElementPlacement& el, const NodeLoadCases& loads, const SurfaceLoadCases& surface,
                            const RemovedParts& parts, std::int64_t& npair, IntArray msn2kn, int lpu, int& ierr);

// The report of the transfer pairs on UNIT: the number of removed nodes and
// for each the external numbers (MNPEX0, the numbering before the removal)
// of the node and of the node that took its loads.
// PRSKLD: print the skipped-node load transfer.
void PRSKLD(std::int64_t npair, ConstIntArray msn2kn, ConstIntArray mnpex0, int unit);

}  // namespace korvane
