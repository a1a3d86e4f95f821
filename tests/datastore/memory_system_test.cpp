#include "datastore/memory_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::take_lines;

const std::string kErrHead = " *** ERROR return from a  K E X  library routine";
std::string label_line(int label) {
    std::string s = std::to_string(label);
    return "     Detected by a DMS-routine called with label" + std::string(6 - s.size(), ' ') + s;
}

// A work array of n words filled with a pattern (so that clearing shows),
// opened with m slots and a name table.
class DmsTest : public testing::PrintCaptured {
protected:
    void open(std::int64_t n, std::int64_t nla, int numopt = 0, int caseopt = 0) {
        wa_ = WorkArray(n);
        iw_ = wa_.words();
        for (std::size_t k = 0; k < iw_.size(); ++k) iw_[k] = 7777;
        int ierr = 0;
        DMSOPN(iw_, n, nla, 0, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        ASSERT_TRUE(DMSANN(iw_, numopt, caseopt, 0));
    }
    // Defines and allocates name with number j (0: implicit) and fills its
    // words with base, base+1, ...
    std::int64_t book(std::string_view name, int j, std::int64_t len, int wpe, int base) {
        EXPECT_TRUE(DMSDFN(iw_, name, j, len, wpe, 0));
        const std::int64_t pos = DMSPNT(iw_, name, 0);
        EXPECT_GT(pos, 0);
        const std::int64_t s = DMSINQ(iw_, name, 3);
        for (std::int64_t k = 0; k < len * wpe; ++k) iw_at(iw_, s + k) = static_cast<Word>(base + k);
        return pos;
    }
    // True when the words of name hold base, base+1, ...
    bool holds(std::string_view name, int base) {
        const std::int64_t s = DMSINQ(iw_, name, 3);
        const std::int64_t n = std::int64_t{DMSINQ(iw_, name, 1)} * DMSINQ(iw_, name, 2);
        for (std::int64_t k = 0; k < n; ++k)
            if (iw_at(iw_, s + k) != base + k) return false;
        return s > 0;
    }
    int ff() { return DMSPAR(iw_, 4); }

    WorkArray wa_;
    IntArray iw_;
};

TEST_F(DmsTest, OpeningLaysOutTheBookKeeping) {
    open(5000, -203);
    EXPECT_TRUE(take_lines(kPrint).empty());
    // Header words, columns 1..3 of 203 entries each.
    EXPECT_EQ(iw_at(iw_, 1), 406);
    EXPECT_EQ(iw_at(iw_, 2), 609 + 406);  // book-keeping 3m, plus the name table 2m
    EXPECT_EQ(iw_at(iw_, 3), 0);
    EXPECT_EQ(iw_at(iw_, 4), kPrint);
    EXPECT_EQ(iw_at(iw_, 5), 1);  // only the book-keeping was cleared
    for (int k : {6, 7, 8}) EXPECT_EQ(iw_at(iw_, k), 203);
    for (int k : {9, 10}) EXPECT_EQ(iw_at(iw_, k), 0);
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(iw_at(iw_, 203 + j), 0);
    for (int j = 6; j <= 8; ++j) EXPECT_EQ(iw_at(iw_, 203 + j), 1);
    EXPECT_EQ(iw_at(iw_, 407), 1016);  // first free word, after the name table
    EXPECT_EQ(iw_at(iw_, 408), 5000);
    EXPECT_EQ(iw_at(iw_, 409), 610);  // high-water mark as left by the opening
    EXPECT_EQ(iw_at(iw_, 410), 0);
    EXPECT_EQ(iw_at(iw_, 411), 610);  // name table start
    EXPECT_EQ(iw_at(iw_, 412), 1);
    EXPECT_EQ(iw_at(iw_, 413), 204);
    EXPECT_EQ(iw_at(iw_, 414), 407);
    // The name table: explicit numbering, case-sensitive, highest named 10.
    EXPECT_EQ(iw_at(iw_, 610), 0);
    EXPECT_EQ(iw_at(iw_, 611), 0);
    EXPECT_EQ(iw_at(iw_, 612), 10);
    EXPECT_EQ(iw_at(iw_, 1015), 0);
    EXPECT_EQ(iw_at(iw_, 1016), 7777);  // storage is not cleared
    // The control values.
    const int expected[] = {203, kPrint, 1, 1016, 5000, 610, 0, 0, 10, 0};
    for (int code = 1; code <= 10; ++code) EXPECT_EQ(DMSPAR(iw_, code), expected[code - 1]) << code;
    EXPECT_EQ(DMSNMO(iw_), 2);
    // Element j of the columns (arrays 6..8) are the book-keeping words.
    EXPECT_EQ(DMSCOL(iw_, 8, 1), 1016);
    EXPECT_EQ(DMSCOL(iw_, 6, 6), 203);
}

TEST_F(DmsTest, OpeningWithPositiveSlotsClearsEverything) {
    WorkArray wa(2000);
    IntArray iw = wa.words();
    for (auto& w : iw) w = 5;
    int ierr = 0;
    DMSOPN_32(iw, 2000, 17, 1, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(iw_at(iw, 2), 85);  // 5m with the extra columns
    EXPECT_EQ(iw_at(iw, 5), 0);
    EXPECT_EQ(iw_at(iw, 9), 17);
    EXPECT_EQ(iw_at(iw, 35), 86);  // first free word 5m + 1
    EXPECT_EQ(iw_at(iw, 34 + 10), 69);  // start of column 5
    for (std::int64_t k = 86; k <= 2000; ++k) ASSERT_EQ(iw_at(iw, k), 0);
    EXPECT_EQ(DMSNMO(iw), 13);
    ASSERT_TRUE(DMSANN(iw, 1, 0, 0));
    EXPECT_EQ(DMSNMO(iw), 11);
    EXPECT_EQ(DMSPAR(iw, 7), 11);
}

TEST_F(DmsTest, OpeningFailuresPrintBothNumbers) {
    struct Case {
        std::int64_t nwiwa, nla;
        bool opn32;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {5000, 10, false, {}},
        {5000, -10, true, {}},
        {609, -203, false, {}},  // one word short of 3m + 1
        {3000000000LL, -203, false,
         {"     NWIWA EXCEEDS THE 2147483647 WORDS THAT 4-BYTE WORD NUMBERS CAN ADDRESS"}},
        {5000, -203, false, {"     NWIWA EXCEEDS THE       1000 WORDS OF THE WORK ARRAY GIVEN"}},
    };
    for (const Case& c : cases) {
        WorkArray wa(1000);
        int ierr = 0;
        (c.opn32 ? DMSOPN_32 : DMSOPN)(wa.words(), c.nwiwa, c.nla, 0, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(DMSERR(wa.words()), -1);
        std::vector<std::string> expected = {
            "", "", "",
            c.opn32 ? " *** ERROR RETURN - K E X LIBRARY ROUTINE DMSOPN_32 **"
                    : " *** ERROR RETURN - K E X LIBRARY ROUTINE DMSOPN ***",
            "     ILLEGAL PARAMETER(S) : NWIWA, NLA  =" + fmt::int_field(c.nwiwa, 8) +
                fmt::int_field(c.nla, 8)};
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(take_lines(kPrint), expected) << c.nwiwa << " " << c.nla;
    }
}

TEST_F(DmsTest, AllocationAlignsTwoWordElements) {
    open(5000, -203);
    // First free word 1016 is even: a 1-word array starts right there.
    EXPECT_EQ(book("IA", 11, 2, 1, 0), 1016);
    EXPECT_EQ(ff(), 1018);
    // A 2-word array starts one word later, on an odd word.
    const std::int64_t p = book("RA", 12, 3, 2, 0);
    EXPECT_EQ(DMSINQ(iw_, "RA", 3), 1019);
    EXPECT_EQ(p, (1019 - 1) / 2 + 1);
    EXPECT_EQ(ff(), 1025);
    EXPECT_EQ(DMSPAR(iw_, 6), 1024);  // high-water mark: last word used
    rw_set(iw_, p + 2, 2.5);
    EXPECT_EQ(rw_get(iw_, p + 2), 2.5);
    // A length of 0 still takes a word.
    book("EMPTY", 13, 0, 1, 0);
    EXPECT_EQ(DMSINQ(iw_, "EMPTY", 3), 1025);
    EXPECT_EQ(ff(), 1026);
    // Asking for the position again allocates nothing.
    EXPECT_EQ(DMSPNT(iw_, "RA", 0), p);
    EXPECT_EQ(ff(), 1026);
    EXPECT_EQ(DMSERR(iw_), 0);
}

TEST_F(DmsTest, ReleaseSlidesLaterArraysDownAndKeepsTheirContents) {
    open(5000, 203);  // zeroing mode: freed words are cleared
    book("A", 11, 3, 1, 100);     // 1016..1018
    book("B", 12, 2, 2, 200);     // 1019..1022
    book("C", 13, 5, 1, 300);     // 1023..1027
    book("D", 14, 1, 2, 400);     // 1029..1030 (1028 is an alignment gap)
    ASSERT_EQ(ff(), 1031);
    ASSERT_TRUE(DMSREL(iw_, "A", 0));
    EXPECT_EQ(DMSINQ(iw_, "A", 3), 0);
    EXPECT_EQ(DMSINQ(iw_, "A", 1), 3);  // the definition stays
    EXPECT_EQ(DMSINQ(iw_, "B", 3), 1017);
    EXPECT_EQ(DMSPNT(iw_, "B", 0), 509);
    EXPECT_EQ(DMSINQ(iw_, "C", 3), 1021);
    EXPECT_EQ(DMSINQ(iw_, "D", 3), 1027);
    EXPECT_EQ(ff(), 1029);
    for (auto [name, base] : {std::pair{"B", 200}, {"C", 300}, {"D", 400}})
        EXPECT_TRUE(holds(name, base)) << name;
    for (std::int64_t k = 1029; k <= 1031; ++k) EXPECT_EQ(iw_at(iw_, k), 0);
    // Releasing the last array brings the first free word back to its start.
    ASSERT_TRUE(DMSREL(iw_, "D", 0));
    EXPECT_EQ(ff(), 1027);
    // A released array is allocated again at the first free word.
    EXPECT_EQ(DMSPNT(iw_, "A", 0), 1027);
    EXPECT_EQ(DMSERR(iw_), 0);
}

TEST_F(DmsTest, ReleaseBeforeAnAlignedArrayLeavesAHole) {
    open(5000, -203);
    book("X", 11, 1, 1, 10);  // 1016
    book("Y", 12, 2, 2, 20);  // 1017..1020: its aligned place after 1016 is 1017 itself
    book("Z", 13, 2, 1, 30);  // 1021..1022
    ASSERT_TRUE(DMSREL(iw_, "X", 0));
    EXPECT_EQ(DMSINQ(iw_, "Y", 3), 1017);
    EXPECT_EQ(DMSINQ(iw_, "Z", 3), 1021);
    EXPECT_EQ(ff(), 1023);
    EXPECT_TRUE(holds("Y", 20));
    EXPECT_TRUE(holds("Z", 30));
    // An array of length 0 only loses its start word; its word stays a hole.
    book("E", 14, 0, 1, 0);
    ASSERT_EQ(ff(), 1024);
    ASSERT_TRUE(DMSREL(iw_, "E", 0));
    EXPECT_EQ(DMSINQ(iw_, "E", 3), 0);
    EXPECT_EQ(ff(), 1024);
}

TEST_F(DmsTest, ZeroArraysMoveOntoOldDataAndOntoZeros) {
    // Pages of zeros are left alone only where they would land on zeros.
    open(40000, -203);
    book("A", 11, 3000, 1, 7);    // a pattern
    book("B", 12, 5000, 1, 0);    // filled below with zeros, then a few words
    book("C", 13, 2500, 2, 50);   // a pattern of reals' words
    book("D", 14, 9000, 1, 0);    // zeros
    const std::int64_t b = DMSINQ(iw_, "B", 3);
    std::fill_n(iw_.begin() + (b - 1), 5000, 0);
    iw_at(iw_, b + 4000) = 123;
    const std::int64_t d = DMSINQ(iw_, "D", 3);
    std::fill_n(iw_.begin() + (d - 1), 9000, 0);
    ASSERT_TRUE(DMSREL(iw_, "A", 0));
    const std::int64_t b2 = DMSINQ(iw_, "B", 3);
    ASSERT_EQ(b2, b - 3000);
    for (std::int64_t k = 0; k < 5000; ++k) ASSERT_EQ(iw_at(iw_, b2 + k), k == 4000 ? 123 : 0) << k;
    EXPECT_TRUE(holds("C", 50));
    const std::int64_t d2 = DMSINQ(iw_, "D", 3);
    for (std::int64_t k = 0; k < 9000; ++k) ASSERT_EQ(iw_at(iw_, d2 + k), 0) << k;
}

TEST_F(DmsTest, ShrinkKeepsTheHeadAndMovesTheRest) {
    open(5000, -203);
    book("A", 11, 6, 1, 100);  // 1016..1021
    book("B", 12, 4, 1, 200);  // 1022..1025
    int ierr = 0;
    DMSSHR(iw_, 11, 2, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(DMSINQ(iw_, "A", 1), 2);
    EXPECT_TRUE(holds("A", 100));
    EXPECT_EQ(DMSINQ(iw_, "B", 3), 1018);
    EXPECT_TRUE(holds("B", 200));
    EXPECT_EQ(ff(), 1022);
    DMSSHR(iw_, 11, 3, 0, ierr);  // growing is refused
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Negative shrinking (i.e. expansion) attempted",
                                        "     for array number   11"}));
}

TEST_F(DmsTest, NamesAreCheckedAndCaseSensitiveByOption) {
    open(5000, -203);
    int c1 = 0;
    int c2 = 0;
    EXPECT_FALSE(DMSENC(iw_, "TOOLONGER", 0, c1, c2));
    EXPECT_FALSE(DMSENC(iw_, "A B", 0, c1, c2));
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Array name  TOOLONGER  is too long", label_line(0),
                                        "", "", "", kErrHead,
                                        "     Illegal character encountered in array name  A B",
                                        label_line(0)}));
    EXPECT_EQ(DMSERR(iw_), -2);
    ASSERT_TRUE(DMSENC(iw_, "MSTRU", 0, c1, c2));
    EXPECT_EQ(c1, 47535452);
    EXPECT_EQ(c2, 55000000);
    // Case option 0: two names.
    book("MSTRU", 11, 1, 1, 0);
    book("Mstru", 12, 1, 1, 0);
    EXPECT_EQ(DMSNUM(iw_, "Mstru", 0), 12);
    // Case option 1: the same name.
    DMSSET(iw_, 1, 5);
    EXPECT_EQ(DMSNUM(iw_, "mstru", 0), 11);
    // An illegal name in a definition gets the follow-up line, not counted.
    DMSSEC(iw_, 0);
    unit_take(kPrint);
    EXPECT_FALSE(DMSDFN(iw_, "BAD NAME", 13, 1, 1, 7));
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Illegal character encountered in array name  BAD NAME",
                                        label_line(7), "     Occured for array  BAD NAME"}));
    EXPECT_EQ(DMSERR(iw_), -1);
}

