#include "foreign/abaqus/abaqus_materials.h"

#include <algorithm>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/parameter_store.h"
#include "foreign/abaqus/abaqus_keywords.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/foreign_frame.h"
#include "modelin/read_checks.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "A_MAT";
constexpr std::int64_t kMaxMaterials = 10'000;
constexpr std::int64_t kRow = 158;  // MXMAPR

// The material options the model has a place for.
enum class Kind { None, Density, Elastic, Plastic, Expansion };

Kind kind_of(std::string_view option) {
    if (option == "*DENSITY") return Kind::Density;
    if (option == "*ELASTIC") return Kind::Elastic;
    if (option == "*PLASTIC") return Kind::Plastic;
    if (option == "*EXPANSION") return Kind::Expansion;
    return Kind::None;
}

double value_at(const std::vector<double>& v, std::size_t k) { return k < v.size() ? v[k] : 0.0; }

// What a material's options give the model.
struct MaterialValues {
    double modulus = 0.0, poisson = 0.0, yield = 0.0, density = 0.0, expansion = 0.0;
    bool plastic = false;
    bool elastic = false, density_given = false;  // an *ELASTIC, a *DENSITY read
};

// The TYPE= of the option line found last, as written ("" when absent).
std::string type_of(AbaqusScan& scan, int lru, int lto, int& st) {
    std::string value;
    int nv = -1;
    ABAGTPAR(scan, "TYPE=", value, nv, lru, lto, st);
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

// Whether the option line found last, of KIND, is of a type the model
// holds: an isotropic *ELASTIC (TYPE=ISOTROPIC, the default; shortened as
// the format allows) and an isotropic *EXPANSION (TYPE=ISO, the default).
// Any other type is refused: its values mean other things (E1, E2, ... of
// an orthotropic material). False after the refusal.
bool isotropic(AbaqusScan& scan, Kind kind, int lru, int lto, int lpu, int& st) {
    if (kind != Kind::Elastic && kind != Kind::Expansion) return true;
    const std::string type = type_of(scan, lru, lto, st);
    const std::string_view whole = kind == Kind::Elastic ? "ISOTROPIC" : "ISO";
    if (type.empty() || whole.starts_with(type)) return true;
    aba::refuse(scan, lru, keyword_line(scan).line,
                std::string(kind == Kind::Elastic ? "An *ELASTIC" : "An *EXPANSION") +
                    " of a type other than isotropic is not read: the model holds isotropic materials",
                lto, lpu, st);
    return false;
}

// Reads the options of the material whose *MATERIAL line was found last
// into V: every option keyword of the format that follows it, in any
// order, up to the first keyword line that is no material option (stepped
// back over, so that the next search sees it). The options the model has a
// place for give the first data line of theirs; their later lines (a
// hardening table, values at further temperatures) are noted as passed
// over, and the other options are left for the listing of the lines not
// read. A name that is no keyword of the format does not end the material.
// A data line right under the *MATERIAL line, which takes none, is refused.
// AT_END at the end of the file. False after a failure (ST stepped).
bool read_material_options(AbaqusScan& scan, MaterialValues& v, aba::FileFacts& facts, bool& at_end, int lru, int lto,
                           int lpu, int& st) {
    std::vector<double> vals;
    std::vector<DataField> fields;
    std::string text;
    Kind kind = Kind::None;
    std::string option = "*MATERIAL";  // the keyword of the data lines that follow
    std::int64_t lines = 0;            // the data lines under it so far
    for (;;) {
        int nval = 0;
        read_fields(scan, nval, fields, text, lru, lto, st);
        if (st != 0) return false;
        if (nval < 0) {
            at_end = true;
            return true;
        }
        if (nval == 0) {
            if (text[0] != '*') continue;
            // The whole keyword line, with its parameters.
            aba_step_back(scan);
            int found = 1;
            ABAGETID(scan, "*", found, "Forward", lru, lto, st);
            if (st != 0 || found == 0) return st == 0;
            const std::string_view keyword = aba::format_keyword(keyword_line(scan).name);
            if (!keyword.empty() && !aba::is_material_option(keyword)) {
                aba_back_to_keyword_line(scan);
                return true;
            }
            kind = kind_of(keyword);
            option = keyword_line(scan).name;
            lines = 0;
            if (kind == Kind::None) continue;
            if (!isotropic(scan, kind, lru, lto, lpu, st)) return false;
            aba::mark_keyword_read(scan, facts);
            if (kind == Kind::Plastic) v.plastic = true;
            continue;
        }
        const std::int64_t line = aba_line_number(scan);
        ++lines;
        if (option == "*MATERIAL") {
            aba::refuse(scan, lru, line, "A data line under *MATERIAL, which takes none: not read", lto, lpu, st);
            return false;
        }
        if (kind == Kind::None) continue;
        if (lines > 1) {
            aba::note_passed_over(facts, option + " data after its first line", line);
            continue;
        }
        // A line the material takes holds numbers only: a value that is no
        // number is refused, never passed over or read as 0.
        if (!aba::number_values(scan, fields, vals, line, lru, lto, lpu, st)) return false;
        switch (kind) {
            case Kind::Elastic:
                v.modulus = value_at(vals, 0);
                v.poisson = value_at(vals, 1);
                v.elastic = true;
                break;
            case Kind::Plastic: v.yield = value_at(vals, 0); break;
            case Kind::Density:
                v.density = value_at(vals, 0);
                v.density_given = true;
                break;
            case Kind::Expansion: v.expansion = value_at(vals, 0); break;
            case Kind::None: break;
        }
    }
}

}  // namespace

