#include "datastore/fortran_format.h"

#include <gtest/gtest.h>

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
