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
bool value_k(RealView recs, std::int64_t p, int k, std::int64_t& out) {
    if (p < 1 || p + 1 > recs.size()) return false;
    const std::int64_t n = record_count(recs, p);
    if (k < 1 || k > n || p + 1 + k > recs.size()) return false;
    out = record_int64(recs[p + 1 + k]);
    return true;
}

bool is_record_of(RealView recs, std::int64_t p, int id) {
    return p >= 1 && p <= recs.size() && record_int64(recs[p]) == id;
}

// The walk shared by SESNXT and SESFND from the start position P.
void walk(int id, std::int64_t num, int k, ConstIntArray mfirst, ConstIntArray mlast,
          RealView recs, std::int64_t p, std::int64_t& ipos) {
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

void SESNXT(int id, std::int64_t num, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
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
            RealView recs, std::int64_t& ipos) {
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
                         RealView recs) {
    if (!valid_id(id, mfirst, mlast)) return;
    const std::int64_t first = iw_at(mfirst, id);
    const std::int64_t last = iw_at(mlast, id);
    if (first < 1) return;
    for (std::int64_t p = first; p >= 1 && p <= last && p + 1 <= recs.size();) {
        std::int64_t v = 0;
        if (is_record_of(recs, p, id) && value_k(recs, p, k, v)) positions_[v].push_back(p);
        p += std::max<std::int64_t>(record_count(recs, p), 0) + 2;
    }
}

std::int64_t SesamFinder::next(std::int64_t num, std::int64_t ipos) const {
    const auto it = positions_.find(num);
    if (it == positions_.end()) return 0;
    const std::vector<std::int64_t>& ps = it->second;
    if (ipos == 0) return ps.front();
    const auto hit = std::upper_bound(ps.begin(), ps.end(), ipos);
    return hit != ps.end() ? *hit : ps.front();
}

std::int64_t SesamFinder::at(std::int64_t num, std::int64_t ipos) const {
    const auto it = positions_.find(num);
    if (it == positions_.end()) return 0;
    const std::vector<std::int64_t>& ps = it->second;
    if (ipos == 0) return ps.front();
    const auto hit = std::lower_bound(ps.begin(), ps.end(), ipos);
    return hit != ps.end() ? *hit : ps.front();
}

}  // namespace korvane
