/*
 * Checks opening files through OPNSTA and OPNFIL, the messages for refused files, the order of
 * flush and rename when an output is finished, and the date and time texts. Most tests open a unit
 * in a temporary folder, then compare the error code and the text captured on the print and
 * terminal units. Units, the flush hook and the clock are shared by the whole process, so tests
 * close, reset or restore what they changed.
 */
#include "datastore/file_open.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
    // The trailing blanks are not part of the name: the same padded path with status 0 creates the
    // plain one.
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
    // The file exists by now, so the -1 comes from unit 100 and not from the name.
    OPNSTA(path, 100, 0, ierr);
    EXPECT_EQ(ierr, -1);
}

// A negative status takes its meaning from the call before, so the order of these four calls is
// the test itself.
TEST(OpenFiles, OpnstaNegativeRepeatsThePreviousStatus) {
    TempDir dir;
    int ierr = 0;
    OPNSTA(dir.file("a.txt"), 21, 0, ierr);  // UNKNOWN
    ASSERT_EQ(ierr, 0);
    OPNSTA(dir.file("b.txt"), 22, -1, ierr);  // UNKNOWN again: created
    EXPECT_EQ(ierr, 0);
    // Although this open fails, its status is the one the next negative call repeats.
    OPNSTA(dir.file("c.txt"), 23, 1, ierr);  // OLD: missing
    EXPECT_EQ(ierr, -1);
    // Cleared because a successful open leaves ierr alone, and an old -1 would then look like a
    // new failure.
    ierr = 0;
    OPNSTA(dir.file("d.txt"), 24, -1, ierr);  // OLD again: missing
    EXPECT_EQ(ierr, -1);
    unit_close_all();
}

TEST(OpenFiles, OpnfilRefusesBadUnitsAndRecordLengths) {
    TempDir dir;
    unit_capture(kPrint);
    int ierr = 0;
    OPNFIL(dir.file("x"), 0, {1, 10, 0, 0, 0}, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -901);
    OPNFIL(dir.file("x"), 100, {1, 10, 0, 0, 0}, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -901);
    // Access 20 needs a record length and gets 0, hence -902. The checks below show that neither
    // the unit nor the file was touched.
    OPNFIL(dir.file("x"), 10, {1, 20, 0, 0, 0}, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -902);
    EXPECT_FALSE(unit_is_open(10));
    EXPECT_FALSE(std::filesystem::exists(dir.file("x")));
    EXPECT_EQ(unit_take(kPrint),
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT    0\n     ILLEGAL FILE UNIT\n"
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT  100\n     ILLEGAL FILE UNIT\n"
              "\n\n\n *** ERROR DURING OPENING OF FILE UNIT   10\n     ILLEGAL RECORD LENGTH =    0\n");

    OPNFIL(dir.file("missing"), 12, {2, 10, 0, 0, 0}, 1, kPrint, ierr);
    EXPECT_LT(ierr, 0);
    // The system's error number is printed without its sign, right-aligned in five columns. The
    // expected text is built from ierr: -2 would give four blanks and "2".
    EXPECT_EQ(unit_take(kPrint), "\n\n\n *** ERROR DURING OPENING OF FILE UNIT   12\n     ERROR CODE =" +
                                 std::string(5 - std::to_string(-ierr).size(), ' ') +
                                 std::to_string(-ierr) + "  (SYSTEM PARAMETER)\n");

    // A negative print unit silences the report, while the error code is still returned.
    OPNFIL(dir.file("quiet"), 0, {1, 10, 0, 0, 0}, 1, -kPrint, ierr);  // no report
    EXPECT_EQ(ierr, -901);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close(kPrint);
}

