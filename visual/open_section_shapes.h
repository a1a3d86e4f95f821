// Arbitrary open sections (display code 4): a thin-walled outline of points
// joined by plate segments, drawn as one strip per segment between equally
// spaced stations (ARBOPN, each segment divisible across its width by its
// own count of the packed mesh words), or at given station positions with
// shared corner nodes (open_section_at_stations, when MESH(5) = -99).
#pragma once

#include <cstdint>

#include "visual/display_shapes.h"

namespace korvane {

// ARBOPN: arbitrary open section (display shape).
void ARBOPN(DisplayMesh& dm, const ShapeCall& call, int& ierr);
// The arbitrary open section at given station positions, its corner nodes
// shared (display shape; fails as ARBOPN).
void open_section_at_stations(DisplayMesh& dm, const ShapeCall& call, int& ierr);

// The nodes, polygons and entries of the section for the mesh row M
// (defaults applied) and the outline of CALL's row.
ShapeSize open_section_size(const std::array<std::int64_t, 5>& m, const ShapeCall& call);

}  // namespace korvane
