#include "datastore/work_array.h"

#include "datastore/kernels.h"
#include "support/page_counts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <vector>

namespace korvane {
namespace {

TEST(WorkArray, RealsOverlayWordPairs) {
    WorkArray wa(10);
    IntArray iw = wa.words();
    for (std::int64_t k = 1; k <= 10; ++k) iw_at(iw, k) = 0;
    rw_set(iw, 2, 1.5);  // words 3 and 4
    EXPECT_EQ(iw_at(iw, 1), 0);
    EXPECT_EQ(iw_at(iw, 2), 0);
    EXPECT_NE(iw_at(iw, 3) | iw_at(iw, 4), 0);
    EXPECT_EQ(rw_get(iw, 2), 1.5);

    RealView r(iw, 2, 3);
    EXPECT_EQ(r[1], 1.5);
    r.set(2, -2.25);
    EXPECT_EQ(rw_get(iw, 3), -2.25);
    EXPECT_EQ(r.from(2)[1], -2.25);
    EXPECT_EQ(RealView(iw)[3], -2.25);
}

TEST(WorkArray, ViewOverOwnDoubles) {
    std::vector<double> v{1.0, 2.0, 3.0};
    RealView r(v);
    r.set(3, 7.0);
    EXPECT_EQ(v[2], 7.0);
    EXPECT_EQ(r.size(), 3);
}

TEST(WorkArray, AllocatedZeroed) {
    WorkArray plain(1000);
    WorkArray tracked(1000, BookedWritesOnly{});
    for (WorkArray* wa : {&plain, &tracked}) {
        const IntArray iw = wa->words();
        EXPECT_EQ(std::count(iw.begin(), iw.end(), 0), 1000);
    }
}

// Advice on large or plain pages changes no word: written words keep their values
// and the rest stay zero, for stretches on and off large-page boundaries,
// empty ones, and ones outside a registered block (which are left alone).
TEST(WorkArray, DenseAdviceKeepsEveryWord) {
    constexpr std::int64_t kLargeWords = (2 << 20) / 4;
    WorkArray wa(5 * kLargeWords, BookedWritesOnly{});
    WorkArray plain(3 * kLargeWords);
    const IntArray iw = wa.words();
    for (std::int64_t k = 0; k < ssize_of(iw); k += 997) iw[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
    const std::vector<Word> before(iw.begin(), iw.end());
    fresh::dense(iw.subspan(0, 0));
    fresh::dense(iw.subspan(3, 10));
    fresh::dense(iw.subspan(12345, static_cast<std::size_t>(3 * kLargeWords)));
    fresh::dense(plain.words());
    fresh::sparse(iw.subspan(0, 0));
    fresh::sparse(iw.subspan(777, static_cast<std::size_t>(2 * kLargeWords)));
    fresh::sparse(plain.words());
    EXPECT_TRUE(std::equal(iw.begin(), iw.end(), before.begin()));
    EXPECT_EQ(std::count(plain.words().begin(), plain.words().end(), 0), 3 * kLargeWords);
    // Writes after the advice read back, in the advised stretch and beyond it.
    for (std::int64_t k = 1; k < ssize_of(iw); k += 4099) iw[static_cast<std::size_t>(k)] = -7;
    for (std::int64_t k = 0; k < ssize_of(iw); ++k) {
        const Word want = k % 4099 == 1 ? -7 : before[static_cast<std::size_t>(k)];
        ASSERT_EQ(iw[static_cast<std::size_t>(k)], want) << "word " << k;
    }
}

// Pages given back read as zeros; the words of a stretch on pages it holds
// only in part keep their values, as do stretches shorter than asked for,
// and memory outside a registered block is never given back.
// Tables outside the work array in large pages (from 4 MiB) or plain
// memory (below): both hold what is written, grow and are given back
// through the same allocator (the sanitizer build checks the pairing).
TEST(DenseMemory, LargeAndSmallTablesHoldWhatIsWritten) {
    for (const std::size_t n : {std::size_t{100}, std::size_t{5} << 20}) {
        std::vector<std::uint32_t, fresh::DenseAllocator<std::uint32_t>> v;
        for (std::size_t k = 0; k < n; ++k) v.push_back(static_cast<std::uint32_t>(k * 2654435761u));
        if (n * sizeof(std::uint32_t) >= (std::size_t{4} << 20)) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % (std::uintptr_t{2} << 20), 0u);
        }
        bool same = true;
        for (std::size_t k = 0; k < n; ++k) same = same && v[k] == static_cast<std::uint32_t>(k * 2654435761u);
        EXPECT_TRUE(same) << n;
    }
}

TEST(WorkArray, PagesGivenBackReadAsZeros) {
    constexpr std::int64_t kPage = 1024;  // words of a 4096-byte page
    WorkArray wa(64 * kPage, BookedWritesOnly{});
    WorkArray plain(16 * kPage);
    const IntArray iw = wa.words();
    for (const IntArray a : {iw, plain.words()})
        for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<Word>(k + 1);
    const auto page_of = [&](std::int64_t k) {
        return (reinterpret_cast<std::uintptr_t>(iw.data() + k)) / 4096;
    };
    // Words 100 .. 100 + 20 pages: the whole pages inside go back.
    const std::int64_t from = 100, n = 20 * kPage;
    if (!fresh::give_back(iw.subspan(from, n))) GTEST_SKIP() << "the system takes no memory back";
    const std::uintptr_t first = page_of(from - 1) + 1, last = page_of(from + n) - 1;
    for (std::int64_t k = 0; k < ssize_of(iw); ++k) {
        const bool gone = page_of(k) >= first && page_of(k) <= last;
        ASSERT_EQ(iw[static_cast<std::size_t>(k)], gone ? 0 : static_cast<Word>(k + 1)) << "word " << k;
    }
    // Too short for MIN_BYTES, within one page, outside a block: kept.
    EXPECT_FALSE(fresh::give_back(iw.subspan(30 * kPage, 8 * kPage), 9 * 4096));
    EXPECT_FALSE(fresh::give_back(iw.subspan(40 * kPage + 1, kPage - 1)));
    EXPECT_FALSE(fresh::give_back(plain.words()));
    EXPECT_FALSE(fresh::give_back(iw.subspan(0, 0)));
    EXPECT_EQ(iw[30 * kPage + 5], 30 * kPage + 6);
    EXPECT_EQ(iw[40 * kPage + 5], 40 * kPage + 6);
    for (std::size_t k = 0; k < plain.words().size(); ++k) ASSERT_EQ(plain.words()[k], static_cast<Word>(k + 1));
}

TEST(WorkArray, AnArrayReusedRunAfterRunKeepsItsPagesAndClearsWhatWasWritten) {
    // A process that runs the program again and again on one array: while
    // it keeps the pages, free space is not given back; written() covers
    // what was noted since the last restart, and its whole pages go back
    // in one call whether kept or not.
    constexpr std::int64_t kPage = 1024;  // words of a 4096-byte page
    WorkArray wa(64 * kPage, BookedWritesOnly{});
    const IntArray iw = wa.words();
    EXPECT_EQ(ssize_of(wa.written()), 0);
    for (std::size_t k = 0; k < 40 * kPage; ++k) iw[k] = static_cast<Word>(k + 1);
    fresh::note_written(iw.data(), 40 * kPage);
    EXPECT_EQ(wa.written().data(), iw.data());
    EXPECT_EQ(ssize_of(wa.written()), 40 * kPage);

    wa.keep_pages(true);
    EXPECT_FALSE(fresh::give_back(iw.subspan(kPage, 10 * kPage)));
    for (std::size_t k = 0; k < 40 * kPage; ++k) ASSERT_EQ(iw[k], static_cast<Word>(k + 1)) << "word " << k;

    if (!wa.give_back_written()) GTEST_SKIP() << "the system takes no memory back";
    // Whole pages read as zeros; a part page at either end keeps its words.
    const auto page_of = [&](std::size_t k) { return reinterpret_cast<std::uintptr_t>(iw.data() + k) / 4096; };
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(iw.data()) % 4096 == 0 ? page_of(0) : page_of(0) + 1;
    const std::uintptr_t last = page_of(40 * kPage) - 1;
    for (std::size_t k = 0; k < 40 * kPage; ++k) {
        const bool gone = page_of(k) >= first && page_of(k) <= last;
        ASSERT_EQ(iw[k], gone ? 0 : static_cast<Word>(k + 1)) << "word " << k;
    }
    wa.restart_written();
    EXPECT_EQ(ssize_of(wa.written()), 0);
    fresh::note_written(iw.data() + 5, 10);
    EXPECT_EQ(ssize_of(wa.written()), 15);

    // Given up, the pages go back again; an array of no block has it all written.
    wa.keep_pages(false);
    EXPECT_TRUE(fresh::give_back(iw.subspan(kPage, 10 * kPage)));
    WorkArray plain(16);
    EXPECT_EQ(ssize_of(plain.written()), 16);
    EXPECT_FALSE(plain.give_back_written());
}

TEST(WorkArray, FreshWordsAreNotClearedAgain) {
    WorkArray wa(100, BookedWritesOnly{});
    const IntArray iw = wa.words();
    EXPECT_EQ(fresh::written_extent(iw.data()), 0);
    fresh::note_written(iw.data() + 10, 20);  // words 11..30 may hold data
    EXPECT_EQ(fresh::written_extent(iw.data() + 50), 30);
    // Words written against the promise show what is skipped: a clear sets
    // the words up to the mark only.
    std::fill(iw.begin(), iw.end(), 5);
    fresh::clear(iw.subspan(20, 40));
    EXPECT_EQ(std::count(iw.begin() + 20, iw.begin() + 30, 0), 10);
    EXPECT_EQ(std::count(iw.begin() + 30, iw.begin() + 60, 5), 30);
    // The mark only rises; a stretch past the block's end is cut to it.
    fresh::note_written(iw.data(), 5);
    fresh::note_written(iw.data() + 90, 50);
    EXPECT_EQ(fresh::written_extent(iw.data()), 100);

    // A moved array keeps its record; a plain one has none and is cleared whole.
    WorkArray moved = std::move(wa);
    EXPECT_EQ(fresh::written_extent(moved.words().data()), 100);
    WorkArray plain(100);
    EXPECT_EQ(fresh::written_extent(plain.words().data()), -1);
    std::fill(plain.words().begin(), plain.words().end(), 5);
    fresh::clear(plain.words());
    EXPECT_EQ(std::count(plain.words().begin(), plain.words().end(), 0), 100);
    std::vector<Word> own(10, 5);
    EXPECT_EQ(fresh::written_extent(own.data()), -1);
    fresh::clear(own);
    EXPECT_EQ(std::count(own.begin(), own.end(), 0), 10);
}

// Zeroing skips the page-sized stretches that are zero already, so every
// word must end at 0 whatever stretch, start or single non-zero word.
TEST(WorkArray, ZeroingClearsEveryWordWhateverTheStretch) {
    WorkArray wa(5000);
    const IntArray iw = wa.words();
    const std::size_t starts[] = {0, 1, 1023, 1024, 1500};
    const std::size_t lengths[] = {0, 1, 7, 1023, 1024, 1025, 3000};
    for (const std::size_t from : starts) {
        for (const std::size_t len : lengths) {
            for (const std::size_t hot : {std::size_t{0}, len / 2, len == 0 ? 0 : len - 1}) {
                std::fill(iw.begin(), iw.end(), 0);
                if (len > 0) iw[from + hot] = 7;  // one word set inside
                iw[from + len] = 9;  // the word after the stretch
                if (from > 0) iw[from - 1] = 9;  // and the one before it
                fresh::zero(iw.subspan(from, len));
                for (std::size_t k = from; k < from + len; ++k) ASSERT_EQ(iw[k], 0) << from << " " << len;
                EXPECT_EQ(iw[from + len], 9);
                if (from > 0) {
                    EXPECT_EQ(iw[from - 1], 9);
                }
            }
        }
    }
    // All words set: every one cleared, by IFILL with 0 as well.
    std::fill(iw.begin(), iw.end(), -1);
    fresh::zero(iw.subspan(3, 2000));
    IFILL(iw.subspan(2003), 2, 1000, 0);
    EXPECT_EQ(std::count(iw.begin() + 3, iw.begin() + 4003, 0), 4000);
    EXPECT_EQ(iw[2], -1);
    EXPECT_EQ(iw[4003], -1);
}

// Pages never touched are known as such where the system tells; a word
// written or read brings its page in. Where the system cannot tell, every
// page counts as touched.
TEST(WorkArray, UntouchedPagesAreThoseNeverWrittenOrRead) {
    constexpr std::int64_t kPage = 1024;  // words of a 4096-byte page
    // 48 MB: more than the C library takes from memory it used before.
    WorkArray wa(12000 * kPage, BookedWritesOnly{});
    const IntArray iw = wa.words();
    // The first whole page of the block, as the system's pages fall.
    const auto into = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(iw.data()) % 4096 / sizeof(Word));
    Word* const p0 = iw.data() + (into == 0 ? 0 : kPage - into);
    p0[5 * kPage + 17] = 3;                       // page 5 written
    volatile Word seen = p0[9 * kPage];           // page 9 read
    (void)seen;
    const fresh::UntouchedPages pages(p0, 64 * kPage);
    if (!pages.known()) GTEST_SKIP() << "the system does not tell which pages were touched";
    if (!pages.untouched(p0 + 63 * kPage, kPage)) GTEST_SKIP() << "the block was not fresh memory";
    EXPECT_TRUE(pages.untouched(p0, 5 * kPage));
    EXPECT_FALSE(pages.untouched(p0, 5 * kPage + 1));
    EXPECT_FALSE(pages.untouched(p0 + 5 * kPage + 1000, 1));
    EXPECT_TRUE(pages.untouched(p0 + 6 * kPage, 3 * kPage));
    EXPECT_FALSE(pages.untouched(p0 + 9 * kPage + 1023, 1));
    EXPECT_TRUE(pages.untouched(p0 + 10 * kPage, 54 * kPage));
    // Outside the stretch asked about, nothing is known.
    EXPECT_FALSE(pages.untouched(p0 + 64 * kPage, 1));
    EXPECT_FALSE(pages.untouched(p0 - 1, 1));
    // Nor for memory outside a registered block, or a stretch past its end.
    WorkArray plain(400 * kPage);
    EXPECT_FALSE(fresh::UntouchedPages(plain.words().data(), 100 * kPage).known());
    // A stretch too short to be worth a call to the system is not asked about.
    EXPECT_FALSE(fresh::UntouchedPages(p0, fresh::UntouchedPages::kAskFrom - 1).known());
    EXPECT_FALSE(fresh::UntouchedPages(iw.data() + 1, ssize_of(iw)).known());
    EXPECT_FALSE(fresh::UntouchedPages(iw.data(), 0).known());
}