// An output the system refuses is told with the file and the system's
// reason on the print file and the terminal, whatever the caller reports;
// an input that is missing is the caller's to tell.
TEST(OpenFiles, ARefusedOutputIsToldWithItsReason) {
    TempDir dir;
    unit_capture(kPrint);
    unit_capture(kTerminalOut);
    const std::string folder = dir.file("ABAQUS.inp");
    std::filesystem::create_directory(folder);  // a folder where the file should be
    int ierr = 0;
    OPNSTA(folder, 30, 0, ierr);
    EXPECT_EQ(ierr, -1);
    // Report flag and print unit are both 0 here, yet the refusal is still told on both units.
    OPNFIL(dir.file("no/such/folder/out.txt"), 31, {3, 10, 1, 0, 0}, 0, 0, ierr);
    EXPECT_LT(ierr, 0);
    const std::string told = " *** " + folder + " cannot be opened for writing: Is a directory\n" +
                             " *** " + dir.file("no/such/folder/out.txt") +
                             " cannot be opened for writing: No such file or directory\n";
    EXPECT_EQ(unit_take(kPrint), told);
    EXPECT_EQ(unit_take(kTerminalOut), told);
    OPNSTA(dir.file("missing.fem"), 32, 1, ierr);  // an input: nothing told here
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close(kTerminalOut);
    unit_close(kPrint);
    // This code carries no system error number, so a fixed text stands in for the reason.
    EXPECT_EQ(output_refused_line("a.txt", kIoFailed), " *** a.txt cannot be opened for writing: the system gave no reason");
}

// Every flush to the disk the tests see: the path, and whether the file
// of the name already held the new text when the flush came.
struct SyncLog {
    static inline std::vector<std::pair<std::string, bool>> calls;
    static inline std::string target;
    static inline int fail_on = 0;  // 1: the file's flush fails, 2: the folder's
    // Stands in for the real flush and returns 0 or an errno value. It receives only a path, so
    // the log, the target and the chosen failure have to be static.
    static int hook(const std::string& path) {
        // The target is read at the moment of the flush, which shows whether the rename has
        // happened: "old" gives false, "new" gives true.
        calls.emplace_back(path, TempDir::read(target) == "new\n");
        const bool folder = std::filesystem::is_directory(path);
        return fail_on == (folder ? 2 : 1) ? EIO : 0;
    }
};

// Puts an older out.txt in place, routes flushes to SyncLog and begins a run for write_new to end.
// The log's statics outlive a test, so they are set afresh each time.
class DiskSync : public ::testing::Test {
protected:
    void SetUp() override {
        SyncLog::calls.clear();
        SyncLog::fail_on = 0;
        SyncLog::target = dir.write("out.txt", "old\n");
        set_disk_sync_for_tests(&SyncLog::hook);
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
        unit_run_begin();
    }
    void TearDown() override {
        // The hook is taken out so that later tests do not flush into this log.
        set_disk_sync_for_tests(nullptr);
        unit_reset_all();
    }
    // Writes "new" to out.txt in a run; whether the run ended well.
    bool write_new() {
        EXPECT_EQ(unit_open_text(40, SyncLog::target, OpenStatus::Unknown), 0);
        // A failed write or close arrives as OutputFailed, and the run is then ended as a failed
        // one. Otherwise the result of unit_run_end decides, so false can come by either way.
        try {
            unit_write_line(40, "new");
            unit_close(40);
        } catch (const OutputFailed&) {
            unit_run_end(false);
            return false;
        }
        return unit_run_end(true);
    }
    TempDir dir;
};

TEST_F(DiskSync, AnOutputIsFlushedBeforeItsRenameAndItsFolderAfter) {
    ASSERT_TRUE(write_new());
    // One flush for the file and one for its folder, in that order; the indexes below rely on it.
    ASSERT_EQ(SyncLog::calls.size(), 2u);
    // The file under its temporary name, while out.txt still held the old text.
    EXPECT_NE(SyncLog::calls[0].first.find("out.txt.korvane-"), std::string::npos) << SyncLog::calls[0].first;
    EXPECT_FALSE(SyncLog::calls[0].second);
    // Then the folder, after the rename.
    EXPECT_EQ(std::filesystem::path(SyncLog::calls[1].first), std::filesystem::path(dir.file("")).parent_path());
    EXPECT_TRUE(SyncLog::calls[1].second);
    EXPECT_EQ(TempDir::read(SyncLog::target), "new\n");
}

