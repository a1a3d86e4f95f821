// Compaction of the property tables (asked for by any SHRIPROP record):
// geometries, materials, eccentricities, local axes and transformations
// that nothing refers to are dropped, the rows left keep their order, and
// every reference is renumbered. What counts as a reference:
//   geometries        MELGEO of the elements (tables MEXGEO, MGETYP,
//                     TCRGEO, and MSUTYP, TSUGEO with them);
//   materials         MELMAT of the elements, the words 1-6 of a reference
//                     material (type 3) that is itself used (renumbered
//                     with the rest), and, when piles are made, the
//                     material ids of the SOILCHAR layers (MEXMAT, MATYP,
//                     TMAPA);
//   eccentricities    MELECC of every element node (MEXECC, ECC; NWMNPC
//                     becomes the number of element node words);
//   local axes        MELLOC of the elements other than springs to ground
//                     (MEXLOC, ZLOC);
//   transformations   MELLOC of the springs to ground, type 18 (MEXTRA,
//                     RNTRAN).
// The counts NGE, NMA, NECC, NWMNPC, NLC and NTRANS are stored.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// SKIP(1..M) := 0 for every item 1..M that some reference of LIST(1..N)
// names, 1 for the others; COUNT := the items named. Nothing (COUNT = M,
// SKIP untouched) when N = 0.
// Marks the items no reference names (prints as MKSKP2).
void mark_unreferenced_items(ConstIntArray list, std::int64_t n, std::int64_t m, IntArray skip, std::int64_t& count,
                             int lpu, int& ierr);

// Every reference r of LIST(1..N) in 1..M becomes the number of named items
// (SKIP 0) among 1..r; a reference <= 0 becomes 0; one above M is left as
// it stands. COUNT is the number of named items (not used).
// CNTZERO: count the zeros (renumber references to named items).
void CNTZERO(IntArray list, std::int64_t n, std::int64_t m, ConstIntArray skip, std::int64_t count);

// The external material ids named in the layers of the SOILCHAR records
// (the pile step looks them up), in record order.
std::vector<Word> soil_layer_materials(RealView recs, ConstIntArray mfirst, ConstIntArray mlast);

// The compaction of the property tables of the model M. A failure is that
// of the look-up or routine that failed (its lines written, IERR negative);
// the caller adds its own line.
void shrink_property_tables(const Model& m, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
                            int& ierr);

}  // namespace korvane
