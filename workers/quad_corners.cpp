/*
 * Finds an element's neighbour at a node, and tests and orders the corners of quadrilaterals.
 * QDORDR sorts the corners by distance and then has QDNORM check the result. The functions keep no
 * state; QDORDR changes its node array in place, also when it reports a twisted element.
 */
#include "workers/quad_corners.h"

#include <algorithm>

#include "datastore/geometry.h"
#include "datastore/units.h"

namespace korvane {
namespace {

using Vec = Vec3;

Vec at(ConstRealView p) { return {p[1], p[2], p[3]}; }
Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Coordinates count from 1, so node 3 starts at 7.
RealView node_point(RealView tcoord, std::int64_t n) { return tcoord.from(3 * (n - 1) + 1).first(3); }

}  // namespace

std::int64_t other_element_at_node(std::int64_t iel, std::int64_t inode, const NodeElementIndex& index) {
    const std::span<const Word> at_node = index.at(inode);
    if (at_node.size() != 2) return 0;
    if (at_node[0] == iel) return at_node[1];
    if (at_node[1] == iel) return at_node[0];
    return 0;
}

int QDNORM(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4) {
    const Vec a1 = at(p1), a2 = at(p2), a3 = at(p3), a4 = at(p4);
    const Vec a = cross(minus(a1, a4), minus(a2, a1));
    const Vec b = cross(minus(a2, a1), minus(a3, a2));
    const Vec c = cross(minus(a3, a2), minus(a4, a3));
    const Vec d = cross(minus(a4, a3), minus(a1, a4));
    // Normals of opposite corners are compared. A unit square gives r = t = 1 in either direction
    // of numbering; with its last two corners swapped both become -1.
    const double r = dot(a, c), t = dot(b, d);
    if (r > 0.0 && t > 0.0) return 0;
    if (r < 0.0 && t < 0.0) return -1;
    return r * t < 0.0 ? -2 : -3;
}

void QDORDR(std::array<std::int64_t, 4>& nodes, RealView tcoord) {
    const ConstRealView p1 = node_point(tcoord, nodes[0]);
    std::array<std::pair<double, std::size_t>, 3> d{};
    for (std::size_t k = 1; k < 4; ++k) d[k - 1] = {DIST3D(p1, node_point(tcoord, nodes[k])), k};
    std::stable_sort(d.begin(), d.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    const std::array<std::int64_t, 4> old = nodes;
    // The farthest node goes opposite node 1: a unit square numbered round its edge has distances
    // 1, 1.41 and 1 and keeps its order.
    nodes = {old[0], old[d[1].second], old[d[0].second], old[d[2].second]};
    const int flag = QDNORM(node_point(tcoord, nodes[0]), node_point(tcoord, nodes[1]), node_point(tcoord, nodes[2]),
                            node_point(tcoord, nodes[3]));
    if (flag == 1 || flag == -1) unit_write_line(kTerminalOut, " Twisted elem   ");
}

}  // namespace korvane
