#include "workers/joint_orientation.h"

#include <unordered_map>
#include <vector>

#include "workers/list_helpers.h"

namespace korvane {

void start_two_node_elements_at(ConstIntArray nodes, std::int64_t n, IntArray mnpc, ConstIntArray mpmnpc,
                                std::int64_t nel, int /*lpu*/, int& /*ierr*/) {
    if (n <= 0 || nel <= 0) return;
    // The two-node elements at each listed node, in element order, found in
    // one pass over the elements.
    std::unordered_map<Word, std::vector<std::int64_t>> at;
    at.reserve(static_cast<std::size_t>(n));
    for (std::int64_t i = 1; i <= n; ++i) at.try_emplace(iw_at(nodes, i));
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t p = iw_at(mpmnpc, e);
        if (iw_at(mpmnpc, e + 1) - p != 2) continue;
        const Word a = iw_at(mnpc, p);
        const Word b = iw_at(mnpc, p + 1);
        if (auto it = at.find(a); it != at.end()) it->second.push_back(e);
        if (b == a) continue;
        if (auto it = at.find(b); it != at.end()) it->second.push_back(e);
    }
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word v = iw_at(nodes, i);
        for (const std::int64_t e : at[v]) ELORIE(e, v, mnpc, mpmnpc);
    }
}

}  // namespace korvane
