// Scanning of ABAQUS input: the start of a pass over the file and the count
// of keyword lines. The file is read through the free-format reader: lines
// of up to 125 characters, letters upper-cased, "," separating items, a line
// with ")" in column 1 skipped, one read past the end tolerated.
#pragma once

#include <string_view>

namespace korvane {

// Starts a pass: rewinds LRU and opens the free-format reader on it with the
// ABAQUS settings (messages to LTO, no echo). Nothing is done when LRU < 1.
// IERR is decremented when the reader cannot be opened.
void ABA_OPEN(int lru, int lto, int& ierr);

// Number of lines of the file on LRU that begin with KEY (trailing blanks of
// KEY ignored, compared without regard to case; comment lines "**" never
// count). A blank KEY or LRU < 1 gives 0. The file is left at its top. IERR
// is decremented when the reader cannot be opened (the count is then 0) or a
// line cannot be read (the count so far is returned).
int ABAKWCNT(std::string_view key, int lru, int lto, int& ierr);

}  // namespace korvane
