#include "workers/imperfections.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
// The single-precision pi of the shapes.
const double kPi = static_cast<double>(3.14159f);

// Local axes of a member along global x with local z along global z.
std::array<double, 9> along_x() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }

TEST(ImperfectionsTest, FourBeamsFromZeroToEightBowUpwards) {
    auto t = along_x();
    int ierr = 0;
    const double expected[] = {0.0, 0.008 * std::sin(kPi / 4), 0.008 * std::sin(kPi / 2),
                               0.008 * std::sin(3 * kPi / 4),
                               std::abs(0.008 * std::sin(kPi))};
    for (int k = 0; k <= 4; ++k) {
        std::array<double, 3> p{2.0 * k, 0.0, 0.0};
        IMPCOO(0, 180.0, 0.001, 8.0, k / 4.0, RealView{std::span<double>(p)},
               RealView{std::span<double>(t)}, kPrint, ierr);
        EXPECT_DOUBLE_EQ(p[0], 2.0 * k) << k;
        EXPECT_NEAR(p[1], 0.0, 1e-18) << k;
        EXPECT_NEAR(p[2], expected[k], 1e-15) << k;
    }
    // Angle 90 puts the offset along local y (y = -w·sin(-90°) = +w; the
    // single-precision pi leaves a trace along z).
    std::array<double, 3> p{4.0, 0.0, 0.0};
    IMPCOO(0, 90.0, 0.001, 8.0, 0.5, RealView{std::span<double>(p)}, RealView{std::span<double>(t)},
           kPrint, ierr);
    EXPECT_NEAR(p[1], 0.008, 1e-12);
    EXPECT_NEAR(p[2], 0.0, 1e-7);
    EXPECT_EQ(ierr, 0);
}

TEST(ImperfectionsTest, ShapesAndArcs) {
    int ierr = 0;
    double w = 0, slope = 0, u = 0;
    // Shapes 1 and 2 at a quarter: sin(π/4) ∓ sin(π/2).
    IMPCO2(1, 0.001, 10.0, 0.25, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.01 * (std::sin(kPi / 4) - std::sin(2 * kPi / 4)), 1e-15);
    IMPCO2(2, 0.001, 10.0, 0.25, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.01 * (std::sin(kPi / 4) + std::sin(2 * kPi / 4)), 1e-15);
    // Shape 10 with a radius below half the length takes 0.501 times the
    // length: the arc height at mid-span.
    const double r = 0.501 * 10.0;
    IMPCO2(10, 1.0, 10.0, 0.5, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, r - std::sqrt(r * r - 25.0), 1e-12);
    EXPECT_EQ(u, 0.0);
    // Shape 11 at the ends: no offset, no shift.
    IMPCO2(11, 20.0, 10.0, 0.0, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.0, 1e-12);
    EXPECT_NEAR(u, 0.0, 1e-12);
    EXPECT_EQ(ierr, 0);
}

TEST(ImperfectionsTest, BowOfAPartAgainstItsChord) {
    int ierr = 0;
    // First half of a 10 long member, shape 0: mid-part offset
    // 0.01·sin(π/4) against the chord value 0.005, over the part length 5.
    const double bow = IMPAMP(0, 0.001, 10.0, 0.0, 5.0, 5.0, kPrint, ierr);
    EXPECT_NEAR(bow, (0.01 * std::sin(kPi / 4) - 0.01 * std::sin(kPi / 2) / 2) / 5.0, 1e-15);
    // Without amplitude there is no bow.
    EXPECT_EQ(IMPAMP(0, 0.0, 10.0, 2.0, 4.0, 2.0, kPrint, ierr), 0.0);
    EXPECT_EQ(ierr, 0);
}

TEST(ImperfectionsTest, UnknownShapeFailsInTheBowOnly) {
    unit_capture(kPrint);
    auto t = along_x();
    std::array<double, 3> p{1.0, 2.0, 3.0};
    int ierr = 0;
    // No offset for a point, and no failure.
    IMPCOO(5, 180.0, 0.001, 8.0, 0.5, RealView{std::span<double>(p)}, RealView{std::span<double>(t)},
           kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p, (std::array<double, 3>{1.0, 2.0, 3.0}));
    EXPECT_EQ(unit_take(kPrint), "");
    EXPECT_EQ(IMPAMP(5, 0.001, 8.0, 0.0, 4.0, 4.0, kPrint, ierr), 0.0);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "\n  *** ERROR IN IMPCO2 ***\n\n  *** ERROR IN IMPAMP ***\n");
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
