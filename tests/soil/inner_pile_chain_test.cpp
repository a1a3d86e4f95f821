// The inner pile inside a main pile (build_inner_pile), its walk down the main pile
// (next_pile_node_below) and its extension below the main pile's tip (make_inner_pile_tail), on the
// model of pile_fixture.h: a main pile of four beams from z 0 to z -25 and
// an inner pile that ends above, at, just below and well below its tip.
#include "soil/inner_pile_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/model_codes.h"
#include "pile_fixture.h"
#include "support/lines.h"

namespace korvane {
namespace {

using piletest::PileFixture;
using testing::kPrint;
using testing::Lines;
using testing::split_lines;

// The main pile 901 (row 1): nodes 1 (head, z 0), 2 (-5), 3 (-15),
// 4 (-22.5), 5 (tip, -25); beams 1-2, 2-3, 3-4, 4-5 with a soil spring at
// each lower node, and before them a beam of pile 902 from node 2 down to
// node 6 (-10). Materials 1 and 2, pipes 1 (2.0 x 0.05) and 2 (1.0 x 0.025).
void main_pile(PileFixture& f) {
    const double z[] = {0, -5, -15, -22.5, -25};
    for (const double v : z) f.node(0, 0, v);
    f.node(1, 0, -10);
    int st = 0;
    f.material(1, 1, {2.1e8, 0.3, 355e3});
    f.material(2, 1, {2.1e8, 0.3, 355e3});
    f.m.add_pipe(2.0, 0.05, st);
    f.m.add_pipe(1.0, 0.025, st);
    const auto mark = [&](std::int64_t e, Word pile) { f.mel2pi[static_cast<std::size_t>(2 * e - 2)] = pile; };
    mark(f.m.add_element(elt::kBeam, {2, 6}, {0, 0}, 1, 1, 0, 0, st), 902);
    for (Word n = 1; n <= 4; ++n) {
        const Word below = static_cast<Word>(n + 1);
        mark(f.m.add_element(elt::kBeam, {n, below}, {0, 0}, 1, 1, 0, 0, st), 901);
        mark(f.m.add_element(elt::kGroundSpring48, {below}, {}, 1, 0, 0, 0, st), 901);
    }
    f.s.npile = 1;
    const Word main_row[] = {901, 1, 5, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int w = 1; w <= 12; ++w) f.s.pile(1, w) = main_row[w - 1];
    const double gc[] = {1, 1, 2.0, 0.05};
    for (int k = 0; k < 4; ++k) f.s.geo_column(1).set(k + 1, gc[k]);
}

// The inner pile 77 in the main pile: head node 7 at the main head, tip
// node 8 at INNER_TIP; material 2, pipe geometry 2, a ZL material (id 3)
// of ZL_TYPE. The status of build_inner_pile.
struct Inner {
    std::int64_t npilgeo = 1;
    Word group_id = 40;
    std::vector<Word> row = std::vector<Word>(20, 0);
    std::int64_t tip = 0;

