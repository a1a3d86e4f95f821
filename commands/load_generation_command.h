// The load generation command MAKELOAD: loads for the structure file made
// from simple descriptions, written as structure-file records. The model
// arrays are not changed.
//
//   MAKELOAD  1 LC RHO ZS            hydrostatic load case, water density, surface level
//   MAKELOAD -1 code kind ids ...    the hydrostatic code of the listed elements (1
//                                    pressure, 2 reversed, 3 or 0 none); kinds 1 element,
//                                    2 material, 3 geometry ids, 4 all, 5 groups
//   MAKELOAD  2 LC F elem            expansion: end forces pushing the ends apart
//   MAKELOAD  3 LC F elem            contraction: end forces pulling them together
//   MAKELOAD  4 LC 41 Q              the pressure Q on the triangles of the two-node
//                                    elements, along their upward normals; ends the command
//   MAKELOAD  5 node LC [elem [signs]]  time-history forces of a table file asked for on
//                                    the terminal; ends the command
//
// Records are read in file order; any other type is passed over. Without an
// expansion record, the hydrostatic pressures of the shells and membranes
// (ShelPress records) follow the last record; with one, every type-1 and
// type-(-1) record is named as not applied on the print file and the
// terminal ("   Warning: MAKELOAD record" I5 " (type" I3 ") not applied: no
// hydrostatic pressures with a type-2 or type-3 record").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"
#include "modelin/id_lists.h"

namespace korvane {

// What MAKELOAD reads of the model: NNP nodes (ids MNPEX, coordinates
// TCOORD, the elements at each node MNELNP/MELNP with MXELNP slots), NEL
// elements (ids MELEX, types MELTYP, node lists MPMNPC/MNPC, local axes
// MELLOC/ZLOC), and the tables of the id lists.
struct MakeLoadModel {
    std::int64_t nnp = 0, nel = 0, mxelnp = 0;
    ConstIntArray mnpex, mnelnp, melnp, melex, meltyp, mnpc, mpmnpc, melloc;
    RealView tcoord, zloc;
    IdListTables ids;
    double gravity = 9.81;  // of the model's units (properties/model_units.h), for the hydrostatic pressures
};

// The MAKELOAD records into the lines of the generated-load file (OUT).
// Failures: "  *** ERROR IN Pro_MakeLoad ***" after an empty line, then for
// a record's fault `   Error during read of "MAKELOAD" input ` and one of
// "   Too few parameters specified          : " (value count - 1),
// "   Too many parameters specified         : " (value count; a type-5 record
// of more than six sign factors), "   Illegal Element ID                    : ",
// "   Illegal Node    ID                    : "; a failing worker, a type-4
// record whose value 3 is not 41, a table that cannot be read or is too
// large give the routine line alone (after the worker's lines). IERR = -1.
void Pro_MakeLoad(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MakeLoadModel& m,
                  std::vector<std::string>& out, int lpu, int& ierr);

}  // namespace korvane
