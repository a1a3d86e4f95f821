#include "datastore/nearest_points.h"

#include <algorithm>
#include <cmath>

namespace korvane {

NearestPoints::NearestPoints(RealView x, std::vector<std::int64_t> list, double limit)
    : x_(x), list_(std::move(list)), limit_(limit) {
    for (std::size_t q = 0; q < list_.size(); ++q) {
        const std::int64_t i = list_[q];
        if (i < 1 || 3 * i > x_.size()) continue;
        const std::array<double, 3> p = at(static_cast<std::int64_t>(q) + 1);
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
            pos_.push_back(static_cast<std::int64_t>(q) + 1);
    }
    if (!pos_.empty()) build(0, static_cast<std::int64_t>(pos_.size()));
}

std::int64_t NearestPoints::nearest(const std::array<double, 3>& p) const {
    Best b;
    b.d = limit_;
    if (!nodes_.empty()) search(0, p, b);
    return b.found;
}

std::array<double, 3> NearestPoints::at(std::int64_t q) const {
    const std::int64_t b = 3 * (list_[static_cast<std::size_t>(q - 1)] - 1);
    return {x_[b + 1], x_[b + 2], x_[b + 3]};
}

double NearestPoints::coord(std::int64_t q, int a) const {
    return x_[3 * (list_[static_cast<std::size_t>(q - 1)] - 1) + a + 1];
}

std::int64_t NearestPoints::build(std::int64_t first, std::int64_t last) {
    const auto me = static_cast<std::int64_t>(nodes_.size());
    Node n;
    n.first = first;
    n.last = last;
    for (int a = 0; a < 3; ++a) n.lo[a] = n.hi[a] = coord(pos_[static_cast<std::size_t>(first)], a);
    for (std::int64_t k = first; k < last; ++k)
        for (int a = 0; a < 3; ++a) {
            const double c = coord(pos_[static_cast<std::size_t>(k)], a);
            n.lo[a] = std::min(n.lo[a], c);
            n.hi[a] = std::max(n.hi[a], c);
        }
    nodes_.push_back(n);
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (n.hi[a] - n.lo[a] > n.hi[axis] - n.lo[axis]) axis = a;
    // A few points, or all in one place: a leaf.
    if (last - first <= kLeaf || !(n.hi[axis] > n.lo[axis])) return me;
    const std::int64_t mid = first + (last - first) / 2;
    const auto begin = pos_.begin();
    std::nth_element(begin + first, begin + mid, begin + last,
                     [&](std::int64_t i, std::int64_t j) { return coord(i, axis) < coord(j, axis); });
    const std::int64_t left = build(first, mid);
    const std::int64_t right = build(mid, last);
    Node& m = nodes_[static_cast<std::size_t>(me)];
    m.axis = axis;
    m.left = left;
    m.right = right;
    return me;
}

// The square of the distance from P to the box of node K: no point of the
// node is nearer.
double NearestPoints::box_distance2(std::int64_t k, const std::array<double, 3>& p) const {
    const Node& n = nodes_[static_cast<std::size_t>(k)];
    double s = 0.0;
    for (std::size_t a = 0; a < 3; ++a) {
        const double g = std::max({n.lo[a] - p[a], 0.0, p[a] - n.hi[a]});
        s += g * g;
    }
    return s;
}

// Whether node K may hold a point as near as the best so far (before the
// first point is found, nearer than the limit): a slack keeps rounding of
// the distances on the safe side, so that a tie is still seen.
bool NearestPoints::worth(std::int64_t k, const std::array<double, 3>& p, const Best& b) const {
    return box_distance2(k, p) <= b.d * b.d * (1.0 + 1e-9);
}

void NearestPoints::search(std::int64_t k, const std::array<double, 3>& p, Best& b) const {
    const Node& n = nodes_[static_cast<std::size_t>(k)];
    if (n.axis < 0) {
        for (std::int64_t q = n.first; q < n.last; ++q) {
            const std::int64_t i = pos_[static_cast<std::size_t>(q)];
            const std::array<double, 3> c = at(i);
            const double dx = c[0] - p[0], dy = c[1] - p[1], dz = c[2] - p[2];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d < b.d || (d == b.d && b.found != 0 && i < b.found)) {
                b.d = d;
                b.found = i;
            }
        }
        return;
    }
    // The nearer child first.
    const double dl = box_distance2(n.left, p), dr = box_distance2(n.right, p);
    const std::int64_t near = dl <= dr ? n.left : n.right;
    const std::int64_t far = dl <= dr ? n.right : n.left;
    if (worth(near, p, b)) search(near, p, b);
    if (worth(far, p, b)) search(far, p, b);
}

}  // namespace korvane
