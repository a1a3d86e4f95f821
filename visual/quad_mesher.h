// The four-corner quad mesher: a four-cornered region turned into a regular
// grid of four-node quadrilaterals. Q4MESH computes the grid points and the
// connectivity of an N1 x N2 grid in local numbering; subdivide_quad_element
// subdivides an existing four-node element of a caller's set of arrays into
// N1 x N2 elements (new nodes and elements appended, the first sub-element
// taking the place of the subdivided one); MEMBRN first makes the four corner
// nodes and the element from four corner points, then subdivides it.
//
// The routines work on plain arrays handed in by the caller, so the same
// code serves the quad-shell refinement (a local mesh of one shell) and the
// display shapes (the display mesh: EXPCOO, MNPCEX, MPNPCX, MASTEL, ETA,
// YZLOC, VRTXPR). All numbering is 1-based. The caller's arrays:
//   mnpc, mpmnpc  element node lists and their pointer list (element i has
//                 mnpc(mpmnpc(i)) .. mnpc(mpmnpc(i+1)-1));
//   x             three reals per node;
//   tag           one integer per node;  value  one real per node;
//   uv            two reals per node;    table  LD reals per node, of which
//                 only the first of each node's column is touched.
// The next node and next element numbers are the next free slots.
//
// Failures write their lines (an empty line before each, the text indented
// by two blanks) to LPU. A grid of more than 5000 points, or arrays too
// short for what a call appends, fails before anything is written.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

inline constexpr std::int64_t kQuadMeshMaxPoints = 5000;

// Grid points and local connectivity. CORNERS: 4 x 3 reals (corner 1
// first, in the order round the region). POINTS receives three reals per
// local point, NODELIST four local points per element (row by row from
// side 1-2), POINTERS the pointer list (pointers(1) = 1). NC points per row
// (along 1-2), NR rows (along 1-4), each at least 2; at most MAXPOINTS
// points. IERR = -1 on failure.
// Q4MESH: quad (four-node) mesh.
void Q4MESH(ConstRealView corners, RealView points, IntArray nodelist, IntArray pointers, std::int64_t nc,
            std::int64_t nr, std::int64_t maxpoints, int lpu, int& ierr);

// The mesh a quad is meshed into: the element node lists MNPC (pointer list
// MPMNPC) and per node its coordinates X (three reals), its TAG, VALUE, UV
// (two reals) and LD reals of TABLE (none when LD is 0).
struct QuadMeshArrays {
    IntArray mnpc{}, mpmnpc{};
    RealView x{};
    IntArray tag{};
    RealView value{}, uv{}, table{};
    std::int64_t ld = 0;
};

// Subdivides one four-node element into a grid (prints as Q4MSH1).
// Subdivides element IEL (its first four nodes are corners 1-4) into N1 x N2
// elements, N1 along side 1-2 and N2 along side 1-4; nothing when
// N1 + N2 <= 2. Sub-element 1 (at corner 1) overwrites IEL's node list; the
// others become elements NE, NE+1, ...; the new nodes take NN, NN+1, ... row
// by row, corners skipped. Every grid point gets its coordinates and the
// interpolated value and uv of the corners, the tag and the first table
// entry of corner 4. NE grows by N1 N2 - 1, NN by (N1+1)(N2+1) - 4.
// IERR = -1 on failure ("*** ERROR IN Q4MSH1 ***").
void subdivide_quad_element(std::int64_t iel, std::int64_t& ne, std::int64_t& nn, std::int64_t n1, std::int64_t n2,
                            const QuadMeshArrays& mesh, int lpu, int& ierr);

// MEMBRN: membrane, one quad made and meshed.
// Makes nodes NN .. NN+3 at the four corners of CORNERS (4 x 3 reals) with
// tag IVAL, values 1.0 .. 4.0 and uv 0, the element NE of those four nodes,
// and subdivides it into N1 x N2 elements with subdivide_quad_element (N1 and
// N2 below 1 become 1, written back). The nodes the subdivision adds have
// value 0.0. On a failure of subdivide_quad_element:
// "*** ERROR IN MEMBRN ***" and IERR decremented; the corners and the
// element stay.
void MEMBRN(std::int64_t& nn, std::int64_t& ne, const QuadMeshArrays& mesh, ConstRealView corners, std::int64_t ival,
            std::int64_t& n1, std::int64_t& n2, int lpu, int& ierr);

}  // namespace korvane
