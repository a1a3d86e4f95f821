#include <gtest/gtest.h>

#include <vector>

#include "workers/list_edits.h"

namespace korvane {
namespace {

TEST(ListEdits, CompactionKeepsTheFlaggedEntriesInOrder) {
    std::vector<Word> list{11, 12, 13, 14, 15};
    int ierr = 0;
    CMPLST(list, 5, 2, std::vector<Word>{1, 0, 1, 0, 0}, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(list, (std::vector<Word>{11, 13, 0, 0, 0}));
    list = {11, 12, 13, 14, 15};
    CMPLST(list, 5, 2, std::vector<Word>{1, 1, 1, 0, 0}, 0, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(list, (std::vector<Word>{11, 12, 13, 14, 15}));
    ierr = 0;
    CMPLST(list, 5, 5, std::vector<Word>{0, 0, 0, 0, 0}, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(list, (std::vector<Word>{11, 12, 13, 14, 15}));
}

}  // namespace
}  // namespace korvane
