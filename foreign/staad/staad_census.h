// The lines of a STAAD file that the reader's passes did not take, named at
// the end of the reading so that nothing of the file is passed over in
// silence. Each pass marks the lines it carries into the model, or
// announces as not carried (Reading::taken); the census walks the file once
// more and gives every line no pass took a kind: the command it belongs to
// (a data line belongs to the command line above it, a line inside a block
// such as START JOB INFORMATION ... END to the block). One line per kind,
// on the terminal and the print file, says why its lines are not read and
// lists their numbers:
//
//    *** Lines of frame.std not read:
//    *** Not read: JOINT LAOD (no such command), 2 line(s): 12-13
//    *** Not read: PERFORM ANALYSIS (an analysis command), 1 line(s): 40
//
// A command word this reader does not know (a misspelt one) is "no such
// command"; the words are those of the published command input (STAAD.Pro
// Help, TR. Technical Reference of STAAD Commands), each compared on its
// first characters as the passes compare them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {
namespace stad {

struct Reading;

// The census of the reading RD of the file NAME (every pass done): the
// lines not taken, after a line naming the file, one line per kind, on LTO
// and LPU. IERR stepped after a failing read.
void census(Reading& rd, std::string_view name, int lto, int lpu, int& ierr);

// The kind of a command line from its first two items (upper case; W2 empty
// when the second item is no word): its name and why its lines are not
// read; UNKNOWN when no command of the input begins so.
struct CommandKind {
    std::string name;
    std::string_view why;
    bool unknown = false;
};
CommandKind command_kind(std::string_view w1, std::string_view w2);

// Lines of one kind not read: its name, why, and their file lines.
struct UnreadLines {
    std::string name;
    std::string_view why;
    std::vector<std::int64_t> lines;
};
// " *** Not read: NAME (WHY), N line(s): RANGES" on LTO (at most twelve
// ranges) and LPU (all of them).
void announce_unread(Reading& rd, const UnreadLines& u, int lto, int lpu);

// Line numbers as ranges: "2-4, 7, 9-12" (ascending numbers); at most MOST
// ranges, then ", ...".
std::string line_ranges(const std::vector<std::int64_t>& lines, std::size_t most);

}  // namespace stad
}  // namespace korvane
