// Region selection: the elements whose centre lies in a region (a box, a
// slab about a plane, a tube, a sector about the x axis, a cone, a sphere)
// or whose number is in a list get a flag, which model limiting, shrink and
// extract, element merging and the element print read.
//
// A region record is a row of reals: v1 rounded is the kind, its absolute
// value the region, its sign the sense of the flags:
//   1 box      v2..v4, v5..v7 two opposite corners (faces inside)
//   2 slab     v2..v4, v5..v7, v8..v10 three points of a plane; v11 the
//              largest distance from the plane
//   3 list     v2 the count n, v3 .. v(n+2) internal element numbers
//   4 tube     v2..v4 axis start, v5..v7 axis end, v8 inner and v9 outer
//              radius
//   5 sector   v2, v3 lower and upper x; v4, v5 first and last angle
//              (degrees) about the x axis, measured from z towards y
//   6 cone     axis start and end as the tube; v8 radius at the start, v9
//              at the end
//   7 sphere   v2..v4 centre, v5 radius
// The tube, cone and sphere tests allow a slack of 0.0001.
//
// The element centre is the mean of its node coordinates, each shifted by
// the element's eccentricity at that node (rows of 9 reals in ECC).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/element_placement.h"

namespace korvane {

// FLAGS(1..NEL) from the region record REGION. A positive kind sets every
// flag to 1 and the elements inside to 0 (the region is kept); a negative
// kind sets every flag to 0 and the elements inside to 1 (the region is
// removed); kind 0 sets every flag to 1 and fails. An element of more than
// 1000 nodes, a failed gathering of its coordinates, a failed plane test or
// a kind outside 1..7: two empty lines and "   Error in *EXTREL*  ",
// IERR = -1. A negative count of a list region: ELMDEF's lines, then the
// same. Nothing when NEL < 1.
// EXTREL: extract elements by region. Reads all of EL (eccentricities rows
// of nine reals).
void EXTREL(ConstRealView region, const ElementPlacement& el, IntArray flags, int lpu, int& ierr);

// 1 when the point X lies in the tube about P1 → P2 between the radii R1 and
// R2 and between its end planes, else 0.
// INCYLR: in cylinder.
int INCYLR(ConstRealView p1, ConstRealView p2, ConstRealView x, double r1, double r2);
// 1 when X lies in the sector S (v2 .. v5 of a sector record), else 0.
// INSECT: in sector.
int INSECT(ConstRealView s, ConstRealView x);
// 1 when X lies in the cone about P1 → P2 of radius R1 at P1 and R2 at P2.
// INCONE: in cone.
int INCONE(ConstRealView p1, ConstRealView p2, ConstRealView x, double r1, double r2);
// 1 when X lies in the sphere of centre C and radius R.
// INSPHR: in sphere.
int INSPHR(ConstRealView c, double r, ConstRealView x);

}  // namespace korvane
