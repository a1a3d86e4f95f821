/*
 * Numbers the distinct edges of three- and four-node elements and then turns that element-to-edge
 * list round into edge-to-element lists. Edge_MkEdgeTab drives the others in a fixed order: ELLIBL
 * numbers the edges and writes signed entries, GtMxElLi finds the largest number of entries on one
 * edge, and MKELLI fills the slots sized by that number. The pointer list from ELLIBL is what the
 * later two passes walk, so neither can run before it.
 */
#include "workers/edge_tables.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The number of edges of an element of N nodes.
std::int64_t edges_of(std::int64_t n) { return n == 3 || n == 4 ? n : 0; }

// The key of an unordered node pair.
std::uint64_t pair_key(Word a, Word b) {
    // The smaller id goes to the upper 32 bits, so (7, 3) and (3, 7) both give 3·2^32 + 7 and meet
    // in the same hash entry.
    const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
    return (static_cast<std::uint64_t>(lo) << 32) | hi;
}

}  // namespace

// K must lie within the element's own edges, since it is not checked here. The last edge wraps to
// the first node: with four nodes stored from position 9, edge 4 joins entries 12 and 9.
void GETEDG(std::int64_t iel, std::int64_t k, ConstIntArray mnpc, ConstIntArray mpmnpc, Word& a, Word& b) {
    const std::int64_t p = iw_at(mpmnpc, iel), n = iw_at(mpmnpc, iel + 1) - p;
    a = iw_at(mnpc, p + k - 1);
    b = iw_at(mnpc, k < n ? p + k : p);
}

// A plain scan from edge 1, so the cost grows with N; EDGES must hold at least 2·N words. The
// forward test comes first, so an edge whose two nodes are equal gives +e.
std::int64_t EDGDIR(Word a, Word b, ConstIntArray edges, std::int64_t n) {
    for (std::int64_t e = 1; e <= n; ++e) {
        if (iw_at(edges, 2 * e - 1) == a && iw_at(edges, 2 * e) == b) return e;
        if (iw_at(edges, 2 * e - 1) == b && iw_at(edges, 2 * e) == a) return -e;
    }
    return 0;
}

void ELLIBL(std::int64_t nel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& nlin, IntArray medc,
            IntArray mpmedc, IntArray edges, int lpu, int& ierr) {
    nel = std::max<std::int64_t>(nel, 0);
    require_elements("ELLIBL", nel + 1, std::min(ssize_of(mpmnpc), ssize_of(mpmedc)));
    std::int64_t words = 0;
    // Counts an edge once for each element that has it, which bounds the distinct edges from
    // above: two quads sharing one side give 8 entries but 7 edges.
    for (std::int64_t e = 1; e <= nel; ++e) words += edges_of(iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e));
    require_elements("ELLIBL", words, ssize_of(medc));
    nlin = 0;
    std::unordered_map<std::uint64_t, std::int64_t> met;
    met.reserve(static_cast<std::size_t>(words));
    const std::int64_t room = ssize_of(edges) / 2;
    iw_at(mpmedc, 1) = 1;
    std::int64_t at = 1;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t n = edges_of(iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e));
        for (std::int64_t k = 1; k <= n; ++k) {
            Word a = 0, b = 0;
            GETEDG(e, k, mnpc, mpmnpc, a, b);
            // The number nlin + 1 is only a proposal: a known pair keeps its old number, and nlin
            // itself moves after the room test, so it never counts an edge whose nodes were not
            // stored.
            const auto [it, added] = met.try_emplace(pair_key(a, b), nlin + 1);
            // For a known pair the stored first node tells the direction. If edge 3 was met as (5,
            // 8), a neighbour running from 8 to 5 finds 5 where it has 8 and enters -3.
            std::int64_t signed_edge = it->second;
            if (added) {
                if (nlin + 1 > room) {
                    // The status is set on both sides of the call, so the caller gets exactly -1
                    // whatever IERR held before.
                    ierr = 0;
                    fail(lpu, "ELLIBL", ierr);
                    ierr = -1;
                    return;
                }
                ++nlin;
                iw_at(edges, 2 * nlin - 1) = a;
                iw_at(edges, 2 * nlin) = b;
            } else if (iw_at(edges, 2 * signed_edge - 1) != a) {
                signed_edge = -signed_edge;  // met the other way round before
            }
            iw_at(medc, at++) = static_cast<Word>(signed_edge);
        }
        // Written for elements without edges too. Their two pointers are then equal, and a loop
        // from one pointer to the next passes over them.
        iw_at(mpmedc, e + 1) = static_cast<Word>(at);
    }
}

std::int64_t GtMxElLi(ConstIntArray medc, ConstIntArray mpmedc, std::int64_t nel, std::int64_t nlin,
                      IntArray count, int lpu) {
    nlin = std::max<std::int64_t>(nlin, 0);
    require_elements("GtMxElLi", nlin, ssize_of(count));
    std::fill_n(count.begin(), nlin, Word{0});
    // The end pointer of the last element bounds the whole list, so the elements need not be told
    // apart; with NEL = 0 it is MPMEDC(1) = 1 and nothing is counted.
    for (std::int64_t p = 1; p < iw_at(mpmedc, std::max<std::int64_t>(nel, 0) + 1); ++p) {
        // The sign holds only the direction, so +3 and -3 both count for edge 3.
        const std::int64_t e = std::abs(static_cast<std::int64_t>(iw_at(medc, p)));
        if (e >= 1 && e <= nlin) ++iw_at(count, e);
    }
    std::int64_t most = 0;
    bool empty = false;
    for (std::int64_t e = 1; e <= nlin; ++e) {
        if (iw_at(count, e) == 0 && lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "");
            detail_line(lpu, "   No elements connected to node: ", e);
            empty = true;
        }
        most = std::max<std::int64_t>(most, iw_at(count, e));
    }
    return empty ? 0 : most;
}