// The file's flush comes before the rename, so a failure there must leave the old text under the
// name, report the unit and file, and leave no temporary file behind.
TEST_F(DiskSync, AFailingFlushOfTheFileFailsTheRunAndKeepsTheOlderFile) {
    SyncLog::fail_on = 1;
    EXPECT_FALSE(write_new());
    EXPECT_EQ(TempDir::read(SyncLog::target), "old\n");
    EXPECT_NE(unit_take(kTerminalOut).find(" *** Write error on unit 40, file " + SyncLog::target +
                                           ": Input/output error\n"),
              std::string::npos);
    for (const auto& f : std::filesystem::directory_iterator(dir.file("")))
        EXPECT_EQ(f.path().filename().string().find(".korvane-"), std::string::npos) << f.path();
}

// By the folder's flush the new file already has its name, so only the failed run and its message
// are checked, not the file's content.
TEST_F(DiskSync, AFailingFlushOfTheFolderFailsTheRun) {
    SyncLog::fail_on = 2;
    EXPECT_FALSE(write_new());
    EXPECT_NE(unit_take(kTerminalOut).find(" could not be flushed to the disk: Input/output error\n"), std::string::npos);
}

// The system's own flush, on a file and a folder of the disk.
TEST(OpenFiles, TheSystemFlushesAFileAndAFolder) {
    TempDir dir;
    const std::string path = dir.write("a.txt", "text\n");
    std::FILE* f = std::fopen(path.c_str(), "rb+");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(sync_file_to_disk(f, path), 0);
    std::fclose(f);
    EXPECT_EQ(sync_folder_to_disk(dir.file("")), 0);
    // The error comes back as a positive errno value, the same convention SyncLog::hook follows.
    EXPECT_EQ(sync_folder_to_disk(dir.file("no_such_folder")), ENOENT);
}

TEST(OpenFiles, OpnfilReportsWhatItOpened) {
    TempDir dir;
    unit_capture(kPrint);
    int ierr = 0;
    const auto raf = dir.file("run.raf");
    // The length 7 is passed over for 128 words, which at 4 bytes each make the 512 bytes checked
    // below.
    OPNFIL(raf, 10, {1, 30, 0, 0, 7}, 1, kPrint, ierr);  // access 30 ignores NRECL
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

    // Length 10 becomes 40 bytes. The report gives 40 for this formatted file, but 128 words for
    // the unformatted one above.
    OPNFIL("", 11, {4, 20, 1, 1, 10}, 1, kPrint, ierr);  // formatted direct scratch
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

    OPNFIL(dir.file("seq.txt"), 12, {3, 10, 0, 0, 0}, 0, kPrint, ierr);  // no IREPT: no report
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close_all();
}

// Gives the clock back after each test, so a fixed time cannot leak into others.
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
    // One character to an element, padded to four, with a two-digit year: 2026-03-05 becomes 2 6 -
    // 0 3 - 0 5.
    EXPECT_EQ(dt, (std::array<std::string, 8>{"2   ", "6   ", "-   ", "0   ", "3   ", "-   ", "0   ",
                                               "5   "}));
    TIMSTR(dt);
    EXPECT_EQ(dt, (std::array<std::string, 8>{"0   ", "9   ", ":   ", "0   ", "7   ", ":   ", "0   ",
                                               "2   "}));
}

// Styles 1 to 6 add one part at a time from year to seconds. Style 0 gives the same text as 6, and
// 10 drops the label and the century.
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
        // Filled with '#' so that any position DATTXT fails to blank shows up; the string's length
        // sets the field width.
        std::string text(30, '#');
        DATTXT(text, c.style);
        std::string want = c.text;
        want.resize(30, ' ');
        EXPECT_EQ(text, want) << "style " << c.style;
    }
    std::string narrow(10, '#');
    // A field too short for the text cuts it on the right and keeps its length of 10.
    DATTXT(narrow, 6);
    EXPECT_EQ(narrow, " Date : 20");

    // 126 + 1900 = 2026.
    set_clock_for_tests(ClockTime{126, 1, 2, 3, 4, 5});  // a year below 1000 counts from 1900
    std::string text(12, ' ');
    DATTXT(text, 1);
    EXPECT_EQ(text, " Date : 2026");
}

}  // namespace
}  // namespace korvane
