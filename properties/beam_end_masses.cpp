/*
 * Turns point masses at the ends of beams into mass spread along those beams. The option records
 * set the limits first. One pass over the elements then picks the beams whose end masses qualify,
 * adds the mass per length and flags them in MSCRA; a second pass clears the node masses of the
 * flagged beams. The passes stay apart because beams can share a node: clearing it at once would
 * hide its mass from the next beam.
 */
#include "properties/beam_end_masses.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "Pro_PrintMas ";
constexpr const char* kRecord = "PRINTMAS";

}  // namespace

void beam_end_masses_to_elements(const RecordStoreView& rs, const BeamEndMassArrays& model, IntArray mscra, int lpu,
                                 int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const std::int64_t nnp = model.nnp, nel = model.nel;
    const ConstRealView tcoord = model.tcoord;
    const RealView x_elmass = model.x_elmass;
    const RealView tnmass = model.tnmass;
    const ConstIntArray melex = model.melex;
    const ConstIntArray meltyp = model.meltyp;
    const ConstIntArray mnpc = model.mnpc;
    const ConstIntArray mpmnpc = model.mpmnpc;
    // NEL + 1 starts are needed because an element's node list ends where the next one starts.
    // MNPC has no fixed length to test here, so its bounds are checked beam by beam below.
    if (nnp < 0 || nel < 0 || tcoord.size() < 3 * nnp || tnmass.size() < 6 * nnp || x_elmass.size() < nel ||
        ssize_of(melex) < nel || ssize_of(meltyp) < nel || ssize_of(mpmnpc) < nel + 1 || ssize_of(mscra) < nel)
        return fail_set(lpu, kRoutine, ierr);
    // 1. The settings.
    std::int64_t nhit = 2;
    double upper = 1e8, maxdiff = 0.2;
    const auto settings = [&](const StoredRecord& r) {
        if (r.has(2)) nhit = r.i64(2);
        if (r.has(3)) upper = r.v(3);
        if (r.has(4)) maxdiff = r.v(4);
        return true;
    };
    if (!walk_option_records(RecordId(kRecord), 8, kRoutine, mfirst, mlast, recs, lpu, ierr, settings)) return;

    // 2. and 3. The beams that take their end masses.
    std::fill(mscra.begin(), mscra.begin() + nel, 0);
    // Node 3 owns words 13 to 18; its mass is the first of them, word 13.
    const auto mass_of = [&](std::int64_t j) { return tnmass[6 * (j - 1) + 1]; };
    const auto point = [&](std::int64_t j) { return tcoord.from(3 * (j - 1) + 1).first(3); };
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) != elt::kBeam) continue;
        const std::int64_t p = iw_at(mpmnpc, e);
        if (p < 1 || p + 1 > ssize_of(mnpc) || iw_at(mpmnpc, e + 1) - p < 2) continue;
        const std::int64_t a = iw_at(mnpc, p), b = iw_at(mnpc, p + 1);
        if (a < 1 || a > nnp || b < 1 || b > nnp) continue;
        const double ma = mass_of(a), mb = mass_of(b);
        const std::int64_t hits = (ma > 1e-8 && ma < upper ? 1 : 0) + (mb > 1e-8 && mb < upper ? 1 : 0);
        if (hits < nhit) continue;
        const double dm = std::fabs(mb - ma), mean = (ma + mb) / 2.0;
        // With nHit 2 both masses exceed 1e-8 here, so the mean cannot be zero. Ends of 100 and
        // 110 give 10 / 105 = 0.095 and pass the default 0.2. With nHit 1 the test is skipped,
        // since one end may then carry no mass.
        if (nhit == 2 && dm / mean > maxdiff) {
            const auto out = [](const std::string& s) { unit_write_line(kTerminalOut, s); };
            out("");
            out(" Processing:" + fmt::int_field(iw_at(melex, e), 10) + " , nHit=" + fmt::int_field(hits, 3));
            out(" Mass1 and 2 too different:");
            out("  Mass-1  : " + fmt::fixed_field(ma, 10, 1));
            out("  Mass-2  : " + fmt::fixed_field(mb, 10, 1));
            out("  dM      : " + fmt::fixed_field(dm, 10, 1));
            out("  AvgMass : " + fmt::fixed_field(mean, 10, 1));
            out("  dM/Avg  : " + fmt::fixed_field(dm / mean, 10, 2));
            out("  MaxDiff : " + fmt::fixed_field(maxdiff, 10, 2));
            continue;
        }
        const double len = DIST3D(point(a), point(b));
        // The negated test also turns away a length that is not a number, before it becomes a
        // divisor.
        if (!(len > 0.0)) {
            const std::string line = " *** Warning: beam of zero length keeps its end masses, element:" +
                                     fmt::int_field(iw_at(melex, e), 10);
            unit_write_line(kTerminalOut, line);
            text_line(lpu, line);
            continue;
        }
        // Ends of 100 and 110 on a length of 5 add 105 / 5 = 21 to what the element already
        // carries.
        x_elmass.set(e, x_elmass[e] + mean / len);
        iw_at(mscra, e) = 1;
    }
    // 4. The converted ends lose their masses.
    for (std::int64_t e = 1; e <= nel; ++e) {
        // The first pass checked the list start and both nodes before it set the flag, so they are
        // used here without another test.
        if (iw_at(mscra, e) != 1) continue;
        const std::int64_t p = iw_at(mpmnpc, e);
        for (const std::int64_t j : {static_cast<std::int64_t>(iw_at(mnpc, p)), static_cast<std::int64_t>(iw_at(mnpc, p + 1))})
            for (int k = 1; k <= 6; ++k) tnmass.set(6 * (j - 1) + k, 0.0);
    }
}

}  // namespace korvane
