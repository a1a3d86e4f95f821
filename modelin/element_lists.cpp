/*
 * Inverts the element node lists into a table of elements per node. MKELNP checks the array sizes,
 * clears both outputs, and then enters each element at each of its nodes, with MNELNP serving as
 * the fill counter for the slots in MELNP. Nodes left without elements are looked for only after
 * all elements are in.
 */
#include "modelin/element_lists.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    // A negative count is taken as zero, so it asks for no room.
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

}  // namespace

void MKELNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
            std::int64_t mxelnp, IntArray mnelnp, IntArray melnp, ConstIntArray melex,
            ConstIntArray mnpex, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MKELNP";
    const int unit = std::abs(lpu);
    nnp = std::max<std::int64_t>(nnp, 0);
    mxelnp = std::max<std::int64_t>(mxelnp, 0);
    need(kRoutine, nnp, ssize_of(mnelnp));
    need(kRoutine, count_product(kRoutine, nnp, mxelnp), ssize_of(melnp));
    need(kRoutine, nnp, ssize_of(mnpex));
    if (nel > 0) {
        need(kRoutine, nel + 1, ssize_of(mpmnpc));
        need(kRoutine, nel, ssize_of(melex));
    }
    IFILL(mnelnp, nnp, 1, 0);
    IFILL(melnp, nnp, mxelnp, 0);

    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t from = iw_at(mpmnpc, e);
        // The list ends just before the next element's start; equal pointers give an empty list,
        // which is passed over.
        const std::int64_t to = static_cast<std::int64_t>(iw_at(mpmnpc, e + 1)) - 1;
        if (to >= from) {
            // With FROM not above TO, checking the two ends covers every position between them.
            require_index(kRoutine, from, ssize_of(mnpc));
            require_index(kRoutine, to, ssize_of(mnpc));
        }
        for (std::int64_t p = from; p <= to; ++p) {
            const Word n = iw_at(mnpc, p);
            if (n < 1 || n > nnp) {
                // A local status takes the step made by the failure routine, so that IERR becomes
                // exactly -1 below. The tables stay partly filled.
                int status = 0;
                fail(unit, kRoutine, status);
                static constexpr fmt::Field kNode[] = {fmt::Slash(), fmt::Slash(),
                                                       fmt::Lit("   Element "), fmt::I(10),
                                                       fmt::Lit(" connected to illegal node: "),
                                                       fmt::I(10)};
                fmt::Record(kNode).item(iw_at(melex, e)).item(n).write(unit);
                ierr = -1;
                return;
            }
            Word& count = iw_at(mnelnp, n);
            // Tested before the write, since one entry too many would land in the slots of the
            // next node.
            if (count >= mxelnp) {
                int status = 0;
                fail(unit, kRoutine, status);
                static constexpr fmt::Field kLimit[] = {
                    fmt::Slash(), fmt::Slash(),
                    fmt::Lit("   Number of elements pr. node exceeds limit  "), fmt::Slash(),
                    fmt::Lit("   Limit                      "), fmt::I(10), fmt::Slash(),
                    fmt::Lit("   Calculated number of elem. "), fmt::I(10), fmt::Slash(),
                    fmt::Lit("   Node causing the error     "), fmt::I(10)};
                fmt::Record(kLimit)
                    .item(mxelnp)
                    .item(static_cast<std::int64_t>(count) + 1)
                    .item(iw_at(mnpex, n))
                    .write(unit);
                ierr = -1;
                return;
            }
            ++count;
            // With MXELNP = 3, node 2 owns slots 4 to 6 and its second element goes to slot 5. An
            // element that lists a node twice takes two slots there.
            iw_at(melnp, (n - 1) * mxelnp + count) = static_cast<Word>(e);
        }
    }

    if (lpu <= 0) return;
    for (std::int64_t n = 1; n <= nnp; ++n) {
        if (iw_at(mnelnp, n) != 0) continue;
        static constexpr fmt::Field kFree[] = {fmt::Slash(), fmt::Slash(),
                                               fmt::Lit("   No elements connected to node: "),
                                               fmt::I(10)};
        fmt::Record(kFree).item(iw_at(mnpex, n)).write(lpu);
        // Steps down from the caller's value, so two free nodes turn 0 into -2; the tables are
        // complete by then.
        --ierr;
    }
}

}  // namespace korvane
