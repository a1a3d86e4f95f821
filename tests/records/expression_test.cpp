#include "records/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reader_support.h"
#include "records/free_format.h"

namespace korvane {
namespace {

using testing::read_text;

constexpr double kNo = std::numeric_limits<double>::quiet_NaN();  // "is no real"

TEST(Expression, RealItems) {
    const double pi = 3.141592653589793;
    const struct {
        const char* text;
        double value;  // kNo: no real item
    } cases[] = {
        {"3", 3.0},
        {"3.", 3.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {"1E5", 1e5},
        {"1.5E-3", 1.5e-3},
        {"2.5E+0012", 2.5e12},
        {"0.1", 0.1},  // correctly rounded, not 1 + 1/10 by steps
        {"123456789.123456789", 123456789.123456789},
        {".", kNo},
        {"E5", kNo},
        {"1.5E", kNo},
        {"1.5E12345", kNo},
        {"1E400", kNo},       // not a finite number
        {"1E-400", 0.0},      // too small for a double: zero
        {"PI", pi},
        {"2*PI", 2 * pi},
        {"PI/2", pi / 2},
        {"-PI", -pi},
        {"PIPE", kNo},
        {"SIN(PI/6)", std::sin(pi / 6)},
        {"-SQRT(4)", -2.0},
        {"COS(-1+1)", std::cos(-2.0)},
        {"SQRT(2)*0.5", std::sqrt(2.0) * 0.5},
        {"SIN(COS(1))", kNo},
        {"SIN( 1)", kNo},
        {"SIN(1", kNo},
        {"SQRTX(4)", kNo},
        {"SQRT(-4)", kNo},  // not a finite number
        {"1+2*3", 9.0},
        {"2**3**2", 64.0},
        {"-2**2", -4.0},
        {"8/2/2", 2.0},
        {"6/0*5", kNo},  // a division by zero: no real, reported by the record reader
        {"10/0", kNo},
        {"0/0", kNo},
        {"SQRT(1/0)", kNo},
        {"0/5", 0.0},
        {"1.0+4", 5.0},
        {"(-2)**0.5", kNo},
        {"-8**0.5", -std::sqrt(8.0)},
        {"1E300*1E300", kNo},
        {"2*pi", 2 * pi},
        {"1+", kNo},
        {"3+-2", kNo},
        {"12.5/4", 3.125},
    };
    for (const auto& c : cases) {
        read_text(c.text);
        const int cursor = FIIQRY(1);
        fii().last_real = -77.0;
        const bool is_real = FIIREA();
        if (std::isnan(c.value)) {
            EXPECT_FALSE(is_real) << c.text << " gave " << FIIRVL();
            EXPECT_EQ(FIIQRY(1), cursor) << c.text;
            EXPECT_EQ(FIIRVL(), -77.0) << c.text;
        } else {
            ASSERT_TRUE(is_real) << c.text;
            EXPECT_DOUBLE_EQ(FIIRVL(), c.value) << c.text;
            EXPECT_TRUE(FIIEOL()) << c.text;
        }
    }
}

TEST(Expression, BlankEndsTheExpression) {
    read_text("2 *3 4,5");
    ASSERT_TRUE(FIIREA());
    EXPECT_EQ(FIIRVL(), 2.0);
    EXPECT_FALSE(FIIREA());  // "*3" is no real
    FIIMOV(0);
    FIIEND();
    ASSERT_TRUE(FIIREA());
    EXPECT_EQ(FIIRVL(), 4.0);
    ASSERT_TRUE(FIIREA());  // the separator ends the item too
    EXPECT_EQ(FIIRVL(), 5.0);
}

TEST(Expression, ScratchAndMatchLengthAreRestored) {
    read_text("1.5E3 SQRT(9)", 132, 8);
    FreeFormatState& st = fii();
    st.accumulator = 41;
    st.exponent = 7;
    st.last_digit = 3;
    ASSERT_TRUE(FIIREA());
    ASSERT_TRUE(FIIREA());
    EXPECT_EQ(FIIRVL(), 3.0);
    EXPECT_EQ(st.accumulator, 41);
    EXPECT_EQ(st.exponent, 7);
    EXPECT_EQ(st.last_digit, 3);
    EXPECT_EQ(FIIQRY(3), 8);
}

TEST(Expression, DecimalValues) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12", true, 12.0},     {"-12", true, -12.0},  {"+3", true, 3.0},    {"5.", true, 5.0},
        {".5", true, 0.5},      {"1e5", true, 1e5},    {"1.5E-03", true, 1.5e-3},
        {"+-5", false, 0.0},    {"-E5", false, 0.0},   {"1.5-", false, 0.0}, {"1.5E+-3", false, 0.0},
        {"", false, 0.0},       {".", false, 0.0},     {"1E", false, 0.0},   {"1E999", false, 0.0},
        {"0.000001E-999", true, 0.0},                  {"1000E-310", true, 1e-307},
    };
    for (const auto& c : cases) {
        double v = -1.0;
        EXPECT_EQ(decimal_value(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace korvane
