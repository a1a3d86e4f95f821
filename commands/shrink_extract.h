// SHRINK and EXTRACT, the older reduction commands (one record is used: the
// first SHRINK record, or the first EXTRACT record when there is none).
//
//   SHRINK  D1 T1 D2 T2 ...   removes the tubular beams (type 15 of a pipe
//           geometry) whose outer diameter and wall thickness lie within
//           0.999·D .. 1.01·D and 0.999·T .. 1.01·T of some pair, then joins
//           the collinear beams left on either side of each gap;
//   EXTRACT k v2 ...          a region record (region_selection.h): a
//           positive kind keeps the elements inside, a negative one removes
//           them; kind 3 takes the count and internal element numbers.
//
// Before each removal the counts and volumes of the skipped and remaining
// elements are reported (SKPVOL). What hangs on removed elements and nodes
// follows them (model_compaction.h); nodes on the cut keep their codes.
#pragma once

#include <cstdint>
#include <functional>

#include "commands/element_removal.h"
#include "commands/model_limit.h"
#include "datastore/work_array.h"

namespace korvane {

// The model SKPMAK works on: the arrays of a limiting step (the hanging
// rows in the current numbering), and what makes the data hanging on
// removed elements and nodes follow a removal.
struct ShrinkArrays {
    LimitArrays a;
    std::function<void(const SkipMaps&, int&)> follow;
};

// The joining pass of SHRINK over the NEL elements and NNP nodes of A (see
// beam_joining.h): the chords of one geometry, in line at their nodes as
// the pass found each beam, joined where the join loses nothing; nothing
// printed per join (the report that follows lists the flagged beams).
// Errors: "** ELEMENT NOT FOUND" with the beam, and "*** ERROR IN SKPMAK ***"
// with " ELEMENT FLAGGED AS SKIPPED" when a beam's partner is flagged
// already; IERR decremented.
void join_chords(std::int64_t nel, std::int64_t nnp, IntArray mskpel, LimitArrays& a, int lpu, int& ierr);

// The report before a removal, on LPU: the number of skipped beams (flag 1,
// type 15), of remaining elements (flag 0) and of all NEL elements, the
// volumes of the skipped and remaining beams (section area times the
// distance of the first two nodes), then "SKIPPED ELEMENTS:" with the id of
// every flagged element. Area by geometry type: pipe 0.7853975·(v2² - v1²),
// I profile and box from their dimensions, a general beam its word 1, any
// other the area of the section library (0 where it computes none).
// The model is the NEL elements, NNP nodes and NGE geometries of A, the
// flags MSKPEL.
void SKPVOL(std::int64_t nel, std::int64_t nnp, std::int64_t nge, ConstIntArray mskpel, const LimitArrays& a, int lpu,
            int& ierr);

// What a SHRINK or EXTRACT record asks SKPMAK to remove.
struct ShrinkRequest {
    std::int64_t mode = 0;  // -1: the region record REMOVE (EXTRACT); >= 1: the size pairs of REMOVE (SHRINK)
    ConstRealView remove{};  // the values of the record
};

// The counts of the model that SKPMAK reads, and returns after the removal.
struct ShrinkCounts {
    std::int64_t nel = 0;     // the elements
    std::int64_t nnp = 0;     // the nodes
    std::int64_t nge = 0;     // the geometries (read only)
    std::int64_t nbeam = 0;   // the beams (type 15), returned
    std::int64_t nsprng = 0;  // the springs (type 18), returned
};

// The flags and the removal: MODE -1 the region record REMOVE (EXTRACT),
// MODE >= 1 the MODE size pairs of REMOVE (SHRINK) and then the joining
// pass (join_chords), which names on the print file every pair of beams it
// leaves apart to keep a boundary code, point mass, nodal load, end
// fixation or element load or mass, with their count at the end
// (kept_apart.h). NEL, NNP, NBEAM and NSPRNG of COUNTS return the new
// counts. A
// removal that would leave no element removes nothing and sets NOTHING_LEFT (the caller
// refuses it). A failed region test, or a joining pass that meets an
// element flagged already: "*** ERROR IN SKPMAK ***" after an empty line
// and " ELEMENT FLAGGED AS SKIPPED"; a beam missing from its node's
// elements: "** ELEMENT NOT FOUND" and its number; IERR decremented.
void SKPMAK(const ShrinkRequest& request, ShrinkCounts& counts, IntArray mskpel, ShrinkArrays& s, bool& nothing_left,
            int lpu, int& ierr);

// The step of the command processor on the model of the work array IW and
// the record store RECS. Errors: the lines of the failing routine, then
// " * ERROR   IN ROUTINE PROSHR *" after two empty lines, and for input
// errors (a SHRINK record of fewer than two values, an EXTRACT record of
// fewer values than its region reads, a removal leaving no element)
// "   Error during processing of *SHRINK  * input " (or EXTRACT) with a
// detail line; IERR decremented, the model then as far as it got.
void PROSHR(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr);

}  // namespace korvane
