#include "records/free_format.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/status.h"
#include "datastore/units.h"
#include "reader_support.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::items;
using testing::kPrint;
using testing::read_text;
using testing::TempDir;

TEST(FreeFormat, ItemKindsOfALine) {
    const struct {
        const char* line;
        const char* items;
    } cases[] = {
        {"NODE 12 ! first", "W:NODE I:12"},
        {"12,13", "I:12 I:13"},
        {"12 , 13", "I:12 I:13"},
        {"12,,13", "I:12 T:,13"},
        {"A_B NAME1", "T:A_B W:NAME1"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF", "W:ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEF"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG", "T:ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG"},
        {"-7 +7 - 7", "I:-7 I:7 T:- I:7"},
        {"7. .5 1E5 2*PI", "R:7 R:0.5 R:100000 R:6.2831853071795862"},
        {"2 * 3", "I:2 C"},
        {"1.5,  -2", "R:1.5 I:-2"},
        {"node\t12\tab", "W:NODE I:12 W:AB"},
        {"3000000000 -2147483648 2147483647", "R:3000000000 I:-2147483648 I:2147483647"},
        {"99999999999999999999999", "R:9.9999999999999992e+22"},
        {"X %rest of line", "W:X C"},
        {"X 'quote", "W:X C"},
        {"X #hash", "W:X C"},
        {"X *star", "W:X C"},
        {"X 5* 6", "W:X T:5* I:6"},
    };
    for (const auto& c : cases) {
        read_text(c.line);
        EXPECT_EQ(items(), c.items) << c.line;
    }
}

TEST(FreeFormat, CommentAndBlankLinesAreSkipped) {
    const char* text = "   ! a remark\n\n\t \n*STAR 2\n  DATA 3 ! tail\n'QUOTED 1";
    read_text(text);
    EXPECT_EQ(FIIQRY(9), 5);   // lines read, skipped ones included
    EXPECT_EQ(FIIQRY(10), 8);  // last position: the remark is no data
    EXPECT_EQ(items(), "W:DATA I:3");
    FIIRL2();
    EXPECT_EQ(items(), "C");  // "'" is a data line by default, its item a comment

    read_text(text);
    FIISC1('\'');  // the record reader's column-1 comment
    FIIRL2();
    EXPECT_EQ(FIISTA(), kStatusEndOfData);
}

TEST(FreeFormat, LiteralMatch) {
    const struct {
        const char* typed;
        bool match;
        int cursor_after;
    } cases[] = {
        {"ELEM X", true, 5}, {"ELEMXY X", true, 7}, {"ELEMENTS X", true, 8},
        {"ELE X", false, 1}, {"ELEX X", false, 1},  {"ELEMENT", true, 8},
    };
    for (const auto& c : cases) {
        read_text(c.typed, 132, 4);
        EXPECT_EQ(FIIMAT("ELEMENT"), c.match) << c.typed;
        EXPECT_EQ(FIIQRY(1), c.cursor_after) << c.typed;
    }
    read_text("   X");
    FIIMOV(-10);
    EXPECT_FALSE(FIIMAT("Y"));
    EXPECT_EQ(FIIQRY(1), 4);  // behind the skipped blanks
}

TEST(FreeFormat, RawTextAndCaseFlag) {
    read_text("name Deck_a");
    ASSERT_TRUE(FIIWRD());
    EXPECT_EQ(FIITXT(6), "NAME  ");
    ASSERT_TRUE(FIINX2());
    EXPECT_EQ(FIIRST(10), "DECK_A    ");
    EXPECT_EQ(FIIRST(3), "DEC");
    EXPECT_EQ(FIIRAW(1, 4, 6), "name  ");

    read_text("name Deck_a");
    FIISET(0, 11);  // keep the case
    FIIREW();
    FIIRL2();
    EXPECT_FALSE(FIIWRD());  // lower-case letters are no letters then
    ASSERT_TRUE(FIINX2());
    EXPECT_EQ(FIIRST(4), "name");
}

TEST(FreeFormat, LinesAreTakenWhole) {
    std::string longline(3000, ' ');
    longline.replace(2990, 5, "LAST1");
    read_text("FIRST" + longline, 80);
    EXPECT_EQ(items(), "W:FIRST W:LAST1");
    read_text(std::string(2500, ' ') + "WORD 5");
    EXPECT_EQ(items(), "W:WORD I:5");
}

TEST(FreeFormat, EndOfDataWithoutAllowanceGivesStatus) {
    unit_capture(kPrint);
    int ierr = 0;
    FIIOPN(132, 8, kMemoryUnit, kPrint, -1, ierr);
    FIIMEM("ONLY 1");
    FIIRL2();
    EXPECT_EQ(FIISTA(), 0);
    FIIRL2();
    EXPECT_EQ(FIISTA(), kStatusEndOfData);
    EXPECT_TRUE(FIIEOD());
    EXPECT_EQ(items(), "W:ONLY I:1");  // the old line stays
    EXPECT_EQ(unit_take(kPrint),
              "\n *** ERROR DURING READING OF LINE        2  ON UNIT****\n"
              "     ATTEMPT TO READ THROUGH AN END OF FILE\n");
    unit_close(kPrint);
}

