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

#include "datastore/work_array.h"

namespace korvane {

// The writer of output format 6. Failures: "*** ERROR IN MOVBYU ***" on LPU
// after the failing step's lines, IERR = -1.
// MOVBYU: MOVIE.BYU writer.
void MOVBYU(IntArray iw, ConstRealView rw, int lpu, int& ierr);

// The file body on UNIT: NPART parts of MPART (first, last polygon), NNODE
// nodes of X (3 per node), NPOLY polygons of MNPC with the pointer list
// MPMNPC (NPOLY + 1 entries from 1).
// WRMOVI: write MOVIE file.
void WRMOVI(std::int64_t npart, ConstIntArray mpart, std::int64_t nnode, std::int64_t npoly, ConstRealView x,
            ConstIntArray mnpc, ConstIntArray mpmnpc, int unit);

}  // namespace korvane