    int make(PileFixture& f, double inner_tip, Word zl_type = mat::kBearing) {
        const auto zl = static_cast<Word>(f.material(3, zl_type, {1e9}));
        f.node(0, 0, 0);
        tip = f.node(0, 0, inner_tip);
        const Word r[] = {77, 7, static_cast<Word>(tip), 1, 2, 2, 0, zl};
        for (int w = 0; w < 8; ++w) row[static_cast<std::size_t>(w)] = r[w];
        InnerPileRun run{f.m, f.s, npilgeo, group_id, elt::kGroundSpring48};
        int st = 0;
        build_inner_pile(row, run, kPrint, st);
        return st;
    }
};

class InnerPile : public ::testing::Test {
protected:
    PileFixture f{2, 1};
    Inner in;

    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
        main_pile(f);
    }
    void TearDown() override {
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
    int make(double inner_tip, Word zl_type = mat::kBearing) { return in.make(f, inner_tip, zl_type); }
    std::vector<Word> types(std::int64_t from) const {
        return std::vector<Word>(f.meltyp.begin() + from - 1, f.meltyp.begin() + f.m.nel);
    }
    std::vector<Word> nodes_of(std::int64_t e) const { return {f.m.node_of(e, 1), f.m.node_of(e, 2)}; }
    static std::string terminal() { return unit_take(kTerminalOut); }
};

TEST_F(InnerPile, TheWalkTakesTheNextNodeOfThePileBelow) {
    const NodeElementIndex at(f.mnpc, f.mpmnpc, f.m.nel, f.m.nnp);
    // At node 2 the beam of pile 902 comes first; the beam back up to node
    // 1 is passed over; the springs too.
    EXPECT_EQ(next_pile_node_below(901, 1, f.m, at), 2);
    EXPECT_EQ(next_pile_node_below(901, 2, f.m, at), 3);
    EXPECT_EQ(next_pile_node_below(902, 2, f.m, at), 6);
    EXPECT_EQ(next_pile_node_below(901, 4, f.m, at), 5);
    EXPECT_EQ(next_pile_node_below(901, 5, f.m, at), 0);  // the tip
    EXPECT_EQ(next_pile_node_below(903, 1, f.m, at), 0);
}

TEST_F(InnerPile, EndingAboveTheMainTipStopsAtTheLastMainNodeAboveIt) {
    const std::int64_t nel0 = f.m.nel;
    ASSERT_EQ(make(-20), 0);
    // Inner nodes 9 (-5) and 10 (-15); beam 7-9, spring 7-1, beam 9-10,
    // spring 9-2. The inner tip (node 8) gets nothing.
    EXPECT_EQ(f.m.nnp, 10);
    EXPECT_EQ(types(nel0 + 1), (std::vector<Word>{15, 495, 15, 495}));
    EXPECT_EQ(nodes_of(nel0 + 1), (std::vector<Word>{7, 9}));
    EXPECT_EQ(nodes_of(nel0 + 2), (std::vector<Word>{7, 1}));
    EXPECT_EQ(nodes_of(nel0 + 3), (std::vector<Word>{9, 10}));
    EXPECT_EQ(nodes_of(nel0 + 4), (std::vector<Word>{9, 2}));
    EXPECT_EQ(f.m.x(10, 3), -15.0);
    EXPECT_EQ(std::vector<Word>(f.melmat.begin() + nel0, f.melmat.begin() + nel0 + 4), (std::vector<Word>{2, 3, 2, 3}));
    EXPECT_EQ(std::vector<Word>(f.melgeo.begin() + nel0, f.melgeo.begin() + nel0 + 4), (std::vector<Word>{2, 2, 2, 2}));
    EXPECT_EQ(f.s.npile, 1);
    EXPECT_EQ(terminal(), "  Bottom of Pile      :   -25.000\n"
                          "  Bottom of inner pipe:   -20.000\n"
                          "  iBelow Pile Flag    :         0\n"
                          "  iTerm Pipe  Flag    :         1\n"
                          "  Last common node, Z :   -15.000\n"
                          "  Lowest pipe , Z     :   -20.000\n");
}

TEST_F(InnerPile, EndingAtOrJustBelowTheMainTipFollowsItToTheTip) {
    // At the tip: four inner nodes down to -25, the main pile ends (iBelow).
    const std::int64_t nel0 = f.m.nel;
    ASSERT_EQ(make(-25), 0);
    EXPECT_EQ(f.m.nnp, 12);
    EXPECT_EQ(f.m.nel - nel0, 8);
    EXPECT_EQ(f.m.x(12, 3), -25.0);
    EXPECT_EQ(nodes_of(nel0 + 8), (std::vector<Word>{11, 4}));  // the last spring: 3rd inner node to node 4
    EXPECT_NE(terminal().find("  iBelow Pile Flag    :         1\n  iTerm Pipe  Flag    :         0\n"
                              "  Last common node, Z :   -25.000\n"),
              std::string::npos);
    EXPECT_EQ(f.s.npile, 1);
}

TEST_F(InnerPile, ATipWithinAMillionthOfTheLastCommonNodeEndsThere) {
    const std::int64_t nel0 = f.m.nel;
    ASSERT_EQ(make(-25.0000001), 0);
    EXPECT_EQ(f.m.nel - nel0, 8);
    EXPECT_EQ(f.s.npile, 1);  // no pile of its own
    EXPECT_EQ(terminal().find("MOD_0131"), std::string::npos);
}

TEST_F(InnerPile, ReachingBelowTheMainTipGoesOnAsAPileOfItsOwn) {
    // Soil of curve materials 21, 22, 23 in layers 0..-10, -10..-20,
    // -20..-40; the extension from -25 to -35 lies in the third.
    f.profile(1, {-1, 1, 0, 1, 1, 1, 0, -10, 21, 22, 0, -10, -20, 21, 22, 0, -20, -40, 21, 22, 23});
    for (Word id = 21; id <= 23; ++id) f.material(id, 2, {4, 0, 0, 0, 0, 0, 0, 2, 1000, 0.01, 2000, 0.1});
    const std::int64_t nel0 = f.m.nel;
    ASSERT_EQ(make(-35), 0) << unit_take(kPrint);
    // The walk as at the tip: 8 elements, the last inner node 12 at -25.
    // Then the pile 77: geometry column 2 (a single pipe of 1.0 x 0.025),
    // row 2 from node 12 to the tip, its axis element, then beam and spring
    // at -27.5 (halfway from the layer's top to the tip) and at the tip.
    EXPECT_EQ(f.s.npile, 2);
    EXPECT_EQ(in.npilgeo, 2);
    const RealView gc = f.s.geo_column(2);
    EXPECT_EQ(gc[2], 1.0);
    EXPECT_EQ(gc[3], 1.0);
    EXPECT_EQ(gc[4], 0.025);
    EXPECT_EQ(f.s.pile(2, 1), 77);
    EXPECT_EQ(f.s.pile(2, 2), 12);
    EXPECT_EQ(f.s.pile(2, 3), in.tip);
    EXPECT_EQ(f.s.pile(2, 4), 1);
    EXPECT_EQ(f.s.pile(2, 5), 2);
    EXPECT_EQ(f.s.pile(2, 6), 2);
    EXPECT_EQ(types(nel0 + 9), (std::vector<Word>{45, 15, 48, 15, 48}));
    EXPECT_EQ(nodes_of(nel0 + 9), (std::vector<Word>{12, static_cast<Word>(in.tip)}));
    EXPECT_EQ(f.melex[static_cast<std::size_t>(nel0 + 8)], 77);
    EXPECT_EQ(f.m.node_of(nel0 + 10, 1), 12);
    EXPECT_EQ(f.m.x(f.m.node_of(nel0 + 10, 2), 3), -27.5);
    EXPECT_EQ(f.m.x(f.m.node_of(nel0 + 12, 2), 3), -35.0);
    EXPECT_EQ(f.melgeo[static_cast<std::size_t>(nel0 + 9)], 2);  // the inner geometry
    EXPECT_EQ(f.melgeo[static_cast<std::size_t>(nel0 + 11)], 2);
    // The springs have their materials, and the two groups follow id 40.
    EXPECT_GT(f.melmat[static_cast<std::size_t>(nel0 + 10)], 3);
    EXPECT_GT(f.melmat[static_cast<std::size_t>(nel0 + 12)], 3);
    EXPECT_EQ(in.group_id, 42);
    EXPECT_NE(terminal().find("  MOD_0131 \n  Bottom of Pile      :   -25.000\n  Bottom of inner pipe:   -35.000\n"),
              std::string::npos);
}

TEST_F(InnerPile, TheSpringTypeFollowsTheZlMaterial) {
    struct Case {
        Word material_type;
        Word element_type;
    };
    for (const Case c : {Case{3, 49}, Case{15, 494}, Case{18, 495}, Case{23, 496}, Case{26, 498}}) {
        SCOPED_TRACE(c.material_type);
        PileFixture g{2, 1};
        main_pile(g);
        const std::int64_t nel0 = g.m.nel;
        Inner i;
        ASSERT_EQ(i.make(g, -20, c.material_type), 0);
        EXPECT_EQ(std::vector<Word>(g.meltyp.begin() + nel0, g.meltyp.begin() + g.m.nel),
                  (std::vector<Word>{15, c.element_type, 15, c.element_type}));
    }
}

TEST_F(InnerPile, AZlMaterialOfAnotherTypeIsRefused) {
    const std::int64_t nel0 = f.m.nel;
    EXPECT_EQ(make(-20, 1), -1);
    EXPECT_EQ(f.m.nel, nel0);
    EXPECT_EQ(split_lines(unit_take(kPrint)), (Lines{"*** ERROR IN MOD_0118 ***"}));
}

// A pile table without room for the extension's row: the walk stays, the
// extension stops before making anything, both routines name themselves.
TEST(InnerPileRoom, NoRowLeftForTheExtension) {
    unit_capture(kPrint);
    unit_capture(kTerminalOut);
    PileFixture f{1, 1};
    main_pile(f);
    f.profile(1, {-1, 1, 0, 1, 1, 1, 0, -10, 21, 22, 0, -10, -20, 21, 22, 0, -20, -40, 21, 22, 23});
    const std::int64_t nel0 = f.m.nel;
    Inner in;
    EXPECT_EQ(in.make(f, -35), -1);
    EXPECT_EQ(f.m.nel - nel0, 8);
    EXPECT_EQ(f.s.npile, 1);
    const Lines lines = split_lines(unit_take(kPrint));
    EXPECT_EQ(lines, (Lines{"", "   No room in array MPILE                :         20", "*** ERROR IN MOD_0131 ***",
                            "*** ERROR IN MOD_0118 ***"}));
    unit_close(kPrint);
    unit_close(kTerminalOut);
}

}  // namespace
}  // namespace korvane
