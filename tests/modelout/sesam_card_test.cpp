/*
 * Checks how a card, a name followed by numbers, is laid out as lines of four values, and which
 * numbers it refuses. Each card is begun with start, filled through id, value and zeros in output
 * order, and put out by write. The tests write several cards from one object and then compare the
 * collected lines of the output and print units. A refused card makes write return false and
 * leaves its reason on the print unit.
 */
#include "modelout/sesam_card.h"

#include <gtest/gtest.h>

#include "datastore/units.h"
#include "sesam_fixture.h"

namespace korvane::testing {
namespace {

TEST(SesamCardExact, IdsOfAtMostEightSignificantDigits) {
    const struct {
        std::int64_t v;
        bool exact;
    } cases[] = {
        {0, true},           {1, true},           {99999999, true},    {-99999999, true},
        {100000000, true},   {123456780, true},   {2000000000, true},  {123456789, false},
        {-123456789, false}, {1000000001, false}, {2147483647, false}, {1000001, true},
    };
    // Trailing zeros do not count as digits: 123456780 needs eight and passes, 123456789 needs
    // nine and fails, whatever the sign.
    for (const auto& c : cases) EXPECT_EQ(sesam::exact_in_e16_8(c.v), c.exact) << c.v;
}

TEST_F(SesamCardTest, FourValuesPerLineIdentifierOnTheFirst) {
    sesam::Card card;
    card.start("IDENT");
    card.id(1);
    card.id(1);
    card.zeros(2);
    ASSERT_TRUE(card.write(kCardOut, kPrint));
    // Five values: the second line is padded with zeros.
    card.start("GNODE");
    card.value(1.0 / 3.0);
    card.value(-1234.5);
    // As 0.9E+99 this still has a two-digit exponent.
    card.value(9.0e98);
    card.value(-1.0e-100);  // below 1.0E-99: zero, without a sign
    card.value(1.0e-99);
    ASSERT_TRUE(card.write(kCardOut, kPrint));
    // Without padding the last line keeps its own values only.
    card.start("MGSPRNG", false);
    for (int k = 1; k <= 5; ++k) card.id(k);
    ASSERT_TRUE(card.write(kCardOut, kPrint));
    EXPECT_EQ(take_lines(kCardOut),
              (Lines{
                  "IDENT     0.10000000E+01  0.10000000E+01  0.00000000E+00  0.00000000E+00",
                  "GNODE     0.33333333E+00 -0.12345000E+04  0.90000000E+99  0.00000000E+00",
                  "          0.10000000E-98  0.00000000E+00  0.00000000E+00  0.00000000E+00",
                  "MGSPRNG   0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01",
                  "          0.50000000E+01",
              }));
    EXPECT_TRUE(take_lines(kPrint).empty());
}

TEST_F(SesamCardTest, AnInexactIdOrAThreeDigitExponentWritesNothingAndNamesTheCard) {
    sesam::Card card;
    card.start("GNODE");
    card.id(123456789);
    card.id(1);
    EXPECT_FALSE(card.write(kCardOut, kPrint));

    // Starting again drops the refused card, so its bad id does not spoil this one.
    card.start("GCOORD");
    card.id(12);
    card.value(0.0);
    // Ids and values share one count: 12, 0.0, then this, hence "value   3" in the message.
    card.value(1.0e100);
    EXPECT_FALSE(card.write(kCardOut, kPrint));

    // 1.0E+99 is 0.1E+100 in this field: it fails as well.
    card.start("BGRAV");
    card.id(3);
    card.zeros(3);
    card.value(1.0e99);
    EXPECT_FALSE(card.write(kCardOut, kPrint));

    // Good values ahead of the bad one are held back too, so no partial card is written.
    EXPECT_TRUE(take_lines(kCardOut).empty());
    EXPECT_EQ(take_lines(kPrint),
              (Lines{
                  "   Id with more than eight significant digits in card GNODE   :   123456789",
                  "   Value with a three-digit exponent in card GCOORD  : value   3 of the card",
                  "   First value of the card :          12",
                  "   Value with a three-digit exponent in card BGRAV   : value   5 of the card",
                  "   First value of the card :           3",
              }));
}

}  // namespace
}  // namespace korvane::testing
