// Wings (display code 9: a 16-point aerofoil profile scaled to the chord,
// constant or tapered and twisted) and ice floes (display code 15: a closed
// vertical cylinder on the element's first node).
#pragma once

#include <array>
#include <cstdint>

#include "visual/display_shapes.h"

namespace korvane {

void WING(DisplayMesh& dm, const ShapeCall& call, int& ierr);
void ICE(DisplayMesh& dm, const ShapeCall& call, int& ierr);

// Room of the wing (code 9) or the floe (code 15) for the mesh row M
// (defaults applied).
ShapeSize wing_ice_size(int code, const std::array<std::int64_t, 5>& m, const ShapeCall& call);

}  // namespace korvane
