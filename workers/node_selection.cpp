/*
 * Picks internal node numbers by testing coordinates in one ascending pass over the nodes, so each
 * selection comes out sorted and free of repeats. The selectors share one node count bounded by
 * the coordinate array and differ only in the test applied to each node. The line and box
 * selectors delegate that test to point functions that can also be called alone. Removing repeats
 * is a separate step over a finished list, with the caller's marks as its memory.
 */
#include "workers/node_selection.h"

#include <algorithm>
#include <cmath>

#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"

namespace korvane {
namespace {

// Lies far below 0, so the 0..1 test in SELNLN rejects it without a separate check.
constexpr double kNotOnLine = -1.0e20;

// Counts only complete coordinate triples: with 10 reals and nnp 5 the result is 3, and a negative
// nnp gives 0.
std::int64_t nodes_in(ConstRealView tcoord, std::int64_t nnp) {
    return std::clamp<std::int64_t>(nnp, 0, tcoord.size() / 3);
}

bool in_band(double x, double lo, double hi) { return lo <= x && x <= hi; }

}  // namespace

void nodes_in_band(int iaxis, double value, double tol, std::int64_t nnp, ConstRealView tcoord,
                   std::vector<Word>& list, int lpu, int& ierr) {
    list.clear();
    if (iaxis < 1 || iaxis > 3) {
        return fail_message(lpu, "MOD_0041        ", ierr);
    }
    // fabs keeps lo <= hi for a negative tolerance: value 2 and tol -0.5 give 1.5 to 2.5.
    const double lo = value - std::fabs(tol), hi = value + std::fabs(tol);
    const std::int64_t n = nodes_in(tcoord, nnp);
    for (std::int64_t i = 1; i <= n; ++i)
        if (in_band(tcoord[3 * (i - 1) + iaxis], lo, hi)) list.push_back(static_cast<Word>(i));
}

double PTONLN(ConstRealView p1, ConstRealView p2, ConstRealView x, double tol) {
    if (PTLDIS(p1, p2, x) > tol) return kNotOnLine;
    return GTXHIT(p1, p2, x);
}

int PTINBX(ConstRealView box, ConstRealView x) {
    for (int k = 1; k <= 3; ++k) {
        const double a = box[k], b = box[k + 3];
        // Centre and half width make the corner order irrelevant: corners 5 and 1 give 3 and 2, so
        // x = 1 is still inside. The negated <= also rejects a NaN coordinate.
        if (!(std::fabs(x[k] - 0.5 * (a + b)) <= 0.5 * std::fabs(a - b))) return 0;
    }
    return 1;
}

void SELNLN(ConstRealView line, double tol, std::int64_t nnp, ConstRealView tcoord, std::vector<Word>& list) {
    list.clear();
    const ConstRealView p1 = line;
    const ConstRealView p2 = line.from(4);
    const std::int64_t n = nodes_in(tcoord, nnp);
    for (std::int64_t i = 1; i <= n; ++i) {
        const double t = PTONLN(p1, p2, tcoord.from(3 * i - 2), tol);
        if (t >= 0.0 && t <= 1.0) list.push_back(static_cast<Word>(i));
    }
}

void SELNBX(ConstRealView box, std::int64_t nnp, ConstRealView tcoord, std::vector<Word>& list) {
    list.clear();
    const std::int64_t n = nodes_in(tcoord, nnp);
    for (std::int64_t i = 1; i <= n; ++i)
        if (PTINBX(box, tcoord.from(3 * i - 2)) == 1) list.push_back(static_cast<Word>(i));
}

void shell_nodes_in_band(const AxisBand& band, const NodeElementIndex& index, ConstIntArray meltyp, std::int64_t nnp,
                         ConstRealView tcoord, std::vector<Word>& list, int lpu, int& ierr) {
    const int iaxis = band.iaxis;
    const double value = band.value, tol = band.tol;
    list.clear();
    if (iaxis < 1 || iaxis > 3) {
        return fail_message(lpu, "MOD_0045        ", ierr);
    }
    const double lo = value - std::fabs(tol), hi = value + std::fabs(tol);
    const auto shell = [&](Word e) {
        // An element number outside meltyp counts as not a shell, which excludes its node and
        // keeps the look-up in range.
        if (e < 1 || e > static_cast<std::int64_t>(meltyp.size())) return false;
        const Word t = iw_at(meltyp, e);
        return t == elt::kMembrane || t == elt::kQuadShell || t == elt::kTriShell;
    };
    const std::int64_t n = nodes_in(tcoord, nnp);
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::span<const Word> at = index.at(i);
        if (!std::all_of(at.begin(), at.end(), shell)) continue;
        if (in_band(tcoord[3 * (i - 1) + iaxis], lo, hi)) list.push_back(static_cast<Word>(i));
    }
}

void NSUNIQ(std::vector<Word>& list, StampMarks& seen) {
    seen.next_round();
    std::size_t kept = 0;
    // Compacts in place; kept never passes the read position, so no unread entry is overwritten:
    // 7, 3, 7, 5 becomes 7, 3, 5.
    for (const Word v : list)
        if (seen.mark(v)) list[kept++] = v;
    list.resize(kept);
}

}  // namespace korvane
