// Tables laid out in blocks (a block per load case, of a row per node or per
// element) copied into a layout with another number of rows per block, as
// the model grows or shrinks.
#pragma once

#include <cstdint>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// NEW := 0 over NBLOCK blocks of NROWNEW rows of NCOL reals, then in every
// block the first min(NROWOLD, NROWNEW) rows of OLD (NBLOCK blocks of
// NROWOLD rows). Arrays shorter than their layout are a fault of the caller
// (std::out_of_range).
// RTBRSZ: real table resize.
void RTBRSZ(ConstRealView old, RealView now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int lpu, int& ierr);
// The same for integers.
// ITBRSZ: integer table resize.
void ITBRSZ(ConstIntArray old, IntArray now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int lpu, int& ierr);

// The loads of every load case re-laid from NNPOLD nodes and NELOLD
// elements to NNP and NEL (the model grew or shrank): the node loads CONLOA
// (6 per node), the element loads DISLOA and SURLOA (6 per element) and the
// surface-load kinds MLOTYP (1 per element), each copied into scratch,
// booked again at its new size in its store class and filled block by block
// (RTBRSZ, ITBRSZ); new rows are 0. An array not booked is left alone. A
// failure of the array manager: its lines, the status of M decremented.
void relayout_loads(const Model& m, std::int64_t nnpold, std::int64_t nelold, std::int64_t nnp, std::int64_t nel);

// The element temperatures TEMPLO (MXTPEL per element) re-laid the same way
// from NELOLD to NEL elements per load case.
void relayout_temperatures(const Model& m, std::int64_t nelold, std::int64_t nel);

}  // namespace korvane
