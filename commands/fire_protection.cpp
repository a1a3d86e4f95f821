#include "commands/fire_protection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "datastore/curve_tables.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/qor_geometries.h"
#include "properties/label_files.h"
#include "properties/section_factors.h"
#include "properties/section_rows.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"

namespace korvane {
namespace {


// The table's thickness at Hp/A H.
double thickness(double h, ConstRealView tab, std::int64_t npair) {
    double t = TABINT(h, tab, npair);
    if (t < 0.0) t = 0.0;
    if (npair >= 1 && t > 0.0 && t < tab[2]) t = tab[2];
    return t;
}

double percent(double part, double whole) { return whole != 0.0 ? 100.0 * part / whole : 0.0; }

// What PRIPFP knows of each geometry, its perimeter found on first use.
struct GeometryFactors {
    std::vector<double> hpa, thick;
    std::vector<std::optional<double>> perimeter;
};

// The sums per geometry and in all of one list of elements.
struct Sums {
    std::vector<double> len, surf, vol;
    double surf_all = 0.0, vol_all = 0.0;
};

RealView geometry_row(const FireProtectionModel& m, std::int64_t g) {
    return m.tcrgeo.from((g - 1) * m.mxgepr + 1).first(m.mxgepr);
}

// Adds element E (with two nodes and a geometry) to the sums.
void accumulate(const FireProtectionModel& m, std::int64_t e, GeometryFactors& f, Sums& s, int lpu) {
    if (e < 1 || e > m.nel || iw_at(m.mpmnpc, e + 1) - iw_at(m.mpmnpc, e) != 2) return;
    const std::int64_t g = iw_at(m.melgeo, e);
    if (g < 1 || g > m.nge) return;
    const std::int64_t p = iw_at(m.mpmnpc, e);
    const std::int64_t a = iw_at(m.mnpc, p), b = iw_at(m.mnpc, p + 1);
    if (a < 1 || b < 1 || 3 * std::max(a, b) > m.tcoord.size()) return;
    const double len = DIST3D(m.tcoord.from(3 * a - 2), m.tcoord.from(3 * b - 2));
    const auto k = static_cast<std::size_t>(g - 1);
    if (!f.perimeter[k]) f.perimeter[k] = PERIMETER(geometry_row(m, g), iw_at(m.mgetyp, g), lpu);
    s.len[k] += len;
    // A general beam has no perimeter: its length only.
    if (*f.perimeter[k] < 0.0) return;
    const double surf = *f.perimeter[k] * len, vol = surf * f.thick[k];
    s.surf[k] += surf;
    s.vol[k] += vol;
    s.surf_all += surf;
    s.vol_all += vol;
}

void clear(Sums& s, std::int64_t nge) {
    s.len.assign(static_cast<std::size_t>(nge), 0.0);
    s.surf.assign(static_cast<std::size_t>(nge), 0.0);
    s.vol.assign(static_cast<std::size_t>(nge), 0.0);
    s.surf_all = s.vol_all = 0.0;
}

void heading(int lpu) {
    text_line(lpu, "");
    text_line(lpu, "");
    text_line(lpu, "");
    text_line(lpu, "   Geo ID     Type    HP/A   Thick  Length    Surf      Vol   Surf %    Vol %  ");
}

// The lines of the geometries used by the sums; their indices.
std::vector<std::int64_t> used_lines(const FireProtectionModel& m, const GeometryFactors& f, const Sums& s, int lpu) {
    std::vector<std::int64_t> used;
    for (std::int64_t g = 1; g <= m.nge; ++g) {
        const auto k = static_cast<std::size_t>(g - 1);
        if (!(s.len[k] > 1e-10 && s.surf[k] > 1e-10)) continue;
        used.push_back(g);
        const auto f81 = [](double v) { return fmt::fixed_field(v, 8, 1); };
        text_line(lpu, fmt::int_field(iw_at(m.mexgeo, g), 8) + "      " + std::string(section::type_label(iw_at(m.mgetyp, g))) +
                           f81(f.hpa[k]) + fmt::fixed_field(f.thick[k], 9, 3) + f81(s.len[k]) + f81(s.surf[k]) +
                           f81(s.vol[k]) + f81(percent(s.surf[k], s.surf_all)) + f81(percent(s.vol[k], s.vol_all)));
    }
    text_line(lpu, "");
    text_line(lpu, "   Sum :" + std::string(35, ' ') + fmt::fixed_field(s.surf_all, 8, 1) +
                       fmt::fixed_field(s.vol_all, 8, 1));
    return used;
}

}  // namespace

void PRIPFP(const FireProtectionModel& m, std::int64_t npair, ConstRealView tab, int lpu, int& ierr) {
    const std::string dashes = "  ----------------------------------------------";
    text_line(lpu, dashes);
    text_line(lpu, "  -- PFP  Thickness of all defined Geometries --");
    text_line(lpu, dashes);
    text_line(lpu, " ");
    text_line(lpu, "   Geo ID     Type      HP/A       Thickness ");
    GeometryFactors f;
    f.hpa.assign(static_cast<std::size_t>(m.nge), 0.0);
    f.thick.assign(static_cast<std::size_t>(m.nge), 0.0);
    f.perimeter.assign(static_cast<std::size_t>(m.nge), std::nullopt);
    for (std::int64_t g = 1; g <= m.nge; ++g) {
        const auto k = static_cast<std::size_t>(g - 1);
        const int type = iw_at(m.mgetyp, g);
        f.hpa[k] = PA_RAT(geometry_row(m, g), type, lpu);
        f.thick[k] = thickness(f.hpa[k], tab, npair);
        text_line(lpu, fmt::int_field(iw_at(m.mexgeo, g), 8) + "      " + std::string(section::type_label(type)) +
                           fmt::fixed_field(f.hpa[k], 12, 3) + fmt::fixed_field(f.thick[k], 12, 3));
    }
    Sums s;
    clear(s, m.nge);
    for (std::int64_t e = 1; e <= m.nel; ++e) accumulate(m, e, f, s, lpu);
    text_line(lpu, "");
    text_line(lpu, "");
    text_line(lpu, " ");
    text_line(lpu, dashes);
    text_line(lpu, "  --       Data for the geometries used       --");
    text_line(lpu, dashes);
    heading(lpu);
    used_lines(m, f, s, lpu);

    for (std::int64_t j = 1; j <= m.nelgrp; ++j) {
        clear(s, m.nge);
        if (j + 1 > ssize_of(m.mpmegr) || iw_at(m.mpmegr, j + 1) <= iw_at(m.mpmegr, j)) continue;
        const std::int64_t def = iw_at(m.mpmgrp, j);
        const std::int64_t id = iw_at(m.mpmgrp, j + 1) > def && def >= 1 && def <= ssize_of(m.mmgrup)
                                    ? iw_at(m.mmgrup, def)
                                    : 0;
        std::string name(16, ' ');
        if (m.mxicegpr > 0 && j * m.mxicegpr <= ssize_of(m.icegr)) {
            int st = 0;
            INT2CH(name, m.icegr.subspan(static_cast<std::size_t>((j - 1) * m.mxicegpr)),
                   std::min<std::int64_t>(m.mxicegpr, 16), lpu, st);
        }
        const std::string rule = " ----------------------------------------------------";
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, rule);
        text_line(lpu, " Group :  " + fmt::int_field(id, 10) + "  " + name);
        text_line(lpu, rule);
        heading(lpu);
        for (std::int64_t q = iw_at(m.mpmegr, j); q < iw_at(m.mpmegr, j + 1); ++q)
            if (q >= 1 && q <= ssize_of(m.megr)) accumulate(m, iw_at(m.megr, q), f, s, lpu);
        const std::vector<std::int64_t> used = used_lines(m, f, s, lpu);
        // The group's geometries as structure-file records.
        const auto n = static_cast<std::int64_t>(used.size());
        std::vector<Word> ids(used.size()), types(used.size()), work(used.size() + 1), ranks(used.size() + 1);
        std::vector<double> rows(static_cast<std::size_t>(20 * n), 0.0);
        for (std::size_t k = 0; k < used.size(); ++k) {
            ids[k] = iw_at(m.mexgeo, used[k]);
            types[k] = iw_at(m.mgetyp, used[k]);
            const ConstRealView row = geometry_row(m, used[k]);
            for (std::int64_t w = 1; w <= std::min<std::int64_t>(20, m.mxgepr); ++w)
                rows[k * 20 + static_cast<std::size_t>(w - 1)] = row[w];
        }
        work[0] = m.geo_form;
        int st = 0;
        KWRGEO({n, 20, ids, types, RealView(std::span<double>(rows))}, work, ranks, lpu, st);
        if (st != 0) {
            ierr = -1;
            return;
        }
    }
}

