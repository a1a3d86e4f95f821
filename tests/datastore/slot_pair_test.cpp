#include "datastore/slot_pair.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <span>

namespace korvane {
namespace {

TEST(SlotPair, KeepsTwoSinglePrecisionReals) {
    double slot = 0.0;
    RealView view(std::span<double>(&slot, 1));
    double a = 0.1, b = 3.0;
    R4PAIR(view, a, b, 1);
    // The first real in the first four bytes, the second in the last four.
    float halves[2];
    std::memcpy(halves, &slot, sizeof slot);
    EXPECT_EQ(halves[0], 0.1f);
    EXPECT_EQ(halves[1], 3.0f);

    double ra = 0.0, rb = 0.0;
    R4PAIR(view, ra, rb, 2);
    EXPECT_EQ(rb, 3.0);
    EXPECT_EQ(ra, 0.100000001490116119384765625);  // 0.1 only to single precision

    // Other operations do nothing.
    const double before = slot;
    double x = 7.0, y = 8.0;
    R4PAIR(view, x, y, 3);
    EXPECT_EQ(x, 7.0);
    EXPECT_EQ(y, 8.0);
    EXPECT_EQ(std::memcmp(&slot, &before, sizeof slot), 0);

    // A value beyond the single range becomes an infinity of its sign.
    double big = 1e300, small = -1e300;
    R4PAIR(view, big, small, 1);
    R4PAIR(view, ra, rb, 2);
    EXPECT_EQ(ra, std::numeric_limits<double>::infinity());
    EXPECT_EQ(rb, -std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace korvane