TEST_F(DmsTest, InquiriesAreSilent) {
    open(5000, -203);
    book("KNOWN", 20, 4, 2, 0);
    EXPECT_EQ(DMSINQ(iw_, "NOSUCH", 1), -1);
    EXPECT_EQ(DMSINQ(iw_, "TOO LONG NAME", 2), -1);
    EXPECT_EQ(DMSINQ(iw_, "KNOWN", 1), 4);
    EXPECT_EQ(DMSINQ(iw_, "KNOWN", 2), 2);
    EXPECT_EQ(DMSINQ(iw_, "KNOWN", 4), 0);
    EXPECT_EQ(DMSINN(iw_, 20, 1), 4);
    EXPECT_EQ(DMSINN(iw_, 10, 1), -1);
    EXPECT_EQ(DMSINN(iw_, 204, 1), -1);
    EXPECT_EQ(DMSERR(iw_), 0);
    EXPECT_TRUE(take_lines(kPrint).empty());
}

TEST_F(DmsTest, DefinitionFailures) {
    struct Case {
        int numopt;
        std::string_view name;
        int j;
        std::vector<std::string> lines;
    };
    const std::string head = "     Array  NEW  cannot be defined/redefined";
    const Case cases[] = {
        {0, "NEW", 0, {head, "     Implicit numbering is requested, but not specified"}},
        {0, "OLD", 30, {"     Array  OLD  cannot be defined/redefined",
                        "     The array name already exists (for array no.   20)"}},
        {0, "NEW", 204, {head, "     Illegal array number ( =  204 ) requested"}},
        {1, "NEW", 30, {head, "     Explicit numbering is requested, but not specified"}},
        {1, "OLD", 0, {"     Array  OLD  cannot be defined/redefined",
                       "     The array name already exists (for array no.   11)"}},
    };
    for (const Case& c : cases) {
        open(5000, -203, c.numopt);
        book("OLD", c.numopt == 1 ? 0 : 20, 1, 1, 0);
        EXPECT_FALSE(DMSDFN(iw_, c.name, c.j, 1, 1, 0));
        std::vector<std::string> expected = {"", "", "", kErrHead};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        expected.push_back(label_line(0));
        EXPECT_EQ(take_lines(kPrint), expected) << c.name << " " << c.j;
        EXPECT_EQ(DMSERR(iw_), -1);
    }
    // Implicit numbering runs out at m.
    open(5000, -11, 1);
    book("ONE", 0, 1, 1, 0);
    EXPECT_FALSE(DMSDFN(iw_, "TWO", 0, 1, 1, 0));
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Array  TWO  cannot be defined/redefined",
                                        "     Maximum number of data arrays ( =  11 ) has alreadybeen defined",
                                        label_line(0)}));
}

