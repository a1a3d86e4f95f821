#include "visual/quad_mesher.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

// The caller's arrays of the mesher, room for N nodes and E elements.
struct QuadMesh {
    explicit QuadMesh(std::int64_t n, std::int64_t e)
        : x(3 * n, -9.0), value(n, -9.0), uv(2 * n, -9.0), table(n, -9.0), tag(n, -9), mnpc(4 * e, -9),
          mpmnpc(e + 1, -9) {
        mpmnpc[0] = 1;
    }
    std::vector<double> x, value, uv, table;
    std::vector<Word> tag, mnpc, mpmnpc;
    std::int64_t nn = 1, ne = 1;

    std::vector<Word> element(std::int64_t e) const {
        return {mnpc.begin() + mpmnpc[static_cast<std::size_t>(e - 1)] - 1,
                mnpc.begin() + mpmnpc[static_cast<std::size_t>(e)] - 1};
    }
    std::vector<double> node(std::int64_t n) const {
        return {x.begin() + 3 * (n - 1), x.begin() + 3 * n};
    }
    void membrn(std::vector<double> corners, std::int64_t& n1, std::int64_t& n2, int& ierr) {
        MEMBRN(nn, ne,
               {mnpc, mpmnpc, RealView(std::span<double>(x)), tag, RealView(std::span<double>(value)),
                RealView(std::span<double>(uv)), RealView(std::span<double>(table)), 1},
               RealView(std::span<double>(corners)), 7, n1, n2, kPrint, ierr);
    }
};

const std::vector<double> kRectangle = {0, 0, 0, 3, 0, 0, 3, 2, 0, 0, 2, 0};

class QuadMesher : public testing::PrintCaptured {};

TEST_F(QuadMesher, ThreeByTwoGridNumbersNodesAndElementsRowByRow) {
    QuadMesh m(20, 10);
    std::int64_t n1 = 3, n2 = 2;
    int ierr = 0;
    m.membrn(kRectangle, n1, n2, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m.nn, 13);
    EXPECT_EQ(m.ne, 7);
    const std::vector<std::vector<double>> nodes = {
        {0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 0, 0},
        {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {1, 2, 0}, {2, 2, 0}};
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const auto got = m.node(static_cast<std::int64_t>(n + 1));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[static_cast<std::size_t>(k)], nodes[n][static_cast<std::size_t>(k)], 1e-12) << "node " << n + 1;
    }
    const std::vector<std::vector<Word>> elements = {{1, 5, 8, 7},  {5, 6, 9, 8},    {6, 2, 10, 9},
                                                     {7, 8, 11, 4}, {8, 9, 12, 11}, {9, 10, 3, 12}};
    for (std::size_t e = 0; e < elements.size(); ++e)
        EXPECT_EQ(m.element(static_cast<std::int64_t>(e + 1)), elements[e]) << "element " << e + 1;
    // Only the corners carry the values 1..4; every node has the tag.
    for (std::int64_t n = 1; n <= 12; ++n) {
        EXPECT_EQ(m.value[static_cast<std::size_t>(n - 1)], n <= 4 ? static_cast<double>(n) : 0.0) << n;
        EXPECT_EQ(m.tag[static_cast<std::size_t>(n - 1)], 7) << n;
        EXPECT_EQ(m.uv[static_cast<std::size_t>(2 * n - 2)], 0.0) << n;
    }
    EXPECT_TRUE(take_lines(kPrint).empty());
}

