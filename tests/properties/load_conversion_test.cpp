// The load conversion kernels against the hand checks: the consistent end
// loads of line loads, the moment of an eccentric end, the move of nodal
// loads to the nearest kept node (against a comparison with every node).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <span>
#include <vector>

#include "datastore/geometry.h"
#include "properties/load_conversion.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

RealView conversion_view(std::vector<double>& v) { return RealView(std::span<double>(v)); }

struct TrapCase {
    const char* what;
    double dx, dy, dz;
    std::vector<double> q, expected;
};

TEST(LoadConversion, EndLoadsOfLineLoads) {
    const double m = 100.0 / 12.0;
    const TrapCase cases[] = {
        {"uniform, along x", 10, 0, 0, {0, 0, -1, 0, 0, -1}, {0, 0, -5, 0, m, 0, 0, 0, -5, 0, -m, 0}},
        {"uniform, along -x: the same moments", -10, 0, 0, {0, 0, -1, 0, 0, -1}, {0, 0, -5, 0, m, 0, 0, 0, -5, 0, -m, 0}},
        // The single-precision factors 0.35 and 0.15.
        {"triangular", 10, 0, 0, {0, 0, 1, 0, 0, 0},
         {0, 0, 3.4999999403953552, 0, -5.0, 0, 0, 0, 1.5000000596046448, 0, 100.0 / 30.0, 0}},
    };
    for (const TrapCase& c : cases) {
        std::vector<double> q = c.q, r(12, 0.0);
        LDTRAP(c.dx, c.dy, c.dz, conversion_view(q), conversion_view(r));
        for (int k = 0; k < 12; ++k) EXPECT_NEAR(r[k], c.expected[k], 1e-12) << c.what << " value " << k + 1;
    }
    std::vector<double> q{0, 0, 1, 0, 0, 0}, r(12, 0.0);
    LDTRAP(10, 0, 0, conversion_view(q), conversion_view(r));
    EXPECT_EQ(r[2], 3.4999999403953552);
    EXPECT_EQ(r[8], 1.5000000596046448);
}

