// An id read from a record as a 64-bit number, looked up among the model's
// 32-bit ids (in an index built already or at the first look-up): a value
// outside the 32-bit range is no id, never a wrapped one.
#include "workers/id_lookup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace korvane {

TEST(IdLookup, FindsTheFirstPositionAndNoWrappedId) {
    const std::vector<Word> ids{7, -3, 2147483647, -2147483647 - 1, 7};
    const IdPositionIndex index(ids, static_cast<std::int64_t>(ids.size()));
    struct Case {
        std::int64_t id, position;
    };
    const Case cases[] = {
        {7, 1},                   // the first of two
        {-3, 2},                  // a negative id is an id
        {2147483647, 3},          // the largest 32-bit id
        {-2147483648LL, 4},       // the smallest
        {5, 0},                   // not there
        {2147483648LL, 0},        // one beyond: would wrap to the smallest
        {4294967303LL, 0},        // 2^32 + 7: would wrap to 7
        {-2147483649LL, 0},       // one below: would wrap to the largest
    };
    LazyIdIndex lazy(ids, static_cast<std::int64_t>(ids.size()));
    for (const Case& c : cases) {
        EXPECT_EQ(find_id(index, c.id), c.position) << "id " << c.id;
        EXPECT_EQ(lazy.find(c.id), c.position) << "lazily, id " << c.id;
    }
}

TEST(IdLookup, ALazyIndexSearchesOnlyTheFirstIds) {
    const std::vector<Word> ids{7, -3, 2147483647, 9};
    LazyIdIndex first_two(ids, 2);
    EXPECT_EQ(first_two.find(-3), 2);
    EXPECT_EQ(first_two.find(2147483647), 0);
    EXPECT_EQ(first_two.find(9), 0);
    LazyIdIndex none(ids, 0);
    EXPECT_EQ(none.find(7), 0);
}

}  // namespace korvane
