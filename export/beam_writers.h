// The writers of beam models for three analysis programs: TIMBA (output
// format 1, "timba.inp"), DERAP (2, "derap.inp") and HESTORA (5,
// "hestora.inp"). One conversion fills the shared tables (KRESTR, NODUSE,
// MSC, IELCOR, IELDAT, MNPC3, MPNPC3, MPAR, COORDI, ECCDAT, EMADAT, CROPAR,
// ADSTIF, ADMASS, ADDAMP, booked "STRU" and left booked); each writer
// writes its file from them.
//
// Only beams (type 15) become elements, each with a dummy node that gives
// its orientation: end 1 plus the beam's local axis, or the default
// direction (global Z; global Y for a vertical beam) when it has none.
// Springs (18) and dampers (19) to ground become node stiffness and
// damping; node masses are copied. The material rows are the materials of
// types 1 and 10, and each beam names its own row. The sections are those
// of the beams, numbered 1, 2, ... in the order of their geometries, with
// the section library's area, inertias and shear areas (a general beam's as
// given). What the file cannot carry is refused before anything is
// written: a beam whose material is of another type or that has none, a
// beam on a section other than a pipe (code 1), an I, a box or a general
// beam (code 3), a boundary code other than 0, 1, 2, 4 and 5, a spring or
// damper whose material is of the wrong type. A prescribed degree of
// freedom (2) is held fixed, as a free vibration holds it; that, hinged
// beam ends (written connected), elements of other types and loads are
// told on the print file and the terminal.
#pragma once

#include <array>
#include <string>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// Each writes its file on unit LUNOUT from the model; the tables are the
// writer's own. On failure two empty lines and " * ERROR   IN ROUTINE
// <name> *" on the print unit and the model's status decremented; the run
// then writes no output. The model is left as it was.
// TIMBA: TIMBA (the writer of output format TIMBA).
void TIMBA(const ModelReader& model, const std::array<std::string, 3>& title);
// DERAP: DERAP (the writer of output format DERAP).
void DERAP(const ModelReader& model, const std::array<std::string, 3>& title);
// HESTORA numbers the nodes by their internal order, first made one of a
// small profile as SUBOPT makes it, in the writer's own copies of the node
// rows: the model keeps its order.
// HESTOR: HESTOR (the writer of output format HESTOR).
void HESTOR(const ModelReader& model, const std::array<std::string, 3>& title);

}  // namespace korvane
