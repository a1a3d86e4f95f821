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
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

namespace stad {
struct Reading;
}

inline constexpr int kStadAllItems = -99;  // STAD_RDMIX: every item of the line
inline constexpr int kStadTextWidth = 16;
inline constexpr int kStadUnitWidth = 8;

// Starts a pass of the reading RD: rewinds its unit and opens the
// free-format reader on it (messages to LPU, no echo). Nothing is done when
// the unit is below 1. When the reader cannot be opened: the error lines to
// LPU and IERR decremented.
void STAD_OPEN(stad::Reading& rd, int lpu, int& ierr);
// The same on unit LU outside a reading (the format test's scan).
void STAD_OPEN(int lu, int lpu, int& ierr);

// Searches forward from the reader's position for the line whose first item
// begins with the first LEN1 characters of CMD1 and, when LEN2 > 0, whose
// second item begins with the first LEN2 characters of CMD2 (commands in
// upper case). Every UNIT line met on the way, the found line included, is
// applied to UNITS. Not found before the end of the file: LEN1 := 0. A read
// error or a bad UNIT line: "*** Unknown identificator" to LPU and IERR
// decremented. Only the forward search exists: DIRECTION is not looked at.
void STAD_FNDCMD(std::string_view cmd1, int& len1, std::string_view cmd2, int len2,
                 std::span<std::string> units, std::string_view direction, stad::Reading& rd, int lpu,
                 int& ierr);

// Item lists that grow as a line needs: when they are full, GROW is asked
// for longer ones (new items kind 0, value 0.0 and 16 blanks), and gives
// their spans; false when they hold the most they may, and the line is
// refused as by lists of that length. Lists sized for the longest line a
// file may hold cost their allocation for every reading of a small file.
struct StadMoreRoom {
    bool (*grow)(void* owner, std::span<int>& kinds, std::span<double>& values, std::span<std::string>& texts) =
        nullptr;
    void* owner = nullptr;
    bool more(std::span<int>& kinds, std::span<double>& values, std::span<std::string>& texts) const {
        return grow != nullptr && grow(owner, kinds, values, texts);
    }
};
// The item lists STAD_RDMIX and STAD_RDPACK read a line into:
// the kind, value and text of each item, the first word of a line that
// starts with a text, and the caller's room for the text of one item.
struct StadItemLists {
    std::span<int> kinds;
    std::span<double> values;
    std::span<std::string> texts;
    std::string& first_word;
    std::string& item;
    StadMoreRoom more{};  // how the lists grow (none: they do not)
};

// Reads the next logical line (a ";" an item of its own, a line ending in the
// item "-" continued on the next line) into the item lists. NITEM on entry:
// kStadAllItems reads every item; any other value reads a data line, which
// stops with NITEM = 0 and the word in FIRST_WORD when the line starts with a
// text. On return NITEM is the number of items, 0 for such a line, -1 at the
// end of the data. A read error, or a line with more items than the lists
// hold, writes the error lines to LPU and decrements IERR. ITEM is the
// caller's room for the text of one item, kept from line to line so that
// an item's text is not a new string each time. Lists that grow (MORE)
// are asked for more room when they are full.
void STAD_RDMIX(int& nitem, const StadItemLists& lists, stad::Reading& rd, int lpu, int& ierr);

// Applies a UNIT line (items 1..NITEM of TEXTS) to the unit words: a length
// word sets word 1, a force word word 2, in any order. Item 1 not beginning
// with "UNIT": the error lines and IERR = -1. A word that names no unit is
// refused ("   Unit not read: " and the word) with IERR = -1. Without unit
// words (an empty UNITS) nothing is taken or refused.
void Stad_Units(int nitem, std::span<const std::string> texts, std::span<std::string> units, stad::Reading& rd,
                int lpu, int& ierr);

// The item at the free-format reader's cursor as the command search takes
// it: the text (WIDTH characters) of a word or another text item, the
// cursor moved past it; false for a number, a comment or the end of the
// line.
bool STAD_TEXTAT(std::string& text, int width);

// The STAAD format test: yes (-1) when the file on LU holds the command made
// of WORD1 (LEN1 characters compared) and WORD2 (LEN2 compared), and the
// search raised no error; else 0. Leaves the file rewound.
int STAD_CMDCHK(std::string_view word1, std::string_view word2, int len1, int len2, int lu);

}  // namespace korvane

namespace korvane {

// STAD_RDMIX followed by the split of the line into packages at its ";"
// items: NPACK packages, package k covering items PSTART[k-1] .. PSTART[k]-2
// (1-based) and closed by the ";" item PSTART[k]-1. A line not ending with a
// ";" gets one appended. NITEM <= 0 on return: no packages.
void STAD_RDPACK(int& nitem, const StadItemLists& lists, int& npack, std::vector<int>& pstart, stad::Reading& rd,
                 int lpu, int& ierr);

// Decodes items 1..NITEM into ids: whole numbers from 1 to the largest id
// (ids::kLargestId), a number followed by a word starting with "T" (TO) and
// a bound giving the ids up to that bound, every S-th with "BY S" after it.
// Any other item, a range that runs backwards or that names more ids than
// a model read here holds (kMostListed): the error lines with the item's
// index and what is wrong, IDS empty and IERR := -1.
void Stad_ID_List(int nitem, std::span<const int> kinds, std::span<const double> values,
                  std::span<const std::string> texts, std::vector<std::int64_t>& ids, stad::Reading& rd, int lpu,
                  int& ierr);
// The same without lines: empty, or why the items are no id list and at
// which item (BAD).
std::string stad_id_items(int nitem, std::span<const int> kinds, std::span<const double> values,
                          std::span<const std::string> texts, std::vector<std::int64_t>& ids, int& bad);
// The most joints, and the most elements, that the reader holds; a list
// names no more of either.
inline constexpr std::int64_t kMostListed = 50'000;

// The free work space split for command records: RESERVED words kept, the
// rest halved (reals) and divided into a pointer list and records.
void STAD_SPCCHK(std::int64_t free_words, std::int64_t reserved, std::int64_t& nrec, std::int64_t& nwords);

// Conversion factors of the unit words to metres and newtons.
void STAD_FUNIT(std::span<const std::string> units, double& length, double& force, double& third);

// Characters I1..I2 of the last physical line of the logical line read last
// by STAD_RDMIX (its ";" spread), blank padded to WIDTH, as FIIRAW gives them.
std::string STAD_RAW(stad::Reading& rd, int i1, int i2, int width);

// One line back on the reader, the reader's line count with it, so that
// STAD_LINENO stays the file's line number.
void STAD_BACK(stad::Reading& rd);
// The file line number (comment and blank lines counted) at which the
// logical line read last by STAD_RDMIX began.
std::int64_t STAD_LINENO(const stad::Reading& rd);

// N as text, left-justified (at most 12 characters).
std::string STAD_I2CH(std::int64_t n);

// The axis swap of NSET sets of N columns of M components: components |I|
// and |J| exchanged, the moved values scaled by the signs of I and J (also
// components |I|+3 and |J|+3 when M >= 6).
void SWAPIC(IntArray a, std::int64_t m, std::int64_t n, std::int64_t nset, int i, int j);
// SWAPRC: SWAPIC for a real array (swap real components).
void SWAPRC(RealView a, std::int64_t m, std::int64_t n, std::int64_t nset, int i, int j);

}  // namespace korvane
