#include "records/expression.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "records/free_format.h"

namespace korvane {
namespace {

constexpr double kPi = 3.141592653589793;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The scanner scratch, kept and restored around the grammar's steps.
struct Scratch {
    int last_digit;
    std::int64_t accumulator;
    int exponent;
};

Scratch keep_scratch() {
    const FreeFormatState& st = fii();
    return {st.last_digit, st.accumulator, st.exponent};
}

void restore_scratch(const Scratch& s) {
    FreeFormatState& st = fii();
    st.last_digit = s.last_digit;
    st.accumulator = s.accumulator;
    st.exponent = s.exponent;
}

// Combines two values by an operator character ('^' is the power). A
// division by zero gives no number, so that the item is no real and its
// record reports it.
double combine(double a, char op, double b) {
    switch (op) {
        case '+': return a + b;
        case '-': return a - b;
        case '*': return a * b;
        case '/': return b == 0.0 ? std::numeric_limits<double>::quiet_NaN() : a / b;
        default: return std::pow(a, b);
    }
}

// Takes an operator at the cursor (no blanks skipped): '+', '-', '*', '/'
// or '^' for "**"; 0 when none stands there.
char take_operator() {
    FreeFormatState& st = fii();
    if (st.cursor < 1 || st.cursor > st.last) return 0;
    const char c = st.at(st.cursor);
    if (c == '*' && st.cursor + 1 <= st.last && st.at(st.cursor + 1) == '*') {
        st.cursor += 2;
        return '^';
    }
    if (c == '+' || c == '-' || c == '*' || c == '/') {
        ++st.cursor;
        return c;
    }
    return 0;
}

}  // namespace

bool decimal_value(std::string_view text, double& out) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t body = i;
    std::size_t int_digits = 0;
    while (i < n && is_digit(text[i])) {
        ++i;
        ++int_digits;
    }
    std::size_t frac_digits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && is_digit(text[i])) {
            ++i;
            ++frac_digits;
        }
    }
    if (int_digits == 0 && frac_digits == 0) return false;
    std::int64_t exp = 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool exp_negative = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) {
            exp_negative = text[i] == '-';
            ++i;
        }
        std::size_t exp_digits = 0;
        while (i < n && is_digit(text[i])) {
            if (exp < 1'000'000) exp = exp * 10 + (text[i] - '0');
            ++i;
            ++exp_digits;
        }
        if (exp_digits == 0) return false;
        if (exp_negative) exp = -exp;
    }
    if (i != n) return false;

    const std::string_view number = text.substr(body);
    double v = 0.0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), v,
                                   std::chars_format::general);
    if (r.ptr != number.data() + number.size()) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Tell underflow from overflow by the decimal order of the number.
        std::size_t k = body;
        while (k < n && text[k] == '0') ++k;
        std::int64_t order = 0;
        if (k < n && is_digit(text[k])) {
            std::int64_t lead = 0;
            while (k < n && is_digit(text[k])) {
                ++lead;
                ++k;
            }
            order = lead;
        } else {
            if (k < n && text[k] == '.') ++k;
            std::int64_t zeros = 0;
            while (k < n && text[k] == '0') {
                ++zeros;
                ++k;
            }
            order = -zeros;
        }
        if (order + exp > 0) return false;
        v = 0.0;
    } else if (r.ec != std::errc{}) {
        return false;
    }
    if (!std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

bool FIIUIN() {
    FreeFormatState& st = fii();
    if (!FIIDIG()) return false;
    std::int64_t acc = st.last_digit;
    while (FIIDIG()) {
        if (acc < INT64_MAX / 10) acc = acc * 10 + st.last_digit;
    }
    st.accumulator = acc;
    return true;
}

bool FIIEXP() {
    FreeFormatState& st = fii();
    const int keep = st.cursor;
    if (!FIILIT("E")) return false;
    int sign = 1;
    if (FIILIT("+")) {
        sign = 1;
    } else if (FIILIT("-")) {
        sign = -1;
    }
    if (!FIIDIG()) {
        st.cursor = keep;
        return false;
    }
    int value = st.last_digit;
    for (int k = 0; k < 3 && FIIDIG(); ++k) value = value * 10 + st.last_digit;
    st.exponent = sign * value;
    return true;
}

bool FIIUNR() {
    FreeFormatState& st = fii();
    const int start = st.cursor;
    const Scratch scratch = keep_scratch();
    const int keep_ncmtch = st.ncmtch;
    st.ncmtch = 2;
    bool ok = false;
    bool is_pi = false;
    if (FIIUIN()) {
        if (FIILIT(".")) FIIUIN();
        FIIEXP();
        ok = true;
    } else if (FIILIT(".")) {
        if (FIIUIN()) {
            FIIEXP();
            ok = true;
        } else {
            st.cursor = start;
        }
    } else if (FIILIT("PI")) {
        ok = true;
        is_pi = true;
    }
    st.ncmtch = keep_ncmtch;
    restore_scratch(scratch);
    if (!ok) return false;
    double v = kPi;
    if (!is_pi) {
        const std::string_view text(st.line.data() + (start - 1),
                                    static_cast<std::size_t>(st.cursor - start));
        if (!decimal_value(text, v)) {
            st.cursor = start;
            return false;
        }
    }
    st.last_real = v;
    return true;
}

bool FIIFUN() {
    FreeFormatState& st = fii();
    if (st.cursor > st.last) return false;
    const int keep_cursor = st.cursor;
    const int keep_ncmtch = st.ncmtch;
    st.ncmtch = 4;
    double (*fn)(double) = nullptr;
    if (FIILIT("SIN(")) {
        fn = [](double x) { return std::sin(x); };
    } else if (FIILIT("COS(")) {
        fn = [](double x) { return std::cos(x); };
    } else if (FIILIT("SQRT(")) {
        fn = [](double x) { return std::sqrt(x); };
    } else {
        st.ncmtch = keep_ncmtch;
        return false;
    }
    const Scratch scratch = keep_scratch();
    const double keep_real = st.last_real;
    auto fail = [&] {
        st.last_real = keep_real;
        st.cursor = keep_cursor;
        restore_scratch(scratch);
        st.ncmtch = keep_ncmtch;
        return false;
    };
    int sign = 1;
    if (FIILIT("+")) {
        sign = 1;
    } else if (FIILIT("-")) {
        sign = -1;
    }
    if (!FIIUNR()) return fail();
    double v = st.last_real;
    for (;;) {
        if (FIILIT(")")) break;
        const char op = take_operator();
        if (op == 0 || !FIIUNR()) return fail();
        v = combine(v, op, st.last_real);
        if (!std::isfinite(v)) return fail();
    }
    if (sign < 0) v = -v;
    const double r = fn(v);
    if (!std::isfinite(r)) return fail();
    st.last_real = r;
    restore_scratch(scratch);
    st.ncmtch = keep_ncmtch;
    return true;
}

bool FIIREA() {
    FreeFormatState& st = fii();
    if (st.cursor > st.last) return false;
    const int keep_cursor = st.cursor;
    const double keep_real = st.last_real;
    const Scratch scratch = keep_scratch();
    auto fail = [&] {
        st.last_real = keep_real;
        st.cursor = keep_cursor;
        restore_scratch(scratch);
        return false;
    };
    int sign = 1;
    if (FIIMAT("+")) {
        sign = 1;
    } else if (FIIMAT("-")) {
        sign = -1;
    }
    if (!FIIUNR() && !FIIFUN()) return fail();
    double v = st.last_real;
    for (;;) {
        if (FIIEND()) break;
        const char op = take_operator();
        if (op == 0) return fail();
        if (!FIIUNR() && !FIIFUN()) return fail();
        v = combine(v, op, st.last_real);
        if (!std::isfinite(v)) return fail();
    }
    if (sign < 0) v = -v;
    st.last_real = v;
    restore_scratch(scratch);
    return true;
}

}  // namespace korvane