TEST_F(DmsTest, NumberedErrorsOfDefinitionAndAllocation) {
    open(1100, -203);
    int ierr = 0;
    DMSDEF(iw_, 11, 10, 11, 5, ierr);
    DMSDEF(iw_, 11, -1, 1, 0, ierr);
    DMSDEF(iw_, 11, 3000000000LL, 1, 0, ierr);
    EXPECT_EQ(ierr, -3);
    EXPECT_EQ(DMSERR(iw_), -3);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{
                  "", "", "", kErrHead, "     Illegal number of words per element ( =  11 )",
                  "     specified for array number   11", label_line(5),
                  "", "", "", kErrHead, "     Negative dimension specified for array number   11",
                  "", "", "", kErrHead, "     Dimension too large ( =          3000000000 ) specified",
                  "     for array number   11"}));
    // More than the work array holds: the array stays without storage.
    ierr = 0;
    DMSDEF(iw_, 11, 100, 1, 0, ierr);
    std::int64_t pos = 0;
    DMSALO(iw_, 11, pos, 3, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(DMSINN(iw_, 11, 3), 0);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Available primary (\"core\") storage (of    1100 words)",
                                        "     exceeded (by     15 words) for array number   11",
                                        label_line(3)}));
    // Redefining an array with storage.
    ierr = 0;
    DMSDEF(iw_, 11, 50, 1, 0, ierr);
    DMSALO(iw_, 11, pos, 0, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(pos, 1016);
    DMSALO(iw_, 11, pos, 0, ierr);  // a warning only
    DMSDEF(iw_, 11, 5, 1, 0, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{
                  "", "", "", " *** WARNING from a  K E X  library routine",
                  "     Primary storage requested for an array (no.   11 )",
                  "     already occupying storage  -  old storage used",
                  "", "", "", kErrHead, "     Attempt to redefine an array ( no.   11 ) for which",
                  "     primary storage is already reserved"}));
    // Position by number without allocation.
    ierr = 0;
    DMSDEF(iw_, 12, 5, 1, 0, ierr);
    DMSPNN(iw_, 12, pos, 0, ierr);
    EXPECT_EQ(ierr, -1);
    DMSPNN(iw_, 6, pos, 0, ierr);
    EXPECT_EQ(pos, 1);
}