TEST(LoadConversion, TheMomentOfAnEccentricEnd) {
    // The offset (0, 0, 1) at end 1 with the force (1, 0, 0): e x F = (0, 1, 0),
    // in matrix form and in vector form alike; end 2 without an offset.
    std::vector<double> t{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<double> r{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0};
    std::vector<double> matrix{0, -1, 0, 1, 0, -0.0, 0, 0, 0};  // (0,-ez,ey),(ez,0,-ex),(-ey,ex,0)
    std::vector<double> vector{0, 0, 1, 0, 0, 0, 0, 0, 0};
    std::vector<double> none(9, 0.0);
    for (std::vector<double>* e : {&matrix, &vector}) {
        std::vector<double> out(12, 0.0);
        LDTRAN(1, 0, conversion_view(t), conversion_view(*e), conversion_view(none), conversion_view(r), conversion_view(out));
        EXPECT_EQ(out, (std::vector<double>{1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0}));
    }
    // The transpose of T turns each block.
    std::vector<double> turn{0, 1, 0, -1, 0, 0, 0, 0, 1};  // rows (0,-1,0), (1,0,0), (0,0,1)
    std::vector<double> out(12, 0.0);
    LDTRAN(0, 0, conversion_view(turn), conversion_view(none), conversion_view(none), conversion_view(r), conversion_view(out));
    EXPECT_EQ(out, (std::vector<double>{0, -1, 0, 0, 0, 0, 0, -2, 0, 0, 0, 0}));

    double ex = 0, ey = 0, ez = 0;
    LDCOMP(conversion_view(matrix), 9, ex, ey, ez);
    EXPECT_EQ((std::vector<double>{ex, ey, ez}), (std::vector<double>{0, 0, 1}));
    std::vector<double> small{4, 5, 6, 1e-11, 0, 0, 0, 0, 0};
    LDCOMP(conversion_view(small), 9, ex, ey, ez);
    EXPECT_EQ((std::vector<double>{ex, ey, ez}), (std::vector<double>{4, 5, 6}));
    LDCOMP(conversion_view(matrix), 3, ex, ey, ez);
    EXPECT_EQ((std::vector<double>{ex, ey, ez}), (std::vector<double>{0, -1, 0}));
}

// Two beams along x: beam 1 flagged with a uniform load, beam 2 not.
TEST(LoadConversion, LineLoadsOfFlaggedBeamsGoToTheirEnds) {
    unit_capture(kPrint);
    std::vector<Word> mnpc{1, 2, 2, 3}, mpmnpc{1, 3, 5}, melecc{0, 0, 0, 0}, meltyp{15, 15}, iflag{1, 0};
    std::vector<double> x{0, 0, 0, 10, 0, 0, 20, 0, 0}, ecc(9, 0.0);
    std::vector<double> disloa{0, 0, -1, 0, 0, -1, 0, 0, -2, 0, 0, -2};
    std::vector<double> conloa(18, 0.0);
    int ierr = 0;
    beam_line_loads_to_end_nodes({2, mnpc, mpmnpc, melecc, conversion_view(x), conversion_view(ecc)}, meltyp, iflag, 1,
                                 {3, 1, conversion_view(x), conversion_view(conloa), conversion_view(disloa)}, 0,
                                 kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(std::vector<double>(disloa.begin(), disloa.begin() + 6), std::vector<double>(6, 0.0));
    EXPECT_EQ(disloa[8], -2.0);
    EXPECT_NEAR(conloa[2], -5.0, 1e-12);
    EXPECT_NEAR(conloa[4], 100.0 / 12.0, 1e-12);
    EXPECT_NEAR(conloa[8], -5.0, 1e-12);
    EXPECT_NEAR(conloa[10], -100.0 / 12.0, 1e-12);
    EXPECT_EQ(conloa[14], 0.0);

    // A count other than the flagged beams found.
    beam_line_loads_to_end_nodes({2, mnpc, mpmnpc, melecc, conversion_view(x), conversion_view(ecc)}, meltyp, iflag, 2,
                                 {3, 1, conversion_view(x), conversion_view(conloa), conversion_view(disloa)}, 0,
                                 kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    // The printer does not know the number -1 and says so.
    EXPECT_EQ(take_lines(kPrint), (Lines{"", " *** ERROR FROM THE   P E L I X - A M ***", "",
                                         " *** ERROR return from  PELIX  error handling routine -PLXERR- ***",
                                         "     Illegal warning/error number ...      1"}));
    unit_close(kPrint);
}

TEST(LoadConversion, NodalLoadsMoveToTheNearestKeptNode) {
    unit_capture(kPrint);
    // Node 1 leaves with (0, 0, 10) at (2, 0, 0); node 2 at the origin and
    // node 3 at (4, 0, 0) are equally near: node 2 takes it, with (0, -20, 0).
    std::vector<double> x{2, 0, 0, 0, 0, 0, 4, 0, 0};
    std::vector<double> conloa(18, 0.0);
    conloa[2] = 10.0;
    conloa[3] = 1.0;
    std::vector<Word> flags{0, 1, 1}, pairs(6, 0);
    std::int64_t npair = 0;
    int ierr = 0;
    move_loads_to_nearest_kept({3, 1, conversion_view(x), conversion_view(conloa)}, flags, npair, pairs, 0, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(npair, 1);
    EXPECT_EQ(pairs[0], 1);
    EXPECT_EQ(pairs[1], 2);
    EXPECT_EQ(std::vector<double>(conloa.begin(), conloa.begin() + 6), std::vector<double>(6, 0.0));
    EXPECT_EQ(std::vector<double>(conloa.begin() + 6, conloa.begin() + 12),
              (std::vector<double>{0, 0, 10, 1, -20, 0}));

    // Repeating the pairs moves again without a search.
    conloa.assign(18, 0.0);
    conloa[0] = 3.0;
    flags = {1, 1, 1};
    move_loads_to_nearest_kept({3, 1, conversion_view(x), conversion_view(conloa)}, flags, npair, pairs, 1, kPrint, ierr);
    EXPECT_EQ(conloa[6], 3.0);
    EXPECT_EQ(conloa[0], 0.0);

    // No kept node.
    flags = {0, 0, 0};
    move_loads_to_nearest_kept({3, 1, conversion_view(x), conversion_view(conloa)}, flags, npair, pairs, 0, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN LdCon2 ***"}));
    unit_close(kPrint);
}

// The search gives what a comparison with every kept node gives, ties
// included, for removed nodes among and far outside the kept ones.
TEST(LoadConversion, TheNearestKeptNodeAsEveryNodeComparedGivesIt) {
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> grid(0, 12);
    std::uniform_int_distribution<int> coin(0, 2);
    const std::int64_t n = 3000;
    std::vector<double> x(3 * n);
    std::vector<Word> flags(n);
    for (std::int64_t i = 0; i < n; ++i) {
        // Points on a coarse lattice (many ties); the removed ones also far out.
        const bool kept = coin(gen) != 0;
        const double far = kept ? 0.0 : 40.0 * (i % 3);
        x[3 * i] = grid(gen) + far;
        x[3 * i + 1] = grid(gen) * 0.5;
        x[3 * i + 2] = (i % 5 == 0) ? 0.0 : grid(gen);
        flags[i] = kept ? 1 : 0;
    }
    std::vector<double> conloa(6 * n, 0.0);
    std::vector<Word> pairs(2 * n, 0);
    std::int64_t npair = 0;
    int ierr = 0;
    move_loads_to_nearest_kept({n, 1, conversion_view(x), conversion_view(conloa)}, flags, npair, pairs, 0, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    std::int64_t p = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        if (flags[i - 1] == 1) continue;
        const std::int64_t expected = NEARPT(conversion_view(x).from(3 * (i - 1) + 1), conversion_view(x), n, flags);
        ASSERT_LT(p, npair);
        EXPECT_EQ(pairs[2 * p], i);
        EXPECT_EQ(pairs[2 * p + 1], expected) << "node " << i;
        ++p;
    }
    EXPECT_EQ(p, npair);
}

TEST(LoadConversion, TheNodeListOfAnElement) {
    unit_capture(kPrint);
    std::vector<Word> mnpc{4, 5, 6, 7, 8}, mpmnpc{1, 3, 6}, nodes(2, 0);
    std::int64_t nnod = 0;
    int ierr = 0;
    GTELNP(1, mnpc, mpmnpc, nnod, nodes, 2, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nnod, 2);
    EXPECT_EQ(nodes, (std::vector<Word>{4, 5}));
    GTELNP(2, mnpc, mpmnpc, nnod, nodes, 2, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(nnod, 3);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", " * ERROR   IN ROUTINE GTELNP *", "", "",
                                         "   Number of nodes per element ecceded !",
                                         "   Actual element number, (internal) :          2",
                                         "   Actual number of element nodes    :          3",
                                         "   Max number of element nodes       :          2"}));
    GTELNP(0, mnpc, mpmnpc, nnod, nodes, 2, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
