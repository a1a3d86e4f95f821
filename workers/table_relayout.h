// Tables laid out in blocks (a block per load case, of a row per node or per
// element) copied into a layout with another number of rows per block, as
// the model grows or shrinks.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// NEW := 0 over NBLOCK blocks of NROWNEW rows of NCOL reals, then in every
// block the first min(NROWOLD, NROWNEW) rows of OLD (NBLOCK blocks of
// NROWOLD rows). Arrays shorter than their layout are a fault of the caller
// (std::out_of_range).
void RTBRSZ(RealView old, RealView now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int lpu, int& ierr);
// The same for integers.
void ITBRSZ(ConstIntArray old, IntArray now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int lpu, int& ierr);

}  // namespace korvane
