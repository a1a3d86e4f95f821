// The expression evaluator behind FIIREA (declared with the free-format
// reader): a real item may be a small expression such as 2*PI, 0.5*SQRT(2)
// or SIN(PI/6). Terms are combined strictly from left to right (1+2*3 is 9);
// a division by zero gives 0 and the evaluation goes on; an item whose value
// is not a finite number is no real.
//
// Every number of the grammar is converted from its text with correct
// rounding (std::from_chars); the sign is applied by the grammar.
#pragma once

#include <string_view>

namespace korvane {

// Converts a decimal number text: an optional sign, digits with an optional
// point and fraction (or a point and a fraction), and an optional exponent
// E or e with an optional sign and digits. The whole text must be such a
// number. A magnitude too small for a double gives 0.0; false when the text
// is no such number or its value is too large for a double.
bool decimal_value(std::string_view text, double& out);

// Scanner steps of the grammar, on the reader's current line.
bool FIIUIN();  // one or more digits
bool FIIUNR();  // a number: digits, point, fraction, exponent; or PI
bool FIIEXP();  // an exponent: E, optional sign, 1 to 4 digits
bool FIIFUN();  // SIN( ... ), COS( ... ) or SQRT( ... )

}  // namespace korvane
