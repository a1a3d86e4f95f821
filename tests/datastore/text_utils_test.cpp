#include "datastore/text_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::fixed_width_text;
using testing::kPrint;

std::vector<Word> codes(std::string_view s) {
    std::vector<Word> out;
    for (char c : s) out.push_back(static_cast<unsigned char>(c));
    return out;
}

class TextUnit : public testing::PrintCaptured {
protected:
    static std::string taken() { return unit_take(kPrint); }
};

TEST(TextBasics, Positions) {
    EXPECT_EQ(LENCHR("ABC  "), 3);
    EXPECT_EQ(LENCHR("     "), 0);
    EXPECT_EQ(LENCHR(""), 0);
    EXPECT_EQ(LENCHR(fixed_width_text("X", 1000)), 1);
    EXPECT_EQ(FSTCHR("  AB"), 3);
    EXPECT_EQ(FSTCHR("   "), 0);
}

TEST(TextJoin, Strcat) {
    struct Case {
        std::string str1;
        std::string_view str2;
        std::string expected;
    };
    const Case cases[] = {
        {fixed_width_text("  run", 20), "_qor.fem", fixed_width_text("run_qor.fem", 20)},
        {fixed_width_text("", 20), "_qor.fem", fixed_width_text("_qor.fem", 20)},
        {fixed_width_text("run", 8), "_qor.fem", "run_qor."},          // cut to the width of STR1
        {fixed_width_text("ab", 10), "  c", fixed_width_text("ab  c", 10)},        // STR2 is not trimmed
    };
    for (const auto& c : cases) {
        std::string s = c.str1;
        STRCAT(s, c.str2);
        EXPECT_EQ(s, c.expected) << "[" << c.str1 << "] + [" << c.str2 << "]";
    }
    std::string self = fixed_width_text("ab", 6);
    STRCAT(self, self);  // the second text is read before the first is changed
    EXPECT_EQ(self, "abab  ");
}

TEST(TextJoin, NameAndNumber) {
    struct Case {
        std::string_view name;
        std::int64_t n;
        std::string_view expected;
    };
    const Case cases[] = {
        {"NODE ", 12, "NODE12"},   {"X", 0, "X0"},         {"X", -12, "X**"},
        {"  ", 7, "7"},            {"A", 99999999, "A99999999"},
        {"A", 123456789, "A"},     {"A", -123456789, "A"},  {"A", -2147483648LL, "A"},
    };
    for (const auto& c : cases) {
        std::string s = fixed_width_text("old", 16);
        NAMNUM(s, c.name, c.n);
        EXPECT_EQ(s, fixed_width_text(c.expected, 16)) << c.name << " " << c.n;
    }
    std::string narrow(4, ' ');
    NAMNUM(narrow, "NODE", 12);
    EXPECT_EQ(narrow, "NODE");
}

class Chariu : public TextUnit {};

TEST_F(Chariu, JoinsDigits) {
    std::string s = fixed_width_text("", 12);
    int ierr = 0;
    CHARIU(s, "ID", 7, kPrint, ierr);
    EXPECT_EQ(s, fixed_width_text("ID7", 12));
    CHARIU(s, "   ", 999999999, kPrint, ierr);
    EXPECT_EQ(s, fixed_width_text("999999999", 12));
    CHARIU(s, " P ", 0, kPrint, ierr);
    EXPECT_EQ(s, fixed_width_text("P0", 12));
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(taken(), "");
}

