#include "modelout/qor_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/parameter_store.h"
#include "tests/modelout/qor_support.h"

namespace korvane {
namespace {

using testing::blanks;
using testing::kOut;
using testing::text;

class QorGroups : public testing::QorUnit {};

// Characters as words, padded to n with `fill`.
std::vector<Word> chars(std::string_view s, std::size_t n, Word fill) {
    std::vector<Word> w(n, fill);
    for (std::size_t k = 0; k < s.size() && k < n; ++k) w[k] = static_cast<unsigned char>(s[k]);
    return w;
}

TEST_F(QorGroups, SqueezeBlanks) {
    std::vector<Word> name = chars("  A  B C   ", 11, 32);
    SQZBLK(name, 11);
    EXPECT_EQ(name, chars(" A B C", 11, 32));
}

TEST_F(QorGroups, GroupsNamesListsAndRemovedMembers) {
    std::vector<Word> melex{101, 102, 103, 104, 105, 106, 107, 108, 109};
    const std::vector<Word> melex_before = melex;
    std::vector<Word> meltyp{15, 15, 15, 15, 15, 15, 15, 9999, 11};
    std::vector<Word> mmgrup{5, 6, 99, 8}, mpmgrp{1, 2, 4, 4, 5};
    std::vector<Word> megr{1, 2, 3, 4, 5, 6, 7, 8, 9, 2}, mpmegr{1, 8, 10, 10, 11};
    std::vector<Word> icegr;
    for (const std::vector<Word>& row :
         {chars("My  group   A", 16, 32), chars("removed", 16, 0), chars("unused", 16, 0),
          chars("", 16, 32)})
        icegr.insert(icegr.end(), row.begin(), row.end());
    std::vector<Word> ids(9);
    int ierr = 0;
    KWrGrup({4, mpmgrp, mmgrup, mpmegr, megr, icegr, 16}, {9, meltyp, melex}, ids, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "", "", " Name  Group         5  My group A",
        " GroupDef            5  Elem ",
        blanks(12) + "       101       102       103       104       105       106",
        blanks(12) + "       107",
        "", "", "#Name  Group         6  removed",
        "", "", " GroupDef            8  Elem ",
        blanks(12) + "       102",
    }));
    EXPECT_EQ(melex, melex_before);
    // A name that cannot be turned into text stops the groups.
    KWrGrup({4, mpmgrp, mmgrup, mpmegr, megr, icegr, 0}, {9, meltyp, melex}, ids, kOut, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(), text({"", "  *** ERROR IN KWrGrup ***"}));
}

// A list that names an element more often than the model has elements
// (as GROUPDEF 7 1 101 101 102 101 makes) is written whole from a scratch of
// its length; one of the model's length only is refused, never overrun.
TEST_F(QorGroups, AListNamingAnElementTwiceNeedsRoomForItsLength) {
    std::vector<Word> melex{101, 102}, meltyp{15, 15};
    std::vector<Word> mmgrup{7}, mpmgrp{1, 2}, megr{1, 1, 2, 1}, mpmegr{1, 5};
    std::vector<Word> icegr = chars("", 16, 32);
    std::vector<Word> ids(4);
    int ierr = 0;
    KWrGrup({1, mpmgrp, mmgrup, mpmegr, megr, icegr, 16}, {2, meltyp, melex}, ids, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({"", "", " GroupDef            7  Elem ",
                           blanks(12) + "       101       101       102       101"}));
    std::vector<Word> short_ids(2);
    EXPECT_THROW(KWrGrup({1, mpmgrp, mmgrup, mpmegr, megr, icegr, 16}, {2, meltyp, melex}, short_ids, kOut, ierr),
                 std::out_of_range);
}

// Node 4 (id 14) is removed (all codes 9) and left out of the lists, the
// set 6 that holds only it is not written; node 5 (9 9 9 9 9 5, the spring
// code written 0) is no removed node.
TEST_F(QorGroups, NodeSetsWithAndWithoutNames) {
    std::vector<Word> mnpex{11, 12, 13, 14, 15, 16};
    std::vector<Word> nboun(36, 0);
    std::fill(nboun.begin() + 18, nboun.begin() + 24, 9);
    std::fill(nboun.begin() + 24, nboun.begin() + 29, 9);
    nboun[29] = 5;
    std::vector<Word> mnset{1, 2, 3, 4, 5, 6, 2, 4}, mpmnset{1, 7, 8, 8, 9}, mexnset{3, 4, 5, 6};
    std::vector<Word> icnset(9 * 3 + 73);
    int ierr = 0;
    STROPN_32(icnset, static_cast<std::int64_t>(icnset.size()), 1, 1, kOut, ierr);
    PTSTRU_32(icnset, "Top nodes", 3, kOut, ierr);
    ASSERT_EQ(ierr, 0);
    KWrNSet(4, mnpex, nboun, mpmnset, mnset, icnset, mexnset, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "", "", " Name  NodeSet         3  TOP NODES" + blanks(23),
        " NodeSet   Define           3  Node ",
        blanks(19) + "        11        12        13        15        16",
        "", "", "#Name  NodeSet         4   *No_Name_Defined*" + blanks(14),
        " NodeSet   Define           4  Node ",
        blanks(19) + "        12",
    }));
}

// A part's elements are listed by ascending id, whatever their storage
// order (element 1, id 131, is stored before element 3, id 103), so that
// the file read back writes the same list.
TEST_F(QorGroups, PartsColoursNamesAndLists) {
    std::vector<Word> info(30, 0);
    const Word rows[3][10] = {{0, 1, 10, 20, 30, 0, 1, 0, 0, 1},
                              {0, 100, 1, 2, 3, 4, 5, 0, 0, 2},
                              {0, 0, 0, 0, 0, 0, 0, 0, 0, 7}};
    for (int p = 0; p < 3; ++p)
        for (int k = 0; k < 10; ++k) info[static_cast<std::size_t>(10 * p + k)] = rows[p][k];
    std::vector<Word> names;
    for (std::string_view n : {"Deck", "Legs", ""}) {
        const std::vector<Word> w = chars(n, 40, 0);
        names.insert(names.end(), w.begin(), w.end());
    }
    std::vector<Word> melpart{1, 2, 1, 0, 1, 2}, meltyp{15, 15, 24, 15, 9999, 11},
        melex{131, 102, 103, 104, 105, 106}, ids(6);
    int ierr = 0;
    KWrPart({3, melpart, names, info}, {6, meltyp, melex}, ids, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'             PartID  Transp  Red  Green  Blue Fringe Smooth",
        " PartData         1     254    10    20    30     0     1",
        " PartData         2     155     1     2     3     4     5",
        " PartData         7       0     0     0     0     0     0",
        "'", "'                PartID      name  ",
        " Name    Part        1   Deck" + blanks(36),
        " Name    Part        2   Legs" + blanks(36),
        " Name    Part        7   " + blanks(40),
        "'", "'             PartID    ListType   ElemID ..... ",
        " PartElem         1      Elem  ",
        blanks(10) + "       103       131",
        "'", "'             PartID    ListType   ElemID ..... ",
        " PartElem         2      Elem  ",
        blanks(10) + "       102",
    }));
}

}  // namespace
}  // namespace korvane
