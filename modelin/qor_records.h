// What the parsers of the structure-file reader share besides the record
// view and the failure lines: an index of the ids met so far, and the
// failures every parser writes in the same layout.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/status.h"
#include "datastore/work_array.h"
#include "records/stored_record.h"

namespace korvane {

// The rows of the ids met so far, filled while a table is read: the first
// row of an id is kept. Ids 1 .. a few times the expected count are held in
// a plain table, others in a hash map.
class RunningIds {
public:
    explicit RunningIds(std::int64_t expected);
    // The first row of ID, 0 if none.
    std::int64_t find(std::int64_t id) const;
    // Records ROW for ID unless ID has a row already.
    void add(std::int64_t id, std::int64_t row);

private:
    std::int64_t dense_limit_ = 0;
    // Large pages once it is big enough (fresh::DenseAllocator): it is
    // written on every page up to its highest id.
    std::vector<std::int64_t, fresh::DenseAllocator<std::int64_t>> dense_;
    std::unordered_map<std::int64_t, std::int64_t> sparse_;
};

// Stores into an array whose words may be 0 already (booked cleared): a 0
// over a word on a page the system never gave memory to is known to be 0
// without reading it (the read would bring in a page of zeros, a page fault
// for nothing); any other store goes through fresh::put. Every store into
// the array while this lives goes through put().
class ClearedWords {
public:
    explicit ClearedWords(IntArray a) noexcept : a_(a), fresh_(a.data(), ssize_of(a)) {}
    // Word k (1-based) := v.
    void put(std::int64_t k, Word v) noexcept {
        Word& w = iw_at(a_, k);
        if (v == 0 && fresh_.untouched(&w, 1)) return;
        fresh::put(w, v);
        if (v != 0) fresh_.touch(&w, 1);
    }

private:
    IntArray a_;
    fresh::UntouchedPages fresh_;
};

// A table of fixed size that a further record would overflow: the routine
// line, the star head and "   Too many records, room for    : " with the
// room; IERR := -1.
void table_full(std::string_view routine, std::string_view name, std::int64_t room, int lpu,
                int& ierr);

// An integer value (value K of a record) that does not fit where it is
// stored: the routine line, the star head and
// "   Illegal integer value, position: " with K; IERR := -1.
void bad_integer(std::string_view routine, std::string_view name, std::int64_t k, int lpu,
                 int& ierr);

// Whether the structure-file and SESAM readers read the records of KEYWORD,
// for the keywords that the analysis program shares with the model files
// (element, section, material, load and superelement records).
bool read_by_model_readers(std::string_view keyword);

}  // namespace korvane
