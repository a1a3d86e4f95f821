#include "commands/kept_apart.h"

#include <algorithm>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/units.h"

namespace korvane {
namespace {

bool any_nonzero(ConstRealView v, std::int64_t first, std::int64_t n) {
    if (first < 1 || first + n - 1 > v.size()) return false;
    for (std::int64_t k = 0; k < n; ++k)
        if (v[first + k] != 0.0) return true;
    return false;
}

}  // namespace

std::string_view kept_for_text(KeptFor why) {
    switch (why) {
        case KeptFor::Nothing: return "nothing";
        case KeptFor::BoundaryCode: return "boundary code";
        case KeptFor::PointMass: return "point mass";
        case KeptFor::NodeLoad: return "node load";
        case KeptFor::EndFixation: return "end fixation";
        case KeptFor::ElementLoad: return "element loads differ";
        case KeptFor::ElementMass: return "element masses differ";
    }
    return {};
}

KeptFor node_carries(ConstIntArray nboun, std::int64_t n, ConstRealView tnmass, ConstRealView conloa, std::int64_t row,
                     std::int64_t nrows, std::int64_t nldcs) {
    if (n >= 1 && 6 * n <= ssize_of(nboun))
        for (int d = 1; d <= 6; ++d)
            if (iw_at(nboun, 6 * (n - 1) + d) != 0) return KeptFor::BoundaryCode;
    if (row < 1) return KeptFor::Nothing;
    if (any_nonzero(tnmass, 6 * (row - 1) + 1, 6)) return KeptFor::PointMass;
    for (std::int64_t k = 0; k < nldcs; ++k)
        if (any_nonzero(conloa, 6 * (k * nrows + row - 1) + 1, 6)) return KeptFor::NodeLoad;
    return KeptFor::Nothing;
}

void KeptApart::beams(std::int64_t e1, std::int64_t e2, std::int64_t node, KeptFor why, int lpu) {
    if (!seen_.emplace(std::min(e1, e2), std::max(e1, e2), node).second) return;
    ++count_;
    if (lpu <= 0) return;
    fmt::LineBuilder()
        .text("   Beams")
        .i(e1, 10)
        .text(" and")
        .i(e2, 10)
        .text(" not joined at node")
        .i(node, 10)
        .text(": ")
        .text(kept_for_text(why))
        .write(lpu);
}

void KeptApart::strip(std::int64_t e, std::int64_t node, std::int64_t c, KeptFor why, int lpu) {
    strips_ = true;
    if (!seen_.emplace(e, node, c).second) return;
    ++count_;
    if (lpu <= 0) return;
    fmt::LineBuilder line;
    line.text("   MERGELEM strip of element").i(e, 10);
    if (node != 0)
        line.text(" stopped at node").i(node, 10);
    else
        line.text(" stopped at element").i(c, 10);
    line.text(": ").text(kept_for_text(why)).write(lpu);
}

void KeptApart::summary(int lpu) const {
    if (count_ == 0) return;
    const std::string_view text = strips_ ? "   MERGELEM strips stopped to keep what they carry:"
                                          : "   Beams not joined to keep what they carry       :";
    for (const int unit : {lpu, kTerminalOut}) {
        if (unit <= 0) continue;
        fmt::LineBuilder().text(text).i(count_, 10).write(unit);
    }
}

}  // namespace korvane
