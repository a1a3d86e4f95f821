// Vessels and equipment, drawn from built-in template meshes rather than
// from a cross-section: the template of the element's form is scaled,
// placed and appended to the display mesh with place_display_patch.
//
// The templates, their sizes and shapes: visual/template_meshes.h.
#pragma once

#include <cstdint>

#include "visual/display_shapes.h"

namespace korvane {

// Display code 16: the vessel of form NINT(CRO(2)) (1 to 3; any other form
// draws nothing), scaled to CRO(3..5) and shifted by CRO(6..8) in the
// element's axes.
void Vessel(DisplayMesh& dm, const ShapeCall& call, int& ierr);

// Display codes 150 (KIND 4: form NINT(CRO(2)), 1 or 4), 151 (KIND 1) and
// 152 (KIND 2).
void Equip(DisplayMesh& dm, const ShapeCall& call, int kind, int& ierr);

// The nodes, polygons and entries the vessel or equipment of CODE appends.
ShapeSize template_shape_size(int code, const ShapeCall& call);

}  // namespace korvane
