// The section factor Hp/A and the heated perimeter by section type, and the
// look-up of the first HPARATIO record.
#include "properties/section_factors.h"

#include <gtest/gtest.h>

#include <cmath>

#include "properties/section_test_support.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing_support::Reals;

class SectionFactors : public testing_support::PrintUnit {};

TEST_F(SectionFactors, ByType) {
    // A pipe: π D over its area.
    Reals pipe(20, {0.0, 1.0, 0.01});
    const double area = 3.14159265358979 / 4 * (1.0 - 0.98 * 0.98);
    EXPECT_NEAR(PA_RAT(pipe, 1, testing::kPrint), 3.14159265358979 / area, 1e-3);
    EXPECT_NEAR(PERIMETER(pipe, 1, testing::kPrint), 3.14159265358979, 1e-6);
    // An I-profile H 0.5, TY 0.01, BT 0.2, TT 0.02, BB 0.3, TB 0.03: its
    // perimeter 2 (BB + BT + H - TY) = 1.98, on three sides 1.98 - BT.
    Reals ih(20, {0.5, 0.01, 0.2, 0.02, 0.3, 0.03});
    const double a = 0.2 * 0.02 + 0.3 * 0.03 + (0.5 - 0.05) * 0.01;
    EXPECT_NEAR(PERIMETER(ih, 2, testing::kPrint), 1.98, 1e-9);
    EXPECT_NEAR(PA_RAT(ih, 2, testing::kPrint), 1.98 / a, 1e-6);
    EXPECT_NEAR(PA_RAT3S(ih, 2, 1, testing::kPrint), 1.78 / a, 1e-6);
    EXPECT_NEAR(PA_RAT3S(ih, 2, 0, testing::kPrint), 1.98 / a, 1e-6);
    // A general beam has no perimeter; a plate no factor.
    Reals gen(20, {0.01});
    EXPECT_EQ(PA_RAT(gen, 4, testing::kPrint), -1.0);
    EXPECT_EQ(PA_RAT3S(gen, 4, 1, testing::kPrint), 0.0);
    EXPECT_EQ(PERIMETER(gen, 4, testing::kPrint), -1.0);
    EXPECT_EQ(PA_RAT(gen, 10, testing::kPrint), 0.0);
    EXPECT_EQ(PERIMETER(gen, 10, testing::kPrint), 0.0);
    EXPECT_TRUE(printed().empty());
}

TEST_F(SectionFactors, AFailingSectionGivesMinusOne) {
    Reals bad(20, {0.0, 1.0, 0.6});  // a wall thicker than the radius
    EXPECT_EQ(PA_RAT(bad, 1, testing::kPrint), -1.0);
    EXPECT_EQ(PERIMETER(bad, 1, testing::kPrint), -1.0);
    const testing::Lines lines = printed();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  *** ERROR IN PA_RAT ***"), lines.end());
    EXPECT_EQ(lines.back(), "  *** ERROR IN PERIMETER ***");
}

TEST_F(SectionFactors, TheFirstRecord) {
    testing::Store s;
    std::int64_t ipos = -5;
    HPARAT("HPARATIO", s.mfirst, s.mlast, s.view(), ipos, testing::kPrint);
    EXPECT_EQ(ipos, 0);
    s.add("NODE", {1, 0, 0, 0});
    s.add("HPARATIO", {0, 0, 100, 10});
    s.add("HPARATIO", {-1});
    HPARAT("HPARATIO", s.mfirst, s.mlast, s.view(), ipos, testing::kPrint);
    EXPECT_EQ(ipos, 7);  // after the node record of 2 + 4 words
    HPARAT("NOSUCHID", s.mfirst, s.mlast, s.view(), ipos, testing::kPrint);
    EXPECT_EQ(ipos, -1);
    printed();
}

}  // namespace
}  // namespace korvane
