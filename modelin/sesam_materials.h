// The materials of a SESAM interface file: the records MISOSEL, MGSPRNG,
// MGMASS, MISOPL, AMATRIX, MGDAMP, MSHGLSP and MATERIAL turned into the rows
// of the material table (MEXMAT external number, MATYP type code, TMAPA
// MXMAPR reals per material), slots filled from 1 in reading order.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Clears the table (NMA slots) and fills it from the material records, kind
// by kind in the order above. A material number below 1 or given twice, a
// record too short or too long for its row, or more materials than NMA
// slots: the error lines and IERR set to -1 or decremented.
// SESMAT: SESAM materials.
void SESMAT(std::int64_t nma, const RecordStoreView& rs, std::int64_t mxmapr, IntArray mexmat, IntArray matyp,
            RealView tmapa, int lpu, int& ierr);

// Matrix K of the 6 x 6 matrices in A (36 reals each, by columns) from the
// 21 terms S of its lower triangle, column by column, mirrored to the upper
// triangle.
// CPYMAT: copy a matrix (from its lower triangle).
void CPYMAT(RealView a, ConstRealView s, std::int64_t k);

// Splits the shim spring in slot IMAT (already numbered in MEXMAT) into one
// spring material per translation whose stiffness (terms 1, 13 and 24 of the
// 78 lower-triangle terms K of its 12 x 12 matrix) exceeds 1e-10 in
// magnitude: the new slots follow IMAT, numbered 100·(shim number) + 1, 2
// or 3, code 2 with the two curve points (-k, -1) and (k, 1); the shim
// becomes a reference material (code 3) to them. IMAT returns the last slot
// used. The table must have room for the new slots (NMA slots); the caller
// checks it. LPU and IERR are not used.
// NZSTIF: non-zero stiffness (spring materials).
void NZSTIF(std::int64_t& imat, IntArray mexmat, IntArray matyp, std::int64_t mxmapr,
            RealView tmapa, ConstRealView k, int lpu, int& ierr);

}  // namespace korvane
