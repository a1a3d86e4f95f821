// What the parsers of the structure-file reader share: the walk over the
// stored records of one identifier, the values of one record, an index of
// the ids met so far, and the error lines every parser writes in the same
// layout.
//
// A record at position p of the store holds its identifier number at p, its
// value count n at p+1 and its values 1..n at p+2 .. p+n+1 (8-byte reals).
// A value that means an integer is the value rounded to the nearest integer
// (halves away from zero); a value position beyond n is "not given".
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane {

// One stored record.
struct StoredRecord {
    RealView recs;
    std::int64_t p = 0;  // position of its identifier word
    std::int64_t n = 0;  // value count

    bool has(std::int64_t k) const { return k >= 1 && k <= n; }
    // Value k, or DFLT when the record does not give it.
    double v(std::int64_t k, double dflt = 0.0) const { return has(k) ? recs[p + 1 + k] : dflt; }
    // Value k rounded; nothing when it does not fit 32 bits (or is not a
    // number). A value not given is 0.
    std::optional<Word> i(std::int64_t k) const;
    // Value k rounded into 64 bits, for the error lines.
    std::int64_t i64(std::int64_t k) const;
};

// Calls FN(record) for every stored record of identifier NAME in store
// order while FN returns true. False when NAME is not in the identifier
// table (nothing is called then).
template <class Fn>
bool walk_records(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
                  Fn&& fn);

// The number of stored records of identifier NAME (0 when it is not in the
// identifier table).
std::int64_t count_records(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast,
                           RealView recs);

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
    std::vector<std::int64_t> dense_;
    std::unordered_map<std::int64_t, std::int64_t> sparse_;
};

// NAME blank padded (or cut) to 8 characters.
std::string name8(std::string_view name);

// ---- error lines, written to LPU when LPU > 0 ----

// Two empty lines and "   Error during read of *NAME    *  input: ".
void star_head(int lpu, std::string_view name);
// Two empty lines and "   Error during read of "NAME    " input ".
void quote_head(int lpu, std::string_view name);
// "TEXT" followed by VALUE in 10 characters.
void detail_line(int lpu, std::string_view text, std::int64_t value);
// The line TEXT as it stands.
void text_line(int lpu, std::string_view text);

// The routine line of ROUTINE, the star head for NAME and the detail TEXT
// with VALUE; IERR := -1.
void read_failure(std::string_view routine, std::string_view name, std::string_view text,
                  std::int64_t value, int lpu, int& ierr);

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

// A record this version cannot read yet: "   NAME records are not
// available in this version of Korvane" after an empty line, on LPU and on
// the terminal; for a step (RECORDS false) "   NAME is not available in
// this version of Korvane".
void not_available(std::string_view name, int lpu, bool records = true);

// ---- template definitions ----

// The identifier number of NAME, 0 when it is not in the identifier table.
int identifier_number(std::string_view name);

template <class Fn>
bool walk_records(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
                  Fn&& fn) {
    const int id = identifier_number(name);
    if (id <= 0) return false;
    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) return true;
        // A count beyond the store is cut to what the store holds.
        const std::int64_t n = std::min(record_count(recs, p), recs.size() - p - 1);
        if (!fn(StoredRecord{recs, p, std::max<std::int64_t>(n, 0)})) return true;
    }
}

}  // namespace korvane
