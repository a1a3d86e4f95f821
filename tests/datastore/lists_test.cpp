/*
 * Checks the searches and edits on integer lists, the expansion of groups into their elements and
 * the shifting of ids. Many lists come in pointer form: the members of item i stand at places
 * iptr(i) to iptr(i+1) - 1, counted from 1, so equal neighbouring pointers mean an empty item.
 * Small cases are worked out by hand, while the id index and the group expansion are also compared
 * with a plain linear search on random data from fixed seeds. Routines that report errors print on
 * captured units and lower the caller's status, and their text is compared as well.
 */
#include "datastore/lists.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <span>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/reals.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::view;

// The first entry that repeats an earlier one, by its place; -1 when all
// differ (the corners of a shell).
TEST(Lists, FirstRepeatedEntry) {
    // Places count from 0 here, unlike the 1-based places of LOCINT, which is why -1 and not 0
    // means no repeat. In (1, 2, 1) the entry at place 2 is the first to repeat an earlier one;
    // the result is the later of the two.
    const struct {
        std::vector<Word> v;
        std::ptrdiff_t place;
    } cases[] = {{{}, -1}, {{7}, -1}, {{1, 2, 3, 4}, -1}, {{1, 2, 1}, 2}, {{4, 4, 5}, 1}, {{1, 2, 3, 3}, 3}};
    for (const auto& c : cases) EXPECT_EQ(first_repeated(std::span<const Word>(c.v)), c.place) << c.v.size();
}

TEST(Lists, SearchAndSmallEdits) {
    const std::vector<Word> l{3, 7, 7};
    // The first of equal entries wins, counted from 1, and 0 means not found. A count of 0
    // searches nothing.
    EXPECT_EQ(LOCINT(7, l, 3), 2);
    EXPECT_EQ(LOCINT(7, l, 0), 0);
    EXPECT_EQ(LOCINT(8, l, 3), 0);
    EXPECT_THROW(LOCINT(8, l, 4), std::out_of_range);  // a count beyond the list

    std::vector<Word> ia(4, 0);
    SETSEQ(ia, 4);
    EXPECT_EQ(ia, (std::vector<Word>{1, 2, 3, 4}));
    ia.assign(4, 0);
    SETSEQ(ia, 3);
    EXPECT_EQ(ia, (std::vector<Word>{1, 2, 3, 0}));
    std::vector<Word> r{1, 2, 1, 3};
    REPVAL(r, 4, 1, 9);
    EXPECT_EQ(r, (std::vector<Word>{9, 2, 9, 3}));
    const std::vector<Word> z{0, 3, 0, 5, 0, 0};
    // The result is the place of the last nonzero entry within the given count: the 5 at place 4.
    // With a count of 1 only the leading 0 is seen, which gives 0.
    EXPECT_EQ(LASTNZ(z, 6), 4);
    EXPECT_EQ(LASTNZ(z, 1), 0);
    EXPECT_EQ(LASTNZ(z, 0), 0);
    // Only the first character matters: a digit or a blank gives 0, anything else tried here gives
    // -1, a minus sign included.
    EXPECT_EQ(ISDIGB("5x"), 0);
    EXPECT_EQ(ISDIGB(" "), 0);
    EXPECT_EQ(ISDIGB("A1"), -1);
    EXPECT_EQ(ISDIGB("-"), -1);
    std::vector<double> a(12, 0.0);
    // The first index runs fastest. Element (2, 3, 2) with leading sizes 2 and 3 is at offset 1 +
    // 2·2 + 6·1 = 11, and element (1, 2, 1) below at offset 0 + 2·1 = 2.
    PUTR3D(view(a), 2, 3, 2, 3, 2, 5.0);
    EXPECT_EQ(a[11], 5.0);
    PUTR3D(view(a), 2, 3, 1, 2, 1, 4.0);
    EXPECT_EQ(a[2], 4.0);
}

