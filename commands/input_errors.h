// The lines of an input error in the handlers of node sets, groups and
// parts, in the order the handlers write them: the routine line first
// (an empty line and "  *** ERROR IN <routine> ***"), then, after two empty
// lines, the heading that names the record, then one detail line: a fixed
// caption and the value in a field of 10 columns.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvane {

// The routine line; IERR becomes -1.
void routine_failed(std::string_view routine, int lpu, int& ierr);

// Two empty lines and `   Error during read of "IDENT" input `, the
// identifier blank padded to WIDTH characters.
void read_heading(std::string_view ident, int width, int lpu);
// The older form: two empty lines and `   Error during read of *IDENT   *  input: `
// (the identifier in 8 characters).
void read_heading_old(std::string_view ident, int lpu);

// CAPTION followed by VALUE in 10 columns.
void detail_line(std::string_view caption, std::int64_t value, int lpu);

// The routine line, the heading (new form, WIDTH) and one detail line; IERR
// becomes -1. The heading and the detail line go to the terminal too, so
// that the user sees which record failed and why without the print file
// (these three helpers alike).
void input_error(std::string_view routine, std::string_view ident, int width,
                 std::string_view caption, std::int64_t value, int lpu, int& ierr);
// The same with the older heading.
void input_error_old(std::string_view routine, std::string_view ident, std::string_view caption,
                     std::int64_t value, int lpu, int& ierr);

// A record value that is to be stored as an integer but lies outside the
// 32-bit range: the routine line, the heading and
// "   Value outside the integer range       : " with the value rounded
// (20 columns).
void value_too_large(std::string_view routine, std::string_view ident, int width, double value,
                     int lpu, int& ierr);

// A model array too short for what is to be stored in it: the routine line
// and "   No room in array <NAME>" (blank padded to 41 characters) and ": "
// with the array's length.
void no_room(std::string_view routine, std::string_view array, std::int64_t length, int lpu,
             int& ierr);

}  // namespace korvane
