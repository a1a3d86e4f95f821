// The question for a file name on the terminal: one table of answers, typed
// and piped, for an input and an output, with every line the terminal and
// the print file get; and a stop word, which ends the run.
#include "datastore/file_question.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "datastore/status.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::TempDir;

constexpr int kUnit = 41;

class FileQuestionTest : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
        dir_.write("good.txt", "x\n");
        std::filesystem::create_directory(dir_.file("folder"));
    }
    void TearDown() override {
        unit_set_terminal_input(nullptr);
        unit_set_terminal_typed_for_tests(std::nullopt);
        if (answers_ != nullptr) std::fclose(answers_);
        unit_close(kUnit);
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
    // The answers ANSWERS, typed at a terminal or piped.
    void answer(const std::string& answers, bool typed) {
        if (answers_ != nullptr) std::fclose(answers_);
        answers_ = std::tmpfile();
        std::fputs(answers.c_str(), answers_);
        std::rewind(answers_);
        unit_set_terminal_input(answers_);
        unit_set_terminal_typed_for_tests(typed);
    }
    // The answers the question left, each with its line end.
    static std::string unread() {
        std::string rest, line;
        while (unit_read_line(kTerminalIn, line) == 0) rest += line + "\n";
        return rest;
    }

    TempDir dir_;
    std::FILE* answers_ = nullptr;
};

