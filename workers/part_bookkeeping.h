// Internal parts: generators that add whole components to the model (the
// main and auxiliary piles of a monopile) put them into parts of their own,
// with a name, a row of display data and the part number on each element.
//
// Internal parts stand behind the user parts: internal part i is row
// nUsrPart + i of MPARTINF (ten words) and ICPARTID (forty words), and
// MELPART holds that row number. iPart counts the internal parts, nIntPart
// is their room, nPart = nUsrPart + iPart. The structure-file writer writes
// the user parts only.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// Row IPART of MPARTINF := D1, D2, D5, D6, D7, D3, D4, 0, 0, 0; row IPART
// of ICPARTID := NAME without trailing blanks, cut to 40 characters, one
// character per word (CH2INT). A row beyond the arrays, or a failing text
// conversion: "*** ERROR IN PART_001 ***" through put_message_line to LPU, IERR = -1.
void set_part_row(std::int64_t ipart, std::string_view name, const std::array<Word, 7>& d,
                  IntArray icpartid, IntArray mpartinf, int lpu, int& ierr);

// Makes internal part iPart + 1 (row nUsrPart + iPart + 1) with NAME and
// the data D1..D7 (set_part_row), stores iPart and nPart, and sets MELPART(i)
// to its row for every i = 1..N whose KEYARR(i) is one of KEYS. No room
// (iPart + 1 > nIntPart) or an array not found: "*** ERROR IN Part_010 ***"
// through put_message_line to LPU, IERR = -1, nothing changed.
void add_internal_part(IntArray iw, std::string_view name, const std::array<Word, 7>& d,
                       ConstIntArray keyarr, std::int64_t n, std::span<const Word> keys, int lpu,
                       int& ierr);

}  // namespace korvane
