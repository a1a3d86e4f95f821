#include "datastore/id_order.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// A count beyond its array is a fault of the caller: require_elements
// throws (the run then ends with exit code 1) instead of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

// Sort keys: an id's order key in the high half, the item in the low half,
// so equal ids come out in item order. Items stay below 2^32.
constexpr std::int64_t kMaxItems = std::numeric_limits<std::uint32_t>::max();
std::uint64_t key_of(std::uint64_t order, std::int64_t item) {
    return (order << 32) | static_cast<std::uint32_t>(item);
}
// Ascending for positive ids; for negative ids -d, so that -1, -2, ... come
// in that order.
std::uint64_t order_of(Word d) { return static_cast<std::uint64_t>(d > 0 ? d : -static_cast<std::int64_t>(d)); }
std::uint64_t order_part(std::uint64_t key) { return key >> 32; }
std::int64_t item_part(std::uint64_t key) { return static_cast<std::int64_t>(key & 0xffffffffu); }

// Sorts keys that were built in ascending order of their item part (the
// low half): a stable sort by the order part alone, which keeps equal
// orders in item order, gives the same as sorting whole keys. Keys often
// come in order already (ids in ascending order) and are left as they are;
// otherwise a radix sort by the high half, 11 bits a pass, leaves out the
// passes in which every key has the same digit.
void sort_keys(std::vector<std::uint64_t>& keys) {
    if (std::is_sorted(keys.begin(), keys.end())) return;
    if (keys.size() < 256) {
        std::sort(keys.begin(), keys.end());
        return;
    }
    std::vector<std::uint64_t> moved(keys.size());
    constexpr int kBits = 11;
    for (int shift = 32; shift < 64; shift += kBits) {
        const int bits = std::min(kBits, 64 - shift);
        const std::uint64_t mask = (std::uint64_t{1} << bits) - 1;
        std::vector<std::size_t> start(static_cast<std::size_t>(mask) + 2, 0);
        for (const std::uint64_t k : keys) ++start[static_cast<std::size_t>((k >> shift) & mask) + 1];
        if (std::find(start.begin(), start.end(), keys.size()) != start.end()) continue;
        for (std::size_t d = 1; d < start.size(); ++d) start[d] += start[d - 1];
        for (const std::uint64_t k : keys) moved[start[static_cast<std::size_t>((k >> shift) & mask)]++] = k;
        keys.swap(moved);
    }
}

// The keys of the positive ids and of the negative ids of IDS(1..N), sorted.
void sorted_keys(ConstIntArray ids, std::int64_t n, std::vector<std::uint64_t>& pos,
                 std::vector<std::uint64_t>& neg) {
    pos.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d > 0)
            pos.push_back(key_of(order_of(d), i));
        else if (d < 0)
            neg.push_back(key_of(order_of(d), i));
    }
    sort_keys(pos);
    sort_keys(neg);
}

// The item whose rank within one sign is s + 1 (0-based s), in linear time:
// the s-th smallest key, when no smaller key carries the same id (else that
// rank is shared away and no item has it).
std::int64_t select_item(std::vector<std::uint64_t>& keys, std::size_t s) {
    if (s >= keys.size()) return 0;
    const auto at = keys.begin() + static_cast<std::ptrdiff_t>(s);
    std::nth_element(keys.begin(), at, keys.end());
    if (s > 0 && order_part(*std::max_element(keys.begin(), at)) == order_part(*at)) return 0;
    return item_part(*at);
}

// What IDS(1..N) are like: whether a counting pass can rank them.
struct IdSpread {
    bool ascending = true;  // the nonzero ids strictly ascending
    std::int64_t lo = 0;    // the smallest and largest nonzero ids (0 for none)
    std::int64_t hi = 0;
};
IdSpread spread_of(ConstIntArray ids, std::int64_t n) {
    IdSpread s;
    // A descent among the nonzero ids ends the first look.
    std::int64_t first = 0, last = std::numeric_limits<std::int64_t>::min();
    for (std::int64_t i = 1; i <= n && s.ascending; ++i) {
        const Word d = iw_at(ids, i);
        if (d == 0) continue;
        s.ascending = d > last;
        if (first == 0) first = d;
        last = d;
    }
    if (s.ascending) {  // the first and last nonzero ids are the ends
        if (first != 0) {
            s.lo = first;
            s.hi = last;
        }
        return s;
    }
    Word lo = std::numeric_limits<Word>::max(), hi = std::numeric_limits<Word>::min();
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        lo = std::min(lo, d == 0 ? std::numeric_limits<Word>::max() : d);
        hi = std::max(hi, d == 0 ? std::numeric_limits<Word>::min() : d);
    }
    if (lo <= hi) {
        s.lo = lo;
        s.hi = hi;
    }
    return s;
}

