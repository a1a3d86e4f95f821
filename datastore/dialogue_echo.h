// The echo of the terminal dialogue on the print file: every answer read
// from the terminal is written on the print file after the question it
// answers, so that the print file tells what the run was told.
//
// The units (units.cpp) tell this file what they write on the terminal and
// what they read from it. The question of an answer is the text written on
// the terminal's current line before the answer was read (a prompt is
// written without a line end, the answer following on its line). Each
// answer makes one line:
//     " Question: <question, blanks trimmed>  Answer: <answer>"
// the answer as typed without trailing blanks, "(blank)" for an empty one
// and "(blank: end of input)" where the input had ended; without a question
// the line is " Answer: ..." alone. A question or answer longer than
// kEchoWidth characters is cut, the cut told.
//
// The first questions name the print file itself, so the lines are held
// until a file opens on the print file's unit (the units call
// dialogue_echo_begin then, before the other lines held for it): they head
// the print file, and from then on each is written at once. Held lines of a
// run that never opens its print file are dropped: the terminal showed
// them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr std::size_t kEchoWidth = 200;

// From the units: TEXT written on the terminal, NEWLINE when a line end
// follows it.
void dialogue_terminal_written(std::string_view text, bool newline);
// From the units: an answer read from the terminal (nullptr: the input had
// ended).
void dialogue_answer_read(const std::string* answer);

// The echo line of QUESTION (as written on the terminal) and ANSWER.
std::string dialogue_echo_line(std::string_view question, const std::string* answer);

// Writes the held lines on UNIT, open, and every later one at once while
// it is open. Once a unit is named, later calls do nothing.
void dialogue_echo_begin(int unit);
// Forgets the held lines and the unit (the start of a run).
void dialogue_echo_reset();

}  // namespace korvane