TEST_F(Chariu, OutOfRangeReportsAndKeepsTheText) {
    std::string s = fixed_width_text("keep", 12);
    int ierr = 0;
    CHARIU(s, "ID", -1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(s, fixed_width_text("keep", 12));
    EXPECT_EQ(taken(),
              "\n"
              "  *** ERROR IN CHARIU ***\n"
              "\n"
              "\n"
              "   Negative integer input         :           -1\n");
    ierr = -3;
    CHARIU(s, "ID", 1000000000, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(s, fixed_width_text("keep", 12));
    EXPECT_EQ(taken(),
              "\n"
              "  *** ERROR IN CHARIU ***\n"
              "\n"
              "\n"
              "   Too big integer number         :   1000000000\n");
}

TEST(TextChars, CountReplaceDigits) {
    EXPECT_EQ(NCHOCC("a b a   ", 'a'), 2);
    EXPECT_EQ(NCHOCC("a b a   ", ' '), 2);  // only up to the last non-blank
    EXPECT_EQ(NCHOCC("    ", ' '), 0);

    std::string s = "a b a   ";
    CHREPL(s, ' ', '_');
    EXPECT_EQ(s, "a_b_a   ");
    CHREPL(s, 'a', 'A');
    EXPECT_EQ(s, "A_b_A   ");

    for (std::string_view c : {"0", "9x", "5"}) {
        EXPECT_EQ(ISDIGS(c), -1) << c;
        EXPECT_EQ(ISDIGT(c), -1) << c;
        EXPECT_EQ(ISNDIG(c), 0) << c;
    }
    for (std::string_view c : {"a", " 1", "-1", ""}) {
        EXPECT_EQ(ISDIGS(c), 0) << c;
        EXPECT_EQ(ISDIGT(c), 0) << c;
        EXPECT_EQ(ISNDIG(c), -1) << c;
    }
}

class TextArrays : public TextUnit {};

TEST_F(TextArrays, IntegersToText) {
    std::vector<Word> ab{'A', 'B', 0, 'C'};
    for (std::int64_t n : {3, 4, 100}) {
        std::string s = fixed_width_text("xxxx", 6);
        int ierr = 0;
        INT2CH(s, ab, n, kPrint, ierr);
        EXPECT_EQ(s, fixed_width_text("AB", 6)) << n;
        EXPECT_EQ(ierr, 0);
    }
    std::string s = "xxxx";
    int ierr = 0;
    INT2CH(s, ab, 1, kPrint, ierr);
    EXPECT_EQ(s, "A   ");
    std::vector<Word> long_text = codes("ABCDEFG");
    INT2CH(s, long_text, 7, kPrint, ierr);  // no more than the width
    EXPECT_EQ(s, "ABCD");
    EXPECT_EQ(taken(), "");

    s = "xxxx";
    ierr = -1;
    INT2CH(s, ab, 0, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(s, "    ");
    EXPECT_EQ(taken(),
              "\n\n"
              "   Error in routine *INT2CH*              \n"
              "\n\n"
              "   Inpus string has illegal length            :         0\n");
}

TEST_F(TextArrays, TextsToColumns) {
    std::vector<Word> iarr(90, -7);
    const std::vector<std::string> strs{fixed_width_text("GROUP1", 20), fixed_width_text("  B", 20)};
    int ierr = 0;
    CH2INT(strs, iarr, 40, 2, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    std::vector<Word> expected(80, 0);
    for (int i = 0; i < 6; ++i) expected[i] = static_cast<unsigned char>("GROUP1"[i]);
    expected[40] = ' ';
    expected[41] = ' ';
    expected[42] = 'B';
    EXPECT_EQ(std::vector<Word>(iarr.begin(), iarr.begin() + 80), expected);
    EXPECT_EQ(iarr[80], -7);
    EXPECT_EQ(taken(), "");

    // The second text is too long: the first is stored, the rest not.
    const std::vector<std::string> strs2{"ABC", "ABCDE", "X"};
    std::fill(iarr.begin(), iarr.end(), -7);
    ierr = 0;
    CH2INT(strs2, iarr, 4, 3, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(std::vector<Word>(iarr.begin(), iarr.begin() + 13),
              (std::vector<Word>{'A', 'B', 'C', 0, 0, 0, 0, 0, 0, 0, 0, 0, -7}));
    EXPECT_EQ(taken(),
              "\n\n"
              "   Error in routine *CH2INT*              \n"
              "\n\n"
              "   Character string longer than integer  array \n"
              "   Length of string :                         :          5\n"
              "   Length of array  :                         :          4\n");
}

TEST(TextCodes, CodesBothWays) {
    std::vector<Word> iarr{1, 2, 3, 4};
    STR2IA(std::string_view("a\0c", 3), iarr, 3);
    EXPECT_EQ(iarr, (std::vector<Word>{'a', 2, 'c', 4}));

    std::string s = "wxyz";
    const std::vector<Word> with_zero{'P', 0, 'Q'};
    IA2STR(s, with_zero, 3);  // no stop at 0
    EXPECT_EQ(s, std::string("P\0Qz", 4));
    s = "ab";
    IA2STR(s, with_zero, 3);  // cut to the width
    EXPECT_EQ(s, std::string("P\0", 2));

    std::vector<Word> blanks(5, 0);
    BLKINT(blanks, 3);
    EXPECT_EQ(blanks, (std::vector<Word>{32, 32, 32, 0, 0}));

    EXPECT_EQ(CNTVAL(32, blanks, 5), 3);
    EXPECT_EQ(CNTVAL(0, blanks, 4), 1);
    EXPECT_EQ(CNTVAL(32, blanks, 0), 0);
    EXPECT_EQ(CNTVAL(32, blanks, -2), 0);

    EXPECT_THROW(STR2IA("ab", iarr, 3), std::out_of_range);
    EXPECT_THROW(BLKINT(blanks, 6), std::out_of_range);
}

TEST(Digits, Idigit) {
    std::vector<Word> d{1, 1, 1, 0, 0, 0};
    Word v = 0;
    int ndig = 0;
    IDIGIT(d, v, 1, ndig);
    EXPECT_EQ(v, 111000);
    EXPECT_EQ(ndig, 6);

    std::vector<Word> out(10, -1);
    v = 1234567;
    ndig = 6;
    IDIGIT(out, v, 2, ndig);
    EXPECT_EQ(std::vector<Word>(out.begin(), out.begin() + 7),
              (std::vector<Word>{12, 3, 4, 5, 6, 7, -1}));

    v = 42;
    ndig = 3;
    IDIGIT(out, v, 2, ndig);
    EXPECT_EQ(std::vector<Word>(out.begin(), out.begin() + 3), (std::vector<Word>{0, 4, 2}));

    v = -5;
    ndig = 4;
    IDIGIT(out, v, 2, ndig);
    EXPECT_EQ(std::vector<Word>(out.begin(), out.begin() + 4), (std::vector<Word>(4, 0)));
    EXPECT_EQ(v, -5);

    ndig = 12;
    v = 77;
    IDIGIT(out, v, 3, ndig);  // other modes only put NDIG in range
    EXPECT_EQ(ndig, 10);
    EXPECT_EQ(v, 77);

    std::vector<Word> big{3, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ndig = 10;
    EXPECT_THROW(IDIGIT(big, v, 1, ndig), std::out_of_range);
    EXPECT_EQ(v, 77);
    big[0] = 2;
    IDIGIT(big, v, 1, ndig);
    EXPECT_EQ(v, 2000000000);
}

TEST(Digits, NextPower) {
    EXPECT_EQ(NXTPOW(57, 9, 4), 1000);
    EXPECT_EQ(NXTPOW(5000, 9, 4), 10000);
    EXPECT_EQ(NXTPOW(12345, 9, 4), 100000);
    EXPECT_EQ(NXTPOW(123456789, 9, 4), 123456789);
    EXPECT_EQ(NXTPOW(0, 9, 4), 1000);
    EXPECT_EQ(NXTPOW(-5, 9, 4), 1000);
    EXPECT_EQ(NXTPOW(57, 5, 4), 100);  // NDIG not above KEEP+1: 10^d
    EXPECT_EQ(NXTPOW(999999999, 11, 4), 1000000000);
    EXPECT_EQ(NXTPOW(9999999999LL, 11, 4), 10000000000LL);
}

TEST(Positions, RecposAndHeaderWords) {
    const std::vector<Word> ipos{1, 4, 10};
    std::int64_t iword = 0;
    std::int64_t ireal = 0;
    RECPOS(3, ipos, 100, iword, ireal);
    EXPECT_EQ(ireal, 109);
    EXPECT_EQ(iword, 217);
    RECPOS(1, ipos, 2000000000, iword, ireal);
    EXPECT_EQ(ireal, 2000000000);
    EXPECT_EQ(iword, 3999999999LL);
    EXPECT_THROW(RECPOS(0, ipos, 1, iword, ireal), std::out_of_range);

    // Header words at ISTORE(ISTORE(2) + P).
    const std::vector<Word> store{0, 3, 0, 11, 12, 13, 14, 15};
    EXPECT_EQ(GTHDRW(store, 1), 11);
    EXPECT_EQ(GTHDRW(store, 5), 15);
    EXPECT_EQ(GTHDRW(store, 0), 0);
    EXPECT_EQ(GTHDRW(store, 6), 0);
    const std::vector<Word> short_store{0, 5, 0};
    EXPECT_THROW(GTHDRW(short_store, 1), std::out_of_range);
}

// Eight characters folded in one word: each byte as ascii_upper folds it,
// the bytes next to 'a' and 'z' and those above 127 included.
TEST(TextChars, UpperWordFoldsEachByteAlone) {
    const std::string cases[] = {"abcdefgh", "ABCDEFGH", "Joint_01", "`az{@AZ[", "a\x80z\xe1\xff" "b c", "        ",
                                 std::string("a\0z\0\x7f\x61\x7a\x7b", 8)};
    for (const std::string& c : cases) {
        ASSERT_EQ(c.size(), 8u);
        std::uint64_t w = 0, want = 0;
        for (std::size_t k = 8; k-- > 0;) {
            w = w << 8 | static_cast<unsigned char>(c[k]);
            want = want << 8 | static_cast<unsigned char>(ascii_upper(c[k]));
        }
        EXPECT_EQ(ascii_upper_word(w), want) << c;
    }
}

}  // namespace
}  // namespace korvane
