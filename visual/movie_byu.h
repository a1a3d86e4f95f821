// The MOVIE.BYU writer: the model as a surface file "movbyu.mg", either the
// finite-element mesh itself (display mode 1) or the display mesh in which
// every member is expanded into its cross-section (any other mode; modes
// other than 0 and 2 join coincident display nodes into one part).
// In mode 1 every element is one polygon over its nodes, a six-node
// triangle walking round its edge (corner, mid-side, corner, ...); the
// display mesh tells on the print file and the terminal what it does not
// draw.
//
// File: a line of four counts (parts, nodes, polygons, list entries; 5I8),
// one line per part (first and last polygon; 2I8), one per node (3E12.5,
// single precision), and per polygon its nodes in reverse order with the last
// one negated (10I8, ten to a line). A file whose counts or node numbers
// would reach 10,000,000 is refused: its I8 fields would run together.
#pragma once

#include <cstdint>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The writer of output format 6, from M, which it leaves as it was (the
// display mesh is the writer's own). Failures: "*** ERROR IN MOVBYU ***" on
// the print unit after the failing step's lines, the model's status -1.
// MOVBYU: MOVIE.BYU writer.
void MOVBYU(const ModelReader& m);

// The file body on UNIT: NPART parts of MPART (first, last polygon), NNODE
// nodes of X (3 per node), NPOLY polygons of MNPC with the pointer list
// MPMNPC (NPOLY + 1 entries from 1).
// WRMOVI: write MOVIE file.
void WRMOVI(std::int64_t npart, ConstIntArray mpart, std::int64_t nnode, std::int64_t npoly, ConstRealView x,
            ConstIntArray mnpc, ConstIntArray mpmnpc, int unit);

}  // namespace korvane
