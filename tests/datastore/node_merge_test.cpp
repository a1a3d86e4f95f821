/*
 * Follows a node merge from the marks to the changed arrays. MKSKIP marks nodes that lie within a
 * tolerance of an earlier one; the marks then drive the renumbering of element lists in UPDNPC and
 * the summing or dropping of rows. A mark of 0 keeps a node, a positive one names the earlier node
 * it merges into, which may be merged itself, and a negative one drops it. Small cases have
 * results worked by hand, random ones are compared with the slow loops in korvane::reference.
 */
#include "datastore/node_merge.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/reals.h"
#include "tests/datastore/pairwise_reference.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::view;

// The tests read results from v after a call, so the IntArray refers to the words of v itself and
// v has to outlive it.
IntArray ints(std::vector<Word>& v) { return IntArray(v); }

using NodeMergeLines = testing::PrintCaptured;

TEST_F(NodeMergeLines, ChainOfThreeNodes) {
    std::vector<double> x{0, 0, 0, 0.05, 0, 0, 0.1, 0, 0};
    std::vector<Word> iskip(3, 99);
    int ierr = 0;
    // Node 3 is 0.1 from node 1, beyond 0.06, but 0.05 from node 2. Its mark is therefore 2
    // although node 2 is itself merged, which is how chains arise.
    MKSKIP(view(x), 1, 3, 0.06, ints(iskip), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(iskip, (std::vector<Word>{0, 1, 2}));
    EXPECT_EQ(NZEROS(iskip, 3), 1);

    // One two-node element over the chain.
    std::vector<Word> mnpc{1, 3}, mpmnpc{1, 3}, inew(3, 77);
    UPDNPC(ints(mnpc), mpmnpc, 1, 3, iskip, ints(inew), kPrint, ierr);
    EXPECT_EQ(inew, (std::vector<Word>{1, 1, 1}));
    EXPECT_EQ(mnpc, (std::vector<Word>{1, 1}));

    std::vector<double> mass{1, 2, 4};
    std::int64_t nnew = -1;
    sum_merged_node_rows(view(mass), 1, 3, iskip, nnew, kPrint, ierr);
    EXPECT_EQ(nnew, 1);
    EXPECT_EQ(mass, (std::vector<double>{7, 0, 0}));
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_take(kPrint).empty());
}

TEST_F(NodeMergeLines, ExactToleranceAndRange) {
    // Pairs exactly TOL apart merge, also when TOL has no exact binary form.
    std::vector<double> x{0, 0, 0, 0.25, 0, 0, 0.1, 7, 7, 0.2, 7, 7, 0.25, 0.25, 0};
    std::vector<Word> iskip(5, 99);
    int ierr = 0;
    // Node 5 is within 0.25 of node 1 on each axis, but the distance is sqrt(0.125), about 0.354.
    // It goes to node 2, exactly 0.25 away.
    MKSKIP(view(x), 1, 5, 0.25, ints(iskip), kPrint, ierr);
    EXPECT_EQ(iskip, (std::vector<Word>{0, 1, 0, 3, 2}));
    MKSKIP(view(x), 3, 4, 0.1, ints(iskip), kPrint, ierr);
    EXPECT_EQ(iskip[3], 3);
    // In doubles 0.2 is exactly twice 0.1, so the call above met its tolerance bit for bit. Just
    // below 0.1 the pair no longer merges, and the old mark 3 has to be cleared.
    MKSKIP(view(x), 3, 4, 0.09999999999999999, ints(iskip), kPrint, ierr);
    EXPECT_EQ(iskip[3], 0);
    // Only the range is touched.
    iskip.assign(5, 99);
    MKSKIP(view(x), 2, 3, 1.0, ints(iskip), kPrint, ierr);
    EXPECT_EQ(iskip, (std::vector<Word>{99, 0, 0, 99, 99}));
    // Nothing to do.
    MKSKIP(view(x), 0, 0, 1.0, ints(iskip), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_take(kPrint).empty());
}

