#include "workers/nearest_beams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::take_lines;

// Two-node elements on the nodes of a coordinate list, with types and end
// eccentricities (rows of 9 reals, 0 for none).
struct NearestFrame {
    std::vector<double> xyz;
    std::vector<Word> type, mnpc, mpmnpc{1}, melecc;
    std::vector<double> ecc;

    Word node(double x, double y, double z) {
        xyz.insert(xyz.end(), {x, y, z});
        return static_cast<Word>(xyz.size() / 3);
    }
    void element(Word t, Word a, Word b, Word ea = 0, Word eb = 0) {
        type.push_back(t);
        mnpc.insert(mnpc.end(), {a, b});
        melecc.insert(melecc.end(), {ea, eb});
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
    }
    Word eccentricity(double x, double y, double z) {
        ecc.insert(ecc.end(), {x, y, z, 0, 0, 0, 0, 0, 0});
        return static_cast<Word>(ecc.size() / 9);
    }
    ElementEndsModel model() {
        if (ecc.empty()) ecc.assign(9, 0.0);
        return {static_cast<std::int64_t>(type.size()), type, mnpc, mpmnpc, melecc, RealView(std::span<double>(xyz)),
                RealView(std::span<double>(ecc)), 9};
    }
};

// The ranking by comparing every element, as the search is specified: the
// distance of each element of type 15 (1e30 for the others), ascending,
// equal distances in element order, min(NEL, 10) of them.
std::vector<std::int64_t> every_element(NearestFrame& f, const std::array<double, 6>& p) {
    const auto d = [](const double* a, const double* b) {
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const auto nel = static_cast<std::int64_t>(f.type.size());
    std::vector<double> dist(static_cast<std::size_t>(nel), 1e30);
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (f.type[static_cast<std::size_t>(e - 1)] != 15) continue;
        std::array<double, 6> x{};
        for (int k = 0; k < 2; ++k) {
            const std::size_t at = static_cast<std::size_t>(2 * (e - 1) + k);
            const Word n = f.mnpc[at], ec = f.melecc[at];
            for (int c = 0; c < 3; ++c)
                x[static_cast<std::size_t>(3 * k + c)] =
                    f.xyz[static_cast<std::size_t>(3 * (n - 1) + c)] +
                    (ec > 0 ? f.ecc[static_cast<std::size_t>(9 * (ec - 1) + c)] : 0.0);
        }
        const double a = d(&p[0], &x[0]) + d(&p[3], &x[3]);
        const double b = d(&p[0], &x[3]) + d(&p[3], &x[0]);
        dist[static_cast<std::size_t>(e - 1)] = b < a ? b : a;
    }
    std::vector<std::int64_t> order(static_cast<std::size_t>(nel));
    std::iota(order.begin(), order.end(), std::int64_t{1});
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) {
        return dist[static_cast<std::size_t>(a - 1)] < dist[static_cast<std::size_t>(b - 1)];
    });
    order.resize(static_cast<std::size_t>(std::min<std::int64_t>(nel, 10)));
    return order;
}

