// Non-structural elements (step 69, SWITCHES 300 304 1): NONSTRU records
// mark elements that carry mass and load but no stiffness of interest,
// STRUCTEL records unmark them (all NONSTRU records first, then all
// STRUCTEL records, each in file order), and the marked elements leave the
// model: their masses go to their nodes and on to the nearest kept node,
// the loads of removed nodes and elements move to kept nodes (unless a
// NONSTRU 10 record says not to), and the removed elements (type 9999) and
// nodes (boundary code 9 on all six degrees of freedom) stay in the arrays
// for the writers to leave out.
//
// NONSTRU / STRUCTEL v1 v2 .. vn: v1 the list type, v2 .. vn the ids:
//   1 elements, 2 materials, 3 geometries (every element of them),
//   5 groups (NONSTRU only), 10 the loads of removed nodes stay where they
//   are (NONSTRU only), 0, -1 and 4 passed over.
#pragma once

#include <cstdint>

#include "commands/property_changes.h"
#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// What the NONSTRU records say besides the marks: ISKPPSLO 1 with a
// type-10 record (else 0), IFLAG4 1 with a type-4 record; NPAS the number
// of marked elements.
struct NonStructuralMarks {
    std::int64_t iskppslo = 0, iflag4 = 0, npas = 0;
};

// MELPAS(e) := 1 for the elements the NONSTRU records list, then 0 for
// those of the STRUCTEL records; the ids are looked up in the elements
// (NEL, MELEX, MELGEO, MELMAT), geometries and materials of the views and
// in GROUPS. Input errors: "  *** ERROR IN Pro_NonStru ***", the heading
// `   Error during read of "NONSTRU " input ` (or "STRUCTEL") and one detail
// line; IERR = -1.
void Pro_NonStru(const RecordStoreView& rs, const ConstElementArrays& element_view, IntArray melpas,
                 const GeometryArrays& geo_view, const MaterialArrays& mat_view, const GroupLists& groups,
                 NonStructuralMarks& marks, int lpu, int& ierr);

// The removal of the marked elements (MELPAS 1) on the model of the work
// array IW:
//   keep flags: a node is kept when one of its elements is neither marked
//     nor removed already (type 9999); removed nodes get code 9;
//   unless iSkpPsLo = 1, the loads of the removed part move to the nearest
//     kept nodes (transfer_removed_loads) and the transfer is reported on the terminal and
//     the print file (PRSKLD); with iSkpPsLo = 1 the loads of the removed
//     nodes are reported as lost and dropped (LDLOSS), as no node is
//     written for them;
//   the structural and extra masses of the marked beams and the plate
//     masses of the marked shells and membranes go to their nodes
//     (BeamMass, lump_beam_mass_per_length, lump_shell_mass_translational);
//   the masses of every removed node go to the nearest kept node, with,
//     unless iDelRotM = 1, its rotational masses and mass times distance
//     squared about each axis (move_removed_node_masses);
//   the extra masses of the marked elements are cleared, the end fixations
//     of their nodes set to 111111, and they get type 9999.
// MNKEEP (one word per node, 1 kept) stays booked. A failure: the failing
// routine's lines, then " * ERROR   IN ROUTINE Nonstr_00 *" after two
// empty lines, IERR decremented.
void remove_non_structural(IntArray iw, ConstRealView rw, int lpu, int& ierr);

// Step 69: Pro_NonStru, iSkpPsLo written back, and remove_non_structural when an
// element is marked.
void non_structural_step(StepContext& c, int& st);
// NONSTRU and STRUCTEL records without SWITCHES 300 304 1 remove nothing:
// told.
void non_structural_passed_over(StepContext& c, int& st);

}  // namespace korvane
