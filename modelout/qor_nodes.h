// Node, eccentricity, unit-vector and node-transformation records of the
// structure file.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// NODE records in ascending order of id: coordinates with 5, 4 or 3
// decimals after the largest magnitude of all coordinates, boundary codes
// when not all free (4 and 5 written as 0); removed nodes (all codes 9) are
// left out. ORDER is scratch for NNP ranks.
void KWRNOD(std::int64_t nnp, ConstIntArray mnpex, RealView tcoord, ConstIntArray nboun,
            IntArray order, int lunit, int& ierr);

// ECCENT records in ascending order of id, for the vectors whose magnitudes
// add up to more than 1.0E-10. NSTRIDE is the row width of ECC.
void KWRECC(std::int64_t necc, ConstIntArray mexecc, RealView ecc, std::int64_t nstride,
            IntArray order, int lunit, int& ierr);

// UNITVEC records in ascending order of id (the heading also without any),
// then NODTRANS records in storage order when there are transformations.
void KWRTRA(std::int64_t nlc, ConstIntArray mexloc, RealView zloc, std::int64_t ntrans,
            ConstIntArray mextra, RealView rntran, IntArray order, int lunit, int& ierr);

}  // namespace korvane
