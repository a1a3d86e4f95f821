/*
 * Turns the hydrodynamic command records into per-element data and then into added mass. mk_AddMa
 * fills TWLHYD in ordered passes: defaults and growth first, then the coefficient profile, the cut
 * at surface and sea bed, listed coefficients and last buoyancy, so a later pass overrides or
 * relies on an earlier one. It stores the water density and surface level in the parameter store,
 * and ADD_MASS reads them back from there along with diameter and Cm from TWLHYD. Both entry
 * points check the array sizes before they touch a field and derive the element end heights anew.
 */
#include "properties/added_masses.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_dimensions.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr const char* kRoutine = "mk_AddMa";
// Sizes the table buffer in read_table: 100 pairs take 200 values.
constexpr std::int64_t kMaxPoints = 100;
// Pi is cut to five decimals, so a more exact constant would shift every computed mass slightly.
constexpr double kQuarterPi = 3.14159 / 4.0;

// The minimum widths follow from the highest index written: component 3 of ADMA and field 6 of
// TWLHYD. MPMNPC needs one entry more than there are elements, because a node count is the
// difference of two neighbours. The geometry arrays are not covered here; geometry() checks them
// for each element.
bool arrays_hold(const AddedMassArrays& a) {
    return a.nel >= 0 && a.mxadpr >= 3 && a.mxhydp >= 6 && a.mxgepr >= 1 && a.adma.size() >= a.mxadpr * a.nel &&
           a.twlhyd.size() >= a.mxhydp * a.nel && ssize_of(a.melgeo) >= a.nel && ssize_of(a.melex) >= a.nel &&
           ssize_of(a.meltyp) >= a.nel && ssize_of(a.mpmnpc) >= a.nel + 1;
}

// The heights of the first two nodes of each element (with eccentricities);
// an element of one node has it twice, one without nodes none.
struct EndHeights {
    std::vector<double> z1, z2;
    // Where this is 0, the heights are only the initial 0.0 and must not be used.
    std::vector<char> has;
};

// Stops at the first element whose coordinates cannot be fetched, leaving the rest at their
// initial values; both callers then give up.
bool end_heights(const AddedMassArrays& a, EndHeights& h, int lpu) {
    h.z1.assign(static_cast<std::size_t>(a.nel), 0.0);
    h.z2.assign(static_cast<std::size_t>(a.nel), 0.0);
    h.has.assign(static_cast<std::size_t>(a.nel), 0);
    std::vector<double> x;
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        // Entries 5 and 7, for example, mean two nodes.
        const std::int64_t n = static_cast<std::int64_t>(iw_at(a.mpmnpc, e + 1)) - iw_at(a.mpmnpc, e);
        if (n < 1) continue;
        x.assign(static_cast<std::size_t>(3 * n), 0.0);
        int st = 0;
        COOELM(e, RealView(std::span<double>(x)),
               {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, n, lpu,
               st);
        if (st != 0) return false;
        const auto k = static_cast<std::size_t>(e - 1);
        // With three coordinates per node, indices 2 and 5 are the third coordinates of nodes one
        // and two.
        h.z1[k] = x[2];
        h.z2[k] = n >= 2 ? x[5] : x[2];
        h.has[k] = 1;
    }
    return true;
}

// Elements and fields both count from 1: with MXHYDP 7, field 3 of element 2 is word 10.
void set_field(const AddedMassArrays& a, std::int64_t e, int k, double v) {
    a.twlhyd.set(a.mxhydp * (e - 1) + k, v);
}
double get_field(const AddedMassArrays& a, std::int64_t e, int k) { return a.twlhyd[a.mxhydp * (e - 1) + k]; }

// The row and the type of the geometry of element E; type 0 without one.
int geometry(const AddedMassArrays& a, std::int64_t e, RealView& row) {
    // A reference outside the tables counts as no geometry. ROW is then left untouched, so callers
    // must look at the type first.
    const std::int64_t g = iw_at(a.melgeo, e);
    if (g < 1 || g > ssize_of(a.mgetyp) || g * a.mxgepr > a.tcrgeo.size()) return 0;
    row = a.tcrgeo.from((g - 1) * a.mxgepr + 1).first(a.mxgepr);
    return iw_at(a.mgetyp, g);
}

