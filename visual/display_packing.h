// Small packing services of the display shapes and the mesh command: the
// base-100 four-integer word, the mesh words of an arbitrary open section,
// the packed vertex id of a display node, the sequence filler and the copy
// of single-precision reals into 8-byte reals.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Mode 1 packs A, B, C, D (each 0 .. 99) into WORD as
// a*1000000 + b*10000 + c*100 + d; mode 2 unpacks WORD into them; any other
// mode does nothing.
// PACK4I: pack four integers.
void PACK4I(std::int64_t& a, std::int64_t& b, std::int64_t& c, std::int64_t& d, std::int64_t& word,
            int mode);

// The per-segment interval counts of an arbitrary open section in four
// words (PACKED). Mode 1 stores COUNT values of VALUES: up to 16 as four
// four-integer words (values after the count read as 0), more as
// (-count, first value, 0, 0). Mode 2 fetches: VALUES is cleared (99
// places, or all it has when fewer), M1OUT = M1IN when positive, else 2,
// and COUNT and VALUES come back from the words (a first word -n gives n
// copies of the second word; otherwise COUNT is the place before the first
// 0 among the 16 values, or 16 when there is none or the first is 0). Any
// other mode, or more values than VALUES holds: "*** ERROR IN ARBOPN_STO ***"
// and IERR = -1.
// ARBOPN_STO: arbitrary open section, interval counts stored.
void ARBOPN_STO(int mode, std::int64_t m1in, std::int64_t& m1out, std::int64_t& count, IntArray values,
                IntArray packed, int lpu, int& ierr);

// The vertex id R = ID + (1000 a + b) / 1000000 (a, b in 0 .. 999): mode 1
// packs into R, mode 2 unpacks from R (ID truncated towards zero); any other
// mode does nothing. Never fails.
// IDPACK: id pack.
void IDPACK(double& r, std::int64_t& id, std::int64_t& a, std::int64_t& b, int mode);

// LIST(i) = i for i = 1 .. N.
// Fills a list with 1, 2, ..., N.
void fill_sequence(IntArray list, std::int64_t n);

// D(i) = S(i), i = 1 .. N, S holding single-precision reals word by word;
// nothing when N <= 0.
// SGLTOD: single to double.
void SGLTOD(ConstIntArray s, RealView d, std::int64_t n);

}  // namespace korvane