TEST(NearestBeams, AReversedBeamIsAtDistanceZeroAndOtherTypesRankLast) {
    NearestFrame f;
    const Word n1 = f.node(0, 0, 0), n2 = f.node(10, 0, 0), n3 = f.node(0, 5, 0);
    f.element(24, n1, n2);
    f.element(15, n1, n3);
    f.element(15, n2, n1);
    int ierr = 0;
    const NearestSegments s(f.model(), 15, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::int64_t> list;
    std::int64_t nout = -1;
    nearest_elements_to_segment(s, {0, 0, 0, 10, 0, 0}, list, nout);
    // Beam 3 (0), beam 2 (0 + √125), then the element of type 24.
    EXPECT_EQ(nout, 3);
    EXPECT_EQ(list, (std::vector<std::int64_t>{3, 2, 1}));
}

TEST(NearestBeams, TheGridRanksAsAComparisonOfEveryElement) {
    // Beams on a small lattice (many equal distances, repeated beams, beams
    // of length zero), some with eccentric ends, a few of another type;
    // queries among them, on them and far outside.
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> lattice(0, 6), pick(0, 99), big(-5000, 5000);
    NearestFrame f;
    for (int k = 0; k < 120; ++k) f.node(lattice(gen), lattice(gen), lattice(gen) * 0.5);
    const Word e1 = f.eccentricity(0.5, 0, 0), e2 = f.eccentricity(0, 0, -1);
    for (int k = 0; k < 400; ++k) {
        const auto a = static_cast<Word>(1 + pick(gen) + (pick(gen) % 20));
        const auto b = static_cast<Word>(1 + pick(gen));
        const int r = pick(gen);
        f.element(r < 10 ? 24 : 15, a, b, r % 7 == 0 ? e1 : 0, r % 11 == 0 ? e2 : 0);
    }
    f.element(15, 3, 4);
    f.element(15, 3, 4);
    int ierr = 0;
    const NearestSegments s(f.model(), 15, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::int64_t> list;
    std::int64_t nout = 0;
    for (int q = 0; q < 600; ++q) {
        std::array<double, 6> p{};
        if (q % 5 == 4) {
            for (double& v : p) v = big(gen);
        } else if (q % 5 == 3) {
            // On the ends of an element, in reverse order.
            const auto e = static_cast<std::size_t>(q % 400);
            const auto a = static_cast<std::size_t>(3 * (f.mnpc[2 * e] - 1));
            const auto b = static_cast<std::size_t>(3 * (f.mnpc[2 * e + 1] - 1));
            p = {f.xyz[b], f.xyz[b + 1], f.xyz[b + 2], f.xyz[a], f.xyz[a + 1], f.xyz[a + 2]};
        } else {
            for (double& v : p) v = lattice(gen) * 0.5;
        }
        nearest_elements_to_segment(s, p, list, nout);
        EXPECT_EQ(list, every_element(f, p)) << "query " << q;
        EXPECT_EQ(nout, 10);
    }
}

TEST(NearestBeams, AFailingEndPointLeavesNoIndex) {
    unit_capture(kPrint);
    NearestFrame f;
    const Word n1 = f.node(0, 0, 0);
    f.element(15, n1, 7);  // a node beyond the coordinates
    int ierr = 0;
    const NearestSegments s(f.model(), 15, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(s.count(), 0);
    const auto lines = take_lines(kPrint);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), "  *** ERROR IN MOD_0026   ***");
    unit_close(kPrint);
}

class GroupNodeRecord : public ::testing::Test {
protected:
    static constexpr int kText = 63, kLabels = 64;
    void SetUp() override {
        unit_capture(kText);
        unit_capture(kLabels);
    }
    void TearDown() override {
        unit_close(kText);
        unit_close(kLabels);
    }
};

TEST_F(GroupNodeRecord, MoreCandidatesThanKeptTakeTheNearestDistinctNodes) {
    // External ids 10 times the internal numbers.
    std::vector<Word> mnpex;
    for (Word k = 1; k <= 9; ++k) mnpex.push_back(10 * k);
    std::vector<std::int64_t> nodes{7, 3, 7}, panel{101, 102, 103};
    std::int64_t nmax = 2;
    write_nearest_node_group(nmax, nodes, {1.0, 2.0, 0.5}, panel, 5, mnpex, kText, kLabels);
    EXPECT_EQ(nmax, 2);
    EXPECT_EQ(nodes, (std::vector<std::int64_t>{70, 30}));
    EXPECT_EQ(panel, (std::vector<std::int64_t>{103, 102}));
    EXPECT_EQ(take_lines(kText), (testing::Lines{"'", "'", "'            GroupID    Stru-Node IDs .... ",
                                                 " GroupNode        5        70        30"}));
    EXPECT_EQ(take_lines(kLabels),
              (testing::Lines{" NodeLabel        70   Group:       5,  StruNode:       70,  PanelNode:      103",
                              " NodeLabel        30   Group:       5,  StruNode:       30,  PanelNode:      102"}));

    // Candidates that repeat keep fewer nodes than asked.
    nodes = {4, 4, 4};
    panel = {1, 2, 3};
    nmax = 2;
    write_nearest_node_group(nmax, nodes, {3.0, 2.0, 2.0}, panel, 5, mnpex, kText, kLabels);
    EXPECT_EQ(nmax, 1);
    EXPECT_EQ(panel, (std::vector<std::int64_t>{2}));
}

TEST_F(GroupNodeRecord, FewCandidatesAreKeptInOrderAndLongRecordsContinue) {
    std::vector<Word> mnpex;
    for (Word k = 1; k <= 300; ++k) mnpex.push_back(k);
    // 3 candidates, 5 to keep: all, in order, repeats kept.
    std::vector<std::int64_t> nodes{9, 2, 9}, panel{1, 2, 3};
    std::int64_t nmax = 5;
    write_nearest_node_group(nmax, nodes, {3.0, 2.0, 1.0}, panel, 8, mnpex, kText, kLabels);
    EXPECT_EQ(nmax, 3);
    EXPECT_EQ(take_lines(kText).back(), " GroupNode        8         9         2         9");
    take_lines(kLabels);

    // 250 kept nodes: lines of 99 ids, the further ones after 19 blanks so
    // that the record reads back as one.
    nodes.clear();
    panel.clear();
    for (std::int64_t k = 1; k <= 250; ++k) {
        nodes.push_back(k);
        panel.push_back(k);
    }
    nmax = 250;
    write_nearest_node_group(nmax, nodes, std::vector<double>(250, 1.0), panel, 8, mnpex, kText, kLabels);
    const auto lines = take_lines(kText);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3].size(), 19u + 99u * 10u);
    EXPECT_EQ(lines[3].substr(0, 29), " GroupNode        8         1");
    EXPECT_EQ(lines[4].size(), 19u + 99u * 10u);
    EXPECT_EQ(lines[4].substr(0, 29), std::string(19, ' ') + "       100");
    EXPECT_EQ(lines[5].size(), 19u + 52u * 10u);
    EXPECT_EQ(lines[5].substr(lines[5].size() - 10), "       250");
    EXPECT_EQ(take_lines(kLabels).size(), 250u);
}

}  // namespace
}  // namespace korvane
