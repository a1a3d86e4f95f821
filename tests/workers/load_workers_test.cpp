// The load workers: end forces of an axial force, the triangles of two-node
// elements and the pressure on them, the moving of node loads to the
// nearest node, the floor load, and the time-history loads of a table.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"
#include "workers/load_generation.h"
#include "workers/load_moving.h"
#include "workers/time_history_loads.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

// The print unit and the terminal kept in memory for the test.
struct Captured {
    Captured() {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    ~Captured() {
        unit_take(kPrint);
        unit_take(kTerminalOut);
    }
};

RealView load_view(std::vector<double>& v) { return RealView(std::span<double>(v)); }
IntArray ints(std::vector<Word>& v) { return IntArray(v); }

// Nodes and elements (node lists, 1-based internal numbers) with the
// elements at each node.
struct Mesh {
    std::vector<double> xyz;
    std::vector<Word> mnpex, mpmnpc{1}, mnpc, mnelnp, melnp;
    std::int64_t mxelnp = 0;

    Mesh(std::vector<std::array<double, 3>> nodes, std::vector<std::vector<Word>> elements) {
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            for (double c : nodes[n]) xyz.push_back(c);
            mnpex.push_back(static_cast<Word>(n + 1) * 10);
        }
        std::vector<std::vector<Word>> at(nodes.size());
        for (std::size_t e = 0; e < elements.size(); ++e) {
            for (Word n : elements[e]) {
                mnpc.push_back(n);
                at[static_cast<std::size_t>(n - 1)].push_back(static_cast<Word>(e + 1));
            }
            mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        }
        for (const auto& a : at) mxelnp = std::max<std::int64_t>(mxelnp, static_cast<std::int64_t>(a.size()));
        for (const auto& a : at) {
            mnelnp.push_back(static_cast<Word>(a.size()));
            for (std::int64_t s = 0; s < mxelnp; ++s)
                melnp.push_back(s < static_cast<std::int64_t>(a.size()) ? a[static_cast<std::size_t>(s)] : 0);
        }
    }
    std::int64_t nnp() const { return static_cast<std::int64_t>(mnpex.size()); }
    std::int64_t nel() const { return static_cast<std::int64_t>(mpmnpc.size()) - 1; }

    std::vector<Triangle> triangles() {
        std::vector<Triangle> tri;
        int ierr = 0;
        ELMNOD({nnp(), nel(), mnpc, mpmnpc, load_view(xyz), mxelnp, mnelnp, melnp}, tri, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        return tri;
    }
    Lines pressure(double q) {
        std::vector<std::string> out;
        int ierr = 0;
        triangle_pressure_node_loads(triangles(), nnp(), load_view(xyz), q, 9, mnpex, out, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        return out;
    }
};

const std::string kHeading = "'            Load Case  Node ID        L O A D   I N T E N S I T Y ";

TEST(LoadWorkers, AxialForceEndForces) {
    const Captured captured;
    Mesh m({{0, 0, 0}, {5, 0, 0}, {1, 1, 1}, {1, 1, 4}}, {{1, 2}, {3, 4}, {1}});
    std::vector<double> fend(12, 7.0);
    int ierr = 0;
    axial_force_end_forces(1000.0, 1, m.mnpc, m.mpmnpc, load_view(m.xyz), load_view(fend), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(fend, (std::vector<double>{1000, 0, 0, 0, 0, 0, -1000, 0, 0, 0, 0, 0}));
    // A vertical element.
    axial_force_end_forces(-2.0, 2, m.mnpc, m.mpmnpc, load_view(m.xyz), load_view(fend), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(fend[2], -2.0, 1e-15);
    EXPECT_NEAR(fend[8], 2.0, 1e-15);
    // An element of one node.
    axial_force_end_forces(1.0, 3, m.mnpc, m.mpmnpc, load_view(m.xyz), load_view(fend), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN LOA_0123 ***"}));
}

TEST(LoadWorkers, TrianglesOfTwoNodeElements) {
    const Captured captured;
    // Three beams in a triangle: one triangle, found from the first beam.
    Mesh tri({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}}, {{1, 2}, {2, 3}, {3, 1}});
    // (1, 3, 2) turned upwards.
    EXPECT_EQ(tri.triangles(), (std::vector<Triangle>{{1, 2, 3}}));
    // The pressure -2 on its area 3: -2 on each node, whatever the order.
    const Lines expected = {"'", kHeading,
                            " NODELOAD          9        10    0.00000E+00    0.00000E+00   -2.00000E+00",
                            " NODELOAD          9        20    0.00000E+00    0.00000E+00   -2.00000E+00",
                            " NODELOAD          9        30    0.00000E+00    0.00000E+00   -2.00000E+00", "'"};
    EXPECT_EQ(tri.pressure(-2.0), expected);
    Mesh reversed({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}}, {{3, 1}, {2, 1}, {3, 2}});
    EXPECT_EQ(reversed.pressure(-2.0), expected);

    // A square without a diagonal: none; with one: two, the shared nodes
    // getting twice the load.
    Mesh square({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}});
    EXPECT_TRUE(square.triangles().empty());
    EXPECT_EQ(square.pressure(1.0), (Lines{"'", kHeading, "'"}));
    Mesh split({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {1, 3}});
    EXPECT_EQ(split.triangles().size(), 2u);
    const Lines lines = split.pressure(-3.0);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2], " NODELOAD          9        10    0.00000E+00    0.00000E+00   -4.00000E+00");
    EXPECT_EQ(lines[3], " NODELOAD          9        20    0.00000E+00    0.00000E+00   -2.00000E+00");

