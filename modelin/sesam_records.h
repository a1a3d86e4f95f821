// Reading the records of a SESAM interface file from the record store: one
// record seen as its value count and its values V1..Vn (8-byte reals), the
// walk over the stored records of one identifier, and the message heads the
// SESAM record processors share.
//
// A value is never read beyond the record's own values: V(k) for k > n is
// not a value of the record, and the processors test the count before they
// take one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/work_array.h"
#include "modelin/record_values.h"
#include "records/record_store.h"

namespace korvane {

// The record that starts at position p of the store.
class SesamRecord {
public:
    SesamRecord(RealView recs, std::int64_t p) : recs_(recs), pos_(p) {
        const std::int64_t n = p >= 1 && p + 1 <= recs.size() ? record_count(recs, p) : 0;
        // A count that runs past the store is cut to what the store holds.
        n_ = n < 0 ? 0 : std::min<std::int64_t>(n, recs.size() - (p + 1));
    }
    std::int64_t pos() const { return pos_; }
    std::int64_t n() const { return n_; }
    bool has(std::int64_t k) const { return k >= 1 && k <= n_; }
    // V(k); 0.0 for a k beyond the record (only for messages and for the
    // values the processors take as 0 when absent).
    double v(std::int64_t k) const { return has(k) ? recs_[pos_ + 1 + k] : 0.0; }
    // V(k) rounded to the nearest integer, kept in 64 bits for tests and
    // messages (0 beyond the record).
    std::int64_t i(std::int64_t k) const { return has(k) ? record_int64(v(k)) : 0; }
    // The values from V(k) on, as a view.
    RealView from(std::int64_t k) const { return recs_.from(pos_ + 1 + k); }

private:
    RealView recs_;
    std::int64_t pos_ = 0;
    std::int64_t n_ = 0;
};

// An id that has to be stored in a 32-bit word: the rounded value, or 0
// when it does not fit (the callers refuse 0 as they refuse any id below 1).
inline std::int32_t record_id(const SesamRecord& r, std::int64_t k) {
    if (!r.has(k)) return 0;
    const std::optional<std::int32_t> id = record_int32(r.v(k));
    return id ? *id : 0;
}

// The identifier number of NAME (8 characters), 0 when it is not in the
// identifier table.
inline int sesam_id(std::string_view name) {
    int id = 0;
    int istat = 0;
    GTIDEN(name, id, 0, istat);
    return istat == 0 ? id : 0;
}

// The 8-character form of a record name.
inline std::string name8(std::string_view name) {
    std::string s(name.substr(0, 8));
    s.resize(8, ' ');
    return s;
}

// /, /, "   Error during read of *", A8, "*  input: "
inline void star_head(int lpu, std::string_view name) {
    static constexpr fmt::Field kHead[] = {fmt::Slash(), fmt::Slash(),
                                           fmt::Lit("   Error during read of *"), fmt::A(8),
                                           fmt::Lit("*  input: ")};
    fmt::Record(kHead).item(name8(name)).write(lpu);
}

// /, /, "   Error during read of ", '"', A8, '"', " input "
inline void quote_head(int lpu, std::string_view name) {
    static constexpr fmt::Field kHead[] = {fmt::Slash(), fmt::Slash(),
                                           fmt::Lit("   Error during read of \""), fmt::A(8),
                                           fmt::Lit("\" input ")};
    fmt::Record(kHead).item(name8(name)).write(lpu);
}

// One line: the text followed by the number as I10.
inline void text_i10(int lpu, std::string_view text, std::int64_t value) {
    fmt::LineBuilder().text(text).i(value, 10).write(lpu);
}

// One line of text.
inline void text_line(int lpu, std::string_view text) { fmt::LineBuilder().text(text).write(lpu); }

}  // namespace korvane
