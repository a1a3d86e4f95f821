// The nearest of a list of points: a tree of median splits over the points,
// so that each query costs about the logarithm of their number and a query
// far outside them costs as little as one among them.
//
// The answer is exactly what a comparison with every point of the list, in
// list order, gives: the point at the smallest distance (computed as
// sqrt(dx² + dy² + dz²)) wins, the first in the list among equally near
// ones, and only distances below the limit count. A point without finite
// coordinates is never nearer than the limit.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

class NearestPoints {
public:
    // The points X(3·(i-1)+1 .. 3·i) of the numbers i in LIST (1-based
    // point numbers, in the order that decides ties; a number may repeat).
    NearestPoints(RealView x, std::vector<std::int64_t> list, double limit);

    // The position (1-based) in the list of the point nearest to P; 0 when
    // no point lies nearer than the limit.
    std::int64_t nearest(const std::array<double, 3>& p) const;

private:
    static constexpr std::int64_t kLeaf = 8;
    struct Node {
        std::array<double, 3> lo{}, hi{};  // the box of its points
        int axis = -1;                     // -1: a leaf over pos_[first, last)
        std::int64_t first = 0, last = 0, left = 0, right = 0;
    };
    struct Best {
        double d = 0.0;
        std::int64_t found = 0;  // a position in the list
    };

    std::array<double, 3> at(std::int64_t q) const;
    double coord(std::int64_t q, int a) const;
    std::int64_t build(std::int64_t first, std::int64_t last);
    double box_distance2(std::int64_t k, const std::array<double, 3>& p) const;
    bool worth(std::int64_t k, const std::array<double, 3>& p, const Best& b) const;
    void search(std::int64_t k, const std::array<double, 3>& p, Best& b) const;

    ConstRealView x_;
    std::vector<std::int64_t> list_;  // the point numbers
    std::vector<std::int64_t> pos_;   // positions in list_ (1-based) of the points in the tree
    std::vector<Node> nodes_;
    double limit_;
};

}  // namespace korvane
