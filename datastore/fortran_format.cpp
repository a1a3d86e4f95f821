#include "datastore/fortran_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "datastore/units.h"

namespace korvane::fmt {
namespace {

using detail::blank;
using detail::digits_back;
using detail::kDigitPairs;
using detail::kPow10To19;

std::size_t width(int w) { return static_cast<std::size_t>(w > 0 ? w : 0); }

std::size_t stars_to(char* out, int w) {
    std::memset(out, '*', width(w));
    return width(w);
}

// Pads s[0..n) on the left to width w in out, or gives asterisks when it
// does not fit.
std::size_t right_align_to(char* out, const char* s, std::size_t n, int w) {
    const std::size_t wn = width(w);
    if (n > wn) return stars_to(out, w);
    std::memset(out, ' ', wn - n);
    std::memcpy(out + (wn - n), s, n);
    return wn;
}

// Unsigned 128-bit values as two halves, for exact scaling.
struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

U128 multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t a0 = a & 0xffffffffU, a1 = a >> 32, b0 = b & 0xffffffffU, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffU) + (p10 & 0xffffffffU);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32), (mid << 32) | (p00 & 0xffffffffU)};
}

// a * b for a below 2^53 and b below 2^32: two products.
U128 multiply_narrow(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t upper = (a >> 32) * b;         // below 2^53
    const std::uint64_t lower = (a & 0xffffffffU) * b;  // below 2^64
    const std::uint64_t lo = lower + (upper << 32);
    return {(upper >> 32) + (lo < lower ? 1 : 0), lo};
}

bool less(const U128& x, const U128& y) { return x.hi != y.hi ? x.hi < y.hi : x.lo < y.lo; }

// q := a * 10^d rounded to the nearest integer, ties to even, from the
// exact value of the double a >= 0 (as the fixed conversion rounds it),
// when d <= 17 and q stays below 10^18; false otherwise.
bool scaled_exactly(double a, int d, std::uint64_t& q) {
    if (d < 0 || d > 17) return false;
    const std::uint64_t p = kPow10To19[static_cast<std::size_t>(d)];
    if (!(a >= 0.0 && a * static_cast<double>(p) < 9.0e17)) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    // a = m * 2^e exactly.
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = (biased == 0 ? 1 : biased) - 1075;
    if (e >= 0) {  // an integer below 9e17
        q = (m << e) * p;
        return true;
    }
    const int k = -e;
    // Below 2^110.
    const U128 n = p < (std::uint64_t{1} << 32) ? multiply_narrow(m, p) : multiply(m, p);
    if (k > 110) {  // below one half
        q = 0;
        return true;
    }
    if (k < 64) {
        // The usual case: the rounding bits all in the lower half.
        q = (n.lo >> k) | (n.hi << (64 - k));
        const std::uint64_t r = n.lo & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t half = std::uint64_t{1} << (k - 1);
        q += static_cast<std::uint64_t>((r > half) | ((r == half) & ((q & 1) != 0)));
        return true;
    }
    U128 r;
    U128 half;
    if (k >= 64) {
        q = n.hi >> (k - 64);
        r = {n.hi & ((std::uint64_t{1} << (k - 64)) - 1), n.lo};
        half = k - 1 >= 64 ? U128{std::uint64_t{1} << (k - 65), 0} : U128{0, std::uint64_t{1} << 63};
    } else {
        q = (n.lo >> k) | (n.hi << (64 - k));
        r = {0, n.lo & ((std::uint64_t{1} << k) - 1)};
        half = {0, std::uint64_t{1} << (k - 1)};
    }
    if (less(half, r) || (!less(r, half) && (q & 1) != 0)) ++q;
    return true;
}

