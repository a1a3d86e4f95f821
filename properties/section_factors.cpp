#include "properties/section_factors.h"

#include <algorithm>
#include <array>
#include <vector>

#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/l_sections.h"
#include "properties/section_properties.h"
#include "records/record_store.h"

namespace korvane {
namespace {

// The property vector of GEO by the section's routine, from a copy of the
// row; false after the routine's failure.
bool section_vector(ConstRealView geo, int itype, std::array<double, 60>& prop, int lpu) {
    std::vector<double> row(static_cast<std::size_t>(std::max<std::int64_t>(geo.size(), 20)), 0.0);
    for (std::int64_t k = 1; k <= geo.size(); ++k) row[static_cast<std::size_t>(k - 1)] = geo[k];
    const RealView r{std::span<double>(row)};
    const RealView p{std::span<double>(prop)};
    int st = 0;
    switch (itype) {
        case geo::kPipe: TUBCRO(r, p, lpu, st); break;
        case geo::kIProfile: ICROSS(r, p, lpu, st); break;
        case geo::kBox: BOXCRO(r, p, lpu, st); break;
        case geo::kLSection: CROUSI(r, p, lpu, st); break;
        default: break;
    }
    return st == 0;
}

// The perimeter slot of the section types that have one; 0 for the others.
int perimeter_slot(int itype) {
    switch (itype) {
        case geo::kPipe: return 18;
        case geo::kIProfile: return 10;
        case geo::kBox: return 14;
        case geo::kLSection: return 17;
        default: return 0;
    }
}

double word(ConstRealView geo, std::int64_t k) { return k <= geo.size() ? geo[k] : 0.0; }

// Hp/A with the flange or width left out when THREE_SIDED; ROUTINE names the
// failure line.
double section_factor(ConstRealView geo, int itype, bool three_sided, double general, int lpu) {
    if (itype == geo::kGeneralBeam) return general;
    const int slot = perimeter_slot(itype);
    if (slot == 0) return 0.0;
    std::array<double, 60> prop{};
    if (!section_vector(geo, itype, prop, lpu)) {
        int st = 0;
        fail(lpu, "PA_RAT", st);
        return -1.0;
    }
    double perimeter = prop[static_cast<std::size_t>(slot - 1)];
    if (three_sided && itype == geo::kIProfile) perimeter -= word(geo, 3);
    if (three_sided && itype == geo::kBox) perimeter -= word(geo, 5);
    return perimeter / prop[0];
}

}  // namespace

double PA_RAT(ConstRealView geo, int itype, int lpu) { return section_factor(geo, itype, false, -1.0, lpu); }

double PA_RAT3S(ConstRealView geo, int itype, int iopt, int lpu) {
    return section_factor(geo, itype, iopt == 1, 0.0, lpu);
}

double PERIMETER(ConstRealView geo, int itype, int lpu) {
    if (itype == geo::kGeneralBeam) return -1.0;
    const int slot = perimeter_slot(itype);
    if (slot == 0) return 0.0;
    std::array<double, 60> prop{};
    if (!section_vector(geo, itype, prop, lpu)) {
        int st = 0;
        fail(lpu, "PERIMETER", st);
        return -1.0;
    }
    return prop[static_cast<std::size_t>(slot - 1)];
}

void HPARAT(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast, ConstRealView recs, std::int64_t& ipos,
            int lpu) {
    int id = 0, st = 0;
    GTIDEN(name, id, lpu, st);
    if (st != 0 || id <= 0) {
        ipos = -1;
        return;
    }
    ipos = 0;
    NXTREC(id, mfirst, mlast, recs, ipos);
}

}  // namespace korvane
