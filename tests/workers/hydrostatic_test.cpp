#include "workers/hydrostatic.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

TEST(HydrostaticTest, PressureBelowTheSurface) {
    // A four-node shell at z = -10, a three-node shell at z = +1, a beam.
    const std::vector<Word> mpmnpc{1, 5, 8, 10}, mnpc{1, 2, 3, 4, 5, 6, 7, 1, 2};
    std::vector<double> xyz{0, 0, -10, 1, 0, -10, 1, 1, -10, 0, 1, -10, 0, 0, 1, 1, 0, 1, 0, 1, 1};
    const RealView tcoord{std::span<double>(xyz)};
    int ierr = 0;
    struct Case {
        std::int64_t iel;
        int icode;
        double expected;
    };
    const Case cases[] = {
        {1, 1, -1025.0 * 9.81 * 10.0}, {1, 2, 1025.0 * 9.81 * 10.0}, {1, 3, 0.0},
        {2, 1, 0.0},                    {3, 1, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HYDPRS(c.iel, mnpc, mpmnpc, tcoord, {1025.0, c.icode, 0.0}, 6, ierr), c.expected)
            << c.iel << " " << c.icode;
    EXPECT_DOUBLE_EQ(HYDPRS(1, mnpc, mpmnpc, tcoord, {1025.0, 1, 0.0}, 6, ierr), -100552.5);
    // In feet and pounds-force the density is a weight per volume and the
    // gravity 1.0: 64 lbf/ft3 at 10 ft below the surface press 640 lbf/ft2.
    EXPECT_EQ(HYDPRS(1, mnpc, mpmnpc, tcoord, {64.0, 1, 0.0, 1.0}, 6, ierr), -640.0);
    EXPECT_EQ(ierr, 0);
}

}  // namespace
}  // namespace korvane
