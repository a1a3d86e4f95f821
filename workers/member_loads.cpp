/*
 * Turns a line load into end loads of beam elements. For each listed element COOELM gives the end
 * positions, their distances from point 1 are divided by the distance of the two points, and
 * LININT evaluates the load at both ratios, component by component. The rows are then set or added
 * to.
 */
#include "workers/member_loads.h"

#include <array>
#include <cmath>
#include <string>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/status.h"

namespace korvane {

double LININT(double t, double v1, double v2) {
    if (t <= 0.0) return v1;
    if (t >= 1.0) return v2;
    return v1 + t * (v2 - v1);
}

void spread_linear_load_on_members(const LinearLoad& load, std::int64_t n, ConstIntArray list,
                                   const ElementPlacement& el, std::int64_t necc, RealView rows, int lpu, int& ierr) {
    const ConstRealView pts = load.pts;
    const ConstRealView q = load.q;
    const int mode = load.mode;
    constexpr std::string_view kRoutine = "LOA_0114";
    require_elements(kRoutine, 6, pts.size());
    require_elements(kRoutine, 6, q.size());
    n = std::max<std::int64_t>(n, 0);
    require_elements(kRoutine, n, static_cast<std::int64_t>(list.size()));
    const double dl = DIST3D(pts, pts.from(4));
    // Written negated so that a NaN distance is refused too, before it is used as a divisor.
    if (!(dl >= 1e-30)) return fail_message(lpu, kRoutine, ierr);
    constexpr std::int64_t kMaxNodes = 10;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t e = iw_at(list, i);
        std::array<double, 3 * kMaxNodes> x{};
        const RealView xv{std::span<double>(x)};
        int st = 0;
        COOELM(e, xv, el, necc, kMaxNodes, lpu, st);
        if (st != 0) return fail_message(lpu, kRoutine, ierr);
        // The ratio is a distance, not a projection: with DL 10, an end lying 2 before point 1
        // gets 0.2, as does one 2 beyond it.
        const double t1 = DIST3D(pts, xv) / dl;
        const double t2 = DIST3D(pts, xv.from(4)) / dl;
        require_index(kRoutine, 6 * e, rows.size());
        for (int k = 1; k <= 3; ++k) {
            const double a = LININT(t1, q[k], q[k + 3]);
            const double b = LININT(t2, q[k], q[k + 3]);
            // Element 3 has R = 12, so its rows are 13-15 and 16-18.
            const std::int64_t r = 6 * (e - 1);
            if (mode == 1) {
                rows.set(r + k, rows[r + k] + a);
                rows.set(r + k + 3, rows[r + k + 3] + b);
            } else {
                rows.set(r + k, a);
                rows.set(r + k + 3, b);
            }
        }
    }
}

}  // namespace korvane
