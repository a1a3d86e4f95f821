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

// The rows to compare, as RELEQ sees their values, with one type key each.
struct Rows {
    std::int64_t n = 0, width = 0;
    std::vector<double> v;         // n rows of width values
    std::vector<std::int64_t> key;  // the type of each row
    std::vector<char> comparable;  // every value finite

    const double* row(std::int64_t i) const { return v.data() + i * width; }  // 0-based
    // Whether row B equals the earlier row A: the same type and every value
    // equal by RELEQ (A's value first).
    bool equal(std::int64_t a, std::int64_t b, double tol) const {
        if (key[static_cast<std::size_t>(a)] != key[static_cast<std::size_t>(b)]) return false;
        const double* ra = row(a);
        const double* rb = row(b);
        for (std::int64_t k = 0; k < width; ++k)
            if (RELEQ(ra[k], rb[k], tol) != 1) return false;
        return true;
    }
};

// FIRST[j] (0-based, -1 for none) = the first row before j that row j
// equals, by comparing every pair: the rule itself, for a tolerance of 1 or
// more (or none that is a number), where values of opposite signs or a zero
// and a non-zero can be equal.
void first_equal_pairwise(const Rows& r, double tol, std::vector<std::int64_t>& first) {
    for (std::int64_t i = 0; i < r.n; ++i)
        for (std::int64_t j = i + 1; j < r.n; ++j)
            if (first[static_cast<std::size_t>(j)] < 0 && r.equal(i, j, tol)) first[static_cast<std::size_t>(j)] = i;
}

