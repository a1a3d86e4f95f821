// Chains of two-node elements (beams, springs) followed from a start
// element: the nodes of the chain for a node set, its elements for a group.
//
// The walk leaves the start element IEL through its end IEND (1 its first
// node, 2 its second) and goes on from node to node. At each node it looks
// at the two-node elements there (the node-element index, element order)
// and chooses the next one:
//   - one or none: a free end, the walk stops;
//   - two: the one it did not come by;
//   - three or more while via elements remain (VIA, internal numbers, used
//     in order): every element there is searched among the via entries not
//     yet used, each match takes that element and uses one entry; the last
//     match in element order is taken. No match stops the walk;
//   - three and no via element left: of the two others the one that shares
//     the property of the element it came by while the other does not, the
//     geometry compared first for nodes and the material first for elements;
//     when neither decides the walk stops;
//   - more than three and no via element left: the walk stops.
// It stops after passing ISTOP, and before coming back to an element it has
// walked already (a closed ring). IEND other than 1 or 2, or a start element
// without two nodes, writes the routine's error line through put_message_line to LPU
// and sets IERR to -1.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// LIST := the nodes of the chain in walking order: the start element's
// node away from IEND, its node at IEND, then the far node of each element
// passed (ISTOP's far node last when the walk reaches it).
// Printed as MOD_0146.
// Where a chain starts and how it runs: the start element IEL, the end IEND
// (1 or 2) it leaves by, the element ISTOP that ends it (0: none) and the
// elements VIA that decide at joints of more than three elements, in order.
struct ChainStart {
    std::int64_t iel = 0;         // the start element (internal)
    int iend = 0;                 // the end of IEL the walk leaves by: 1 or 2
    std::int64_t istop = 0;       // the element that ends the walk (0: none)
    std::span<const Word> via{};  // the elements to pass at busy joints, in order
};

// The elements a chain walks over.
struct ChainElements {
    std::int64_t nel = 0;            // the elements of the model
    ConstIntArray mnpc{}, mpmnpc{};  // their node lists (MNPC from MPMNPC(e))
    ConstIntArray melmat{};          // the material of each element
    ConstIntArray melgeo{};          // the geometry of each element
};

void chain_nodes(const ChainStart& start, const ChainElements& el, const NodeElementIndex& index,
                 std::vector<Word>& list, int lpu, int& ierr);

// LIST := the elements of the chain in walking order, IEL first (ISTOP
// last when the walk reaches it).
// Printed as MOD_0141.
void chain_elements(const ChainStart& start, const ChainElements& el, const NodeElementIndex& index,
                    std::vector<Word>& list, int lpu, int& ierr);

}  // namespace korvane
