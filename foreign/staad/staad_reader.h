// The STAAD reader on the foreign-reader frame: its passes in order, the
// frame's own steps between them, the questions, and the axis swap.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "foreign/foreign_frame.h"

namespace korvane {

void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr);
// The same on the frame: ORIGINS, when given, receives where each geometry
// and material of the private model came from.
void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr, PropertyOrigins* origins);
// The same; INDEX_LINES false has the line reader read every line (no
// lines are held in memory), for the tests that compare the two. ORIGINS,
// when given, receives where each geometry and material of the private
// model came from (the reading's table, Reading::origins).
void staad_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, bool index_lines, int& ierr,
                  PropertyOrigins* origins = nullptr);

// The STAAD reader's state for one run of the driver, handed to each of its
// modes: what the read mode takes from the run (units, row widths, the
// result prefix) for the count and copy modes. Owned by the driver's run.
struct StaadReaderState {
    FrameContext frame;
};

// The STAAD reader on the frame (MODE 2, 4 or 5).
int STDINP(StaadReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode);

}  // namespace korvane
