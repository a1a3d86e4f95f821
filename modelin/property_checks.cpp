#include "modelin/property_checks.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/read_checks.h"
#include "modelin/refusal_lines.h"
#include "properties/section_faults.h"
#include "records/record_values.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// Refused items told on the terminal (all of them on the print file).
constexpr std::size_t kOnTerminal = 10;

// A line on the print file, and on the terminal when ON_TERMINAL.
void tell(int lpu, const std::string& line, bool on_terminal = true) {
    if (lpu > 0) unit_write_line(lpu, line);
    if (on_terminal && lpu != kTerminalOut) unit_write_line(kTerminalOut, line);
}

// The elements whose mass is their area times their plate thickness.
bool takes_plate(Word type) {
    return type == elt::kMembrane || type == elt::kQuadShell || type == elt::kTriShell ||
           type == elt::kTri6Shell || type == elt::kQuad8Shell;
}

bool gives_mass(Word type) {
    return type == mat::kElasticPlastic || type == mat::kElastic || type == mat::kCompS ||
           type == mat::kShellMaterial;
}

// The density: word 4 of a material row of a kind that gives mass.
constexpr std::int64_t kDensityWord = 4;

// A material value as a message names it.
std::string material_value_name(Word type, std::int64_t k) {
    if (k == kDensityWord && gives_mass(type)) return "density";
    if (k == 1 && (type == mat::kElasticPlastic || type == mat::kElastic)) return "elastic modulus";
    if (k == 1 && type == mat::kEquipment) return "mass";
    return "value " + std::to_string(k);
}

// The words of a material row that the writers write and the masses use,
// by its kind: the elastic and elastic-plastic values 1-5, CompS 1-7, a
// shell material's density, a spring's 36 stiffnesses, an equipment's
// mass; none of other kinds.
std::vector<std::int64_t> checked_material_words(Word type) {
    std::vector<std::int64_t> words;
    const auto range = [&](std::int64_t last) {
        for (std::int64_t k = 1; k <= last; ++k) words.push_back(k);
    };
    switch (type) {
        case mat::kElasticPlastic:
        case mat::kElastic: range(5); break;
        case mat::kCompS: range(7); break;
        case mat::kShellMaterial: words.push_back(kDensityWord); break;
        case mat::kSpring: range(36); break;
        case mat::kEquipment: range(1); break;
        default: break;
    }
    return words;
}

// The first fault of material row ROW (WIDTH words) of kind TYPE.
std::optional<SectionFault> material_row_fault(ConstRealView row, std::int64_t width, Word type) {
    constexpr std::string_view kMaterial = "material";
    for (const std::int64_t k : checked_material_words(type)) {
        if (k > width) break;
        if (auto f = value_fault(kMaterial, material_value_name(type, k), row[k])) {
            f->word = k;
            return f;
        }
    }
    if (gives_mass(type) && width >= kDensityWord && row[kDensityWord] < 0.0)
        return SectionFault{kMaterial, "density", row[kDensityWord], SectionRule::Negative,
                            "is below 0: its elements would have a mass of the wrong sign", kDensityWord};
    return std::nullopt;
}

// A fault in words: a geometry's with its section kind ("box: side wall
// thickness TY 0.2 is ..."), a material's without ("density -1 is ...").
std::string fault_text(PropertyKind kind, const SectionFault& f) {
    return kind == PropertyKind::Geometry ? section_fault_text(f) : section_fault_detail(f);
}

// A faulty item of a table: its internal number and its fault.
struct Faulty {
    std::int64_t index = 0;
    SectionFault fault;
};

// "geometry 3 (BOX, line 7 of model.fem)".
std::string item_named(PropertyKind kind, std::int64_t index, std::int64_t id, const PropertyPlace& place) {
    std::string text = (kind == PropertyKind::Geometry ? "geometry " : "material ") + std::to_string(id);
    const std::string where = place ? place(kind, index, id) : std::string();
    return where.empty() ? text : text + " (" + where + ")";
}

