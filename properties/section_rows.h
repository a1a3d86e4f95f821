// Small helpers shared by the section-property routines: reading words of a
// geometry row, rounding stored reals to integers without overflow, and the
// single-precision constants the section formulas use.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane::section {

// The formulas divide by derived dimensions whose checks only come after;
// IEEE arithmetic keeps a zero divisor from being more than a NaN or an
// infinity that the checks then reject.
static_assert(std::numeric_limits<double>::is_iec559, "IEEE double arithmetic required");

// A single-precision literal used in double arithmetic: the value the
// formulas of the section routines have always been computed with.
constexpr double sp(float f) { return static_cast<double>(f); }

// Word k (1-based) of a geometry row; 0.0 beyond the row's end or before it.
inline double word(ConstRealView row, std::int64_t k) {
    return (k >= 1 && k <= row.size()) ? row[k] : 0.0;
}

// True when v rounded to the nearest integer (halves away from zero) lies in
// lo..hi; then n holds it. NaN and values far outside give false, so a
// corrupt word never reaches an integer conversion.
inline bool nint_in(double v, std::int64_t lo, std::int64_t hi, std::int64_t& n) {
    if (!(v >= static_cast<double>(lo) - 0.5 && v < static_cast<double>(hi) + 0.5)) return false;
    n = static_cast<std::int64_t>(std::round(v));
    return n >= lo && n <= hi;
}

// v rounded to the nearest integer, for values known to be small; values
// outside the 32-bit range give the sentinel (a number no count or code takes).
inline std::int64_t nint_or(double v, std::int64_t sentinel) {
    std::int64_t n = 0;
    return nint_in(v, std::numeric_limits<std::int32_t>::min(),
                   std::numeric_limits<std::int32_t>::max(), n)
               ? n
               : sentinel;
}

// The four-character label of a section type in the listings: "Pipe",
// "I/H ", "Box ", "Gen ", "L   ", "Plat" (type 10), "????" for others.
constexpr std::string_view type_label(std::int64_t type) {
    switch (type) {
        case 1: return "Pipe";
        case 2: return "I/H ";
        case 3: return "Box ";
        case 4: return "Gen ";
        case 5: return "L   ";
        case 10: return "Plat";
        default: return "????";
    }
}

}  // namespace korvane::section
