#include "datastore/fortran_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "datastore/units.h"

namespace korvane::fmt {
namespace {

struct NumCase {
    Field field;
    int scale;
    double value;
    const char* expected;  // ends with ';' so trailing blanks show
};

std::string lay(const NumCase& c, bool* overflow) {
    switch (c.field.kind) {
        case Kind::I: return int_field(static_cast<std::int64_t>(c.value), c.field.w, c.field.d);
        case Kind::F: return fixed_field(c.value, c.field.w, c.field.d);
        case Kind::E: return exp_field(c.value, c.field.w, c.field.d, c.scale, 'E', overflow);
        case Kind::D: return exp_field(c.value, c.field.w, c.field.d, c.scale, 'D', overflow);
        default: return "?";
    }
}

TEST(FieldWriter, NumericFields) {
    const NumCase cases[] = {
        {I(8), 0, 12, "      12;"},
        {I(8), 0, -12, "     -12;"},
        {I(3), 0, 1234, "***;"},
        {I(3), 0, -99, "-99;"},
        {I(3), 0, -100, "***;"},
        {I(6, 3), 0, 7, "   007;"},
        {I(6, 3), 0, -7, "  -007;"},
        {I(1), 0, 0, "0;"},
        {F(10, 3), 0, 3.14159, "     3.142;"},
        {F(10, 3), 0, -0.0004, "     0.000;"},
        {F(10, 3), 0, -0.0006, "    -0.001;"},
        {F(5, 3), 0, 0.5, "0.500;"},
        {F(4, 3), 0, 0.5, ".500;"},
        {F(5, 3), 0, -0.5, "-.500;"},
        {F(4, 3), 0, -0.5, "****;"},
        {F(5, 0), 0, 12.0, "  12.;"},
        {F(6, 2), 0, 1234.567, "******;"},
        {F(15, 5), 0, 2000.0, "     2000.00000;"},
        {F(6, 2), 0, 0.125, "  0.12;"},     // a tie in binary: to the even digit
        {F(6, 2), 0, 0.375, "  0.38;"},
        {F(4, 0), 0, 2.5, "  2.;"},
        {F(4, 0), 0, 1.5, "  2.;"},
        {F(8, 2), 0, 0.005, "    0.01;"},   // 0.005 is a little above its decimal
        {F(22, 3), 0, 1.0e17, "100000000000000000.000;"},
        {F(25, 3), 0, 1.0e18, "  1000000000000000000.000;"},
        {F(10, 17), 0, 1.0e-300, "**********;"},
        {F(20, 17), 0, 1.0e-300, " 0.00000000000000000;"},
        {E(12, 5), 0, 1234.5, " 0.12345E+04;"},
        {E(12, 5), 0, -1234.5, "-0.12345E+04;"},
        {E(11, 5), 0, -1234.5, "-.12345E+04;"},
        {E(12, 5), 0, 0.0, " 0.00000E+00;"},
        {E(12, 5), 0, -0.0, " 0.00000E+00;"},
        {E(12, 5), 1, 1234.5, " 1.23450E+03;"},
        {E(15, 5), 1, -0.000123456, "   -1.23456E-04;"},
        {E(12, 3), 0, 0.99996, "   0.100E+01;"},
        {E(12, 5), 0, 1.0e-99, " 0.10000E-98;"},
        {E(12, 5), 0, 9.0e-100, " 0.00000E+00;"},
        {E(12, 5), 1, 9.9e99, " 9.90000E+99;"},
        {E(12, 5), 0, 9.0e98, " 0.90000E+99;"},
        {D(12, 3), 1, 0.5, "   5.000D-01;"},
        {D(25, 15), 1, 1.0, "    1.000000000000000D+00;"},
        {E(16, 8), 0, 1.0 / 3.0, "  0.33333333E+00;"},
        {E(10, 1), 1, 0.125, "   1.2E-01;"},   // ties in binary: to the even digit
        {E(10, 2), 0, 0.125, "  0.12E+00;"},
        {E(10, 1), 0, 0.25, "   0.2E+00;"},
        {E(10, 1), 0, 0.75, "   0.8E+00;"},
        {E(12, 3), 1, 9.9995, "   9.999E+00;"},  // a little below its decimal
        {E(12, 3), 1, 9.99996, "   1.000E+01;"},  // rounds up a decade
        {E(16, 8), 0, 123456789012.0, "  0.12345679E+12;"},
    };
    for (const auto& c : cases) {
        bool overflow = false;
        EXPECT_EQ(lay(c, &overflow) + ";", std::string(c.expected)) << "value " << c.value;
        EXPECT_FALSE(overflow) << "value " << c.value;
    }
}

TEST(FieldWriter, ThreeDigitExponentFailsTheRecord) {
    const NumCase cases[] = {
        {E(12, 5), 0, 1.0e100, "************;"},
        {E(12, 5), 0, 9.5e99, "************;"},  // 0.95E+100 in the 0.ddd form
        {E(12, 5), 1, -1.0e100, "************;"},
        {D(12, 3), 1, 9.9996e99, "************;"},  // rounds up to 1.000D+100
    };
    for (const auto& c : cases) {
        bool overflow = false;
        EXPECT_EQ(lay(c, &overflow) + ";", std::string(c.expected)) << "value " << c.value;
        EXPECT_TRUE(overflow) << "value " << c.value;
    }
    LineBuilder b;
    b.e(1.0, 12, 5);
    EXPECT_TRUE(b.ok());
    b.e(2.0e100, 12, 5);
    EXPECT_FALSE(b.ok());
}

// The fields as the conversions of the standard library lay them out, the
// plain way: what the writers' own digit arithmetic must match.
std::string ref_align(const std::string& s, int w) {
    if (s.size() > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
    return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string ref_shorten(std::string s, int w) {
    if (s.size() > static_cast<std::size_t>(w)) {
        const std::size_t z = s[0] == '-' ? 1 : 0;
        if (s.compare(z, 2, "0.") == 0) s.erase(z, 1);
    }
    return ref_align(s, w);
}

std::string ref_fixed(double v, int w, int d) {
    const double a = std::fabs(v);
    if (a >= 1e60) return std::string(static_cast<std::size_t>(w), '*');
    char buf[160];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed, d);
    std::string s(buf, r.ptr);
    if (d == 0) s.push_back('.');
    if (v < 0 && s.find_first_not_of("0.") != std::string::npos) s.insert(0, 1, '-');
    return ref_shorten(s, w);
}

std::string ref_exp(double v, int w, int d, int scale, bool& overflow) {
    double a = std::fabs(v);
    if (a < 1.0e-99) a = 0.0;
    std::string mant;
    int expo = 0;
    if (a == 0.0) {
        mant = "0." + std::string(static_cast<std::size_t>(d), '0');
    } else {
        const int prec = scale >= 1 ? d : d - 1;
        char buf[80];
        const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, prec);
        const std::string s(buf, r.ptr);
        const auto e = s.find('e');
        expo = std::stoi(s.substr(e + 1));
        const std::string m = s.substr(0, e);
        if (scale >= 1) {
            mant = m;
        } else {
            mant = "0." + m.substr(0, 1) + (m.size() > 2 ? m.substr(2) : std::string());
            expo += 1;
        }
    }
    overflow = expo > 99 || expo < -99;
    if (overflow) return std::string(static_cast<std::size_t>(w), '*');
    std::string s = (v < 0 && a != 0.0) ? "-" : "";
    s += mant;
    s += 'E';
    s += expo < 0 ? '-' : '+';
    s += static_cast<char>('0' + std::abs(expo) / 10);
    s += static_cast<char>('0' + std::abs(expo) % 10);
    return ref_shorten(s, w);
}

TEST(FieldWriter, DigitsMatchTheLibraryConversions) {
    // Random bit patterns, decimals of few digits and their binary
    // neighbours (ties and near-ties of every rounding), over the widths
    // and digit counts the writers use and beyond.
    std::mt19937_64 gen(20261214);
    std::vector<double> values = {0.0, -0.0, 0.5, 1.5, 2.5, 0.125, 9.5, 99.5, 0.05, 0.15, 1e-99, 1e99,
                                  9.99999999e99, 1e17, 9e17, 1e18, 4503599627370497.0, 5e-324};
    // Powers of ten and their neighbours: where the decade of an E field
    // and the integer digits of an F field change.
    for (int k = -100; k <= 100; ++k) {
        const double p = std::pow(10.0, k);
        for (const double y : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * (1 - 4e-16),
                               p * (1 - 1e-9), p * (1 + 1e-9)})
            values.push_back((k & 1) != 0 ? -y : y);
    }
    // Whole numbers of every digit count (ids and counts written as reals)
    // and the ends of the doubles' exact integers.
    for (std::uint64_t p = 1, k = 0; k < 18; ++k, p *= 10) {
        for (const std::uint64_t x : {p - 1, p, p + 1, 7 * p + 3, gen() % (10 * p)})
            values.push_back((k & 1) != 0 ? -static_cast<double>(x) : static_cast<double>(x));
    }
    for (const double x : {9007199254740991.0, 9007199254740992.0, 9007199254740994.0, 4503599627370495.5})
        values.push_back(x);
    for (int k = 0; k < 40000; ++k) {
        std::uint64_t bits = gen();
        double x = 0.0;
        std::memcpy(&x, &bits, sizeof x);
        if (std::isfinite(x)) values.push_back(x);
        // A decimal of 1 to 9 digits at a power of ten from 1e-12 to 1e12,
        // and the doubles on either side of it.
        const double dec = static_cast<double>(gen() % 1000000000) *
                           std::pow(10.0, static_cast<int>(gen() % 25) - 12 - static_cast<int>(gen() % 9));
        for (const double y : {dec, std::nextafter(dec, 0.0), std::nextafter(dec, 1e300)})
            values.push_back((gen() & 1) != 0 ? -y : y);
    }
    struct Shape {
        int w;
        int d;
    };
    // (Odd digit counts and narrow fields too: the digits come in pairs,
    // and a narrow field drops the leading zero or gives asterisks.)
    const Shape fixed_shapes[] = {{8, 0},  {10, 2}, {12, 4}, {14, 6},  {20, 8}, {25, 12}, {30, 17},
                                  {15, 5}, {15, 4}, {15, 3}, {10, 1},  {6, 3},  {5, 0},   {2, 1},
                                  {9, 7},  {19, 15}, {1, 0}, {0, 2}};
    const Shape exp_shapes[] = {{10, 1}, {12, 4}, {16, 8}, {18, 10}, {25, 15}, {26, 16}, {28, 18},
                                {15, 5}, {12, 3}, {11, 5}, {10, 5}, {9, 2},  {27, 17}, {5, 1}, {0, 3}};
    int failures = 0;
    for (const double v : values) {
        for (const Shape& s : fixed_shapes) {
            const std::string got = fixed_field(v, s.w, s.d);
            const std::string want = ref_fixed(v, s.w, s.d);
            if (got != want && ++failures <= 10)
                ADD_FAILURE() << "F" << s.w << "." << s.d << " of " << std::hexfloat << v << ": " << got
                              << " against " << want;
        }
        for (const Shape& s : exp_shapes) {
            for (const int scale : {0, 1}) {
                bool got_over = false;
                bool want_over = false;
                const std::string got = exp_field(v, s.w, s.d, scale, 'E', &got_over);
                const std::string want = ref_exp(v, s.w, s.d, scale, want_over);
                if ((got != want || got_over != want_over) && ++failures <= 10)
                    ADD_FAILURE() << "E" << s.w << "." << s.d << " scale " << scale << " of " << std::hexfloat
                                  << v << ": " << got << " against " << want;
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

// Iw.m as the plain digit conversion gives it: the digits of |v|, at least
// m of them, the sign, right-aligned; asterisks when they do not fit.
std::string ref_int(std::int64_t v, int w, int m) {
    const std::uint64_t mag = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    std::string digits = std::to_string(mag);
    if (m > 0 && digits.size() < static_cast<std::size_t>(m))
        digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
    if (v < 0) digits.insert(0, 1, '-');
    const auto wn = static_cast<std::size_t>(std::max(w, 0));
    if (digits.size() > wn) return std::string(wn, '*');
    return std::string(wn - digits.size(), ' ') + digits;
}

TEST(FieldWriter, IntegerFieldsMatchThePlainConversion) {
    // Every digit count, both signs, the ends of the 64-bit range, over
    // widths from 0 to 24 and minimum digit counts from 0 to 22.
    std::mt19937_64 gen(20261214);
    std::vector<std::int64_t> values = {0, 1, -1, 9, 10, 99, 100, -100, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    std::uint64_t p = 1;
    for (int k = 0; k < 19; ++k, p *= 10)
        for (const std::uint64_t x : {p - 1, p, p + 1, 2 * p, 9 * p + (p - 1)})
            for (const bool minus : {false, true}) values.push_back(static_cast<std::int64_t>(minus ? 0 - x : x));
    for (int k = 0; k < 3000; ++k) values.push_back(static_cast<std::int64_t>(gen() >> (gen() % 64)));
    int failures = 0;
    for (const std::int64_t v : values) {
        for (int w = 0; w <= 24; ++w) {
            for (const int m : {0, 1, 2, 5, 9, 19, 22}) {
                const std::string got = int_field(v, w, m);
                const std::string want = ref_int(v, w, m);
                if (got != want && ++failures <= 10)
                    ADD_FAILURE() << "I" << w << "." << m << " of " << v << ": '" << got << "' against '" << want
                                  << "'";
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(FieldWriter, TextFields) {
    EXPECT_EQ(text_field("AB", 5), "   AB");
    EXPECT_EQ(text_field("ABCDEFG", 3), "ABC");
    EXPECT_EQ(text_field("ABC", 0), "ABC");
}

TEST(FieldWriter, RecordLayout) {
    // (/, 2X, "*** ERROR IN ", A, " ***")
    static constexpr Field kErr[] = {Slash(), X(2), Lit("*** ERROR IN "), A(), Lit(" ***")};
    Record r(kErr);
    r.item("ARBOOK");
    EXPECT_EQ(r.lines(), (std::vector<std::string>{"", "  *** ERROR IN ARBOOK ***"}));

    // 5I8 with 7 items wraps to a second line.
    static constexpr Field kInts[] = {I(8).times(5)};
    Record ints(kInts);
    for (int k = 1; k <= 7; ++k) ints.item(k);
    EXPECT_EQ(ints.lines(), (std::vector<std::string>{
                                "       1       2       3       4       5",
                                "       6       7"}));

    // 1P carries over to later E fields of the line; F stays unscaled.
    static constexpr Field kMixed[] = {I(5), X(3), P(1), E(12, 4), F(8, 2), E(12, 4)};
    Record mixed(kMixed);
    mixed.item(3).item(12.5).item(12.5).item(-0.25);
    EXPECT_EQ(mixed.lines(),
              (std::vector<std::string>{"    3     1.2500E+01   12.50 -2.5000E-01"}));

    // A trailing / after the last item gives an empty line; T moves back.
    static constexpr Field kTail[] = {X(6), A(), T(3), Lit("xy"), Slash()};
    Record tail(kTail);
    tail.item("ABCD");
    EXPECT_EQ(tail.lines(), (std::vector<std::string>{"  xy  ABCD", ""}));
}

TEST(FieldWriter, RecordWritesToUnit) {
    unit_capture(42);
    static constexpr Field kLine[] = {A(), I(4)};
    Record r(kLine);
    r.item("N=").item(17).write(42);
    EXPECT_EQ(unit_take(42), "N=  17\n");
    unit_close(42);
}

}  // namespace
}  // namespace korvane::fmt
