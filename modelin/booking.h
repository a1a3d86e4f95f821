// Booking of the model arrays: SESMAN books every array of the model (nodes,
// elements, geometries, materials, eccentricities, local axes,
// transformations, loads, groups, node sets, parts, piles and soil, blades,
// weld lines) under its fixed name, from the counts that the sizing pass has
// put into MSTRU, before a reader fills them.
//
// The lengths are upper bounds, computed in 64 bits: a length that does not
// fit the work array makes its booking fail (never a wrap), and SESMAN then
// reports the work-array size.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

class Model;

// The row counts that the booking derives from the counts in MSTRU.
struct ModelRoom {
    std::int64_t nnp = 0;  // node rows (NNP_B)
    std::int64_t nel = 0;  // element rows (NEL_B)
    std::int64_t nge = 0;  // geometry rows (NGE_B)
    std::int64_t nma = 0;  // material rows (NMA_B)
    std::int64_t ntr = 0;  // node-transformation rows (NTR_B)
    std::int64_t nec = 0;  // eccentricity rows before the model changes (NEC_B)
    std::int64_t nxe = 0;  // eccentricity rows (NXE_B)
    std::int64_t nwn = 0;  // words of the element node lists (NWN_B)
    std::int64_t nwp = 0;  // words of their pointer array (NWP_B, at least NEL_B + 1)
    std::int64_t nlo = 0;  // local-axis rows (NLO_B)
};

// Reads the counts from MSTRU and derives the row counts. ierr is
// decremented when a parameter cannot be read.
ModelRoom model_room(ConstIntArray mstru, int lpu, int& ierr);

// Books every model array; iw is the main work array and mstru the
// parameter store (the named array MSTRU). rw is passed through. ierr is
// unchanged on success and -1 after a failure (the part bookings decrement
// it directly).
// SESMAN: SESAM manager: the booking of the model arrays.
void SESMAN(IntArray iw, ConstRealView rw, ConstIntArray mstru, int lpu, int& ierr);

// The elements of every node, for a reader that has put the element node
// lists MNPC/MPMNPC of NEL elements over NNP nodes into the model: counts
// the elements at each node (GTMXNP, its messages as COUNT_LPU says), books
// MNELNP (NNP words) and MELNP (MXELNP slots a node, MXELNP the most
// elements at one node) in "STRU", puts MXELNP and fills both (MKELNP, its
// messages as FILL_LPU says). A node outside 1..NNP (or, COUNT_LPU > 0, a
// node without elements) ends it after the count's lines, MELNP not booked.
// Failures step the status of M. Returns MXELNP (0 after such an end).
std::int64_t book_node_elements(const Model& m, std::int64_t nel, std::int64_t nnp, int count_lpu, int fill_lpu);

}  // namespace korvane
