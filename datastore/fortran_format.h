// Output lines laid out in Fortran field notation.
//
// A record layout is a constexpr table of fields:
//
//     constexpr Field kNodeLine[] = {X(2), I(8), P(1), E(16, 8), E(16, 8)};
//     Record rec(kNodeLine);
//     rec.item(id); rec.item(x); rec.item(y);
//     rec.write(unit);                       // or rec.lines()
//
// Items take the data fields (I, F, E, D, A) in order; the fields in between
// (literal texts, X, T, P, /) are laid out as they are reached. When the
// table runs out while items remain, a new line starts at the top of the
// table, as (10I8) does for more than 10 numbers. After the last item the
// fields up to the next data field are laid out (a trailing text or /).
//
// Field rules: Iw right-aligned (Iw.m at least m digits); Fw.d fixed point;
// Ew.d mantissa 0.ddd (1P: d.ddd...), exponent letter and two digits; Dw.d
// the same with D; 1P carries over to later E and D fields of the line until
// 0P, and an F field is written unscaled. A number that does not fit fills
// its field with asterisks; the optional leading zero of F and E is dropped
// when that makes the number fit; a value that rounds to zero has no minus
// sign. Aw right-aligns a shorter text and cuts a longer one to its first w
// characters; A writes the text at its own width.
//
// An E or D field never carries a three-digit exponent (our own reader would
// misread it): a magnitude below 1.0E-99 is written as zero, and one that
// would need an exponent of +100 or more marks the record as failed, for the
// caller to report naming the record.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::fmt {

enum class Kind : std::uint8_t { I, F, E, D, A, X, T, Text, Slash, Scale };

struct Field {
    Kind kind = Kind::X;
    int w = 0;       // width (A: 0 = the text's own width); X: count; T: column; P: factor
    int d = 0;       // digits after the point (F, E, D); minimum digits (I)
    int repeat = 1;  // repeat count: 5I8 is I(8) with repeat 5
    std::string_view text{};

    constexpr bool is_data() const {
        return kind == Kind::I || kind == Kind::F || kind == Kind::E || kind == Kind::D ||
               kind == Kind::A;
    }
    constexpr Field times(int n) const {
        Field f = *this;
        f.repeat = n;
        return f;
    }
};

constexpr Field I(int w, int m = 0) { return {Kind::I, w, m, 1, {}}; }
constexpr Field F(int w, int d) { return {Kind::F, w, d, 1, {}}; }
constexpr Field E(int w, int d) { return {Kind::E, w, d, 1, {}}; }
constexpr Field D(int w, int d) { return {Kind::D, w, d, 1, {}}; }
constexpr Field A(int w = 0) { return {Kind::A, w, 0, 1, {}}; }
constexpr Field X(int n) { return {Kind::X, n, 0, 1, {}}; }
constexpr Field T(int column) { return {Kind::T, column, 0, 1, {}}; }
constexpr Field P(int k) { return {Kind::Scale, k, 0, 1, {}}; }
constexpr Field Lit(std::string_view s) { return {Kind::Text, 0, 0, 1, s}; }
constexpr Field Slash() { return {Kind::Slash, 0, 0, 1, {}}; }

// Single field writers into a caller's buffer: each lays out its field in
// out[0..w) (w characters of room; a width of 0 or less writes nothing; A
// with w <= 0 writes the text at its own width) and returns the count of
// characters written. No allocation.
std::size_t put_int(char* out, std::int64_t v, int w, int m = 0);  // inline below
std::size_t put_fixed(char* out, double v, int w, int d);
// scale is the P factor in force (0 or 1); letter 'E' or 'D'. Sets *overflow
// when the exponent would need three digits (and writes asterisks).
std::size_t put_exp(char* out, double v, int w, int d, int scale, char letter, bool* overflow);
std::size_t put_text(char* out, std::string_view s, int w);

namespace detail {

// The pairs of decimal digits "00" to "99".
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// 10^k for k = 0..19 (10^19 is the largest power of ten in 64 bits).
inline constexpr std::uint64_t kPow10To19[] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000,
                                               10000000000000000,
                                               100000000000000000,
                                               1000000000000000000,
                                               10000000000000000000u};

