/*
 * Combines nodal loads in flat arrays of six values per node, read by one-based positions. One
 * routine builds a search over the candidate nodes, then adds each source node's six values, case
 * by case, to its nearest candidate and clears the source. The other gathers the nodes inside a
 * box together with their extent, and shares pressure times area equally among them once the hit
 * count is known. Both change the caller's load array in place.
 */
#include "workers/load_moving.h"

#include <algorithm>
#include <array>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/nearest_points.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {

void MVLDNR(const NodeLoadCases& loads, ConstIntArray src, std::int64_t nsrc, ConstIntArray cand, std::int64_t ncand,
            int lpu, int& ierr) {
    const RealView conloa = loads.conloa;
    const RealView tcoord = loads.tcoord;
    const std::int64_t nnp = loads.nnp;
    std::int64_t nlc = loads.nldcs;
    if (nsrc < 1 || ncand < 1) return;
    nlc = std::max<std::int64_t>(nlc, 0);
    require_elements("MVLDNR", nsrc, static_cast<std::int64_t>(src.size()));
    require_elements("MVLDNR", ncand, static_cast<std::int64_t>(cand.size()));
    require_elements("MVLDNR", 3 * nnp, tcoord.size());
    require_elements("MVLDNR", count_product("MVLDNR", 6 * nnp, nlc), conloa.size());
    // The search answers with a position in this list, not a node number, so the list is kept to
    // turn the answer back into a node.
    std::vector<std::int64_t> list(static_cast<std::size_t>(ncand));
    for (std::int64_t q = 1; q <= ncand; ++q) {
        list[static_cast<std::size_t>(q - 1)] = iw_at(cand, q);
        require_index("MVLDNR", iw_at(cand, q), nnp);
    }
    const NearestPoints nearest(tcoord, list, 1e30);
    for (std::int64_t q = 1; q <= nsrc; ++q) {
        const std::int64_t s = iw_at(src, q);
        require_index("MVLDNR", s, nnp);
        const std::int64_t b = 3 * (s - 1);
        const std::int64_t at = nearest.nearest({tcoord[b + 1], tcoord[b + 2], tcoord[b + 3]});
        if (at == 0) return fail_message(lpu, "MVLDNR", ierr);
        const std::int64_t t = list[static_cast<std::size_t>(at - 1)];
        // When source and target are the same node, the loop below would double each value and
        // then clear it, losing the load.
        if (t == s) continue;
        for (std::int64_t k = 1; k <= nlc; ++k) {
            // Offsets just before a node's six values: with 10 nodes, node 3 in case 2 starts
            // after 6 * (10 + 2) = 72, so its values are 73 to 78.
            const std::int64_t bs = 6 * ((k - 1) * nnp + (s - 1)), bt = 6 * ((k - 1) * nnp + (t - 1));
            for (int w = 1; w <= 6; ++w) {
                conloa.set(bt + w, conloa[bt + w] + conloa[bs + w]);
                conloa.set(bs + w, 0.0);
            }
        }
    }
}

void FLRHIT(const FloorPressure& floor, std::int64_t nnp, ConstRealView tcoord, RealView load, double& total, int lpu,
            int& ierr) {
    const ConstRealView range = floor.range;
    const double press = floor.press;
    const int icomp = floor.icomp, idir = floor.idir;
    if (idir < 1 || idir > 3 || icomp < 1 || icomp > 6) return fail_message(lpu, "FLRHIT", ierr);
    require_elements("FLRHIT", 6, range.size());
    require_elements("FLRHIT", 3 * nnp, tcoord.size());
    require_elements("FLRHIT", 6 * nnp, load.size());
    total = 0.0;
    std::vector<std::int64_t> hits;
    std::array<double, 3> lo{}, hi{};
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const std::int64_t b = 3 * (i - 1);
        bool inside = true;
        for (int a = 1; a <= 3; ++a) {
            const double x = tcoord[b + a];
            // The lower corner must come first in the range: a pair of bounds given in reverse
            // matches no node.
            inside = inside && range[a] <= x && x <= range[a + 3];
        }
        if (!inside) continue;
        for (std::size_t a = 0; a < 3; ++a) {
            const double x = tcoord[b + 1 + static_cast<std::int64_t>(a)];
            // The first hit seeds both bounds, so the zeros they start with never widen the
            // extent.
            lo[a] = hits.empty() ? x : std::min(lo[a], x);
            hi[a] = hits.empty() ? x : std::max(hi[a], x);
        }
        hits.push_back(i);
    }
    unit_write_line(kTerminalOut, "");
    fmt::LineBuilder().text(" nHit   :").i(static_cast<std::int64_t>(hits.size()), 10).write(kTerminalOut);
    if (hits.empty()) return;
    const std::size_t u = idir == 3 ? 1 : 0, v = idir == 1 ? 1 : 2;
    // Hits spanning 4 by 3 under pressure 2 give a total of 24, so six hit nodes take 4 each. Hits
    // on one line along a plane axis span no area and add zero.
    const double area = (hi[u] - lo[u]) * (hi[v] - lo[v]);
    total = area * press;
    const double share = total / static_cast<double>(hits.size());
    for (const std::int64_t i : hits) {
        const std::int64_t p = 6 * (i - 1) + icomp;
        load.set(p, load[p] + share);
    }
}

}  // namespace korvane
