// Two small table routines of the tubular-joint code: whether every element
// of a list maps to one value through two index tables (the chord search
// requires all elements at a joint to be tubes), and the storing of one row
// of the joint table.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// 1 when MAP2(MAP1(LIST(k))) = VAL for every k = 1..N (also when N <= 0),
// else 0. An entry that does not reach into its table (LIST(k) outside
// MAP1, MAP1(LIST(k)) outside MAP2) does not map to VAL: the result is 0.
// The chord search calls it with MELGEO, MGETYP and 1 (pipe sections).
// ONEGRP: one group (every listed entry maps to one value).
int ONEGRP(ConstIntArray list, std::int64_t n, ConstIntArray map1, ConstIntArray map2, Word val);

// TABLE(I + (j - 1)·N) = ROW(j) for j = 1..5: row I of an N × 5 table stored by
// columns. A row outside 1..N, or a table of fewer than 5·N words:
// "*** ERROR IN STJNT5 ***" after an empty line, IERR decremented, the
// table unchanged.
// Stores one row of the joint table (prints as STJNT5).
void store_joint_row(std::int64_t i, std::int64_t n, const std::array<Word, 5>& row, IntArray table, int lpu,
                     int& ierr);

}  // namespace korvane