// A stretch asked for large pages and then for plain ones (a table booked
// at its largest in a store written densely): a word written there brings
// in its own page of 4096 bytes, not the 512 of the large page around it.
// Where the system gives no large pages, or does not tell which pages are
// in, there is nothing to see.
TEST(WorkArray, SparseAdviceBringsInOnlyThePagesWritten) {
    constexpr std::int64_t kPage = 1024;        // words of a 4096-byte page
    constexpr std::int64_t kLarge = 512 * kPage;  // words of a 2 MiB page
    // 48 MB: more than the C library takes from memory it used before.
    WorkArray wa(24 * kLarge, BookedWritesOnly{});
    const IntArray iw = wa.words();
    // The first whole large page of the block.
    Word* const l0 = testing::first_large_page(iw);
    constexpr auto pages_in = &testing::plain_pages_in;
    fresh::dense(iw);
    l0[17] = 1;
    const std::int64_t dense_in = pages_in(l0);
    if (dense_in < 0) GTEST_SKIP() << "the system does not tell which pages are in";
    if (dense_in < 512) GTEST_SKIP() << "the system gives no large pages here";
    fresh::sparse(iw);
    l0[kLarge + 17] = 2;
    l0[kLarge + 300 * kPage] = 3;
    EXPECT_EQ(pages_in(l0 + kLarge), 2);
    EXPECT_EQ(l0[17], 1);
    EXPECT_EQ(l0[kLarge + 17], 2);
    EXPECT_EQ(l0[kLarge + 300 * kPage], 3);
}

