// Finding SESAM records by number, and the file names of the superelement
// stiffness files.
//
// The stored records of one identifier ID lie between MFIRST(ID) and
// MLAST(ID), with records of other identifiers between them. SESNXT and
// SESFND walk that stretch record by record, wrapping round to the first
// record once, and return the first record met whose compared value equals
// the number sought. A record too short to hold the compared value never
// matches.
//
// Callers that look up every record of a table by number use SesamFinder:
// it indexes the records once and then answers each search with the same
// record the walk returns, whatever the order of the records in the store.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

// The record of identifier ID whose V2 equals NUM, searched from the record
// after the one at IPOS (from the first record of ID when IPOS is 0). IPOS
// receives its position, or 0 when no record carries NUM.
// SESNXT: SESAM next record.
void SESNXT(int id, std::int64_t num, ConstIntArray mfirst, ConstIntArray mlast, ConstRealView recs,
            std::int64_t& ipos);

// The record of identifier ID whose VK equals NUM, searched from the record
// at IPOS itself (from the first record of ID when IPOS is 0). IPOS
// receives its position, or 0.
// SESFND: SESAM find record.
void SESFND(int id, std::int64_t num, int k, ConstIntArray mfirst, ConstIntArray mlast,
            ConstRealView recs, std::int64_t& ipos);

// STR := the trimmed NAME, N in the fewest digits and TAIL, blank padded to
// STR's width (64 characters when STR is empty).
// SESTXT: SESAM text.
void SESTXT(std::string& str, std::string_view name, std::int64_t n, std::string_view tail);

// The records of one identifier indexed by their value K, built in one pass
// over the store. next() gives what SESNXT gives (K = 2) and at() what
// SESFND gives, for the store as it was when the index was built.
class SesamFinder {
public:
    SesamFinder(int id, int k, ConstIntArray mfirst, ConstIntArray mlast, ConstRealView recs);

    // The first record after IPOS (cyclically) whose value K is NUM; 0 if none.
    std::int64_t next(std::int64_t num, std::int64_t ipos) const;
    // The first record at or after IPOS (cyclically) whose value K is NUM;
    // from the first record when IPOS is 0; 0 if none.
    std::int64_t at(std::int64_t num, std::int64_t ipos) const;

private:
    // The positions of the records of NUM, ascending.
    std::span<const std::int64_t> of(std::int64_t num) const;

    // The positions grouped by number, each group in ascending order. When
    // the numbers are dense (internal numbers 1, 2, ...), the group of
    // number lo_ + j is positions_[first_[j] .. first_[j + 1]); otherwise
    // numbers_ holds the number of each position, in ascending order.
    std::int64_t lo_ = 0;
    std::vector<std::int64_t> first_;
    std::vector<std::int64_t> numbers_;
    std::vector<std::int64_t> positions_;
};

}  // namespace korvane
