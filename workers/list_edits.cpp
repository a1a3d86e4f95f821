#include "workers/list_edits.h"

#include <algorithm>

#include "datastore/kernels.h"

namespace korvane {

void CMPLST(IntArray list, std::int64_t n, std::int64_t nkeep, ConstIntArray flags, int /*lpu*/, int& ierr) {
    if (nkeep >= n) return;
    require_elements("CMPLST", n, static_cast<std::int64_t>(list.size()));
    require_elements("CMPLST", n, static_cast<std::int64_t>(flags.size()));
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(flags, i) == 1) ++kept;
    if (kept != nkeep) {
        ierr = -1;
        return;
    }
    std::int64_t k = 0;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(flags, i) == 1) iw_at(list, ++k) = iw_at(list, i);
    std::fill(list.begin() + nkeep, list.begin() + n, Word{0});
}

}  // namespace korvane
