#include "commands/joint_groups.h"

#include "datastore/status.h"

namespace korvane {
int ONEGRP(ConstIntArray list, std::int64_t n, ConstIntArray map1, ConstIntArray map2, Word val) {
    if (n > ssize_of(list)) return 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t e = iw_at(list, k);
        if (e < 1 || e > ssize_of(map1)) return 0;
        const std::int64_t g = iw_at(map1, e);
        if (g < 1 || g > ssize_of(map2) || iw_at(map2, g) != val) return 0;
    }
    return 1;
}

void store_joint_row(std::int64_t i, std::int64_t n, const std::array<Word, 5>& row, IntArray table, int lpu,
                     int& ierr) {
    if (i < 1 || i > n || n > ssize_of(table) / 5) return fail(lpu, "STJNT5", ierr);
    for (std::int64_t j = 1; j <= 5; ++j) iw_at(table, i + (j - 1) * n) = row[static_cast<std::size_t>(j - 1)];
}

}  // namespace korvane
