// The ABAQUS input writer (output format 10): the model as "ABAQUS.inp",
// a heading, the nodes with their fixed degrees of freedom, the elements in
// one element set per property (element type, geometry, material, local
// axis), one beam or shell section per set, the materials, and one static
// step per load case with its node loads, prescribed displacements, line
// loads of beams and gravity.
//
// The file is read by CalculiX and meshio as well as by our own reader: no
// comment line stands between a keyword line and its data, and keyword
// lines take no continuation line. The ABAQUS element follows the element
// type and its node count: beams (15) B31, four-node shells (24) S4R,
// three-node shells (25) S3, six-node triangles (26, and 25 of six nodes)
// STRI65, eight-node shells (28) S8R; other elements are left out and
// counted. Beams take pipe, I, box and general sections, solid bars (RECT,
// CIRC) and angles (L), laid in ABAQUS's section axes so that the height
// stands along the beam's local z (the n1 line is the local y; a mirrored
// angle is the L turned a quarter, its n1 the local z), as our ABAQUS reader
// takes them; beams on other sections (an L-section with a lower flange, a
// wing, a composite, ...) are left out and counted, and a member or spring
// they leave alone on a node nothing else holds is named as a mechanism. A
// beam end's hinge is written fixed, counted with the remedy (HING2ELM,
// beside ABAQUS, SACS or STAAD input after a structure file written first).
// A set without a geometry or a material, a beam without length or with its
// local z along it, is refused. A beam without a local axis takes global Z
// as its local z (global Y when it is vertical).
//
// A beam whose two nodes coincide but whose ends are eccentric runs between
// its eccentric ends: each offset end becomes a node of its own, joined to
// the beam's node by a stiff, massless beam of the beam's section (its
// modulus a thousand times the material's), as the eccentricity-to-element
// conversion makes it. Only a beam whose eccentric ends coincide too is
// refused.
//
// Every load case gets its step, with what of it the file can hold: node
// loads (*CLOAD), line loads of the written beams per unit length along the
// global axes (*DLOAD PX, PY, PZ; a load that varies along the beam as its
// mean, which keeps its total), gravity on every written set (*DLOAD GRAV),
// and the prescribed displacements (*BOUNDARY with the value; a degree of
// freedom of code 2 that the case does not move is held at 0). Each step
// replaces the loads of the step before (OP=NEW). The cases that lose a
// load are named on the print file, besides the counts of what they lose.
#pragma once

#include <array>
#include <string>

#include "datastore/model_access.h"

namespace korvane {

// Writes "ABAQUS.inp" on unit LUNOUT from MODEL, which it leaves as it
// was; TITLE's first line is the heading. MELPRP (each element's property
// number, the writer's own) stays booked. What the file leaves out is
// listed on the model's print unit and the terminal. On any failure
// " * ERROR   IN ROUTINE ABAQUS *" after two empty lines on the print unit
// and the model's status decremented.
void ABAQUS(const ModelReader& model, const std::array<std::string, 3>& title);

}  // namespace korvane