void Pro_HpA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const HpaModel& m, IntArray mscra, int lpu,
             int& ierr) {
    constexpr const char* kRoutine = "Pro_HpA";
    constexpr const char* kRecord = "HPARATIO";
    constexpr RecordId kId("HPARATIO");
    int st = 0;
    OPNSTA(kHpaLabelFile, kHpaLabelUnit, 0, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    const auto failed = [&] {
        unit_close(kHpaLabelUnit);
        ierr = -1;
    };

    // The exposure: three sides unless the first -3 record says otherwise.
    int option = 0;
    bool seen = false;
    walk_records(kId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (seen || r.i64(1) != -3) return true;
        seen = true;
        option = !r.has(2) || r.i64(2) == 1 ? 1 : 0;
        return true;
    });

    // The profiles.
    struct Profile {
        std::int64_t id = 0, kind = 0, duration = 0, temp = 0, flux = 0, npair = 0;
        std::vector<double> pairs;
    };
    std::vector<Profile> profiles;
    bool ok = true;
    walk_records(kId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(1) != -1) return true;
        if (r.n() < 10) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        const std::int64_t npair = (r.n() - 6) / 2;
        if (npair > 100) {
            read_failure(kRoutine, kRecord, "   Too many parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        if (profiles.size() == 10) {
            fail_set(lpu, kRoutine, ierr);
            tell_refused(kRecord, r, {"An 11th profile: at most 10 profiles (HPARATIO -1 records) are held"}, lpu);
            ok = false;
            return false;
        }
        Profile p{r.i64(2), r.i64(3), r.i64(4), r.i64(5), r.i64(6), npair, {}};
        for (std::int64_t k = 1; k <= 2 * npair; ++k) p.pairs.push_back(r.v(6 + k));
        profiles.push_back(std::move(p));
        return true;
    });
    if (!ok) return failed();

    // The assignments.
    walk_records(kId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(1) != -2) return true;
        if (r.n() < 3) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", r.n(), lpu, ierr);
            ok = false;
            return false;
        }
        const auto p = std::find_if(profiles.begin(), profiles.end(), [&](const Profile& x) { return x.id == r.i64(2); });
        if (p == profiles.end()) {
            read_failure(kRoutine, kRecord, "   Nonexisiting  HpA  ID number : ", r.i64(2), lpu, ierr);
            ok = false;
            return false;
        }
        const std::int64_t kind = r.i64(3);
        std::int64_t nsel = 0;
        int s2 = 0;
        Pro_IDs2Elm({recs, r.pos() + 5, r.n() - 3}, kind >= INT32_MIN && kind <= INT32_MAX ? static_cast<int>(kind) : 0,
                    kRecord, m.ids, mscra, nsel, lpu, s2);
        if (s2 != 0) {
            fail_set(lpu, kRoutine, ierr);
            ok = false;
            return false;
        }
        if (p->kind != 1001 && p->kind != 1002) {
            fail_set(lpu, kRoutine, ierr);
            tell_refused(kRecord, r,
                         {"Profile " + std::to_string(p->id) + " has the kind " + std::to_string(p->kind) +
                          ": 1001 closed (pipes and boxes) or 1002 open (I and L sections)"},
                         lpu);
            ok = false;
            return false;
        }
        const std::string head = " Profile: " + std::string(p->kind == 1001 ? " Closed " : " Open   ") +
                                 ", Duration:" + fmt::int_field(p->duration, 4) + ", Temp:" + fmt::int_field(p->temp, 5) +
                                 ", Flux:" + fmt::int_field(p->flux, 5);
        std::vector<Word> ids;
        std::vector<double> values;
        const ConstRealView pairs{std::span<double>(p->pairs)};
        for (std::int64_t k = 1; k <= nsel; ++k) {
            const std::int64_t e = iw_at(mscra, k);
            if (e < 1 || e > m.ids.nel || iw_at(m.meltyp, e) != elt::kBeam) continue;
            const std::int64_t g = iw_at(m.ids.melgeo, e);
            if (g < 1 || g > ssize_of(m.mgetyp) || g * m.mxgepr > m.tcrgeo.size()) continue;
            const int type = iw_at(m.mgetyp, g);
            const bool accepted = p->kind == 1001 ? (type == geo::kPipe || type == geo::kBox) : (type == geo::kIProfile || type == geo::kLSection);
            if (!accepted) continue;
            const ConstRealView row = m.tcrgeo.from((g - 1) * m.mxgepr + 1).first(m.mxgepr);
            const double h = option == 1 ? PA_RAT3S(row, type, 1, lpu) : PA_RAT(row, type, lpu);
            ids.push_back(iw_at(m.ids.melex, e));
            values.push_back(h);
            values.push_back(TABINT(h, pairs, p->npair));
        }
        WRLABL(head, ids, std::ssize(ids), 1, "Hp/A & Thick:", RealView(std::span<double>(values)), 2, kHpaLabelUnit,
               s2);
        return true;
    });
    if (!ok) return failed();
    unit_close(kHpaLabelUnit);
}

}  // namespace korvane