TEST_F(NodeMergeLines, RefusedArguments) {
    std::vector<double> x(9, 0.0);
    std::vector<Word> iskip(3, 99);
    struct Case {
        std::int64_t first, last;
        double tol;
    } const cases[] = {{1, 3, 0.0}, {1, 3, -1.0}, {-1, 3, 1.0}, {3, 2, 1.0}, {0, 3, 1.0}, {1, 4, 1.0}};
    // Refused are a tolerance of zero or less, a first node below 1, a last node before the first,
    // and node 4 where nine coordinates hold three nodes. First 0 is an error with last 3, while 0
    // and 0 together pass as an empty range.
    for (const Case& c : cases) {
        int ierr = 0;
        MKSKIP(view(x), c.first, c.last, c.tol, ints(iskip), -kPrint, ierr);
        EXPECT_EQ(ierr, -1) << c.first << " " << c.last << " " << c.tol;
        EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN MKSKIP ***\n");
    }
    EXPECT_EQ(iskip, std::vector<Word>(3, 99));
}

TEST(NodeMerge, SmallestSectionDimension) {
    std::vector<Word> types{4, 1, 2, 10, 3, 11};
    // Four values per geometry.
    std::vector<double> geo{0.01, 0.01, 0.01, 0.01,  //
                            9, 9, 0.5, 9,             // pipe: word 3
                            9, 9, 9, 0.4,             // I/H: word 4
                            0.3, 9, 9, 9,             // plate: word 1
                            9, 9, 9, 0.35,            // box: word 4
                            0.001, 0.001, 0.001, 0.001};
    // Types 4 and 11 do not count, though their rows hold the smallest numbers. The others give
    // 0.5, 0.4, 0.3 and 0.35.
    EXPECT_EQ(MINDIM(types, view(geo), 6, 4), 0.3);
    std::vector<Word> others{4, 11};
    EXPECT_EQ(MINDIM(others, view(geo), 2, 4), 1e20);
    // Word 1 of the fourth geometry, the plate. The result has a floor of 1e-10, which keeps it
    // above zero.
    geo[12] = 1e-12;
    EXPECT_EQ(MINDIM(types, view(geo), 6, 4), 1e-10);
}

