// Merging of duplicate rows of the property tables (SHRIPROP v1: 2
// materials, 3 geometries, 4 eccentricities, 5 local axes, 10 all four):
// rows equal within a relative tolerance become one row, the first of them,
// and every reference is renumbered (the row shrinkers of
// workers/row_shrink.h). Before the eccentricities are merged, Repair_Ecc
// moves every node at which all elements carry the same eccentricity onto
// the offset point and takes those eccentricities off the element ends.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Every node of NNP (NODE_VIEW) with at least two elements (MNELNP, MELNP
// of MXELNP slots: NODE_ELEMENTS) at which every element end carries an
// eccentricity (MELECC of ELEMENT_VIEW, rows of NWECC reals in its ECC) and all their offset vectors (LDCOMP) agree
// within the relative tolerance 1.0E-4 is moved by the offset (TCOORD) and the eccentricities of those ends become 0;
// each move is reported on LPU with the ends it freed, then the number of nodes moved. The eccentricity rows themselves
// stay. Writes no failure.
void Repair_Ecc(const NodeArrays& node_view, const ElementArrays& element_view, const NodeElements& node_elements,
                ConstIntArray mexecc, std::int64_t nwecc, int lpu, int& ierr);

// The step of the command processor: the tables ISHRPR asks for, each
// announced by a banner on the terminal, the new counts stored. A failure
// of a step: its lines, then two empty lines and
// " * ERROR   IN ROUTINE ShriPrp00 *", IERR decremented (the tables shrunk
// before stay shrunk, their counts stored).
void run_property_shrink(IntArray iw, ConstRealView rw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
                         int& ierr);

}  // namespace korvane
