// The per-pile records read after the piles: the pile-option sets of the
// PILEOPT records (curve scale factors and spring damping by depth, cyclic
// and rate soil data) linked to piles, the material by depth of the PILEMAT
// records and the beam geometry by depth of the PILEGEO records whose first
// value is -9876.
//
// PILEOPT record: v1 keyword (1..5), v2 set id, v3 sub-option (1..4), then
// m = (n - 3) / 2 pairs (sub-options 1..3) or pile ids (sub-option 4).
// Keywords 1 and 4 build the columns of PILEOPT (ids in MPILEOPT): value 1
// the column length, values 2..4 the positions of blocks 1..3, value 5 the
// first position after block 3, blocks from value 11 on, each a count and
// its pairs in the record's reverse order. Keyword 2 makes a column of
// -9876 and the record's values from v2 on. Keywords 3 and 5 fill SOILCYC
// and SOILRATE (three blocks a set, at values 1, MxPilOpt + 1, 2 MxPilOpt +
// 1, pairs in the record's order). Sub-option 4 links the set to piles:
// MPILE value 9 (keyword 1), 10 (3), 11 (4) or 12 (5).
//
// PILEMAT record: v1 pile id (-987: every pile), then rows of (upper,
// lower, material id). Geometry-by-depth record: PILEGEO -9876, v2 pile id
// (-987: every pile), then rows of (upper, lower, geometry id). Levels are
// relative to the mudline of the pile's soil profile; a pile holds at most
// 100 rows; the tables hold internal indices.
//
// Failures: an empty line and the routine line first, then after two empty
// lines the record heading and the detail lines; IERR = -1.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "soil/pile_model.h"

namespace korvane {

void Pro_PileOpt(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, SoilArrays& s, const PileTables& t,
                 int lpu, int& ierr);

// The material rows of the piles into T.PILMATZ, material ids among the
// first M.nma materials.
void Pro_PileMat(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, PileTables& t, const PileModel& m,
                 int lpu, int& ierr);

// The geometry rows into T.PILGEOZ, geometry ids among the first M.nge.
void Pro_PileGeo(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, PileTables& t, const PileModel& m,
                 int lpu, int& ierr);

// The id (third value, rounded) of the first of at most NROW rows (upper,
// lower, id) of TABLE with lower <= Z <= upper; 0 when a zero row (upper and
// lower both 0) comes first or no row matches.
// ZROWID: z row id.
std::int64_t ZROWID(double z, ConstRealView table, std::int64_t nrow);

}  // namespace korvane
