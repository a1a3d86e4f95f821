// PILEGEN: pile definitions for a later run. Each record gives a pile from
// an existing head node pointing away from a guide node: a new tip node
// below its segments, the PILE record, its PILEGEO (first segment) and,
// for more than one segment, its PILE_D-T table of levels from the mudline.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "workers/generated_records.h"

namespace korvane {

// The lines of every PILEGEN record of the store into OUT (without the
// closing lines, which the command adds). Tip ids count up from P x K past
// every model node id and every tip generated before. Failures: an empty
// line and "  *** ERROR IN Pro_PileGen ***", for input errors then the
// quoted heading and the detail line (value count less one; node id;
// distance F12.4 and the pile id; segment count above 100; a pile id given
// by an earlier record, "   Pile ID given twice                   : " and
// the id); IERR = -1.
void Pro_PileGen(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp, ConstIntArray mnpex,
                 ConstRealView tcoord, GeneratedData& out, int lpu, int& ierr);

}  // namespace korvane
