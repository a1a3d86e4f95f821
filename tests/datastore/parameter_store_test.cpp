/*
 * Exercises a store of named integers and reals kept inside one integer array, for names of 8, 16
 * and 32 characters. Opening lays out value slots, a five-word table header and the name codes,
 * and enters two parameters of the store's own. A put looks the name up, adds it if it is new and
 * adding is allowed, then fills its value slot; a get finds the slot the same way but adds
 * nothing. Reals are kept in single precision and rounded to a short decimal when read.
 */
#include "datastore/parameter_store.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;

struct Store : testing::PrintCaptured {
    std::vector<std::int32_t> words;
    // Carried from call to call and lowered by one at a failure, so two failures in a row leave -2
    // unless the test sets it to 0 between them.
    int ierr = 0;

    // Opens a store of len words; its table writes to the same memory unit.
    void open8(std::int64_t len, int iadd = 1) {
        // The filler is not zero, so the tests can tell words that STROPN cleared from words it
        // did not touch.
        words.assign(static_cast<std::size_t>(len), 12345);
        STROPN(words, len, 1, iadd, kPrint, ierr);
    }
    IntArray ist() { return words; }
    // Taking the text also empties the unit, so a check sees what was printed since the last one.
    std::string out() { return unit_take(kPrint); }
};

// A listed entry; names are padded to the store's width.
std::string entry(const std::string& name, const char* value, std::size_t width = 8) {
    std::string padded = name;
    padded.resize(width, ' ');
    return std::string(10, ' ') + padded + " = " + value + "\n";
}

const std::string kTitle =
    " ---------------------------------------------\n"
    "  Print of variables stored in array *MSTRU* \n"
    " ---------------------------------------------\n"
    "  \n";

TEST_F(Store, OpenedLayout) {
    open8(6010);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(words[0], -1);
    // An 8-character entry takes one value word and two code words, and the capacity comes out as
    // (6010 - 10) / 3 = 2000.
    EXPECT_EQ(words[1], 2000);
    // The table header behind the 2000 value slots.
    EXPECT_EQ(std::vector<std::int32_t>(words.begin() + 2000, words.begin() + 2005),
              (std::vector<std::int32_t>{2000, kPrint, 2, 1, 1}));
    // The codes of ISTTYP and MXSTRU, then nothing.
    EXPECT_EQ(words[2005], 43535454);
    EXPECT_EQ(words[2006], 59500000);
    EXPECT_EQ(words[2007], 47585354);
    EXPECT_EQ(words[2008], 52550000);
    EXPECT_EQ(words[2009], 0);
    EXPECT_EQ(words[6009], 0);
    EXPECT_EQ(GTSTRU(ist(), "MXSTRU", kPrint, ierr), 2000);
    EXPECT_EQ(GTSTRU(ist(), "isttyp", kPrint, ierr), -1);
    EXPECT_EQ(out(), "");
}

TEST_F(Store, WrittenNamesReadBackCaseInsensitively) {
    open8(6010);
    EXPECT_EQ(GTSTRU(ist(), "NNP", kPrint, ierr), 0);  // never written: 0, no message
    PTSTRU(ist(), "iKorvVer", 510, kPrint, ierr);
    PTSTRU(ist(), "NNP", 120000, kPrint, ierr);
    PTSTRU(ist(), " nnp ", 120001, kPrint, ierr);  // the same parameter
    EXPECT_EQ(GTSTRU(ist(), "IKORVVER", kPrint, ierr), 510);
    EXPECT_EQ(GTSTRU(ist(), "NNP", kPrint, ierr), 120001);
    EXPECT_EQ(GTSTRU(ist(), "nBlade", kPrint, ierr), 0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), "");
    // Entries in the order first written, after the two own entries.
    EXPECT_EQ(words[2], 510);
    EXPECT_EQ(words[3], 120001);
    // The entry count in the table header: the two own entries, IKORVVER and NNP. Reading NNP
    // before it was written did not add it, or it would stand ahead of IKORVVER.
    EXPECT_EQ(words[2002], 4);
    EXPECT_EQ(IDGTID(ist(), 1, kPrint, ierr), "IKORVVER");
    EXPECT_EQ(IDGTID(ist(), 2, kPrint, ierr), "NNP     ");
    EXPECT_EQ(ierr, 0);
    // IDGTID numbers the user entries from 1, leaving out the two own ones, so 3 is one past the
    // last.
    EXPECT_EQ(IDGTID(ist(), 3, kPrint, ierr), "        ");
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(), "\n  *** ERROR IN IDGTID ***\n");
}

