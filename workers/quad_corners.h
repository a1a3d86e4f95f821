// Queries on the elements at a node and on four-node quadrilaterals that the
// equipment masses and the workers share: the other element at a node where
// exactly two meet (other_element_at_node), the twist test of a
// quadrilateral (QDNORM) and the order of its corners (QDORDR). None of
// them fails.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// When exactly two element positions hold node INODE: the element of the
// two that is not IEL (0 when neither is IEL); otherwise 0.
// The other element at a node where exactly two meet.
std::int64_t other_element_at_node(std::int64_t iel, std::int64_t inode, const NodeElementIndex& index);

// The twist test of the quadrilateral P1 P2 P3 P4 by its corner normals
// A = (P1 - P4) × (P2 - P1), B = (P2 - P1) × (P3 - P2), C = (P3 - P2) ×
// (P4 - P3), D = (P4 - P3) × (P1 - P4) with r = A·C and t = B·D: 0 when r > 0
// and t > 0, -1 when both are below 0, else -2 when r·t < 0 and -3 when
// r·t = 0.
// QDNORM: quad normals.
int QDNORM(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4);

// The four nodes NODES reordered: node 1 first, then of the other three the
// one at the middle distance from it, the farthest and the nearest (of equal
// distances the earlier position first). When QDNORM of the new order gives
// -1 or 1 the terminal gets " Twisted elem   ".
// QDORDR: quad order.
void QDORDR(std::array<std::int64_t, 4>& nodes, RealView tcoord);

}  // namespace korvane
