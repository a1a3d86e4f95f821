#include "workers/row_shrink.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"

namespace korvane {
namespace {

// A value as RELEQ sees it: magnitudes below 1e-99 are 0 (and -0 is 0).
double as_compared(double x) { return std::fabs(x) < 1.0e-99 ? 0.0 : x; }

// The rows to compare, read in place from their tables (side by side) as
// RELEQ sees their values, with one type key each. Nothing of the size of
// the tables is copied: a search over one row per element touches no fresh
// memory but its marks.
struct Rows {
    std::int64_t n = 0, width = 0;
    std::span<const std::pair<RealView, std::int64_t>> tables;
    ConstIntArray type;               // one type list (empty: none)
    std::vector<std::int64_t> combo;  // several lists: each combination numbered

    std::int64_t key(std::int64_t i) const {  // 0-based
        if (!combo.empty()) return combo[static_cast<std::size_t>(i)];
        return type.empty() ? 0 : iw_at(type, i + 1);
    }
    // Value C (0-based) of row I (0-based).
    double at(std::int64_t i, std::int64_t c) const {
        for (const auto& [t, w] : tables) {
            if (c < w) return as_compared(t[w * i + c + 1]);
            c -= w;
        }
        return 0.0;
    }
    // Every value a finite number.
    bool comparable(std::int64_t i) const {
        for (const auto& [t, w] : tables)
            for (std::int64_t k = 1; k <= w; ++k)
                if (!std::isfinite(t[w * i + k])) return false;
        return true;
    }
    // Whether row B equals the earlier row A: the same type and every value
    // equal by RELEQ (A's value first).
    bool equal(std::int64_t a, std::int64_t b, double tol) const {
        if (key(a) != key(b)) return false;
        for (std::int64_t k = 0; k < width; ++k)
            if (RELEQ(at(a, k), at(b, k), tol) != 1) return false;
        return true;
    }
    bool identical(std::int64_t a, std::int64_t b) const {
        if (key(a) != key(b)) return false;
        for (std::int64_t k = 0; k < width; ++k)
            if (at(a, k) != at(b, k)) return false;
        return true;
    }
    std::uint64_t hash(std::int64_t i) const {
        std::uint64_t h = static_cast<std::uint64_t>(key(i)) ^ 0x243F6A8885A308D3ULL;
        for (std::int64_t k = 0; k < width; ++k) {
            h = (h ^ std::bit_cast<std::uint64_t>(at(i, k))) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        return h;
    }
};

// The first earlier row each row equals, held in the mark list itself:
// FIRST(j) (1-based) = that row's number, 0 for none.
using FirstRows = IntArray;

// FIRST by comparing every pair: the rule itself, for a tolerance of 1 or
// more (or none that is a number), where values of opposite signs or a zero
// and a non-zero can be equal.
void first_equal_pairwise(const Rows& r, double tol, FirstRows first) {
    for (std::int64_t i = 0; i < r.n; ++i)
        for (std::int64_t j = i + 1; j < r.n; ++j)
            if (iw_at(first, j + 1) == 0 && r.equal(i, j, tol)) iw_at(first, j + 1) = static_cast<Word>(i + 1);
}

// The groups of identical rows: GROUP(i) (1-based, the group's number
// 1, 2, ..., 0 for a row with a value that is no finite number, which
// equals no row, not even an identical one) and HEAD[g], the first row
// (0-based) of group g + 1. The values are as RELEQ sees them (no -0, no
// NaN), so rows are identical exactly when their types and bit patterns
// are: they are found by hashing those, in one pass over the rows in order,
// and the groups are numbered as they first occur. The hash table grows
// with the groups (a few for one row per element, most of them alike).
void group_identical_rows(const Rows& r, IntArray group, std::vector<std::int64_t>& head) {
    std::size_t slots = 16;
    std::vector<std::int64_t> table(slots, -1);  // a group (0-based) per slot
    std::vector<std::uint64_t> hashes;           // the hash of each group
    const auto enter = [&](std::int64_t g) {
        std::size_t s = static_cast<std::size_t>(hashes[static_cast<std::size_t>(g)]) & (slots - 1);
        while (table[s] >= 0) s = (s + 1) & (slots - 1);
        table[s] = g;
    };
    for (std::int64_t i = 0; i < r.n; ++i) {
        iw_at(group, i + 1) = 0;
        if (!r.comparable(i)) continue;
        // A row identical to the one before it: its group at once (the
        // usual case, one row per element, most of them alike).
        if (i > 0 && iw_at(group, i) > 0 && r.identical(i - 1, i)) {
            iw_at(group, i + 1) = iw_at(group, i);
            continue;
        }
        const std::uint64_t h = r.hash(i);
        std::size_t s = static_cast<std::size_t>(h) & (slots - 1);
        for (;; s = (s + 1) & (slots - 1)) {
            const std::int64_t g = table[s];
            if (g < 0) {
                const auto fresh = static_cast<std::int64_t>(head.size());
                head.push_back(i);
                hashes.push_back(h);
                iw_at(group, i + 1) = static_cast<Word>(fresh + 1);
                if (2 * head.size() > slots) {
                    slots *= 2;
                    table.assign(slots, -1);
                    for (std::int64_t e = 0; e <= fresh; ++e) enter(e);
                } else {
                    table[s] = fresh;
                }
                break;
            }
            if (hashes[static_cast<std::size_t>(g)] == h && r.identical(head[static_cast<std::size_t>(g)], i)) {
                iw_at(group, i + 1) = static_cast<Word>(g + 1);
                break;
            }
        }
    }
}

// The same for a tolerance below 1, without comparing every pair. Rows of
// identical values and type are grouped first; the groups are then
// compared with each other only where one column (the one with the most
// distinct values) lies within the tolerance window, found by binary search
// in that column sorted. Within the window every pair is compared by the
// rule itself, so the result is exactly that of the pairwise search (and
// does not depend on how the groups are numbered). The groups are held in
// FIRST until each row's own entry is set from its group.
void first_equal_sorted(const Rows& r, double tol, FirstRows first) {
    // 1. Groups of identical rows.
    std::vector<std::int64_t> head;  // the first row of each group
    group_identical_rows(r, first, head);
    const auto ngroups = static_cast<std::int64_t>(head.size());
    if (ngroups == 0) return;

    // 2. The column that tells the groups apart best.
    std::int64_t column = 0, most = -1;
    std::vector<double> values(static_cast<std::size_t>(ngroups));
    for (std::int64_t c = 0; c < r.width; ++c) {
        for (std::int64_t g = 0; g < ngroups; ++g) values[static_cast<std::size_t>(g)] = r.at(head[static_cast<std::size_t>(g)], c);
        std::sort(values.begin(), values.end());
        const auto distinct = static_cast<std::int64_t>(std::unique(values.begin(), values.end()) - values.begin());
        if (distinct > most) {
            most = distinct;
            column = c;
        }
    }

    // 3. The groups sorted by that column; for each group the first row of
    // the other groups it equals, searched within the window of its value.
    std::vector<std::pair<double, std::int64_t>> by_value(static_cast<std::size_t>(ngroups));
    for (std::int64_t g = 0; g < ngroups; ++g)
        by_value[static_cast<std::size_t>(g)] = {r.at(head[static_cast<std::size_t>(g)], column), g};
    std::sort(by_value.begin(), by_value.end());
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> other(static_cast<std::size_t>(ngroups), kNone);
    const double margin = 1.0e-9;
    for (std::int64_t g = 0; g < ngroups; ++g) {
        const std::int64_t d = head[static_cast<std::size_t>(g)];
        const double b = r.at(d, column);
        // The earlier row's value a with RELEQ(a, b): 0 only with 0; else of
        // b's sign with b/a strictly between 1 - tol and 1 + tol.
        double lo = 0.0, hi = 0.0;
        if (b != 0.0) {
            const double x = b / (1.0 + tol), y = b / (1.0 - tol);
            lo = std::min(x, y);
            hi = std::max(x, y);
            lo -= std::fabs(lo) * margin;
            hi += std::fabs(hi) * margin;
        }
        auto it = std::lower_bound(by_value.begin(), by_value.end(), std::pair<double, std::int64_t>{lo, -1});
        for (; it != by_value.end() && it->first <= hi; ++it) {
            const std::int64_t e = it->second;
            if (e == g) continue;
            const std::int64_t a = head[static_cast<std::size_t>(e)];
            if (a < other[static_cast<std::size_t>(g)] && r.equal(a, d, tol)) other[static_cast<std::size_t>(g)] = a;
        }
    }

    // 4. Row j: the first row of its own group when that lies before it,
    // else (or when earlier still) the first row of another group it equals.
    for (std::int64_t j = 0; j < r.n; ++j) {
        const std::int64_t g = iw_at(first, j + 1) - 1;
        if (g < 0) continue;
        std::int64_t f = other[static_cast<std::size_t>(g)];
        const std::int64_t own = head[static_cast<std::size_t>(g)];
        if (own < j) f = std::min(f, own);
        iw_at(first, j + 1) = f < j ? static_cast<Word>(f + 1) : 0;
    }
}

// The marks of the rows R (see mark_duplicate_rows), found in MARK itself.
void mark_rows(const Rows& r, double tol, IntArray mark, std::span<const char> keep) {
    std::fill(mark.begin(), mark.begin() + r.n, Word{0});
    if (tol < 1.0)
        first_equal_sorted(r, tol, mark);
    else
        first_equal_pairwise(r, tol, mark);
    const auto kept = std::min(static_cast<std::int64_t>(keep.size()), r.n);
    for (std::int64_t j = 0; j < kept; ++j)
        if (keep[static_cast<std::size_t>(j)] != 0) iw_at(mark, j + 1) = 0;
}

// The rows of the tables TABLES (each N rows of its width, side by side)
// with the type keys KEYS (each N entries, combined; none: one type).
Rows rows_of(std::span<const std::pair<RealView, std::int64_t>> tables, std::span<const ConstIntArray> keys,
             std::int64_t n) {
    Rows r;
    r.n = n;
    r.tables = tables;
    for (const auto& t : tables) r.width += t.second;
    count_product("MKSKP3", n, r.width);
    if (keys.size() == 1) {
        r.type = keys[0];
    } else if (keys.size() > 1) {
        // Several type lists: each distinct combination numbered.
        std::vector<std::vector<Word>> combos(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            for (ConstIntArray k : keys) combos[static_cast<std::size_t>(i)].push_back(iw_at(k, i + 1));
        std::vector<std::vector<Word>> sorted = combos;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        r.combo.resize(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            r.combo[static_cast<std::size_t>(i)] =
                std::lower_bound(sorted.begin(), sorted.end(), combos[static_cast<std::size_t>(i)]) - sorted.begin();
    }
    return r;
}

// MAP(1..N): the unmarked rows numbered 1, 2, ... in order, a marked row
// the number of the row its chain ends at (a mark names an earlier row).
void number_rows(ConstIntArray mark, IntArray map, std::int64_t n) {
    Word next = 0;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(mark, i) == 0) iw_at(map, i) = ++next;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t k = iw_at(mark, i);
        if (k == 0) continue;
        require_index("ShriPrp02", k, i - 1);
        iw_at(map, i) = iw_at(map, k);
    }
}

}  // namespace

bool any_marked(ConstIntArray mark, std::int64_t n) {
    return std::any_of(mark.begin(), mark.begin() + n, [](Word w) { return w != 0; });
}

void mark_equal_rows(std::span<const std::pair<RealView, std::int64_t>> tables,
                     std::span<const ConstIntArray> keys, std::int64_t n, double tol, IntArray mark) {
    mark_rows(rows_of(tables, keys, n), tol, mark, {});
}

void mark_duplicate_rows(RealView t, std::int64_t mxpr, std::int64_t n, double tol, IntArray mark, int lpu, int& ierr,
                         ConstIntArray ityp, std::span<const char> keep) {
    if (!(tol > 0.0)) {
        ierr = 0;
        fail(lpu, "MKSKP3", ierr);
        ierr = -1;
        return;
    }
    n = std::max<std::int64_t>(n, 0);
    mxpr = std::max<std::int64_t>(mxpr, 0);
    require_elements("MKSKP3", n, ssize_of(mark));
    require_elements("MKSKP3", count_product("MKSKP3", n, mxpr), t.size());
    const std::pair<RealView, std::int64_t> table[] = {{t, mxpr}};
    std::vector<ConstIntArray> keys;
    if (!ityp.empty()) {
        require_elements("MKSKP3", n, ssize_of(ityp));
        keys.push_back(ityp);
    }
    mark_rows(rows_of(table, keys, n), tol, mark, keep);
}

void renumber_row_references(IntArray iref, std::int64_t nref, std::int64_t n, ConstIntArray mark, IntArray map,
                             int /*lpu*/, int& /*ierr*/) {
    if (nref == 0) return;
    n = std::max<std::int64_t>(n, 0);
    require_elements("ShriPrp02", n, std::min(ssize_of(mark), ssize_of(map)));
    require_elements("ShriPrp02", nref, ssize_of(iref));
    number_rows(mark, map, n);
    for (std::int64_t k = 1; k <= nref; ++k) {
        const Word r = iw_at(iref, k);
        if (r < 1)
            iw_at(iref, k) = 0;
        else if (r <= n)
            iw_at(iref, k) = iw_at(map, r);
    }
}

void shrink_table_rows(const RowTable& table, std::int64_t& n, double tol, std::int64_t nref, IntArray iref,
                       const RowMarks& marks, int lpu, int& ierr, std::span<const char> keep) {
    const RealView t = table.t;
    const std::int64_t mxpr = table.mxpr;
    const IntArray ityp = table.ityp;
    const IntArray iext = table.iext;
    const IntArray mark = marks.mark;
    const IntArray map = marks.map;
    int st = 0;
    mark_duplicate_rows(t, mxpr, n, tol, mark, lpu, st, ityp, keep);
    if (st != 0) return fail_old_spaced(lpu, "ShriPrp01", ierr);
    const std::int64_t n0 = std::max<std::int64_t>(n, 0);
    if (lpu > 0 && !any_marked(mark, n0)) return;
    // The map also when there is no reference to renumber.
    require_elements("ShriPrp01", n0, std::min(ssize_of(mark), ssize_of(map)));
    if (nref == 0) number_rows(mark, map, n0);
    renumber_row_references(iref, nref, n0, mark, map, lpu, st);
    std::int64_t kept = n0;
    if (!iext.empty()) UPNOIN(iext, 1, n0, mark, kept, lpu, st);
    if (!ityp.empty()) UPNOIN(ityp, 1, n0, mark, kept, lpu, st);
    UPNORE(t, mxpr, n0, mark, kept, lpu, st);
    if (st != 0) return fail_old_spaced(lpu, "ShriPrp01", ierr);
    n = kept;
}

}  // namespace korvane