TEST(Lists, PointerLists) {
    // Item 1: (5, 6); item 2: (1, 2, 3); item 3: empty; item 4: (4, 9).
    const std::vector<Word> list{5, 6, 1, 2, 3, 4, 9}, iptr{1, 3, 6, 6, 8};
    // The length is the difference of neighbouring pointers: 6 - 3 = 3 for item 2 and 6 - 6 = 0
    // for item 3.
    EXPECT_EQ(NINLST(2, iptr), 3);
    EXPECT_EQ(NINLST(3, iptr), 0);
    // The place is counted within the item, not within the whole list. An absent value, an empty
    // item and item 0 all give 0.
    EXPECT_EQ(IPOSRW(2, 3, list, iptr), 3);
    EXPECT_EQ(IPOSRW(2, 9, list, iptr), 0);
    EXPECT_EQ(IPOSRW(0, 3, list, iptr), 0);
    EXPECT_EQ(IPOSRW(3, 3, list, iptr), 0);
    // For an item of two members the answer is the one that differs from the given value. A value
    // that is neither member, such as 7, gets the first. An item of three members, item 0 and the
    // value 0 give 0.
    EXPECT_EQ(OTHEND(4, 4, list, iptr), 9);
    EXPECT_EQ(OTHEND(4, 9, list, iptr), 4);
    EXPECT_EQ(OTHEND(4, 7, list, iptr), 4);
    EXPECT_EQ(OTHEND(2, 1, list, iptr), 0);
    EXPECT_EQ(OTHEND(0, 4, list, iptr), 0);
    EXPECT_EQ(OTHEND(1, 0, list, iptr), 0);
    // The owner of each item is read at its first member position.
    const std::vector<Word> own{7, 8, 9, 7, 1, 7, 2};
    // Items 1 to 4 start at places 1, 3, 6 and 6. Owner 9 stands at place 3, so it is item 2;
    // owner 1 stands only at place 5, inside item 2, and is not found.
    EXPECT_EQ(GRPFIN(9, iptr, own, 4), 2);
    EXPECT_EQ(GRPFIN(7, iptr, own, 4), 1);
    EXPECT_EQ(GRPFIN(1, iptr, own, 4), 0);
    EXPECT_EQ(GRPFIN(0, iptr, own, 4), 0);
    // Item 3 is empty, so its position (that of item 4's first member) is not its own.
    const std::vector<Word> own2{3, 8, 9, 7, 1, 7, 2};
    EXPECT_EQ(GRPFIN(7, iptr, own2, 4), 4);
}

TEST(Lists, PointsInBox) {
    std::vector<double> box{1, 0, 0, 0, 2, 2, 2};
    std::vector<double> pts{1, 1, 1, 2, 1, 1, 2.0001, 1, 1, 0, 0, 0};
    // Points on the surface count: (2, 1, 1) on a face and the corner (0, 0, 0) are in, and only
    // 2.0001 is out. The two corners of the box may come in either order, as the next case shows,
    // but a first entry of 2 lets no point count.
    EXPECT_EQ(NINBOX(view(box), view(pts), 4), 3);
    std::vector<double> flipped{-1, 2, 2, 2, 0, 0, 0};
    EXPECT_EQ(NINBOX(view(flipped), view(pts), 4), 3);
    std::vector<double> other{2, 0, 0, 0, 2, 2, 2};
    EXPECT_EQ(NINBOX(view(other), view(pts), 4), 0);
}