// A table of (z, value) pairs from the first record of NAME, reversed into
// ascending z: its pair count (0 without a record); false after an input
// error.
bool read_table(const char* name, RecordId id, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
                std::vector<double>& tab, std::int64_t& npts, int lpu, int& ierr) {
    npts = 0;
    tab.assign(2 * kMaxPoints, 0.0);
    bool ok = true;
    // Returning false from the callback ends the walk, so only the first record is used.
    walk_records(id, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 4) {
            read_failure(kRoutine, name, "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        // An odd last value is dropped: five values give two pairs.
        const std::int64_t n = r.n() / 2;
        if (n > kMaxPoints) {
            read_failure(kRoutine, name, "   Number of points exceeds max of  : ", kMaxPoints, lpu, ierr);
            ok = false;
            return false;
        }
        for (std::int64_t i = 1; i <= n; ++i) {
            // With three pairs, the first goes to indices 4 and 5 and the last to 0 and 1.
            const auto k = static_cast<std::size_t>(2 * (n - i));
            tab[k] = r.v(2 * i - 1);
            tab[k + 1] = r.v(2 * i);
        }
        npts = n;
        return false;
    });
    return ok;
}

// The internal number of the beam whose external number is value K of R;
// 0 after an input error.
std::int64_t listed_beam(const StoredRecord& r, std::int64_t k, const char* name, const AddedMassArrays& a,
                         const IdPositionIndex& ids, int lpu, int& ierr) {
    const std::int64_t id = r.i64(k);
    if (id <= 0) {
        quote_failure(kRoutine, name, "   Illegal external number               : ", id, lpu, ierr);
        return 0;
    }
    // A number too large for a Word cannot be looked up, so it is reported as nonexistent instead
    // of being truncated to some other element's number.
    const std::int64_t e = id <= INT32_MAX ? ids.find(static_cast<Word>(id)) : 0;
    if (e == 0) {
        quote_failure(kRoutine, name, "   Nonexsisting external number          : ", id, lpu, ierr);
        return 0;
    }
    if (iw_at(a.meltyp, e) != elt::kBeam) {
        quote_failure(kRoutine, name, "   Illegal element    type for element   : ", id, lpu, ierr);
        return 0;
    }
    return e;
}

}  // namespace