// q := n / 2^k rounded to the nearest integer, ties to even; false when
// q does not fit 64 bits (0 <= k <= 127).
bool shifted_rounded(const U128& n, int k, std::uint64_t& q) {
    if (k == 0) {
        if (n.hi != 0) return false;
        q = n.lo;
        return true;
    }
    U128 r;
    U128 half;
    if (k >= 64) {
        q = n.hi >> (k - 64);
        r = {k == 64 ? 0 : n.hi & ((std::uint64_t{1} << (k - 64)) - 1), n.lo};
        half = k - 1 >= 64 ? U128{std::uint64_t{1} << (k - 65), 0} : U128{0, std::uint64_t{1} << 63};
    } else {
        // The usual case: the rounding bits all in the lower half.
        if ((n.hi >> k) != 0) return false;
        q = (n.lo >> k) | (n.hi << (64 - k));
        const std::uint64_t rest = n.lo & ((std::uint64_t{1} << k) - 1);
        const std::uint64_t mid = std::uint64_t{1} << (k - 1);
        const bool up = (rest > mid) | ((rest == mid) & ((q & 1) != 0));
        if (up && q == ~std::uint64_t{0}) return false;
        q += up ? 1 : 0;
        return true;
    }
    if (less(half, r) || (!less(r, half) && (q & 1) != 0)) {
        if (q == ~std::uint64_t{0}) return false;
        ++q;
    }
    return true;
}

// q := n / div rounded to the nearest integer, ties to even (div > 0).
std::uint64_t divided_rounded(std::uint64_t n, std::uint64_t div) {
    std::uint64_t q = n / div;
    const std::uint64_t r = n % div;
    if (r > div - r || (r == div - r && (q & 1) != 0)) ++q;
    return q;
}

// q := m * 2^e * 10^s rounded to the nearest integer, ties to even, from the
// exact value; false when that is not exact in the integers at hand (or q
// does not fit 64 bits).
bool scaled_by_pow10(std::uint64_t m, int e, int s, std::uint64_t& q) {
    if (s >= 0) {
        if (s > 17) return false;
        const std::uint64_t p = kPow10To19[static_cast<std::size_t>(s)];
        const U128 n = s <= 9 ? multiply_narrow(m, p) : multiply(m, p);
        if (e >= 0) {
            if (e >= 64 || n.hi != 0 || (e > 0 && (n.lo >> (64 - e)) != 0)) return false;
            q = n.lo << e;
            return true;
        }
        return -e <= 127 && shifted_rounded(n, -e, q);
    }
    if (-s > 17) return false;
    const std::uint64_t p = kPow10To19[static_cast<std::size_t>(-s)];
    if (e >= 0) {
        if (e >= 11) return false;  // m * 2^e beyond 64 bits
        q = divided_rounded(m << e, p);
        return true;
    }
    if (-e >= 64 || p > (~std::uint64_t{0} >> -e)) return false;
    q = divided_rounded(m, p << -e);
    return true;
}

// 10^k for k = kDecadeLow.. as near doubles (not all exact): where the
// decade of a number is guessed.
constexpr int kDecadeLow = -100;
constexpr std::array<double, 202> make_decades() {
    std::array<double, 202> t{};
    double up = 1.0;
    double down = 1.0;
    t[100] = 1.0;
    for (std::size_t j = 1; j <= 101; ++j) {
        up *= 10.0;
        down /= 10.0;
        if (100 + j < t.size()) t[100 + j] = up;
        if (j <= 100) t[100 - j] = down;
    }
    return t;
}
constexpr std::array<double, 202> kDecades = make_decades();

// The n significant digits of the double a >= 1e-99 (so a normal number),
// rounded from its exact value to the nearest, ties to even, as the
// scientific conversion rounds them: a ~ q * 10^(k - n + 1) with
// 10^(n-1) <= q < 10^n; false when n > 17 or the scaling is not exact in
// 128 bits (very large or very small magnitudes).
bool significant_digits(double a, int n, std::uint64_t& q, int& k) {
    if (n < 1 || n > 17) return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    if (biased == 0 || biased == 2047) return false;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int e = biased - 1075;
    // 2^E <= a < 2^(E+1): floor(E log10 2) is k or k - 1; a comparison
    // with the decade above (a near value is enough: the tries below make
    // the digits exact) saves a second try.
    k = ((biased - 1023) * 78913) >> 18;
    if (k >= kDecadeLow - 1 && k < kDecadeLow + static_cast<int>(kDecades.size()) - 1 &&
        a >= kDecades[static_cast<std::size_t>(k + 1 - kDecadeLow)])
        ++k;
    const std::uint64_t lo = kPow10To19[static_cast<std::size_t>(n - 1)];
    const std::uint64_t hi = kPow10To19[static_cast<std::size_t>(n)];
    for (int tries = 0; tries < 3; ++tries) {
        if (!scaled_by_pow10(m, e, n - 1 - k, q)) return false;
        if (q < lo) {
            --k;
        } else if (q > hi) {
            ++k;
        } else {
            if (q == hi) {  // rounded up to the next decade
                q = lo;
                ++k;
            }
            return true;
        }
    }
    return false;
}