TEST(Lists, DigitsOfMemberCodes) {
    const std::vector<Word> list{111111, 101010, 1, 2, 3}, iptr{1, 3, 6};
    std::vector<Word> idig(18, -1);
    std::int64_t nzero = -1, nnz = -1;
    // Each code is split into 6 digits, one word per digit. The two codes of item 1 give 12
    // digits, of which the three zeros of 101010 are counted in nzero and the other 9 in nnz.
    EXPECT_NO_THROW(EXPLST(1, list, iptr, 2, 6, idig, nzero, nnz));
    EXPECT_EQ(std::vector<Word>(idig.begin(), idig.begin() + 12),
              (std::vector<Word>{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(nzero, 3);
    EXPECT_EQ(nnz, 9);
    idig.assign(18, -1);
    // Item 2 has three members where the call gives 2. No digit is written, and all 3·6 = 18 are
    // counted as nonzero, so a caller must not read idig after such a result.
    EXPECT_NO_THROW(EXPLST(2, list, iptr, 2, 6, idig, nzero, nnz));
    EXPECT_EQ(nzero, 0);
    EXPECT_EQ(nnz, 18);
    EXPECT_EQ(idig, std::vector<Word>(18, -1));
}

TEST(Lists, IndexOfFirstPositions) {
    // The fixed seed gives the same lists on each run, so a failing round can be repeated.
    std::mt19937_64 rng(3);
    for (int round = 0; round < 20; ++round) {
        const std::size_t n = 1 + rng() % 500;
        std::vector<Word> ids(n);
        // Even rounds draw ids from -100 to 199, so repeats are common and the index must keep the
        // first place of each. Odd rounds use the whole range of a word.
        const bool dense = round % 2 == 0;
        for (Word& d : ids)
            d = dense ? static_cast<Word>(rng() % 300) - 100 : static_cast<Word>(rng());
        if (!dense) {
            // The extreme values are put in by hand, since chance would hardly produce them. They
            // would expose an index that reserves one of them as a mark or overflows on the span
            // between smallest and largest.
            ids[0] = std::numeric_limits<Word>::min();
            ids[n - 1] = std::numeric_limits<Word>::max();
        }
        const auto nn = static_cast<std::int64_t>(n);
        const IdPositionIndex index(ids, nn);
        // The first n queries are ids of the list and must be found; the 50 others are random and
        // may be absent, as the dense ones from 200 up surely are.
        for (std::size_t q = 0; q < n + 50; ++q) {
            const Word v = q < n ? ids[q] : static_cast<Word>(dense ? rng() % 600 : rng());
            ASSERT_EQ(index.find(v), LOCINT(v, ids, nn)) << "round " << round << " id " << v;
        }
    }
    const IdPositionIndex empty(std::vector<Word>{}, 0);
    EXPECT_EQ(empty.find(0), 0);
}

using ListLines = testing::PrintCaptured;

// Three groups with external ids 10, 20, 10 (GORD the identity).
struct Groups {
    std::vector<Word> gids{10, 20, 10}, gord{1, 2, 3}, iptr{1, 3, 5, 7}, memb{5, 6, 6, 7, 8, 5};
};

TEST_F(ListLines, GroupsToElements) {
    Groups g;
    std::vector<Word> list(10, 0);
    std::vector<double> v{10.0, 20.4};
    std::int64_t nout = -1;
    int ierr = 0;
    // Group 3 gives 8, 5; the value 20.4 is taken as id 20, whose group adds 6, 7. Elements keep
    // the order in which they are first met.
    Pro_Grup2ElmNo(view(v), 2, "GRUPELEM", {g.gids, g.gord, g.iptr, g.memb, 3}, 10, nout, list, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(nout, 4);
    // Id 10 is the last group with it, group 3.
    EXPECT_EQ(std::vector<Word>(list.begin(), list.begin() + 4), (std::vector<Word>{8, 5, 6, 7}));
    // With no values given all groups are taken in order, and the second 6 and the second 5 are
    // dropped.
    Pro_Grup2ElmNo(view(v), 0, "GRUPELEM", {g.gids, g.gord, g.iptr, g.memb, 3}, 10, nout, list, kPrint, ierr);
    ASSERT_EQ(nout, 4);
    EXPECT_EQ(std::vector<Word>(list.begin(), list.begin() + 4), (std::vector<Word>{5, 6, 7, 8}));
    // Without groups the result is empty and nothing is reported, although two ids are asked for.
    Pro_Grup2ElmNo(view(v), 2, "GRUPELEM", {g.gids, g.gord, g.iptr, g.memb, 0}, 10, nout, list, kPrint, ierr);
    EXPECT_EQ(nout, 0);
    EXPECT_TRUE(unit_take(kPrint).empty());
}

TEST_F(ListLines, GroupErrors) {
    Groups g;
    std::vector<Word> list(10, 0);
    std::int64_t nout = 0;
    int ierr = 0;
    // Id 30 belongs to no group, and 0.4 is taken as id 0, which does not exist either.
    for (double bad : {30.0, 0.4}) {
        std::vector<double> v{20, bad};
        Pro_Grup2ElmNo(view(v), 2, "GRUPELEM", {g.gids, g.gord, g.iptr, g.memb, 3}, 10, nout, list, kPrint, ierr);
        EXPECT_EQ(unit_take(kPrint),
                  "\n  *** ERROR IN Pro_Grup2ElmNo ***\n\n\n"
                  "   Error during read of *GRUPELEM*  input: \n"
                  "   Nonexistent Grup ID             :         " +
                      std::string(bad == 30.0 ? "30" : " 0") + "\n");
    }
    // The status is not reset by the routine: each error lowers it by one, so two failed calls
    // leave -2 and the overflow below makes it -3.
    EXPECT_EQ(ierr, -2);
    // Four elements where three fit.
    std::vector<double> v{10, 20};
    Pro_Grup2ElmNo(view(v), 2, "GRUPELEM", {g.gids, g.gord, g.iptr, g.memb, 3}, 3, nout, list, kPrint, ierr);
    EXPECT_EQ(ierr, -3);
    // Groups 3 and 2 give 8, 5, 6, 7. The count stops at the room of 3, so it can still be used as
    // the length of the list.
    EXPECT_EQ(nout, 3);
    EXPECT_EQ(unit_take(kPrint),
              "\n  *** ERROR IN Pro_Grup2ElmNo ***\n\n\n"
              "   Error during read of *GRUPELEM*  input: \n"
              "   Too many elements, room for     :          3\n");
}

TEST_F(ListLines, GroupsEqualTheLinearForm) {
    std::mt19937_64 rng(17);
    for (int round = 0; round < 30; ++round) {
        const std::int64_t ngrp = 1 + static_cast<std::int64_t>(rng() % 40);
        std::vector<Word> gids(static_cast<std::size_t>(ngrp)), gord(gids.size()), iptr{1}, memb;
        for (std::int64_t k = 0; k < ngrp; ++k) {
            gids[static_cast<std::size_t>(k)] = static_cast<Word>(1 + rng() % 15);  // repeated ids
            // The order runs backwards here, so a place in the order differs from the place in
            // gids. The id of place k is gids(gord(k)), while the member pointers go by k itself;
            // mixing up the two would show.
            gord[static_cast<std::size_t>(k)] = static_cast<Word>(ngrp - k);
            const int m = static_cast<int>(rng() % 6);
            for (int e = 0; e < m; ++e) memb.push_back(static_cast<Word>(1 + rng() % 50));
            iptr.push_back(static_cast<Word>(memb.size() + 1));
        }
        std::vector<double> v;
        // Values are drawn from ids that exist, so no lookup can fail. Eight groups of at most 5
        // members give at most 40 elements, far below the room of 500.
        for (int i = 0; i < 8; ++i) v.push_back(static_cast<double>(gids[rng() % gids.size()]));
        std::vector<Word> list(500, 0);
        std::int64_t nout = 0;
        int ierr = 0;
        Pro_Grup2ElmNo(view(v), 8, "GRUPELEM", {gids, gord, iptr, memb, ngrp}, 500, nout, list, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        // The linear form: the last group with the id, LOCINT before each append.
        std::vector<Word> slow(500, 0);
        std::int64_t n = 0;
        for (double x : v) {
            std::int64_t grp = 0;
            for (std::int64_t k = 1; k <= ngrp; ++k)
                if (gids[static_cast<std::size_t>(gord[static_cast<std::size_t>(k - 1)] - 1)] ==
                    static_cast<Word>(x))
                    grp = k;
            for (Word p = iptr[static_cast<std::size_t>(grp - 1)]; p < iptr[static_cast<std::size_t>(grp)]; ++p) {
                const Word e = memb[static_cast<std::size_t>(p - 1)];
                if (LOCINT(e, slow, n) == 0) slow[static_cast<std::size_t>(n++)] = e;
            }
        }
        ASSERT_EQ(nout, n);
        // All 500 words are compared, which also shows that nothing is written beyond the first
        // nout.
        ASSERT_EQ(list, slow);
    }
}

using ShiftLines = testing::PrintAndTerminalCaptured;

// An id keeps its sign and stays within 1..999999999 in size, or nothing is
// shifted and the offset, the id and the range are named on the print file
// and the terminal.
TEST_F(ShiftLines, IdOffsetsKeepIdsInTheirRange) {
    struct Case {
        std::vector<Word> ids;
        std::int64_t offset;
        std::vector<Word> shifted;  // empty: refused
        const char* line;
    };
    // The offset is applied to the size of the id: 5 and -5 with 100 become 105 and -105, and 0
    // stays 0. In (8, -3) with -5 the 8 alone could move to 3, but -3 would change its sign, so
    // both are left as they were.
    const Case cases[] = {
        {{5, -5, 0, 7}, 100, {105, -105, 0, 107}, ""},
        {{1005, -1005, 0}, -1000, {5, -5, 0}, ""},
        {{1, 999999000}, 999, {1000, 999999999}, ""},
        {{3, 8}, -5, {}, " *** An id offset of -5 takes id 3 to -2: ids run from 1 to 999999999"},
        {{8, -3}, -5, {}, " *** An id offset of -5 takes id -3 to 2: ids run from 1 to 999999999"},
        {{5}, -5, {}, " *** An id offset of -5 takes id 5 to 0: ids run from 1 to 999999999"},
        {{999999999}, 1, {}, " *** An id offset of 1 takes id 999999999 to 1000000000: ids run from 1 to 999999999"},
        {{-7}, 2147483600, {},
         " *** An id offset of 2147483600 takes id -7 to -2147483607: ids run from 1 to 999999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The routine shifts in place, so it gets a copy and the ids of the case remain for the
        // comparison after a refusal.
        std::vector<Word> ids = c.ids;
        int ierr = 0;
        MRG_SHIFTID(ids, static_cast<std::int64_t>(ids.size()), c.offset, kPrint, ierr);
        const std::string print = unit_take(kPrint);
        const std::string terminal = unit_take(kTerminalOut);
        if (!c.shifted.empty()) {
            EXPECT_EQ(ierr, 0);
            EXPECT_EQ(ids, c.shifted);
            EXPECT_EQ(print, "");
            continue;
        }
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(ids, c.ids);  // nothing shifted
        const std::string lines = "\n" + std::string(c.line) +
                                  "\n *** (the id offsets are given by ID_ADD_N, ID_ADD_E, ID_ADD_M, ID_ADD_G, "
                                  "ID_ADD_X, ID_ADD_L and ID_ADD_A)\n";
        EXPECT_EQ(terminal, lines);
        // The terminal must hold exactly these lines, while the print file only has to begin with
        // them.
        EXPECT_TRUE(print.starts_with(lines)) << print;
    }
}

}  // namespace
}  // namespace korvane
