// Node renumbering: the profile of a small connectivity counted by hand,
// the acceptance rule, the moves of the node rows and the error messages.
#include "workers/node_renumbering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "datastore/units.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::MainArray;

// A model of beams in the work array: element node lists, node ids 10, 20,
// ..., boundary codes, coordinates, masses and NLDCS load cases whose node
// rows carry the node id.
struct Beams {
    Beams(std::vector<std::vector<Word>> elements, std::int64_t nnp, std::int64_t nldcs)
        : m(400000), nnp(nnp), nldcs(nldcs) {
        unit_capture(kPrint);
        const std::int64_t nel = static_cast<std::int64_t>(elements.size());
        std::vector<Word> list;
        m.book("MPMNPC", nel + 1);
        iw_at(m.ints("MPMNPC"), 1) = 1;
        for (std::int64_t e = 1; e <= nel; ++e) {
            for (Word n : elements[static_cast<std::size_t>(e - 1)]) list.push_back(n);
            iw_at(m.ints("MPMNPC"), e + 1) = static_cast<Word>(list.size() + 1);
        }
        m.book("MNPC", static_cast<std::int64_t>(list.size()));
        std::copy(list.begin(), list.end(), m.ints("MNPC").begin());
        m.book("MNPEX", nnp);
        m.book("NBOUN", 6 * nnp);
        m.book("TCOORD", 3 * nnp, "RE");
        m.book("TNMASS", 6 * nnp, "RE");
        m.book("CONLOA", 6 * nnp * std::max<std::int64_t>(nldcs, 1), "RE");
        for (std::int64_t i = 1; i <= nnp; ++i) {
            iw_at(m.ints("MNPEX"), i) = static_cast<Word>(10 * i);
            for (int c = 1; c <= 6; ++c) iw_at(m.ints("NBOUN"), 6 * (i - 1) + c) = static_cast<Word>(i);
            for (int c = 1; c <= 3; ++c) m.reals("TCOORD").set(3 * (i - 1) + c, static_cast<double>(i));
            for (int c = 1; c <= 6; ++c) m.reals("TNMASS").set(6 * (i - 1) + c, static_cast<double>(i));
            for (std::int64_t l = 0; l < nldcs; ++l)
                for (int c = 1; c <= 6; ++c)
                    m.reals("CONLOA").set(l * 6 * nnp + 6 * (i - 1) + c, static_cast<double>(100 * l + i));
        }
        m.put({{"NNP", static_cast<std::int32_t>(nnp)},
               {"NEL", static_cast<std::int32_t>(nel)},
               {"NLDCS", static_cast<std::int32_t>(nldcs)}});
    }
    std::vector<Word> ints(std::string_view name) {
        const IntArray a = m.ints(name);
        return {a.begin(), a.end()};
    }
    MainArray m;
    std::int64_t nnp, nldcs;
};

