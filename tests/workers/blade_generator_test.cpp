// The division tables and progressions of the blade generator.
#include "workers/blade_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

TEST(BladeDivisions, GradedTablesByDivisionCount) {
    struct Case {
        std::int64_t n;
        std::vector<double> t;
    };
    const double a = 0.25 * (0.800000011920929 - 1.0) / (0.800000011920929 * 0.800000011920929 - 1.0);
    const Case cases[] = {
        {1, {0.0, 1.0}},
        {2, {0.0, 0.75, 1.0}},
        {4, {0.0, 0.375, 0.75, 0.75 + a, 1.0}},
    };
    for (const Case& c : cases) {
        std::vector<double> t;
        int ierr = 0;
        GRADPAR(c.n, 0.75, 0.5, t, 0, ierr);
        ASSERT_EQ(ierr, 0) << c.n;
        ASSERT_EQ(t.size(), c.t.size()) << c.n;
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], c.t[i], 1e-12) << c.n << " " << i;
    }
    EXPECT_NEAR(0.75 + a, 0.8888889, 1e-6);
    // Refused: no division, a root fraction outside its limits.
    for (const auto& [n, d] : {std::pair<std::int64_t, double>{0, 0.75}, {4, 0.9995}, {4, 0.0005}}) {
        std::vector<double> t;
        int ierr = 0;
        GRADPAR(n, d, 0.5, t, 0, ierr);
        EXPECT_EQ(ierr, -1) << n << " " << d;
    }
}

TEST(BladeDivisions, ProgressionModes) {
    double a = 0.0, q = 0.5, l = 1.75;
    std::int64_t m = 3;
    GEOPRG('A', a, q, m, l);
    EXPECT_NEAR(a, 1.0, 1e-12);
    l = 0.0;
    GEOPRG('s', a, q, m, l);
    EXPECT_NEAR(l, 1.75, 1e-12);
    m = 0;
    GEOPRG('n', a, q, m, l);
    EXPECT_EQ(m, 3);
    std::vector<double> s(3);
    GRADGEN(1.0, 0.5, 3, 1.75, s);
    EXPECT_EQ(s, (std::vector<double>{1.0, 1.5, 1.75}));
    const std::vector<double> p{2, -6, 1, 1};  // x^2 + x - 6 = (x - 2)(x + 3)
    EXPECT_EQ(POLYEV(p, 2.0), 0.0);
    EXPECT_EQ(ROOTFN(p, 2.0, 10.0, 1e-9), 2.0);
}

}  // namespace
}  // namespace korvane
