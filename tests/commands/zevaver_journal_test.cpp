#include "commands/zevaver_journal.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::Lines;

// Joint 101 between chords 11 and 12 with braces 21 (0.5 x 0.02) and 22
// (0.8 x 0.02), or the same in millimetres; the lines of its block.
Lines block(double scale) {
    JournalJoint j;
    j.joint_id = 101;
    j.chord_ids = {11, 12};
    j.d = 1.2 * scale, j.t = 0.03 * scale;
    j.brace_ids = {21, 22};
    j.db = {0.5 * scale, 0.8 * scale};
    j.tb = {0.02 * scale, 0.02 * scale};
    j.a = {{0.5 * scale, 0.0, 0.0}, {0.6 * scale, 0.0, 0.2 * scale}};
    j.b = {{4.0 * scale, 0.0, 2.0 * scale}, {4.0 * scale, 1.0 * scale, -1.0 * scale}};
    unit_capture(testing::kTerminalStandIn);
    PTKWRI(j, "01-02-03", "04:05:06", testing::kTerminalStandIn);
    Lines lines = testing::take_lines(testing::kTerminalStandIn);
    unit_close(testing::kTerminalStandIn);
    return lines;
}

// The lines that follow the first line equal to HEAD.
Lines after(const Lines& lines, const std::string& head, std::size_t n) {
    for (std::size_t k = 0; k < lines.size(); ++k)
        if (lines[k] == head) return Lines(lines.begin() + static_cast<long>(k) + 1,
                                           lines.begin() + static_cast<long>(std::min(lines.size(), k + 1 + n)));
    return {};
}

// Both braces are three times the larger brace diameter long (2.4); the
// middle point of a brace lies 10 below its far point's third coordinate
// when that is above the joint end's, 10 above otherwise; a model of
// millimetres (walls thicker than 1.0) has the offset 1000 and one decimal.
TEST(JournalTest, BraceShapesAndPositions) {
    const Lines m = block(1.0);
    EXPECT_EQ(m[8], "% -  GENERATED  by   K o r v a n e  :      01-02-03   04:05:06");
    EXPECT_EQ(after(m, "%  Create Cord Based on Element:        11", 2),
              (Lines{"%", "CREATE CHORD SHAPE        1.2000      0.0300      2.4000      2.4000"}));
    EXPECT_EQ(after(m, "%  Create Brace no  1 based on Element:        21", 3),
              (Lines{"% -----------------------------------------------------", "%",
                     "CREATE BRACE SHAPE        0.5000      0.0200      2.4000 NO-CONE "}));
    EXPECT_EQ(after(m, "CREATE BRACE SHAPE        0.5000      0.0200      2.4000 NO-CONE ", 1),
              (Lines{"POSITION   0.500   0.000   0.000   4.000   0.000   2.000   2.000   0.000  -4.000"}));
    EXPECT_EQ(after(m, "CREATE BRACE SHAPE        0.8000      0.0200      2.4000 NO-CONE ", 1),
              (Lines{"POSITION   0.600   0.000   0.200   4.000   1.000  -1.000   2.000   0.500   4.500"}));
    const Lines mm = block(1000.0);
    EXPECT_EQ(after(mm, "CREATE BRACE SHAPE      500.0000     20.0000   2400.0000 NO-CONE ", 1),
              (Lines{"POSITION   500.0     0.0     0.0  4000.0     0.0  2000.0  2000.0     0.0   500.0"}));
    EXPECT_EQ(after(mm, "CREATE BRACE SHAPE      800.0000     20.0000   2400.0000 NO-CONE ", 1),
              (Lines{"POSITION   600.0     0.0   200.0  4000.0  1000.0 -1000.0  2000.0   500.0     0.0"}));
    // The closing block: every line but the first and the last two is 55
    // characters long.
    ASSERT_GE(m.size(), 22u);
    const std::size_t first = m.size() - 22;
    EXPECT_EQ(m[first - 1], "%");  // the last brace's block ends
    EXPECT_EQ(m[first], "%");
    for (std::size_t k = first + 1; k < m.size() - 2; ++k) EXPECT_EQ(m[k].size(), 55u) << m[k];
    EXPECT_EQ(m[first + 4], "%" + std::string(54, ' '));
    EXPECT_EQ(m[m.size() - 2], "%");
    EXPECT_EQ(m[m.size() - 1], "%");
}

}  // namespace
}  // namespace korvane
