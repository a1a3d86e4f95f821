#include "properties/l_sections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "properties/section_properties.h"
#include "tests/properties/section_test_support.h"

namespace korvane {
namespace {

using testing_support::expect_rel;
using testing_support::PrintUnit;
using testing_support::Reals;

using testing::kPrint;

// An angle as the structure-file reader stores it: height H, leg width B,
// thickness t for both legs, the web at the left end (words 1, 2 = t/2,
// B - t/2) or at the right end (B - t/2, t/2); words 3, 4 = t/2, no lower
// flange; words 9-12 from LSCPRP.
Reals angle_row(double h, double b, double t, bool web_left) {
    const double half = t * 0.5;
    Reals geo(99, {web_left ? half : b - half, web_left ? b - half : half, half, half, h, t, t, 0.0});
    int ierr = 0;
    LSCPRP(geo, geo.view().from(9), kPrint, ierr);
    return geo;
}

using LSections = PrintUnit;

TEST_F(LSections, CentroidAndShearCentre) {
    // 100 x 100 x 10 angle: centroid 28.684 mm from the outer faces (the
    // 100 x 100 square less the 90 x 90 square).
    Reals left = angle_row(0.1, 0.1, 0.01, true);
    expect_rel(left(9), 0.028684210526315788, 1e-12, "yc");
    expect_rel(left(10), 0.028684210526315788, 1e-12, "zc");
    EXPECT_DOUBLE_EQ(left(11), 0.005);  // web at the left end: (TY/2, TT/2)
    EXPECT_DOUBLE_EQ(left(12), 0.005);

    Reals right = angle_row(0.1, 0.1, 0.01, false);
    expect_rel(right(9), 0.1 - 0.028684210526315788, 1e-12, "yc mirrored");
    EXPECT_DOUBLE_EQ(right(11), 0.095);  // web at the right end: (w1, TT/2)
    EXPECT_DOUBLE_EQ(right(12), 0.005);

    // A lower flange 1.1 web thicknesses wide or more: the shear centre is
    // taken at the centroid.
    Reals channel(99, {0.005, 0.045, 0.0, 0.05, 0.1, 0.01, 0.01, 0.01});
    Reals out(4, {});
    int ierr = 0;
    LSCPRP(channel, out, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(out(3), out(1));
    EXPECT_DOUBLE_EQ(out(4), out(2));
    expect_rel(out(2), 0.05, 1e-12, "symmetric about mid-height");
    EXPECT_TRUE(printed().empty());
}

// The equal-leg angle: Iy = Iz about the centroid, Iyz non-zero, so the
// principal axes lie at 45 degrees and the principal moments are Iy +- Iyz.
TEST_F(LSections, EqualLegAngle) {
    Reals geo = angle_row(0.1, 0.1, 0.01, true);
    Reals prop(20, {});
    for (double& x : prop.v) x = 555.0;
    int ierr = 0;
    GEO2CR(geo, prop, 5, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const double iy = 1.8000438596491234e-06, iyz = 1.0657894736842106e-06;
    expect_rel(prop(1), 0.0019, 1e-12, "area");
    expect_rel(prop(2), (0.1 * 1e-6 + 0.09 * 1e-6) / 3.0, 1e-12, "torsion constant");
    expect_rel(prop(13), iy, 1e-9, "Iy");
    expect_rel(prop(14), iy, 1e-9, "Iz");
    expect_rel(prop(16), iyz, 1e-9, "Iyz");
    expect_rel(prop(3), iy + iyz, 1e-9, "larger principal moment");
    expect_rel(prop(4), iy - iyz, 1e-9, "smaller principal moment");
    EXPECT_NEAR(prop(12), -0.7854, 1e-4);
    EXPECT_EQ(geo(13), prop(12));  // the row carries -theta afterwards
    // Plastic neutral axes 9.5 mm from the outer faces; the moduli by hand.
    expect_rel(prop(10), 0.0095, 1e-12, "vertical axis");
    expect_rel(prop(11), 0.0095, 1e-12, "horizontal axis");
    expect_rel(prop(5), 4.5475e-05, 1e-9, "Zpy");
    expect_rel(prop(6), 4.5475e-05, 1e-9, "Zpz");
    expect_rel(prop(7), 0.001, 1e-12, "flange areas");
    expect_rel(prop(8), 0.0009, 1e-12, "web area");
    EXPECT_EQ(prop(9), 0.0);
    expect_rel(prop(17), 0.4, 1e-12, "perimeter");
    for (std::size_t slot : {15u, 18u, 19u, 20u}) EXPECT_EQ(prop(slot), 555.0) << slot;

    // With the web at the right end the product of inertia changes sign.
    Reals mirrored = angle_row(0.1, 0.1, 0.01, false);
    CROUSI(mirrored, prop, kPrint, ierr);
    expect_rel(prop(16), -iyz, 1e-9, "Iyz mirrored");
    EXPECT_NEAR(prop(12), 0.7854, 1e-4);
    EXPECT_TRUE(printed().empty());
}

// A 150 x 90 x 10 unequal angle against the two-rectangle textbook
// computation (vertical leg 10 x 150, horizontal leg 80 x 10).
TEST_F(LSections, UnequalLegAngle) {
    Reals geo = angle_row(0.15, 0.09, 0.01, true);
    expect_rel(geo(9), 0.020652173913043477, 1e-12, "yc");
    expect_rel(geo(10), 0.050652173913043476, 1e-12, "zc");
    Reals prop(20, {});
    int ierr = 0;
    const std::vector<double> row = geo.v;
    CROUSI(geo, prop, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(geo.v, row);  // the row is only read: the angle is slot 12
    expect_rel(prop(1), 0.0023, 1e-12, "area");
    expect_rel(prop(13), 5.375688405797101e-06, 1e-9, "Iy");
    expect_rel(prop(14), 1.4956884057971013e-06, 1e-9, "Iz");
    expect_rel(prop(16), 1.6434782608695652e-06, 1e-9, "Iyz");
    expect_rel(prop(3), 5.9782502622621205e-06, 1e-9, "I max");
    expect_rel(prop(4), 8.93126549332081e-07, 1e-9, "I min");
    expect_rel(prop(12), -0.351419671312725, 1e-9, "-theta");
    expect_rel(prop(11), 0.035, 1e-12, "horizontal plastic axis (in the web)");
    expect_rel(prop(10), 0.007666666666666667, 1e-12, "vertical plastic axis (in the web)");
    expect_rel(prop(5), 9.625e-05, 1e-9, "Zpy");
    expect_rel(prop(6), 3.868333333333333e-05, 1e-9, "Zpz");
}

TEST_F(LSections, RefusedSections) {
    // A lower flange 1.2 web thicknesses wide is no L-section.
    Reals geo(99, {0.005, 0.095, 0.006, 0.006, 0.1, 0.01, 0.01, 0.01});
    Reals prop(20, {});
    int ierr = 0;
    GEO2CR(geo, prop, 5, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(printed(), (std::vector<std::string>{"", "  *** ERROR IN CROUSI ***", "", "",
                                                   "   Illegal Cross section                ",
                                                   "   Only L_section available             ", "",
                                                   "  *** ERROR IN GEO2CR ***"}));

    // Principal moments that cannot be formed (a centroid that is no number).
    Reals broken = angle_row(0.1, 0.1, 0.01, true);
    broken.v[8] = std::numeric_limits<double>::quiet_NaN();
    ierr = 0;
    CROUSI(broken, prop, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(printed(), (std::vector<std::string>{"", "  *** ERROR IN CROUSI ***",
                                                   "   Attempt to take a root of            ",
                                                   "   a negative number       : ************"}));
}

TEST(ThinPlateTorsion, LongerSideTimesShorterCubed) {
    EXPECT_DOUBLE_EQ(THNTOR(0.1, 0.01), 0.1 * 1e-6 / 3.0);
    EXPECT_DOUBLE_EQ(THNTOR(0.01, 0.1), 0.1 * 1e-6 / 3.0);
    EXPECT_EQ(THNTOR(-0.1, 0.01), 0.0);
    EXPECT_EQ(THNTOR(0.1, -0.01), 0.0);
    EXPECT_EQ(THNTOR(0.1, 0.0), 0.0);
}

}  // namespace
}  // namespace korvane
