// How the model readers (the structure file, the SESAM interface file and
// its superelement files) tell why they refuse a record: the lines that
// name the record and what is wrong with it go to the print file, laid out
// by the status helpers, and the same lines to the terminal, so that a user
// who watches the run sees the reason beside the failure banner. The
// routine lines of the status chain ("*** ERROR IN QORNOD ***") stay on the
// print file alone: they say where the run stopped, not why.
//
//      Error during read of "NODE" input
//      Illegal Boundary Condition for node:          2
//
// Each helper is the print-file helper of the same pattern (status.h) with
// the terminal added; nothing more reaches the terminal when LPU is the
// terminal itself or no unit (0 or less).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

// read_failure, the star head and its detail line told on the terminal too.
void refuse(std::string_view routine, std::string_view name, std::string_view text, std::int64_t value, int lpu,
            int& ierr);
// quote_failure, the quoted head and its detail line told on the terminal too.
void refuse_quoted(std::string_view routine, std::string_view name, std::string_view text, std::int64_t value,
                   int lpu, int& ierr);

// The line helpers of a refusal, each on the print file and the terminal.
void refusal_head(int lpu, std::string_view name);         // star_head
void refusal_head_quoted(int lpu, std::string_view name);  // quote_head
void refusal_detail(int lpu, std::string_view text, std::int64_t value);  // detail_line
void refusal_text(int lpu, std::string_view text);         // text_line
// An empty line on both (the spacing of a refusal that has no head).
void refusal_blank(int lpu);
// LINES as they stand (a laid-out record's lines) on both.
void refusal_lines(int lpu, const std::vector<std::string>& lines);

// The lines of an element record of a type the reader does not take, on
// both: ROUTINE names the reading routine, INTERNAL the element's internal
// number.
void refuse_element_type(int lpu, std::string_view routine, std::int64_t internal, std::int64_t type);

}  // namespace korvane