TEST_F(FileQuestionTest, AnswersTypedAndPiped) {
    const std::string good = dir_.file("good.txt"), missing = dir_.file("missing.txt"), folder = dir_.file("folder"),
                      made = dir_.file("made.txt"), nowhere = dir_.file("nofolder/out.txt");
    const std::string q = "Q :  ", no = " Nonexisting file :", again = "      Try once more !\n";
    const std::string piped_end = "   The answers are not typed at a terminal: the question is not asked again\n";
    const std::string unnamed = "\n   No file named at the question \"Q :\"\n" + piped_end;
    const std::string no_such = "No such file or directory";
    // The lines of a piped name that does not open, on the print file and the terminal.
    const auto not_opened = [&](const std::string& name, const std::string& why) {
        return "\n   Cannot open " + name + ": " + why + "\n" + piped_end;
    };
    const std::string cannot_write = " *** " + nowhere + " cannot be opened for writing: " + no_such + "\n";
    struct Case {
        const char* what;
        bool typed;
        OpenStatus status;
        BlankAnswer blank;
        std::string answers;
        AskedFile result;
        std::string name;
        std::string terminal;
        std::string print;
        std::string left = "";
    };
    const auto old = OpenStatus::Old, out = OpenStatus::Unknown;
    const auto none = BlankAnswer::NoName, told = BlankAnswer::EndsTold, quiet = BlankAnswer::EndsQuietly;
    const Case cases[] = {
        // A name that opens: the answer trimmed, the next one left.
        {"input opens", false, old, none, "  " + good + "  \n" + made + "\n", AskedFile::Opened, good, q, "",
         made + "\n"},
        {"output made", false, out, none, made + "\n", AskedFile::Opened, made, q, ""},
        // A blank answer: a name that does not open, or the end of the question.
        {"blank refused", false, old, none, "\n", AskedFile::Refused, "", q + no + "\n" + unnamed, unnamed},
        {"blank ends, told", false, old, told, "\n", AskedFile::NotGiven, "", q + no + "\n", ""},
        {"blank ends quietly", false, out, quiet, "\n" + good + "\n", AskedFile::NotGiven, "", q, "", good + "\n"},
        // The end of the input: a blank answer that ends the question, the
        // prompt's line ended unless the question ends quietly.
        {"end, blank refused", false, old, none, "", AskedFile::NotGiven, "", q + "\n", ""},
        {"end, blank told", false, old, told, "", AskedFile::NotGiven, "", q + "\n" + no + "\n", ""},
        {"end, quiet", false, out, quiet, "", AskedFile::NotGiven, "", q, ""},
        {"end, typed", true, old, none, "", AskedFile::NotGiven, "", q + "\n", ""},
        // Piped: one try; the next answer, meant for the next question, is left.
        {"missing input, piped", false, old, told, missing + "\n" + good + "\n", AskedFile::Refused, missing,
         q + no + missing + "\n" + not_opened(missing, no_such), not_opened(missing, no_such), good + "\n"},
        {"folder, piped", false, old, none, folder + "\n", AskedFile::Refused, folder,
         q + no + folder + "\n" + not_opened(folder, "not a regular file: a folder"),
         not_opened(folder, "not a regular file: a folder")},
        // An output the system refuses is told as every refused output is.
        {"output refused, piped", false, out, quiet, nowhere + "\n", AskedFile::Refused, nowhere,
         q + cannot_write + no + nowhere + "\n" + not_opened(nowhere, no_such),
         cannot_write + not_opened(nowhere, no_such)},
        // Typed: asked again after the refusal (and the line that says so)
        // until a name opens, a blank answer ends the question, or the input ends.
        {"typed, again", true, old, none, missing + "\n\n" + good + "\n", AskedFile::Opened, good,
         q + no + missing + "\n" + again + q + no + "\n" + again + q, ""},
        {"typed, then blank told", true, old, told, missing + "\n\n", AskedFile::NotGiven, "",
         q + no + missing + "\n" + again + q + no + "\n", ""},
        {"typed, then blank quiet", true, out, quiet, nowhere + "\n\n", AskedFile::NotGiven, "",
         q + cannot_write + no + nowhere + "\n" + again + q, cannot_write},
        {"typed, then the end", true, old, none, missing + "\n", AskedFile::NotGiven, "",
         q + no + missing + "\n" + again + q + "\n", ""},
    };
    for (const Case& c : cases) {
        answer(c.answers, c.typed);
        std::string name = "x";
        const AskedFile got =
            ask_file({.prompt = q, .refused = no, .again = "      Try once more !", .unit = kUnit, .status = c.status,
                      .blank = c.blank},
                     kPrint, name);
        EXPECT_EQ(got, c.result) << c.what;
        EXPECT_EQ(name, c.name) << c.what;
        EXPECT_EQ(unit_is_open(kUnit), c.result == AskedFile::Opened) << c.what;
        EXPECT_EQ(unit_take(kTerminalOut), c.terminal) << c.what;
        EXPECT_EQ(unit_take(kPrint), c.print) << c.what;
        EXPECT_EQ(unread(), c.left) << c.what;
        unit_close(kUnit);
    }
    EXPECT_TRUE(std::filesystem::exists(made));
    EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// A question without a line to repeat it writes none; the answer's own
// line end is the terminal's.
TEST_F(FileQuestionTest, NoLineBeforeTheQuestionAgain) {
    answer(dir_.file("missing.txt") + "\n" + dir_.file("good.txt") + "\n", true);
    std::string name;
    EXPECT_EQ(ask_file({.prompt = "Q : ", .refused = "*** ERROR Opening File:", .unit = kUnit}, kPrint, name),
              AskedFile::Opened);
    EXPECT_EQ(unit_take(kTerminalOut), "Q : *** ERROR Opening File:" + dir_.file("missing.txt") + "\nQ : ");
}

// A stop word, blanks around it aside, ends the run with code 0 and its echo.
TEST_F(FileQuestionTest, AStopWordEndsTheRun) {
    answer(" stop \n", false);
    std::string name;
    try {
        ask_file({.prompt = "Q : ", .refused = " Nonexisting file :", .unit = kUnit}, kPrint, name);
        ADD_FAILURE() << "no stop";
    } catch (const RunStop& s) {
        EXPECT_EQ(s.exit_code, 0);
    }
    EXPECT_EQ(unit_take(kTerminalOut), "Q :  stop\n");
    EXPECT_EQ(unit_take(kPrint), "");
}

}  // namespace
}  // namespace korvane
