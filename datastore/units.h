// Numbered units: the table from a unit number (1..99) to an open text file,
// the terminal, or an in-memory buffer. All line output of the program goes
// through here, buffered and written a whole line at a time.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

inline constexpr int kMaxUnit = 99;

// Writes one line (the text and a line end) to the unit. Unit 6, and any unit
// that is not open, is standard output; a unit of 0 or less writes nothing.
void unit_write_line(int unit, std::string_view line);

// Attaches an in-memory buffer to the unit (for tests and for texts built in
// memory); later lines written to it are kept, each followed by '\n'.
void unit_capture(int unit);
// Returns what the memory unit has received since it was attached or last
// taken, and empties it.
std::string unit_take(int unit);

// Closes the unit (flushing a file); the unit is free again.
void unit_close(int unit);
// Flushes every open unit (standard output included).
void unit_flush_all();
// Closes every unit; standard output is flushed.
void unit_close_all();

}  // namespace korvane
