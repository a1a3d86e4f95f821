#include "workers/point_grid.h"

namespace korvane {
namespace {

// Cells are numbered within ±2^50: beyond that the number is held at the
// bound, which keeps the numbering monotone (a query box still covers every
// cell its points can lie in).
constexpr double kCellBound = 1125899906842624.0;

}  // namespace

PointGrid::PointGrid(ConstRealView tcoord, const std::vector<Word>& nodes, double reach) : x_(tcoord), reach_(reach) {
    if (!(reach >= 0.0)) return;
    // The span of the set: cells never so narrow that the set would need
    // more than about 2^24 of them along an axis.
    double lo = 0.0, hi = 0.0;
    bool any = false;
    std::vector<Word> finite;
    finite.reserve(nodes.size());
    for (Word n : nodes) {
        bool ok = n >= 1 && 3 * static_cast<std::int64_t>(n) <= tcoord.size();
        for (int a = 0; a < 3 && ok; ++a) ok = std::isfinite(coord(n, a));
        if (!ok) continue;
        finite.push_back(n);
        for (int a = 0; a < 3; ++a) {
            const double c = coord(n, a);
            lo = any ? std::min(lo, c) : c;
            hi = any ? std::max(hi, c) : c;
            any = true;
        }
    }
    const double span = hi - lo;
    size_ = std::max(reach, span / 16777216.0);
    if (!(size_ > 0.0) || !std::isfinite(size_)) size_ = std::isfinite(span) && span > 0.0 ? span : 1.0;
    entries_.reserve(finite.size());
    for (Word n : finite) entries_.push_back({{cell(coord(n, 0)), cell(coord(n, 1)), cell(coord(n, 2))}, n});
    std::sort(entries_.begin(), entries_.end(), before);
}

std::int64_t PointGrid::cell(double v) const {
    const double q = std::floor(v / size_);
    if (!(q > -kCellBound)) return -static_cast<std::int64_t>(kCellBound);
    if (!(q < kCellBound)) return static_cast<std::int64_t>(kCellBound);
    return static_cast<std::int64_t>(q);
}

}  // namespace korvane
