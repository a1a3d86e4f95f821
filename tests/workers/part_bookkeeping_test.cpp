// Internal parts behind the user parts: their rows, names, element marks
// and the limit of their room.
#include "workers/part_bookkeeping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/text_utils.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::MainArray;

struct Parts : MainArray {
    Parts() : MainArray(20000) {
        unit_capture(kPrint);
        for (const auto& [name, len] : {std::pair<const char*, int>{"MELPART", 5}, {"MPARTINF", 30}, {"ICPARTID", 120}}) {
            book(name, len);
            for (Word& w : ints(name)) w = 0;
        }
        put({{"nUsrPart", 1}, {"nIntPart", 2}, {"iPart", 0}});
    }
    ~Parts() { unit_take(kPrint); }
    std::vector<Word> words(const char* name) {
        const auto a = ints(name);
        return {a.begin(), a.end()};
    }
    std::vector<Word> row(int k) {
        const auto a = ints("MPARTINF");
        return {a.begin() + 10 * (k - 1), a.begin() + 10 * k};
    }
    std::string name(int k) {
        std::string s(40, ' ');
        int ierr = 0;
        INT2CH(s, ints("ICPARTID").subspan(static_cast<std::size_t>(40 * (k - 1)), 40), 40, kPrint, ierr);
        return s;
    }
};

TEST(PartBookkeeping, InternalPartsStandBehindTheUserParts) {
    Parts p;
    const std::vector<Word> materials{5, 7, 5, 9, 0};
    int ierr = 0;
    add_internal_part(p.iw, "Main_Pile", {1, 0, 1, 1, 100, 100, 100}, materials, 4, std::vector<Word>{5}, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(p.row(1), std::vector<Word>(10, 0));  // the user part is not touched
    EXPECT_EQ(p.row(2), (std::vector<Word>{1, 0, 100, 100, 100, 1, 1, 0, 0, 0}));
    EXPECT_EQ(p.name(2), "Main_Pile" + std::string(31, ' '));
    EXPECT_EQ(p.words("MELPART"), (std::vector<Word>{2, 0, 2, 0, 0}));
    EXPECT_EQ(p.get("iPart"), 1);
    EXPECT_EQ(p.get("nPart"), 2);

    add_internal_part(p.iw, "Aux_Piles", {1, 50, 0, 1, 150, 150, 150}, materials, 4, std::vector<Word>{9, 7}, kPrint,
                      ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(p.row(3), (std::vector<Word>{1, 50, 150, 150, 150, 0, 1, 0, 0, 0}));
    EXPECT_EQ(p.words("MELPART"), (std::vector<Word>{2, 3, 2, 3, 0}));
    EXPECT_EQ(p.get("iPart"), 2);
    EXPECT_EQ(p.get("nPart"), 3);

    // No room for a third: nothing changes.
    add_internal_part(p.iw, "Third", {1, 0, 0, 0, 0, 0, 0}, materials, 4, std::vector<Word>{5}, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "*** ERROR IN Part_010 ***\n");
    EXPECT_EQ(p.words("MELPART"), (std::vector<Word>{2, 3, 2, 3, 0}));
    EXPECT_EQ(p.get("iPart"), 2);
}

TEST(PartBookkeeping, NamesAreCutToFortyCharacters) {
    Parts p;
    int ierr = 0;
    set_part_row(1, std::string(45, 'x') + "   ", {1, 2, 3, 4, 5, 6, 7}, p.ints("ICPARTID"), p.ints("MPARTINF"), kPrint,
                 ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p.name(1), std::string(40, 'x'));
    EXPECT_EQ(p.row(1), (std::vector<Word>{1, 2, 5, 6, 7, 3, 4, 0, 0, 0}));
    set_part_row(2, "   ", {1, 2, 3, 4, 5, 6, 7}, p.ints("ICPARTID"), p.ints("MPARTINF"), kPrint, ierr);
    EXPECT_EQ(p.name(2), std::string(40, ' '));
    set_part_row(4, "Beyond", {1, 2, 3, 4, 5, 6, 7}, p.ints("ICPARTID"), p.ints("MPARTINF"), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "*** ERROR IN PART_001 ***\n");
}

}  // namespace
}  // namespace korvane