// The walk of one model.
struct PropertyWalk {
    PropertyWalk(const PropertyTables& tables, const PropertyPlace& where, int unit)
        : t(tables), place(where), lpu(unit) {}
    const PropertyTables& t;
    const PropertyPlace& place;
    int lpu;
    std::vector<char> geometry_used, material_used;
    std::vector<Faulty> refused_geometries, refused_materials;
    // Unused faulty items per kind (the geometry type, or 0 for materials):
    // their count and the first.
    std::map<std::int64_t, std::pair<std::int64_t, Faulty>> unused_geometries;
    std::pair<std::int64_t, Faulty> unused_materials{0, {}};
    std::int64_t massless = 0, first_massless = 0;
    // The shells on a geometry that is no plate thickness (0: on none), by
    // geometry: their ids, and the internal number of the first.
    std::map<std::int64_t, std::vector<std::int64_t>> shells_off_plate;
    std::map<std::int64_t, std::int64_t> first_shell_off_plate;

    ConstRealView material_row(std::int64_t m) const { return t.tmapa.from((m - 1) * t.mxmapr + 1).first(t.mxmapr); }

    void mark_used();
    void find_faults();
    // The ids of the elements that use each of the REFUSED items, by item:
    // one pass over the elements.
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> users(PropertyKind kind,
                                                                       const std::vector<Faulty>& refused) const;
    void tell_refused(PropertyKind kind, const std::vector<Faulty>& refused, std::size_t& told) const;
    void tell_counted() const;
};

void PropertyWalk::mark_used() {
    geometry_used.assign(static_cast<std::size_t>(t.nge) + 1, 0);
    material_used.assign(static_cast<std::size_t>(t.nma) + 1, 0);
    for (std::int64_t e = 1; e <= t.nel; ++e) {
        const Word type = iw_at(t.meltyp, e);
        if (type == elt::kRemoved) continue;
        const std::int64_t g = iw_at(t.melgeo, e), m = iw_at(t.melmat, e);
        const bool has_geometry = g >= 1 && g <= t.nge;
        if (has_geometry) geometry_used[static_cast<std::size_t>(g)] = 1;
        if (m >= 1 && m <= t.nma) material_used[static_cast<std::size_t>(m)] = 1;
        if (!shell_off_plate(t, e, g)) continue;
        const std::int64_t on = has_geometry ? g : 0;
        shells_off_plate[on].push_back(iw_at(t.melex, e));
        first_shell_off_plate.try_emplace(on, e);
    }
}

// Shells on a geometry that is no plate thickness have no thickness, and no
// mass: refused, by geometry with their ids. The number told.
std::size_t tell_shells_off_plate(const PropertyWalk& w, std::size_t told) {
    for (const auto& [g, ids] : w.shells_off_plate) {
        const bool on_terminal = told++ < kOnTerminal;
        std::string line = " *** ";
        if (g == 0) {
            line += "Shells without a geometry: a shell takes its thickness from a plate thickness";
        } else {
            const Word type = iw_at(w.t.mgetyp, g);
            line += "Shells on " + item_named(PropertyKind::Geometry, g, iw_at(w.t.mexgeo, g), w.place) +
                    ", one of the " + words::geometries(type) +
                    ": a shell takes its thickness from a plate thickness";
        }
        tell(w.lpu, "", on_terminal);
        tell(w.lpu, line, on_terminal);
        list_ids(on_terminal ? kTerminalOut : 0, w.lpu, "     shell element(s):", ids);
        // The first of them, where it was read (when the reader knows).
        const std::int64_t e = w.first_shell_off_plate.at(g);
        const std::string where = w.place ? w.place(PropertyKind::Element, e, iw_at(w.t.melex, e)) : std::string();
        if (!where.empty()) tell(w.lpu, "     the first: " + where, on_terminal);
    }
    return told;
}

void PropertyWalk::find_faults() {
    for (std::int64_t g = 1; g <= t.nge; ++g) {
        const Word type = iw_at(t.mgetyp, g);
        std::optional<SectionFault> f = geometry_fault(t, g);
        if (!f) continue;
        if (geometry_used[static_cast<std::size_t>(g)] != 0) {
            refused_geometries.push_back({g, std::move(*f)});
        } else {
            auto& [count, first] = unused_geometries[type];
            if (count++ == 0) first = {g, std::move(*f)};
        }
    }
    for (std::int64_t m = 1; m <= t.nma; ++m) {
        const Word type = iw_at(t.matyp, m);
        const ConstRealView row = material_row(m);
        std::optional<SectionFault> f = material_fault(t, m);
        const bool used = material_used[static_cast<std::size_t>(m)] != 0;
        if (f && used) {
            refused_materials.push_back({m, std::move(*f)});
        } else if (f) {
            if (unused_materials.first++ == 0) unused_materials.second = {m, std::move(*f)};
        } else if (used && gives_mass(type) && t.mxmapr >= kDensityWord && row[kDensityWord] == 0.0) {
            if (massless++ == 0) first_massless = m;
        }
    }
}

