// The converter's ids and curve clean-up one case at a time.
#include <gtest/gtest.h>

#include <vector>

#include "soil/soil_database.h"

namespace korvane {
namespace {

TEST(SoilDatabase, ProfileAndMaterialIds) {
    // A diameter rounding below 5 counts in millimetres.
    EXPECT_EQ(soil_profile_id(2.5), 2500);
    EXPECT_EQ(soil_profile_id(1200.0), 1200);
    EXPECT_EQ(soil_profile_id(4.6), 5);
    // m = D rounded, or 1000 D rounded when D rounds below 100.
    EXPECT_EQ(T2P_MATID(0.9, 3, 1, 0), 1000 * 900 + 10 * 3 + 1);
    EXPECT_EQ(T2P_MATID(120.0, 1, 3, 5), 5 + 1000 * 120 + 10 + 3);
    EXPECT_EQ(T2P_MATID(2.5, 1, 2, 0), 2500012);
}

TEST(SoilDatabase, CurveCleanUp) {
    struct Case {
        std::vector<double> in;
        std::vector<double> out;
    };
    const Case cases[] = {
        // Repeated points collapse to one (both values within 1 %).
        {{0, 0, 1, 0.1, 1, 0.1, 1.005, 0.1005, 2, 0.2}, {0, 0, 1, 0.1, 2, 0.2}},
        // A point with one value alone equal is kept.
        {{0, 0, 1, 0.1, 1, 0.15}, {0, 0, 1, 0.1, 1, 0.15}},
        // A first displacement more than twice the second is cut to twice
        // it; the last likewise.
        {{-2, -0.5, -1, -0.1, 1, 0.1, 2, 0.9}, {-2, -0.2, -1, -0.1, 1, 0.1, 2, 0.2}},
        // A neighbour's displacement of 0 under a positive end: the
        // quotient is infinite, and the end becomes 0 too.
        {{1, 0.1, 2, 0.0, 3, 0.5}, {1, 0.0, 2, 0.0, 3, 0.0}},
        // One point stays as it is.
        {{5, 0.3}, {5, 0.3}},
    };
    for (const Case& c : cases) {
        std::vector<double> in = c.in;
        std::vector<double> out(in.size(), 0.0);
        std::int64_t n = static_cast<std::int64_t>(in.size() / 2);
        T2P_CURV(RealView(in), RealView(out), n);
        ASSERT_EQ(n, static_cast<std::int64_t>(c.out.size() / 2));
        for (std::size_t k = 0; k < c.out.size(); ++k) EXPECT_DOUBLE_EQ(out[k], c.out[k]) << k;
    }
}

}  // namespace
}  // namespace korvane
