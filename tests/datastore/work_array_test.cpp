#include "datastore/work_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane {
namespace {

TEST(WorkArray, RealsOverlayWordPairs) {
    WorkArray wa(10);
    IntArray iw = wa.words();
    for (std::int64_t k = 1; k <= 10; ++k) iw_at(iw, k) = 0;
    rw_set(iw, 2, 1.5);  // words 3 and 4
    EXPECT_EQ(iw_at(iw, 1), 0);
    EXPECT_EQ(iw_at(iw, 2), 0);
    EXPECT_NE(iw_at(iw, 3) | iw_at(iw, 4), 0);
    EXPECT_EQ(rw_get(iw, 2), 1.5);

    RealView r(iw, 2, 3);
    EXPECT_EQ(r[1], 1.5);
    r.set(2, -2.25);
    EXPECT_EQ(rw_get(iw, 3), -2.25);
    EXPECT_EQ(r.from(2)[1], -2.25);
    EXPECT_EQ(RealView(iw)[3], -2.25);
}

TEST(WorkArray, ViewOverOwnDoubles) {
    std::vector<double> v{1.0, 2.0, 3.0};
    RealView r(v);
    r.set(3, 7.0);
    EXPECT_EQ(v[2], 7.0);
    EXPECT_EQ(r.size(), 3);
}

}  // namespace
}  // namespace korvane
