/*
 * Checks the ranking of ids, the repair and check of repeated ids, and the index sort. Small lists
 * have answers written out by hand; random lists from fixed seeds are compared with the routines
 * in namespace reference, so a failure can be repeated. Ids above 0 rank first in ascending order,
 * negative ones follow by growing magnitude, and 0 has no rank. IDORDR depends on its caller for
 * the number of negative ids, which most tests here take from count_negative just before the call.
 */
#include "datastore/id_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "tests/datastore/pairwise_reference.h"

namespace korvane {
namespace {

using testing::kPrint;

using IdOrderLines = testing::PrintCaptured;

// IDORDR places negative ids after the first n minus this count ranks, so the count must match the
// list as it stands at the call.
std::int64_t count_negative(const std::vector<Word>& ids) {
    std::int64_t n = 0;
    for (Word d : ids) n += d < 0 ? 1 : 0;
    return n;
}

TEST_F(IdOrderLines, OutputOrderByIds) {
    struct Case {
        std::vector<Word> ids;
        // Slot k holds the item, counted from 1, that has rank k, or 0 where no item has it. In
        // {-3, -3, 0, -1} one rank is kept for the 0, so -1 gets rank 2 and the equal -3s share
        // rank 4, leaving 1 and 3 empty.
        std::vector<Word> order;
    } const cases[] = {
        {{10, -2, 5, -7, 3}, {5, 3, 1, 2, 4}},  // ids 3, 5, 10, -2, -7
        {{5, 5, 3}, {3, 2, 0}},                 // equal ids: one rank, the later item
        {{0, 4, -1}, {2, 0, 3}},                // id 0 has no rank
        {{-3, -3, 0, -1}, {0, 4, 2, 0}},
    };
    for (const Case& c : cases) {
        std::vector<Word> ids = c.ids, iord(ids.size(), 99);
        int ierr = 0;
        const auto n = static_cast<std::int64_t>(ids.size());
        IDORDR(n, count_negative(ids), ids, iord, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(iord, c.order);
    }
    const std::vector<Word> ids{10, -2, 5, -7, 3};
    EXPECT_EQ(IDXRNK(ids, 5, 4), 2);
    EXPECT_EQ(IDXRNK(ids, 5, 6), 0);
    EXPECT_EQ(IDXRNK(ids, 5, 0), 0);
    const std::vector<Word> twice{5, 5, 3};
    // IDXRNK and IDORDR differ on repeats: IDORDR puts the 5s at rank 3 and names the later item,
    // while IDXRNK finds them at rank 2, names the first and has nothing at rank 3.
    EXPECT_EQ(IDXRNK(twice, 3, 2), 1);  // the first of the equal ids
    EXPECT_EQ(IDXRNK(twice, 3, 3), 0);
    // Negative ranks count from the positives: rank 2 is the -1.
    const std::vector<Word> zero{0, 4, -1};
    EXPECT_EQ(IDXRNK(zero, 3, 2), 3);
    EXPECT_EQ(IDXRNK(zero, 3, 3), 0);
    EXPECT_TRUE(unit_take(kPrint).empty());
}

TEST_F(IdOrderLines, WrongNegativeCount) {
    std::vector<Word> ids{1, -1, -2}, iord(3, 99);
    int ierr = 0;
    // With one negative id given instead of two, -2 gets rank 3 - 1 + 2 = 4, past the end of the
    // list. The call fails and leaves iord as it was.
    IDORDR(3, 1, ids, iord, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(iord, std::vector<Word>(3, 99));
    EXPECT_EQ(unit_take(kPrint),
              "\n  *** ERROR IN IDORDR ***\n\n"
              "   Rank outside 1..N of item       :          3\n"
              "   Rank                            :          4\n"
              "   Number of negative IDs given    :          1\n");
    // Too many given: the ranks stay inside, the later item takes a slot.
    ierr = 0;
    // With three given, -1 gets rank 3 - 3 + 1 = 1, the same as id 1, and replaces it. Nothing
    // lies outside the list, so a count that is too high is not reported.
    IDORDR(3, 3, ids, iord, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<Word> slow(3);
    reference::idordr(3, 3, ids, slow);
    EXPECT_EQ(iord, slow);
}

// Both ends of the range can occur, and so can 0. The generator is taken by reference, so each
// call continues its sequence.
std::vector<Word> random_ids(std::mt19937_64& rng, std::size_t n, int spread) {
    std::vector<Word> ids(n);
    std::uniform_int_distribution<int> v(-spread, spread);
    for (Word& d : ids) d = v(rng);
    return ids;
}

TEST(IdOrder, RanksEqualCounting) {
    std::mt19937_64 rng(99);
    for (int round = 0; round < 40; ++round) {
        const std::size_t n = 1 + rng() % 300;
        // A spread of 3 allows seven different ids, so longer lists are full of repeats and zeros.
        const int spread = round % 4 == 0 ? 3 : static_cast<int>(1 + rng() % 600);
        std::vector<Word> ids = random_ids(rng, n, spread);
        // The magnitude of this id does not fit in a Word, which catches code that negates it in
        // 32 bits.
        if (round % 5 == 1) ids[0] = std::numeric_limits<Word>::min();
        if (round % 5 == 2) ids[n - 1] = std::numeric_limits<Word>::max();
        const auto nn = static_cast<std::int64_t>(n);
        std::vector<Word> fast(n, 7), slow(n);
        int ierr = 0;
        IDORDR(nn, count_negative(ids), ids, fast, 0, ierr);
        ASSERT_EQ(ierr, 0);
        reference::idordr(nn, count_negative(ids), ids, slow);
        ASSERT_EQ(fast, slow) << "round " << round;
        const IdRankIndex index(ids, nn);
        // The ranks run past both ends on purpose: -1, 0 and nn + 1 have no item, and both ways of
        // looking up a rank must agree with the reference on that too.
        for (std::int64_t k = -1; k <= nn + 1; ++k) {
            const std::int64_t expected = reference::idxrnk(ids, nn, k);
            ASSERT_EQ(IDXRNK(ids, nn, k), expected) << "round " << round << " rank " << k;
            ASSERT_EQ(index.item(k), expected) << "round " << round << " rank " << k;
        }
    }
}

// Larger lists, as a writer ranks them: ascending runs (the blocks of a
// written file read back), repeated ids, negative ids, ids of all 32 bits.
TEST(IdOrder, RanksOfLargeListsEqualCounting) {
    std::mt19937_64 rng(17);
    for (int round = 0; round < 6; ++round) {
        const std::size_t n = 2000 + rng() % 2000;
        std::vector<Word> ids(n);
        // Each run of 700 starts 3 higher than the one before: the first is 1 to 700, the second
        // starts at 4. Most ids therefore occur in several runs.
        for (std::size_t k = 0; k < n; ++k) ids[k] = static_cast<Word>(k % 700 + 1 + (k / 700) * 3);
        if (round % 2 == 1) ids = random_ids(rng, n, round == 5 ? std::numeric_limits<int>::max() : 900);
        if (round == 3) std::reverse(ids.begin(), ids.end());
        const auto nn = static_cast<std::int64_t>(n);
        std::vector<Word> fast(n, 7), slow(n);
        int ierr = 0;
        IDORDR(nn, count_negative(ids), ids, fast, 0, ierr);
        ASSERT_EQ(ierr, 0);
        reference::idordr(nn, count_negative(ids), ids, slow);
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

// Lists without negative ids are ranked by counting: ids in ascending
// order (with zeros among them), dense ranges in any order with repeats
// and zeros, sparse ones (sorted instead), the ends of the 32 bits.
TEST(IdOrder, RanksOfPositiveListsEqualCounting) {
    std::mt19937_64 rng(23);
    for (int round = 0; round < 12; ++round) {
        const std::size_t n = 1 + rng() % 3000;
        std::vector<Word> ids(n);
        // Up to 50 gives many repeats, up to n a dense range, and up to 2^24 a range far wider
        // than the list of at most 3000 ids.
        const int spread = round % 3 == 0 ? 50 : (round % 3 == 1 ? static_cast<int>(n) : 1 << 24);
        std::uniform_int_distribution<int> v(0, spread);
        for (Word& d : ids) d = v(rng);
        if (round % 4 == 1) std::sort(ids.begin(), ids.end());
        if (round % 4 == 2) {  // strictly ascending, zeros among them
            // The ids are 1, 8, 15 and so on, moved up by a million in round 10, so the smallest
            // can be far from 0. Each fifth item then becomes 0, while the others keep ascending.
            for (std::size_t k = 0; k < n; ++k) ids[k] = static_cast<Word>(7 * k + 1 + (round > 6 ? 1000000 : 0));
            for (std::size_t k = 0; k < n; k += 5) ids[k] = 0;
        }
        if (round == 11) {
            ids.back() = std::numeric_limits<Word>::max();
            ids.front() = 1;
        }
        const auto nn = static_cast<std::int64_t>(n);
        std::vector<Word> fast(n, 7), slow(n);
        int ierr = 0;
        // The distribution starts at 0 and the values set by hand are not negative, so the count
        // of negative ids is 0.
        IDORDR(nn, 0, ids, fast, 0, ierr);
        ASSERT_EQ(ierr, 0);
        reference::idordr(nn, 0, ids, slow);
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

TEST_F(IdOrderLines, RepairOfRepeatedIds) {
    std::vector<Word> ids{12, 40, 12, 40, 12};
    int ierr = 5;
    NUMOCC(ids, 5, -1, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    // The first item with an id keeps it. New numbers go out by ascending old id and then by
    // position: the 12s at items 3 and 5 get 1001 and 1002, and the second 40 gets 1003, although
    // it stands before item 5.
    EXPECT_EQ(ids, (std::vector<Word>{12, 40, 1001, 1003, 1002}));
    EXPECT_EQ(unit_take(kPrint),
              "\n Doubly Def. ID:       12 New ID Generated:     1001\n"
              "\n Doubly Def. ID:       12 New ID Generated:     1002\n"
              "\n Doubly Def. ID:       40 New ID Generated:     1003\n");
    // The base follows the largest magnitude.
    std::vector<Word> big{-5000, 7, 7};
    NUMOCC(big, 3, -1, kPrint, ierr);
    EXPECT_EQ(big[2], 10001);
    // 5000 above leads to a base of 10000, but for this nine-digit id the new ones start right
    // after the largest, at 123456790.
    std::vector<Word> nine{123456789, 3, 3};
    NUMOCC(nine, 3, -1, kPrint, ierr);
    EXPECT_EQ(nine[2], 123456790);
    // Drops the reports of the last two repairs, so that the comparison below sees just the
    // failure.
    unit_take(kPrint);
    // New ids beyond 32 bits: a failure, nothing changed.
    std::vector<Word> top{std::numeric_limits<Word>::max(), 1, 1};
    NUMOCC(top, 3, -1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(top, (std::vector<Word>{std::numeric_limits<Word>::max(), 1, 1}));
    EXPECT_EQ(unit_take(kPrint),
              "     ERROR IN *NUMOCC* \n"
              " New IDs would not fit in 32 bits \n"
              " Largest new ID         :2147483648\n");
}

TEST_F(IdOrderLines, CheckOfRepeatedIds) {
    std::vector<Word> ids{4, 4};
    int ierr = 3;
    NUMOCC(ids, 2, 1, kPrint, ierr);
    // In check mode ierr is minus the number of items reported, not of ids: the single id 4 counts
    // twice. Each item gets its own report with its own position, put in place of the % below.
    EXPECT_EQ(ierr, -2);
    const std::string report =
        "     ERROR IN *NUMOCC* \n"
        " ID is defined more than once \n"
        " ID                     :         4\n"
        " First location of ID   :         %\n"
        " Number of identical IDs:         2\n"
        " Legal number of same ID:         1\n";
    std::string expected;
    for (char at : {'1', '2'}) {
        std::string r = report;
        r[r.find('%')] = at;
        expected += r;
    }
    EXPECT_EQ(unit_take(kPrint), expected);
    ids = {4, 5};
    NUMOCC(ids, 2, 1, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_take(kPrint).empty());
}

TEST_F(IdOrderLines, RepairAndCheckEqualPairwise) {
    std::mt19937_64 rng(5);
    static constexpr fmt::Field kNew[] = {fmt::Slash(), fmt::Lit(" Doubly Def. ID:"), fmt::I(9),
                                          fmt::Lit(" New ID Generated:"), fmt::I(9)};
    for (int round = 0; round < 30; ++round) {
        const std::size_t n = 1 + rng() % 400;
        const int spread = round % 3 == 0 ? 20 : (round % 3 == 1 ? 5000 : 300000);
        std::vector<Word> ids = random_ids(rng, n, spread);
        if (round % 5 == 3) std::sort(ids.begin(), ids.end());  // ascending, with repeats
        if (round % 5 == 4)  // strictly ascending: every id once
            for (std::size_t k = 0; k < n; ++k) ids[k] = static_cast<Word>(k) * (spread / 10 + 1) - spread / 2;
        // The copy must be taken before the repair below changes ids, since the reference repairs
        // the same starting list.
        std::vector<Word> slow = ids;
        const auto nn = static_cast<std::int64_t>(n);

        // Check mode with NLEGAL 1 and 2.
        for (std::int64_t nlegal : {1, 2}) {
            int ierr = 0;
            NUMOCC(ids, nn, nlegal, kPrint, ierr);
            const auto bad = reference::numocc_check(ids, nn, nlegal);
            ASSERT_EQ(ierr, -static_cast<int>(bad.size()));
            const std::string out = unit_take(kPrint);
            std::string::size_type at = 0;
            for (const auto& [pos, h] : bad) {
                static constexpr fmt::Field kValue[] = {fmt::A(), fmt::I(10)};
                const std::string line =
                    fmt::Record(kValue).item(" First location of ID   :").item(pos).lines().front();
                // Searching on from the last match also checks the order: a report that came
                // before the previous one would not be found.
                at = out.find(line, at);
                ASSERT_NE(at, std::string::npos) << "round " << round << " position " << pos;
            }
        }

        // Repair mode.
        std::int64_t largest = 0;
        // The largest magnitude must be taken before NUMOCC replaces ids, because the base for the
        // new ids follows from the original list. Widening to 64 bits comes before the minus sign,
        // so no Word can overflow.
        for (Word d : ids) largest = std::max<std::int64_t>(largest, d < 0 ? -std::int64_t{d} : d);
        int ierr = 0;
        NUMOCC(ids, nn, -1, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        const auto made = reference::numocc_repair(slow, nn, NXTPOW(largest, 9, 4));
        ASSERT_EQ(ids, slow) << "round " << round;
        std::string expected;
        // made lists the old and new ids in the order they were given out, so the printed lines
        // are checked for order as well as content.
        for (const auto& [old, neu] : made)
            for (const auto& l : fmt::Record(kNew).item(old).item(neu).lines()) expected += l + "\n";
        ASSERT_EQ(unit_take(kPrint), expected) << "round " << round;
    }
}

TEST(IdOrder, IndexSort) {
    std::vector<double> a{3, 1, 2};
    std::vector<Word> idx(2, 9);
    // Mode -1 sorts ascending and yields positions, not values: 1 is at position 2 and 2 at
    // position 3. Just the first two places are asked for, and a itself is not reordered.
    RSORTX(RealView(std::span<double>(a)), idx, 3, 2, -1);
    EXPECT_EQ(idx, (std::vector<Word>{2, 3}));

    std::mt19937_64 rng(11);
    for (int round = 0; round < 60; ++round) {
        const std::int64_t n = 1 + static_cast<std::int64_t>(rng() % 200);
        std::vector<double> v(static_cast<std::size_t>(n));
        for (double& x : v) {
            // Twelve possible values make equal ones common, so the order in which ties are listed
            // must match the reference too.
            x = static_cast<double>(rng() % 12) - 6.0;  // many ties
            if (rng() % 20 == 0) x = rng() % 2 ? 2e35 : -2e35;
        }
        // m can exceed n, so more places may be asked for than there are values. Both results
        // start filled with 9, and the comparison covers those extra places as well.
        const std::int64_t m = 1 + static_cast<std::int64_t>(rng() % 250);
        for (int mode : {-1, 1, 0}) {
            std::vector<Word> fast(static_cast<std::size_t>(m), 9), slow(static_cast<std::size_t>(m), 9);
            RSORTX(RealView(std::span<double>(v)), fast, n, m, mode);
            reference::rsortx(RealView(std::span<double>(v)), slow, n, m, mode);
            ASSERT_EQ(fast, slow) << "round " << round << " mode " << mode;
        }
    }
}

}  // namespace
}  // namespace korvane
