/*
 * Checks how answers read from the terminal are echoed to the print file. One test passes question
 * and answer pairs straight to the function that builds a line; the other feeds a temporary file
 * in as terminal input, reads through the units and compares the finished print file. The echo's
 * state lives outside the test, so it is reset before and after.
 */
#include "datastore/dialogue_echo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "datastore/units.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;

TEST(DialogueEcho, LineOfAQuestionAndItsAnswer) {
    const std::string blank, spaces = "   ", typed = " run1  ", long_answer(250, 'a');
    // The answer is a pointer so that the end of input (null) stays distinct from an empty or
    // all-blank answer.
    struct Case {
        const char* question;
        const std::string* answer;
        std::string line;
    };
    // Outer blanks of the question go and inner ones stay. The answer loses only its trailing
    // blanks, so " run1  " leaves two blanks after the colon.
    const Case cases[] = {
        {"                     Result    file  prefix  : ", &typed,
         " Question: Result    file  prefix  :  Answer:  run1"},
        {" Do you want to decode Loads       ?  ", &blank, " Question: Do you want to decode Loads       ?  Answer: (blank)"},
        {" Do you want to decode Loads       ?  ", &spaces,
         " Question: Do you want to decode Loads       ?  Answer: (blank)"},
        {" Do you want to decode Loads       ?  ", nullptr,
         " Question: Do you want to decode Loads       ?  Answer: (blank: end of input)"},
        {"", &typed, " Answer:  run1"},
        {"Q ?", &long_answer, " Question: Q ?  Answer: " + std::string(200, 'a') + " ... (250 characters)"},
    };
    for (const Case& c : cases) EXPECT_EQ(dialogue_echo_line(c.question, c.answer), c.line) << c.question;
}

// Answers read from the terminal before the print file opens head it, ahead
// of the lines held for it; later ones follow at once. The question is the
// text on the terminal's line when the answer is read.
TEST(DialogueEcho, AnswersHeadThePrintFileThenFollowAtOnce) {
    std::FILE* in = std::tmpfile();
    ASSERT_NE(in, nullptr);
    std::fputs("ctl\n\nrun1\ny\n", in);
    std::rewind(in);
    unit_set_terminal_input(in);
    dialogue_echo_reset();
    std::string line;
    unit_write_text(kTerminalOut, " Control file : ");
    ASSERT_EQ(unit_read_line(kTerminalIn, line), 0);
    // Two partial writes build one question, echoed as "Additional file :".
    unit_write_text(kTerminalOut, " Additional");
    unit_write_text(kTerminalOut, " file : ");
    ASSERT_EQ(unit_read_line(kTerminalIn, line), 0);
    unit_write_line(kTerminalOut, " a message ends the line");
    ASSERT_EQ(unit_read_line(kTerminalIn, line), 0);  // no question on its line

    TempDir dir;
    unit_hold(kPrintFile);
    unit_write_line(kPrintFile, " held for the print file");
    ASSERT_EQ(unit_open_text(kPrintFile, dir.file("run1.out"), OpenStatus::Unknown), 0);
    unit_write_text(kTerminalOut, " Loads ? ");
    ASSERT_EQ(unit_read_line(kTerminalIn, line), 0);
    // The four answers are used up, and the one before took the question, so this echo has none.
    ASSERT_EQ(unit_read_line(kTerminalIn, line), kIoEnd);
    unit_close(kPrintFile);
    // Detached before fclose, so the units keep no closed stream.
    unit_set_terminal_input(nullptr);
    std::fclose(in);
    dialogue_echo_reset();

    EXPECT_EQ(TempDir::read(dir.file("run1.out")),
              " Question: Control file :  Answer: ctl\n"
              " Question: Additional file :  Answer: (blank)\n"
              " Answer: run1\n"
              " held for the print file\n"
              " Question: Loads ?  Answer: y\n"
              " Answer: (blank: end of input)\n");
}

}  // namespace
}  // namespace korvane