// A table of one counter per id from lo to hi pays when it is not much
// longer than the list itself.
bool dense_enough(const IdSpread& s, std::int64_t n) { return s.hi - s.lo < 2 * n + 4096; }

// IDORDR for ids none of which is negative, by counting instead of
// sorting: the rank of id d is 1 + the count of ids below it, and the last
// item of equal ids takes its slot (IORD(1..N) zero first). Ids strictly
// ascending rank in their own order; others need a dense range.
bool counted_order(std::int64_t n, ConstIntArray ids, IntArray iord) {
    const IdSpread s = spread_of(ids, n);
    if (s.lo < 0) return false;
    if (s.ascending) {
        std::int64_t rank = 0;
        for (std::int64_t i = 1; i <= n; ++i)
            if (iw_at(ids, i) != 0) iw_at(iord, ++rank) = static_cast<Word>(i);
        for (std::int64_t r = rank + 1; r <= n; ++r) iw_at(iord, r) = 0;
        return true;
    }
    if (!dense_enough(s, n)) return false;
    // below[v] = the count of ids below lo + v.
    std::vector<std::uint32_t> below(static_cast<std::size_t>(s.hi - s.lo) + 2, 0);
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d != 0) ++below[static_cast<std::size_t>(d - s.lo) + 1];
    }
    for (std::size_t v = 1; v < below.size(); ++v) below[v] += below[v - 1];
    for (std::int64_t r = 1; r <= n; ++r) iw_at(iord, r) = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d != 0) iw_at(iord, 1 + below[static_cast<std::size_t>(d - s.lo)]) = static_cast<Word>(i);
    }
    return true;
}

// How often each id of IDS(1..N) occurs, by one counter per id, when the
// ids are strictly ascending (every id once: no counters) or lie in a dense
// range (per_id[id - lo]). False otherwise.
struct Occurrences {
    bool once = false;
    std::int64_t lo = 0;
    std::vector<std::uint32_t> per_id;
    std::int64_t of(Word id) const { return once ? 1 : per_id[static_cast<std::size_t>(id - lo)]; }
};
bool counted_occurrences(ConstIntArray ids, std::int64_t n, Occurrences& occ) {
    IdSpread s{true, iw_at(ids, 1), iw_at(ids, 1)};
    for (std::int64_t i = 2; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        s.ascending = s.ascending && d > iw_at(ids, i - 1);
        s.lo = std::min<std::int64_t>(s.lo, d);
        s.hi = std::max<std::int64_t>(s.hi, d);
    }
    if (s.ascending) {
        occ.once = true;
        return true;
    }
    if (!dense_enough(s, n)) return false;
    occ.lo = s.lo;
    occ.per_id.assign(static_cast<std::size_t>(s.hi - s.lo) + 1, 0);
    occ.once = true;
    for (std::int64_t i = 1; i <= n; ++i) {
        std::uint32_t& h = occ.per_id[static_cast<std::size_t>(iw_at(ids, i) - s.lo)];
        occ.once = occ.once && h == 0;
        ++h;
    }
    if (occ.once) occ.per_id.clear();
    return true;
}

}  // namespace

