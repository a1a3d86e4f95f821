// Node sets: numbered lists of nodes built from NODESET records, named by
// NAME NODESET records, printed to the print file; later commands (node-set
// loads, the structure-file writer) address a set by its id.
//
// The sets stand in MEXNSET (external ids), the pointer list MPMNSET/MNSET
// (internal node numbers, each node once per set, in the order the
// selection gave them) and the 32-character name store ICNSET (a name with
// its set's id as value).
//
// The NODESET record: v1 set kind (1; another kind ends the decoding),
// v2 set id, v3 list type, then the data of the type:
//    7  node ids                          11/12/13 coordinate x/y/z, tolerance
//   21  segment (6 coordinates), tolerance     22  box (two corners)
//   24  axis code 11..13, coordinate, tolerance: shell nodes in the band
//   25  two node ids, tolerance: nodes on the segment between them, and them
//   31  ids of sets of earlier records (their union)
//   41  element, end code (1, 2), element, via elements: a chain of two-node
//       elements
// A tolerance left out is 1.0E-6.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The node-set arrays as NODESET fills them: pointers MPMNSET into the
// members MNSET (internal node numbers), ids MEXNSET; NNSET receives the
// number of sets stored and NWMNSET the number of members.
struct NodeSetTables {
    std::int64_t nnset = 0, nwmnset = 0;
    IntArray mpmnset{}, mnset{}, mexnset{};
};

// Decodes the NODESET records in store order into the set tables T, on the
// nodes (NNP, MNPEX, TCOORD) and the elements (NEL, MNPC, MPMNPC, MELTYP,
// MELEX, MELMAT, MELGEO) of the views.
// A record whose kind is not 1 ends the decoding (a warning line names its
// set id); the sets before it stand. Input errors: "*** ERROR IN
// Pro_NodeSet ***", the heading "   Error during read of *NODESET *  input: "
// and the detail line; IERR = -1.
void Pro_NodeSet(const RecordStoreView& rs, const NodeArrays& node_view, NodeSetTables& t,
                 const ConstElementArrays& element_view, int lpu, int& ierr);

// The names of the sets: every NAME record of the input files whose kind
// word begins with NODESET (seven characters) gives the set of its id the
// name of its words (32 characters) in ICNSET. LRUFEM is the first unit. A
// set that is not there is refused (with NNSET 0: the model holds none,
// and a record of too few items is left to the group and part steps).
void Pro_Name_nSet(std::int64_t nnset, ConstIntArray mexnset, IntArray icnset,
                   ConstIntArray icfile, int lrufem, int lpu, int& ierr);

// Prints the sets (ids, names, member counts, external node ids) to LPU.
// PRNSET: print the node sets.
void PRNSET(std::int64_t nnset, ConstIntArray mnpex, ConstIntArray mpmnset, ConstIntArray mnset,
            ConstIntArray icnset, ConstIntArray mexnset, int lpu, int& ierr);

}  // namespace korvane