// The count of decimal digits of v (1 for 0): the bit length times log10(2)
// gives the count or one less, and one comparison decides. (v | 1 has the
// same count as v: a power of ten from 10 up is even.)
std::size_t digit_count(std::uint64_t v) {
    const std::uint64_t u = v | 1;
    const int bits = 64 - std::countl_zero(u);
    const int t = (bits * 1233) >> 12;
    return static_cast<std::size_t>(t) + (u >= kPow10To19[static_cast<std::size_t>(t)] ? 1 : 0);
}

// significant_digits for a whole number a > 0 below 2^53 of at most n
// digits (ids, counts and codes as reals): its digits and zeros after them,
// exact without rounding. False for any other a.
bool whole_digits(double a, int n, std::uint64_t& q, int& k) {
    if (!(a < 9007199254740992.0) || n < 1 || n > 17) return false;
    const auto u = static_cast<std::uint64_t>(a);
    if (u == 0 || static_cast<double>(u) != a) return false;
    const auto digits = static_cast<int>(digit_count(u));
    if (digits > n) return false;
    k = digits - 1;
    q = u * kPow10To19[static_cast<std::size_t>(n - digits)];
    return true;
}

// Writes the last n digits of v (n >= 0), leading zeros included, two at a
// time backwards from end; returns where they start and leaves v / 10^n.
char* last_digits_back(char* end, std::uint64_t& v, int n) {
    for (; n >= 2; n -= 2) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * static_cast<std::size_t>(v % 100), 2);
        v /= 100;
    }
    if (n == 1) {
        *--end = static_cast<char>('0' + v % 10);
        v /= 10;
    }
    return end;
}

// The text of a field that put_* lays out.
template <class Put>
std::string field_text(int w, Put&& put) {
    std::string s(width(w), ' ');
    put(s.data());
    return s;
}

}  // namespace

std::size_t detail::put_int_zeros(char* out, std::int64_t v, int w, int m) {
    const bool neg = v < 0;
    const std::uint64_t mag = neg ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    const std::size_t n = digit_count(mag);
    const std::size_t zeros = m > 0 && n < static_cast<std::size_t>(m) ? static_cast<std::size_t>(m) - n : 0;
    const std::size_t len = (neg ? 1 : 0) + zeros + n;
    const std::size_t wn = width(w);
    if (len > wn) return stars_to(out, w);
    // Blanks over the field, then the sign and zeros, and the digits two at
    // a time from the end of the field back.
    blank(out, wn);
    char* p = out + (wn - len);
    if (neg) *p++ = '-';
    for (std::size_t k = 0; k < zeros; ++k) *p++ = '0';
    digits_back(out + wn, mag);
    return wn;
}