// The path 1-4-2-3 numbered badly. By hand: old profile 0+0+1+3 plus 4
// nodes = 8, bandwidth 3+1; the method starts at node 1 (least degree),
// ends at 3, and numbers along the path: 1, 4, 2, 3 become 1, 2, 3, 4,
// profile 1+1+1 plus 4 = 7, bandwidth 2.
TEST(NodeRenumbering, PathIsNumberedAlongItsLengthAndRowsMove) {
    Beams b({{1, 4}, {4, 2}, {2, 3}}, 4, 2);
    std::vector<Word> work(92 * 4 - 2);
    std::vector<Word> nodopt(4);
    std::int64_t icode = 0;
    int ierr = 0;
    SWSNUM({b.m.ints("MPMNPC"), b.m.ints("MNPC"), 4, 3}, nodopt, work, 92 * 4 - 2, icode, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nodopt, (std::vector<Word>{1, 3, 4, 2}));
    EXPECT_EQ(icode, 700 / 8);
    // The adjacency lists stay at the head of the work space.
    std::int64_t oldpro = 0, newpro = 0, oldbnd = 0, newbnd = 0;
    PRFBND(4, work, std::span<const Word>(work).subspan(5), nodopt, oldpro, newpro, oldbnd, newbnd);
    EXPECT_EQ(oldpro, 8);
    EXPECT_EQ(newpro, 7);
    EXPECT_EQ(oldbnd, 4);
    EXPECT_EQ(newbnd, 2);

    SUBOPT(b.m.iw, RealView(b.m.iw), kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(b.ints("MNPC"), (std::vector<Word>{1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(b.ints("MNPEX"), (std::vector<Word>{10, 40, 20, 30}));
    EXPECT_EQ(b.ints("NBOUN")[6], 4);
    EXPECT_EQ(b.m.reals("TCOORD")[4], 4.0);
    EXPECT_EQ(b.m.reals("TNMASS")[12], 4.0);
    // Both load cases move by the same rule.
    EXPECT_EQ(b.m.reals("CONLOA")[7], 4.0);
    EXPECT_EQ(b.m.reals("CONLOA")[24 + 7], 104.0);
    EXPECT_EQ(b.m.reals("CONLOA")[24 + 19], 103.0);
    EXPECT_EQ(testing::take_lines(kPrint), testing::Lines{});
}

// An order already as good as the method's is kept whole; isolated nodes
// come first in index order, and separate parts get consecutive ranges.
TEST(NodeRenumbering, GoodOrderKeptAndComponentsNumberedInTurn) {
    Beams good({{1, 2}, {2, 3}, {3, 4}}, 4, 1);
    int ierr = 0;
    SUBOPT(good.m.iw, RealView(good.m.iw), kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(good.ints("MNPC"), (std::vector<Word>{1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(good.ints("MNPEX"), (std::vector<Word>{10, 20, 30, 40}));

    // Nodes 2 and 5 belong to no element; the parts 1-4 and 3-6 each make
    // a component. A one-node element adds no adjacency.
    Beams parts({{4, 1}, {6, 3}, {5}}, 6, 0);
    std::vector<Word> work(92 * 6 - 2), nodopt(6);
    std::int64_t icode = 0;
    SWSNUM({parts.m.ints("MPMNPC"), parts.m.ints("MNPC"), 6, 3}, nodopt, work, 92 * 6 - 2, icode, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nodopt, (std::vector<Word>{3, 1, 5, 4, 2, 6}));
}

TEST(NodeRenumbering, ErrorsLeaveTheModelUnchanged) {
    // A node above NNP: one message per entry, no renumbering.
    Beams b({{1, 5}, {4, 2}, {7, 3}}, 4, 1);
    int ierr = 0;
    SUBOPT(b.m.iw, RealView(b.m.iw), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const testing::Lines head = {"", "", "", " *** ERROR RETURN DURING NODE RENUMBERING",
                                 "     Inconsistent (corrupt?) data"};
    testing::Lines expected = head;
    expected.push_back("     Element       1  connected to node       5");
    expected.push_back("     in problem with only       4  nodes");
    expected.insert(expected.end(), head.begin(), head.end());
    expected.push_back("     Element       3  connected to node       7");
    expected.push_back("     in problem with only       4  nodes");
    for (const char* r : {"OPTMAN", "SUBOPT"}) {
        expected.push_back("");
        expected.push_back(std::string("  *** ERROR IN ") + r + " ***");
    }
    EXPECT_EQ(testing::take_lines(kPrint), expected);
    EXPECT_EQ(b.ints("MNPC"), (std::vector<Word>{1, 5, 4, 2, 7, 3}));
    EXPECT_EQ(b.ints("MNPEX"), (std::vector<Word>{10, 20, 30, 40}));

    // Too little work space: the adjacency bound is reported before any
    // list is assembled (one element of 14 node entries on 2 nodes:
    // 14·13 = 182 slots > 91·2 - 3).
    std::vector<Word> list8(14, 1);
    for (std::size_t k = 1; k < list8.size(); k += 2) list8[k] = 2;
    Beams big({list8}, 2, 0);
    std::vector<Word> work(92 * 2 - 2), nodopt(2);
    std::int64_t icode = 0;
    SWSNUM({big.m.ints("MPMNPC"), big.m.ints("MNPC"), 2, 1}, nodopt, work, 92 * 2 - 2, icode, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(testing::take_lines(kPrint),
              (testing::Lines{"", "", "", " *** ERROR RETURN DURING NODE RENUMBERING",
                              "     Temporary scratch storage of     179  locations",
                              "     exceeded by       3  locations"}));
}

}  // namespace
}  // namespace korvane

namespace korvane {
namespace {

// The method as the steps read, with linear searches: the queue entry of
// highest priority found by a scan, first in queue order on ties.
std::vector<Word> reference_order(const std::vector<std::vector<Word>>& elements, std::int64_t nnp) {
    std::vector<std::vector<std::int64_t>> adj(static_cast<std::size_t>(nnp + 1));
    for (const auto& e : elements)
        for (std::size_t a = 0; a + 1 < e.size(); ++a)
            for (std::size_t b = a + 1; b < e.size(); ++b) {
                auto& la = adj[static_cast<std::size_t>(e[a])];
                if (std::find(la.begin(), la.end(), e[b]) != la.end()) continue;
                la.push_back(e[b]);
                adj[static_cast<std::size_t>(e[b])].push_back(e[a]);
            }
    const auto deg = [&](std::int64_t n) { return static_cast<std::int64_t>(adj[static_cast<std::size_t>(n)].size()); };
    std::vector<std::int64_t> mark(static_cast<std::size_t>(nnp + 1), 0);
    const auto M = [&](std::int64_t n) -> std::int64_t& { return mark[static_cast<std::size_t>(n)]; };
    // Levels from ROOT, abandoned at width MAXWID; empty when abandoned.
    const auto levels = [&](std::int64_t root, std::int64_t maxwid, std::int64_t& width) {
        std::vector<std::vector<std::int64_t>> ls = {{root}};
        std::vector<std::int64_t> seen = {root};
        M(root) = 1;
        width = 1;
        bool complete = true;
        for (;;) {
            std::vector<std::int64_t> next;
            for (std::int64_t n : ls.back())
                for (std::int64_t j : adj[static_cast<std::size_t>(n)])
                    if (M(j) == 0) {
                        M(j) = 1;
                        next.push_back(j);
                        seen.push_back(j);
                    }
            width = std::max<std::int64_t>(width, static_cast<std::int64_t>(next.size()));
            if (width >= maxwid) {
                complete = false;
                break;
            }
            if (next.empty()) break;
            ls.push_back(next);
        }
        for (std::int64_t n : seen) M(n) = 0;
        if (!complete) ls.clear();
        return ls;
    };
    std::int64_t lstnum = 0;
    while (lstnum < nnp) {
        std::int64_t snode = 0, mindeg = nnp;
        for (std::int64_t i = 1; i <= nnp; ++i)
            if (M(i) == 0 && deg(i) < mindeg) snode = i, mindeg = deg(i);
        std::int64_t w = 0;
        auto ls = levels(snode, nnp + 1, w);
        std::int64_t nc = 0;
        for (const auto& l : ls) nc += static_cast<std::int64_t>(l.size());
        std::vector<std::vector<std::int64_t>> els;
        for (bool again = true; again;) {
            again = false;
            std::vector<std::int64_t> last = ls.back();
            std::stable_sort(last.begin(), last.end(), [&](std::int64_t a, std::int64_t b) { return deg(a) < deg(b); });
            std::vector<std::int64_t> shrunk;
            for (std::int64_t n : last)
                if (shrunk.empty() || deg(n) != deg(shrunk.back())) shrunk.push_back(n);
            std::int64_t ewidth = nc + 1;
            for (std::int64_t n : shrunk) {
                auto t = levels(n, ewidth, w);
                if (t.empty()) continue;
                if (t.size() > ls.size()) {
                    ls = t;
                    snode = n;
                    again = true;
                    break;
                }
                ewidth = w;
                els = t;
            }
        }
        std::vector<std::int64_t> nodes;
        for (std::size_t l = 0; l < els.size(); ++l)
            for (std::int64_t n : els[l]) M(n) = static_cast<std::int64_t>(l), nodes.push_back(n);
        std::vector<std::int64_t> prio(static_cast<std::size_t>(nnp + 1), 0);
        const auto P = [&](std::int64_t n) -> std::int64_t& { return prio[static_cast<std::size_t>(n)]; };
        for (std::int64_t n : nodes) P(n) = M(n) - 2 * (deg(n) + 1), M(n) = -2;
        std::vector<std::int64_t> q = {snode};
        M(snode) = -1;
        while (!q.empty()) {
            std::size_t at = 0;
            for (std::size_t k = 1; k < q.size(); ++k)
                if (P(q[k]) > P(q[at])) at = k;
            const std::int64_t next = q[at];
            q[at] = q.back();
            q.pop_back();
            if (M(next) == -1)
                for (std::int64_t j : adj[static_cast<std::size_t>(next)]) {
                    P(j) += 2;
                    if (M(j) == -2) q.push_back(j), M(j) = -1;
                }
            M(next) = ++lstnum;
            for (std::int64_t j : adj[static_cast<std::size_t>(next)]) {
                if (M(j) != -1) continue;
                P(j) += 2;
                M(j) = 0;
                for (std::int64_t k : adj[static_cast<std::size_t>(j)]) {
                    P(k) += 2;
                    if (M(k) == -2) q.push_back(k), M(k) = -1;
                }
            }
        }
    }
    return {mark.begin() + 1, mark.end()};
}

// Meshes of shells and beams numbered at random: the heap finds the same
// node as the scan of the queue every time.
TEST(NodeRenumbering, HeapKeepsTheQueueOrderOfTheScan) {
    std::uint32_t seed = 12345;
    const auto rnd = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int round = 0; round < 30; ++round) {
        const std::int64_t side = 3 + rnd(6);
        const std::int64_t nnp = side * side + 3;
        std::vector<Word> perm(static_cast<std::size_t>(nnp));
        for (std::int64_t i = 0; i < nnp; ++i) perm[static_cast<std::size_t>(i)] = static_cast<Word>(i + 1);
        for (std::int64_t i = nnp - 1; i > 0; --i)
            std::swap(perm[static_cast<std::size_t>(i)], perm[rnd(static_cast<std::uint32_t>(i + 1))]);
        const auto id = [&](std::int64_t r, std::int64_t c) { return perm[static_cast<std::size_t>(r * side + c)]; };
        std::vector<std::vector<Word>> elements;
        for (std::int64_t r = 0; r + 1 < side; ++r)
            for (std::int64_t c = 0; c + 1 < side; ++c) {
                if (rnd(4) == 0) continue;  // holes make ties and separate parts
                if (rnd(2) == 0) {
                    elements.push_back({id(r, c), id(r, c + 1), id(r + 1, c + 1), id(r + 1, c)});
                } else {
                    elements.push_back({id(r, c), id(r + 1, c + 1)});
                }
            }
        elements.push_back({perm[static_cast<std::size_t>(nnp - 3)], perm[static_cast<std::size_t>(nnp - 2)]});
        Beams b(elements, nnp, 0);
        std::vector<Word> work(static_cast<std::size_t>(92 * nnp - 2)), nodopt(static_cast<std::size_t>(nnp));
        std::int64_t icode = 0;
        int ierr = 0;
        SWSNUM({b.m.ints("MPMNPC"), b.m.ints("MNPC"), nnp, static_cast<std::int64_t>(elements.size())}, nodopt, work,
               92 * nnp - 2, icode, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(nodopt, reference_order(elements, nnp)) << "round " << round;
    }
}

}  // namespace
}  // namespace korvane
