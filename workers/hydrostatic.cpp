/*
 * Takes the mean z of an element's nodes as the level of the whole element and returns one signed
 * pressure for its depth below the water surface.
 */
#include "workers/hydrostatic.h"

#include "datastore/kernels.h"

namespace korvane {

double HYDPRS(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstRealView tcoord, const StillWater& water,
              int, int&) {
    const double rho = water.rho, zs = water.zs, gravity = water.gravity;
    const int icode = water.icode;
    require_index("HYDPRS", iel + 1, static_cast<std::int64_t>(mpmnpc.size()));
    const std::int64_t first = iw_at(mpmnpc, iel), end = iw_at(mpmnpc, iel + 1);
    const std::int64_t n = end - first;
    if (n < 3 || (icode != 1 && icode != 2)) return 0.0;
    double z = 0.0;
    for (std::int64_t k = first; k < end; ++k) {
        const std::int64_t node = iw_at(mnpc, k);
        // Coordinates lie x, y, z per node from index 1, so the z of node 2 is entry 6.
        require_index("HYDPRS", 3 * node, tcoord.size());
        z += tcoord[3 * node];
    }
    const double d = zs - z / static_cast<double>(n);
    // The negated test also gives 0.0 for a NaN depth.
    if (!(d > 0.0)) return 0.0;
    const double p = rho * gravity * d;
    return icode == 1 ? -p : p;
}

}  // namespace korvane
