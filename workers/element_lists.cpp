/*
 * Builds the reverse of the element node lists: for each node, how many elements use it and which.
 * GTMXNP only counts and MKELNP counts and stores, both by walking the same pointer ranges, so the
 * largest count of the first is enough slots for the second. rebuild_element_lists joins them for
 * a model, widening the slot table in between when needed. The two marking functions depend on the
 * counts being current, since they take a node with no count as unused.
 */
#include "workers/element_lists.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// A negative count is taken as 0, so it asks for no room.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

constexpr fmt::Field kRoutineLine[] = {fmt::Slash(), fmt::X(2), fmt::Lit("*** ERROR IN GTMXNP ***")};
constexpr fmt::Field kIllegalNode[] = {fmt::Slash(), fmt::Slash(), fmt::Lit("   Element "), fmt::I(10),
                                       fmt::Lit(" connected to illegal node: "), fmt::I(10)};
constexpr fmt::Field kNoElements[] = {fmt::Slash(), fmt::Slash(),
                                      fmt::Lit("   No elements connected to node: "), fmt::I(10)};

// Boundary codes lie six to a node, so node 3 has words 13 to 18. Nodes with elements keep the
// codes they have.
void mark_free(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun, Word code) {
    for (std::int64_t n = 1; n <= nnp; ++n) {
        if (iw_at(mnelnp, n) > 0) continue;
        for (std::int64_t d = 1; d <= 6; ++d) iw_at(nboun, 6 * (n - 1) + d) = code;
    }
}

}  // namespace

// MNELNP is both result and fill position: it starts at 0 and its new value after each entry names
// the slot to fill. On an early return the lists are filled only up to the entry that failed.
void MKELNP(ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp, const NodeElementLists& lists,
            ConstIntArray melex, ConstIntArray mnpex, int lpu, int& ierr) {
    std::int64_t mxelnp = lists.mxelnp;
    const IntArray mnelnp = lists.mnelnp;
    const IntArray melnp = lists.melnp;
    constexpr std::string_view kRoutine = "MKELNP";
    // The sign of LPU only chooses whether free nodes are tested at the end; messages of the main
    // loop go to the same unit either way.
    const int unit = std::abs(lpu);
    nnp = std::max<std::int64_t>(nnp, 0);
    mxelnp = std::max<std::int64_t>(mxelnp, 0);
    need(kRoutine, nnp, ssize_of(mnelnp));
    need(kRoutine, count_product(kRoutine, nnp, mxelnp), ssize_of(melnp));
    need(kRoutine, nnp, ssize_of(mnpex));
    // Without elements the pointer list is not read, so it may be empty; each node then ends with
    // count 0.
    if (nel > 0) {
        need(kRoutine, nel + 1, ssize_of(mpmnpc));
        need(kRoutine, nel, ssize_of(melex));
    }
    // Both tables are cleared in full, since the counts must start at 0 and the unused slots of a
    // node must read 0.
    IFILL(mnelnp, nnp, 1, 0);
    IFILL(melnp, nnp, mxelnp, 0);

    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t from = iw_at(mpmnpc, e);
        const std::int64_t to = static_cast<std::int64_t>(iw_at(mpmnpc, e + 1)) - 1;
        // An element with no nodes has to = from - 1 and needs no test. Otherwise checking both
        // ends covers all positions between them.
        if (to >= from) {
            require_index(kRoutine, from, ssize_of(mnpc));
            require_index(kRoutine, to, ssize_of(mnpc));
        }
        for (std::int64_t p = from; p <= to; ++p) {
            const Word n = iw_at(mnpc, p);
            // Must come before the count is touched, as n is the index into MNELNP. The message
            // gives the element's external id but the node number as it stands in the list,
            // because an illegal number has no external id.
            if (n < 1 || n > nnp) {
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
            // Tested before the increment, so a full node does not spill into the slots of the
            // next one. The number printed is the count reached at this entry, limit + 1, not the
            // node's final total.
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
            // With 8 slots a node, the second element of node 3 goes to word (3 - 1)·8 + 2 = 18.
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
        // One step for each free node and no early return: three of them take IERR from 0 to -3,
        // unlike the fixed -1 above.
        --ierr;
    }
}

// Entries are counted, not distinct elements: a node listed twice by one element counts twice, as
// it also takes two slots in MKELNP. MNELNP must have room for NNP words, which is not tested
// here.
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
                // Both numbers are internal, since no list of external ids is passed in.
                fmt::Record(kIllegalNode).item(e).item(static_cast<std::int64_t>(node)).write(lpu);
                return 0;
            }
            ++iw_at(mnelnp, node);
        }
    }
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
    // A result of 0 can thus mean free nodes, an illegal node or no elements at all; the caller
    // cannot tell which from the value.
    return free_node ? 0 : largest;
}

void FIXFRN(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun) { mark_free(nnp, mnelnp, nboun, 1); }

void mark_free_nodes_removed(std::int64_t nnp, ConstIntArray mnelnp, IntArray nboun) {
    mark_free(nnp, mnelnp, nboun, 9);
}

// Each failure takes one from IERR, whatever the inner status was.
void rebuild_element_lists(IntArray iw, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    IntArray mnelnp = m.writable(arr::MNELNP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    // GTMXNP fills and reads these arrays without testing their lengths, so the test has to stand
    // before the call.
    if (!m.ok() || static_cast<std::int64_t>(mnelnp.size()) < nnp ||
        static_cast<std::int64_t>(mpmnpc.size()) < nel + 1) {
        --ierr;
        return;
    }
    // For a positive LPU the negated unit lets free nodes pass unreported, so they do not turn the
    // result into 0. An illegal node does give 0; no new booking follows, and MKELNP then fails on
    // the same lists.
    const std::int64_t most = GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, -lpu);
    if (most > mxelnp) {
        // More room per node: the rows MELNP was booked with, each wider.
        const std::int64_t rows = mxelnp > 0 ? std::max(m.length(arr::MELNP) / mxelnp, nnp) : nnp;
        // Dividing first tests the product without forming it, so rows · most cannot overflow in
        // the booking. Rows beyond NNP are kept: 800 words at 8 slots are 100 rows, and 10 slots
        // then need 1000 words.
        if (most > INT32_MAX || rows > INT64_MAX / most) {
            --ierr;
            return;
        }
        m.release(arr::MELNP);
        m.book(arr::MELNP, rows * most, "STRU");
        // MXELNP is the row width by which MELNP is read, so it has to change together with the
        // booking.
        m.put(prm::MXELNP, most);
    }
    // The table is never narrowed: with fewer elements per node the old MXELNP stays the row
    // width, in agreement with the stored parameter.
    const std::int64_t slots = std::max(most, mxelnp);
    // The arrays are fetched again here, so nothing below uses a view taken before the release and
    // the new booking.
    mnelnp = m.writable(arr::MNELNP);
    const IntArray melnp = m.writable(arr::MELNP);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstIntArray mnpc2 = m.array(arr::MNPC);
    const ConstIntArray mpmnpc2 = m.array(arr::MPMNPC);
    if (!m.ok()) {
        --ierr;
        return;
    }
    MKELNP(mnpc2, mpmnpc2, nel, nnp, {slots, mnelnp, melnp}, melex, mnpex, -lpu, st);
    if (st != 0) --ierr;
}

}  // namespace korvane
