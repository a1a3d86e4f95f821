// Members whose sections are flat plates: the box (BOX, and BOX_IP at given
// station positions), the I-profile (IPROF) and the L-section (LSECT). Each
// places its section points at equally spaced stations along the member and
// joins matching points of consecutive stations by one quadrilateral per
// plate strip; a strip may then be divided across its width
// (subdivide_quad_element). The shape dispatch calls all of them; the
// pontoon generator of the model workers calls BOX with rows of its own.
#pragma once

#include <array>
#include <cstdint>

#include "visual/display_shapes.h"

namespace korvane {

// Box: CRO(2..4) bottom width, top width, height at end 1, CRO(5..7) at end
// 2; MESH(1) intervals, MESH(2..4) divisions of the sides, the top and the
// bottom; MESH(5) = -99 draws BOX_IP.
void BOX(DisplayMesh& dm, const ShapeCall& call, int& ierr);
// BOX_IP: box, in-plane.
void BOX_IP(DisplayMesh& dm, const ShapeCall& call, int& ierr);
// I-profile: CRO(2..4) bottom flange width, top flange width, height at end
// 1, CRO(5..7) at end 2; MESH(2) web, MESH(3) top and MESH(4) bottom flange
// divisions (the flanges' halves take half each).
// IPROF: I-profile (display shape).
void IPROF(DisplayMesh& dm, const ShapeCall& call, int& ierr);
// L-section: CRO(2..5) the legs A, B at end 1 and end 2, CRO(6..8) and
// CRO(10) the offsets P, Q, S, U, CRO(9) the angle of the principal axes.
// LSECT: L-section (display shape).
void LSECT(DisplayMesh& dm, const ShapeCall& call, int& ierr);

// Direction cosines of the angles A, B, C (radians), column by column.
// The turn of a section by its angles, as a 3 x 3 matrix.
void direction_cosines_of_angles(double a, double b, double c, std::array<double, 9>& r);

// The nodes and polygons of the plate shapes for the mesh row M (defaults
// applied): code 3 box, 2 I-profile, 6 L-section.
ShapeSize plate_shape_size(int code, const std::array<std::int64_t, 5>& m);

}  // namespace korvane
