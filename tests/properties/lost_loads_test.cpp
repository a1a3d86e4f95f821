#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "properties/lost_loads.h"

namespace korvane {
namespace {

TEST(LostLoads, OnlyNodesCodedNineOnAllSixLoseTheirLoads) {
    unit_capture(kTerminalOut);
    // Node 1 removed; node 2 has 9 on five dofs and 0 on one (sum 45); node 3
    // has codes that add up to 54 without being all 9.
    std::vector<Word> nboun{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 0, 9, 9, 9, 9, 9, 9};
    std::vector<double> loads(18, 0.0);
    loads[0] = 1.5;
    loads[5] = 2.0;
    loads[6] = 4.0;
    loads[12] = 0.25;
    int ierr = 0;
    LDLOSS(1, RealView(std::span<double>(loads)), nboun, 3, 17, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(loads[0], 0.0);
    EXPECT_EQ(loads[5], 0.0);
    EXPECT_EQ(loads[6], 4.0);
    EXPECT_EQ(loads[12], 0.0);
    EXPECT_EQ(unit_take(kTerminalOut), "\nX_loss for lcase   1 =   1.750E+00\nY_loss for lcase   1 =   0.000E+00\n"
                            "Z_loss for lcase   1 =   0.000E+00\n");
}

TEST(LostLoads, ASumTooLargeForItsFieldFails) {
    unit_capture(kTerminalOut);
    unit_capture(17);
    std::vector<Word> nboun(6, 9);
    std::vector<double> loads{1e100, 0, 0, 0, 0, 0};
    int ierr = 0;
    LDLOSS(1, RealView(std::span<double>(loads)), nboun, 1, 17, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(17), "\n  *** ERROR IN LDLOSS ***\n");
    EXPECT_EQ(unit_take(kTerminalOut), "");
}

}  // namespace
}  // namespace korvane
