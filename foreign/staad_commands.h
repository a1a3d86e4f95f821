// Reading STAAD input: the start of a pass, the forward command search with
// the UNIT commands met on the way, the reading of one logical line into
// item lists, and the STAAD format test.
//
// The file is read through the free-format reader: letters upper-cased, a
// line with "*" in column 1 a comment, items separated by blanks only (a
// comma belongs to its item), one read past the end tolerated per opening.
//
// Item lists are three parallel lists, 1-based in the terms of the reader
// (0-based in the spans): kind (1 integer, 2 real, 3 text, 0 a removed
// continuation mark), value (0.0 for a text), text (16 characters, blank for
// a number). Unit words are texts of 8 characters: word 1 the length unit,
// word 2 the force unit.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvane {

inline constexpr int kStadAllItems = -99;  // STAD_RDMIX: every item of the line
inline constexpr int kStadTextWidth = 16;
inline constexpr int kStadUnitWidth = 8;

// Starts a pass: rewinds LU and opens the free-format reader on it (messages
// to LPU, no echo). Nothing is done when LU < 1. When the reader cannot be
// opened: the error lines to LPU and IERR decremented.
void STAD_OPEN(int lu, int lpu, int& ierr);

// Searches forward from the reader's position for the line whose first item
// begins with the first LEN1 characters of CMD1 and, when LEN2 > 0, whose
// second item begins with the first LEN2 characters of CMD2 (commands in
// upper case). Every UNIT line met on the way, the found line included, is
// applied to UNITS. Not found before the end of the file: LEN1 := 0. A read
// error or a bad UNIT line: "*** Unknown identificator" to LPU and IERR
// decremented. Only the forward search exists: DIRECTION is not looked at.
void STAD_FNDCMD(std::string_view cmd1, int& len1, std::string_view cmd2, int len2,
                 std::span<std::string> units, std::string_view direction, int lu, int lpu,
                 int& ierr);

// Reads the next logical line (a ";" an item of its own, a line ending in the
// item "-" continued on the next line) into the item lists. NITEM on entry:
// kStadAllItems reads every item; any other value reads a data line, which
// stops with NITEM = 0 and the word in FIRST_WORD when the line starts with a
// text. On return NITEM is the number of items, 0 for such a line, -1 at the
// end of the data. A read error, or a line with more items than the lists
// hold, writes the error lines to LPU and decrements IERR.
void STAD_RDMIX(int& nitem, std::span<int> kinds, std::span<double> values,
                std::span<std::string> texts, std::string& first_word, int lu, int lpu, int& ierr);

// Applies a UNIT line (items 1..NITEM of TEXTS) to the unit words: item 2
// chooses the length word, item 3 the force word; other words leave them as
// they are. Item 1 not beginning with "UNIT": the error lines and IERR = -1.
void Stad_Units(int nitem, std::span<const std::string> texts, std::span<std::string> units, int lpu,
                int& ierr);

// The STAAD format test: yes (-1) when the file on LU holds the command made
// of WORD1 (LEN1 characters compared) and WORD2 (LEN2 compared), and the
// search raised no error; else 0. Leaves the file rewound.
int STAD_CMDCHK(std::string_view word1, std::string_view word2, int len1, int len2, int lu);

}  // namespace korvane
