#include "driver/file_dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "datastore/status.h"
#include "datastore/units.h"
#include "driver/format_tests.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;

// The terminal and the print file, under the names of the routines' arguments.
constexpr int kDialogueLto = kTerminalOut;
constexpr int kDialogueLpu = testing::kPrint;
constexpr int kDialogueLun = 8;

constexpr std::string_view kPrompt = "                    Control   file  prefix  : ";
const std::string kShownPrompt = " " + std::string(kPrompt);

// Answers typed at the terminal, and the working directory of the test.
class Dialogue : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kDialogueLto);
        unit_capture(kDialogueLpu);
    }
    void TearDown() override {
        unit_set_terminal_input(nullptr);
        if (answers_ != nullptr) std::fclose(answers_);
        unit_close_all();
    }

    void answer(std::string_view text) {
        if (answers_ != nullptr) std::fclose(answers_);
        answers_ = std::tmpfile();
        ASSERT_NE(answers_, nullptr);
        std::fwrite(text.data(), 1, text.size(), answers_);
        std::rewind(answers_);
        unit_set_terminal_input(answers_);
    }

    // FILEOP on the control prompt; returns its status.
    int fileop(int iopt, int& lun, std::string& fname, std::string_view ext = "fem",
               std::string_view status = "OLD") {
        int ierr = 0;
        FILEOP({kPrompt, ext, status, iopt}, kTerminalIn, kDialogueLto, lun, fname, ierr);
        return ierr;
    }

    TempDir dir_;
    const testing::WorkingDirectory here_{dir_};
    std::FILE* answers_ = nullptr;
};

TEST_F(Dialogue, AnswerOpensPrefixWithExtension) {
    dir_.write("model.fem", "NODE 1\n");
    for (std::string_view typed : {"model\n", "   model   \n", "model"}) {
        answer(typed);
        int lun = kDialogueLun;
        std::string fname;
        EXPECT_EQ(fileop(0, lun, fname), 0) << typed;
        EXPECT_EQ(lun, kDialogueLun);
        EXPECT_EQ(fname, "model.fem");
        EXPECT_TRUE(unit_is_open(kDialogueLun));
        EXPECT_EQ(unit_take(kDialogueLto), kShownPrompt);
        unit_close(kDialogueLun);
    }
}

TEST_F(Dialogue, StopWordsEndTheRunOnlyAsTheWholeAnswer) {
    for (std::string_view word : {"stop", "STOP", "exit", "EXIT", "quit", "QUIT", "hell", " quit "}) {
        answer(std::string(word) + "\n");
        int lun = kDialogueLun;
        std::string fname;
        try {
            fileop(0, lun, fname);
            ADD_FAILURE() << word << " did not end the run";
        } catch (const RunStop& stop) {
            EXPECT_EQ(stop.exit_code, 0) << word;
        }
        EXPECT_EQ(unit_take(kDialogueLto), kShownPrompt + " " + std::string(word.substr(0, word.find_last_not_of(' ') + 1)) + "\n");
    }
    // Answers that merely begin with one, or differ in case, are file names.
    dir_.write("Stop.fem", "");
    dir_.write("stopper.fem", "");
    dir_.write("hello.fem", "");
    for (std::string_view name : {"Stop", "stopper", "hello"}) {
        answer(std::string(name) + "\n");
        int lun = kDialogueLun;
        std::string fname;
        EXPECT_EQ(fileop(0, lun, fname), 0) << name;
        EXPECT_EQ(fname, std::string(name) + ".fem");
        unit_close(kDialogueLun);
    }
}

TEST_F(Dialogue, BlankAnswersAndEndOfInput) {
    // An optional file is left out by a blank answer or the end of input.
    for (std::string_view typed : {"\n", "   \n", ""}) {
        answer(typed);
        int lun = kDialogueLun;
        std::string fname = "x";
        EXPECT_EQ(fileop(1, lun, fname), 0);
        EXPECT_EQ(lun, 0);
        EXPECT_EQ(fname, "");
        EXPECT_EQ(unit_take(kDialogueLto), kShownPrompt);
    }
}