void IDORDR(std::int64_t n, std::int64_t nneg, ConstIntArray ids, IntArray iord, int lpu,
            int& ierr) {
    if (n <= 0) return;
    if (n > kMaxItems || n > ssize_of(ids) || n > ssize_of(iord)) {
        fail_set(lpu, "IDORDR", ierr);
        return;
    }
    if (counted_order(n, ids, iord)) return;
    std::vector<std::uint64_t> pos, neg;
    sorted_keys(ids, n, pos, neg);
    // rank = first sorted place of the id (+ the base of the negative
    // ranks); the last item of a run of equal ids takes the slot.
    const std::int64_t neg_base = n - nneg + 1;
    const auto bad_rank = [&](std::int64_t rank, std::int64_t item) {
        fail(lpu, "IDORDR", ierr);
        static constexpr fmt::Field kRank[] = {
            fmt::Slash(), fmt::Lit("   Rank outside 1..N of item       : "), fmt::I(10),
            fmt::Slash(), fmt::Lit("   Rank                            : "), fmt::I(10),
            fmt::Slash(), fmt::Lit("   Number of negative IDs given    : "), fmt::I(10)};
        fmt::Record(kRank).item(item).item(rank).item(nneg).write(lpu);
        ierr = -1;
    };
    if (!neg.empty()) {
        const std::int64_t lo = neg_base, hi = neg_base + static_cast<std::int64_t>(neg.size()) - 1;
        if (lo < 1) return bad_rank(lo, item_part(neg.front()));
        if (hi > n) return bad_rank(hi, item_part(neg.back()));
    }
    for (std::int64_t r = 1; r <= n; ++r) iw_at(iord, r) = 0;
    const auto place = [&](const std::vector<std::uint64_t>& keys, std::int64_t base) {
        std::size_t s = 0;
        while (s < keys.size()) {
            std::size_t e = s + 1;
            while (e < keys.size() && order_part(keys[e]) == order_part(keys[s])) ++e;
            // A slot claimed twice (a wrong NNEG) goes to the later item.
            Word& slot = iw_at(iord, base + static_cast<std::int64_t>(s));
            slot = std::max(slot, static_cast<Word>(item_part(keys[e - 1])));
            s = e;
        }
    };
    place(pos, 1);
    place(neg, neg_base);
}

std::int64_t IDXRNK(ConstIntArray ids, std::int64_t n, std::int64_t k) {
    if (n <= 0 || k < 1 || k > n || n > kMaxItems) return 0;
    need("IDXRNK", n, ssize_of(ids));
    std::vector<std::uint64_t> pos, neg;
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word d = iw_at(ids, i);
        if (d > 0)
            pos.push_back(key_of(order_of(d), i));
        else if (d < 0)
            neg.push_back(key_of(order_of(d), i));
    }
    const auto p = static_cast<std::int64_t>(pos.size());
    if (k <= p) return select_item(pos, static_cast<std::size_t>(k - 1));
    return select_item(neg, static_cast<std::size_t>(k - p - 1));
}

IdRankIndex::IdRankIndex(ConstIntArray ids, std::int64_t n) {
    if (n <= 0 || n > kMaxItems) return;
    need("IDXRNK", n, ssize_of(ids));
    n_ = n;
    std::vector<std::uint64_t> pos, neg;
    sorted_keys(ids, n, pos, neg);
    pos_.reserve(pos.size());
    neg_.reserve(neg.size());
    for (std::uint64_t key : pos)
        pos_.emplace_back(static_cast<Word>(order_part(key)), item_part(key));
    for (std::uint64_t key : neg)
        neg_.emplace_back(static_cast<Word>(-static_cast<std::int64_t>(order_part(key))),
                          item_part(key));
}

std::int64_t IdRankIndex::item(std::int64_t k) const {
    if (k < 1 || k > n_) return 0;
    const auto pick = [](const std::vector<std::pair<Word, std::int64_t>>& v, std::int64_t s) {
        const auto u = static_cast<std::size_t>(s);
        if (u >= v.size()) return std::int64_t{0};
        if (u > 0 && v[u - 1].first == v[u].first) return std::int64_t{0};
        return v[u].second;
    };
    const auto p = static_cast<std::int64_t>(pos_.size());
    if (k <= p) return pick(pos_, k - 1);
    return pick(neg_, k - p - 1);
}