// The groups of identical rows: GROUP[i] (0-based, -1 for a row with a
// value that is no finite number, which equals no row, not even an
// identical one) and HEAD[g], the first row of group g. The values are as
// RELEQ sees them (no -0, no NaN), so rows are identical exactly when their
// types and bit patterns are: they are found by hashing those, in one pass
// over the rows in order, and the groups are numbered as they first occur.
void group_identical_rows(const Rows& r, std::vector<std::int64_t>& group, std::vector<std::int64_t>& head) {
    const auto hash_of = [&](std::int64_t i) {
        std::uint64_t h = static_cast<std::uint64_t>(r.key[static_cast<std::size_t>(i)]) ^ 0x243F6A8885A308D3ULL;
        const double* v = r.row(i);
        for (std::int64_t k = 0; k < r.width; ++k) {
            h = (h ^ std::bit_cast<std::uint64_t>(v[k])) * 0x9E3779B97F4A7C15ULL;
            h ^= h >> 29;
        }
        return h;
    };
    const auto identical = [&](std::int64_t a, std::int64_t b) {
        return r.key[static_cast<std::size_t>(a)] == r.key[static_cast<std::size_t>(b)] &&
               std::equal(r.row(a), r.row(a) + r.width, r.row(b));
    };
    std::size_t slots = 16;
    while (slots < 2 * static_cast<std::size_t>(r.n)) slots *= 2;
    std::vector<std::int64_t> table(slots, -1);  // a group per slot
    std::vector<std::uint64_t> hashes;           // the hash of each group
    for (std::int64_t i = 0; i < r.n; ++i) {
        if (r.comparable[static_cast<std::size_t>(i)] == 0) continue;
        // A row identical to the one before it: its group at once (the
        // usual case, one row per element, most of them alike).
        if (i > 0 && group[static_cast<std::size_t>(i - 1)] >= 0 && identical(i - 1, i)) {
            group[static_cast<std::size_t>(i)] = group[static_cast<std::size_t>(i - 1)];
            continue;
        }
        const std::uint64_t h = hash_of(i);
        std::size_t s = static_cast<std::size_t>(h) & (slots - 1);
        for (;; s = (s + 1) & (slots - 1)) {
            const std::int64_t g = table[s];
            if (g < 0) {
                table[s] = static_cast<std::int64_t>(head.size());
                group[static_cast<std::size_t>(i)] = table[s];
                head.push_back(i);
                hashes.push_back(h);
                break;
            }
            if (hashes[static_cast<std::size_t>(g)] == h && identical(head[static_cast<std::size_t>(g)], i)) {
                group[static_cast<std::size_t>(i)] = g;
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
// does not depend on how the groups are numbered).
void first_equal_sorted(const Rows& r, double tol, std::vector<std::int64_t>& first) {
    // 1. Groups of identical rows.
    std::vector<std::int64_t> group(static_cast<std::size_t>(r.n), -1);
    std::vector<std::int64_t> head;  // the first row of each group
    group_identical_rows(r, group, head);
    const auto ngroups = static_cast<std::int64_t>(head.size());
    if (ngroups == 0) return;

    // 2. The column that tells the groups apart best.
    std::int64_t column = 0, most = -1;
    std::vector<double> values(static_cast<std::size_t>(ngroups));
    for (std::int64_t c = 0; c < r.width; ++c) {
        for (std::int64_t g = 0; g < ngroups; ++g) values[static_cast<std::size_t>(g)] = r.row(head[static_cast<std::size_t>(g)])[c];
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
        by_value[static_cast<std::size_t>(g)] = {r.row(head[static_cast<std::size_t>(g)])[column], g};
    std::sort(by_value.begin(), by_value.end());
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> other(static_cast<std::size_t>(ngroups), kNone);
    const double margin = 1.0e-9;
    for (std::int64_t g = 0; g < ngroups; ++g) {
        const std::int64_t d = head[static_cast<std::size_t>(g)];
        const double b = r.row(d)[column];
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
        const std::int64_t g = group[static_cast<std::size_t>(j)];
        if (g < 0) continue;
        std::int64_t f = other[static_cast<std::size_t>(g)];
        const std::int64_t own = head[static_cast<std::size_t>(g)];
        if (own < j) f = std::min(f, own);
        if (f < j) first[static_cast<std::size_t>(j)] = f;
    }
}

// The marks of the rows R (see MKSKP3).
void mark_rows(const Rows& r, double tol, IntArray mark, std::span<const char> keep) {
    std::vector<std::int64_t> first(static_cast<std::size_t>(r.n), -1);
    if (tol < 1.0)
        first_equal_sorted(r, tol, first);
    else
        first_equal_pairwise(r, tol, first);
    for (std::int64_t j = 0; j < r.n; ++j) {
        const bool kept = static_cast<std::int64_t>(keep.size()) > j && keep[static_cast<std::size_t>(j)] != 0;
        const std::int64_t f = first[static_cast<std::size_t>(j)];
        iw_at(mark, j + 1) = kept || f < 0 ? 0 : static_cast<Word>(f + 1);
    }
}

// The rows of the tables TABLES (each N rows of its width, side by side)
// with the type keys KEYS (each N entries, combined; none: one type).
Rows rows_of(std::span<const std::pair<RealView, std::int64_t>> tables, std::span<const ConstIntArray> keys,
             std::int64_t n) {
    Rows r;
    r.n = n;
    for (const auto& t : tables) r.width += t.second;
    r.v.resize(static_cast<std::size_t>(count_product("MKSKP3", n, r.width)));
    r.key.assign(static_cast<std::size_t>(n), 0);
    r.comparable.assign(static_cast<std::size_t>(n), 1);
    for (std::int64_t i = 0; i < n; ++i) {
        double* out = r.v.data() + i * r.width;
        for (const auto& [t, w] : tables)
            for (std::int64_t k = 1; k <= w; ++k) {
                const double x = t[w * i + k];
                if (!std::isfinite(x)) r.comparable[static_cast<std::size_t>(i)] = 0;
                *out++ = as_compared(x);
            }
    }
    // Several type lists: each distinct combination numbered.
    if (keys.size() == 1) {
        for (std::int64_t i = 0; i < n; ++i) r.key[static_cast<std::size_t>(i)] = iw_at(keys[0], i + 1);
    } else if (keys.size() > 1) {
        std::vector<std::vector<Word>> combos(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            for (ConstIntArray k : keys) combos[static_cast<std::size_t>(i)].push_back(iw_at(k, i + 1));
        std::vector<std::vector<Word>> sorted = combos;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (std::int64_t i = 0; i < n; ++i)
            r.key[static_cast<std::size_t>(i)] =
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

void MKSKP3(RealView t, std::int64_t mxpr, std::int64_t n, double tol, IntArray mark, int lpu, int& ierr,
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

void shrink_table_rows(RealView t, std::int64_t mxpr, std::int64_t& n, double tol, std::int64_t nref, IntArray iref,
                       IntArray ityp, IntArray iext, IntArray mark, IntArray map, int lpu, int& ierr,
                       std::span<const char> keep) {
    int st = 0;
    MKSKP3(t, mxpr, n, tol, mark, lpu, st, ityp, keep);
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