// A required file that is not named, or cannot be opened: typed answers get
// five tries, but the end of the input none; piped answers get one, since
// the next answer belongs to the next question.
TEST_F(Dialogue, FailuresOfARequiredFile) {
    dir_.write("good.fem", "");
    std::filesystem::create_directory(dir_.file("folder.fem"));
    const std::string missing = "                     Error  opening  file    : nofile.fem\n"
                                "                     IOSTAT (file system)    :          2\n"
                                "                     No such file: nofile.fem (an answer is a prefix; the file "
                                "read is <prefix>.fem)\n";
    const std::string no_new_try =
        "                     The answers are not typed at a terminal: the question is not asked again\n";
    const std::string unnamed = "\n                     A file must be named here\n";
    struct Case {
        const char* name;
        bool typed;
        std::string answers;
        int status;
        std::string fname;     // the file opened
        std::string terminal;  // the whole dialogue on the terminal
    };
    const std::string p = kShownPrompt;
    const Case cases[] = {
        {"typed, a missing file, then a good one", true, "nofile\ngood\n", 0, "good.fem", p + missing + p},
        {"typed, five failures", true, "a\n\nb\nc\nd\ngood\n", -1, "", ""},
        {"typed, blank then the end of input", true, "\n", -1, "", p + p + unnamed},
        {"piped, a missing file", false, "nofile\ngood\n", -1, "", p + missing + no_new_try},
        {"piped, a blank answer", false, "\ngood\n", -1, "", p + unnamed + no_new_try},
        {"piped, the end of input", false, "", -1, "", p + unnamed + no_new_try},
        {"piped, a folder", false, "folder\n", -1, "",
         p + "                     Error  opening  file    : folder.fem\n"
             "                     IOSTAT (file system)    :         21\n"
             "                     Reason                  : not a regular file: a folder\n" +
             no_new_try},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit_set_terminal_typed_for_tests(c.typed);
        answer(c.answers);
        int lun = kDialogueLun;
        std::string fname;
        EXPECT_EQ(fileop(0, lun, fname), c.status);
        EXPECT_EQ(fname, c.fname);
        EXPECT_EQ(unit_is_open(kDialogueLun), c.status == 0);
        const std::string shown = unit_take(kDialogueLto);
        if (!c.terminal.empty()) {
            EXPECT_EQ(shown, c.terminal);
        }
        unit_close(kDialogueLun);
    }
    unit_set_terminal_typed_for_tests(std::nullopt);

    // Typed: after five failed opens the next answer is not tried.
    unit_set_terminal_typed_for_tests(true);
    answer("a\nb\nc\nd\ne\ngood\n");
    int lun = kDialogueLun;
    std::string fname;
    EXPECT_EQ(fileop(0, lun, fname), -1);
    EXPECT_FALSE(unit_is_open(kDialogueLun));
    // A name longer than the name lines hold is refused.
    answer(std::string(260, 'n') + "\ngood\n");
    EXPECT_EQ(fileop(0, lun, fname), 0);
    EXPECT_NE(unit_take(kDialogueLto).find("File name longer than    :        255"), std::string::npos);
    unit_set_terminal_typed_for_tests(std::nullopt);
}

