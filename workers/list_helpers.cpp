#include "workers/list_helpers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "datastore/kernels.h"
#include "workers/quad_corners.h"

namespace korvane {

std::int64_t NXTCNT(std::int64_t iel, std::int64_t inode, ConstIntArray mnpc, ConstIntArray mpmnpc,
                    const NodeElementIndex& index) {
    const std::int64_t other = other_element_at_node(iel, inode, index);
    if (other == 0) return 0;
    const std::int64_t p = iw_at(mpmnpc, other);
    const std::int64_t count = iw_at(mpmnpc, other + 1) - p;
    if (count < 1) return 0;
    const Word first = iw_at(mnpc, p);
    const Word far = first == inode && count >= 2 ? iw_at(mnpc, p + 1) : first;
    return CNTOCC(far, index);
}

void ELNLST(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, std::int64_t& n, IntArray list) {
    require_index("ELNLST", iel + 1, ssize_of(mpmnpc));
    const std::int64_t p = iw_at(mpmnpc, iel);
    n = std::max<std::int64_t>(iw_at(mpmnpc, iel + 1) - p, 0);
    if (n == 0) return;
    require_elements("ELNLST", p + n - 1, ssize_of(mnpc));
    require_elements("ELNLST", n, ssize_of(list));
    std::copy_n(mnpc.begin() + (p - 1), n, list.begin());
}

void ELORIE(std::int64_t iel, std::int64_t inode, IntArray mnpc, ConstIntArray mpmnpc) {
    require_index("ELORIE", iel + 1, ssize_of(mpmnpc));
    const std::int64_t p = iw_at(mpmnpc, iel);
    if (iw_at(mpmnpc, iel + 1) - p != 2) return;
    require_elements("ELORIE", p + 1, ssize_of(mnpc));
    if (iw_at(mnpc, p) != inode) std::swap(iw_at(mnpc, p), iw_at(mnpc, p + 1));
}

void ROTLST(Word ival, IntArray list, std::int64_t n, int& ierr) {
    if (n <= 0) {
        ierr = -1;
        return;
    }
    require_elements("ROTLST", n, ssize_of(list));
    const auto end = list.begin() + n;
    const auto at = std::find(list.begin(), end, ival);
    if (at == end) {
        ierr = -1;
        return;
    }
    std::rotate(list.begin(), at, end);
}

bool ALLSML(ConstRealView vals, std::int64_t n, double vlim) {
    if (n > 0) require_elements("ALLSML", n, vals.size());
    for (std::int64_t i = 1; i <= n; ++i)
        if (!(std::fabs(vals[i]) <= vlim)) return false;
    return true;
}

void PMCOGI(std::int64_t n, ConstRealView pm, RealView cog, RealView mi, int iflag) {
    require_elements("PMCOGI", 3, cog.size());
    require_elements("PMCOGI", 6, mi.size());
    if (n > 0) require_elements("PMCOGI", count_product("PMCOGI", 4, n), pm.size());
    for (std::int64_t k = 1; k <= 3; ++k) cog.set(k, 0.0);
    for (std::int64_t k = 1; k <= 6; ++k) mi.set(k, 0.0);
    double total = 0.0;
    for (std::int64_t i = 1; i <= n; ++i) total += pm[4 * (i - 1) + 1];
    if (total < 1e-30) {
        if (iflag == 1)
            for (std::int64_t k = 1; k <= 3; ++k) mi.set(k, total);
        return;
    }
    for (std::int64_t k = 1; k <= 3; ++k) {
        double moment = 0.0;
        for (std::int64_t i = 1; i <= n; ++i) moment += pm[4 * (i - 1) + 1] * pm[4 * (i - 1) + 1 + k];
        cog.set(k, moment / total);
        mi.set(k, total);
    }
    double ixx = 0.0, iyy = 0.0, izz = 0.0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double m = pm[4 * (i - 1) + 1];
        const double dx = pm[4 * (i - 1) + 2] - cog[1], dy = pm[4 * (i - 1) + 3] - cog[2],
                     dz = pm[4 * (i - 1) + 4] - cog[3];
        ixx += m * (dy * dy + dz * dz);
        iyy += m * (dx * dx + dz * dz);
        izz += m * (dx * dx + dy * dy);
    }
    mi.set(4, ixx);
    mi.set(5, iyy);
    mi.set(6, izz);
}

void AXLOAD(double p, ConstRealView t, RealView out) {
    require_elements("AXLOAD", 9, t.size());
    require_elements("AXLOAD", 12, out.size());
    for (std::int64_t k = 1; k <= 12; ++k) out.set(k, 0.0);
    std::array<double, 3> v{p, 0.0, 0.0}, work{};
    int st = 0;
    VECTRA(t, RealView(v), RealView(work), 3, 3, 1, 2, 0, st);
    for (std::int64_t k = 1; k <= 3; ++k) {
        out.set(k, v[static_cast<std::size_t>(k - 1)]);
        out.set(6 + k, -v[static_cast<std::size_t>(k - 1)]);
    }
}

}  // namespace korvane
