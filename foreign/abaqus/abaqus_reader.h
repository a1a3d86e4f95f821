// The ABAQUS reader on the foreign-reader frame (foreign_frame.h): reads an
// ABAQUS input file into the model. Its read mode first refuses the keywords
// it does not take (abaqus_check.h), then runs its passes, each from the top
// of the file: nodes, node sets and boundary conditions; materials;
// sections; elements and their section sets; the removal of the nodes that
// no element uses; the frame's own arrays (no eccentricities, no
// transformations, node masses 0); the load question; element groups;
// loads. Last, the lines no pass read are listed (abaqus_unread.h).
//
// Questions on the terminal, in this order, each asked only when LTI·LTO >=
// 1 and answered on LTI: the pipe ids ("Change Geo ID for Pipes"), the
// middle nodes of three-node beams ("Skip Midnode of 3 Node Beams"), the
// loads ("Do you want to decode Loads"); without a terminal all three are
// yes.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "foreign/foreign_frame.h"

namespace korvane {

// The ABAQUS reader's state for one run of the driver, handed to each of its
// modes: what the read mode takes from the run (units, row widths, the
// result prefix) for the count and copy modes. Owned by the driver's run.
struct AbaqusReaderState {
    FrameContext frame;
};

// The ABAQUS reader: MODE 2 read the file (unit LRUABA) into the private
// work space IWX/RWX of NWX words, 4 put the model counts into the main
// MSTRU, 5 copy the model into the main work array IW/RW. 0 on success, -1
// after the failure banner.
int ABQINP(AbaqusReaderState& state, IntArray iwx, ConstRealView rwx, std::int64_t nwx, IntArray iw, ConstRealView rw,
           int mode);

// The read-mode passes of the ABAQUS reader (the frame has opened the
// private work space). ORIGINS, when given, receives where each geometry
// and material of the private model came from: the keyword line of its
// section or material (and a section's first data line, its dimensions).
void abaqus_passes(IntArray iwx, ConstRealView rwx, const FrameContext& c, int& ierr,
                   PropertyOrigins* origins = nullptr);

}  // namespace korvane
