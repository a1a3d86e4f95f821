// A grid of cells over a set of nodes, for the searches of the workers that
// visit only the nodes near a point: a query gives every node of the set
// whose coordinates lie in the box of half-width REACH around the point
// (faces included), so that the caller's own distance test over those nodes
// gives exactly what testing every node of the set would. Nodes without
// finite coordinates are never given (no distance test passes for them).
//
// The cells are at least REACH wide (wider when the set spans so much that
// cells of that width could not be numbered), so a query looks at no more
// than 3 x 3 x 3 cells. Building costs a sort of the set; a query the
// logarithm of the number of cells plus the nodes it meets.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

class PointGrid {
public:
    PointGrid() = default;
    // The nodes NODES (numbers into TCOORD, three reals per node) for queries
    // of half-width REACH (below 0: no node is ever given).
    PointGrid(ConstRealView tcoord, const std::vector<Word>& nodes, double reach);

    // Calls FN(node) for every node of the set inside the box P ± REACH, in
    // no particular order.
    template <class Fn>
    void near(const std::array<double, 3>& p, Fn&& fn) const {
        if (!(reach_ >= 0.0) || entries_.empty()) return;
        for (double c : p)
            if (!std::isfinite(c)) return;
        std::array<std::int64_t, 3> lo{}, hi{};
        for (int a = 0; a < 3; ++a) {
            // Wider by the rounding of the differences, so that every node
            // that passes the box test lies in the cells looked at.
            const double r = reach_ * (1.0 + 0x1p-40) + std::fabs(p[a]) * 0x1p-50;
            lo[a] = cell(p[a] - r);
            hi[a] = cell(p[a] + r);
        }
        for (std::int64_t cx = lo[0]; cx <= hi[0]; ++cx)
            for (std::int64_t cy = lo[1]; cy <= hi[1]; ++cy) {
                const Entry key{{cx, cy, lo[2]}, 0};
                auto it = std::lower_bound(entries_.begin(), entries_.end(), key, before);
                for (; it != entries_.end() && it->c[0] == cx && it->c[1] == cy && it->c[2] <= hi[2]; ++it) {
                    bool inside = true;
                    for (int a = 0; a < 3 && inside; ++a)
                        inside = std::fabs(coord(it->node, a) - p[a]) <= reach_;
                    if (inside) fn(it->node);
                }
            }
    }

private:
    struct Entry {
        std::array<std::int64_t, 3> c;
        Word node;
    };
    static bool before(const Entry& a, const Entry& b) {
        for (std::size_t k = 0; k < 3; ++k)
            if (a.c[k] != b.c[k]) return a.c[k] < b.c[k];
        return a.node < b.node;
    }
    double coord(Word node, int a) const { return x_[3 * (static_cast<std::int64_t>(node) - 1) + a + 1]; }
    std::int64_t cell(double v) const;

    ConstRealView x_;
    std::vector<Entry> entries_;
    double reach_ = -1.0;
    double size_ = 1.0;
};

}  // namespace korvane