// A plan lists the large pages every plain page of which was marked, from
// the first whole large page of the stretch on, joined where adjacent:
// marks that cross a page boundary count on both pages, marks outside the
// stretch on none, and a large page missing one plain page is not listed.
TEST(PagePlan, ListsTheLargePagesMarkedOnEveryPlainPage) {
    constexpr std::int64_t kPage = 1024, kLarge = 512 * kPage;  // words
    WorkArray wa(8 * kLarge, BookedWritesOnly{});
    const IntArray iw = wa.words();
    const auto into = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(iw.data()) % (kLarge * 4) / 4);
    const std::int64_t l0 = kLarge - into;  // a whole large page with words before it
    // The stretch starts 100 words before it and ends inside the sixth.
    const Word* const first = iw.data() + l0 - 100;
    {
        // A system without page advice makes no plan: nothing is listed.
        fresh::PagePlan probe(first, 3 * kLarge);
        for (std::int64_t w = 0; w < 3 * kLarge; w += kPage) probe.will_write(first + w, 1);
        if (probe.full_large_pages().empty()) GTEST_SKIP() << "no page advice on this system";
    }
    fresh::PagePlan plan(first, 100 + 5 * kLarge + 7);
    // Large page 0: every plain page but the last.
    for (std::int64_t k = 0; k + 1 < 512; ++k) plan.will_write(first + 100 + k * kPage + 5, 1);
    // Large pages 1 and 2: rows of 12 words 252 words apart, every page
    // reached, several rows across page boundaries.
    for (std::int64_t w = 100 + kLarge; w + 12 <= 100 + 3 * kLarge; w += 252) plan.will_write(first + w, 12);
    // Large page 3: its first page only by a mark that starts before it.
    plan.will_write(first + 100 + 3 * kLarge - 3, 6);
    // Large page 4 in full; a mark wholly before the stretch counts nowhere.
    for (std::int64_t k = 0; k < 512; ++k) plan.will_write(first + 100 + 4 * kLarge + k * kPage, 1);
    plan.will_write(first - 50, 10);
    // Large page 5 reaches past the stretch's end: never listed.
    for (std::int64_t k = 0; k < 512; ++k) plan.will_write(first + 100 + 5 * kLarge + k * kPage, 1);
    plan.will_write(first + 100 + 5 * kLarge + 7, 5 * kLarge);
    const std::vector<fresh::PagePlan::Run> runs = plan.full_large_pages();
    ASSERT_EQ(runs.size(), 2U);
    EXPECT_EQ(runs[0].first, 100 + kLarge);
    EXPECT_EQ(runs[0].n, 2 * kLarge);
    EXPECT_EQ(runs[1].first, 100 + 4 * kLarge);
    EXPECT_EQ(runs[1].n, kLarge);
    // The advice leaves every word as it was.
    for (std::int64_t k = 0; k < ssize_of(iw); k += 4099) iw[static_cast<std::size_t>(k)] = static_cast<Word>(k);
    EXPECT_LE(plan.advise(), 3);
    for (std::int64_t k = 0; k < ssize_of(iw); ++k)
        ASSERT_EQ(iw[static_cast<std::size_t>(k)], k % 4099 == 0 ? static_cast<Word>(k) : 0) << "word " << k;
    // Memory outside a block, and an empty or too short stretch: no plan.
    WorkArray plain(3 * kLarge);
    fresh::PagePlan outside(plain.words().data(), 3 * kLarge);
    for (std::int64_t w = 0; w < 3 * kLarge; w += kPage) outside.will_write(plain.words().data() + w, 1);
    EXPECT_TRUE(outside.full_large_pages().empty());
    EXPECT_EQ(outside.advise(), 0);
    EXPECT_TRUE(fresh::PagePlan(first, 0).full_large_pages().empty());
    fresh::PagePlan short_one(first + 100, kLarge - 1);
    short_one.will_write(first + 100, kLarge - 1);
    EXPECT_TRUE(short_one.full_large_pages().empty());
}

