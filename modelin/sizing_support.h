// Helpers shared by the sizing passes of both input formats: walking the
// record store, counting in 64 bits, putting counts into MSTRU with a check
// that they fit, and the list of distinct load-case numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_set>

#include "datastore/model_access.h"
#include "datastore/work_array.h"
#include "records/record_values.h"
#include "records/stored_record.h"

namespace korvane::sizing {

// ---- Counting in 64 bits ----
// Sums and products of counts stay at the largest 64-bit value instead of
// wrapping; such a count can never be put into a 32-bit parameter.
inline constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int64_t kHugeNeg = std::numeric_limits<std::int64_t>::min();

std::int64_t add(std::int64_t a, std::int64_t b);
std::int64_t mul(std::int64_t a, std::int64_t b);
template <class... T>
std::int64_t add(std::int64_t a, std::int64_t b, std::int64_t c, T... rest) {
    return add(add(a, b), c, rest...);
}
template <class... T>
std::int64_t mul(std::int64_t a, std::int64_t b, std::int64_t c, T... rest) {
    return mul(mul(a, b), c, rest...);
}

// ---- The parameter store ----

// The parameters of the sizing pass, in the store MSTRU given (the sizing
// runs before the work array holds the model).
//
// Puts an integer count under P. A count beyond 32 bits: a line naming
// the parameter and the value, and IERR decremented (the caller then adds
// its routine line); nothing is stored.
void put_count(IntArray mstru, Param p, std::int64_t value, int lpu, int& ierr);
std::int64_t get_count(ConstIntArray mstru, Param p, int lpu, int& ierr);
// Puts a single-precision real under P.
void put_real(IntArray mstru, Param p, double value, int lpu, int& ierr);

// ---- The record store ----

// Counts records by identifier name (0 for a name without records); a
// failure of GTNOCC decrements status. A list of names gives the sum.
struct RecordCounter {
    ConstIntArray mnumb;
    int lpu;
    int& status;
    std::int64_t operator()(RecordId name) const;
    std::int64_t operator()(std::initializer_list<RecordId> names) const {
        std::int64_t sum = 0;
        for (RecordId name : names) sum += (*this)(name);
        return sum;
    }
};

// GTCHID's failure lines for an identifier number beyond the table (true
// then, with ierr decremented); false for a number it accepts.
bool unnamed_identifier(std::int64_t id, int lpu, int& ierr);

// Calls fn(record) for every record from position istart up to the end mark
// (a record whose identifier number is 0, or the end of the store); fn
// returns false to stop. An identifier number beyond the identifier table
// gets GTCHID's failure lines, decrements ierr and ends the walk (false).
template <class F>
bool walk_store(RealView recs, std::int64_t istart, int lpu, int& ierr, F&& fn) {
    std::int64_t p = std::max<std::int64_t>(istart, 1);
    while (p + 1 <= recs.size()) {
        const std::int64_t id = record_int64(recs[p]);
        if (id == 0) return true;
        const std::int64_t n = record_int64(recs[p + 1]);
        // A count that leaves the store ends it.
        if (n < 0 || n > recs.size() - p - 1) return true;
        if (id > kIdentifierSlots || id < 0) {
            if (unnamed_identifier(id, lpu, ierr)) return false;
        } else if (!fn(StoredRecord(recs, p))) {
            return true;
        }
        p += n + 2;
    }
    return true;
}

// ---- Distinct load-case numbers ----

// The running values of the pile sizing (PILSIZ), owned by one sizing pass:
// a soil profile or pile geometry record of a kind that sets neither takes
// the value the record before it left, also one of the pass's earlier call.
struct PileRunning {
    std::int64_t layers = 0;    // layers of the last soil profile
    std::int64_t segments = 0;  // segments of the last pile geometry
};

// The work list of distinct load-case numbers, shared by the prescribed
// motions and the loads of one sizing pass. The list of fixed capacity is
// searched over its whole length, free slots (0) included, so the number 0
// is never added.
class LoadCaseList {
public:
    explicit LoadCaseList(std::int64_t capacity) : capacity_(capacity) {}
    // 1 when c was added, 0 when it was there already, -1 when the list
    // is full.
    int add(std::int64_t c) {
        if (c == 0 || seen_.count(c) != 0) return 0;
        if (size() >= capacity_) return -1;
        seen_.insert(c);
        return 1;
    }
    std::int64_t size() const { return static_cast<std::int64_t>(seen_.size()); }
    std::int64_t capacity() const { return capacity_; }

private:
    std::int64_t capacity_;
    std::unordered_set<std::int64_t> seen_;
};

}  // namespace korvane::sizing