// A work array whose header is no longer that of an opened one: each
// routine by number reports the book-keeping corrupt on the print unit of
// the header, counts the error there and steps its own status.
TEST_F(DmsTest, RoutinesByNumberReportCorruptBookKeeping) {
    open(1100, -203);
    iw_at(iw_, 1) = 0;  // no longer twice the slot count
    struct Case {
        const char* routine;
        int label;
        void (*call)(IntArray iw, int label, int& ierr);
    };
    const Case cases[] = {
        {"DMSDEF", 4, [](IntArray iw, int label, int& ierr) { DMSDEF(iw, 11, 5, 1, label, ierr); }},
        {"DMSALO", 5,
         [](IntArray iw, int label, int& ierr) {
             std::int64_t pos = 0;
             DMSALO(iw, 11, pos, label, ierr);
         }},
        {"DMSPNN", 6,
         [](IntArray iw, int label, int& ierr) {
             std::int64_t pos = 0;
             DMSPNN(iw, 11, pos, label, ierr);
         }},
        {"DMSRLN", 7, [](IntArray iw, int label, int& ierr) { DMSRLN(iw, 11, label, ierr); }},
        {"DMSSHR", 8, [](IntArray iw, int label, int& ierr) { DMSSHR(iw, 11, 0, label, ierr); }},
        {"DMSUSE", 0, [](IntArray iw, int, int& ierr) { DMSUSE(iw, kPrint, ierr); }},
    };
    int counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        int ierr = 0;
        c.call(iw_, c.label, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(DMSERR(iw_), --counted);
        std::vector<std::string> expected = {"", "", "", kErrHead,
                                             "     The DMS \"book-keeping-system\" (MCM) is corrupt"};
        if (c.label != 0) expected.push_back(label_line(c.label));
        EXPECT_EQ(take_lines(kPrint), expected);
    }
}