// Blanks over out[0..wn): eight at a time, the last eight ending at the end.
inline void blank(char* out, std::size_t wn) {
    if (wn >= 8) {
        for (std::size_t k = 0; k + 8 <= wn; k += 8) std::memcpy(out + k, "        ", 8);
        std::memcpy(out + wn - 8, "        ", 8);
    } else {
        for (std::size_t k = 0; k < wn; ++k) out[k] = ' ';
    }
}

// Writes the digits of v, two at a time, backwards from end; returns where
// they start.
inline char* digits_back(char* end, std::uint64_t v) {
    while (v >= 100) {
        const auto pair = static_cast<std::size_t>(v % 100);
        v /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (v >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * v, 2);
    } else {
        *--end = static_cast<char>('0' + v);
    }
    return end;
}

// Iw.m with zeros to add (m > 1).
std::size_t put_int_zeros(char* out, std::int64_t v, int w, int m);

}  // namespace detail

// Iw and Iw.1 inline (the field of nearly every integer written): the
// digits fit when the magnitude is below 10^room (one digit is always
// written).
inline std::size_t put_int(char* out, std::int64_t v, int w, int m) {
    if (m > 1) return detail::put_int_zeros(out, v, w, m);
    const bool neg = v < 0;
    const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const std::size_t wn = w > 0 ? static_cast<std::size_t>(w) : 0;
    const std::size_t room = wn - (neg && wn > 0 ? 1 : 0);
    if (room == 0 || (room < 20 && mag >= detail::kPow10To19[room])) {
        std::memset(out, '*', wn);
        return wn;
    }
    detail::blank(out, wn);
    char* const p = detail::digits_back(out + wn, mag);
    if (neg) p[-1] = '-';
    return wn;
}

// The same fields as strings of their own: the text of one field of width w.
std::string int_field(std::int64_t v, int w, int m = 0);
std::string fixed_field(double v, int w, int d);
// scale is the P factor in force (0 or 1); letter 'E' or 'D'. Sets *overflow
// when the exponent would need three digits (and writes asterisks).
std::string exp_field(double v, int w, int d, int scale, char letter, bool* overflow);
std::string text_field(std::string_view s, int w);

// Lines built field by field. Tn moves to column n; later fields overwrite
// or extend from there.
class LineBuilder {
public:
    LineBuilder& i(std::int64_t v, int w, int m = 0);
    LineBuilder& f(double v, int w, int d);
    LineBuilder& e(double v, int w, int d);
    LineBuilder& dexp(double v, int w, int d);
    LineBuilder& a(std::string_view s, int w = 0);
    LineBuilder& x(int n);
    LineBuilder& t(int column);
    LineBuilder& p(int k);
    LineBuilder& text(std::string_view s);
    LineBuilder& slash();

    // True while no E or D field overflowed.
    bool ok() const { return ok_; }
    // The finished lines (a / starts a new one).
    std::vector<std::string> lines() const;
    // Writes the lines to a unit.
    void write(int unit) const;

private:
    void put(std::string_view s);
    template <class Put>
    void put_field(int w, Put&& put_to);
    std::vector<std::string> done_;
    std::string cur_;
    std::size_t pos_ = 0;
    int scale_ = 0;
    bool ok_ = true;
};

// A record laid out by a table of fields, fed item by item.
class Record {
public:
    explicit Record(std::span<const Field> layout) : layout_(layout) {}

    Record& item(std::int64_t v);
    Record& item(int v) { return item(static_cast<std::int64_t>(v)); }
    Record& item(double v);
    Record& item(std::string_view s);
    Record& item(const char* s) { return item(std::string_view(s)); }
    Record& item(const std::string& s) { return item(std::string_view(s)); }
    template <class T>
    Record& items(std::span<const T> vs) {
        for (const T& v : vs) item(v);
        return *this;
    }

    bool ok() const { return line_.ok(); }
    std::vector<std::string> lines();
    void write(int unit);

private:
    const Field& next_data();
    void finish();
    void advance();

    std::span<const Field> layout_;
    std::size_t index_ = 0;  // current field
    int done_in_field_ = 0;  // repeats of the current field already used
    bool finished_ = false;
    bool any_data_ = false;
    LineBuilder line_;
};

// Writes the record of LAYOUT with ITEMS to UNIT; a unit of 0 or less
// writes nothing.
template <class... T>
void emit(int unit, std::span<const Field> layout, const T&... items) {
    if (unit <= 0) return;
    Record rec(layout);
    (rec.item(items), ...);
    rec.write(unit);
}

}  // namespace korvane::fmt
