// The SACS reader on the frame of the foreign readers: its passes in order,
// the questions between them and the frame's own arrays.
#pragma once

#include "foreign/foreign_frame.h"

namespace korvane {

// Read mode of the SACS reader: joints, sections, groups, members and
// plates, joint weights and loads into the private work space.
void sacs_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr);
// The same; ORIGINS, when given, receives where each geometry and material
// of the private model came from (the read's table, ReaderData::origins).
void sacs_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr, PropertyOrigins* origins);

// The SACS reader's state for one run of the driver, handed to each of its
// modes: what the read mode takes from the run (units, row widths, the
// result prefix) for the count and copy modes. Owned by the driver's run.
struct SacsReaderState {
    FrameContext frame;
};

// The SACS reader on the frame (MODE 2, 4 or 5).
int SACINP(SacsReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode);

}  // namespace korvane