// MNELED serves as the fill position of each edge while the lists grow. Elements are taken in
// ascending order, which is what keeps each edge's list ascending. Slots past an edge's count are
// not written here, so readers must go by MNELED.
void MKELLI(ConstIntArray medc, ConstIntArray mpmedc, std::int64_t nel, std::int64_t nlin, std::int64_t mxelli,
            IntArray mneled, IntArray meled, int lpu, int& ierr) {
    nel = std::max<std::int64_t>(nel, 0);
    nlin = std::max<std::int64_t>(nlin, 0);
    require_elements("MKELLI", nlin, ssize_of(mneled));
    require_elements("MKELLI", count_product("MKELLI", nlin, mxelli), ssize_of(meled));
    std::fill_n(mneled.begin(), nlin, Word{0});
    for (std::int64_t el = 1; el <= nel; ++el)
        for (std::int64_t p = iw_at(mpmedc, el); p < iw_at(mpmedc, el + 1); ++p) {
            const std::int64_t e = std::abs(static_cast<std::int64_t>(iw_at(medc, p)));
            if (e < 1 || e > nlin) continue;
            const std::int64_t k = iw_at(mneled, e) + 1;
            // Tested before storing, because one entry too many would land in the first slot of
            // the next edge.
            if (k > mxelli) {
                ierr = 0;
                fail(lpu, "MKELLI", ierr);
                ierr = -1;
                return;
            }
            iw_at(mneled, e) = static_cast<Word>(k);
            // With MXELLI = 2 the second element on edge 3 goes to word (3 - 1)·2 + 2 = 6.
            iw_at(meled, (e - 1) * mxelli + k) = static_cast<Word>(el);
        }
}

void Edge_MkEdgeTab(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    // Steps report into this local status; the caller's IERR is touched only through failed().
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "Edge_MkEdgeTab", ierr); };
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    // The tables of an earlier build go first, the last booked first.
    for (const IntArrayName a : {arr::MELED, arr::MNELED, arr::MLINP, arr::MEDC, arr::MPMEDC})
        if (m.booked(a)) m.release(a);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return failed();
    require_elements("Edge_MkEdgeTab", nel + 1, ssize_of(mpmnpc));
    // MEDC has to be booked before ELLIBL runs, so its length is counted beforehand with the same
    // edge rule.
    std::int64_t words = 0;
    for (std::int64_t e = 1; e <= nel; ++e) words += edges_of(iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e));
    Scratch scratch(m);
    scratch.book(arr::MPMEDC, nel + 1);
    // The lower limit of 1 keeps the booking from having length zero when no element has edges.
    scratch.book(arr::MEDC, std::max<std::int64_t>(words, 1));
    if (!m.ok()) return failed();
    // The node pairs first in a list of their own: their number is known
    // only at the end.
    std::vector<Word> pairs(static_cast<std::size_t>(2 * std::max<std::int64_t>(words, 1)));
    std::int64_t nlin = 0;
    // The pair list has room for every entry counted above, and there are never more distinct
    // edges than entries. The arrays are fetched after the two bookings.
    ELLIBL(nel, m.array(arr::MNPC), m.array(arr::MPMNPC), nlin, m.writable(arr::MEDC), m.writable(arr::MPMEDC),
           IntArray(pairs), lpu, st);
    if (st != 0) return failed();
    const IntArray mlinp = scratch.book(arr::MLINP, std::max<std::int64_t>(2 * nlin, 1));
    if (!m.ok()) return failed();
    std::copy_n(pairs.begin(), 2 * nlin, mlinp.begin());
    const IntArray mneled = scratch.book(arr::MNELED, std::max<std::int64_t>(nlin, 1));
    if (!m.ok()) return failed();
    // The negated unit turns off the report of empty edges for a positive LPU. MNELED is only
    // borrowed for the counts here; MKELLI clears it and counts again.
    const std::int64_t mxelli = GtMxElLi(m.array(arr::MEDC), m.array(arr::MPMEDC), nel, nlin, mneled, -lpu);
    scratch.book(arr::MELED, std::max<std::int64_t>(count_product("Edge_MkEdgeTab", mxelli, nlin), 1));
    if (!m.ok()) return failed();
    MKELLI(m.array(arr::MEDC), m.array(arr::MPMEDC), nel, nlin, mxelli, m.writable(arr::MNELED), m.writable(arr::MELED), lpu,
           st);
    if (st != 0) return failed();
    // The two parameters are stored only after all five tables are filled, and a return before
    // this point also skips the keep() below.
    m.put(prm::NLIN, nlin);
    m.put(prm::MXELLI, mxelli);
    if (!m.ok()) return failed();
    scratch.keep();  // the tables stay booked for the caller
}

}  // namespace korvane
