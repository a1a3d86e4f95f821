#include "modelin/sesam_finders.h"

#include <algorithm>

#include "datastore/text_utils.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

bool valid_id(int id, ConstIntArray mfirst, ConstIntArray mlast) {
    return id >= 1 && static_cast<std::size_t>(id) <= mfirst.size() &&
           static_cast<std::size_t>(id) <= mlast.size();
}

// Value K of the record at p rounded, when the record holds it.
bool value_k(ConstRealView recs, std::int64_t p, int k, std::int64_t& out) {
    if (p < 1 || p + 1 > recs.size()) return false;
    const std::int64_t n = record_count(recs, p);
    if (k < 1 || k > n || p + 1 + k > recs.size()) return false;
    out = record_int64(recs[p + 1 + k]);
    return true;
}

bool is_record_of(ConstRealView recs, std::int64_t p, int id) {
    return p >= 1 && p <= recs.size() && record_int64(recs[p]) == id;
}

// The walk shared by SESNXT and SESFND from the start position P.
void walk(int id, std::int64_t num, int k, ConstIntArray mfirst, ConstIntArray mlast,
          ConstRealView recs, std::int64_t p, std::int64_t& ipos) {
    const std::int64_t first = iw_at(mfirst, id);
    const std::int64_t last = iw_at(mlast, id);
    int wraps = 0;
    for (;;) {
        if (p > last || p < 1 || p + 1 > recs.size()) {
            if (++wraps == 2 || first < 1) {
                ipos = 0;
                return;
            }
            p = first;
            continue;
        }
        std::int64_t v = 0;
        if (is_record_of(recs, p, id) && value_k(recs, p, k, v) && v == num) {
            ipos = p;
            return;
        }
        const std::int64_t n = record_count(recs, p);
        p += std::max<std::int64_t>(n, 0) + 2;
    }
}

}  // namespace

void SESNXT(int id, std::int64_t num, ConstIntArray mfirst, ConstIntArray mlast, ConstRealView recs,
            std::int64_t& ipos) {
    if (!valid_id(id, mfirst, mlast)) {
        ipos = 0;
        return;
    }
    std::int64_t start = iw_at(mfirst, id);
    if (ipos != 0) {
        start = ipos >= 1 && ipos + 1 <= recs.size()
                    ? ipos + std::max<std::int64_t>(record_count(recs, ipos), 0) + 2
                    : iw_at(mlast, id) + 1;
    }
    if (start <= 0) return;
    walk(id, num, 2, mfirst, mlast, recs, start, ipos);
}

void SESFND(int id, std::int64_t num, int k, ConstIntArray mfirst, ConstIntArray mlast,
            ConstRealView recs, std::int64_t& ipos) {
    if (!valid_id(id, mfirst, mlast)) {
        ipos = 0;
        return;
    }
    const std::int64_t start = ipos != 0 ? ipos : iw_at(mfirst, id);
    if (start <= 0) return;
    walk(id, num, k, mfirst, mlast, recs, start, ipos);
}

void SESTXT(std::string& str, std::string_view name, std::int64_t n, std::string_view tail) {
    if (str.empty()) str.assign(64, ' ');
    std::string built(str.size(), ' ');
    NAMNUM(built, name, n);
    STRCAT(built, tail);
    set_text(str, built);
}

SesamFinder::SesamFinder(int id, int k, ConstIntArray mfirst, ConstIntArray mlast,
                         ConstRealView recs) {
    if (!valid_id(id, mfirst, mlast)) return;
    const std::int64_t first = iw_at(mfirst, id);
    const std::int64_t last = iw_at(mlast, id);
    if (first < 1) return;
    std::vector<std::pair<std::int64_t, std::int64_t>> found;  // number, position
    for (std::int64_t p = first; p >= 1 && p <= last && p + 1 <= recs.size();) {
        std::int64_t v = 0;
        if (is_record_of(recs, p, id) && value_k(recs, p, k, v)) found.emplace_back(v, p);
        p += std::max<std::int64_t>(record_count(recs, p), 0) + 2;
    }
    if (found.empty()) return;
    std::int64_t lo = found.front().first, hi = lo;
    for (const auto& f : found) {
        lo = std::min(lo, f.first);
        hi = std::max(hi, f.first);
    }
    const auto n = static_cast<std::uint64_t>(found.size());
    const std::uint64_t span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo);
    positions_.resize(found.size());
    if (span <= 4 * n + 64) {
        // Dense: the groups by counting, each in the order of the walk.
        lo_ = lo;
        first_.assign(static_cast<std::size_t>(span) + 2, 0);
        for (const auto& f : found) ++first_[static_cast<std::size_t>(f.first - lo) + 1];
        for (std::size_t j = 1; j < first_.size(); ++j) first_[j] += first_[j - 1];
        std::vector<std::int64_t> fill(first_.begin(), first_.end() - 1);
        for (const auto& f : found)
            positions_[static_cast<std::size_t>(fill[static_cast<std::size_t>(f.first - lo)]++)] = f.second;
        return;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    numbers_.resize(found.size());
    for (std::size_t j = 0; j < found.size(); ++j) {
        numbers_[j] = found[j].first;
        positions_[j] = found[j].second;
    }
}

std::span<const std::int64_t> SesamFinder::of(std::int64_t num) const {
    if (positions_.empty()) return {};
    if (!first_.empty()) {
        if (num < lo_) return {};
        const std::uint64_t j = static_cast<std::uint64_t>(num) - static_cast<std::uint64_t>(lo_);
        if (j + 1 >= first_.size()) return {};
        const auto b = static_cast<std::size_t>(first_[static_cast<std::size_t>(j)]);
        const auto e = static_cast<std::size_t>(first_[static_cast<std::size_t>(j) + 1]);
        return std::span<const std::int64_t>(positions_).subspan(b, e - b);
    }
    const auto range = std::equal_range(numbers_.begin(), numbers_.end(), num);
    const auto b = static_cast<std::size_t>(range.first - numbers_.begin());
    const auto e = static_cast<std::size_t>(range.second - numbers_.begin());
    return std::span<const std::int64_t>(positions_).subspan(b, e - b);
}

std::int64_t SesamFinder::next(std::int64_t num, std::int64_t ipos) const {
    const std::span<const std::int64_t> ps = of(num);
    if (ps.empty()) return 0;
    if (ipos == 0) return ps.front();
    const auto hit = std::upper_bound(ps.begin(), ps.end(), ipos);
    return hit != ps.end() ? *hit : ps.front();
}

std::int64_t SesamFinder::at(std::int64_t num, std::int64_t ipos) const {
    const std::span<const std::int64_t> ps = of(num);
    if (ps.empty()) return 0;
    if (ipos == 0) return ps.front();
    const auto hit = std::lower_bound(ps.begin(), ps.end(), ipos);
    return hit != ps.end() ? *hit : ps.front();
}

}  // namespace korvane