void A_MAT(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, aba::FileFacts& facts, int lru, int lto, int lpu,
           int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };
    const Model m(iwx, lpu, st);
    const IntArray store = m.book(aba::ICHMAT, aba::kNameStoreWords, "SCRA");
    if (st == 0) STROPN_32(store, aba::kNameStoreWords, 1, 1, lpu, st);
    Scratch held(m);
    const IntArray codes = held.book(arr::MSCRA, 2 * kMaxMaterials, "SCRA");
    const RealView rows = held.book(arr::TSCRA, kRow * kMaxMaterials, "SCRA");
    if (st != 0) return failed();

    std::int64_t n = 0;
    bool at_end = false;
    while (!at_end) {
        const bool found = next_keyword(scan, "*MATERIAL", lru, lto, st);
        if (st != 0) return failed();
        if (!found) break;
        const std::string keyword = keyword_line(scan).items.front();
        std::string name;
        int nv = -1;
        ABAGTPAR(scan, "NAME=", name, nv, lru, lto, st);
        if (st != 0) return failed();
        if (nv <= 0) {
            aba::warn(lto, lpu, " No NAME= found under *MATERIAL ");
            continue;
        }
        name.resize(static_cast<std::size_t>(nv));
        aba::progress(lto, "  Decoding MATERIAL : " + name);
        if (++n > kMaxMaterials) return failed();
        const std::int64_t line = keyword_line(scan).line;
        if (const std::int32_t first = GTSTRU_32(store, name, lpu, st); first != 0) {
            aba::error_line(lpu, kPass);
            aba::plain_head(lpu, keyword);
            aba::line(lpu, "   Material Doubly Defined : " + name);
            const std::int64_t first_line =
                first >= 1 && static_cast<std::size_t>(first) <= facts.materials.size()
                    ? facts.materials[static_cast<std::size_t>(first - 1)].line
                    : 0;
            int where = 0;
            aba::refuse(scan, lru, line,
                        "A second *MATERIAL of the name " + name + " (the first on line " +
                            std::to_string(first_line) + ")",
                        lto, lpu, where);
            --ierr;
            return;
        }
        PTSTRU_32(store, name, static_cast<std::int32_t>(n), lpu, st);
        if (st != 0) return failed();

        // The options, in any order.
        MaterialValues v;
        aba::mark_keyword_read(scan, facts);
        if (!read_material_options(scan, v, facts, at_end, lru, lto, lpu, st)) return failed();
        facts.materials.push_back(
            {.line = line, .elastic = v.elastic, .density = v.density_given, .sections = {}, .source = 0});
        iw_at(codes, 2 * n - 1) = static_cast<Word>(n);
        iw_at(codes, 2 * n) = v.plastic ? 1 : 10;
        const std::int64_t b = (n - 1) * kRow;
        for (std::int64_t k = 1; k <= kRow; ++k) rows.set(b + k, 0.0);
        rows.set(b + 1, v.modulus);
        rows.set(b + 2, v.poisson);
        rows.set(b + 3, v.plastic ? v.yield : 0.0);
        rows.set(b + 4, v.density);
        rows.set(b + 5, v.expansion);
    }

    m.put(prm::NMA, n);
    m.put(prm::MXMAPR, kRow);
    const IntArray mexmat = m.book(arr::MEXMAT, n, "STRU");
    const IntArray matyp = m.book(arr::MATYP, n, "STRU");
    const RealView tmapa = m.book(arr::TMAPA, n * kRow, "STRU");
    if (st != 0) return failed();
    for (std::int64_t k = 1; k <= n; ++k) {
        iw_at(mexmat, k) = iw_at(codes, 2 * k - 1);
        iw_at(matyp, k) = iw_at(codes, 2 * k);
    }
    for (std::int64_t k = 1; k <= n * kRow; ++k) tmapa.set(k, rows[k]);
    held.release();
    if (st != 0) return failed();
    aba::progress(lto, fmt::int_field(n, 8) + " *MATERIAL data records decoded ");
}

}  // namespace korvane