TEST_F(DmsTest, RecordedSizeMayNotDropBelowTheUsedSize) {
    open(5000, -203);
    book("A", 11, 100, 1, 0);  // first free word 1116
    EXPECT_FALSE(DMSUPD(iw_, 1000));
    EXPECT_EQ(DMSPAR(iw_, 5), 5000);
    EXPECT_EQ(DMSERR(iw_), -1);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "  *** ERROR IN DMSUPD ***",
                                        "    Attempt to update the size of the work array ",
                                        "               to an illegal size                ",
                                        "    Current size of work array :      5000",
                                        "    Suggested new size         :      1000",
                                        "    Used work space            :      1115"}));
    EXPECT_TRUE(DMSUPD(iw_, 3000));
    EXPECT_EQ(DMSPAR(iw_, 5), 3000);
    EXPECT_EQ(DMSPAR(iw_, 6), 1115);
    // A recorded size beyond the words there never lets storage past them.
    EXPECT_TRUE(DMSUPD(iw_, 9000));
    EXPECT_TRUE(DMSDFN(iw_, "BIG", 12, 4000, 1, 0));
    EXPECT_EQ(DMSPNT(iw_, "BIG", 0), 0);
}

TEST_F(DmsTest, KpStopsTheRunAfterItsMessage) {
    open(5000, -203);
    book("THERE", 11, 2, 1, 0);
    EXPECT_EQ(KP(iw_, "THERE"), 1016);
    try {
        KP(iw_, "NEVER");
        FAIL() << "KP returned";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
    }
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Pointer requested for an undefined array (NEVER)",
                                        label_line(0), "", "", "",
                                        " *** EXECUTION TERMINATED  (by DMS-function KP)"}));
}

TEST_F(DmsTest, DmsptnStopsTheRunOnAnUndefinedNumber) {
    open(5000, -203);
    EXPECT_TRUE(DMSDFN(iw_, "LATE", 15, 3, 2, 0));
    EXPECT_EQ(DMSPTN(iw_, 15), 509);  // allocated on the way
    EXPECT_EQ(DMSPTN(iw_, 6), 1);
    EXPECT_THROW(DMSPTN(iw_, 16), RunStop);
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{"", "", "", kErrHead,
                                        "     Primary storage address requested for",
                                        "     an undefined array  (no.   16 )", label_line(999), "",
                                        " *** EXECUTION TERMINATED"}));
}

TEST_F(DmsTest, NamesDecodeAndTheSlotTablePrints) {
    open(5000, -13);
    book("ABCDEFGH", 11, 1, 1, 0);
    book("x_1", 13, 1, 1, 0);
    std::string name;
    int nchar = 0;
    ASSERT_TRUE(DMSNAM(iw_, 11, 0, name, nchar));
    EXPECT_EQ(name, "ABCDEFGH");
    EXPECT_EQ(nchar, 8);
    ASSERT_TRUE(DMSNAM(iw_, 13, 0, name, nchar));
    EXPECT_EQ(name, "x_1     ");
    EXPECT_EQ(nchar, 3);
    ASSERT_TRUE(DMSNAM(iw_, 12, 0, name, nchar));
    EXPECT_EQ(nchar, 0);
    EXPECT_FALSE(DMSNAM(iw_, 14, 0, name, nchar));
    EXPECT_FALSE(DMSDEC(iw_, 48990000, 0, 0, name, nchar));
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{
                  "", "", "", kErrHead, "     Name requested for an illegal array number (=   14)",
                  label_line(0), "", "", "", kErrHead,
                  "     Illegal \"character number\" ( =        99 ) encountered",
                  "     during conversion from numbers to name - corrupt data?", label_line(0)}));
    int ierr = 0;
    DMSUSE(iw_, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string b49(49, ' ');
    const std::string x10(10, ' ');
    EXPECT_EQ(take_lines(kPrint),
              (std::vector<std::string>{
                  std::string(54, ' '), x10 + b49,
                  x10 + " ************************************************",
                  x10 + " *                                              *",
                  x10 + " *   * Arrays allocated through KEX/DMS         *",
                  x10 + " *                                              *",
                  x10 + " *             are marked below:                *",
                  x10 + " *                                              *",
                  x10 + " ************************************************", x10 + b49, x10 + b49,
                  " DMS no.    Used/Free                            ", b49,
                  "     11     '*USED*'", "     12     '      '", "     13     '*USED*'"}));
}

TEST_F(DmsTest, NameOperationsNeedTheNameTable) {
    wa_ = WorkArray(2000);
    iw_ = wa_.words();
    int ierr = 0;
    DMSOPN(iw_, 2000, 50, 0, kPrint, ierr);
    EXPECT_EQ(DMSNMO(iw_), 3);
    EXPECT_FALSE(DMSDFN(iw_, "A", 11, 1, 1, 0));
    EXPECT_EQ(DMSPNT(iw_, "A", 0), 0);
    EXPECT_EQ(DMSERR(iw_), -2);
    ASSERT_TRUE(DMSANN(iw_, 0, 0, 0));
    EXPECT_FALSE(DMSANN(iw_, 0, 0, 0));  // only once
    // Not a work array at all.
    std::vector<Word> zeros(100, 0);
    EXPECT_EQ(DMSNMO(zeros), 0);
    EXPECT_EQ(DMSPAR(zeros, 1), 0);
    EXPECT_EQ(DMSINQ(zeros, "A", 1), -1);
}

TEST(DmsLookup, FindsTheLowestNumberedMatch) {
    std::vector<Word> table(2 * 20, 0);
    table[2] = 15;  // highest named
    table[2 * 12 - 2] = 1;
    table[2 * 12 - 1] = 2;
    table[2 * 15 - 2] = 3;
    EXPECT_EQ(DMSLOK(table, 1, 2), 12);
    EXPECT_EQ(DMSLOK(table, 3, 0), 15);
    EXPECT_EQ(DMSLOK(table, 3, 1), 0);
    table[2] = 14;
    EXPECT_EQ(DMSLOK(table, 3, 0), 0);
}