TEST_F(Store, DumpOfAFreshStore) {
    open8(6010);
    DMPKEY(ist(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), kTitle +
                         "  Total number of stored param:    2\n"
                         "  Total available             : 2000\n"
                         "  \n" +
                         entry("ISTTYP", "             -1") + entry("MXSTRU", "           2000"));
}

TEST_F(Store, DumpChoosesTheFieldByFirstLetter) {
    open8(6010);
    PTSTRU(ist(), "iKorvVer", 510, kPrint, ierr);
    PTTSTR(ist(), "HingStif", 1e9, kPrint, ierr);
    PTTSTR(ist(), "Depth", -2.5, kPrint, ierr);
    PTTSTR(ist(), "Tol", 1e-5, kPrint, ierr);
    PTTSTR(ist(), "Zero", 0.0, kPrint, ierr);
    PTTSTR(ist(), "Big", 1e8, kPrint, ierr);
    PTTSTR(ist(), "Huge", 3e40, kPrint, ierr);
    PTTSTR(ist(), "Tiny", 1e-35, kPrint, ierr);
    DMPKEY(ist(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), kTitle +
                         "  Total number of stored param:   10\n"
                         "  Total available             : 2000\n"
                         "  \n" +
                         entry("ISTTYP", "             -1") + entry("MXSTRU", "           2000") +
                         entry("IKORVVER", "            510") +
                         entry("HINGSTIF", "    1.00000E+09") +
                         entry("DEPTH", "       -2.50000") +
                         entry("TOL", "    1.00000E-05") +
                         entry("ZERO", "        0.00000") +
                         entry("BIG", "    1.00000E+08") +
                         entry("HUGE", "    1.00000E+38") +
                         entry("TINY", "        0.00000"));
}