namespace korvane {
namespace {

// How a warning names material K (FACTS GIVEN, NAMES the *MATERIAL names
// by number): "material S355 (*MATERIAL on line 4 of x.inp)", or for one
// made by general sections "the material of *BEAM GENERAL SECTION (line
// 9 of x.inp)".
std::string material_named(std::int64_t k, const aba::FileFacts::Material& given,
                           const std::vector<std::string>& names, int lru) {
    const auto name = [&](std::int64_t j) {
        return j >= 1 && static_cast<std::size_t>(j) < names.size() ? names[static_cast<std::size_t>(j)]
                                                                    : std::string();
    };
    if (given.sections.empty()) {
        std::string at = "*MATERIAL";
        if (given.line > 0) at += " on " + aba::where(lru, given.line);
        return "material " + name(k) + " (" + at + ")";
    }
    const std::string section = "*BEAM GENERAL SECTION (" + aba::where(lru, given.line) + ")";
    if (given.source == 0) return "the material of " + section;
    return "material " + name(given.source) + " with the DENSITY= of " + section;
}

// One line when beams stand on general sections without DENSITY=: they have
// no mass. USERS: the elements of each material.
void warn_massless_beams(const aba::FileFacts& facts, const std::vector<std::vector<std::int64_t>>& users, int lto,
                         int lpu) {
    std::int64_t beams = 0;
    std::vector<std::int64_t> lines;
    for (std::size_t k = 1; k < users.size() && k <= facts.materials.size(); ++k) {
        const aba::FileFacts::Material& f = facts.materials[k - 1];
        if (f.sections.empty() || f.source != 0 || f.density || users[k].empty()) continue;
        beams += static_cast<std::int64_t>(users[k].size());
        lines.insert(lines.end(), f.sections.begin(), f.sections.end());
    }
    if (beams == 0) return;
    std::sort(lines.begin(), lines.end());
    aba::warn(lto, lpu, "");
    aba::warn(lto, lpu,
              " *** Warning: " + std::to_string(beams) +
                  " element(s) on a *BEAM GENERAL SECTION without DENSITY= have no mass (density 0)");
    list_ids(lto, lpu, "     the sections on line(s):", lines);
}

}  // namespace

void warn_material_values(IntArray iwx, const aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr) {
    int st = 0;
    const ModelReader m(iwx, lpu, st);
    const std::int64_t nma = m.count(prm::NMA);
    const std::int64_t nel = m.count(prm::NEL);
    const ConstRealView tmapa = m.array(arr::TMAPA, nma * kRow);
    const ConstIntArray melmat = m.array(arr::MELMAT, nel);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray store = m.array(aba::ICHMAT);
    if (st != 0) {
        --ierr;
        return;
    }
    std::vector<std::vector<std::int64_t>> users(static_cast<std::size_t>(nma) + 1);
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t k = iw_at(melmat, e);
        if (k >= 1 && k <= nma) users[static_cast<std::size_t>(k)].push_back(iw_at(melex, e));
    }
    const std::vector<std::string> names = aba::names_by_value(store, nma);
    for (std::int64_t k = 1; k <= nma; ++k) {
        const std::int64_t row = (k - 1) * kRow;
        const double modulus = tmapa[row + 1], density = tmapa[row + 4];
        // A material no element uses gives the model nothing to stand on.
        const bool bad = !(modulus > 0.0) || density < 0.0;
        if (!bad || users[static_cast<std::size_t>(k)].empty()) continue;
        const aba::FileFacts::Material given = static_cast<std::size_t>(k) <= facts.materials.size()
                                                   ? facts.materials[static_cast<std::size_t>(k - 1)]
                                                   : aba::FileFacts::Material{};
        std::string what;
        if (!(modulus > 0.0))
            what = given.elastic ? "elastic modulus " + aba::shown(modulus) + " not above zero"
                                 : "no *ELASTIC, elastic modulus 0";
        if (density < 0.0) {
            if (!what.empty()) what += ", ";
            what += "density " + aba::shown(density) + " below zero";
        }
        aba::warn(lto, lpu, "");
        aba::warn(lto, lpu, " *** Warning: " + material_named(k, given, names, lru) + ": " + what + "; read as given");
        list_ids(lto, lpu, "     used by element(s):", users[static_cast<std::size_t>(k)]);
    }
    warn_massless_beams(facts, users, lto, lpu);
}

}  // namespace korvane