// ---- Releases with one compaction ----

// A work array with arrays of both element sizes, some of them stuck behind
// an alignment gap, each filled with its own pattern.
struct Layout {
    static constexpr std::int64_t kWords = 6000;
    WorkArray wa{kWords};
    IntArray iw = wa.words();

    Layout(int flag_nla) {
        int ierr = 0;
        DMSOPN(iw, kWords, flag_nla, 0, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_TRUE(DMSANN(iw, 1, 0, 0));
        // name, length, words per element
        const struct {
            const char* name;
            std::int64_t len;
            int wpe;
        } arrays[] = {{"P", 3, 1}, {"Q", 5, 2}, {"R", 1, 1}, {"S", 4, 2}, {"T", 7, 1},
                      {"U", 0, 1}, {"V", 3, 2}, {"W", 2, 1}, {"X", 6, 2}, {"Y", 9, 1}};
        int base = 100;
        for (const auto& a : arrays) {
            EXPECT_TRUE(DMSDFN(iw, a.name, 0, a.len, a.wpe, 0));
            EXPECT_GT(DMSPNT(iw, a.name, 0), 0);
            const std::int64_t s = DMSINQ(iw, a.name, 3);
            for (std::int64_t k = 0; k < a.len * a.wpe; ++k) iw_at(iw, s + k) = static_cast<Word>(base + k);
            base += 100;
        }
    }
    // The book-keeping and the words of every array that has storage.
    std::vector<Word> state() const {
        const std::int64_t m = DMSPAR(iw, 1);
        std::vector<Word> out(iw.begin(), iw.begin() + 5 * m + 10);  // columns, header, name table
        for (int j = 11; j <= m; ++j) {
            const std::int64_t s = DMSINN(iw, j, 3);
            if (s <= 0) continue;
            const std::int64_t n = std::int64_t{DMSINN(iw, j, 1)} * DMSINN(iw, j, 2);
            out.insert(out.end(), iw.begin() + (s - 1), iw.begin() + (s - 1 + n));
        }
        return out;
    }
};

TEST(DmsBatch, ReleasesInOneCompactionEndAsReleasesOneAfterTheOther) {
    unit_capture(kPrint);
    const std::vector<std::vector<std::string_view>> orders = {
        {"P"}, {"Y", "X", "W"}, {"P", "Q", "R"}, {"R", "P"}, {"S", "Q", "U", "W"}, {"Q", "V", "Y", "P"},
        {"U"}, {"R", "V"}, {"T", "S", "R", "Q", "P"}};
    for (const int nla : {-40, 40}) {  // free space as it falls, and kept zero
        for (const auto& order : orders) {
            std::string where = "nla ";
            where += std::to_string(nla);
            for (std::string_view n : order) {
                where += ' ';
                where += n;
            }
            Layout one(nla);
            for (std::string_view n : order) ASSERT_TRUE(DMSREL(one.iw, n, 0)) << where;
            Layout batch(nla);
            {
                ReleaseBatch b(batch.iw);
                for (std::string_view n : order) ASSERT_TRUE(b.release(n, 0)) << where;
            }
            EXPECT_EQ(batch.state(), one.state()) << where;
            if (nla > 0) {
                // Zeroing mode: the free space is zero in both.
                const std::int64_t f = DMSPAR(batch.iw, 4);
                EXPECT_TRUE(std::all_of(batch.iw.begin() + (f - 1), batch.iw.end(), [](Word w) { return w == 0; }))
                    << where;
            }
        }
    }
    EXPECT_TRUE(take_lines(kPrint).empty());
    unit_close(kPrint);
}

TEST(DmsBatch, DataStayUntilTheBatchSettles) {
    unit_capture(kPrint);
    Layout l(-40);
    ReleaseBatch b(l.iw);
    const int q = DMSNUM(l.iw, "Q", 0);
    const int t = DMSNUM(l.iw, "T", 0);
    const std::int64_t t_before = DMSINQ(l.iw, "T", 3);
    ASSERT_TRUE(b.release("P", 0));
    EXPECT_FALSE(b.settled(q));  // Q's book-keeping moved on, its data not yet
    EXPECT_TRUE(b.settled(DMSNUM(l.iw, "P", 0)));
    EXPECT_EQ(iw_at(l.iw, t_before), 500);  // T's first word still where it was
    b.finish();
    EXPECT_TRUE(b.settled(q));
    EXPECT_TRUE(b.settled(t));
    EXPECT_EQ(iw_at(l.iw, DMSINQ(l.iw, "T", 3)), 500);
    // A failed release reports as DMSREL does and stops nothing else.
    EXPECT_FALSE(b.release("NONE", 0));
    EXPECT_EQ(DMSERR(l.iw), -1);
    const std::vector<std::string> lines = take_lines(kPrint);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "     existing array (NONE)"), lines.end());
    unit_close(kPrint);
}

