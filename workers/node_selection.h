// Selections of nodes by position for node sets: a band on one axis, a
// line segment, a box, a band of shell nodes, and the removal of repeated
// nodes from a selection. The geometric tests of a point on a segment and
// in a box are shared with the group selections.
//
// A selection is a list of internal node numbers, cleared first and then
// filled in ascending node order; the caller owns it. Coordinates are
// TCOORD (three reals per node). A box is two opposite corners (x1, y1, z1,
// x2, y2, z2) in any order, a segment its start and end point, six reals.
// Failures write their line through put_message_line to LPU and set IERR to -1.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// LIST := the nodes whose coordinate IAXIS (1 x, 2 y, 3 z) lies in
// [VALUE - |TOL|, VALUE + |TOL|]. IAXIS outside 1..3: an empty list,
// "*** ERROR IN MOD_0041         ***" and IERR = -1.
void nodes_in_band(int iaxis, double value, double tol, std::int64_t nnp, ConstRealView tcoord,
                   std::vector<Word>& list, int lpu, int& ierr);

// The foot point of X on the segment P1→P2 as a fraction of its length
// (GTXHIT) when X lies within TOL of the line through the points (PTLDIS),
// else -1.0E20.
// PTONLN: point on line.
double PTONLN(ConstRealView p1, ConstRealView p2, ConstRealView x, double tol);
// 1 when X lies in the box (faces included), else 0.
// PTINBX: point in box.
int PTINBX(ConstRealView box, ConstRealView x);

// LIST := the nodes on the segment LINE: within TOL of its line, foot point
// between its ends (both included). A segment of zero length selects none.
// SELNLN: select nodes on a line.
void SELNLN(ConstRealView line, double tol, std::int64_t nnp, ConstRealView tcoord, std::vector<Word>& list);
// LIST := the nodes in the box BOX.
// SELNBX: select nodes in a box.
void SELNBX(ConstRealView box, std::int64_t nnp, ConstRealView tcoord, std::vector<Word>& list);

// A band on one axis: the coordinates in [VALUE - |TOL|, VALUE + |TOL|].
struct AxisBand {
    int iaxis = 0;       // the axis: 1 x, 2 y, 3 z
    double value = 0.0;  // the middle of the band
    double tol = 0.0;    // its half width (the sign does not count)
};

// As nodes_in_band, but only nodes whose elements (through INDEX) are all
// membranes or shells (types 9, 24, 25); a node without elements counts.
// IAXIS outside 1..3: "*** ERROR IN MOD_0045         ***", IERR = -1.
void shell_nodes_in_band(const AxisBand& band, const NodeElementIndex& index, ConstIntArray meltyp, std::int64_t nnp,
                         ConstRealView tcoord, std::vector<Word>& list, int lpu, int& ierr);

// Keeps the first occurrence of each entry of LIST, in order. SEEN marks
// the numbers met (a new round is started here).
// NSUNIQ: node set unique.
void NSUNIQ(std::vector<Word>& list, StampMarks& seen);

}  // namespace korvane
