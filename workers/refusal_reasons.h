// Why a worker refuses what a command asked of it, in words. A worker that
// a command record drives fails through the status chain (its routine
// line); the reason goes back to the command that called it, which tells it
// with the record it was reading, on the print file and the terminal
// (properties/refused_records.h). A caller that does not ask for the reason
// gets it as a line of the print file.
#pragma once

#include <string>
#include <string_view>

namespace korvane {

// REASON into WHY when the caller gave one, else three blanks and REASON
// as a line on LPU.
void give_reason(std::string* why, std::string_view reason, int lpu);

}  // namespace korvane