std::size_t put_fixed(char* out, double v, int w, int d) {
    if (!std::isfinite(v) || d < 0 || d > 60) return stars_to(out, w);
    const double a = std::fabs(v);
    if (a >= 1e60) return stars_to(out, w);
    if (std::uint64_t q = 0; scaled_exactly(a, d, q)) {
        // The digits of the exactly rounded a * 10^d, the point d from the
        // end, laid out from the end of the field back: the text the
        // conversion below gives, "[-]int.frac" with at least one integer
        // digit ("12." when d is 0), a minus sign only when a digit is not
        // zero, the integer "0" dropped when that makes the number fit.
        const bool minus = v < 0 && q != 0;
        const std::size_t wn = width(w);
        const auto fraction = static_cast<std::size_t>(d);
        // The sign, one integer digit, the point and the fraction at least.
        const std::size_t least = (minus ? 1 : 0) + 2 + fraction;
        if (q < kPow10To19[fraction]) {
            // "0.ddd", or ".ddd" when that fits and "0.ddd" does not.
            const bool lead_zero = least <= wn;
            if (least - (lead_zero ? 0 : 1) > wn) return stars_to(out, w);
            blank(out, wn);
            char* p = last_digits_back(out + wn, q, d);
            *--p = '.';
            if (lead_zero) *--p = '0';
            if (minus) p[-1] = '-';
            return wn;
        }
        // q has at most wn - 1 - sign digits (the point takes one place).
        if (least > wn) return stars_to(out, w);
        const std::size_t room = wn - 1 - (minus ? 1 : 0);
        if (room < 20 && q >= kPow10To19[room]) return stars_to(out, w);
        blank(out, wn);
        char* p = last_digits_back(out + wn, q, d);
        *--p = '.';
        p = digits_back(p, q);
        if (minus) p[-1] = '-';
        return wn;
    }
    // buf[0] holds a minus sign when there is one; the digits follow.
    char buf[160];
    char* const digits = buf + 1;
    // Anything else: the library's conversion.
    char* end = std::to_chars(digits, buf + sizeof buf - 1, a, std::chars_format::fixed, d).ptr;
    if (d == 0) *end++ = '.';
    bool zero = true;
    for (const char* c = digits; c < end && zero; ++c) zero = *c == '0' || *c == '.';
    char* s = digits;
    if (v < 0 && !zero) *--s = '-';
    auto n = static_cast<std::size_t>(end - s);
    if (n > width(w)) {
        // The leading zero of "0.ddd" is optional.
        char* const z = s + (*s == '-' ? 1 : 0);
        if (z + 1 < end && z[0] == '0' && z[1] == '.') {
            std::memmove(z, z + 1, static_cast<std::size_t>(end - z - 1));
            --end;
            --n;
        }
    }
    return right_align_to(out, s, n, w);
}

std::size_t put_exp(char* out, double v, int w, int d, int scale, char letter, bool* overflow) {
    if (!std::isfinite(v) || d < 1 || d > 40) {
        if (overflow != nullptr && !std::isfinite(v)) *overflow = true;
        return stars_to(out, w);
    }
    double a = std::fabs(v);
    if (a < 1.0e-99) a = 0.0;
    const int prec = scale >= 1 ? d : d - 1;
    std::uint64_t q = 0;
    int k = 0;
    if (a == 0.0 || whole_digits(a, prec + 1, q, k) || significant_digits(a, prec + 1, q, k)) {
        // The prec + 1 significant digits q, laid out from the end of the
        // field back as the conversion below gives them: "[-]d.ddd" (1P) or
        // "[-]0.dddd" (the exponent one decade up), zero as "0.000" with
        // exponent +00, the letter, the exponent's sign and two digits; a
        // leading "0" is dropped when that makes the number fit.
        const bool first_digit = scale >= 1 && a != 0.0;
        const int expo = a == 0.0 ? 0 : k + (scale >= 1 ? 0 : 1);
        if (expo > 99 || expo < -99) {
            if (overflow != nullptr) *overflow = true;
            return stars_to(out, w);
        }
        const std::size_t wn = width(w);
        const bool minus = v < 0 && a != 0.0;
        std::size_t n = (minus ? 1 : 0) + 2 + static_cast<std::size_t>(d) + 4;
        const bool lead_zero = !first_digit && n <= wn;
        if (!first_digit && !lead_zero) --n;
        if (n > wn) return stars_to(out, w);
        blank(out, wn);
        char* p = out + wn - 4;
        p[0] = letter;
        p[1] = expo < 0 ? '-' : '+';
        std::memcpy(p + 2, kDigitPairs + 2 * static_cast<std::size_t>(expo < 0 ? -expo : expo), 2);
        p = last_digits_back(p, q, d);
        *--p = '.';
        if (first_digit) {
            *--p = static_cast<char>('0' + q);
        } else if (lead_zero) {
            *--p = '0';
        }
        if (minus) out[wn - n] = '-';
        return wn;
    }
    // Anything else (more digits than 64 bits hold, magnitudes whose
    // scaling is not exact in 128 bits): the library's conversion.
    // s: [-]mantissa, the letter, the sign and two digits of the exponent.
    char s[64];
    char* p = s;
    if (v < 0) *p++ = '-';
    int expo = 0;
    // d.ddd: one digit before the point and d after it (1P); 0.ddd: d
    // significant digits, the exponent one decade up.
    char sci[64];
    const char* mark = sci;
    const auto r = std::to_chars(sci, sci + sizeof sci, a, std::chars_format::scientific, prec);
    while (*mark != 'e') ++mark;
    std::from_chars(mark + 1 + (mark[1] == '+' ? 1 : 0), r.ptr, expo);
    if (scale >= 1) {
        const auto n = static_cast<std::size_t>(mark - sci);
        std::memcpy(p, sci, n);
        p += n;
    } else {
        *p++ = '0';
        *p++ = '.';
        *p++ = sci[0];
        if (mark - sci > 2) {
            const auto n = static_cast<std::size_t>(mark - sci - 2);
            std::memcpy(p, sci + 2, n);
            p += n;
        }
        expo += 1;
    }
    if (expo > 99 || expo < -99) {
        if (overflow != nullptr) *overflow = true;
        return stars_to(out, w);
    }
    *p++ = letter;
    *p++ = expo < 0 ? '-' : '+';
    const int e = std::abs(expo);
    *p++ = static_cast<char>('0' + e / 10);
    *p++ = static_cast<char>('0' + e % 10);
    char* begin = s;
    auto n = static_cast<std::size_t>(p - s);
    if (n > width(w)) {
        // The leading zero of "0.ddd" is optional.
        const std::size_t z = s[0] == '-' ? 1 : 0;
        if (s[z] == '0' && s[z + 1] == '.') {
            if (z == 1) s[1] = '-';
            ++begin;
            --n;
        }
    }
    return right_align_to(out, begin, n, w);
}