    // A shell among the beams is no two-node element.
    Mesh shell({{0, 0, 0}, {3, 0, 0}, {0, 2, 0}}, {{1, 2}, {2, 3}, {1, 2, 3}});
    EXPECT_TRUE(shell.triangles().empty());
}

TEST(LoadWorkers, PressureOnAnInclinedTriangle) {
    const Captured captured;
    // The plane z = x, area sqrt(2)/2: each node gets A·Q/3 along the upward
    // normal (-1, 0, 1)/sqrt(2), equal horizontal and vertical parts.
    Mesh m({{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, {{1, 2}, {2, 3}, {3, 1}});
    const Lines lines = m.pressure(6.0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], " NODELOAD          9        10   -1.00000E+00    0.00000E+00    1.00000E+00");
}

TEST(LoadWorkers, DegenerateTriangleFailsThePressure) {
    const Captured captured;
    Mesh m({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{1, 2}, {2, 3}, {3, 1}});
    std::vector<std::string> out;
    int ierr = 0;
    triangle_pressure_node_loads(m.triangles(), m.nnp(), load_view(m.xyz), 1.0, 9, m.mnpex, out, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(out.empty());
    const Lines printed = take_lines(kPrint);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "*** ERROR IN LOA_0140 ***");
}

TEST(LoadWorkers, MovedToTheNearest) {
    const Captured captured;
    // Nodes 1..4 on the x axis at 0, 1, 2, 3; one load case, then two.
    std::vector<double> xyz{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 1.5, 0, 0};
    std::vector<double> con(6 * 5 * 2, 0.0);
    for (int n = 0; n < 5; ++n) {
        con[6 * n] = n + 1;           // case 1: Fx = node number
        con[30 + 6 * n + 5] = 10.0 * (n + 1);  // case 2: Mz
    }
    // Node 5 at 1.5 is as near to 2 as to 3: the first in the list wins;
    // node 1 is a candidate itself and keeps its load; node 4 goes to 3.
    std::vector<Word> src{1, 5, 4}, cand{1, 3, 2};
    int ierr = 0;
    MVLDNR({5, 2, load_view(xyz), load_view(con), {}}, ints(src), 3, ints(cand), 3, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<double> fx, mz;
    for (int n = 0; n < 5; ++n) {
        fx.push_back(con[6 * n]);
        mz.push_back(con[30 + 6 * n + 5]);
    }
    EXPECT_EQ(fx, (std::vector<double>{1, 2, 3 + 5 + 4, 0, 0}));
    EXPECT_EQ(mz, (std::vector<double>{10, 20, 30 + 50 + 40, 0, 0}));
    EXPECT_EQ(take_lines(kPrint), Lines{});
}

// The tree gives what comparing every pair in list order gives.
TEST(LoadWorkers, MovedLikeThePairwiseSearch) {
    const Captured captured;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> grid(0, 6);
    const int nnp = 400;
    std::vector<double> xyz;
    for (int k = 0; k < 3 * nnp; ++k) xyz.push_back(0.5 * grid(gen));  // many ties
    std::vector<Word> src, cand;
    for (int n = 1; n <= nnp; ++n) (n % 3 == 0 ? cand : src).push_back(n);
    std::shuffle(cand.begin(), cand.end(), gen);
    std::vector<double> con(6 * nnp), expected(6 * nnp);
    for (int k = 0; k < 6 * nnp; ++k) con[static_cast<std::size_t>(k)] = k % 7 - 3;
    expected = con;
    for (const Word s : src) {
        double best = 1e30;
        Word t = 0;
        for (const Word c : cand) {
            const double dx = xyz[3 * (c - 1)] - xyz[3 * (s - 1)], dy = xyz[3 * (c - 1) + 1] - xyz[3 * (s - 1) + 1],
                         dz = xyz[3 * (c - 1) + 2] - xyz[3 * (s - 1) + 2];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d < best) {
                best = d;
                t = c;
            }
        }
        if (t == s) continue;
        for (int w = 0; w < 6; ++w) {
            expected[static_cast<std::size_t>(6 * (t - 1) + w)] += expected[static_cast<std::size_t>(6 * (s - 1) + w)];
            expected[static_cast<std::size_t>(6 * (s - 1) + w)] = 0.0;
        }
    }
    int ierr = 0;
    MVLDNR({nnp, 1, load_view(xyz), load_view(con), {}}, ints(src), static_cast<std::int64_t>(src.size()), ints(cand),
           static_cast<std::int64_t>(cand.size()), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(con, expected);
}

TEST(LoadWorkers, FloorLoad) {
    const Captured captured;
    // Four nodes of a 2 x 3 floor at z = 1 (two on its bounds), one above.
    std::vector<double> xyz{0, 0, 1, 2, 0, 1, 2, 3, 1, 0, 3, 1, 1, 1, 5};
    std::vector<double> load(30, 0.0);
    std::vector<double> range{0, 0, 0, 2, 3, 2};
    double total = 0.0;
    int ierr = 0;
    FLRHIT({load_view(range), -10.0, 3, 1}, 5, load_view(xyz), load_view(load), total, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(total, -60.0);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(load[static_cast<std::size_t>(6 * n + 2)], -15.0);
    EXPECT_EQ(load[26], 0.0);
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{"", " nHit   :         4"}));
    // The floor in the x-z plane: the hit nodes lie on a line, area 0.
    FLRHIT({load_view(range), -10.0, 3, 2}, 5, load_view(xyz), load_view(load), total, kPrint, ierr);
    EXPECT_EQ(total, 0.0);
    // No node in the range: nothing.
    std::vector<double> empty{10, 10, 10, 11, 11, 11};
    FLRHIT({load_view(empty), -10.0, 3, 1}, 5, load_view(xyz), load_view(load), total, kPrint, ierr);
    EXPECT_EQ(total, 0.0);
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{"", " nHit   :         4", "", " nHit   :         0"}));
    // A plane or a component that does not exist.
    for (const auto& [idir, icomp] : {std::pair{4, 3}, std::pair{1, 7}, std::pair{0, 1}}) {
        ierr = 0;
        FLRHIT({load_view(range), -10.0, icomp, idir}, 5, load_view(xyz), load_view(load), total, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN FLRHIT ***"}));
    }
}

