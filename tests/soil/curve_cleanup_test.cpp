// The clean-up of a curve: of every run of points whose force equals the last
// point's force only the first stays, and the last point always stays.
#include <gtest/gtest.h>

#include <vector>

#include "soil/curve_support.h"

namespace korvane {
namespace {

// Curves as (force, displacement) pairs; the displacement is the point's
// number, so the kept displacements name the kept points.
std::vector<double> curve_of(const std::vector<double>& forces) {
    std::vector<double> c;
    for (std::size_t i = 0; i < forces.size(); ++i) {
        c.push_back(forces[i]);
        c.push_back(static_cast<double>(i + 1));
    }
    return c;
}

TEST(CurveCleanup, KeepsTheFirstOfEachRunEqualToTheLastForce) {
    struct Case {
        const char* name;
        std::vector<double> forces;
        std::vector<double> kept;  // numbers of the points that stay
    };
    const std::vector<Case> cases = {
        {"plateau at the end", {1, 2, 5, 5, 5, 5}, {1, 2, 3, 6}},
        {"a run broken by another force", {5, 1, 5, 5, 5}, {1, 2, 3, 5}},
        {"no equal forces", {1, 2, 3}, {1, 2, 3}},
        {"one point", {7}, {1}},
        {"all equal", {4, 4, 4, 4}, {1, 4}},
        // Equal within the relative tolerance 0.001 (single precision).
        {"within the tolerance", {1, 5.004, 5.0, 4.996, 5}, {1, 2, 5}},
        {"beyond the tolerance", {1, 5.006, 5.0, 4.994, 5}, {1, 2, 3, 4, 5}},
        {"zero forces are equal", {1, 0, 0, 0}, {1, 2, 4}},
        {"negative forces", {-3, -3, -2, -3, -3}, {1, 3, 4, 5}},
        // Only forces equal to the LAST force count: a run of another force
        // stays whole.
        {"runs of another force stay", {2, 2, 2, 5}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> a = curve_of(c.forces), b(a.size(), -1.0);
        std::int64_t n = static_cast<std::int64_t>(c.forces.size());
        CRVCLN(RealView(std::span<double>(a)), RealView(std::span<double>(b)), n);
        ASSERT_EQ(n, static_cast<std::int64_t>(c.kept.size()));
        for (std::size_t k = 0; k < c.kept.size(); ++k) {
            EXPECT_EQ(b[2 * k + 1], c.kept[k]);
            EXPECT_EQ(b[2 * k], c.forces[static_cast<std::size_t>(c.kept[k]) - 1]);
        }
        // In place the same.
        std::int64_t m = static_cast<std::int64_t>(c.forces.size());
        CRVCLN(RealView(std::span<double>(a)), RealView(std::span<double>(a)), m);
        ASSERT_EQ(m, n);
        EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + 2 * m),
                  std::vector<double>(b.begin(), b.begin() + 2 * n));
    }
}

TEST(CurveCleanup, NoPoints) {
    std::vector<double> a{1, 2};
    for (std::int64_t n0 : {0, -3}) {
        std::int64_t n = n0;
        CRVCLN(RealView(std::span<double>(a)), RealView(std::span<double>(a)), n);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(a, (std::vector<double>{1, 2}));
    }
}

// The two assemblies of a generator's points.
TEST(CurveCleanup, Assembly) {
    using soilcurve::Point;
    CurveTable gen{}, curve{};
    int np = 0;
    // A branch with a plateau: mirrored through the origin after cleaning.
    const Point branch[] = {{0.1, 10}, {0.2, 20}, {0.3, 20}, {0.4, 20}};
    soilcurve::put_points(branch, np, gen);
    ASSERT_EQ(np, 4);
    soilcurve::assemble_branch(gen, np, np, curve);
    const std::vector<double> mirrored = {-20, -0.4, -20, -0.2, -10, -0.1, 0,
                                          0,   10,   0.1, 20,   0.2, 20,   0.4};
    ASSERT_EQ(np, 7);
    EXPECT_EQ(std::vector<double>(curve.begin(), curve.begin() + 14), mirrored);

    // A tip curve: two tension points from the second point, then the points.
    const Point tip[] = {{0, 0}, {0.002, 100}, {0.01, 400}, {1.0, 400}};
    soilcurve::put_points(tip, np, gen);
    soilcurve::assemble_tip(gen, np, soilcurve::TensionForm::Divided, np, curve);
    ASSERT_EQ(np, 6);
    EXPECT_EQ(std::vector<double>(curve.begin(), curve.begin() + 12),
              (std::vector<double>{-100 / 1e6, (-0.002 / 1e6) * 1e9, -100 / 1e6, -0.002 / 1e6, 0, 0,
                                   100, 0.002, 400, 0.01, 400, 1.0}));
    soilcurve::put_points(tip, np, gen);
    soilcurve::assemble_tip(gen, np, soilcurve::TensionForm::Scaled, np, curve);
    ASSERT_EQ(np, 6);
    EXPECT_EQ(std::vector<double>(curve.begin(), curve.begin() + 4),
              (std::vector<double>{-100 * 1e-6, -0.002 * 1000, -100 * 1e-6, -0.002 * 1e-6}));
}

}  // namespace
}  // namespace korvane
