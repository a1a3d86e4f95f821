#include <gtest/gtest.h>

#include <vector>

#include "commands/joint_groups.h"
#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

TEST(OneGroup, EveryListedElementMustMapToTheValue) {
    // Elements 1..4 with geometries 2, 1, 3, 1; geometry types 1, 2, 1.
    const std::vector<Word> melgeo{2, 1, 3, 1};
    const std::vector<Word> mgetyp{1, 2, 1};
    struct Case {
        std::vector<Word> list;
        std::int64_t n;
        int expect;
    };
    const Case cases[] = {
        {{}, 0, 1},            // an empty list
        {{1}, -3, 1},          // a negative count is an empty list
        {{2, 4}, 2, 1},        // geometry 1, type 1
        {{3}, 1, 1},           // geometry 3, type 1
        {{2, 1}, 2, 0},        // element 1 has geometry 2, type 2
        {{1, 2}, 1, 0},        // only the first entry counts
        {{2, 4, 1}, 2, 1},     // ... and only the first two here
        {{5}, 1, 0},           // an element outside MELGEO
        {{0}, 1, 0},           // no element
        {{2}, 2, 0},           // a count beyond the list
    };
    for (const Case& c : cases)
        EXPECT_EQ(ONEGRP(c.list, c.n, melgeo, mgetyp, 1), c.expect) << "list of " << c.n;
    // A geometry outside the type table.
    const std::vector<Word> bad_geo{4, 0};
    EXPECT_EQ(ONEGRP(std::vector<Word>{1}, 1, bad_geo, mgetyp, 1), 0);
    EXPECT_EQ(ONEGRP(std::vector<Word>{2}, 1, bad_geo, mgetyp, 1), 0);
    // Another value.
    EXPECT_EQ(ONEGRP(std::vector<Word>{1}, 1, melgeo, mgetyp, 2), 1);
}

TEST(JointTableRow, StoresTheFiveValuesByColumns) {
    unit_capture(kPrint);
    std::vector<Word> table(15, 0);
    int ierr = 0;
    store_joint_row(2, 3, {11, 12, 13, 14, 15}, table, kPrint, ierr);
    store_joint_row(3, 3, {21, 22, 23, 24, 25}, table, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(table, (std::vector<Word>{0, 11, 21, 0, 12, 22, 0, 13, 23, 0, 14, 24, 0, 15, 25}));
    EXPECT_EQ(unit_take(kPrint), "");
}

TEST(JointTableRow, ARowOutsideTheTableIsRefused) {
    unit_capture(kPrint);
    struct Case {
        std::int64_t i, n;
        std::size_t words;
    };
    for (const Case c : {Case{0, 3, 15}, Case{4, 3, 15}, Case{-1, 3, 15}, Case{3, 3, 14}}) {
        std::vector<Word> table(c.words, 7);
        int ierr = -2;
        store_joint_row(c.i, c.n, {1, 2, 3, 4, 5}, table, kPrint, ierr);
        EXPECT_EQ(ierr, -3) << c.i << " of " << c.n;
        EXPECT_EQ(table, std::vector<Word>(c.words, 7));
        EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN STJNT5 ***"}));
    }
}

}  // namespace
}  // namespace korvane