std::unordered_map<std::int64_t, std::vector<std::int64_t>> PropertyWalk::users(
    PropertyKind kind, const std::vector<Faulty>& refused) const {
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> ids;
    if (refused.empty()) return ids;
    for (const Faulty& f : refused) ids.emplace(f.index, std::vector<std::int64_t>{});
    const ConstIntArray refs = kind == PropertyKind::Geometry ? t.melgeo : t.melmat;
    for (std::int64_t e = 1; e <= t.nel; ++e) {
        if (iw_at(t.meltyp, e) == elt::kRemoved) continue;
        if (const auto it = ids.find(iw_at(refs, e)); it != ids.end()) it->second.push_back(iw_at(t.melex, e));
    }
    return ids;
}

void PropertyWalk::tell_refused(PropertyKind kind, const std::vector<Faulty>& refused, std::size_t& told) const {
    const ConstIntArray ids = kind == PropertyKind::Geometry ? t.mexgeo : t.mexmat;
    const auto elements = users(kind, refused);
    for (const Faulty& f : refused) {
        const bool on_terminal = told++ < kOnTerminal;
        const std::int64_t id = iw_at(ids, f.index);
        tell(lpu, "", on_terminal);
        tell(lpu, " *** " + words::capitalised(item_named(kind, f.index, id, place)) + ": " + fault_text(kind, f.fault),
             on_terminal);
        list_ids(on_terminal ? kTerminalOut : 0, lpu, "     used by element(s):", elements.at(f.index));
    }
}

void PropertyWalk::tell_counted() const {
    for (const auto& [type, unused] : unused_geometries) {
        const auto& [count, first] = unused;
        tell(lpu, "");
        tell(lpu, " *** " + words::capitalised(words::geometries(type)) + " that no element uses with values no "
                  "section can have: " + std::to_string(count) + ", read as given; the first, " +
                      item_named(PropertyKind::Geometry, first.index, iw_at(t.mexgeo, first.index), place) + ": " +
                      fault_text(PropertyKind::Geometry, first.fault));
    }
    if (unused_materials.first > 0) {
        const Faulty& first = unused_materials.second;
        tell(lpu, "");
        tell(lpu, " *** Materials that no element uses with values no model can hold: " +
                      std::to_string(unused_materials.first) + ", read as given; the first, " +
                      item_named(PropertyKind::Material, first.index, iw_at(t.mexmat, first.index), place) + ": " +
                      fault_text(PropertyKind::Material, first.fault));
    }
    if (massless > 0) {
        tell(lpu, "");
        tell(lpu, " *** Materials of density 0, whose elements have no mass of their own: " + std::to_string(massless) +
                      "; the first, " +
                      item_named(PropertyKind::Material, first_massless, iw_at(t.mexmat, first_massless), place));
    }
}

}  // namespace

std::optional<SectionFault> geometry_fault(const PropertyTables& t, std::int64_t g) {
    if (g < 1 || g > t.nge) return std::nullopt;
    return section_fault(t.tcrgeo.from((g - 1) * t.mxgepr + 1).first(t.mxgepr), iw_at(t.mgetyp, g));
}

std::optional<SectionFault> material_fault(const PropertyTables& t, std::int64_t m) {
    if (m < 1 || m > t.nma) return std::nullopt;
    return material_row_fault(t.tmapa.from((m - 1) * t.mxmapr + 1).first(t.mxmapr), t.mxmapr, iw_at(t.matyp, m));
}