// Stretches declared dense less than a plain page apart are one: the large
// page across their meeting point comes in whole. A stretch made plain
// again (fresh::sparse) is no part of a later join. Where the system gives
// no large pages, or does not tell which pages are in, nothing to see.
TEST(WorkArray, DenseStretchesThatMeetShareTheirLargePages) {
    constexpr std::int64_t kPage = 1024, kLarge = 512 * kPage;  // words
    WorkArray wa(24 * kLarge, BookedWritesOnly{});
    const IntArray iw = wa.words();
    Word* const l0 = testing::first_large_page(iw);
    constexpr auto pages_in = &testing::plain_pages_in;
    const auto span = [&](Word* p, std::int64_t n) { return IntArray(p, static_cast<std::size_t>(n)); };
    // A probe: a whole large page declared dense, one word written.
    fresh::dense(span(l0, kLarge));
    l0[3] = 1;
    const std::int64_t probe = pages_in(l0);
    if (probe < 0) GTEST_SKIP() << "the system does not tell which pages are in";
    if (probe < 512) GTEST_SKIP() << "the system gives no large pages here";
    // Large page 2: two stretches meeting inside it, 5 words apart.
    Word* const l2 = l0 + 2 * kLarge;
    fresh::dense(span(l2 - 1000, 1000 + 300000));
    fresh::dense(span(l2 + 300005, kLarge));
    l2[400000] = 2;
    EXPECT_EQ(pages_in(l2), 512);
    // Large page 5: two stretches a plain page apart stay apart.
    Word* const l5 = l0 + 5 * kLarge;
    fresh::dense(span(l5 - 1000, 1000 + 200000));
    fresh::dense(span(l5 + 200000 + kPage, kLarge));
    l5[100] = 3;
    EXPECT_EQ(pages_in(l5), 1);
    // Large page 8: a dense stretch made plain, then one beside it.
    Word* const l8 = l0 + 8 * kLarge;
    fresh::dense(span(l8 - 1000, 1000 + 200000));
    fresh::sparse(span(l8 - 1000, 1000 + 200000));
    fresh::dense(span(l8 + 200000, kLarge));
    l8[50] = 4;
    EXPECT_EQ(pages_in(l8), 1);
    EXPECT_EQ(l2[400000], 2);
    EXPECT_EQ(l5[100], 3);
    EXPECT_EQ(l8[50], 4);
}

