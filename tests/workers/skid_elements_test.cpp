// The skid generators: element counts of the main beams, the nodes on a
// line, the contact ids over a run.
#include "workers/skid_elements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr int kSkidPrint = 0;

std::int64_t count_lines(const GeneratedData& out, const std::string& head) {
    return std::count_if(out.lines.begin(), out.lines.end(),
                         [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

TEST(SkidFriction, ElementCountsRoundToTheNearest) {
    struct Case {
        double barge, skid, h;
        std::int64_t nodes, beams, friction;
    };
    // 10 / 2 and 6 / 2; 5 / 2 = 2.5 rounds away from zero to 3.
    const Case cases[] = {{10.0, 6.0, 2.0, 6 + 4, 5 + 3, 24}, {5.0, 2.0, 2.0, 4 + 2, 3 + 1, 8}};
    for (const Case& c : cases) {
        SkidBeams b;
        b.b2 = {c.barge, 0.0, 0.0};
        b.s1 = {0.0, 0.0, 1.0};
        b.s2 = {c.skid, 0.0, 1.0};
        GeneratedData out;
        int ierr = 0;
        SKIDFR(b, 10000, c.h, 1.0E8, 0.1, out, kSkidPrint, ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(count_lines(out, " NODE "), c.nodes);
        EXPECT_EQ(count_lines(out, " BEAM "), c.beams + c.friction);
    }
}

TEST(SkidFriction, AMainBeamShorterThanHalfAnElementIsRefused) {
    SkidBeams b;
    b.b2 = {10.0, 0.0, 0.0};
    b.s2 = {0.9, 0.0, 0.0};
    GeneratedData out;
    int ierr = 0;
    SKIDFR(b, 10000, 2.0, 1.0E8, 0.1, out, kSkidPrint, ierr);
    EXPECT_EQ(ierr, -1);
}

TEST(SkidFriction, NodesOnALineWithinItsEnds) {
    // Nodes 1-3 on the barge line y = 0 (node 3 beyond its end), 4-5 on the
    // skid line y = 1.
    std::vector<Word> ids{1, 2, 3, 4, 5};
    std::vector<double> xyz{0, 0, 0, 4, 0, 0, 11, 0, 0, 0, 1, 0, 4, 1, 0};
    GeneratedData out;
    int ierr = 0;
    const SkidModel m{ids, 5, {}, {}, RealView(std::span<double>(xyz))};
    skid_friction_on_model_nodes(10000, m, {{0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, 0.1}, 1.0E8, 0.1, out,
                                 kSkidPrint, ierr);
    ASSERT_EQ(ierr, 0);
    std::vector<std::string> beams;
    for (const std::string& l : out.lines)
        if (l.rfind(" BEAM ", 0) == 0) beams.push_back(l);
    EXPECT_EQ(beams, (std::vector<std::string>{" BEAM         13001        1        4    13001    13001",
                                               " BEAM         13002        1        5    13001    13001",
                                               " BEAM         13003        2        4    13001    13001",
                                               " BEAM         13004        2        5    13001    13001"}));
    // L_ini = 1.1 x 1, v = (4 + 4) / 2.
    EXPECT_NE(std::find(out.lines.begin(), out.lines.end(),
                        " Damage  LengthControl   1.100   4.148     Mat      13001"),
              out.lines.end());
}

TEST(SkidContact, AnotherPlaneCodeFailsWithoutALine) {
    std::vector<Word> ids{1, 2}, mnpc{1, 2}, mpmnpc{1, 3};
    std::vector<double> xyz{0, 0, 0, 1, 0, 0};
    SkidModel m{ids, 2, mnpc, mpmnpc, RealView(std::span<double>(xyz))};
    std::vector<std::int64_t> handled;
    StampMarks marks(2);
    GeneratedData out;
    int ierr = 0;
    SKIDCT(10000, m, {{-1, 2, -1, 1}, 14, 1.0E6, 0.5}, {1}, handled, marks, out, kSkidPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(out.lines.empty());
    // An empty element list does nothing, whatever the code.
    ierr = 0;
    SKIDCT(10000, m, {{-1, 2, -1, 1}, 14, 1.0E6, 0.5}, {}, handled, marks, out, kSkidPrint, ierr);
    EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace korvane
