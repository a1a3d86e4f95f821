#include "datastore/file_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::TempDir;

TEST(OpenFiles, OpnstaOldAndUnknown) {
    TempDir dir;
    const auto path = dir.file("model.fem");
    int ierr = 0;
    OPNSTA(path + "   ", 8, 1, ierr);  // missing, OLD
    EXPECT_EQ(ierr, -1);
    EXPECT_FALSE(std::filesystem::exists(path));

    ierr = 0;
    OPNSTA(path + "   ", 8, 0, ierr);  // UNKNOWN creates it
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(unit_is_open(8));
    unit_close(8);
    EXPECT_TRUE(std::filesystem::exists(path));

    ierr = 5;  // left unchanged on success
    OPNSTA(path, 8, 1, ierr);
    EXPECT_EQ(ierr, 5);
    unit_close(8);

    ierr = 0;
    OPNSTA(path, 100, 0, ierr);
    EXPECT_EQ(ierr, -1);
}

TEST(OpenFiles, OpnstaNegativeRepeatsThePreviousStatus) {
    TempDir dir;
    int ierr = 0;
    OPNSTA(dir.file("a.txt"), 21, 0, ierr);  // UNKNOWN
    ASSERT_EQ(ierr, 0);
    OPNSTA(dir.file("b.txt"), 22, -1, ierr);  // UNKNOWN again: created
    EXPECT_EQ(ierr, 0);
    OPNSTA(dir.file("c.txt"), 23, 1, ierr);  // OLD: missing
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    OPNSTA(dir.file("d.txt"), 24, -1, ierr);  // OLD again: missing
    EXPECT_EQ(ierr, -1);
    unit_close_all();
}

TEST(OpenFiles, OpnfilRefusesBadUnitsAndRecordLengths) {
    TempDir dir;
    unit_capture(kPrint);
    int ierr = 0;
    OPNFIL(dir.file("x"), 0, 1, 10, 0, 0, 0, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -901);
    OPNFIL(dir.file("x"), 100, 1, 10, 0, 0, 0, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -901);
    OPNFIL(dir.file("x"), 10, 1, 20, 0, 0, 0, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -902);
    EXPECT_FALSE(unit_is_open(10));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    EXPECT_EQ(unit_take(kPrint),
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT    0\n     ILLEGAL FILE UNIT\n"
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT  100\n     ILLEGAL FILE UNIT\n"
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT   10\n     ILLEGAL RECORD LENGTH =    0\n");

    OPNFIL(dir.file("missing"), 12, 2, 10, 0, 0, 0, 1, kPrint, ierr);
    EXPECT_LT(ierr, 0);
    EXPECT_EQ(unit_take(kPrint), "\n\n\n *** ERROR DURING OPENING OF FILE UNIT   12\n     ERROR CODE =" +
                                 std::string(5 - std::to_string(-ierr).size(), ' ') +
                                 std::to_string(-ierr) + "  (SYSTEM PARAMETER)\n");

    OPNFIL(dir.file("quiet"), 0, 1, 10, 0, 0, 0, 1, -kPrint, ierr);  // no report
    EXPECT_EQ(ierr, -901);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close(kPrint);
}

TEST(OpenFiles, OpnfilReportsWhatItOpened) {
    TempDir dir;
    unit_capture(kPrint);
    int ierr = 0;
    const auto raf = dir.file("run.raf");
    OPNFIL(raf, 10, 1, 30, 0, 0, 7, 1, kPrint, ierr);  // access 30 ignores NRECL
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(unit_record_bytes(10), 512);
    EXPECT_EQ(unit_take(kPrint), "\n\n\n     FILE  " + raf +
                                 "\n     IS OPENED ON UNIT NO.  10\n"
                                 "     FILE CHARACTERISTICS :\n"
                                 "          STATUS =UNKNOWN\n"
                                 "          ACCESS =    DIRECT\n"
                                 "          FORM   =UNFORMATTED\n"
                                 "          LENGTH =  128 WORDS/BYTES PER RECORD (SECTOR)\n");
    unit_close(10);

    OPNFIL("", 11, 4, 20, 1, 1, 10, 1, kPrint, ierr);  // formatted direct scratch
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(unit_record_bytes(11), 40);
    EXPECT_EQ(unit_take(kPrint),
              "\n\n\n     A SCRATCH FILE IS OPENED ON UNIT NO.  11\n"
              "     FILE CHARACTERISTICS :\n"
              "          STATUS =SCRATCH\n"
              "          ACCESS =    DIRECT\n"
              "          FORM   =  FORMATTED\n"
              "          LENGTH =   40 WORDS/BYTES PER RECORD (SECTOR)\n"
              "          BLANK  =ZERO\n");
    unit_close(11);

    OPNFIL(dir.file("seq.txt"), 12, 3, 10, 0, 0, 0, 0, kPrint, ierr);  // no IREPT: no report
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close_all();
}

class Clock : public ::testing::Test {
protected:
    void TearDown() override { set_clock_for_tests(std::nullopt); }
};

TEST_F(Clock, DateAndTimeTexts) {
    set_clock_for_tests(ClockTime{2026, 3, 5, 9, 7, 2});
    int y, mo, d, h, mi, s;
    DATTIM(y, mo, d, h, mi, s);
    EXPECT_EQ((std::array<int, 6>{y, mo, d, h, mi, s}), (std::array<int, 6>{2026, 3, 5, 9, 7, 2}));

    std::array<std::string, 8> dt;
    DATSTR(dt);
    EXPECT_EQ(dt, (std::array<std::string, 8>{"2   ", "6   ", "-   ", "0   ", "3   ", "-   ", "0   ",
                                               "5   "}));
    TIMSTR(dt);
    EXPECT_EQ(dt, (std::array<std::string, 8>{"0   ", "9   ", ":   ", "0   ", "7   ", ":   ", "0   ",
                                               "2   "}));
}

TEST_F(Clock, DattxtStyles) {
    set_clock_for_tests(ClockTime{2026, 12, 13, 9, 5, 7});
    const struct {
        int style;
        const char* text;
    } cases[] = {
        {1, " Date : 2026"},
        {2, " Date : 2026-12"},
        {3, " Date : 2026-12-13"},
        {4, " Date : 2026-12-13 09"},
        {5, " Date : 2026-12-13 09:05"},
        {6, " Date : 2026-12-13 09:05:07"},
        {0, " Date : 2026-12-13 09:05:07"},
        {10, "26-12-13   09:05:07"},
    };
    for (const auto& c : cases) {
        std::string text(30, '#');
        DATTXT(text, c.style);
        std::string want = c.text;
        want.resize(30, ' ');
        EXPECT_EQ(text, want) << "style " << c.style;
    }
    std::string narrow(10, '#');
    DATTXT(narrow, 6);
    EXPECT_EQ(narrow, " Date : 20");

    set_clock_for_tests(ClockTime{126, 1, 2, 3, 4, 5});  // a year below 1000 counts from 1900
    std::string text(12, ' ');
    DATTXT(text, 1);
    EXPECT_EQ(text, " Date : 2026");
}

}  // namespace
}  // namespace korvane