TEST(LoadWorkers, Ramp) {
    const Captured captured;
    struct Case {
        double x;
        std::int64_t n;
        double value;
    };
    for (const Case& c : {Case{-0.1, 2, 0.0}, Case{0.5, 0, 0.0}, Case{1.5, 2, 1.0}, Case{0.25, 2, 0.125},
                          Case{0.5, 2, 0.5}, Case{0.75, 2, 0.875}, Case{0.5, 3, 0.5}, Case{0.25, 3, 4 * 0.015625}})
        EXPECT_DOUBLE_EQ(RAMPFN(c.x, c.n), c.value) << c.x << " " << c.n;
    // The curve of 21 rows: factors 0, 0.02, 0.5, 1 at rows 1, 2, 6, 11.
    int ierr = 0;
    const std::array<double, 5> curve{4, 0, 10, 1, 2};
    EXPECT_EQ(LDHIST(0.0, curve, ierr), 0.0);
    EXPECT_DOUBLE_EQ(LDHIST(1.0, curve, ierr), 0.02);
    EXPECT_DOUBLE_EQ(LDHIST(5.0, curve, ierr), 0.5);
    EXPECT_DOUBLE_EQ(LDHIST(10.0, curve, ierr), 1.0);
    EXPECT_DOUBLE_EQ(LDHIST(12.0, curve, ierr), 1.0);
    // An amplitude below -1e20 is 1, an exponent below 1 is 2.
    EXPECT_DOUBLE_EQ(LDHIST(5.0, {4, 0, 10, -1e21, 0}, ierr), 0.5);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(LDHIST(5.0, {3, 0, 10, 1, 2}, ierr), 0.0);
    EXPECT_EQ(ierr, -1);
}