TEST_F(NodeMergeLines, Compaction) {
    const std::vector<Word> iskip{0, 1, 0, 0, 3};
    std::vector<double> a{1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    std::int64_t nnew = 0;
    int ierr = 0;
    // Rows 1, 3 and 4 have mark 0 and close up in their old order. UPNORE drops rows 2 and 5
    // without adding them to another row, and clears the space left at the end.
    UPNORE(view(a), 2, 5, iskip, nnew, kPrint, ierr);
    EXPECT_EQ(nnew, 3);
    EXPECT_EQ(a, (std::vector<double>{1, 1, 3, 3, 4, 4, 0, 0, 0, 0}));
    std::vector<Word> ia{10, 20, 30, 40, 50};
    UPNOIN(ints(ia), 1, 5, iskip, nnew, kPrint, ierr);
    EXPECT_EQ(ia, (std::vector<Word>{10, 30, 40, 0, 0}));
    // NW = 0 does nothing, NNEW unchanged.
    nnew = -5;
    UPNORE(view(a), 0, 5, iskip, nnew, kPrint, ierr);
    EXPECT_EQ(nnew, -5);
    // A negative entry drops the row; in sum_merged_node_rows it ends a chain
    // with no survivor.
    const std::vector<Word> marked{0, -1, 2, 1, 0};
    std::vector<double> m{1, 2, 4, 8, 16};
    // Row 4 adds to row 1: 1 + 8 = 9. Row 3 points at row 2, whose -1 ends the chain, so the
    // values 4 and 2 are lost. Row 5 moves up with its 16.
    sum_merged_node_rows(view(m), 1, 5, marked, nnew, kPrint, ierr);
    EXPECT_EQ(nnew, 2);
    EXPECT_EQ(m, (std::vector<double>{9, 16, 0, 0, 0}));
    EXPECT_EQ(ierr, 0);
    // An array shorter than its rows.
    UPNORE(RealView(std::span<double>(a.data(), 9)), 2, 5, iskip, nnew, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN UPNORE ***\n");
}

TEST_F(NodeMergeLines, Renumbering) {
    // Node 2 merged into 1, node 4 into 2 (a chain), node 5 marked -1.
    const std::vector<Word> iskip{0, 1, 0, 2, -1, 0};
    std::vector<Word> mnpc{1, 2, 3, 4, 0, 6}, mpmnpc{1, 3, 5, 7}, inew(6, 55);
    int ierr = 0;
    // Survivors 1, 3 and 6 become 1, 2 and 3. Node 4 goes by way of node 2 to node 1, and the
    // dropped node 5 gets 0. A 0 already in an element list stays 0 and is no error.
    UPDNPC(ints(mnpc), mpmnpc, 3, 6, iskip, ints(inew), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(inew, (std::vector<Word>{1, 1, 2, 1, 0, 3}));
    EXPECT_EQ(mnpc, (std::vector<Word>{1, 1, 2, 1, 0, 3}));
    // NEL = 0: nothing at all.
    inew.assign(6, 55);
    UPDNPC(ints(mnpc), mpmnpc, 0, 6, iskip, ints(inew), kPrint, ierr);
    EXPECT_EQ(inew, std::vector<Word>(6, 55));
    // A node reference beyond NNP: an error, the lists unchanged.
    std::vector<Word> bad{1, 7};
    UPDNPC(ints(bad), mpmnpc, 1, 6, iskip, ints(inew), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(bad, (std::vector<Word>{1, 7}));
    EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN UPDNPC ***\n");
}

TEST_F(NodeMergeLines, NodalLoads) {
    // Three old nodes, two cases; node 2 merged into node 1.
    const std::vector<Word> inew{1, 1, 2};
    std::vector<double> conloa(36);
    for (std::size_t k = 0; k < conloa.size(); ++k) conloa[k] = static_cast<double>(k + 1);
    std::vector<double> work(24, -1.0);
    int ierr = 0;
    // With six values per node, case 1 has words 1 to 18 and case 2 words 19 to 36. Node 2 adds to
    // node 1: 1 + 7 = 8, and 19 + 25 = 44 in case 2. Two nodes remain, so case 2 must also move up
    // to word 13.
    UpdLoa(2, 3, 2, inew, view(work), view(conloa), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double> expected{8,  10, 12, 14, 16, 18, 13, 14, 15, 16, 17, 18,  // case 1
                                       44, 46, 48, 50, 52, 54, 31, 32, 33, 34, 35, 36};  // case 2
    EXPECT_EQ(std::vector<double>(conloa.begin(), conloa.begin() + 24), expected);
    // Unlike the row routines, UpdLoa does not clear the tail, so a caller must not read past the
    // new size.
    EXPECT_EQ(conloa[24], 25.0);  // beyond the new size: as it was

    const std::vector<Word> hole{1, 0, 2};
    std::vector<double> before = conloa;
    // Node 2 has no new number here. The call fails and keeps the loads instead of dropping those
    // of node 2.
    UpdLoa(2, 3, 2, hole, view(work), view(conloa), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(conloa, before);
    EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN UpdLoa ***\n");
}

// ---- The grid search against the pairwise scan ----

struct Cloud {
    std::vector<double> x;
    void add(double a, double b, double c) {
        x.push_back(a);
        x.push_back(b);
        x.push_back(c);
    }
    std::int64_t n() const { return static_cast<std::int64_t>(x.size() / 3); }
};

void expect_same_skip(Cloud& c, std::int64_t first, std::int64_t last, double tol, const char* what) {
    // Both arrays start with 99 and are compared in full below, so a write by MKSKIP outside first
    // to last shows up as a mismatch.
    std::vector<Word> fast(static_cast<std::size_t>(c.n()), 99), slow(fast);
    int ierr = 0;
    MKSKIP(view(c.x), first, last, tol, ints(fast), kPrint, ierr);
    ASSERT_EQ(ierr, 0) << what;
    reference::mkskip(view(c.x), first, last, tol, ints(slow));
    std::int64_t merged = 0;
    for (std::int64_t i = 1; i <= c.n(); ++i) {
        ASSERT_EQ(fast[static_cast<std::size_t>(i - 1)], slow[static_cast<std::size_t>(i - 1)])
            << what << ": node " << i << " of " << c.n() << ", tol " << tol;
        if (i >= first && i <= last && fast[static_cast<std::size_t>(i - 1)] != 0) ++merged;
    }
    // Every case merges some nodes and keeps others.
    EXPECT_GT(merged, 0) << what;
    EXPECT_LT(merged, last - first + 1) << what;
}

TEST_F(NodeMergeLines, GridSearchEqualsPairwiseScan) {
    std::mt19937_64 rng(20240611);
    for (int round = 0; round < 6; ++round) {
        // Lattice points one tolerance apart (pairs exactly TOL apart, on
        // cell borders), with repeats, signed zeros and small jitter.
        for (double tol : {0.25, 0.1, 0.3, 1.0 / 3.0}) {
            Cloud c;
            std::uniform_int_distribution<int> cell(-6, 6), pick(0, 9);
            std::uniform_real_distribution<double> jitter(-1e-3, 1e-3);
            for (int i = 0; i < 1500; ++i) {
                double p[3];
                for (double& v : p) {
                    // The product is rounded, so neighbours one lattice step apart can come out
                    // just above or just below tol. Both searches have to decide such pairs alike.
                    v = cell(rng) * tol;
                    const int k = pick(rng);
                    if (k == 0) v += jitter(rng) * tol;
                    if (k == 1 && v == 0.0) v = -0.0;
                }
                if (pick(rng) == 0 && c.n() > 0) {  // repeat an earlier node
                    const std::size_t j = 3 * (rng() % static_cast<std::uint64_t>(c.n()));
                    c.add(c.x[j], c.x[j + 1], c.x[j + 2]);
                } else {
                    c.add(p[0], p[1], p[2]);
                }
            }
            expect_same_skip(c, 1, c.n(), tol, "lattice");
            expect_same_skip(c, 101, 1300, tol, "lattice, part of the range");
        }
        // Clusters of near nodes far from the origin with a small tolerance.
        {
            Cloud c;
            std::uniform_real_distribution<double> centre(-1e6, 1e6), off(-2e-6, 2e-6);
            std::vector<std::array<double, 3>> centres(200);
            for (auto& ct : centres) ct = {centre(rng), centre(rng), 1e7 + centre(rng)};
            for (int i = 0; i < 2000; ++i) {
                if (i > 0 && rng() % 10 == 0) {  // repeat an earlier node
                    const std::size_t j = 3 * (rng() % static_cast<std::uint64_t>(c.n()));
                    c.add(c.x[j], c.x[j + 1], c.x[j + 2]);
                    continue;
                }
                const auto& ct = centres[rng() % centres.size()];
                c.add(ct[0] + off(rng), ct[1] + off(rng), ct[2] + off(rng));
            }
            expect_same_skip(c, 1, c.n(), 1e-6, "clusters");
            // Near 1e7 neighbouring doubles are about 1.9e-9 apart, so two nodes need equal z to
            // merge at 1e-12; the repeated nodes supply such pairs. The quotient z / tol is about
            // 1e19, beyond a signed 64-bit integer.
            expect_same_skip(c, 1, c.n(), 1e-12, "clusters, tiny tolerance");
        }
    }
}

TEST_F(NodeMergeLines, NodesThatAreNotNumbers) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Cloud c;
    c.add(0, 0, 0);
    c.add(inf, 0, 0);
    c.add(0, nan, 0);
    c.add(inf, 0, 0);
    c.add(0, 0, 0.5);
    c.add(1e300, -1e300, 0);
    c.add(1e300, -1e300, 0);
    // Node 5 merges into 1 and node 7 into 6. Nodes 2 and 4 have the same coordinates but stay
    // apart, since inf - inf is not a number and fails the comparison.
    expect_same_skip(c, 1, c.n(), 1.0, "not finite");
    // With an infinite tolerance every finite pair merges, and inf - inf
    // still fails the test.
    expect_same_skip(c, 1, c.n(), inf, "infinite tolerance");
}

TEST_F(NodeMergeLines, ChainsSumIntoSurvivors) {
    std::mt19937_64 rng(7);
    for (int round = 0; round < 20; ++round) {
        const std::int64_t n = 400, nw = 3;
        std::vector<Word> iskip(n);
        // A mark is 0 or a lower node number, so node 1 survives and a chain walk goes downwards
        // until it ends.
        for (std::int64_t i = 1; i <= n; ++i)
            iskip[static_cast<std::size_t>(i - 1)] =
                (i > 1 && rng() % 3 != 0) ? static_cast<Word>(1 + rng() % static_cast<std::uint64_t>(i - 1)) : 0;
        std::vector<double> a(static_cast<std::size_t>(n * nw));
        // Multiples of 1/8 below 125 add up exactly in a double, so the order of the additions
        // cannot change a sum and the results can be compared for equality.
        for (double& v : a) v = static_cast<double>(rng() % 1000) / 8.0;
        std::vector<double> b = a;
        std::int64_t n1 = 0, n2 = 0;
        int ierr = 0;
        sum_merged_node_rows(view(a), nw, n, iskip, n1, kPrint, ierr);
        reference::upnore_2(view(b), nw, n, iskip, n2);
        ASSERT_EQ(ierr, 0);
        ASSERT_EQ(n1, n2);
        ASSERT_EQ(a, b);
    }
}

}  // namespace
}  // namespace korvane
