#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foreign/abaqus_support.h"

namespace korvane {
namespace {

// Labels added one by one: blocks that number their elements in turn
// (1, 4, 7, ... then 2, 5, 8, ...), labels far beyond the others, and
// labels added twice. Every label finds the position it was added at.
TEST(AbaqusLabelIndex, AddedLabelsAreFoundWhereverTheyLie) {
    aba::LabelIndex index;
    std::vector<std::pair<std::int64_t, std::int64_t>> added;  // label, position
    std::int64_t pos = 0;
    for (std::int64_t first : {1, 2, 3})
        for (std::int64_t label = first; label <= 30'000; label += 3) {
            ASSERT_TRUE(index.add(label, ++pos)) << label;
            added.emplace_back(label, pos);
        }
    for (std::int64_t label : {2'000'000'000LL, 5'000'000LL, 30'001LL}) {
        ASSERT_TRUE(index.add(label, ++pos)) << label;
        added.emplace_back(label, pos);
    }
    // Held already: refused, the first position kept.
    for (std::int64_t label : {1LL, 29'999LL, 5'000'000LL}) EXPECT_FALSE(index.add(label, 999'999)) << label;
    for (const auto& [label, at] : added) EXPECT_EQ(index.find(label), at) << label;
    for (std::int64_t label : {0LL, -1LL, 30'002LL, 4'999'999LL}) EXPECT_EQ(index.find(label), 0) << label;
}

}  // namespace
}  // namespace korvane