class TableFile : public ::testing::Test {
protected:
    void open(const std::string& text) {
        dir_.write("t.txt", text);
        ASSERT_EQ(unit_open_text(kUnit, dir_.file("t.txt"), OpenStatus::Old), 0);
    }
    void TearDown() override { unit_close(kUnit); }
    static constexpr int kUnit = 56;
    testing::TempDir dir_;
};

TEST_F(TableFile, CommentsWordsAndBlankLinesPassedOver) {
    const Captured captured;
    open("time Fx Fy Fz\n' comment\n\n   \n#1 2 3 4\n 0. 1 2 3\n!5 5 5 5\n0.5 4 5 6 ! a remark\n1.0 7 8\n");
    std::int64_t nlin = 0, ncol = 0;
    std::vector<double> tab;
    int ierr = 0;
    INP(kUnit, nlin, ncol, tab, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nlin, 2);
    EXPECT_EQ(ncol, 3);
    EXPECT_EQ(tab, (std::vector<double>{0, 1, 2, 3}));
    // A short row is filled with zeros; the counts come back as read.
    nlin = 2;
    ncol = 4;
    INP8(kUnit, nlin, ncol, tab, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nlin, 2);
    EXPECT_EQ(ncol, 3);
    EXPECT_EQ(tab, (std::vector<double>{0, 1, 2, 3, 1, 7, 8, 0}));
    // More values or rows than the limits.
    for (const auto& [rows, cols] : {std::pair<std::int64_t, std::int64_t>{2, 3}, {1, 4}}) {
        nlin = rows;
        ncol = cols;
        ierr = 0;
        INP8(kUnit, nlin, ncol, tab, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR in INP"}));
    }
}

TEST_F(TableFile, TooManyItemsOnALine) {
    const Captured captured;
    std::string line;
    for (int k = 0; k < 81; ++k) line += " 1";
    open(line + "\n");
    std::int64_t nlin = 0, ncol = 0;
    std::vector<double> tab;
    int ierr = 0;
    INP(kUnit, nlin, ncol, tab, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN INP"}));
}

// The series of node 10 from a table of times 0, 0.5, 1.5 (Points form),
// with a sign factor -1 on Fy, in the axes of a beam along global y (local
// x = global y, local y = -global x): the local (1, -2, 3) is the global
// (2, 1, 3); over three rows the ramp gives the factors 0, 1, 1.
TEST(LoadWorkers, TimeHistoryPoints) {
    const Captured captured;
    Mesh m({{0, 0, 0}, {0, 4, 0}}, {{1, 2}});
    std::vector<Word> melloc{0}, melex{501};
    std::vector<double> tab{0, 1, 2, 3, 0.5, 1, 2, 3, 1.5, 1, 2, 3};
    std::vector<std::string> out;
    int ierr = 0;
    time_history_node_loads({2, 1, m.mnpex, melex, m.mnpc, m.mpmnpc, load_view(m.xyz), melloc, RealView()}, tab,
                            {4, 3, {1, -1, 1, 1, 1, 1}, 7, 1, 1}, out, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const Lines expected = {
        "'",
        "'  Force Time Series for node           :        10",
        "'  Transformed from local Element ref   :       501",
        "",
        "'  Transformation Matrix :",
        "'                 0.000      -1.000       0.000",
        "'                 1.000       0.000       0.000",
        "'                 0.000       0.000       1.000",
        "",
        "'  Time Series Length                   :       1.500",
        "'  Time Series Increment                :       0.500",
        "'  First Generated Load Case ID         :         7",
        "'  Number of DOFs                       :         3",
        "'  Nomber of Time Series Points         :         3",
        "'",
        "'",
        "'         LoadCase NodeID   Fx   Fy   Fz   Mx   My   Mz",
        " NodeLoad       7      10    1    0    0    0    0    0",
        " NodeLoad       8      10    0    1    0    0    0    0",
        " NodeLoad       9      10    0    0    1    0    0    0",
        "'",
        "'",
        "'            LoadCase   TimeHist ",
        " LoadHist       7          7           ! X-Force",
        " LoadHist       8          8           ! Y-Force",
        " LoadHist       9          9           ! Z-Force",
        "'",
        "'            Hist ID   Type       Time    Val ",
        " TimeHist         7  Points   ",
        "                               0.0000  0.0000E+00",
        "                               0.5000  2.0000E+00",
        "                               1.5000  2.0000E+00",
        "'",
        "'            Hist ID   Type       Time    Val ",
        " TimeHist         8  Points   ",
        "                               0.0000  0.0000E+00",
        "                               0.5000  1.0000E+00",
        "                               1.5000  1.0000E+00",
        "'",
        "'            Hist ID   Type       Time    Val ",
        " TimeHist         9  Points   ",
        "                               0.0000  0.0000E+00",
        "                               0.5000  3.0000E+00",
        "                               1.5000  3.0000E+00",
        "'",
        "'     -----------  e o f  ------------      ",
    };
    EXPECT_EQ(out, expected);
}

TEST(LoadWorkers, TimeHistoryRefusals) {
    const Captured captured;
    Mesh m({{0, 0, 0}, {0, 4, 0}, {1, 1, 1}}, {{1, 2}, {1, 2, 3}});
    std::vector<Word> melloc{0, 0}, melex{501, 502};
    struct Case {
        std::int64_t ncol, lc, iel;
        Lines lines;
    };
    const Case cases[] = {
        {5, 1, 0,
         {"   The table holds 5 values a line: a time history takes 4 (the time and three forces) or 7 (and three "
          "moments)",
          "*** ERROR IN LOA_0153 ***"}},
        {4, 1, 2,
         {"   Element 502, whose axes the forces are given in, is no two-node element with a length",
          "*** ERROR IN LOA_0153 ***"}},
        // Load cases that would fill the field after "NodeLoad".
        {4, 9999999, 0,
         {"   Number too wide for its field in record: NodeLoad  Id:          10", "*** ERROR IN LOA_0153 ***"}},
    };
    for (const Case& c : cases) {
        std::vector<double> tab(static_cast<std::size_t>(2 * c.ncol), 1.0);
        std::vector<std::string> out;
        int ierr = 0;
        time_history_node_loads({3, 2, m.mnpex, melex, m.mnpc, m.mpmnpc, load_view(m.xyz), melloc, RealView()}, tab,
                                {c.ncol, 2, {1, 1, 1, 1, 1, 1}, c.lc, 1, c.iel}, out, kPrint, ierr);
        EXPECT_EQ(ierr, -1) << c.ncol;
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(take_lines(kPrint), c.lines) << c.ncol;
    }
}

}  // namespace
}  // namespace korvane
