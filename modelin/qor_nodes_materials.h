// The node and material records of a Pelix structure file, read from the
// record store into the node arrays (MNPEX, TCOORD, NBOUN) and the material
// table (MEXMAT, MATYP, TMAPA).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// NODE records (id, x, y, z, six boundary codes 0 or 1), up to NNP of them
// in store order, into rows 1, 2, ...; the rows not read stay zero. With
// IDOUB 1 an id given again at the same coordinates (within 1.0E-10) is a
// warning and the row keeps minus its row number as its id; otherwise a
// repeated id is an error. IERR := -1 on failure. CLEARED: the three
// arrays hold zeros already (booked just before) and are not cleared again.
// QORNOD: structure-file (QOR) nodes.
void QORNOD(const RecordStoreView& rs, std::int64_t nnp, IntArray mnpex, RealView tcoord, IntArray nboun, int idoub,
            int lpu, int& ierr, bool cleared = false);

// The material records ELASTIC, SPRIDIAG, SPRIFULL, HYPELAST, ELPLCURV,
// AMATRIX, LSMAT, MATERIAL and HBODYDAT, in this order of identifiers, each
// in store order, into the slots 1, 2, ... of the cleared table (NMA slots,
// MXMAPR words per row). NUSED := the slots filled. IERR := -1 on failure
// (decremented for an AMATRIX record with illegal parameters).
//
// Curves (HYPELAST type kind 2.0, ELPLCURV kind 4.0; material type 2): word
// 1 the curve kind, word 8 the number of points p after reduction
// (thin_curve_points), words 9 .. 8+2p the points (force, displacement).
// QORMAT: structure-file (QOR) materials.
void QORMAT(const RecordStoreView& rs, std::int64_t nma, std::int64_t mxmapr, IntArray mexmat, IntArray matyp,
            RealView tmapa, std::int64_t& nused, int lpu, int& ierr);

// Completes the row of a material given by a stress-strain curve: N - 1
// curve values stand from word 7 of ROW. Word 7 := the number of points p,
// words 8 .. 7+2p := the points, word 1 := their initial slope (MATPOS), a
// word 2 below 1.0E-20 := 0.3, a word 3 below 1.0E-20 := the stress of the
// last point. An odd N - 1 is a failure (its message through put_message_line on
// LPU; IERR := -1).
// Printed as QORMAT_04.
void complete_curve_material(RealView row, std::int64_t n, int lpu, int& ierr);

// The initial slope of the NP points PTS (pairs x, y): the slope of the
// segment that ends at the first point with x above 1.0E-20 (of the first
// point from the origin when that is point 1 or there is none); 0 when the
// segment's dx is not above 1.0E-20.
// MATPOS: material curve: the position of the first segment.
double MATPOS(ConstRealView pts, std::int64_t np);

}  // namespace korvane