TEST_F(Store, DumpShowsAWordThatIsNoRealAsAsterisks) {
    open8(kMstruWords);
    // PTSTRU stores the bits as they are, but the leading A makes the dump read them as a real.
    // Asterisks then fill the 15-character field.
    PTSTRU(ist(), "ANAN", -1, kPrint, ierr);  // all bits set: not a number as a real
    DMPKEY(ist(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string dump = out();
    EXPECT_NE(dump.find(entry("ANAN", "***************")), std::string::npos) << dump;
}

TEST_F(Store, RealsRoundTrip) {
    open8(6010);
    struct Case {
        double written, read;
    };
    const Case cases[] = {
        {0.1, 0.1},       {3e40, 1e38},         {-3e40, -1e38},     {1e-35, 0.0},
        {-2.5, -2.5},     {1234.5678, 1234.568}, {0.3, 0.3},         {1e-20, 1e-20},
        {7.85e-9, 7.85e-9}, {9.81, 9.81},        {1025.0, 1025.0},   {2.1e11, 2.1e11},
        {123456789.0, 123456800.0},
    };
    // One name is used throughout, so the same slot is overwritten. Single precision turns 0.1
    // into a slightly larger number, which the read rounds back to 0.1; 1234.5678 keeps seven
    // digits and returns as 1234.568.
    for (const Case& c : cases) {
        PTTSTR(ist(), "REALV", c.written, kPrint, ierr);
        EXPECT_EQ(GTTSTR(ist(), "realv", kPrint, ierr), c.read) << c.written;
    }
    EXPECT_EQ(GTTSTR(ist(), "NEVER", kPrint, ierr), 0.0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), "");
    // The word itself is the single-precision real.
    PTTSTR(ist(), "REALV", 0.1, kPrint, ierr);
    // The rounding belongs to the read; the stored word keeps the full single-precision bits.
    EXPECT_EQ(words[2], std::bit_cast<std::int32_t>(0.1f));
}

TEST(Rounding, RoundsToTheWrittenDecimal) {
    struct Case {
        double x, rounded;
    };
    const Case cases[] = {
        {static_cast<double>(0.1f), 0.1},
        {static_cast<double>(3.14159265f), 3.141593},
        {5.123456, 5.12346},  // at 10^0.5 and above the decade is the next one
        {-0.7, -0.7},
        {1e-30, 0.0},
        {-1e-31, 0.0},
        {0.0, 0.0},
        {static_cast<double>(1e38f), 1e38},
        {static_cast<double>(1e-20f), 1e-20},
        {1.7976931348623157e308, 1.797693e308},
        {0.5, 0.5},
        {999999.5, 1e6},
        {9999999.5, 1e7},
    };
    // The decade changes at half a power of ten. A value near 3.14 lies below 10^0.5, about 3.162,
    // and keeps six decimals, while 5.123456 lies above and keeps five. In the same way 999999.5
    // is above 10^5.5, is rounded to whole units and becomes 1e6.
    for (const Case& c : cases) {
        double x = c.x;
        RNDSIG(x);
        EXPECT_EQ(x, c.rounded) << c.x;
    }
}

TEST(Rounding, SingleDoubleConversion) {
    std::vector<std::int32_t> ia(4, 0);
    std::vector<double> da{0.1, 3e40, -3e40, 7.0};
    // Mode 2 turns doubles into single-precision words and holds them within 1e38 either way; mode
    // 1 turns words back into doubles. With n = 3 the fourth word is left alone.
    SGLDBL(ia, RealView(da), 3, 2);
    EXPECT_EQ(ia[0], std::bit_cast<std::int32_t>(0.1f));
    EXPECT_EQ(ia[1], std::bit_cast<std::int32_t>(1e38f));
    EXPECT_EQ(ia[2], std::bit_cast<std::int32_t>(-1e38f));
    EXPECT_EQ(ia[3], 0);
    std::vector<double> back(4, -9.0);
    SGLDBL(ia, RealView(back), 3, 1);
    // No decimal rounding takes place here: the first value is 0.1f widened to a double, which
    // differs from 0.1.
    EXPECT_EQ(back, (std::vector<double>{0.1f, 1e38f, -1e38f, -9.0}));
    // n is kept within the arrays.
    SGLDBL(ia, RealView(back), 100, 1);
    // A count of 100 is cut to 4, so the fourth word, still 0, replaces the -9.
    EXPECT_EQ(back[3], 0.0);
}

TEST_F(Store, TableOverflowAtThe1999thUserEntry) {
    open8(6010);
    char name[16];
    // Two of the 2000 slots hold the store's own entries, so 1998 names fill the table exactly.
    for (int k = 1; k <= 1998; ++k) {
        std::snprintf(name, sizeof name, "P%04d", k);
        PTSTRU(ist(), name, k, kPrint, ierr);
    }
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(out(), "");
    PTSTRU(ist(), "P1999", 1999, kPrint, ierr);
    // The failed add and PTSTRU both print, yet ierr drops by one for the whole call.
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(),
              "\n  *** ERROR IN IDADD  ***\n"
              "\n    Number of IDS exceeds maximum of :   2000\n"
              "\n  *** ERROR IN PTSTRU ***\n"
              "      PARAMETER NOT FOUND:P1999\n"
              "      LEAVING PTSTRU\n\n\n\n");
    EXPECT_EQ(words[2002], 2000);
    EXPECT_EQ(GTSTRU(ist(), "P1998", kPrint, ierr), 1998);
    // With adding allowed, a missing name reads as 0 and raises no error. A caller that ignored
    // the failed put could not tell this from a stored 0.
    EXPECT_EQ(GTSTRU(ist(), "P1999", kPrint, ierr), 0);
    EXPECT_EQ(words[6009], 0);  // nothing written past the last code slot
    // A real is lost the same way.
    PTTSTR(ist(), "R", 1.0, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_NE(out().find("      LEAVING PTTSTR\n"), std::string::npos);
}

TEST_F(Store, SizeLimits) {
    // 15 words give (15 - 10) / 3 = 1 slot, too few for the two own entries. 16 words give 2, so
    // that store opens but is full from the start.
    open8(15);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(), "\n  *** ERROR IN STROPN ***\n");
    EXPECT_EQ(words[0], 12345);  // not touched

    ierr = 0;
    open8(16);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(words[1], 2);
    EXPECT_EQ(GTSTRU(ist(), "MXSTRU", kPrint, ierr), 2);
    PTSTRU(ist(), "NNP", 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(),
              "\n  *** ERROR IN IDADD  ***\n"
              "\n    Number of IDS exceeds maximum of :      2\n"
              "\n  *** ERROR IN PTSTRU ***\n"
              "      PARAMETER NOT FOUND:NNP\n"
              "      LEAVING PTSTRU\n\n\n\n");

    // A length beyond the array is refused.
    ierr = 0;
    std::vector<std::int32_t> small(100);
    STROPN(small, 101, 1, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(), "\n  *** ERROR IN STROPN ***\n");
}

