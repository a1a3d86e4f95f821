#include "workers/weld_elements.h"

#include <algorithm>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "workers/list_helpers.h"

namespace korvane {
namespace {

// The node list of element E as a window of MNPC.
template <class Span>
Span node_list(std::int64_t e, Span mnpc, ConstIntArray mpmnpc, std::string_view routine) {
    require_index(routine, e + 1, ssize_of(mpmnpc));
    const std::int64_t first = iw_at(mpmnpc, e), next = iw_at(mpmnpc, e + 1);
    if (first < 1 || next < first) return {};
    require_elements(routine, next - 1, static_cast<std::int64_t>(mnpc.size()));
    return mnpc.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(next - first));
}


}  // namespace

int BOTHIN(std::int64_t iel, const std::array<Word, 2>& pair, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    const ConstIntArray nodes = node_list(iel, mnpc, mpmnpc, "BOTHIN");
    const bool a = std::find(nodes.begin(), nodes.end(), pair[0]) != nodes.end();
    const bool b = std::find(nodes.begin(), nodes.end(), pair[1]) != nodes.end();
    return a && b ? 1 : 0;
}

void turn_to_weld_edge(std::int64_t iel, const std::array<Word, 2>& pair, IntArray mnpc, ConstIntArray mpmnpc, int lpu,
                       int& ierr) {
    const IntArray nodes = node_list(iel, mnpc, mpmnpc, "MOD_4021");
    const auto failed = [&] { fail_message(lpu, "MOD_4021", ierr); };
    const std::int64_t k = ssize_of(nodes);
    const auto position = [&](Word n) {
        const auto at = std::find(nodes.begin(), nodes.end(), n);
        return at == nodes.end() ? std::int64_t{0} : static_cast<std::int64_t>(at - nodes.begin()) + 1;
    };
    const std::int64_t pa = position(pair[0]), pb = position(pair[1]);
    if (pa == 0 || pb == 0) return failed();
    const bool along = pb == pa + 1 || (pa == k && pb == 1);
    const Word first = along ? pair[0] : pair[1], second = along ? pair[1] : pair[0];
    if (k >= 2 && nodes[0] == first && nodes[1] == second) return;
    fmt::LineBuilder().text(" Rotate element :").i(iel, 8).write(kTerminalOut);
    int st = 0;
    ROTLST(first, nodes, k, st);
    if (st != 0 || k < 2 || nodes[1] != second) return failed();
}

void IDXLST(std::int64_t n, ConstIntArray old, ConstIntArray now, IntArray idx, int /*lpu*/, int& ierr) {
    if (n <= 0) return;
    require_elements("IDXLST", n, ssize_of(old));
    require_elements("IDXLST", n, ssize_of(now));
    require_elements("IDXLST", n, ssize_of(idx));
    for (std::int64_t i = 1; i <= n; ++i) {
        const auto at = std::find(now.begin(), now.begin() + n, iw_at(old, i));
        if (at == now.begin() + n) {
            ierr = -1;
            return;
        }
        iw_at(idx, i) = static_cast<Word>(at - now.begin() + 1);
    }
}

void PERMUT(std::int64_t n, IntArray list, ConstIntArray iperm, int /*lpu*/, int& ierr) {
    constexpr std::int64_t kRoom = 20;
    if (n > kRoom) {
        ierr = -1;
        return;
    }
    if (n <= 0) return;
    require_elements("PERMUT", n, ssize_of(list));
    require_elements("PERMUT", n, ssize_of(iperm));
    std::array<Word, kRoom> work{};
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word to = iw_at(iperm, i);
        if (to < 1 || to > n) {
            ierr = -1;
            return;
        }
        work[static_cast<std::size_t>(to - 1)] = iw_at(list, i);
    }
    std::copy_n(work.begin(), n, list.begin());
}

}  // namespace korvane
