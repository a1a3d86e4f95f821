#include "driver/substructure_merge.h"

#include <algorithm>
#include <limits>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/status.h"

namespace korvane {

void MRG_SHIFTID(IntArray list, std::int64_t n, std::int64_t offset, int lpu, int& ierr) {
    if (offset == 0 || n <= 0) return;
    constexpr std::int64_t kMax = std::numeric_limits<Word>::max();
    if (n > static_cast<std::int64_t>(list.size())) {
        fmt::LineBuilder().text("   Id list shorter than its count: ").i(n, 12).write(lpu);
        fail(lpu, "MRG_SHIFTID", ierr);
        return;
    }
    const std::int64_t m = n;
    for (std::int64_t k = 1; k <= m; ++k) {
        const std::int64_t v = iw_at(list, k);
        const std::int64_t s = v > 0 ? v + offset : v < 0 ? v - offset : 0;
        if (s > kMax || s < -kMax) {
            fmt::LineBuilder().text("   Id shifted beyond the largest id: ").i(v, 12).text(" + ").i(offset, 12).write(lpu);
            fail(lpu, "MRG_SHIFTID", ierr);
            return;
        }
    }
    for (std::int64_t k = 1; k <= m; ++k) {
        Word& v = iw_at(list, k);
        if (v > 0) {
            v = static_cast<Word>(v + offset);
        } else if (v < 0) {
            v = static_cast<Word>(v - offset);
        }
    }
}

}  // namespace korvane
