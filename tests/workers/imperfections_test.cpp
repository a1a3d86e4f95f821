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
    imperfection_offset_and_slope(1, 0.001, 10.0, 0.25, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.01 * (std::sin(kPi / 4) - std::sin(2 * kPi / 4)), 1e-15);
    imperfection_offset_and_slope(2, 0.001, 10.0, 0.25, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.01 * (std::sin(kPi / 4) + std::sin(2 * kPi / 4)), 1e-15);
    // Shape 10 with a radius below half the length takes 0.501 times the
    // length: the arc height at mid-span.
    const double r = 0.501 * 10.0;
    imperfection_offset_and_slope(10, 1.0, 10.0, 0.5, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, r - std::sqrt(r * r - 25.0), 1e-12);
    EXPECT_EQ(u, 0.0);
    // Shape 11 at the ends: no offset, no shift.
    imperfection_offset_and_slope(11, 20.0, 10.0, 0.0, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.0, 1e-12);
    EXPECT_NEAR(u, 0.0, 1e-12);
    EXPECT_EQ(ierr, 0);
}

// Shape 11 lays the points out along the arc by arc length. Away from the
// ends a point at x, shifted along the member by u and offset by w, lies on
// the circle through both ends, at the share x of the arc's length from
// end A; the same holds when the radius is raised to 0.501 times the length.
TEST(ImperfectionsTest, Shape11SpacesThePointsEvenlyAlongTheArc) {
    int ierr = 0;
    double w = 0, slope = 0, u = 0;
    // Radius 20 over a chord of 10, a quarter along, worked by hand:
    // α = asin(0.25), q = 20·sin(-α/2) = -2.5200858, w = √(400 - q²) - √375.
    imperfection_offset_and_slope(11, 20.0, 10.0, 0.25, w, slope, u, kPrint, ierr);
    EXPECT_NEAR(w, 0.4756771943, 1e-9);
    EXPECT_NEAR(u, -0.0200858497, 1e-9);
    EXPECT_NEAR(slope, 0.1270166538, 1e-9);
    struct Case {
        double amp, radius;
    };
    for (const Case c : {Case{20.0, 20.0}, Case{1.0, 5.01}}) {
        const double len = 10.0;
        const double base = std::sqrt(c.radius * c.radius - 25.0);  // centre below the chord
        const double alpha = std::asin(5.0 / c.radius);             // half the arc's angle
        for (double x : {0.1, 0.25, 0.5, 0.8, 1.0}) {
            SCOPED_TRACE(::testing::Message() << "amplitude " << c.amp << " at " << x);
            imperfection_offset_and_slope(11, c.amp, len, x, w, slope, u, kPrint, ierr);
            const double across = x * len + u - 0.5 * len;  // from the chord's middle
            const double up = w + base;                     // from the centre
            EXPECT_NEAR(std::hypot(across, up), c.radius, 1e-12);
            EXPECT_NEAR((std::atan2(across, up) + alpha) / (2.0 * alpha), x, 1e-12);
            // The slope is the arc's: -across/up.
            EXPECT_NEAR(slope, -across / up, 1e-9);
        }
        // At mid-span the arc of shape 10 and that of shape 11 meet, unshifted.
        double w10 = 0, w11 = 0;
        imperfection_offset_and_slope(10, c.amp, len, 0.5, w10, slope, u, kPrint, ierr);
        imperfection_offset_and_slope(11, c.amp, len, 0.5, w11, slope, u, kPrint, ierr);
        EXPECT_NEAR(w11, w10, 1e-12);
        EXPECT_NEAR(u, 0.0, 1e-12);
    }
    // Through IMPCOO the shift moves the point along the member.
    auto t = along_x();
    std::array<double, 3> p{2.5, 0.0, 0.0};
    IMPCOO(11, 180.0, 20.0, 10.0, 0.25, RealView{std::span<double>(p)}, RealView{std::span<double>(t)},
           kPrint, ierr);
    EXPECT_NEAR(p[0], 2.5 - 0.0200858497, 1e-9);
    EXPECT_NEAR(p[2], 0.4756771943, 1e-9);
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
