// The VTF writer: the model as an ASCII VTF file "<result prefix>.vtf",
// either the finite-element mesh as element blocks (display mode 1) or the
// display mesh of the display-model frame as indexed face sets followed by
// two placeholder results ("Dummy Vector" and "Dummy Scalar", two steps
// each, the second all zeros).
//
// The element blocks hold beams, four-node shells and membranes (as
// quadrilaterals), triangles, and six-node triangles and eight-node
// quadrilaterals by their corners; the elements of any other type (springs
// to ground, masses, solids, ...) are counted by type on the print file and
// the terminal. The display mesh tells what it does not draw likewise.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The writer of output format 14, from M, which it leaves as it was (the
// display mesh is the writer's own); TITLE1 is the first title line of the
// control file (the geometry's description). Failures:
// "*** ERROR IN VTF    ***" on the print unit after the failing step's
// lines, the model's status -1.
// VTF: VTF (the writer of the VTF display file).
void VTF(const ModelReader& m, std::string_view title1);

}  // namespace korvane