void NUMOCC(IntArray ids, std::int64_t n, std::int64_t nlegal, int lpu, int& ierr) {
    ierr = 0;
    if (n < 1) return;
    if (n > kMaxItems || n > ssize_of(ids)) {
        unit_write_line(lpu, "     ERROR IN *NUMOCC* ");
        ierr = -1;
        return;
    }
    // How often each id occurs, counted when the ids allow; with every id
    // once there is nothing to repair.
    Occurrences occ;
    const bool counted = counted_occurrences(ids, n, occ);
    if (counted && nlegal == -1 && occ.once) return;
    // Otherwise the ids with their positions, equal ids together in
    // position order.
    std::vector<std::uint64_t> keys;
    constexpr std::int64_t kOffset = std::int64_t{1} << 31;  // makes every id order key >= 0
    if (!counted || nlegal == -1) {
        keys.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 1; i <= n; ++i)
            keys.push_back(key_of(static_cast<std::uint64_t>(iw_at(ids, i) + kOffset), i));
        sort_keys(keys);
    }

    if (nlegal != -1) {
        // Check: the count of every position's id, from the counters or
        // from the runs.
        std::vector<std::int64_t> count;
        if (!counted) {
            count.assign(static_cast<std::size_t>(n) + 1, 0);
            for (std::size_t s = 0; s < keys.size();) {
                std::size_t e = s + 1;
                while (e < keys.size() && order_part(keys[e]) == order_part(keys[s])) ++e;
                for (std::size_t r = s; r < e; ++r)
                    count[static_cast<std::size_t>(item_part(keys[r]))] = static_cast<std::int64_t>(e - s);
                s = e;
            }
        }
        static constexpr fmt::Field kValue[] = {fmt::A(), fmt::I(10)};
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::int64_t h = counted ? occ.of(iw_at(ids, i)) : count[static_cast<std::size_t>(i)];
            if (h == nlegal) continue;
            unit_write_line(lpu, "     ERROR IN *NUMOCC* ");
            unit_write_line(lpu, " ID is defined more than once ");
            fmt::Record(kValue).item(" ID                     :").item(iw_at(ids, i)).write(lpu);
            fmt::Record(kValue).item(" First location of ID   :").item(i).write(lpu);
            fmt::Record(kValue).item(" Number of identical IDs:").item(h).write(lpu);
            fmt::Record(kValue).item(" Legal number of same ID:").item(nlegal).write(lpu);
            --ierr;
        }
        return;
    }

    // Repair. The runs of repeated ids, in the order of their first position.
    struct Run {
        std::int64_t first;
        std::size_t begin, end;
    };
    std::vector<Run> runs;
    std::int64_t largest = 0, repairs = 0;
    for (std::size_t s = 0; s < keys.size();) {
        std::size_t e = s + 1;
        while (e < keys.size() && order_part(keys[e]) == order_part(keys[s])) ++e;
        const std::int64_t id = static_cast<std::int64_t>(order_part(keys[s])) - kOffset;
        largest = std::max(largest, id < 0 ? -id : id);
        if (e - s > 1) {
            runs.push_back({item_part(keys[s]), s, e});
            repairs += static_cast<std::int64_t>(e - s - 1);
        }
        s = e;
    }
    if (repairs == 0) return;
    const std::int64_t base = NXTPOW(largest, 9, 4);
    if (base + repairs > std::numeric_limits<Word>::max()) {
        static constexpr fmt::Field kValue[] = {fmt::A(), fmt::I(10)};
        unit_write_line(lpu, "     ERROR IN *NUMOCC* ");
        unit_write_line(lpu, " New IDs would not fit in 32 bits ");
        fmt::Record(kValue).item(" Largest new ID         :").item(base + repairs).write(lpu);
        ierr = -1;
        return;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    static constexpr fmt::Field kNew[] = {fmt::Slash(), fmt::Lit(" Doubly Def. ID:"), fmt::I(9),
                                          fmt::Lit(" New ID Generated:"), fmt::I(9)};
    std::int64_t next = base;
    for (const Run& run : runs)
        for (std::size_t r = run.begin + 1; r < run.end; ++r) {
            const std::int64_t i = item_part(keys[r]);
            const Word old = iw_at(ids, i);
            iw_at(ids, i) = static_cast<Word>(++next);
            fmt::Record(kNew).item(old).item(next).write(lpu);
        }
}

void RSORTX(ConstRealView a, IntArray idx, std::int64_t n, std::int64_t m, int mode) {
    need("RSORTX", m, ssize_of(idx));
    need("RSORTX", n, a.size());
    for (std::int64_t r = 1; r <= m; ++r) iw_at(idx, r) = 0;
    if (mode != -1 && mode != 1) return;
    std::vector<std::pair<double, std::int64_t>> cand;
    cand.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t j = 1; j <= n; ++j) {
        const double v = a[j];
        if (mode == -1 ? v < 1e35 : v > -1e35) cand.emplace_back(v, j);
    }
    const auto keep = static_cast<std::size_t>(
        std::clamp<std::int64_t>(std::min(n, m), 0, static_cast<std::int64_t>(cand.size())));
    const auto mid = cand.begin() + static_cast<std::ptrdiff_t>(keep);
    if (mode == -1)
        std::partial_sort(cand.begin(), mid, cand.end(), [](const auto& x, const auto& y) {
            return x.first < y.first || (x.first == y.first && x.second < y.second);
        });
    else
        std::partial_sort(cand.begin(), mid, cand.end(), [](const auto& x, const auto& y) {
            return x.first > y.first || (x.first == y.first && x.second < y.second);
        });
    for (std::size_t r = 0; r < keep; ++r) idx[r] = static_cast<Word>(cand[r].second);
}

}  // namespace korvane