TEST_F(QuadMesher, MembrnOneByOneAndCountsBelowOneMakeOneElement) {
    for (const std::int64_t given : {1, 0, -3}) {
        QuadMesh m(8, 4);
        std::int64_t n1 = given, n2 = given;
        int ierr = 0;
        m.membrn(kRectangle, n1, n2, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(n1, 1);
        EXPECT_EQ(n2, 1);
        EXPECT_EQ(m.nn, 5);
        EXPECT_EQ(m.ne, 2);
        EXPECT_EQ(m.element(1), (std::vector<Word>{1, 2, 3, 4}));
        EXPECT_EQ(m.value[3], 4.0);
    }
}

TEST_F(QuadMesher, Q4msh1InterpolatesCornerValuesAndCopiesCorner4TagAndTable) {
    QuadMesh m(10, 4);
    std::int64_t n1 = 1, n2 = 1;
    int ierr = 0;
    m.membrn(kRectangle, n1, n2, ierr);
    // Corner attributes set by the caller before the subdivision.
    m.value = {0, 2, 4, 6, -9, -9, -9, -9, -9, -9};
    m.uv[6] = 1.0;
    m.tag[3] = 42;
    m.table[3] = 0.5;
    subdivide_quad_element(
        1, m.ne, m.nn, 2, 1,
        {m.mnpc, m.mpmnpc, RealView(std::span<double>(m.x)), m.tag, RealView(std::span<double>(m.value)),
         RealView(std::span<double>(m.uv)), RealView(std::span<double>(m.table)), 1},
        kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m.nn, 7);
    EXPECT_EQ(m.ne, 3);
    // Node 5 between corners 1 and 2, node 6 between corners 4 and 3.
    EXPECT_DOUBLE_EQ(m.value[4], 1.0);
    EXPECT_DOUBLE_EQ(m.value[5], 5.0);
    EXPECT_DOUBLE_EQ(m.uv[10], 0.5);  // u of node 6: half of corner 4's 1.0
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(m.tag[static_cast<std::size_t>(n)], 42) << n;
        EXPECT_EQ(m.table[static_cast<std::size_t>(n)], 0.5) << n;
    }
    EXPECT_EQ(m.element(1), (std::vector<Word>{1, 5, 6, 4}));
    EXPECT_EQ(m.element(2), (std::vector<Word>{5, 2, 3, 6}));
}

TEST_F(QuadMesher, Q4msh1DoesNothingForTwoDivisionsOrFewer) {
    QuadMesh m(10, 4);
    std::int64_t n1 = 1, n2 = 1;
    int ierr = 0;
    m.membrn(kRectangle, n1, n2, ierr);
    const QuadMesh before = m;
    subdivide_quad_element(
        1, m.ne, m.nn, 2, 0,
        {m.mnpc, m.mpmnpc, RealView(std::span<double>(m.x)), m.tag, RealView(std::span<double>(m.value)),
         RealView(std::span<double>(m.uv)), RealView(std::span<double>(m.table)), 1},
        kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.nn, before.nn);
    EXPECT_EQ(m.mnpc, before.mnpc);
}

TEST_F(QuadMesher, FiveThousandPointsPassAndOneMoreFails) {
    // 100 x 50 points: accepted.
    {
        QuadMesh m(5000, 4900);
        std::int64_t n1 = 99, n2 = 49;
        int ierr = 0;
        m.membrn(kRectangle, n1, n2, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(m.nn, 5001);
        EXPECT_EQ(m.ne, 99 * 49 + 1);
    }
    // 5001 = 3 x 1667 points: the limit message, the corners stay.
    QuadMesh m(6000, 4000);
    std::int64_t n1 = 2, n2 = 1666;
    int ierr = 0;
    m.membrn(kRectangle, n1, n2, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(m.nn, 5);
    EXPECT_EQ(m.ne, 2);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN Q4MESH ***", "",
                                         "   Number of local nodes exceeds  limit :       5000", "",
                                         "  *** ERROR IN Q4MSH1 ***", "", "  *** ERROR IN MEMBRN ***"}));
}

TEST_F(QuadMesher, ArraysTooShortFailBeforeWriting) {
    QuadMesh m(6, 4);  // room for the corners, not for the 5 more nodes of 3 x 2
    std::int64_t n1 = 3, n2 = 2;
    int ierr = 0;
    m.membrn(kRectangle, n1, n2, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(m.nn, 5);
    EXPECT_EQ(m.x[15], -9.0);  // node 6 untouched
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN Q4MSH1 ***", "   Arrays too short for the mesh", "",
                                         "  *** ERROR IN MEMBRN ***"}));
}

}  // namespace
}  // namespace korvane
