// The CHGMODEL command (step 64): small repairs and generations on the
// model, one record at a time in file order, each handed to its worker:
//   1  join the nearest ends of two elements          CHMCLS
//   2  move an element end onto a node                move_element_end_to_node
//   3  join the nearby nodes of two materials          join_material_groups
//   4  reconnect the nodes of a material to a pile    snap_group_nodes_to_flagged
//   5  pontoon settings; pontoons after the last record  generate_pontoons
//   6  mirror in a plane                              CHMMIR
//   7  wrap onto a cylinder                           CHMWRP
//   8  local axis of a beam (81 by angle, 82 by plane)  turned_local_z_vector, neighbour_plane_local_z
//   9  scaling of coordinates                         scale_coordinates
//   10 spring connections as generated data           write_direction_spring, CHMBMW
// Ids in the records are external; each is converted when it is read, in
// the order of the values.
//
// One id offset serves the records of a command: 0 at the start; options 2
// and 8 set it to their value (44000000 when not given), 5/1 and 10/1 to
// theirs; the new eccentricities and local axes and the generated data take
// their ids from it.
//
// The generated data of options 5 and 10 goes to "<result prefix>_chgmodel.fem"
// (unit 59), written whole once the command has succeeded and named on the
// print file; a command that fails writes no file. After a pontoon
// generation the run ends: no later step runs and no model output is
// written (the print file and the terminal say so), and the run succeeds.
//
// Input errors: the routine line "  *** ERROR IN Pro_ChgModel ***", the
// heading `   Error during read of "CHGMODEL" input ` and one detail line;
// a failing worker: its own line, then the routine line alone. Besides the
// ids not in the model, a wrap radius of 0 ("Illegal Radius"), a local axis
// (81 or 82) asked for an element that has not two nodes ("Not a two-node
// element, Elem ID") and an option-10 fixation code beyond six digits
// ("Illegal Fixation Code") are input errors.
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "workers/generated_records.h"

namespace korvane {

inline constexpr int kChgModelUnit = 59;
inline constexpr const char* kChgModelSuffix = "_chgmodel.fem";

// The model arrays and counts of CHGMODEL. NECC and NLC are the counts in
// use and grow with options 2 and 8.
struct ChgModelTables {
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, mxgepr = 0;
    std::int64_t necc = 0, nlc = 0;
    IntArray mnpex, melex, mnpc, mpmnpc, melecc, mexecc, melmat, mexmat, msoiln, meltyp, melgeo, mexgeo, mgetyp,
        melloc, mexloc;
    RealView tcoord, ecc, tcrgeo, zloc;
    // The surface loads of the NLDCS load cases (empty: none), which follow
    // the nodes of a mirrored element.
    std::int64_t nldcs = 0;
    RealView surloa;
    ConstIntArray mlotyp;
};

// Reads the CHGMODEL records and carries them out. OUT receives the
// generated data; PONTOONS tells whether pontoons were generated (the run
// then ends).
void Pro_ChgModel(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, ChgModelTables& t, GeneratedData& out,
                  bool& pontoons, int lpu, int& ierr);

// Step 64: Pro_ChgModel, then NECC and NLC written back (new ids that
// equal ids of the model renumbered by NUMOCC), the generated file written
// and the elements-per-node lists rebuilt.
void model_changes_step(StepContext& c, int& st);

}  // namespace korvane
