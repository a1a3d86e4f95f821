/*
 * Counts how often each node occurs in the element node lists and gives nodes that occur nowhere a
 * boundary code on all six degrees of freedom. GTMXNP fills the counts that FIXFRN and FIXFR2
 * read, so it has to run first, and again after the elements change.
 */
#include "commands/element_lists.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr fmt::Field kRoutineLine[] = {fmt::Slash(), fmt::X(2), fmt::Lit("*** ERROR IN GTMXNP ***")};
constexpr fmt::Field kIllegalNode[] = {fmt::Slash(), fmt::Slash(), fmt::Lit("   Element "), fmt::I(10),
                                       fmt::Lit(" connected to illegal node: "), fmt::I(10)};
constexpr fmt::Field kNoElements[] = {fmt::Slash(), fmt::Slash(),
                                      fmt::Lit("   No elements connected to node: "), fmt::I(10)};

void mark_free(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun, Word code) {
    for (std::int64_t n = 1; n <= nnp; ++n) {
        if (iw_at(mnelnp, n) > 0) continue;
        // Six codes per node: node 3 owns entries 13 to 18. Codes that stood there before are
        // overwritten.
        for (std::int64_t d = 1; d <= 6; ++d) iw_at(nboun, 6 * (n - 1) + d) = code;
    }
}

}  // namespace

std::int64_t GTMXNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
                    IntArray mnelnp, int lpus) {
    const int lpu = std::abs(lpus);
    std::fill_n(mnelnp.begin(), nnp, Word{0});
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t from = iw_at(mpmnpc, e);
        const std::int64_t to = iw_at(mpmnpc, e + 1);
        for (std::int64_t k = from; k < to; ++k) {
            const Word node = iw_at(mnpc, k);
            if (node < 1 || node > nnp) {
                fmt::Record(kRoutineLine).write(lpu);
                fmt::Record(kIllegalNode).item(e).item(static_cast<std::int64_t>(node)).write(lpu);
                // The counts stay as far as they had come, so after this return mnelnp is
                // incomplete.
                return 0;
            }
            ++iw_at(mnelnp, node);
        }
    }
    // The loop goes on after the first unused node, so one call reports them all. Counts of 2, 0
    // and 3 give 0 when lpus is positive and 3 when it is negative.
    bool free_node = false;
    std::int64_t largest = 0;
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t count = iw_at(mnelnp, n);
        if (lpus > 0 && count == 0) {
            fmt::Record(kNoElements).item(n).write(lpu);
            free_node = true;
        }
        largest = std::max(largest, count);
    }
    return free_node ? 0 : largest;
}

void FIXFRN(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun) { mark_free(nnp, mnelnp, nboun, 1); }

void FIXFR2(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun) { mark_free(nnp, mnelnp, nboun, 9); }

}  // namespace korvane
