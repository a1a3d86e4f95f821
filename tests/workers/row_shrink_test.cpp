// The table shrinker against the plain rule: every pair of rows compared in
// order, the unmarked rows kept in order, the references renumbered through
// the chains. The row sets are those where grouping identical rows first
// could go wrong: runs of equal rows, equal rows apart, rows differing only
// in the last value, rows equal within the tolerance but not identical,
// types, zeros of both signs, values that are no number, many groups.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "datastore/geometry.h"
#include "support/lines.h"
#include "support/reals.h"
#include "workers/row_shrink.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::view;

constexpr double kTol = 1.0e-6;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RowSet {
    std::string name;
    std::int64_t width;
    std::vector<double> t;
    std::vector<Word> types;   // empty: all 1
    std::vector<char> keep;    // empty: none kept
    std::vector<Word> marks;   // by hand
};

// A material row as the STAAD reader builds one per element.
const std::vector<double> kSteel{2.1e11, 0.3, 3.55e8, 7850.0, 1.2e-5};

std::vector<double> rows(std::initializer_list<std::vector<double>> list) {
    std::vector<double> t;
    for (const auto& r : list) t.insert(t.end(), r.begin(), r.end());
    return t;
}

std::vector<double> steel_last(double last) {
    std::vector<double> r = kSteel;
    r.back() = last;
    return r;
}

// The marks of the rule as written: each row the first earlier row of its
// type whose every value RELEQ holds with (a row with a value that is no
// finite number equals none), kept rows never marked.
std::vector<Word> plain_marks(const RowSet& c) {
    const auto n = static_cast<std::int64_t>(c.t.size()) / std::max<std::int64_t>(c.width, 1);
    const auto finite = [&](std::int64_t i) {
        for (std::int64_t k = 0; k < c.width; ++k)
            if (!std::isfinite(c.t[static_cast<std::size_t>(i * c.width + k)])) return false;
        return true;
    };
    std::vector<Word> mark(static_cast<std::size_t>(n), 0);
    for (std::int64_t j = 0; j < n; ++j) {
        if (!c.keep.empty() && c.keep[static_cast<std::size_t>(j)] != 0) continue;
        for (std::int64_t i = 0; i < j; ++i) {
            if (!c.types.empty() && c.types[static_cast<std::size_t>(i)] != c.types[static_cast<std::size_t>(j)])
                continue;
            bool equal = finite(i) && finite(j);
            for (std::int64_t k = 0; equal && k < c.width; ++k)
                equal = RELEQ(c.t[static_cast<std::size_t>(i * c.width + k)],
                              c.t[static_cast<std::size_t>(j * c.width + k)], kTol) == 1;
            if (equal) {
                mark[static_cast<std::size_t>(j)] = static_cast<Word>(i + 1);
                break;
            }
        }
    }
    return mark;
}

// Many rows from 40 patterns in a scrambled order: the row of pattern p is
// marked with the first row of p.
RowSet many_groups() {
    RowSet c{"many groups, scrambled", 3, {}, {}, {}, {}};
    std::vector<Word> first(40, 0);
    for (std::int64_t i = 0; i < 3000; ++i) {
        const std::int64_t p = (i * 17 + i / 40) % 40;
        for (const double v : {1.0 + static_cast<double>(p), 0.5, static_cast<double>(p % 3)}) c.t.push_back(v);
        Word& f = first[static_cast<std::size_t>(p)];
        c.marks.push_back(f);
        if (f == 0) f = static_cast<Word>(i + 1);
    }
    return c;
}