std::size_t put_text(char* out, std::string_view s, int w) {
    if (w <= 0) {
        std::memcpy(out, s.data(), s.size());
        return s.size();
    }
    const auto n = static_cast<std::size_t>(w);
    if (s.size() >= n) {
        std::memcpy(out, s.data(), n);
        return n;
    }
    std::memset(out, ' ', n - s.size());
    std::memcpy(out + (n - s.size()), s.data(), s.size());
    return n;
}

std::string int_field(std::int64_t v, int w, int m) {
    return field_text(w, [&](char* out) { put_int(out, v, w, m); });
}

std::string fixed_field(double v, int w, int d) {
    return field_text(w, [&](char* out) { put_fixed(out, v, w, d); });
}

std::string exp_field(double v, int w, int d, int scale, char letter, bool* overflow) {
    return field_text(w, [&](char* out) { put_exp(out, v, w, d, scale, letter, overflow); });
}

std::string text_field(std::string_view s, int w) {
    std::string out(w <= 0 ? s.size() : static_cast<std::size_t>(w), ' ');
    put_text(out.data(), s, w);
    return out;
}

// ---- LineBuilder ----

void LineBuilder::put(std::string_view s) {
    if (pos_ > cur_.size()) cur_.append(pos_ - cur_.size(), ' ');
    const std::size_t over = std::min(s.size(), cur_.size() - pos_);
    cur_.replace(pos_, over, s);
    pos_ += s.size();
}

// Lays out a field of width w with put_to(buffer) into the line.
template <class Put>
void LineBuilder::put_field(int w, Put&& put_to) {
    char buf[256];
    if (width(w) <= sizeof buf) {
        put(std::string_view(buf, put_to(buf)));
    } else {
        std::string s(width(w), ' ');
        put(std::string_view(s.data(), put_to(s.data())));
    }
}

LineBuilder& LineBuilder::i(std::int64_t v, int w, int m) {
    put_field(w, [&](char* out) { return put_int(out, v, w, m); });
    return *this;
}
LineBuilder& LineBuilder::f(double v, int w, int d) {
    put_field(w, [&](char* out) { return put_fixed(out, v, w, d); });
    return *this;
}
LineBuilder& LineBuilder::e(double v, int w, int d) {
    bool overflow = false;
    put_field(w, [&](char* out) { return put_exp(out, v, w, d, scale_, 'E', &overflow); });
    if (overflow) ok_ = false;
    return *this;
}
LineBuilder& LineBuilder::dexp(double v, int w, int d) {
    bool overflow = false;
    put_field(w, [&](char* out) { return put_exp(out, v, w, d, scale_, 'D', &overflow); });
    if (overflow) ok_ = false;
    return *this;
}
LineBuilder& LineBuilder::a(std::string_view s, int w) {
    if (w <= 0) {
        put(s);
    } else {
        put_field(w, [&](char* out) { return put_text(out, s, w); });
    }
    return *this;
}
LineBuilder& LineBuilder::x(int n) {
    if (n > 0) put(std::string(static_cast<std::size_t>(n), ' '));
    return *this;
}
LineBuilder& LineBuilder::t(int column) {
    pos_ = column > 1 ? static_cast<std::size_t>(column - 1) : 0;
    return *this;
}
LineBuilder& LineBuilder::p(int k) {
    scale_ = k;
    return *this;
}
LineBuilder& LineBuilder::text(std::string_view s) {
    put(s);
    return *this;
}
LineBuilder& LineBuilder::slash() {
    done_.push_back(std::move(cur_));
    cur_.clear();
    pos_ = 0;
    return *this;
}

