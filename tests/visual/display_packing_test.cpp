#include "visual/display_packing.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

class DisplayPacking : public testing::PrintCaptured {};

TEST_F(DisplayPacking, Pack4iRoundTrip) {
    std::int64_t a = 12, b = 0, c = 99, d = 7, word = 0;
    PACK4I(a, b, c, d, word, 1);
    EXPECT_EQ(word, 12009907);
    a = b = c = d = -1;
    PACK4I(a, b, c, d, word, 2);
    EXPECT_EQ((std::vector<std::int64_t>{a, b, c, d}), (std::vector<std::int64_t>{12, 0, 99, 7}));
    PACK4I(a, b, c, d, word, 3);  // any other mode: nothing
    EXPECT_EQ(word, 12009907);
}

// Store COUNT values, fetch them back: the count and the values fetched.
struct ArbCase {
    std::vector<Word> stored;
    std::int64_t count_fetched;
    std::vector<Word> fetched;  // the first values after the fetch
};

TEST_F(DisplayPacking, ArbitrarySectionSetsStoreAndFetch) {
    const std::vector<ArbCase> cases = {
        {{3, 4, 5}, 3, {3, 4, 5, 0}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 16,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {{0, 2, 3}, 16, {0, 2, 3, 0}},                                     // first value 0: count 16
        {{5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 9}, 17, {5, 5, 5, 5}},  // 17: copies of the first
    };
    for (const auto& c : cases) {
        std::vector<Word> values(200, 0), packed(4, -1);
        std::copy(c.stored.begin(), c.stored.end(), values.begin());
        std::int64_t count = static_cast<std::int64_t>(c.stored.size()), m1 = -5;
        int ierr = 0;
        ARBOPN_STO(1, 0, m1, count, values, packed, kPrint, ierr);
        EXPECT_EQ(m1, -5);  // not touched by a store
        std::fill(values.begin(), values.end(), 77);
        ARBOPN_STO(2, 0, m1, count, values, packed, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(m1, 2);
        EXPECT_EQ(count, c.count_fetched);
        for (std::size_t i = 0; i < c.fetched.size(); ++i) EXPECT_EQ(values[i], c.fetched[i]) << i;
        EXPECT_EQ(values[99], 77);  // only 99 places are cleared
    }
    std::vector<Word> values(200, 0), packed(4, 0);
    std::int64_t count = 0, m1 = 0;
    int ierr = 0;
    ARBOPN_STO(2, 4, m1, count, values, packed, kPrint, ierr);
    EXPECT_EQ(m1, 4);
    ARBOPN_STO(3, 4, m1, count, values, packed, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN ARBOPN_STO ***"}));
}

TEST_F(DisplayPacking, VertexIdPacksAndUnpacks) {
    double r = 0;
    std::int64_t id = 0, a = 1, b = 7;
    IDPACK(r, id, a, b, 1);
    EXPECT_DOUBLE_EQ(r, 0.001007);
    id = a = b = -1;
    IDPACK(r, id, a, b, 2);
    EXPECT_EQ((std::vector<std::int64_t>{id, a, b}), (std::vector<std::int64_t>{0, 1, 7}));
    id = 25;
    a = 999;
    b = 999;
    IDPACK(r, id, a, b, 1);
    id = a = b = 0;
    IDPACK(r, id, a, b, 2);
    EXPECT_EQ((std::vector<std::int64_t>{id, a, b}), (std::vector<std::int64_t>{25, 999, 999}));
}

TEST_F(DisplayPacking, SequenceAndSingleToDouble) {
    std::vector<Word> list(5, 0);
    fill_sequence(list, 4);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 4, 0}));
    const std::vector<Word> s = {std::bit_cast<Word>(1.25f), std::bit_cast<Word>(0.1f)};
    std::vector<double> d(3, -1.0);
    SGLTOD(s, RealView(std::span<double>(d)), 2);
    EXPECT_EQ(d, (std::vector<double>{1.25, static_cast<double>(0.1f), -1.0}));
    SGLTOD(s, RealView(std::span<double>(d)), 0);
}

}  // namespace
}  // namespace korvane
