// The shape of a mooring line: its ends, the sag parameter's search and the
// straight branch.
#include "workers/mooring_lines.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korvane {
namespace {

constexpr int kMooringPrint = 0;

TEST(MooringShape, TheSaggingLineRunsThroughBothEnds) {
    std::vector<std::array<double, 2>> pts;
    int kind = -1, ierr = 0;
    mooring_line_points(1000.0, -100.0, 0.0, 30, pts, kind, kMooringPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(kind, 0);
    ASSERT_EQ(pts.size(), 31U);
    EXPECT_NEAR(pts.front()[0], 0.0, 1e-9);
    EXPECT_NEAR(pts.front()[1], -100.0, 1e-9);
    EXPECT_NEAR(pts.back()[0], 1000.0, 1e-9);
    EXPECT_NEAR(pts.back()[1], 0.0, 1e-9);
    // Below the chord in between.
    EXPECT_LT(pts[15][1], -50.0);
}

TEST(MooringShape, ASteepLineIsStraight) {
    std::vector<std::array<double, 2>> pts;
    int kind = -1, ierr = 0;
    mooring_line_points(0.5, -100.0, 0.0, 4, pts, kind, kMooringPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(kind, 1);
    ASSERT_EQ(pts.size(), 5U);
    EXPECT_DOUBLE_EQ(pts[1][0], 0.125);
    EXPECT_DOUBLE_EQ(pts[1][1], -75.0);
}

TEST(MooringShape, TheSagParameterSearch) {
    int ierr = 0;
    // Ends at the same height: the line dips below them for every c, so the
    // first value tried ends the search.
    EXPECT_NEAR(mooring_sag_parameter(-0.1, -0.1, kMooringPrint, ierr), 10.1, 1e-9);
    // A steep chord: no tried c makes the line dip below its lower end.
    EXPECT_EQ(mooring_sag_parameter(-1000.0, 0.0, kMooringPrint, ierr), 100.0);
    // A gentle line that dips at its anchor already for c = 10.
    EXPECT_NEAR(mooring_sag_parameter(-0.1875, 0.0, kMooringPrint, ierr), 10.1, 1e-9);
    // Between: the result is the last c whose line stays above the lower end
    // (the slope at the anchor, 0.5 - 2 sinh(1/c), turns negative below 4.07).
    const double c = mooring_sag_parameter(-0.5, 0.0, kMooringPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(c, 4.1, 1e-9);
    EXPECT_GE(mooring_lowest_height(c, -0.5, 0.0, kMooringPrint, ierr), -0.5);
    EXPECT_LT(mooring_lowest_height(c - 0.1, -0.5, 0.0, kMooringPrint, ierr), -0.5);
    EXPECT_EQ(ierr, 0);
}

TEST(MooringShape, ANonPositiveSagParameterFails) {
    int ierr = 0;
    mooring_line_height(0.5, 0.0, 0.0, 0.0, kMooringPrint, ierr);
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    mooring_lowest_height(-1.0, 0.0, 0.0, kMooringPrint, ierr);
    EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace korvane
