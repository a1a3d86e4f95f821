// The index of ids met while a table is read, and the stores into arrays
// booked cleared, of the structure-file reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "modelin/qor_records.h"

namespace korvane {
namespace {

// The first row of every id, whatever the order the ids come in and
// whether they fit the room reserved for the expected count, lie beyond it
// or far beyond the plain table: the same as a map that keeps the first.
TEST(RunningIdsIndex, KeepsTheFirstRowOfEveryId) {
    struct Case {
        const char* what;
        std::int64_t expected;
        std::vector<std::int64_t> ids;
    };
    std::vector<std::int64_t> ascending, descending, scattered;
    for (std::int64_t k = 1; k <= 5000; ++k) ascending.push_back(k);
    for (std::int64_t k = 5000; k >= 1; --k) descending.push_back(k);
    for (std::int64_t k = 0; k < 5000; ++k) scattered.push_back((k * 7919) % 30011 + 1);
    std::vector<std::int64_t> mixed = {3, 3, 0, -5, 1, 4 * 100 + 1024, 4 * 100 + 1025, 1LL << 40, 2, 3, 1LL << 40};
    const Case cases[] = {
        {"ascending, as expected", 5000, ascending},
        {"ascending, more than expected", 1000, ascending},
        {"descending, the highest first", 5000, descending},
        {"scattered over six times the count", 5000, scattered},
        {"repeats, ids below 1 and beyond the plain table", 100, mixed},
        {"nothing expected", 0, ascending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningIds ids(c.expected);
        std::map<std::int64_t, std::int64_t> first;
        std::int64_t row = 0;
        for (const std::int64_t id : c.ids) {
            ++row;
            ids.add(id, row);
            first.emplace(id, row);
            // Right after each addition, and for ids not seen yet.
            ASSERT_EQ(ids.find(id), first[id]) << "id " << id;
            ASSERT_EQ(ids.find(id + 1), first.count(id + 1) ? first[id + 1] : 0) << "id " << id + 1;
        }
        for (const auto& [id, r] : first) ASSERT_EQ(ids.find(id), r) << "id " << id;
        EXPECT_EQ(ids.find(99999999), 0);
    }
}

// Stores into an array booked cleared read back as stored, zeros over
// words that held data included, whether the words lie on pages never
// touched (then a 0 is not even read) or on pages written before or since.
TEST(ClearedWordsStore, HoldsWhatIsStored) {
    constexpr std::int64_t kWords = 12000 * 1024;  // fresh memory of its own
    WorkArray wa(kWords, BookedWritesOnly{});
    const IntArray iw = wa.words();
    iw_at(iw, 5000) = 8;        // data before the store is opened
    iw_at(iw, 5001) = 0;        // a page brought in by a write of 0
    {
        ClearedWords store(iw.first(kWords / 2));
        const std::int64_t at[] = {1, 2, 5000, 5001, 700000, 700001, 700000, 1000000, 1000001, 5000};
        const Word values[] = {0, 4, 0, 0, 0, 6, 9, 3, 0, 7};
        for (std::size_t k = 0; k < std::size(at); ++k) store.put(at[k], values[k]);
        // A 0 over a word made non-zero through the store.
        store.put(1000000, 0);
    }
    const std::int64_t want_at[] = {1, 2, 5000, 5001, 700000, 700001, 1000000, 1000001, 3000000};
    const Word want[] = {0, 4, 7, 0, 9, 6, 0, 0, 0};
    for (std::size_t k = 0; k < std::size(want_at); ++k) EXPECT_EQ(iw_at(iw, want_at[k]), want[k]) << want_at[k];
    // Over memory that is no block, the same by reading.
    std::vector<Word> own(10, 5);
    ClearedWords mine{IntArray(own)};
    mine.put(2, 0);
    mine.put(3, 1);
    EXPECT_EQ(own, (std::vector<Word>{5, 0, 1, 5, 5, 5, 5, 5, 5, 5}));
}

}  // namespace
}  // namespace korvane