void mk_AddMa(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, IntArray mstru, const AddedMassArrays& a,
              int lpu, int& ierr) {
    if (!arrays_hold(a)) return fail_set(lpu, kRoutine, ierr);
    // 1. A clean start.
    for (std::int64_t k = 1; k <= a.mxhydp * a.nel; ++k) a.twlhyd.set(k, 0.0);
    // The huge default depth puts the sea bed out of reach when the record gives none.
    double cm = 2.0, rhowat = a.sea_water, depth = 1e10, surlev = 0.0;

    // 2. The command record.
    bool found = false, ok = true;
    walk_records("MK_ADDMA", mfirst, mlast, recs, [&](const StoredRecord& r) {
        found = true;
        if (r.n() < 1) {
            read_failure(kRoutine, "MK_ADDMA", "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        surlev = r.v(1);
        depth = r.v(2, depth);
        rhowat = r.v(3, rhowat);
        return false;
    });
    // Without the command record the routine ends here with TWLHYD zeroed and no error reported.
    if (!found || !ok) return;
    const double bottom = surlev - depth;

    EndHeights h;
    if (!end_heights(a, h, lpu)) return fail_set(lpu, kRoutine, ierr);
    const auto z1 = [&](std::int64_t e) { return h.z1[static_cast<std::size_t>(e - 1)]; };
    const auto z2 = [&](std::int64_t e) { return h.z2[static_cast<std::size_t>(e - 1)]; };
    const auto has = [&](std::int64_t e) { return h.has[static_cast<std::size_t>(e - 1)] != 0; };

    // 3. The marine growth profile.
    std::vector<double> tab;
    std::int64_t npts = 0;
    if (!read_table("M_GROWTH", "M_GROWTH", recs, mfirst, mlast, tab, npts, lpu, ierr)) return;
    const ConstRealView growth{std::span<double>(tab)};

    // 4. The element pass.
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kBeam) {
            // A negative diameter fails the later threshold tests, so these elements get neither
            // buoyancy nor added mass.
            set_field(a, e, 1, -1e-6);
            for (const int k : {2, 3, 4, 6}) set_field(a, e, k, 0.0);
            continue;
        }
        RealView row;
        const int type = geometry(a, e, row);
        double d = type == 0 ? -1.0 : GEODIM(row, type);
        if (d < 0.0) continue;
        // Taken before growth is added, so marine growth never enters the inner dimension.
        const double di = type == geo::kPipe ? row[1] : type == geo::kBox ? d : 0.0;
        // Adding the thickness at both ends equals twice their mean, once for each side of the
        // section: 1.0 with 0.05 and 0.03 gives 1.08.
        if (npts > 0 && has(e)) d += TABINT(z1(e) - surlev, growth, npts) + TABINT(z2(e) - surlev, growth, npts);
        set_field(a, e, 1, d);
        set_field(a, e, 2, 0.7);
        set_field(a, e, 3, 2.0);
        set_field(a, e, 4, 0.0);
        set_field(a, e, 6, di);
    }

    // 5. The inertia coefficient profile.
    if (!read_table("HYDRO_CM", "HYDRO_CM", recs, mfirst, mlast, tab, npts, lpu, ierr)) return;
    if (npts > 0) {
        const ConstRealView cms{std::span<double>(tab)};
        for (std::int64_t e = 1; e <= a.nel; ++e) {
            if (!has(e)) continue;
            const double c = (TABINT(z1(e) - surlev, cms, npts) + TABINT(z2(e) - surlev, cms, npts)) / 2.0;
            set_field(a, e, 3, c);
            // The last element's value remains in cm and becomes the stored parameter unless a
            // HYD_CDCM record replaces it.
            cm = c;
        }
    }

    // 6. Beams above the surface or below the sea bed.
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        if (!has(e)) continue;
        // Both ends must be outside the water. With the surface at 0, ends at 2 and 5 clear the
        // diameter, while ends at -1 and 5 keep it and leave the decision to the mean height in
        // ADD_MASS.
        if (std::min(z1(e), z2(e)) - surlev > 1e-6 || std::max(z1(e), z2(e)) - bottom < 1e-6)
            set_field(a, e, 1, 0.0);
    }

    // 7. and 8. The coefficients.
    const IdPositionIndex ids(a.melex, a.nel);
    // The first pass checks the length of every record before any element is changed, and takes cm
    // from records that list no elements.
    walk_records("HYD_CDCM", mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 2) {
            read_failure(kRoutine, "HYD_CDCM", "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        if (r.n() == 2) cm = r.v(2);
        return true;
    });
    if (!ok) return;
    walk_records("HYD_CDCM", mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() == 2) return true;
        const double cd = r.v(1);
        // Records with elements come second, so their value of cm wins over that of a two-value
        // record, whatever their order in the input.
        cm = r.v(2);
        for (std::int64_t k = 3; k <= r.n(); ++k) {
            const std::int64_t e = listed_beam(r, k, "HYD_CDCM", a, ids, lpu, ierr);
            if (e == 0) {
                ok = false;
                return false;
            }
            set_field(a, e, 2, cd);
            set_field(a, e, 3, cm);
        }
        return true;
    });
    if (!ok) return;

    // 9. Buoyancy and flooding.
    std::int64_t nbuoy = 0;
    // Only the presence of a record matters, so the walk stops at the first.
    walk_records("BUOYANCY", mfirst, mlast, recs, [&](const StoredRecord&) {
        ++nbuoy;
        return false;
    });
    if (nbuoy > 0) {
        for (std::int64_t e = 1; e <= a.nel; ++e) {
            if (iw_at(a.meltyp, e) != elt::kBeam) continue;
            RealView row;
            const int type = geometry(a, e, row);
            // Relies on the cut in step 6: a beam outside the water has diameter 0 by now and gets
            // no buoyancy. The dimension is computed afresh, hence without growth.
            if ((type == geo::kPipe || type == geo::kBox) && get_field(a, e, 1) >= 1e-9)
                set_field(a, e, 5, GEODIM(row, type));
        }
        walk_records("FLOODED", mfirst, mlast, recs, [&](const StoredRecord& r) {
            // A record without numbers floods all beams.
            if (r.n() == 0) {
                for (std::int64_t e = 1; e <= a.nel; ++e)
                    if (iw_at(a.meltyp, e) == elt::kBeam) set_field(a, e, 5, 0.0);
                return true;
            }
            for (std::int64_t k = 1; k <= r.n(); ++k) {
                const std::int64_t e = listed_beam(r, k, "FLOODED", a, ids, lpu, ierr);
                if (e == 0) {
                    ok = false;
                    return false;
                }
                set_field(a, e, 5, 0.0);
            }
            return true;
        });
        if (!ok) return;
    }

    // 10. The parameters, then the masses.
    int st = 0;
    // ADD_MASS takes the level and density from MSTRU, so they must be stored before it is called.
    // It does not read this Cm but field 3 of each element.
    PTTSTR(mstru, prm::Cm.name(), cm, lpu, st);
    PTTSTR(mstru, prm::RhoWat.name(), rhowat, lpu, st);
    PTTSTR(mstru, prm::SurLev.name(), surlev, lpu, st);
    if (st == 0) ADD_MASS(mstru, a, lpu, st);
    if (st != 0) fail_set(lpu, kRoutine, ierr);
}

