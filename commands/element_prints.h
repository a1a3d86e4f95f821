// The element prints of PRINTELM: lists of elements written to text files
// for the user and for the analysis program's input. By option code (value
// 1 of a record):
//   1, 2, 4, 5 (and negated)   the elements in (or, negated, outside) a
//                              region, in three layouts: "Element_Print1"
//                              (elements and nodes), "Element_Print2" (ids
//                              six a line), "Element_Print3" (named points
//                              at the element centres)
//   3, -3                      the same for a list of running numbers
//   6                          the beams of one section type within height
//                              and inclination limits ("Element_Print1")
//   7                          a section and material table of the two-node
//                              elements of a region, and id lists per
//                              section type ("Element_Print7"); -7 prints
//                              that region in the three layouts
//   8                          member end lists at the nodes of a node set
//                              ("Element_Print8")
// Each record is one request, served in file order; an option-7 or option-8
// record ends the command. The model is only read.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_element_index.h"

namespace korvane {

// The files of the prints and their units.
inline constexpr int kElementPrintUnit1 = 44;
inline constexpr int kElementPrintUnit2 = 45;
inline constexpr int kElementPrintUnit3 = 46;

// The handler. Failures: two empty lines and " * ERROR   IN ROUTINE PROPRI
// *", the status lowered by 1, the units closed; an unknown element of an
// option-7 list or an unknown node set add, after two empty lines,
// "   Error during processing of *PRINTELM* input " and the detail line; so
// does a record of more than NEL + 100 values ("   Too many parameters
// given      : ").
// PROPRI: process the print records (PRINTELM).
void PROPRI(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr);

// The section and material table of the selected two-node elements and the
// id lists per section type, to UNIT; WORK holds NEL integers. An element
// whose end points cannot be gathered, or a row with a number too large
// for its field: "*** ERROR IN PriElm_07 ***" through the message output,
// IERR = -1, and no id lists.
struct ElementTables {
    ConstIntArray melex, melgeo, mexgeo, mgetyp, melmat, mnpc, mpmnpc, melecc;
    ConstRealView tcrgeo, tmapa, tcoord, ecc;
    std::int64_t mxgepr = 0, mxmapr = 0;
};
// Printed as PriElm_07.
void print_section_table(ConstIntArray marks, IntArray work, const ElementTables& t, std::int64_t nel, int unit,
                         int lpu, int& ierr);

// One region layout (1, 2 or 3) of the elements whose mark is 0 to UNIT;
// REMOVE words 2 to 7 are the two points of the headings. The NEL elements
// (MNPC, MPMNPC, MELEX) and TCOORD from the tables T, the node ids MNPEX.
// PRIELM: print elements (one region layout).
void PRIELM(ConstRealView remove, const ElementTables& t, std::int64_t nel, ConstIntArray mnpex, ConstIntArray marks,
            int layout, int unit);

// The member end lists of the nodes NODES(1..N) (internal numbers, served
// nodes are negated): per node the first element that holds it at end E0,
// then for the nodes left the first element not listed yet that holds it
// at the other end; both lists in the two input layouts to UNIT, which is
// closed.
void print_member_end_lists(std::int64_t e0, IntArray nodes, std::int64_t n, ConstIntArray melex, ConstIntArray mnpc,
                            ConstIntArray mpmnpc, const NodeElementIndex& index, int unit);

}  // namespace korvane
