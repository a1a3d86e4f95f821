#include "datastore/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/status.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;

std::vector<std::string> read_all(int unit) {
    std::vector<std::string> lines;
    std::string line;
    while (unit_read_line(unit, line) == 0) lines.push_back(line);
    return lines;
}

TEST(Units, ReadsLinesWholeDroppingCarriageReturns) {
    TempDir dir;
    const std::string longline(5000, 'x');
    const auto path = dir.write("in.txt", "A 1\r\n\r\nB 2\n" + longline + "\nlast without end");
    ASSERT_EQ(unit_open_text(7, path, OpenStatus::Old), 0);
    EXPECT_EQ(read_all(7), (std::vector<std::string>{"A 1", "", "B 2", longline, "last without end"}));
    std::string line = "kept";
    EXPECT_EQ(unit_read_line(7, line), kIoEnd);
    EXPECT_EQ(line, "kept");
    unit_close(7);
}

TEST(Units, RewindAndBackspace) {
    TempDir dir;
    const auto path = dir.write("in.txt", "one\ntwo\r\nthree\n");
    ASSERT_EQ(unit_open_text(8, path, OpenStatus::Old), 0);
    std::string line;

    unit_backspace(8);  // at the first line: nothing happens
    ASSERT_EQ(unit_read_line(8, line), 0);
    EXPECT_EQ(line, "one");
    ASSERT_EQ(unit_read_line(8, line), 0);
    unit_backspace(8);
    ASSERT_EQ(unit_read_line(8, line), 0);
    EXPECT_EQ(line, "two");
    unit_backspace(8);
    unit_backspace(8);
    ASSERT_EQ(unit_read_line(8, line), 0);
    EXPECT_EQ(line, "one");

    // After the end was met, the first backspace steps back over the end
    // only: the next read meets the end again; a second one gives the last line.
    EXPECT_EQ(read_all(8), (std::vector<std::string>{"two", "three"}));
    unit_backspace(8);
    EXPECT_EQ(unit_read_line(8, line), kIoEnd);
    unit_backspace(8);
    unit_backspace(8);
    ASSERT_EQ(unit_read_line(8, line), 0);
    EXPECT_EQ(line, "three");

    unit_rewind(8);
    EXPECT_EQ(read_all(8), (std::vector<std::string>{"one", "two", "three"}));
    unit_close(8);
}

TEST(Units, BackspaceAcrossALargeFile) {
    // Lines of varying length over several read blocks (a block is 1 MiB):
    // stepping back line by line from anywhere gives every line again, in
    // the buffer and across its start.
    TempDir dir;
    std::string text;
    std::vector<std::string> lines;
    for (int k = 0; text.size() < 3'500'000; ++k) {
        lines.push_back("line " + std::to_string(k) + std::string(static_cast<std::size_t>(k % 97), '.'));
        text += lines.back() + (k % 5 == 0 ? "\r\n" : "\n");
    }
    const auto path = dir.write("big.txt", text);
    ASSERT_EQ(unit_open_text(9, path, OpenStatus::Old), 0);
    std::string line;
    const std::size_t stops[] = {1, 20000, 21000, 40000, lines.size()};
    std::size_t at = 0;  // lines read so far
    for (const std::size_t stop : stops) {
        for (; at < stop; ++at) {
            ASSERT_EQ(unit_read_line(9, line), 0);
            ASSERT_EQ(line, lines[at]);
        }
        // Back over 1500 lines (or to the start), one by one, then read them again.
        const std::size_t back = std::min<std::size_t>(at, 1500);
        for (std::size_t k = 0; k < back; ++k) unit_backspace(9);
        for (std::size_t k = at - back; k < at; ++k) {
            ASSERT_EQ(unit_read_line(9, line), 0);
            ASSERT_EQ(line, lines[k]) << "after stepping back from line " << at;
        }
    }
    EXPECT_EQ(unit_read_line(9, line), kIoEnd);
    unit_close(9);
}

TEST(Units, WriteMakesItsLineTheLast) {
    TempDir dir;
    const auto path = dir.write("out.txt", "old 1\nold 2\nold 3\n");
    // An existing file opened UNKNOWN and written from its start keeps no tail.
    ASSERT_EQ(unit_open_text(15, path, OpenStatus::Unknown), 0);
    unit_write_line(15, "new");
    unit_close(15);
    EXPECT_EQ(TempDir::read(path), "new\n");

    // A write after a backspace replaces the line read last and cuts the rest.
    dir.write("out.txt", "a\nb\nc\n");
    ASSERT_EQ(unit_open_text(15, path, OpenStatus::Old), 0);
    std::string line;
    ASSERT_EQ(unit_read_line(15, line), 0);
    ASSERT_EQ(unit_read_line(15, line), 0);
    unit_backspace(15);
    unit_write_line(15, "B");
    unit_write_line(15, "C");
    unit_rewind(15);
    EXPECT_EQ(read_all(15), (std::vector<std::string>{"a", "B", "C"}));
    unit_close(15);
    EXPECT_EQ(TempDir::read(path), "a\nB\nC\n");
}

