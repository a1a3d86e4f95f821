// The number of divisions of each beam that a refinement asks for, from a
// target element length per beam (the MKMISC command's REFINE records).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The beams whose divisions are counted, with their geometries.
struct DivisionModel {
    std::int64_t nel = 0;             // the elements of the model
    ConstIntArray mnpc{}, mpmnpc{};   // their node lists (MNPC from MPMNPC(e))
    ConstIntArray meltyp{};           // the type of each element
    ConstIntArray melgeo{};           // the geometry of each element
    ConstIntArray mgetyp{};           // the type of each geometry
    ConstRealView tcrgeo{};                // the geometry rows, MXGEPR reals each
    std::int64_t mxgepr = 0;          // the reals of a geometry row
    ConstRealView tcoord{};                // the node coordinates, three reals a node
};

// For every element e = 1..NEL of type 15 (beam) with |TLEN(e)| >= 1.0E-6:
// L = the distance between its first and second node (TCOORD); the length
// unit is TLEN(e) when it is positive, else |TLEN(e)| times the outer
// diameter (geometry word 2 of TCRGEO, MXGEPR reals per geometry) when the
// element's geometry is a pipe (MGETYP 1), else |TLEN(e)|; NDIV(e) = L / the
// unit rounded to the nearest integer (halves away from zero; 0 is
// possible). Other elements keep their NDIV. A beam shorter than 1.0E-6:
// "*** ERROR IN MOD_0142 ***" on LPU and IERR = -1; the counts of the beams
// before it are already set. A count that does not fit an integer (a unit of
// 0) fails the same way after the line "   Divisions out of range, element (int.)  : "
// with the element.
void beam_division_counts(const DivisionModel& m, IntArray ndiv, ConstRealView tlen, int lpu, int& ierr);

}  // namespace korvane