TEST_F(Store, NamesThatAreNotLegal) {
    open8(6010);
    // Longer than 8: the lookup complains, the write adds the first 8 characters.
    PTSTRU(ist(), "ABCDEFGHIJ", 5, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), "\n  *** ERROR IN IDXIST  ***\n\n    Identifier length = 0 or > 8: ABCDEFGHIJ\n");
    EXPECT_EQ(GTSTRU(ist(), "abcdefgh", kPrint, ierr), 5);
    // The read does not shorten the name as the add did, so the value answers to the 8-character
    // form and not to the name it was written under. The lookup message alone does not change
    // ierr.
    EXPECT_EQ(GTSTRU(ist(), "ABCDEFGHIJ", kPrint, ierr), 0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), "\n  *** ERROR IN IDXIST  ***\n\n    Identifier length = 0 or > 8: ABCDEFGHIJ\n");

    // Blank, and a blank inside.
    PTSTRU(ist(), "   ", 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(),
              "\n  *** ERROR IN IDXIST  ***\n\n    Identifier length = 0 or > 8: \n"
              "\n  *** ERROR IN PTSTRU ***\n"
              "      PARAMETER NOT FOUND:   \n"
              "      LEAVING PTSTRU\n\n\n\n");
    // Four characters are short enough, but the inner blank makes both the lookup and the add
    // refuse the name.
    PTSTRU(ist(), "NN P", 1, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(out(),
              "\n  *** ERROR IN IDXIST  ***\n\n    Identifier length = 0 or > 8: NN P\n"
              "\n  *** ERROR IN IDADD  ***\n\n    Illegal Identifier : NN P\n"
              "\n  *** ERROR IN PTSTRU ***\n"
              "      PARAMETER NOT FOUND:NN P\n"
              "      LEAVING PTSTRU\n\n\n\n");
}

TEST_F(Store, WithoutTheAddOption) {
    open8(100, 0);
    // With adding off, a missing name is an error for a read as well, not a quiet 0.
    EXPECT_EQ(GTSTRU(ist(), "NNP", kPrint, ierr), 0);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(),
              "\n  *** ERROR IN GTSTRU ***\n"
              "      PARAMETER NOT FOUND:NNP\n"
              "      LEAVING GTSTRU\n\n\n\n");
    EXPECT_EQ(GTTSTR(ist(), "X", kPrint, ierr), 0.0);
    EXPECT_EQ(ierr, -2);
    EXPECT_NE(out().find("  *** ERROR IN GTTSTR ***\n"), std::string::npos);
    PTSTRU(ist(), "NNP", 3, kPrint, ierr);
    EXPECT_EQ(ierr, -3);
    EXPECT_NE(out().find("      LEAVING PTSTRU\n"), std::string::npos);
    // Names already present are written and read as usual.
    ierr = 0;
    // ISTTYP can be overwritten like a user name, and the store still answers once it no longer
    // holds -1.
    PTSTRU(ist(), "ISTTYP", 7, kPrint, ierr);
    EXPECT_EQ(GTSTRU(ist(), "ISTTYP", kPrint, ierr), 7);
    EXPECT_EQ(ierr, 0);
}