std::vector<std::string> LineBuilder::lines() const {
    std::vector<std::string> out = done_;
    out.push_back(cur_);
    return out;
}

void LineBuilder::write(int unit) const {
    for (const auto& l : done_) unit_write_line(unit, l);
    unit_write_line(unit, cur_);
}

// ---- Record ----

namespace {
std::string stars(int w) { return std::string(width(w), '*'); }

void emit_plain(LineBuilder& line, const Field& f) {
    for (int r = 0; r < f.repeat; ++r) {
        switch (f.kind) {
            case Kind::X: line.x(f.w); break;
            case Kind::T: line.t(f.w); break;
            case Kind::Scale: line.p(f.w); break;
            case Kind::Text: line.text(f.text); break;
            case Kind::Slash: line.slash(); break;
            default: break;
        }
    }
}
}  // namespace

const Field& Record::next_data() {
    bool wrapped = false;
    for (;;) {
        if (index_ >= layout_.size()) {
            // Format reversion: a new line from the top of the table.
            if (wrapped || !any_data_) {
                static constexpr Field none{};
                return none;
            }
            wrapped = true;
            line_.slash();
            index_ = 0;
            done_in_field_ = 0;
        }
        const Field& f = layout_[index_];
        if (f.is_data()) {
            if (done_in_field_ < f.repeat) {
                ++done_in_field_;
                any_data_ = true;
                return f;
            }
            ++index_;
            done_in_field_ = 0;
            continue;
        }
        emit_plain(line_, f);
        ++index_;
    }
}

Record& Record::item(std::int64_t v) {
    const Field& f = next_data();
    switch (f.kind) {
        case Kind::I: line_.i(v, f.w, f.d); break;
        case Kind::F: line_.f(static_cast<double>(v), f.w, f.d); break;
        case Kind::E: line_.e(static_cast<double>(v), f.w, f.d); break;
        case Kind::D: line_.dexp(static_cast<double>(v), f.w, f.d); break;
        case Kind::A: line_.a(stars(f.w), f.w); break;
        default: break;
    }
    return *this;
}

Record& Record::item(double v) {
    const Field& f = next_data();
    switch (f.kind) {
        case Kind::I:
            if (std::isfinite(v) && std::fabs(v) < 9.0e18)
                line_.i(std::llround(v), f.w, f.d);
            else
                line_.a(stars(f.w), f.w);
            break;
        case Kind::F: line_.f(v, f.w, f.d); break;
        case Kind::E: line_.e(v, f.w, f.d); break;
        case Kind::D: line_.dexp(v, f.w, f.d); break;
        case Kind::A: line_.a(stars(f.w), f.w); break;
        default: break;
    }
    return *this;
}

Record& Record::item(std::string_view s) {
    const Field& f = next_data();
    if (f.kind == Kind::A)
        line_.a(s, f.w);
    else if (f.is_data())
        line_.a(stars(f.w), f.w);
    return *this;
}

void Record::finish() {
    if (finished_) return;
    finished_ = true;
    // Lay out what follows the last item up to the next data field.
    while (index_ < layout_.size()) {
        const Field& f = layout_[index_];
        if (f.is_data()) {
            if (done_in_field_ < f.repeat) break;
            ++index_;
            done_in_field_ = 0;
            continue;
        }
        emit_plain(line_, f);
        ++index_;
    }
}

std::vector<std::string> Record::lines() {
    finish();
    return line_.lines();
}

void Record::write(int unit) {
    finish();
    line_.write(unit);
}

}  // namespace korvane::fmt
