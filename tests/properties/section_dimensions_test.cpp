// The pipe equivalent to an area and a second moment, the characteristic
// dimension of a geometry, and the general beam that stands for a pipe, a
// profile or a box.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "properties/general_beam_row.h"
#include "properties/section_dimensions.h"
#include "support/lines.h"
#include "support/reals.h"

namespace korvane {
namespace {

using DimensionReals = testing::Reals;

// Area and second moment of a tube of outer diameter D and wall T.
double tube_area(double d, double t) { return M_PI / 4.0 * (d * d - (d - 2 * t) * (d - 2 * t)); }
double tube_inertia(double d, double t) {
    const double di = d - 2 * t;
    return M_PI / 64.0 * (d * d * d * d - di * di * di * di);
}

TEST(Pipeqv, ThePipeOfItsOwnAreaAndInertia) {
    struct Case {
        double d, t;
    };
    for (const Case c : {Case{1.0, 0.1}, Case{0.5, 0.02}, Case{2.4, 0.06}, Case{0.3, 0.1}}) {
        double d = 0.0, t = 0.0;
        PIPEQV(tube_area(c.d, c.t), tube_inertia(c.d, c.t), d, t);
        // Pi is taken as 3.14159 (single precision) in one term.
        EXPECT_NEAR(d, c.d, 2e-6 * c.d) << c.d;
        EXPECT_NEAR(t, c.t, 1e-4 * c.t) << c.d;
    }
}

TEST(Pipeqv, ASolidBarAndNothingAtAll) {
    double d = 0.0, t = 0.0;
    // A round bar of diameter 0.2: its diameter, no wall.
    PIPEQV(M_PI / 4.0 * 0.04, M_PI / 64.0 * 0.0016, d, t);
    EXPECT_NEAR(d, 0.2, 1e-6);
    EXPECT_EQ(t, -1.0);
    for (const auto& [a, i] : {std::pair{0.0, 1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 1.0}, std::pair{5e-31, 1.0}}) {
        PIPEQV(a, i, d, t);
        EXPECT_EQ(d, -1.0) << a << " " << i;
        EXPECT_EQ(t, -1.0) << a << " " << i;
    }
}

TEST(Geodim, ByGeometryType) {
    struct Case {
        int type;
        std::vector<double> row;
        double dim;
    };
    std::vector<double> arbitrary(40, 0.0);
    const Case cases[] = {
        {1, {0.8, 1.0, 0.1, 0, 0, 0}, 1.0},
        {1, {0.8, 1.0, 0.1, 0, 0, 1.4}, 1.2},          // tapered: the mean
        {1, {0.8, 1.0, 0.1, 0, 0, 1.0e-6}, 1.0},        // D2 not above 1.0E-6
        {2, {0.5, 0.01, 0.2, 0.02, 0.6, 0.03}, 0.6},    // H, BT, BB: the largest
        {2, {0.7, 0.01, 0.2, 0.02, 0.6, 0.03}, 0.7},
        {3, {0.4, 0.01, 0.02, 0.02, 0.3}, 0.4},
        {3, {0.2, 0.01, 0.02, 0.02, 0.3}, 0.3},
        {4, {3.14, 0, 0, 0}, 5.0 * std::sqrt(3.14 / static_cast<double>(3.14f))},
        {5, {0.1, 0.15, 0, 0, 0.2, 0.01}, 0.25},        // w1 + w2 above H
        {5, {0.1, 0.05, 0, 0, 0.2, 0.01}, 0.2},
        {21, {0, 0.9, 0.02, 0.5, 0.01}, 0.9},
        {10, {0.01}, -9.999899978428566e23},
        {16, {1.0}, -9.999899978428566e23},
    };
    for (const Case& c : cases) {
        std::vector<double> row = c.row;
        EXPECT_DOUBLE_EQ(GEODIM(RealView(std::span<double>(row)), c.type), c.dim) << c.type;
    }
}

// The general-beam words of a section: area, Ix, Iy, Iz, 0, Wxmin, Wymin,
// Wzmin, shear areas, 0, 0, with the elastic moduli from the dimensions.
TEST(GeneralBeamRow, ElasticModuliFromTheDimensions) {
    int ierr = 0;
    GeneralBeamRow w{};

    DimensionReals pipe{0.8, 1.0, 0.1};
    general_beam_row(pipe, 1, w, testing::kPrint, ierr);
    EXPECT_NEAR(w[0], 0.36 * static_cast<double>(0.7853982f), 1e-12);
    EXPECT_DOUBLE_EQ(w[6], w[2] / 0.5);  // Iy / (D/2)
    EXPECT_DOUBLE_EQ(w[7], w[3] / 0.5);
    EXPECT_DOUBLE_EQ(w[5], w[0] * 0.9 * 0.5);  // the torsional modulus A (D - T) / 2
    EXPECT_EQ(w[4], 0.0);
    EXPECT_EQ(w[10], 0.0);
    EXPECT_EQ(w[11], 0.0);

    // An unsymmetric profile: the centroid 0.0697 below mid-web, so the top
    // fibre is the farther one; the thickest plate is the lower flange.
    DimensionReals profile{0.5, 0.01, 0.2, 0.02, 0.3, 0.03};
    general_beam_row(profile, 2, w, testing::kPrint, ierr);
    const double e = ((0.45 + 0.02) * 0.004 - (0.45 + 0.03) * 0.009) * 0.5 / 0.0175;
    EXPECT_NEAR(w[0], 0.0175, 1e-15);
    EXPECT_NEAR(w[6], w[2] / (0.225 + 0.02 - e), 1e-15);
    EXPECT_NEAR(w[7], w[3] / 0.15, 1e-15);
    EXPECT_NEAR(w[5], w[1] / 0.03, 1e-15);

    // A box: mid-height and mid-width; Wxmin the torsional modulus.
    DimensionReals box{0.4, 0.012, 0.02, 0.016, 0.3};
    general_beam_row(box, 3, w, testing::kPrint, ierr);
    EXPECT_NEAR(w[6], w[2] / 0.2, 1e-15);
    EXPECT_NEAR(w[7], w[3] / 0.15, 1e-15);
    EXPECT_NEAR(w[5], 0.012 * 0.4 * 0.288 + 0.018 * 0.382 * 0.276, 1e-15);
    EXPECT_EQ(ierr, 0);

    EXPECT_TRUE(general_beam_convertible(1));
    EXPECT_TRUE(general_beam_convertible(3));
    for (int type : {0, 4, 5, 6, 9, 10, 13, 14, 21}) EXPECT_FALSE(general_beam_convertible(type)) << type;
}

TEST(GeneralBeamRow, ASectionThatCannotBeComputedLeavesTheRow) {
    unit_capture(testing::kPrint);
    DimensionReals pipe{0.0, 1.0, 0.6};  // a wall thicker than half the diameter
    GeneralBeamRow w{};
    w.fill(7.0);
    int ierr = 0;
    general_beam_row(pipe, 1, w, testing::kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(w[0], 7.0);
    const testing::Lines lines = testing::take_lines(testing::kPrint);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "  *** ERROR IN GEO2CR ***");
    unit_close(testing::kPrint);
}

}  // namespace
}  // namespace korvane
