// The common output of one prepared message line, to a unit or to an
// in-memory message buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvane {

// IU(1) > 0: writes TEXT up to its last non-blank character as one line to
// that unit. IU(1) = -321 with IU(2) > 100: IU is a message buffer (status in
// word 3, text from word 11) and MODE "S"/"s" stores, "F"/"f" fetches into
// TEXT. Anything else writes nothing.
void MSC_0118(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode);
// The common form: a unit number.
void MSC_0118(int unit, int icode, std::string_view text, std::string_view mode);

// The twin of MSC_0118 for texts of up to 1024 characters.
void TXTOUT(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode);
void TXTOUT(int unit, int icode, std::string_view text, std::string_view mode);

}  // namespace korvane