TEST_F(Store, AnUnopenedStoreFails) {
    words.assign(50, 0);
    EXPECT_EQ(GTSTRU(ist(), "NNP", kPrint, ierr), 0);
    EXPECT_EQ(ierr, -1);
    PTSTRU(ist(), "NNP", 1, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(out(), "\n  *** ERROR IN GTSTRU ***\n\n  *** ERROR IN PTSTRU ***\n");
    // Zeroed words do not pass for an empty store: both calls fail and write nothing into the
    // array.
    EXPECT_EQ(words, std::vector<std::int32_t>(50, 0));
}

TEST_F(Store, LongNameStores) {
    // The node-set store: 9 * nNSet + 73 words.
    const std::int64_t len = 9 * 4 + 73;
    words.assign(len, 0);
    STROPN_32(words, len, 1, 1, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    // A 32-character name takes eight code words beside its value word, hence (109 - 10) / 9 = 11.
    EXPECT_EQ(words[1], 11);
    const std::string a = "pile_group_north_1A";
    // The two names differ in the 19th character alone, so comparing a shorter part would make
    // them one entry.
    const std::string b = "pile_group_north_1B";
    PTSTRU_32(ist(), a, 1, kPrint, ierr);
    PTSTRU_32(ist(), b, 2, kPrint, ierr);
    // An inner blank is accepted here, unlike in the 8-character store. The value 1 is now held
    // twice, and Id2Nam_32 below still returns the name written first.
    PTSTRU_32(ist(), "Abc def1", 1, kPrint, ierr);
    EXPECT_EQ(GTSTRU_32(ist(), a, kPrint, ierr), 1);
    EXPECT_EQ(GTSTRU_32(ist(), "PILE_GROUP_NORTH_1B", kPrint, ierr), 2);
    EXPECT_EQ(Id2Nam_32(1, ist(), kPrint, ierr), "PILE_GROUP_NORTH_1A" + std::string(13, ' '));
    EXPECT_EQ(Id2Nam_32(2, ist(), kPrint, ierr), "PILE_GROUP_NORTH_1B" + std::string(13, ' '));
    EXPECT_EQ(Id2Nam_32(-1, ist(), kPrint, ierr), std::string(32, ' '));  // own entries not seen
    EXPECT_EQ(Id2Nam_32(99, ist(), kPrint, ierr), std::string(32, ' '));
    EXPECT_EQ(ierr, 0);

    DMPKEY_32_INT(ist(), kPrint, ierr);
    // The match with the dump alone also shows that the calls before it printed nothing. This form
    // prints integers whatever the first letter is.
    EXPECT_EQ(out(), kTitle +
                         "  Total number of stored param:    5\n"
                         "  Total available             :   11\n"
                         "  \n" +
                         entry("ISTTYP", "             -1", 32) +
                         entry("MXSTRU", "             11", 32) +
                         entry("PILE_GROUP_NORTH_1A", "              1", 32) +
                         entry("PILE_GROUP_NORTH_1B", "              2", 32) +
                         entry("ABC DEF1", "              1", 32));
    // By first letter: an integer under a name beginning with P or A is taken
    // as a single-precision word (here a tiny real, shown as 0).
    DMPKEY_32(ist(), kPrint, ierr);
    const std::string dump = out();
    EXPECT_NE(dump.find(entry("MXSTRU", "             11", 32)), std::string::npos);
    EXPECT_NE(dump.find(entry("PILE_GROUP_NORTH_1B", "        0.00000", 32)), std::string::npos);
    EXPECT_NE(dump.find(entry("ABC DEF1", "        0.00000", 32)), std::string::npos);
    EXPECT_EQ(ierr, 0);

    // 16-character names.
    std::vector<std::int32_t> st16(5 * 3 + 10);
    // 25 words give (25 - 10) / 5 = 3 slots, with one left for a user name, so the second put
    // below fails.
    STROPN_16(st16, static_cast<std::int64_t>(st16.size()), 1, 1, kPrint, ierr);
    EXPECT_EQ(st16[1], 3);
    PTSTRU_16(st16, "Steel_S355_thick", 42, kPrint, ierr);
    EXPECT_EQ(GTSTRU_16(st16, "STEEL_S355_THICK", kPrint, ierr), 42);
    PTSTRU_16(st16, "Other", 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(out().find("      LEAVING PTSTRU_16\n"), std::string::npos);
    ierr = 0;
    // Beyond the ten fixed words, 18 leave 8, fewer than the nine that a single 32-character entry
    // needs.
    STROPN_32(st16, 18, 1, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(out(), "\n  *** ERROR IN STROPN_32 ***\n");
}

}  // namespace
}  // namespace korvane
