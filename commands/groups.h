// Element groups: numbered, named lists of elements with the list of their
// nodes, made from the groups read with the model, the element sets of a
// SESAM model (TDSETNAM/GSETMEMB), GROUPDEF records and the node lists of
// GROUPNOD records, and named by NAME GROUP records.
//
// Group i (1 .. NELGRP) has its elements in the pointer list MPMEGR/MEGR
// (internal element numbers, repeats possible), its defining values in
// MPMGRP/MMGRUP (all values of its GROUPDEF record rounded, or the one
// reference number of a SESAM set; empty for a group read with the model;
// the first value is the group id), its nodes in MPGNOD/MMGNOD and its name
// (40 characters, one per word) in row i of ICEGR; ICGRUP holds the default
// name of a GROUPDEF group.
//
// The GROUPDEF record: v1 group id, v2 kind, then the data of the kind:
//    1 element ids       2 material ids       3 geometry ids     4 nothing
//    5 ids of earlier groups                  6 triples from, to, increment
//    7 pairs geometry, material: the elements with both
//    8 pairs geometry, material: that geometry and another material
//    9 pairs material, geometry: that material and another geometry
//   21 (v3 not used) segments of six coordinates: two-node elements on them
//   22 boxes of six coordinates: elements whose centre is inside
//   24 (v3 not used) pairs of node ids: segments as 21
//   25 element, end code, element, via elements: a chain of two-node
//      elements
//   26 node-set ids: the two-node elements with both nodes in the sets
// The GROUPNOD record: v1 group id, then node ids added to the group's
// nodes. The MKGROUP record prints ready-made GroupDef records (see
// groupdef_print.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "records/record_lines.h"
#include "workers/node_element_index.h"

namespace korvane {

// Builds the groups in the work array IW: the groups read with the model
// (NELGRP on entry) keep their elements and lose their defining values;
// the SESAM sets (when NSESSET >= 1), the GROUPDEF records and the GROUPNOD
// records follow; then the names. Arrays too short for the result are
// booked again, longer. NGRUP and NELGRP return the group count. Input
// errors: "*** ERROR IN Pro_Grup ***" (or the routine that found it), the
// heading of the record and the detail line, then the record refused (with
// its line from LINES, when given); IERR = -1.
void Pro_Grup(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
              std::int64_t nsesset, std::int64_t& ngrup, std::int64_t& nelgrp, int lpu, int& ierr,
              const RecordLines* lines = nullptr);

// OUT := for each entry k of LIST in order, the members of row LIST(k) of
// the pointer list IPTR/MEMB not in OUT yet (the first occurrence kept).
// SEEN marks what is in OUT (a new round is started here).
void gather_group_members(std::span<const Word> list, std::vector<Word>& out, ConstIntArray memb,
                          ConstIntArray iptr, StampMarks& seen);

// The names of the groups: every NAME record of the input files whose kind
// word begins with GR names the group whose id (the first defining value,
// first such group) is its third item; the words, 16 characters each, are
// joined and cut to 40 characters into the group's row of ICEGR. An id of
// no group, or too few items: "*** ERROR IN Pro_Name_Grup ***" and the
// record's lines, IERR = -1.
void Pro_Name_Grup(std::int64_t nelgrp, IntArray icegr, std::int64_t mxicegpr,
                   ConstIntArray mpmgrp, ConstIntArray mmgrup, ConstIntArray icfile, int lrufem,
                   int lpu, int& ierr);

}  // namespace korvane
