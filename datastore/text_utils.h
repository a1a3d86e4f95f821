// Fixed-width texts and texts kept one character per integer word.
// Positions are 1-based; 0 means "none".
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// Position of the last character that is not a blank; 0 for an all-blank text.
int LENCHR(std::string_view str);
// Position of the first character that is not a blank; 0 for an all-blank text.
int FSTCHR(std::string_view str);
// Turns a..z into A..Z in place.
void UPCASE(std::string& str);

// The text without its leading and trailing blanks.
std::string_view trimmed(std::string_view str);

}  // namespace korvane