TEST(DmsFresh, CompactionMovesWordsOnPagesNeverTouchedAsZeros) {
    // Long arrays, mostly on pages never touched, move down over data and
    // over memory never touched, by less than a page and by many pages.
    constexpr std::int64_t kPage = 1024;
    for (const std::int64_t below : {std::int64_t{100}, 300 * kPage + 5}) {
        constexpr std::int64_t kWords = 12000 * kPage;  // fresh memory (see the work-array test)
        WorkArray wa(kWords, BookedWritesOnly{});
        IntArray iw = wa.words();
        int ierr = 0;
        DMSOPN(iw, kWords, -40, 0, 0, ierr);
        ASSERT_TRUE(DMSANN(iw, 1, 0, 0));
        ASSERT_TRUE(DMSDFN(iw, "A", 0, below, 1, 0));
        ASSERT_TRUE(DMSDFN(iw, "B", 0, 700 * kPage, 1, 0));
        ASSERT_TRUE(DMSDFN(iw, "C", 0, 500 * kPage, 2, 0));
        ASSERT_TRUE(DMSDFN(iw, "D", 0, 3 * kPage, 1, 0));
        const std::int64_t a = DMSPNT(iw, "A", 0);
        const std::int64_t b = DMSPNT(iw, "B", 0);
        ASSERT_GT(DMSPNT(iw, "C", 0), 0);
        const std::int64_t c = DMSINQ(iw, "C", 3);
        const std::int64_t d = DMSPNT(iw, "D", 0);
        std::fill_n(iw.begin() + (a - 1), below, 5);  // the target holds data
        // B: a word here and there, whole pages between never touched.
        const std::int64_t set_b[] = {0, 1, kPage - 1, 50 * kPage + 3, 50 * kPage + 4, 699 * kPage + 1023};
        for (const std::int64_t k : set_b) iw_at(iw, b + k) = static_cast<Word>(k + 1);
        // C: only its last page written; D: all of it.
        for (std::int64_t k = 1000 * kPage - 700; k < 1000 * kPage; ++k) iw_at(iw, c + k) = 8;
        for (std::int64_t k = 0; k < 3 * kPage; ++k) iw_at(iw, d + k) = static_cast<Word>(-k);
        ASSERT_TRUE(DMSREL(iw, "A", 0));
        const std::int64_t b2 = DMSINQ(iw, "B", 3);
        const std::int64_t c2 = DMSINQ(iw, "C", 3);
        const std::int64_t d2 = DMSINQ(iw, "D", 3);
        ASSERT_EQ(b2, a);
        std::vector<Word> want(700 * kPage, 0);
        for (const std::int64_t k : set_b) want[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), iw.begin() + (b2 - 1))) << below;
        for (std::int64_t k = 0; k < 1000 * kPage; ++k)
            ASSERT_EQ(iw_at(iw, c2 + k), k >= 1000 * kPage - 700 ? 8 : 0) << below << " " << k;
        for (std::int64_t k = 0; k < 3 * kPage; ++k) ASSERT_EQ(iw_at(iw, d2 + k), -k) << below << " " << k;
        EXPECT_EQ(DMSERR(iw), 0);
    }
}

TEST(DmsFresh, ALargeReleaseGivesTheOldPlacesBackAsZeros) {
    // Arrays above a released one of 20 MB slide down, one by one and in a
    // batch: they keep their words, the stretch they leave above the first
    // free word reads as zeros, and (where the system tells) its pages hold
    // no memory any more, so the model is not resident twice.
    constexpr std::int64_t kMillion = 1000000;
    for (const bool batched : {false, true}) {
        constexpr std::int64_t kWords = 14 * kMillion;
        WorkArray wa(kWords, BookedWritesOnly{});
        IntArray iw = wa.words();
        int ierr = 0;
        DMSOPN(iw, kWords, -40, 0, 0, ierr);
        ASSERT_TRUE(DMSANN(iw, 1, 0, 0));
        ASSERT_TRUE(DMSDFN(iw, "A", 0, 5 * kMillion, 1, 0));
        ASSERT_TRUE(DMSDFN(iw, "B", 0, 3 * kMillion, 2, 0));
        ASSERT_TRUE(DMSDFN(iw, "C", 0, 1001, 1, 0));
        for (const char* name : {"A", "B", "C"}) {
            ASSERT_GT(DMSPNT(iw, name, 0), 0);
            const std::int64_t s = DMSINQ(iw, name, 3);
            const std::int64_t n = std::int64_t{DMSINQ(iw, name, 1)} * DMSINQ(iw, name, 2);
            for (std::int64_t k = 0; k < n; ++k) iw_at(iw, s + k) = static_cast<Word>(k % 9973 + 1);
        }
        const std::int64_t old_end = DMSPAR(iw, 4);
        if (batched) {
            ReleaseBatch b(iw);
            ASSERT_TRUE(b.release("A", 0));
        } else {
            ASSERT_TRUE(DMSREL(iw, "A", 0));
        }
        for (const char* name : {"B", "C"}) {
            const std::int64_t s = DMSINQ(iw, name, 3);
            const std::int64_t n = std::int64_t{DMSINQ(iw, name, 1)} * DMSINQ(iw, name, 2);
            for (std::int64_t k = 0; k < n; ++k)
                ASSERT_EQ(iw_at(iw, s + k), k % 9973 + 1) << batched << " " << name << " " << k;
        }
        const std::int64_t ff = DMSPAR(iw, 4);
        ASSERT_EQ(old_end - ff, 5 * kMillion);  // an even count: B's reals stay aligned
        // The whole pages of the stretch (its part pages keep what they held:
        // free space, not kept zero in this mode).
        const std::int64_t skip = 1024;
        const std::int64_t freed = old_end - ff - 2 * skip;
        const fresh::UntouchedPages pages(iw.data() + (ff - 1 + skip), freed);
        if (pages.known()) {
            EXPECT_TRUE(pages.untouched(iw.data() + (ff - 1 + skip), freed)) << batched;
        }
        EXPECT_TRUE(std::all_of(iw.begin() + (ff - 1 + skip), iw.begin() + (ff - 1 + skip + freed),
                                [](Word w) { return w == 0; }))
            << batched;
        EXPECT_EQ(DMSERR(iw), 0);
    }
}

