// Model limiting (LIMITMOD): each record is one selection step that flags
// elements (a region of region_selection.h, an element list, or a cleaning
// pass over the beams) and removes them at once with every node left
// without an element, so that the next record sees the reduced model.
// After the last step the data hanging on the removed elements and nodes
// follow (model_compaction.h); with KEEPLOAD their loads move to the kept
// part first (load_transfer.h), and with the switch iShriBou the nodes on
// the cut are fixed. A SHRIPROP record also compacts the property tables
// (property_compaction.h).
//
// The LIMITMOD record: v1 the kind k, its absolute value the step, its sign
// the sense (positive keeps the selection, negative removes it):
//     1 box, 2 slab, 4 tube, 6 cone: the region values v2.. as in
//       region_selection.h (at least 7, 11, 9, 9 values);
//     3 element list: v2 .. vn external element ids of the current model;
//   100 merge collinear beams of one section (merge_collinear_beams);
//   102 remove pipe beams: v2 the number of pairs m, then m pairs (outer
//       diameter, wall thickness); positive k compares the diameter only
//       (flag_pipes_of_sizes); at least 2 + 2m values;
//   103 merge collinear pipe beams of nearly one size: v2, v3 relative
//       tolerances of diameter and thickness, v4 >= 1 keeps the larger size,
//       else the smaller (merge_collinear_pipes);
//   101, 104 and above: no selection of their own.
// Every kind above 100 is followed by the merge of kind 100. Kinds 0, 5, 7
// and 8 to 99 are refused.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "commands/element_removal.h"
#include "commands/limit_arrays.h"
#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The arrays of A that a removal (SKPCHG) compacts, with NEL elements and
// NNP nodes.
RemovalArrays removal_arrays(const LimitArrays& a, std::int64_t nel, std::int64_t nnp);

// One step of kind VOLUME(1) on the NEL elements and NNP nodes of A, with
// MSKPEL (NEL words) as the skip flags; NEL and NNP return the new counts
// and MAPS (when given) is composed with the renumbering of the step, the
// rows of A following it. A failure of a step: its lines, then
// "*** ERROR IN LIMMOD ***" after an empty line, IERR decremented.
void LIMMOD(std::int64_t& nel, std::int64_t& nnp, ConstRealView volume, IntArray mskpel, LimitArrays& a,
            SkipMaps* maps, int lpu, int& ierr);

// The merge of collinear beams (kind 100, LIMM01; see beam_joining.h): the
// sections equal within 0.001 in every value, the line measured with the
// eccentricity offsets, " Removed Element:" Q " was a part of member   :" i
// for each join. Errors: "** ELEMENT NOT FOUND" and "*** ERROR IN LIMM01 ***",
// IERR decremented.
void merge_collinear_beams(std::int64_t nel, std::int64_t nnp, IntArray mskpel, LimitArrays& a, int lpu, int& ierr);
// Flags the pipe beams of the sizes of VOLUME (kind ±102), printing each.
// |kind| not 102 or no pair: "*** ERROR IN LIMM02 ***", IERR decremented.
void flag_pipes_of_sizes(std::int64_t nel, IntArray mskpel, ConstRealView volume, LimitArrays& a, int lpu, int& ierr);
// The merge of collinear pipe beams of nearly one size (kind 103, LIMM03):
// as merge_collinear_beams, but the outer diameters and wall thicknesses
// equal within the relative tolerances VOLUME(2) and VOLUME(3) (1.0E-6 below
// 1.0E-20), the merged pipe of the larger section (VOLUME(4) rounded >= 1) or
// the smaller, the line measured at the nodes, the flagged beams listed at
// the end (" Removed Element:" Q " was a part of a refined member").
void merge_collinear_pipes(std::int64_t nel, std::int64_t nnp, IntArray mskpel, ConstRealView volume, LimitArrays& a,
                           int lpu, int& ierr);

// The kept nodes on the cut: every kept node that has fewer elements now
// (MNELNP) than before the removal (MNELNP0, the old numbering), by its new
// number (MAP gives the new number of each old node), in the old order.
std::vector<std::int64_t> cut_nodes(ConstIntArray map, std::int64_t nnp0, ConstIntArray mnelnp,
                                    ConstIntArray mnelnp0);

// Fixes (code 1 on all six degrees of freedom) the nodes on the cut
// (cut_nodes); FIXED, when given, receives their new numbers. A number of
// kept nodes other than NNP: "*** ERROR IN SHRBOU ***", IERR = -1.
void SHRBOU(ConstIntArray map, std::int64_t nnp, std::int64_t nnp0, ConstIntArray mnelnp, ConstIntArray mnelnp0,
            IntArray nboun, int lpu, int& ierr, std::vector<std::int64_t>* fixed = nullptr);

// What the LIMITMOD records did, on LPU and on the terminal (kept counts one
// line each): the elements and nodes kept of those there were, and the nodes
// on the cut, fixed (FIXED true) or left free; on LPU the external ids of
// the cut nodes follow, at most kCutIdsShown of them, the rest counted.
inline constexpr std::int64_t kCutIdsShown = 200;
void report_limit(std::int64_t nel, std::int64_t nel0, std::int64_t nnp, std::int64_t nnp0,
                  const std::vector<std::int64_t>& cut_ids, bool fixed, int lpu);

// The LIMITMOD records of the record store RECS applied to the model of the
// work array IW, then the compaction of the property tables when a SHRIPROP
// record exists. Errors: the lines of the failing routine, then
// " * ERROR   IN ROUTINE LIMSTR *" after two empty lines, and for input
// errors "   Error during processing of *LIMITMOD* input " with a detail
// line; IERR decremented.
void LIMSTR(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr);

}  // namespace korvane