bool shell_off_plate(const PropertyTables& t, std::int64_t e, std::int64_t g) {
    if (!t.geometry_types || e < 1 || e > t.nel || !takes_plate(iw_at(t.meltyp, e))) return false;
    const Word gtype = g >= 1 && g <= t.nge ? iw_at(t.mgetyp, g) : 0;
    return gtype != geo::kPlate && gtype != geo::kPlate2;
}

PropertyTables property_tables(const ModelReader& m) {
    PropertyTables t;
    t.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    t.nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    t.nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    t.mxgepr = std::max<std::int64_t>(m.count(prm::MXGEPR), 0);
    t.mxmapr = std::max<std::int64_t>(m.count(prm::MXMAPR), 0);
    if (!m.ok()) return t;
    t.meltyp = m.array(arr::MELTYP, t.nel);
    t.melex = m.array(arr::MELEX, t.nel);
    t.melgeo = m.array(arr::MELGEO, t.nel);
    t.melmat = m.array(arr::MELMAT, t.nel);
    t.geometry_types = m.booked(arr::MEXGEO) && m.booked(arr::MGETYP) && m.booked(arr::TCRGEO);
    if (t.geometry_types) {
        t.mexgeo = m.array(arr::MEXGEO, t.nge);
        t.mgetyp = m.array(arr::MGETYP, t.nge);
        t.tcrgeo = m.array(arr::TCRGEO, t.nge * t.mxgepr);
    } else {
        t.nge = 0;
    }
    if (m.booked(arr::MEXMAT) && m.booked(arr::MATYP) && m.booked(arr::TMAPA)) {
        t.mexmat = m.array(arr::MEXMAT, t.nma);
        t.matyp = m.array(arr::MATYP, t.nma);
        t.tmapa = m.array(arr::TMAPA, t.nma * t.mxmapr);
    } else {
        t.nma = 0;
    }
    return t;
}

void check_read_properties(const PropertyTables& t, const PropertyPlace& place, std::string_view routine, int lpu,
                           int& ierr) {
    PropertyWalk w{t, place, lpu};
    w.mark_used();
    w.find_faults();
    std::size_t told = 0;
    w.tell_refused(PropertyKind::Geometry, w.refused_geometries, told);
    w.tell_refused(PropertyKind::Material, w.refused_materials, told);
    told = tell_shells_off_plate(w, told);
    if (told > kOnTerminal && lpu != kTerminalOut)
        unit_write_line(kTerminalOut, " *** and " + std::to_string(told - kOnTerminal) +
                                          " more refused (all on the print file)");
    w.tell_counted();
    if (told > 0) fail(lpu, routine, ierr);
}

PropertyPlace record_places(const RecordStoreView& rs, const RecordLines* lines,
                            std::span<const std::string_view> geometry_records,
                            std::span<const std::string_view> material_records,
                            std::span<const std::string_view> element_records) {
    struct Found {
        bool walked = false;
        std::unordered_map<std::int64_t, RecordSource> geometries, materials, elements;
    };
    auto found = std::make_shared<Found>();
    return [=](PropertyKind kind, std::int64_t /*index*/, std::int64_t id) -> std::string {
        if (!found->walked) {
            found->walked = true;
            const auto all = [&](std::span<const std::string_view> names, RecordGiving giving,
                                 std::unordered_map<std::int64_t, RecordSource>& into) {
                for (const std::string_view name : names)
                    walk_records(KEYIDX(name), rs.mfirst, rs.mlast, rs.recs, [&](const StoredRecord& r) {
                        const RecordSource s{name, r.pos()};
                        if (giving == RecordGiving::First)
                            into.try_emplace(r.i64(1), s);
                        else
                            into.insert_or_assign(r.i64(1), s);
                        return true;
                    });
            };
            all(geometry_records, RecordGiving::First, found->geometries);
            all(material_records, RecordGiving::Last, found->materials);
            all(element_records, RecordGiving::First, found->elements);
        }
        const auto& map = kind == PropertyKind::Geometry  ? found->geometries
                          : kind == PropertyKind::Element ? found->elements
                                                          : found->materials;
        const auto it = map.find(id);
        return it == map.end() ? std::string() : record_source_text(it->second, lines, rs.recs);
    };
}

PropertyPlace file_place(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return [name](PropertyKind, std::int64_t, std::int64_t) { return name.empty() ? name : "in " + name; };
}

}  // namespace korvane
