// Why a record of the control file is refused, or what of it is passed
// over, told where the user looks: the print file and the terminal. The
// routine lines of the status chain ("*** ERROR IN ...") say where a run
// stopped; these lines say which record stopped it, with its values as read
// and what is wrong with them, so that a run never ends with routine names
// alone. The commands, the soil and pile generation and the load-case
// commands tell their refusals through these helpers, so that every such
// message is laid out the same way:
//
//      Error during read of "CHGMODEL" input
//      Record : CHGMODEL 7 1e-30 0
//      Radius 1e-30 too small: ...
//
// A value is written in its shortest exact form (2 for 2.0, 1e-30), so the
// record reads as the user wrote it, whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "records/stored_record.h"

namespace korvane {

// V in its shortest form that reads back to the same double: a whole number
// below 1e15 as one ("2", "33000000"), any other in the shortest of the
// plain and the exponent forms ("0.35", "1e-30", "-2.5e+20").
std::string shortest_number(double v);

// A sum in a line that tells what a command dropped: like 1P E12.4
// ("  5.0200E+02"), the exponent taking the room it needs.
std::string sum_text(double v);

// The keyword and the values of record R as one text: "LIMITMOD 5 0 0 1";
// after 12 values " ... (N values)".
std::string record_text(std::string_view keyword, const StoredRecord& r);

// The lines of a refused record on the print file LPU and the terminal: two
// empty lines, `   Error during read of "KEYWORD" input `, `   Record : `
// and the record's text, then each line of WHY after three blanks. The
// caller writes its routine line (before) and steps its status.
void tell_refused(std::string_view keyword, const StoredRecord& r, std::initializer_list<std::string_view> why,
                  int lpu);

// The failure of a record of KEYWORD told with its detail LINES, on the
// print file LPU and the terminal: two empty lines, `   Error during read
// of "KEYWORD " input ` (the keyword in WIDTH columns, 8 unless given), then
// the LINES as they stand. The caller writes its routine line (before) and
// steps its status.
void tell_record_error(std::string_view keyword, std::initializer_list<std::string_view> lines, int lpu,
                       std::size_t width = 8);

// LINES as they stand on the print file LPU and the terminal.
void tell_lines(std::initializer_list<std::string_view> lines, int lpu);

// A warning on the print file LPU and the terminal: "  Warning !  " and
// TEXT.
void tell_warning(std::string_view text, int lpu);

// The warning of a record that only the first of its keyword counts:
// "  Warning !  KEYWORD record" K in 10 columns " ignored: only the first
// one is used".
void tell_only_first_used(std::string_view keyword, std::int64_t k, int lpu);

}  // namespace korvane