// Adds to whatever ADMA already holds, so a second call on the same arrays would count the mass
// twice.
void ADD_MASS(ConstIntArray mstru, const AddedMassArrays& a, int lpu, int& ierr) {
    int st = 0;
    const double surlev = GTTSTR(mstru, prm::SurLev.name(), lpu, st);
    const double rhowat = GTTSTR(mstru, prm::RhoWat.name(), lpu, st);
    EndHeights h;
    if (st != 0 || !arrays_hold(a) || !end_heights(a, h, lpu)) return fail_set(lpu, "ADD_MASS", ierr);
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        const double dh = get_field(a, e, 1);
        const auto k = static_cast<std::size_t>(e - 1);
        // Written as a negated comparison so that a NaN diameter is skipped too.
        if (!(dh > 1e-9) || h.has[k] == 0) continue;
        // There is no partial share: ends 3 below and 1 above the surface have their mean below
        // it, and the beam gets the full mass.
        if (((h.z1[k] - surlev) + (h.z2[k] - surlev)) / 2.0 > 0.0) continue;
        const double cm = get_field(a, e, 3);
        // A diameter of 1 with density 1025 and Cm 2 gives about 805 per unit length.
        double m = cm > 1.0 ? kQuarterPi * dh * dh * rhowat * (cm - 1.0) : 0.0;
        const Word id = iw_at(a.melex, e);
        if (m < -1e-6) {
            const std::string line =
                "* Negative Added Mass:" + fmt::fixed_field(m, 12, 2) + " for element:" + fmt::int_field(id, 10) +
                ".  Check Cm!";
            unit_write_line(kTerminalOut, line);
            text_line(lpu, line);
        }
        // m has not changed since the test above, so both messages appear before it is zeroed.
        if (m < -1e-6) {
            const std::string head =
                "* Negative Hydro Mass:" + fmt::fixed_field(m, 12, 2) + " for element:" + fmt::int_field(id, 10);
            unit_write_line(kTerminalOut, head + ". Mass is Set to Zero.");
            text_line(lpu, head + ".  Mass is set to Zero.");
            m = 0.0;
        }
        // Offset of the element's block: with MXADPR 3, element 2 has b = 3 and its words 5 and 6
        // are raised.
        const std::int64_t b = a.mxadpr * (e - 1);
        a.adma.set(b + 2, a.adma[b + 2] + m);
        a.adma.set(b + 3, a.adma[b + 3] + m);
    }
}

}  // namespace korvane
