// STRUTRAN: the whole structure moved by one 3 x 3 transformation and an
// origin: node coordinates, local-axis vectors, eccentricities and, with
// LOADTRAN, the node and element loads.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Carries out the first STRUTRAN record of the record store SCRTCH: values
// 1..9 are the matrix R by columns, each row then scaled to unit length;
// with exactly 12 values, values 10..12 are the origin O (else 0). Nodes:
// x' = R x + O when ISUTRA != 0, else x' = R (x - O). ZLOC (NLC vectors) and
// the three vectors of each ECC row (NECC rows) are rotated; with NLOADTRAN
// > 0 the force and moment vectors of CONLOA (NNP x NLDCS) and the two
// vectors of DISLOA (NEL x NLDCS) too. Fewer than 9 values or a zero row:
// the error lines, IERR := -1, nothing changed.
void PRSTRA(RealView scrtch, ConstIntArray mfirst, ConstIntArray mlast, int nloadtran,
            RealView tcoord, RealView conloa, RealView disloa, std::int64_t nldcs, RealView ecc,
            RealView zloc, std::int64_t nnp, std::int64_t nel, std::int64_t necc, std::int64_t nlc,
            int isutra, int lpu, int& ierr);

}  // namespace korvane