// Additions into zeros give the same reals whether a word's page was never
// touched (stored without reading) or was (read and added).
TEST(WorkArray, SummedRealsAddAsIntoZeros) {
    constexpr std::int64_t kWords = 12000 * 1024;  // fresh memory (see above)
    WorkArray wa(kWords, BookedWritesOnly{});
    const IntArray iw = wa.words();
    const RealView all(iw);
    all.set(5000, 0.0);  // a page brought in by a write of zero
    const std::int64_t reals[] = {1, 2, 5000, 5001, 700000, 700001, 1000000};
    const double adds[] = {1.5, -0.0, 0.1, 0.2, -3.0, 1e-300, 2.5};
    std::vector<double> want(std::size(reals), 0.0);
    {
        SummedReals sum(all.first(kWords / 2));
        for (int pass = 0; pass < 2; ++pass) {
            for (std::size_t k = 0; k < std::size(reals); ++k) {
                const double x = adds[(k + static_cast<std::size_t>(pass)) % std::size(adds)];
                sum.add(reals[k], x);
                want[k] += x;
            }
        }
        sum.add(3, -0.0);  // 0.0 + -0.0 is +0.0
    }
    for (std::size_t k = 0; k < std::size(reals); ++k) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(all[reals[k]]), std::bit_cast<std::uint64_t>(want[k])) << reals[k];
    }
    EXPECT_FALSE(std::signbit(all[3]));
    // Over memory that is no block, the same by reading.
    std::vector<double> own(4, 0.0);
    SummedReals mine{RealView(std::span<double>(own))};
    mine.add(2, 4.0);
    mine.add(2, -1.0);
    EXPECT_EQ(own[1], 3.0);
}

}  // namespace
}  // namespace korvane
