// What the ABAQUS reader did not read, said once its passes have run: the
// keyword lines that no pass took (with their data lines: *HEADING, *STEP,
// a *DAMPING of a material, a misspelt *CLAOD, a lone "*", ...) and the
// data lines the passes noted as passed over (a *PLASTIC table after its
// first line), one line per kind with the count and the line numbers, on
// the terminal and the print file. The passes mark what they read
// (abaqus_support.h: mark_read, note_passed_over).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
class AbaqusScan;  // abaqus_scan.h
namespace aba {
struct FileFacts;  // abaqus_support.h
}  // namespace aba


// One kind of line not read: its name as the listing gives it, and the
// numbers of its lines in the file, in order.
struct LinesNotRead {
    std::string kind;
    std::vector<std::int64_t> lines;
};

// The keyword lines of the file on LRU that no pass marked as read, by
// kind in the order of their first line (the keyword as written, upper
// case; a name that is no keyword of the format and an empty keyword line
// said so), then the data lines noted as passed over, by kind likewise.
// The reader is restarted and left at the end of the file. IERR is
// decremented when the file cannot be walked.
std::vector<LinesNotRead> lines_not_read(AbaqusScan& scan, const aba::FileFacts& facts, int lru, int lto, int& ierr);

// Writes the listing of lines_not_read on LTO and LPU (nothing when all was
// read): a head line, then one line per kind with its count and its line
// numbers, all of them on the print file, the first ten on the terminal.
void list_lines_not_read(AbaqusScan& scan, const aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr);

}  // namespace korvane