TEST(DmsFresh, ALargeBatchLeavesEveryWordAsReleasesOneAfterTheOther) {
    // A batch whose old places go back whole gives back the words its moves
    // leave behind as it goes, at large-page boundaries only: many arrays,
    // small and large (more than a million words, moved a piece at a time),
    // of one and two words an element, written in full, in places and not
    // at all, released in one batch and one after the other: the arrays
    // keep their words and the old places read as zeros.
    constexpr std::int64_t kWords = 16'000'000;
    struct Array {
        const char* name;
        std::int64_t len;
        int wpe;
    };
    constexpr Array kArrays[] = {{"A", 5'000'000, 1}, {"B", 1001, 1},      {"C", 1'500'007, 2}, {"D", 3, 2},
                                 {"E", 333'333, 1},   {"F", 2'100'000, 1}, {"G", 0, 1},         {"H", 77'777, 2},
                                 {"I", 1'000'000, 1}, {"J", 5, 1}};
    const std::vector<std::vector<std::string_view>> orders = {{"A"}, {"A", "E"}, {"E", "A", "I"}};
    for (const auto& order : orders) {
        std::vector<WorkArray> arrays;
        std::int64_t old_end = 0;
        for (const bool batched : {false, true}) {
            WorkArray& wa = arrays.emplace_back(kWords, BookedWritesOnly{});
            IntArray iw = wa.words();
            int ierr = 0;
            DMSOPN(iw, kWords, -40, 0, 0, ierr);
            ASSERT_TRUE(DMSANN(iw, 1, 0, 0));
            for (const Array& a : kArrays) {
                ASSERT_TRUE(DMSDFN(iw, a.name, 0, a.len, a.wpe, 0));
                ASSERT_GT(DMSPNT(iw, a.name, 0), 0);
                const std::int64_t s = DMSINQ(iw, a.name, 3);
                const std::int64_t n = a.len * a.wpe;
                const std::int64_t step = a.name[0] % 3 == 0 ? 1 : a.name[0] % 3 == 1 ? 4099 : n + 1;
                for (std::int64_t k = 0; k < n; k += step)
                    iw_at(iw, s + k) = static_cast<Word>(k % 9973 + a.name[0]);
            }
            old_end = DMSPAR(iw, 4);
            if (batched) {
                ReleaseBatch b(iw);
                for (const std::string_view n : order) ASSERT_TRUE(b.release(n, 0));
            } else {
                for (const std::string_view n : order) ASSERT_TRUE(DMSREL(iw, n, 0));
            }
            EXPECT_EQ(DMSERR(iw), 0);
        }
        // Word for word up to the first free word; above it, the batch's
        // old places read as zeros (whole pages: its part pages keep what
        // they held), and with one name released the releases one after
        // the other give back the same.
        const IntArray one = arrays[0].words();
        const IntArray batch = arrays[1].words();
        const std::int64_t ff = DMSPAR(batch, 4);
        ASSERT_EQ(DMSPAR(one, 4), ff);
        const std::int64_t upto = order.size() == 1 ? ssize_of(one) : ff - 1;
        const auto same = std::mismatch(one.begin(), one.begin() + upto, batch.begin()).first - one.begin();
        EXPECT_EQ(same, upto) << order.size() << " names";
        const std::int64_t from = ff - 1 + 1024;
        const std::int64_t to = old_end - 1 - 1024;
        EXPECT_TRUE(std::all_of(batch.begin() + from, batch.begin() + to, [](Word w) { return w == 0; }))
            << order.size() << " names";
    }
}

TEST(DmsFresh, TheMarkFollowsTheBookKeepingAndEveryAllocation) {
    // A run's work array: the mark of words that may have been written
    // covers the book-keeping, the name table and all storage ever given,
    // and stays up when a release lowers the first free word.
    constexpr std::int64_t kWords = 200000;
    WorkArray wa(kWords, BookedWritesOnly{});
    IntArray iw = wa.words();
    int ierr = 0;
    DMSOPN(iw, kWords, -40, 0, 0, ierr);
    EXPECT_EQ(fresh::written_extent(iw.data()), 3 * 40 + 1);  // up to the first free word
    ASSERT_TRUE(DMSANN(iw, 1, 0, 0));
    EXPECT_EQ(fresh::written_extent(iw.data()), DMSPAR(iw, 4) - 1);
    for (const char* name : {"A", "B"}) {
        ASSERT_TRUE(DMSDFN(iw, name, 0, 1000, 1, 0));
        const std::int64_t p = DMSPNT(iw, name, 0);
        std::fill_n(iw.begin() + (p - 1), 1000, 9);
    }
    const std::int64_t high = DMSPAR(iw, 4) - 1;
    EXPECT_EQ(fresh::written_extent(iw.data()), high);
    ASSERT_TRUE(DMSREL(iw, "A", 0));  // B slides down; its old copy stays above
    EXPECT_EQ(fresh::written_extent(iw.data()), high);
    // In zeroing mode a release clears the words it frees.
    DMSFLG(iw, 0);
    const std::int64_t b = DMSINQ(iw, "B", 3);
    ASSERT_TRUE(DMSREL(iw, "B", 0));
    EXPECT_TRUE(std::all_of(iw.begin() + (b - 1), iw.begin() + (b - 1 + 1000), [](Word w) { return w == 0; }));
    EXPECT_EQ(fresh::written_extent(iw.data()), high);
    EXPECT_EQ(DMSERR(iw), 0);
}

}  // namespace
}  // namespace korvane