// A gate refuses the name before it is opened.
TEST_F(Dialogue, GateRefusesBeforeTheOpen) {
    dir_.write("good.fem", "");
    answer("good\n");
    int lun = kDialogueLun;
    std::string fname;
    int ierr = 0;
    const OpenGate refuse = [](const std::string& path, int lto) {
        unit_write_line(lto, "refused " + path);
        return false;
    };
    FILEOP({kPrompt, "fem", "OLD", 0, refuse}, kTerminalIn, kDialogueLto, lun, fname, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_FALSE(unit_is_open(kDialogueLun));
    EXPECT_EQ(unit_take(kDialogueLto), kShownPrompt + "refused good.fem\n");
}

TEST_F(Dialogue, PrintFileIsCreatedOrRewritten) {
    dir_.write("run1.out", "an old print file that is longer than the new one\n");
    answer("run1\n");
    int lun = kDialogueLun;
    std::string fname;
    EXPECT_EQ(fileop(0, lun, fname, "out", "UNKNOWN"), 0);
    unit_write_line(kDialogueLun, "new");
    unit_close(kDialogueLun);
    EXPECT_EQ(TempDir::read(dir_.file("run1.out")), "new\n");
}

TEST(Prompt, WritesWithoutLineEnd) {
    unit_capture(kDialogueLto);
    PROMPT(kDialogueLto, "abc  ");
    PROMPT(kDialogueLto, std::string(90, 'x'));
    EXPECT_EQ(unit_take(kDialogueLto), " abc   " + std::string(80, 'x'));
    unit_close(kDialogueLto);
}

// The format tests on small files.
TEST(FormatTests, NativeFormats) {
    TempDir dir;
    struct Case {
        std::string_view text;
        bool sesam;
        bool qor;
    };
    const Case cases[] = {
        {"IDENT 1 1 3 0\nGNODE 1 1 6 123456\n", true, false},
        {"gelmnt1 1 1 15 0\n", true, false},
        {"NODE 1 0 0 0\nBEAM 1 1 2 1 1\n", false, true},
        {"NODE 1 0 0 0\nGNODE 1 1 6 0\nQUADSHEL 1 1 2 3 4\n", true, true},
        {"NODE 1 0 0 0\n", false, false},
        {"TRISHELL 1 1 2 3\n", false, false},
        {"' NODE 1\n! BEAM\nNODE 1\n  BEAM 2\n", false, true},
        {"' NODE 1\n! BEAM\nNODE 1\n  1 BEAM 2\n", false, false},
        {"NODEX 1\nBEAMS 1\n", false, false},
        {"NODE 1\nSPRNG2GR 1\n", false, true},
        {"\tnode\t1\nNODE 2\nNODE 3\n  3 4\nbeam 1\n", false, true},
        {"NODE,1\nBEAM, 1\n", false, true},
        {"1 NODE\n-BEAM 1\n.GNODE\nNODE1 2\nBEAM\n", false, false},
        {"GNODEABCDEFGHIJKLMNOP 1\nGELMNT1X 1\nGELMNT1!\n", true, false},
        {"GNODE1 1\nGELMNT 1\nGNOD 1\nNOD 1\nBEA 1\nQUADSHELL 1\n", false, false},
        {"GnOdE 1\n", true, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(unit_open_text(kDialogueLun, dir.write("m.fem", c.text), OpenStatus::Old), 0);
        EXPECT_EQ(SNFSES(kDialogueLun), c.sesam) << c.text;
        EXPECT_EQ(SNFQOR(kDialogueLun), c.qor) << c.text;
        // The file is left rewound.
        std::string line;
        if (!c.text.empty()) {
            EXPECT_EQ(unit_read_line(kDialogueLun, line), 0);
            EXPECT_EQ(line + "\n", std::string(c.text.substr(0, c.text.find('\n') + 1)));
        }
        unit_close(kDialogueLun);
    }
}

// A store holding records put by hand, echoed.
TEST(Echo, LayoutsOfTheRecordStore) {
    std::vector<double> store(200, 0.0);
    std::vector<Word> mnumb(kIdentifierSlots, 0), mfirst(kIdentifierSlots, 0), mlast(kIdentifierSlots, 0);
    const RealView recs{std::span<double>(store)};
    std::int64_t ipos = 1;
    int ierr = 0;
    std::vector<double> head(54);
    for (int k = 0; k < 54; ++k) {
        char bytes[8] = {'a', 'b', 'c', static_cast<char>('A' + k % 26), ' ', ' ', ' ', ' '};
        std::memcpy(&head[static_cast<std::size_t>(k)], bytes, 8);
    }
    const std::vector<double> v = {1, 2, 3, 4, 5, 6, 7, -8.5, 9, 10, 11};
    PUTREC("HEAD", head, 54, ipos, {recs, mnumb, mfirst, mlast}, 200, ierr);
    PUTREC("CPELIX", v, 11, ipos, {recs, mnumb, mfirst, mlast}, 200, ierr);
    PUTREC("CNODES", v, 5, ipos, {recs, mnumb, mfirst, mlast}, 200, ierr);
    PUTREC("NODE", v, 9, ipos, {recs, mnumb, mfirst, mlast}, 200, ierr);
    PUTREC("QOR", v, 0, ipos, {recs, mnumb, mfirst, mlast}, 200, ierr);
    ASSERT_EQ(ierr, 0);
    unit_capture(kDialogueLpu);
    ECCO(recs, kDialogueLpu, ierr);
    EXPECT_EQ(ierr, 0);
    std::string h1 = " HEAD    ", h2 = std::string(9, ' '), h3 = std::string(9, ' ');
    for (int k = 0; k < 18; ++k) {
        h1 += std::string("abc") + static_cast<char>('A' + k % 26);
        h2 += std::string("abc") + static_cast<char>('A' + (k + 18) % 26);
        h3 += std::string("abc") + static_cast<char>('A' + (k + 36) % 26);
    }
    EXPECT_EQ(unit_take(kDialogueLpu),
              h1 + "\n" + h2 + "\n" + h3 + "\n" +
                  " CPELIX    0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01\n"
                  "           0.50000E+01  0.60000E+01  0.70000E+01 -0.85000E+01  0.90000E+01\n"
                  "           0.10000E+02  0.11000E+02\n"
                  " CNODES    0.10000000E+01\n"
                  "           0.20000000E+01  0.30000000E+01  0.40000000E+01\n"
                  "           0.50000000E+01\n"
                  " NODE      0.10000000E+01  0.20000000E+01  0.30000000E+01  0.40000000E+01\n"
                  "           0.50000000E+01  0.60000000E+01  0.70000000E+01 -0.85000000E+01\n"
                  "           0.90000000E+01\n"
                  " QOR     \n");
    unit_close(kDialogueLpu);
}

TEST(Echo, FailsOnBadIdentifiersAndHugeValues) {
    std::vector<double> store = {571, 0, 0, 0};
    int ierr = 0;
    unit_capture(kDialogueLpu);
    ECCO(RealView(std::span<double>(store)), kDialogueLpu, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(unit_take(kDialogueLpu).find("Too high id-number :       571"), std::string::npos);
    store = {131, 2, 1, 1.0e100, 0, 0};
    ierr = 0;
    ECCO(RealView(std::span<double>(store)), kDialogueLpu, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kDialogueLpu),
              " NODE      0.10000000E+01****************\n"
              "   Number too large for its field in record NODE\n"
              "\n  *** ERROR IN ECCO ***\n");
    // Values below 1.0E-99 are written as zero.
    store = {131, 1, 1.0e-120, 0, 0};
    ierr = 0;
    ECCO(RealView(std::span<double>(store)), kDialogueLpu, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(unit_take(kDialogueLpu), " NODE      0.00000000E+00\n");
    unit_close(kDialogueLpu);
}

}  // namespace
}  // namespace korvane