TEST(FreeFormat, EndOfDataAllowanceThenStop) {
    TempDir dir;
    ASSERT_EQ(unit_open_text(kControlFile, dir.write("one.txt", "ONLY 1\n"), OpenStatus::Old), 0);
    unit_capture(kPrint);
    unit_capture(kTerminalOut);
    int ierr = 0;
    FIIOPN(132, 8, kControlFile, kPrint, -1, ierr);
    FIISET(1, 12);
    FIIRLN();
    FIIRLN();  // first end: silent
    EXPECT_EQ(FIISTA(), 0);
    EXPECT_TRUE(FIIEOD());
    EXPECT_EQ(items(), "W:ONLY I:1");
    EXPECT_EQ(unit_take(kPrint), "");
    try {
        FIIRLN();
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
    }
    EXPECT_EQ(unit_take(kPrint),
              "\n *** ERROR DURING READING OF LINE     3  ON UNIT   7\n"
              "     ATTEMPT TO READ THROUGH AN END OF FILE\n");
    EXPECT_EQ(unit_take(kTerminalOut), "     (    1 TIMES )\n");
    unit_close_all();
}

TEST(FreeFormat, ReadsAFileWithRewindAndBackspace) {
    TempDir dir;
    const auto path = dir.write("ctl.fem", "' comment\r\nNODE 1 0. 0. 10.\r\nBEAM 1 1 2\r\n  3 4\r\n");
    ASSERT_EQ(unit_open_text(kControlFile, path, OpenStatus::Old), 0);
    unit_capture(kPrint);
    int ierr = 0;
    FIIOPN(132, 8, kControlFile, kPrint, kPrint, ierr);  // echo to the print unit
    FIISC1('\'');
    FIIRL2();
    EXPECT_EQ(items(), "W:NODE I:1 R:0 R:0 R:10");
    FIIRL2();
    FIIBCK();
    FIIRL2();
    EXPECT_EQ(items(), "W:BEAM I:1 I:1 I:2");
    FIIRL2();
    EXPECT_EQ(FIIQRY(1), 3);  // cursor at the first data position
    EXPECT_EQ(items(), "I:3 I:4");
    FIIREW();
    FIIRL2();
    EXPECT_EQ(items(), "W:NODE I:1 R:0 R:0 R:10");
    const std::string echo = unit_take(kPrint);
    EXPECT_EQ(echo.substr(0, 12), " ' comment  ");
    EXPECT_EQ(echo.find('\r'), std::string::npos);
    EXPECT_EQ(echo.find('\n'), 133u);  // padded to the line length
    unit_close_all();
}

TEST(FreeFormat, ReadErrorAndBadOpen) {
    unit_capture(kPrint);
    int ierr = 0;
    FIIOPN(132, 8, 44, kPrint, -1, ierr);  // nothing open on unit 44
    FIIRL2();
    EXPECT_EQ(FIISTA(), -kIoNotConnected);
    EXPECT_EQ(unit_take(kPrint),
              "\n *** ERROR DURING READING OF LINE        1  ON UNIT  44\n     IOSTAT =5001\n");

    FIIOPN(0, 0, -3, 5, 5, ierr);  // reported to the unit in force before
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(FIIQRY(5), 44);  // nothing stored
    EXPECT_EQ(unit_take(kPrint),
              "\n\n\n *** ERROR RETURN FROM  K E X  LIBRARY ROUTINE FIIOPN\n"
              "     ILLEGAL PARAMETER(S) :  NCHLIN =    0\n"
              "                             NCMTCH =    0\n"
              "                             LUNRD  =   -3\n");
    unit_close(kPrint);
}

TEST(FreeFormat, MemorySourceIsEmptyUntilLoaded) {
    int ierr = 0;
    FIIOPN(132, 8, kMemoryUnit, -1, -1, ierr);
    FIIMEM("");
    FIIRL2();
    EXPECT_EQ(FIISTA(), kStatusEndOfData);
    EXPECT_FALSE(FIIMEM(std::string(kMaxMemorySource + 1, 'x')));
}

TEST(FreeFormat, WideningAndSpreading) {
    int ierr = 0;
    TempDir dir;
    const auto path = dir.write("w.txt", "A,B,,C 7\n1.0E+0012.0E+001\nX;Y Z;\n");
    ASSERT_EQ(unit_open_text(9, path, OpenStatus::Old), 0);
    FIIOPN(132, 8, 9, -1, -1, ierr);
    FIIRLN();
    EXPECT_EQ(items(), "W:A W:B T:, W:C I:7");
    FIIRLN();
    EXPECT_EQ(items(), "R:10 R:20");
    FIIRL3();
    EXPECT_EQ(items(), "W:X T:; W:Y W:Z T:;");
    unit_close(9);
}

TEST(FreeFormat, MoveAndQuery) {
    read_text("  AB CD");
    EXPECT_EQ(FIIQRY(1), 3);
    FIIMOV(0);
    EXPECT_EQ(FIIQRY(1), 5);
    FIIMOV(100);
    EXPECT_EQ(FIIQRY(1), 8);
    FIIMOV(-100);
    EXPECT_EQ(FIIQRY(1), 1);
    EXPECT_EQ(FIIQRY(2), 132);
    EXPECT_EQ(FIIQRY(3), 8);
    EXPECT_EQ(FIIQRY(99), 0);
    FIISET(5000, 21);
    EXPECT_EQ(FIIQRY(2), kMaxLineLength);
    FIISET(-3, 22);
    EXPECT_EQ(FIIQRY(3), 1);
}

}  // namespace
}  // namespace korvane
