/*
 * Turns a target length per beam into a whole number of divisions, in one pass over the elements
 * that writes each result straight into NDIV. List sizes are checked before the loop, node and
 * geometry indices just before they are used. The first beam that fails ends the pass, so later
 * beams keep their old NDIV.
 */
#include "workers/refinement_counts.h"

#include <cmath>
#include <limits>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"

namespace korvane {
void beam_division_counts(const DivisionModel& m, IntArray ndiv, ConstRealView tlen, int lpu, int& ierr) {
    const std::int64_t nel = m.nel, mxgepr = m.mxgepr;
    const ConstIntArray mnpc = m.mnpc;
    const ConstIntArray mpmnpc = m.mpmnpc;
    const ConstIntArray meltyp = m.meltyp;
    const ConstIntArray melgeo = m.melgeo;
    const ConstIntArray mgetyp = m.mgetyp;
    const ConstRealView tcrgeo = m.tcrgeo;
    const ConstRealView tcoord = m.tcoord;
    if (nel <= 0) return;
    require_elements("MOD_0142", nel, static_cast<std::int64_t>(ndiv.size()));
    require_elements("MOD_0142", nel, tlen.size());
    require_elements("MOD_0142", nel, static_cast<std::int64_t>(meltyp.size()));
    require_elements("MOD_0142", nel + 1, static_cast<std::int64_t>(mpmnpc.size()));
    for (std::int64_t e = 1; e <= nel; ++e) {
        const double target = tlen[e];
        // The negated >= also skips a target that is not a number.
        if (iw_at(meltyp, e) != elt::kBeam || !(std::fabs(target) >= 1.0e-6)) continue;
        const std::int64_t first = iw_at(mpmnpc, e);
        require_index("MOD_0142", first + 1, static_cast<std::int64_t>(mnpc.size()));
        const std::int64_t n1 = iw_at(mnpc, first), n2 = iw_at(mnpc, first + 1);
        require_index("MOD_0142", n1, tcoord.size() / 3);
        require_index("MOD_0142", n2, tcoord.size() / 3);
        // Node n starts at entry 3n - 2 of the 1-based coordinates, so node 2 starts at entry 4.
        const double len = DIST3D(tcoord.from(3 * n1 - 2), tcoord.from(3 * n2 - 2));
        if (len < 1.0e-6) {
            int st = 0;
            fail(lpu, "MOD_0142", st);
            ierr = -1;
            return;
        }
        double unit = target;
        if (target < 0.0) {
            unit = -target;
            const std::int64_t g = e <= static_cast<std::int64_t>(melgeo.size()) ? iw_at(melgeo, e) : 0;
            if (g >= 1 && g <= static_cast<std::int64_t>(mgetyp.size()) && iw_at(mgetyp, g) == geo::kPipe) {
                // A target of -2 on a pipe of diameter 0.1 gives a unit of 0.2, so a beam of
                // length 1.0 gets 5 divisions.
                require_index("MOD_0142", (g - 1) * mxgepr + 2, tcrgeo.size());
                unit *= tcrgeo[(g - 1) * mxgepr + 2];
            }
        }
        const double count = std::round(len / unit);
        // Tested before the cast, since converting a double outside the integer's range is
        // undefined; the negated form also catches a NaN.
        if (!(count >= 0.0 && count <= static_cast<double>(std::numeric_limits<Word>::max()))) {
            fmt::LineBuilder().text("   Divisions out of range, element (int.)  : ").i(e, 10).write(lpu);
            int st = 0;
            fail(lpu, "MOD_0142", st);
            ierr = -1;
            return;
        }
        iw_at(ndiv, e) = static_cast<Word>(count);
    }
}

}  // namespace korvane
