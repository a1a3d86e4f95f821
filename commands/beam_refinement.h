// MKMISC: refinement of beams for a later analysis. Each refine record gives
// a target element length (or a number of outer diameters) and a list of
// ids that choose beams; the number of divisions of every chosen beam is
// written as REFINE records of the structure-file format to the file
// "refine.fem" in the working directory. The model is not changed.
//
// Records (only those with v1 = 1 are used):
//   v2 = 3        an id record: the first one gives IdRefine (v3)
//   v2 = 2        a refine record whose target is -v3 (v3 outer diameters)
//   any other v2  a refine record whose target is v3
// A refine record: v3 the target, v4 the kind of its ids (1 elements,
// 2 materials, 3 geometries, 4 every element, 5 groups), v5.. the ids. A
// positive target is an element length; a negative one counts outer
// diameters for a pipe section and is a plain length for any other. A later
// record that chooses a beam again sets its target anew.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/id_lists.h"
#include "modelin/model_views.h"

namespace korvane {

// The name of the file of the REFINE records and the unit it is written on.
inline constexpr const char* kRefineFile = "refine.fem";
inline constexpr int kRefineUnit = 26;

// The caller's scratch of the MKMISC records: LIST, NDIV (integers) and
// TARGET (reals), NEL entries each.
struct RefineScratch {
    IntArray list{}, ndiv{};
    RealView target{};
};

// Carries out the MKMISC records of the store RS. T resolves the ids (and
// gives NEL, MELEX); MELTYP and the node lists MPMNPC/MNPC of ELEMENT_VIEW,
// TCOORD of NODE_VIEW and the geometry table (MGETYP, TCRGEO with MXGEPR
// reals per geometry) give the beams' lengths and outer diameters. Without a refine
// record nothing is written. A record with too few values (fewer than 3;
// a refine record fewer than 4): "*** ERROR IN Pro_MkMisc ***", the heading
// and "   Too few parameters given      : " with the count; a failing id
// list or division count (its lines first) or a file that cannot be opened:
// the routine line. IERR = -1 then, and "refine.fem" is not written.
void Pro_MkMisc(const RecordStoreView& rs, const IdListTables& t, const ConstElementArrays& element_view,
                const NodeArrays& node_view, const GeometryArrays& geo_view, const RefineScratch& scratch, int lpu,
                int& ierr);

}  // namespace korvane
