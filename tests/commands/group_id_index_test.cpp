#include "commands/group_id_index.h"

#include <gtest/gtest.h>

#include <vector>

#include "datastore/lists.h"

namespace korvane {
namespace {

TEST(GroupIdIndex, FindsWhatGrpfinFinds) {
    // Five groups: id 7, an empty row, id 7 again, 9 and 3; id 7 is the
    // first group.
    const std::vector<Word> iptr{1, 3, 3, 5, 6, 8};
    const std::vector<Word> iown{7, 1, 7, 2, 9, 3, 4};
    const GroupIdIndex index(iptr, iown, 5);
    for (const Word id : {-3, 0, 1, 3, 7, 9, 11}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(index.find(id), GRPFIN(id, iptr, iown, 5));
    }
    EXPECT_EQ(index.find(3), 5);
    EXPECT_EQ(index.find(7), 1);
    // Fewer groups counted than the tables hold.
    const GroupIdIndex first_two(iptr, iown, 2);
    EXPECT_EQ(first_two.find(9), 0);
    EXPECT_EQ(GroupIdIndex(iptr, iown, 0).find(7), 0);
}

}  // namespace
}  // namespace korvane
