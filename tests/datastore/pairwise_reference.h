// The straightforward pairwise and item-by-item forms of the fast kernels,
// written the way the rules read, for the tests and the benchmark to check
// the fast kernels against. Not part of the program.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane::reference {

// Every pair i < j, box test first, then the distance; a node is merged
// once, into the first i that reaches it.
inline void mkskip(RealView x, std::int64_t ifirst, std::int64_t ilast, double tol, IntArray iskip) {
    for (std::int64_t i = ifirst; i <= ilast; ++i) iw_at(iskip, i) = 0;
    for (std::int64_t i = ifirst; i <= ilast; ++i) {
        const double xi = x[3 * i - 2], yi = x[3 * i - 1], zi = x[3 * i];
        for (std::int64_t j = i + 1; j <= ilast; ++j) {
            const double dx = x[3 * j - 2] - xi;
            if (!(std::fabs(dx) <= tol)) continue;
            const double dy = x[3 * j - 1] - yi;
            if (!(std::fabs(dy) <= tol)) continue;
            const double dz = x[3 * j] - zi;
            if (!(std::fabs(dz) <= tol)) continue;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) <= tol && iw_at(iskip, j) == 0)
                iw_at(iskip, j) = static_cast<Word>(i);
        }
    }
}

// Ranks by counting, item by item; unreached slots 0, the later item wins.
inline void idordr(std::int64_t n, std::int64_t nneg, ConstIntArray ids, IntArray iord) {
    for (std::int64_t r = 1; r <= n; ++r) iw_at(iord, r) = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d == 0) continue;
        std::int64_t rank;
        if (d > 0) {
            rank = 1;
            for (std::int64_t j = 1; j <= n; ++j) {
                const Word e = iw_at(ids, j);
                if (e > 0 && e < d) ++rank;
            }
        } else {
            rank = n - nneg + 1;
            for (std::int64_t j = 1; j <= n; ++j) {
                const Word e = iw_at(ids, j);
                if (e < 0 && d < e) ++rank;
            }
        }
        iw_at(iord, rank) = static_cast<Word>(i);
    }
}

// The first item whose rank (negatives based on the count of positives) is K.
inline std::int64_t idxrnk(ConstIntArray ids, std::int64_t n, std::int64_t k) {
    if (k > n) return 0;
    std::int64_t p = 0;
    for (std::int64_t j = 1; j <= n; ++j)
        if (iw_at(ids, j) > 0) ++p;
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d == 0) continue;
        std::int64_t rank = d > 0 ? 1 : p + 1;
        for (std::int64_t j = 1; j <= n; ++j) {
            const Word e = iw_at(ids, j);
            if (d > 0 ? (e > 0 && e < d) : (e < 0 && d < e)) ++rank;
        }
        if (rank == k) return i;
    }
    return 0;
}

// Repair: every later equal of the current IDS(i) gets base + 1, base + 2, ...
// Returns the (old, new) pairs in the order they were made.
inline std::vector<std::pair<Word, Word>> numocc_repair(IntArray ids, std::int64_t n, std::int64_t base) {
    std::vector<std::pair<Word, Word>> made;
    std::int64_t next = base;
    for (std::int64_t i = 1; i <= n - 1; ++i)
        for (std::int64_t j = i + 1; j <= n; ++j)
            if (iw_at(ids, j) == iw_at(ids, i)) {
                made.emplace_back(iw_at(ids, j), static_cast<Word>(++next));
                iw_at(ids, j) = static_cast<Word>(next);
            }
    return made;
}

// Check: the positions whose id occurs a number of times other than nlegal,
// with that count.
inline std::vector<std::pair<std::int64_t, std::int64_t>> numocc_check(ConstIntArray ids, std::int64_t n,
                                                                       std::int64_t nlegal) {
    std::vector<std::pair<std::int64_t, std::int64_t>> bad;
    for (std::int64_t i = 1; i <= n; ++i) {
        std::int64_t h = 0;
        for (std::int64_t j = 1; j <= n; ++j)
            if (iw_at(ids, j) == iw_at(ids, i)) ++h;
        if (h != nlegal) bad.emplace_back(i, h);
    }
    return bad;
}

// Selection passes: the smallest (MODE -1) or largest (MODE 1) of the
// values not yet taken, the first on ties.
inline void rsortx(RealView a, IntArray idx, std::int64_t n, std::int64_t m, int mode) {
    for (std::int64_t r = 1; r <= m; ++r) iw_at(idx, r) = 0;
    if (mode != -1 && mode != 1) return;
    std::vector<char> taken(static_cast<std::size_t>(n) + 1, 0);
    for (std::int64_t r = 1; r <= std::min(n, m); ++r) {
        double best = mode == -1 ? 1e35 : -1e35;
        std::int64_t found = 0;
        for (std::int64_t j = 1; j <= n; ++j) {
            if (taken[static_cast<std::size_t>(j)]) continue;
            if (mode == -1 ? a[j] < best : a[j] > best) {
                best = a[j];
                found = j;
            }
        }
        if (found == 0) break;
        taken[static_cast<std::size_t>(found)] = 1;
        iw_at(idx, r) = static_cast<Word>(found);
    }
}

// Chain walk per merged node, then compaction.
inline void upnore_2(RealView a, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip, std::int64_t& nnew) {
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (iw_at(iskip, i) <= 0) continue;
        std::int64_t s = iw_at(iskip, i);
        while (iw_at(iskip, s) != 0) s = iw_at(iskip, s);
        for (std::int64_t w = 1; w <= nw; ++w) a.set((s - 1) * nw + w, a[(s - 1) * nw + w] + a[(i - 1) * nw + w]);
    }
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (iw_at(iskip, i) != 0) continue;
        ++kept;
        for (std::int64_t w = 1; w <= nw; ++w) a.set((kept - 1) * nw + w, a[(i - 1) * nw + w]);
    }
    for (std::int64_t k = kept * nw + 1; k <= nnp * nw; ++k) a.set(k, 0.0);
    nnew = kept;
}

// Passes of nearest search, ties to the first point.
inline void nearnk(RealView p, RealView pts, std::int64_t n, std::int64_t k, IntArray idx, ConstIntArray iskip) {
    for (std::int64_t i = 1; i <= k; ++i) iw_at(idx, i) = 0;
    for (std::int64_t pass = 1; pass <= std::min(n, k); ++pass) {
        double best = 1e35;
        std::int64_t found = 0;
        for (std::int64_t j = 1; j <= n; ++j) {
            if (iw_at(iskip, j) == 1) continue;
            bool used = false;
            for (std::int64_t q = 1; q < pass; ++q) used = used || iw_at(idx, q) == j;
            if (used) continue;
            const double dx = pts[3 * j - 2] - p[1], dy = pts[3 * j - 1] - p[2], dz = pts[3 * j] - p[3];
            const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (d < best) {
                best = d;
                found = j;
            }
        }
        iw_at(idx, pass) = static_cast<Word>(found);
    }
}

}  // namespace korvane::reference
