#include "workers/member_loads.h"

#include <gtest/gtest.h>

#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;

TEST(MemberLoadsTest, ClampedInterpolation) {
    EXPECT_EQ(LININT(-0.2, 3.0, 5.0), 3.0);
    EXPECT_EQ(LININT(1.3, 3.0, 5.0), 5.0);
    EXPECT_EQ(LININT(0.25, 3.0, 5.0), 3.5);
}

TEST(MemberLoadsTest, LineLoadOverTwoElements) {
    // A member from x = 0 to x = 10 in two elements meeting at x = 5; the
    // second has an eccentricity of 1 in x at its far end.
    std::vector<double> xyz{0, 0, 0, 5, 0, 0, 10, 0, 0}, ecc(9, 0.0);
    const std::vector<Word> mpmnpc{1, 3, 5}, mnpc{1, 2, 2, 3}, melecc{0, 0, 0, 0}, list{1, 2};
    std::vector<double> pts{0, 0, 0, 10, 0, 0}, q{0, 0, 2, 0, 0, 6}, rows(12, 0.0);
    const auto v = [](std::vector<double>& a) { return RealView(std::span<double>(a)); };
    int ierr = 0;
    spread_linear_load_on_members({v(pts), v(q), 0}, 2, list, {0, mnpc, mpmnpc, melecc, v(xyz), v(ecc)},
                                  9, v(rows), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(rows, (std::vector<double>{0, 0, 2, 0, 0, 4, 0, 0, 4, 0, 0, 6}));
    // Mode 1 adds.
    spread_linear_load_on_members({v(pts), v(q), 1}, 2, list, {0, mnpc, mpmnpc, melecc, v(xyz), v(ecc)},
                                  9, v(rows), kPrint, ierr);
    EXPECT_EQ(rows, (std::vector<double>{0, 0, 4, 0, 0, 8, 0, 0, 8, 0, 0, 12}));
    // An end beyond point 2 is kept at the load of point 2.
    const std::vector<Word> eccs{0, 0, 0, 1};
    ecc[0] = 1.0;
    spread_linear_load_on_members({v(pts), v(q), 0}, 1, std::vector<Word>{2},
                                  {0, mnpc, mpmnpc, eccs, v(xyz), v(ecc)},
                                  9, v(rows), kPrint, ierr);
    EXPECT_EQ(std::vector<double>(rows.begin() + 6, rows.end()), (std::vector<double>{0, 0, 4, 0, 0, 6}));
}

TEST(MemberLoadsTest, CoincidentPointsFail) {
    unit_capture(kPrint);
    std::vector<double> xyz{0, 0, 0, 5, 0, 0}, ecc(9, 0.0), pts{1, 1, 1, 1, 1, 1}, q(6, 1.0), rows(6, 7.0);
    const std::vector<Word> mpmnpc{1, 3}, mnpc{1, 2}, melecc{0, 0}, list{1};
    const auto v = [](std::vector<double>& a) { return RealView(std::span<double>(a)); };
    int ierr = 0;
    spread_linear_load_on_members({v(pts), v(q), 0}, 1, list, {0, mnpc, mpmnpc, melecc, v(xyz), v(ecc)},
                                  9, v(rows), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(rows, std::vector<double>(6, 7.0));
    EXPECT_EQ(unit_take(kPrint), "*** ERROR IN LOA_0114 ***\n");
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