std::vector<RowSet> row_sets() {
    const std::vector<double> a{1.0, 2.0, 3.0}, b{1.0, 2.0, 4.0};
    std::vector<RowSet> sets{
        {"none", 5, {}, {}, {}, {}},
        {"one row", 5, kSteel, {}, {}, {0}},
        {"a run of equal rows", 5, rows({kSteel, kSteel, kSteel, kSteel, kSteel}), {}, {}, {0, 1, 1, 1, 1}},
        {"equal rows apart", 3, rows({a, b, a, b, {7, 8, 9}, a}), {}, {}, {0, 0, 1, 2, 0, 1}},
        // The last value 2e-6 apart (beyond), 5e-7 apart (within), one bit apart.
        {"the last value differs", 5,
         rows({kSteel, steel_last(1.2e-5 * (1 + 2e-6)), steel_last(1.2e-5 * (1 + 5e-7)), steel_last(1.2e-5 * (1 + 2e-6)),
               steel_last(std::nextafter(1.2e-5, 1.0))}),
         {}, {}, {0, 0, 1, 2, 1}},
        // 100 against 100 (1 ± 0.99e-6) within, 100 (1 ± 1.01e-6) beyond; the
        // later row's value over the earlier one's decides.
        {"within but not beyond the tolerance", 2,
         rows({{100, 1}, {100 * (1 + 0.99e-6), 1}, {100 * (1 + 1.01e-6), 1}, {100 * (1 - 0.99e-6), 1},
               {100 * (1 - 1.01e-6), 1}, {100 * (1 + 1.01e-6), 1}}),
         {}, {}, {0, 1, 2, 1, 4, 2}},
        // 2 equals 1, 3 equals 2 but not 1; copies of 3 and 2 follow.
        {"a chain", 1, {1.0, 1.0000008, 1.0000016, 1.0000016, 1.0000008}, {}, {}, {0, 1, 2, 2, 1}},
        {"types", 3, rows({a, a, a, a, a}), {1, 2, 1, 2, 3}, {}, {0, 0, 1, 2, 0}},
        {"a kept row", 3, rows({a, a, a}), {}, {0, 1, 0}, {0, 0, 1}},
        // -0 and a value below 1e-99 are zeros; 1e-98 is not.
        {"zeros", 2, rows({{0.0, 1}, {-0.0, 1}, {1e-120, 1}, {1e-98, 1}, {-1e-120, 1}}), {}, {}, {0, 1, 1, 0, 1}},
        {"values that are no number", 2, rows({{kNaN, 1}, {kNaN, 1}, {kInf, 1}, {kInf, 1}, {1, 1}, {1, 1}}), {}, {},
         {0, 0, 0, 0, 0, 5}},
    };
    sets.push_back(many_groups());
    return sets;
}

// The marks of mark_duplicate_rows are the rule's, and shrink_table_rows
// keeps the unmarked rows in order, renumbers the references through the
// chains and compacts the ids and types, writing nothing.
TEST(RowShrink, TheFastPathGivesThePlainResult) {
    unit_capture(kPrint);
    for (const RowSet& c : row_sets()) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int64_t>(c.t.size()) / c.width;
        ASSERT_EQ(plain_marks(c), c.marks);
        std::vector<Word> types = c.types.empty() ? std::vector<Word>(static_cast<std::size_t>(n), 1) : c.types;
        std::vector<Word> mark(static_cast<std::size_t>(n), -9);
        std::vector<double> t = c.t;
        int ierr = 0;
        mark_duplicate_rows(view(t), c.width, n, kTol, mark, kPrint, ierr, types, c.keep);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(mark, c.marks);

        // The plain compaction of those marks.
        std::vector<Word> map(static_cast<std::size_t>(n)), ids, refs;
        std::vector<double> kept_rows(c.t.size(), 0.0);
        std::vector<Word> kept_ids(static_cast<std::size_t>(n), 0), kept_types(static_cast<std::size_t>(n), 0);
        Word kept = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const Word m = c.marks[static_cast<std::size_t>(i)];
            if (m != 0) {
                map[static_cast<std::size_t>(i)] = map[static_cast<std::size_t>(m - 1)];
                continue;
            }
            for (std::int64_t k = 0; k < c.width; ++k)
                kept_rows[static_cast<std::size_t>(kept * c.width + k)] = c.t[static_cast<std::size_t>(i * c.width + k)];
            kept_ids[static_cast<std::size_t>(kept)] = static_cast<Word>(100 + i);
            kept_types[static_cast<std::size_t>(kept)] = types[static_cast<std::size_t>(i)];
            map[static_cast<std::size_t>(i)] = ++kept;
        }
        std::vector<Word> expect_refs{0, 0, static_cast<Word>(n + 1)};  // below 1: 0; above N: as it was
        for (std::int64_t i = 0; i < n; ++i) {
            ids.push_back(static_cast<Word>(100 + i));
            refs.push_back(static_cast<Word>(n - i));
            expect_refs.push_back(map[static_cast<std::size_t>(n - i - 1)]);
        }
        refs.insert(refs.begin(), {0, -3, static_cast<Word>(n + 1)});

        std::vector<Word> got_map(static_cast<std::size_t>(n), -9);
        std::int64_t rows_left = n;
        ierr = 0;
        shrink_table_rows({view(t), c.width, types, ids}, rows_left, kTol, static_cast<std::int64_t>(refs.size()), refs,
                          {mark, got_map}, 0, ierr, c.keep);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(rows_left, kept);
        EXPECT_EQ(mark, c.marks);
        EXPECT_EQ(got_map, map);
        EXPECT_EQ(refs, expect_refs);
        EXPECT_EQ(ids, kept_ids);
        EXPECT_EQ(types, kept_types);
        ASSERT_EQ(t.size(), kept_rows.size());
        for (std::size_t k = 0; k < t.size(); ++k)  // the values moved, bit for bit (NaN included)
            EXPECT_TRUE(std::signbit(t[k]) == std::signbit(kept_rows[k]) &&
                        (t[k] == kept_rows[k] || (std::isnan(t[k]) && std::isnan(kept_rows[k]))))
                << k;
    }
    EXPECT_EQ(unit_take(kPrint), "");
}

}  // namespace
}  // namespace korvane
