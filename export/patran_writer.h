// The PATRAN neutral-file writer (output format 7): the model as
// "patran.inp", packets 25 (title), 26 (summary), 1 (nodes), 2 (elements),
// 3 (materials), 4 (element properties, one per property of the element
// property table), 5 (one coordinate frame), 7 (nodal forces), 8 (fixed
// and prescribed displacements of each load case) and 99 (end). Nodes,
// elements, materials and properties are numbered by their internal
// indices; load cases by their external numbers. A beam's orientation is
// given by its local axis or, without one, by the local z the program
// gives it (global Z; global Y for a vertical beam).
//
// What the packets leave out is counted by kind on the print file and the
// terminal: elements of a type without a PATRAN shape (written with shape
// 0), materials other than types 1 and 10 and properties on geometries
// other than pipes, I-profiles, boxes, general beams and plates (written
// without values, an L-section among them), hinged beam ends (written
// connected), prescribed velocities and accelerations, line and surface
// loads, gravity and node masses.
#pragma once

#include <array>
#include <string>

#include "datastore/model_access.h"

namespace korvane {

// Writes "patran.inp" on unit LUNOUT from MODEL, which it leaves as it was;
// TITLE's first line is the title. MELPRP (the writer's own) stays booked.
// On failure " * ERROR   IN ROUTINE PATRAN *" after two empty lines on the
// print unit and the model's status decremented.
void PATRAN(const ModelReader& model, const std::array<std::string, 3>& title);

}  // namespace korvane
