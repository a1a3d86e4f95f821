// Integers taken from record values: every value of the record store is an
// 8-byte real, and an id, count, code or kind is the value rounded to the
// nearest integer (halves away from zero). The range is checked before the
// value is converted.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace korvane {

// The value rounded to the nearest integer, halves away from zero, exactly
// as std::round rounds it, but without its library call: for |v| < 2^53
// the integer part and the fraction (v minus its integer part, exact)
// decide. False for a larger magnitude or a value that is not a number.
inline bool rounded_small(double v, std::int64_t& out) {
    if (!(std::fabs(v) < 9007199254740992.0)) return false;
    const auto t = static_cast<std::int64_t>(v);  // towards zero
    const double f = v - static_cast<double>(t);
    out = t + (f >= 0.5 ? 1 : 0) - (f <= -0.5 ? 1 : 0);
    return true;
}

// The value rounded, when the result fits 32 bits; nothing otherwise (also
// for a value that is not a number).
inline std::optional<std::int32_t> record_int32(double v) {
    if (std::int64_t k = 0; rounded_small(v, k)) {
        if (k < std::numeric_limits<std::int32_t>::min() || k > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(k);
    }
    const double r = std::round(v);
    if (!(r >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          r <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

// The value as an id: a whole number that fits 32 bits; nothing otherwise.
// An id is never rounded: 2.5 names no node (rounding would make it node 3).
inline std::optional<std::int32_t> record_id32(double v) {
    if (!(v == std::trunc(v))) return std::nullopt;  // a fraction, or not a number
    return record_int32(v);
}

// Whether the value is a whole number (an id or a count as a record gives it).
inline bool record_whole(double v) { return v == std::trunc(v); }

// A record value for a message, in W characters (right-aligned): a whole
// number in the 64-bit range as its digits, any other value in its shortest
// form (2.5, 1e+30), so that the message shows the value given.
inline std::string record_value_text(double v, int w = 10) {
    char buf[32];
    std::to_chars_result r{};
    if (record_whole(v) && std::fabs(v) < 9.2e18) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(v));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, v);
    }
    std::string s(buf, r.ptr);
    if (static_cast<int>(s.size()) < w) s.insert(0, static_cast<std::size_t>(w) - s.size(), ' ');
    return s;
}

// The value rounded into 64 bits for counting and printing: beyond the
// 64-bit range (or not a number) it is kept at the nearest end of the
// range (0 for a value that is not a number).
inline std::int64_t record_int64(double v) {
    if (std::int64_t k = 0; rounded_small(v, k)) return k;
    const double r = std::round(v);
    if (std::isnan(r)) return 0;
    constexpr double kLimit = 9.2e18;
    if (r >= kLimit) return static_cast<std::int64_t>(kLimit);
    if (r <= -kLimit) return -static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(r);
}

}  // namespace korvane