TEST(Units, OpenStatuses) {
    TempDir dir;
    const auto missing = dir.file("missing.txt");
    EXPECT_NE(unit_open_text(9, missing, OpenStatus::Old), 0);
    EXPECT_FALSE(unit_is_open(9));
    EXPECT_FALSE(std::filesystem::exists(missing));

    ASSERT_EQ(unit_open_text(9, missing, OpenStatus::New), 0);
    unit_write_line(9, "x");
    unit_close(9);
    EXPECT_NE(unit_open_text(9, missing, OpenStatus::New), 0);  // exists now
    EXPECT_NE(unit_open_text(9, dir.file(""), OpenStatus::Old), 0);  // a directory
    EXPECT_NE(unit_open_text(0, missing, OpenStatus::Old), 0);
    EXPECT_NE(unit_open_text(100, missing, OpenStatus::Old), 0);

    // A read-only file opens OLD for reading.
    std::filesystem::permissions(missing, std::filesystem::perms::owner_read);
    ASSERT_EQ(unit_open_text(9, missing, OpenStatus::Old), 0);
    EXPECT_EQ(read_all(9), std::vector<std::string>{"x"});
    unit_close(9);
    unit_close(9);  // closing a unit that is not open is harmless
    unit_close(0);
    unit_close(200);
}

TEST(Units, ScratchFileIsRemovedWhenClosed) {
    // Scratch files go to a temporary directory of this test's own, so that
    // the count sees no file of the tests that run beside it.
    TempDir dir;
    const testing::TemporaryDirectory scratch_dir(dir);
    const auto files = [&] {
        return std::distance(std::filesystem::directory_iterator(dir.file("")), std::filesystem::directory_iterator());
    };
    ASSERT_EQ(unit_open_text(33, "", OpenStatus::Scratch), 0);
    unit_write_line(33, "line 1");
    unit_write_line(33, "line 2");
    unit_rewind(33);
    EXPECT_EQ(read_all(33), (std::vector<std::string>{"line 1", "line 2"}));
    EXPECT_EQ(files(), 1);
    unit_close(33);
    EXPECT_EQ(files(), 0);
}

TEST(Units, WritingAReadOnlyFileStopsTheRun) {
    TempDir dir;
    const auto path = dir.write("ro.txt", "x\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    if (std::FILE* f = std::fopen(path.c_str(), "rb+")) {
        std::fclose(f);
        GTEST_SKIP() << "the file stays writable for this user";
    }
    ASSERT_EQ(unit_open_text(9, path, OpenStatus::Old), 0);
    try {
        unit_write_line(9, "y");
        FAIL() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.exit_code, 1);
    }
    unit_close(9);
}

TEST(Units, DirectAccessRecords) {
    TempDir dir;
    const auto path = dir.file("raf.bin");
    ASSERT_EQ(unit_open_direct(10, path, OpenStatus::Unknown, 512), 0);
    EXPECT_EQ(unit_record_bytes(10), 512);
    std::vector<std::int32_t> rec(128);
    for (int k = 0; k < 128; ++k) rec[static_cast<std::size_t>(k)] = k * 7 - 300;
    ASSERT_EQ(unit_write_record(10, 3, rec), 0);
    const std::vector<std::int32_t> shortrec{1, 2, 3};
    ASSERT_EQ(unit_write_record(10, 1, shortrec), 0);

    std::vector<std::int32_t> back(128, -1);
    ASSERT_EQ(unit_read_record(10, 3, back), 0);
    EXPECT_EQ(back, rec);
    ASSERT_EQ(unit_read_record(10, 1, back), 0);
    EXPECT_EQ(back[2], 3);
    EXPECT_EQ(back[3], 0);  // the rest of a short record is zero
    EXPECT_EQ(unit_read_record(10, 4, back), kIoNoRecord);
    EXPECT_EQ(unit_read_record(10, 0, back), kIoNoRecord);
    std::vector<std::int32_t> toolong(129);
    EXPECT_EQ(unit_write_record(10, 1, toolong), kIoRecordLength);
    std::string line;
    EXPECT_EQ(unit_read_line(10, line), kIoWrongAccess);
    unit_close(10);
    EXPECT_EQ(std::filesystem::file_size(path), 3u * 512u);

    EXPECT_EQ(unit_read_record(10, 1, back), kIoNotConnected);
}

TEST(Units, TerminalSharesOneLineReader) {
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs("answer one\r\nanswer two\n", in);
    std::rewind(in);
    unit_set_terminal_input(in);
    std::string line;
    ASSERT_EQ(unit_read_line(kTerminalIn, line), 0);  // a prompt's answer
    EXPECT_EQ(line, "answer one");
    unit_backspace(0);  // the free-format reader steps back
    ASSERT_EQ(unit_read_line(0, line), 0);
    EXPECT_EQ(line, "answer one");
    ASSERT_EQ(unit_read_line(0, line), 0);
    EXPECT_EQ(line, "answer two");
    EXPECT_EQ(unit_read_line(kTerminalIn, line), kIoEnd);
    EXPECT_EQ(unit_read_line(11, line), kIoNotConnected);
    unit_set_terminal_input(nullptr);
    std::fclose(in);
}

TEST(Units, MemoryUnitsKeepWholeLines) {
    unit_capture(testing::kPrint);
    unit_write_text(testing::kPrint, "Give the prefix: ");
    unit_write_line(testing::kPrint, "");
    unit_write_line(testing::kPrint, "second");
    unit_write_line(0, "never");
    EXPECT_EQ(unit_take(testing::kPrint), "Give the prefix: \nsecond\n");
    EXPECT_EQ(unit_take(testing::kPrint), "");
    unit_close(testing::kPrint);
}

}  // namespace
}  // namespace korvane
