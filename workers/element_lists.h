// The elements of every node: MNELNP (how many elements use the node) and
// MELNP (MXELNP fixed slots per node with the internal numbers of those
// elements, in the order found, the rest 0), rebuilt from the element node
// lists after every change of the elements; the count of elements per node
// with its largest value, and the marking of the nodes that no element
// uses.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The elements at each node that MKELNP rebuilds.
struct NodeElementLists {
    std::int64_t mxelnp = 0;  // the slots of a node in MELNP
    IntArray mnelnp{};        // the elements at each node
    IntArray melnp{};         // their numbers, MXELNP slots a node
};

// Rebuilds MNELNP(1..NNP) and MELNP(1..NNP·MXELNP) (those of LISTS) from the pointer list
// (MPMNPC, MNPC) of NEL elements. A node outside 1..NNP, or more than
// MXELNP elements at a node: the error lines and IERR := -1. With LPU > 0
// every node without elements is then reported and decrements IERR (all
// nodes are looked at); LPU <= 0 prints to unit |LPU| and leaves that test
// out. MELEX and MNPEX give the external numbers for the messages.
// MKELNP: make elements at nodes.
void MKELNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp, const NodeElementLists& lists,
            ConstIntArray melex, ConstIntArray mnpex, int lpu, int& ierr);

// Fills MNELNP(1..NNP) with the number of entries of every node in the
// element node lists (MPMNPC, MNPC) of NEL elements and returns the largest
// count. LPUS > 0: messages to LPUS, and every node without elements is
// reported (the result is then 0). LPUS < 0: messages to -LPUS, nodes without
// elements are not reported. A node number outside 1..NNP in an element's
// list writes the error lines and returns 0 at once.
// GTMXNP: get the most elements at a node.
std::int64_t GTMXNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
                    IntArray mnelnp, int lpus);

// Every node whose MNELNP entry is 0 or less gets boundary code 1 on all six
// degrees of freedom (FIXFRN) or 9 (mark_free_nodes_removed: the node is
// removed). MNELNP must be current.
// FIXFRN: fix free nodes.
void FIXFRN(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun);
// Marks the nodes without elements for removal (code 9); the step table
// names it FIXFR2.
void mark_free_nodes_removed(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun);

// Rebuilds the elements-per-node lists MNELNP/MELNP of the model in IW
// after a step that changed the element node lists. A node with more
// elements than MXELNP slots gets room: MELNP is booked again with the
// larger count and MXELNP put into MSTRU. IERR decremented on failure.
void rebuild_element_lists(IntArray iw, int lpu, int& ierr);

}  // namespace korvane
