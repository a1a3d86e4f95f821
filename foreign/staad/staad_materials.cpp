// The material and local-axis passes of the STAAD reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "foreign/staad/staad_axes.h"
#include "foreign/staad/staad_census.h"
#include "foreign/staad/staad_commands.h"
#include "foreign/staad/staad_passes.h"
#include "foreign/staad/staad_support.h"
#include "records/free_format.h"
#include "workers/model_reshaping.h"
#include "workers/row_shrink.h"

namespace korvane {
namespace {

constexpr std::int64_t kMaterialValues = 58;

std::string shown(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The elements of a list FROM..TO of a line (a group name standing for its
// members): internal numbers; false after an error.
bool element_list(const stad::Line& l, int from, int to, const stad::IdIndex& elements, std::vector<Word>& out,
                  std::string_view routine, int lpu, int& ierr) {
    stad::Reading& rd = l.reading;
    out.clear();
    std::vector<std::int64_t> ids;
    if (!stad::listed_ids(l, from, to, stad::Listed::Elements, ids, lpu, ierr) || ids.empty()) {
        stad::pass_line(rd, lpu, routine);
        // An error of the list has named the line; an empty list is said.
        if (ierr == 0) stad::line(rd, lpu, stad::on_line(l, shown(l.text(1))) + " not read: it lists no member or element");
        if (ierr == 0) --ierr;
        return false;
    }
    for (const std::int64_t id : ids) {
        const std::int64_t e = elements.find(id);
        if (e == 0) {
            stad::pass_line(rd, lpu, routine);
            stad::line(rd, lpu, "");
            stad::detail(rd, lpu, "  *** Illegal Member/Elem ID :", id);
            stad::at_line(rd, lpu, l.lineno);
            --ierr;
            return false;
        }
        out.push_back(static_cast<Word>(e));
    }
    return true;
}

}  // namespace

// ---- Materials ----

namespace {

// A material row: E, Poisson, yield, density, expansion, and 1 when the
// file gave the yield (STRENGTH FY), else 0.
constexpr std::size_t kRow = 6;
constexpr std::size_t kYieldGiven = 5;

using MaterialRow = std::array<double, kRow>;

// The material rows of the elements, each distinct row held once: an
// element holds the number of its row in a table of rows, so that a model
// of many elements and few materials keeps a few rows and a number per
// element. Rows are told apart by their bits; a row holding a value that
// is no finite number is never shared (it equals no row when the rows are
// merged, not even itself).
class ElementRows {
public:
    // NEL elements, each with the row of zeros.
    explicit ElementRows(std::size_t nel) {
        const Word zeros = enter(MaterialRow{});
        of_.assign(nel, zeros);
    }

    const MaterialRow& row(std::size_t e) const { return rows_[static_cast<std::size_t>(of_[e])]; }
    // The row's number of element E (0-based, as the table's rows).
    Word number(std::size_t e) const { return of_[e]; }
    const MaterialRow& numbered(Word k) const { return rows_[static_cast<std::size_t>(k)]; }

    // Elements LIST (1-based) take ROW.
    void give(std::span<const Word> list, const MaterialRow& row) {
        const Word k = enter(row);
        for (const Word e : list) of_[static_cast<std::size_t>(e - 1)] = k;
    }
    // Elements LIST (1-based) take V in COLUMN of their rows.
    void set(std::span<const Word> list, std::size_t column, double v) {
        changed_.clear();
        for (const Word e : list) set_one(static_cast<std::size_t>(e - 1), column, v);
    }
    // Element E (0-based) takes V in COLUMN of its row; the rows changed are
    // remembered until the next set() or start_changes().
    void set_one(std::size_t e, std::size_t column, double v) {
        const Word old = of_[e];
        const auto [at, fresh] = changed_.try_emplace(old, 0);
        if (fresh) {
            MaterialRow r = rows_[static_cast<std::size_t>(old)];
            r[column] = v;
            at->second = enter(r);
        }
        of_[e] = at->second;
    }
    void start_changes() { changed_.clear(); }

private:
    struct Bits {
        std::array<std::uint64_t, kRow> w;
        bool operator==(const Bits&) const = default;
    };
    struct BitsHash {
        std::size_t operator()(const Bits& b) const noexcept {
            std::uint64_t h = 0x9e3779b97f4a7c15ULL;
            for (const std::uint64_t x : b.w) h = (h ^ x) * 0x100000001b3ULL + (h >> 29);
            return static_cast<std::size_t>(h);
        }
    };
    Word enter(const MaterialRow& row) {
        const bool finite = std::all_of(row.begin(), row.end(), [](double x) { return std::isfinite(x); });
        const auto next = static_cast<Word>(rows_.size());
        if (finite) {
            Bits b;
            std::memcpy(b.w.data(), row.data(), sizeof b.w);
            const auto [at, fresh] = known_.try_emplace(b, next);
            if (!fresh) return at->second;
        }
        rows_.push_back(row);
        return next;
    }
    std::vector<MaterialRow> rows_;
    std::unordered_map<Bits, Word, BitsHash> known_;
    std::unordered_map<Word, Word> changed_;  // row number before -> after, for one change
    std::vector<Word> of_;                    // per element: its row's number
};

// The state of the material pass: the named materials of DEFINE MATERIAL
// (a row each) and, per element, the row of the material it is given
// under CONSTANTS.
struct MaterialPass {
    std::unordered_map<std::string, int> numbers;  // name -> material number
    std::vector<std::string> names;
    std::vector<MaterialRow> materials;
    ElementRows rows{0};          // a row per element
    std::vector<char> assigned;   // 1 at an element given a material
    std::vector<char> poisson_given;  // 1 at an element whose POISSON is given (or its material's)
    std::array<std::int64_t, 3> poisson_taken{};  // materials given no POISSON, by kind
    std::array<std::int64_t, 3> element_poisson{};  // elements of CONSTANTS values given no POISSON, by kind
    std::int64_t no_density = 0;                   // materials given no DENSITY
    std::int64_t poisson_from_g = 0;               // materials whose POISSON disagrees with their G
    std::vector<stad::UnreadLines> unread;         // words without a place here, by kind
    // Per element, the CONSTANTS lines that gave it its values: E, POISSON,
    // DENSITY and ALPHA lines by column, and its MATERIAL line (0: none),
    // to name where a material without E comes from; and the material its
    // MATERIAL line names (its number, 0: none).
    std::vector<std::array<std::int64_t, 5>> lines;
    std::vector<int> named;
    // The ISOTROPIC line of each material of DEFINE MATERIAL.
    std::vector<std::int64_t> iso_lines;
};

// What a DEFINE MATERIAL material leaves out is the format's default
// (STAAD.Pro Help, TR.26.1 Define Material: "any material property which
// you do not explicitly specify is assumed to be the default value"), never
// the value of the material before it: E has none (a positive E must be
// given, else STAAD stops), the weight density and the expansion
// coefficient are 0, and Poisson's ratio is taken from E on a sliding
// scale: 0.30 near steel, 0.33 near aluminium, 0.17 near concrete. "Near"
// is here the closest, on a logarithmic scale, of the E values of STAAD's
// built-in materials (29000, 10000 and 3150 ksi).
struct PoissonFromE {
    double e;
    double poisson;
    std::string_view near;
};
constexpr PoissonFromE kPoissonFromE[] = {
    {199'947'961'501.9, 0.30, "steel"}, {68'947'572'931.7, 0.33, "aluminium"}, {21'718'485'473.5, 0.17, "concrete"}};

std::size_t poisson_kind(double e) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < std::size(kPoissonFromE); ++k)
        if (std::fabs(std::log(e / kPoissonFromE[k].e)) < std::fabs(std::log(e / kPoissonFromE[best].e))) best = k;
    return best;
}

// The values a material's own lines give.
enum : unsigned { kGivenE = 1, kGivenPoisson = 2, kGivenDensity = 4, kGivenG = 8 };

// A shear modulus G and a Poisson's ratio agree when G is within this
// fraction of E / 2(1 + POISSON) (the decks write G rounded).
constexpr double kShearAgreement = 1e-3;

// The words of DEFINE MATERIAL this program's materials have no place for,
// with why (STAAD.Pro Help, TR.26.1 Define Material).
std::string_view unread_material_word(const stad::Line& l) {
    if (l.starts(1, "DAM") || l.starts(1, "CDA")) return "material damping";
    if (l.starts(1, "TYP")) return "the material's kind, for design";
    if (l.starts(1, "STR")) return "design strengths other than FY";
    return "a material word this reader does not take";
}

// A DEFINE MATERIAL line read into the current material CUR (its values
// in the unit words U); GIVEN gains the bits of what it gives. False for a
// line whose first word is none of E, G, POISSON, DENSITY, ALPHA and
// STRENGTH with FY.
bool material_value(const stad::Line& l, const stad::Units& u, std::array<double, kRow>& cur, double& g,
                    unsigned& given) {
    const stad::UnitFactors f = stad::factors(u);
    const double lf = f.length, ff = f.force;
    const bool word = l.is_text(2);
    const double v = l.value(2);
    if (l.text(1) == stad::text16("E")) {
        cur[0] = word ? 210'000'000'000.0 : ff * v / (lf * lf);
        given |= kGivenE;
    } else if (l.text(1) == stad::text16("G") && !word) {
        g = ff * v / (lf * lf);
        given |= kGivenG;
    } else if (l.starts(1, "POI")) {
        cur[1] = word ? (l.starts(2, "STEEL") ? static_cast<double>(0.3f) : static_cast<double>(0.29f)) : v;
        given |= kGivenPoisson;
    } else if (l.starts(1, "DEN")) {
        cur[3] = word ? (l.starts(2, "STEEL") ? 7850.0 : 1.0) : (ff / 9.81) * v / (lf * lf * lf);
        given |= kGivenDensity;
    } else if (l.starts(1, "ALP")) {
        cur[4] = word ? static_cast<double>(1.4e-5f) : v;
    } else if (l.starts(1, "STR")) {
        // STRENGTH FY fy FU fu RY ry RT rt (STAAD.Pro Help, T.1 Specifying
        // material definitions): FY the yield stress in the units in force;
        // the other values are the design codes'.
        bool fy = false;
        for (int i = 2; i < l.n; ++i) {
            if (l.text(i) == stad::text16("FY") && l.is_number(i + 1) && l.value(i + 1) > 0.0) {
                cur[2] = ff * l.value(i + 1) / (lf * lf);
                fy = true;
            }
        }
        return fy;
    } else {
        return false;
    }
    return true;
}

// The DEFINE MATERIAL block: the ISOTROPIC materials with their values (in
// the unit words of the block); what a material leaves out takes the
// format's default (above), counted in POISSON_TAKEN (per kind of
// kPoissonFromE) and NO_DENSITY. A shear modulus G gives Poisson's ratio
// E / 2G - 1 where POISSON is not given or disagrees with it (STAAD takes
// G as given; a material here holds E and Poisson's ratio, from which G
// follows). The lines of words without a place here are kept in UNREAD.
// False after a name defined twice or a material without a positive E
// (its lines written, IERR decremented); a failing read steps ST.
bool read_define_material(MaterialPass& p, stad::Reading& rd, int lto, int lpu, int& st, int& ierr) {
    stad::Units u = stad::units("METER", "NEWTON");
    u[2] = "KG      ";
    u[3] = "        ";
    STAD_OPEN(rd, lpu, st);
    if (st != 0 || !stad::find("DEF", 3, "MAT", 3, u, rd, lpu, st)) return true;
    STAD_BACK(rd);
    stad::Line l(rd);
    std::array<double, kRow> cur{};
    double g = 0.0;
    unsigned given = 0;
    std::int64_t iso_line = 0;  // the ISOTROPIC line of the current material
    std::size_t stored = 0;
    const auto refuse = [&](std::size_t k, const std::string& why) {
        stad::pass_line(rd, lpu, "STAD_MAT");
        stad::warn(lto, lpu, "   ISOTROPIC " + shown(p.names[k - 1]) + " on line " + std::to_string(iso_line) +
                                 " not read: " + why);
        rd.refused_line = iso_line;
        --ierr;
        return false;
    };
    const auto store = [&](std::size_t k) {
        if (k <= stored) return true;
        if ((given & kGivenE) == 0 || !(cur[0] > 0.0))
            return refuse(k, std::string((given & kGivenE) == 0 ? "it gives no E" : "its E is not positive") +
                                 " (a positive E is required)");
        if ((given & kGivenG) != 0) {
            const double from_g = cur[0] / (2.0 * g) - 1.0;
            if (!(g > 0.0) || !(from_g > -1.0 && from_g < 0.5)) {
                char b[64];
                std::snprintf(b, sizeof b, "%.6g", from_g);
                return refuse(k, "its G gives a Poisson's ratio (E / 2G - 1) of " + std::string(b) +
                                     ", outside -1 to 0.5");
            }
            const bool agree = (given & kGivenPoisson) != 0 &&
                               std::fabs(cur[0] / (2.0 * (1.0 + cur[1])) - g) <= kShearAgreement * g;
            if (!agree) {
                if ((given & kGivenPoisson) != 0) ++p.poisson_from_g;
                cur[1] = from_g;
                given |= kGivenPoisson;
            }
        }
        if ((given & kGivenPoisson) == 0) {
            const std::size_t kind = poisson_kind(cur[0]);
            cur[1] = kPoissonFromE[kind].poisson;
            ++p.poisson_taken[kind];
        }
        if ((given & kGivenDensity) == 0) ++p.no_density;
        p.materials.resize(k);
        // Without STRENGTH FY the yield of a steel is assumed.
        const bool yield = cur[2] > 0.0;
        p.materials[k - 1] = {cur[0], cur[1], yield ? cur[2] : 355'000'000.0, cur[3], cur[4], yield ? 1.0 : 0.0};
        stored = k;
        return true;
    };
    const auto unread = [&](std::string_view why) {
        const std::string key = shown(l.text(1)) + " of DEFINE MATERIAL";
        auto at = std::find_if(p.unread.begin(), p.unread.end(), [&](const stad::UnreadLines& w) { return w.name == key; });
        if (at == p.unread.end()) at = p.unread.insert(p.unread.end(), stad::UnreadLines{key, why, {}});
        at->lines.push_back(l.lineno);
        stad::take(l);
    };
    for (;;) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) return true;
        if (l.n == 0 || !l.is_text(1)) continue;
        if (l.starts(1, "DEF") && l.starts(2, "MAT")) {
            stad::take(l);
            cur = {};
            g = 0.0;
            given = 0;
        } else if (l.starts(1, "ISO")) {
            stad::take(l);
            const std::string name = l.is_text(2) ? l.text(2) : stad::text16(STAD_I2CH(std::llround(l.value(2))));
            if (p.numbers.count(name) != 0) {
                stad::pass_line(rd, lpu, "STAD_MAT");
                stad::line(rd, lpu, "");
                stad::line(rd, lpu, "  *** Doubly defined Material ID :  " + name);
                stad::at_line(rd, lpu, l.lineno);
                --ierr;
                return false;
            }
            p.names.push_back(name);
            p.iso_lines.push_back(l.lineno);
            p.numbers.emplace(name, static_cast<int>(p.names.size()));
            if (p.names.size() > 1 && !store(p.names.size() - 1)) return false;
            // Each material starts from the format's defaults.
            cur = {};
            g = 0.0;
            given = 0;
            iso_line = l.lineno;
        } else if (l.starts(1, "END")) {
            stad::take(l);
            return p.names.empty() || store(p.names.size());
        } else if (l.starts(1, "UNIT")) {
            stad::take(l);
            Stad_Units(l.n, l.texts, u, rd, lpu, st);
            if (st != 0) return true;
        } else if (material_value(l, u, cur, g, given)) {
            stad::take(l);
        } else {
            unread(unread_material_word(l));
        }
    }
}

// The Poisson's ratios taken from E, once per kind of kPoissonFromE with
// COUNTS[kind] of WHAT ("material(s)", ...).
void announce_poisson(const std::array<std::int64_t, 3>& counts, std::string_view what, int lto, int lpu) {
    for (std::size_t k = 0; k < std::size(kPoissonFromE); ++k) {
        if (counts[k] == 0) continue;
        char value[8];
        std::snprintf(value, sizeof value, "%.2f", kPoissonFromE[k].poisson);
        stad::warn(lto, lpu, " *** No POISSON: " + std::string(value) + " taken from E (near " +
                                 std::string(kPoissonFromE[k].near) + ") for " + std::to_string(counts[k]) + " " +
                                 std::string(what));
    }
}

// The defaults taken for what the materials leave out, once per kind with
// the number of materials.
void announce_defaults(const MaterialPass& p, stad::Reading& rd, int lto, int lpu) {
    announce_poisson(p.poisson_taken, "material(s)", lto, lpu);
    if (p.no_density > 0)
        stad::warn(lto, lpu, " *** No DENSITY: 0 (no mass) for " + std::to_string(p.no_density) + " material(s)");
    if (p.poisson_from_g > 0)
        stad::warn(lto, lpu, " *** POISSON and G disagree: Poisson's ratio from G (E / 2G - 1) for " +
                                 std::to_string(p.poisson_from_g) + " material(s)");
    for (const stad::UnreadLines& u : p.unread) stad::announce_unread(rd, u, lto, lpu);
}

// The materials defined, with their values, on LPU.
void list_materials(const MaterialPass& p, stad::Reading& rd, int lpu) {
    if (lpu <= 0) return;
    static constexpr std::string_view kLabels[] = {" EMod         :", " Poiss        :", " Yield        :",
                                                   " Density      :", " ThermX       :"};
    for (std::size_t k = 0; k < p.materials.size(); ++k) {
        const auto& r = p.materials[k];
        stad::line(rd, lpu, "");
        stad::line(rd, lpu, " Material     :" + p.names[k] + fmt::int_field(static_cast<std::int64_t>(k) + 1, 3));
        for (std::size_t c = 0; c < 5; ++c) {
            bool overflow = false;
            stad::line(rd, lpu, std::string(kLabels[c]) + fmt::exp_field(r[c], 12, 3, 1, 'E', &overflow));
        }
    }
}

// The elements a CONSTANTS line gives its value to: MEMBER and a list (or
// a group) from item FROM + 1 on, ALL or nothing (every element), BEAM
// (every member), PLATE (every plate) (STAAD.Pro Help, TR.26.2 Specifying
// Constants for Members and Elements). False after an error of the list.
bool constants_targets(const stad::Line& l, int from, const stad::IdIndex& elements, ConstIntArray meltyp,
                       std::int64_t nel, std::vector<Word>& out, int lpu, int& st) {
    out.clear();
    const bool all = from > l.n || l.starts(from, "ALL");
    if (all || l.starts(from, "BEA") || l.starts(from, "PLA")) {
        for (std::int64_t e = 1; e <= nel; ++e) {
            const bool beam = iw_at(meltyp, e) == elt::kBeam;
            if (all || beam == l.starts(from, "BEA")) out.push_back(static_cast<Word>(e));
        }
        return true;
    }
    // MEMBER or ELEMENT and the list, or a group name in place of both.
    return element_list(l, stad::names_group(l, from) ? from : from + 1, l.n, elements, out, "STAD_MAT", lpu, st);
}

// A value line of CONSTANTS (E, POISSON, DENSITY, ALPHA) for the elements
// it lists, in the units in force (E: force / length2; DENSITY: a weight
// density turned into a mass density with 9.81); a material word takes the
// value of the material of that name, STEEL the built-in steel's. Empty, or
// why the line is refused.
std::string constants_value(MaterialPass& p, const stad::Line& l, const stad::Units& u, int column, double& v) {
    const stad::UnitFactors f = stad::factors(u);
    const double lf = f.length, ff = f.force;
    if (l.is_text(2)) {
        const auto it = p.numbers.find(l.text(2));
        if (it != p.numbers.end() && static_cast<std::size_t>(it->second) <= p.materials.size()) {
            v = p.materials[static_cast<std::size_t>(it->second - 1)][static_cast<std::size_t>(column)];
            return {};
        }
        if (!l.starts(2, "STEEL")) return "no material of the name " + shown(l.text(2)) + " is defined";
        static constexpr double kSteel[] = {210'000'000'000.0, static_cast<double>(0.3f), 0.0, 7850.0,
                                            static_cast<double>(1.4e-5f)};
        v = kSteel[column];
        return {};
    }
    if (!l.is_number(2) || !std::isfinite(l.value(2))) return "its value is no number";
    v = l.value(2);
    if (column == 0) v = ff * v / (lf * lf);
    if (column == 3) v = (ff / 9.81) * v / (lf * lf * lf);
    return {};
}

// The CONSTANTS blocks: MATERIAL lines give their material's values to
// ALL elements, to a list of members and elements, or to a group; E,
// POISSON, DENSITY and ALPHA lines (older decks, without DEFINE MATERIAL)
// give one value each to the elements they list; later lines win. G, a
// shear modulus, is refused (this program takes POISSON); the lines of
// CDAMP, a damping ratio, are kept in DAMPING. False after a failure (ST
// stepped).
bool read_constants(MaterialPass& p, const stad::IdIndex& elements, ConstIntArray meltyp, std::int64_t nel,
                    stad::UnreadLines& damping, stad::Reading& rd, int lto, int lpu, int& st) {
    stad::Units cu = stad::units("METER", "NEWTON");
    STAD_OPEN(rd, lpu, st);
    if (st != 0 || !stad::find("CON", 3, "", 0, cu, rd, lpu, st)) return st == 0;
    STAD_BACK(rd);
    stad::Line l(rd);
    std::vector<Word> list;
    bool in_constants = false;
    static constexpr std::string_view kEnds[] = {"DEF", "SUP", "LOA", "MEM", "ELE", "JOI", "PER",
                                                 "FIN", "PRI", "SEL", "STA", "END", "PDE"};
    const auto refuse = [&](const std::string& why) {
        stad::pass_line(rd, lpu, "STAD_MAT");
        stad::warn(lto, lpu, stad::on_line(l, shown(l.text(1))) + " not read: " + why);
        rd.refused_line = l.lineno;
        --st;
        return false;
    };
    for (;;) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) return st == 0;
        if (l.n == 0 || !l.is_text(1)) continue;
        if (l.starts(1, "UNIT")) {
            Stad_Units(l.n, l.texts, cu, rd, lpu, st);
            if (st != 0) return false;
            continue;
        }
        if (l.starts(1, "CON")) {
            if (l.starts(1, "CONST")) stad::take(l);
            in_constants = true;
            continue;
        }
        for (std::string_view w : kEnds)
            if (l.starts(1, w)) in_constants = false;
        const int column = !in_constants                    ? -1
                           : l.text(1) == stad::text16("E") ? 0
                           : l.starts(1, "POI")             ? 1
                           : l.starts(1, "DEN")             ? 3
                           : l.starts(1, "ALP")             ? 4
                                                            : -1;
        if (in_constants && l.text(1) == stad::text16("G"))
            return refuse("a shear modulus G; give POISSON, from which G follows");
        if (in_constants && l.starts(1, "CDA")) {
            damping.lines.push_back(l.lineno);
            stad::take(l);
            continue;
        }
        if (column >= 0) {
            double v = 0.0;
            const std::string why = constants_value(p, l, cu, column, v);
            if (!why.empty()) return refuse(why);
            if (!constants_targets(l, 3, elements, meltyp, nel, list, lpu, st)) return false;
            stad::take(l);
            p.rows.set(list, static_cast<std::size_t>(column), v);
            const std::size_t slot = column == 0 ? 0 : (column == 1 ? 1 : (column == 3 ? 2 : 3));
            for (const Word e : list) {
                p.assigned[static_cast<std::size_t>(e - 1)] = 1;
                if (column == 0) p.named[static_cast<std::size_t>(e - 1)] = 0;
                if (column == 1) p.poisson_given[static_cast<std::size_t>(e - 1)] = 1;
                p.lines[static_cast<std::size_t>(e - 1)][slot] = l.lineno;
            }
            continue;
        }
        if (!l.starts(1, "MAT")) continue;
        const auto it = p.numbers.find(l.is_text(2) ? l.text(2) : std::string());
        if (it == p.numbers.end() || static_cast<std::size_t>(it->second) > p.materials.size()) {
            stad::pass_line(rd, lpu, "STAD_MAT");
            stad::line(rd, lpu, "   No material defined of the name: " + shown(l.n >= 2 ? l.text(2) : ""));
            stad::at_line(rd, lpu, l.lineno);
            --st;
            return false;
        }
        const auto& row = p.materials[static_cast<std::size_t>(it->second - 1)];
        if (!constants_targets(l, 3, elements, meltyp, nel, list, lpu, st)) return false;
        stad::take(l);
        p.rows.give(list, row);
        for (const Word e : list) {
            p.assigned[static_cast<std::size_t>(e - 1)] = 1;
            p.poisson_given[static_cast<std::size_t>(e - 1)] = 1;  // the material's own or its default
            p.lines[static_cast<std::size_t>(e - 1)] = {0, 0, 0, 0, l.lineno};
            p.named[static_cast<std::size_t>(e - 1)] = it->second;
        }
    }
}

// The materials (numbers ASSUMED) whose yield the file does not give
// (STRENGTH FY) have one assumed, said once per reason with the number of
// materials: 355 MPa for a material of DEFINE MATERIAL (its default
// here); for values given under CONSTANTS (or none), 355 MPa from a
// density of 2800 kg/m3 on and 200 MPa below it.
void announce_yields(ConstRealView tmapa, const std::vector<std::int64_t>& assumed, const std::vector<char>& defined,
                     int lto, int lpu) {
    std::int64_t defined_355 = 0, heavy_355 = 0, light_200 = 0;
    for (const std::int64_t k : assumed) {
        const double yield = tmapa[kMaterialValues * (k - 1) + 3];
        if (defined[static_cast<std::size_t>(k - 1)] != 0) ++defined_355;
        else if (yield == 355'000'000.0) ++heavy_355;
        else ++light_200;
    }
    const auto say = [&](std::int64_t n, std::string_view what) {
        if (n > 0) stad::warn(lto, lpu, " *** No yield stress in the file: " + std::string(what) + " for " +
                                            std::to_string(n) + " material(s)");
    };
    say(defined_355, "355 MPa assumed (DEFINE MATERIAL without STRENGTH FY)");
    say(heavy_355, "355 MPa assumed (no DEFINE MATERIAL, density 2800 kg/m3 or more)");
    say(light_200, "200 MPa assumed (no DEFINE MATERIAL, density below 2800 kg/m3)");
}

// Where each of the NMA materials came from, into RD's origins: the lines
// of its first element (FIRST, element numbers from 1): the CONSTANTS line
// that gave its E, else its MATERIAL line (the ISOTROPIC line of that
// material named with it), else the line of another of its values.
void record_material_origins(const MaterialPass& p, const std::vector<Word>& first, std::int64_t nma,
                             stad::Reading& rd) {
    rd.origins.materials.clear();
    for (std::int64_t k = 1; k <= nma; ++k) {
        const auto e = static_cast<std::size_t>(first[static_cast<std::size_t>(k - 1)] - 1);
        const std::array<std::int64_t, 5>& at = p.lines[e];
        const int named = p.named[e];
        PropertyOrigin o;
        if (at[0] > 0) {
            o = {"CONSTANTS E", at[0]};
        } else if (at[4] > 0 && named >= 1 && static_cast<std::size_t>(named) <= p.names.size()) {
            const auto n = static_cast<std::size_t>(named - 1);
            o = {"CONSTANTS MATERIAL " + shown(p.names[n]) + " (ISOTROPIC " + shown(p.names[n]) + " on line " +
                     std::to_string(p.iso_lines[n]) + ")",
                 at[4]};
        } else {
            static constexpr std::string_view kWords[] = {"E", "POISSON", "DENSITY", "ALPHA", "MATERIAL"};
            for (std::size_t c = 0; c < at.size() && o.line == 0; ++c)
                if (at[c] > 0) o = {"CONSTANTS " + std::string(kWords[c]), at[c]};
            if (o.line == 0) o.what = "no CONSTANTS line";
        }
        rd.origins.materials.push_back(o);
    }
}

// Merges the elements' equal material rows (shrink_table_rows) into the model's
// materials: MELMAT, MEXMAT, MATYP and TMAPA (a yield of 0 taken from the
// density: aluminium below 2800 kg/m3, else steel). A material is the first
// element of its rows, its id that element's number. False after a failure
// (ST stepped).
//
// The merge sees each distinct row once, at its first element, instead of
// a row per element: an element whose row was seen before marks the same
// row as that first element (its own first equal row is the first one
// equal to the row it repeats), so the materials, their ids and every
// element's material come out as merging a row per element gives them.
bool write_materials(const Model& m, MaterialPass& p, std::int64_t nel, stad::Reading& rd, int lto, int lpu,
                     int& st) {
    const auto n = static_cast<std::size_t>(nel);
    // The distinct rows in the order of their first elements.
    std::vector<double> rows;
    std::vector<Word> melmat(n), mb;
    {
        std::unordered_map<Word, Word> order;  // row number -> its place (1-based)
        for (std::size_t e = 0; e < n; ++e) {
            const auto [at, first] = order.try_emplace(p.rows.number(e), static_cast<Word>(mb.size() + 1));
            if (first) {
                const MaterialRow& r = p.rows.numbered(p.rows.number(e));
                rows.insert(rows.end(), r.begin(), r.end());
                mb.push_back(static_cast<Word>(e + 1));
            }
            melmat[e] = at->second;
        }
    }
    const std::size_t nrows = mb.size();
    std::vector<Word> ma(nrows, 1), mark(nrows), map(nrows);
    std::vector<std::int64_t> assumed;  // the materials without a yield of the file
    std::vector<char> defined;          // per material: its yield is DEFINE MATERIAL's default
    auto nma = static_cast<std::int64_t>(nrows);
    shrink_table_rows({RealView(std::span<double>(rows)), kRow, ma, mb}, nma, 1e-6, nel, melmat, {mark, map}, 0, st);
    if (st != 0) return false;
    m.put(prm::MXMAPR, kMaterialValues);
    m.put(prm::NMA, nma);
    const IntArray mexmat = m.book(arr::MEXMAT, nma, "STRU");
    const IntArray matyp = m.book(arr::MATYP, nma, "STRU");
    const RealView tmapa = m.book(arr::TMAPA, kMaterialValues * nma, "STRU");
    const IntArray elmat = m.writable(arr::MELMAT, nel);
    if (st != 0) return false;
    // The private work space does not clear what it books.
    for (std::int64_t k = 1; k <= tmapa.size(); ++k) tmapa.set(k, 0.0);
    std::copy(melmat.begin(), melmat.end(), elmat.begin());
    for (std::int64_t k = 1; k <= nma; ++k) {
        const auto r = static_cast<std::size_t>(k - 1);
        iw_at(mexmat, k) = mb[r];
        iw_at(matyp, k) = ma[r];
        for (std::int64_t c = 1; c <= 5; ++c)
            tmapa.set(kMaterialValues * (k - 1) + c, rows[kRow * r + static_cast<std::size_t>(c - 1)]);
        if (rows[kRow * r + 2] < 1e-6)
            tmapa.set(kMaterialValues * (k - 1) + 3, rows[kRow * r + 3] < 2800.0 ? 200'000'000.0 : 355'000'000.0);
        if (rows[kRow * r + kYieldGiven] == 0.0) assumed.push_back(k);
        defined.push_back(rows[kRow * r + 2] >= 1e-6 ? 1 : 0);
    }
    announce_yields(tmapa, assumed, defined, lto, lpu);
    record_material_origins(p, mb, nma, rd);
    return true;
}

// A material written without a positive E (no E line names its elements,
// or one gives E <= 0), or with a negative density, is read as it stands
// (a missing value is 0) and said, one line per material on the terminal
// and the print file: its id, the CONSTANTS lines its values come from,
// and the elements that use it. The springs of partial and spring releases
// need E and refuse such a member (staad_springs.cpp).
void announce_unsound_materials(const ModelReader& m, const MaterialPass& p, std::int64_t nel, stad::Reading& rd,
                                int lto, int lpu) {
    const std::int64_t nma = m.count(prm::NMA);
    const ConstIntArray melmat = m.array(arr::MELMAT, nel);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray mexmat = m.array(arr::MEXMAT, nma);
    const ConstRealView tmapa = m.array(arr::TMAPA, kMaterialValues * nma);
    if (!m.ok()) return;
    struct Unsound {
        std::vector<std::int64_t> elements, lines;
    };
    std::map<std::int64_t, Unsound> found;  // by material number
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t k = iw_at(melmat, e);
        if (k < 1 || k > nma) continue;
        const double young = tmapa[kMaterialValues * (k - 1) + 1], density = tmapa[kMaterialValues * (k - 1) + 4];
        if (young > 0.0 && std::isfinite(young) && !(density < 0.0)) continue;
        Unsound& u = found[k];
        u.elements.push_back(iw_at(melex, e));
        for (const std::int64_t line : p.lines[static_cast<std::size_t>(e - 1)])
            if (line > 0) u.lines.push_back(line);
    }
    for (auto& [k, u] : found) {
        std::sort(u.elements.begin(), u.elements.end());
        std::sort(u.lines.begin(), u.lines.end());
        u.lines.erase(std::unique(u.lines.begin(), u.lines.end()), u.lines.end());
        const double young = tmapa[kMaterialValues * (k - 1) + 1], density = tmapa[kMaterialValues * (k - 1) + 4];
        const bool no_e = !(young > 0.0 && std::isfinite(young));
        // An E of 0 is one no line gave; any other is one given that no
        // structure has (below 0, or beyond the reals once in newtons).
        const char* e_fault = young == 0.0 ? "without E" : "with an E that is no finite value above 0";
        char what[160];
        if (no_e && density < 0.0)
            std::snprintf(what, sizeof what, "%s and with a negative DENSITY (E = %.6g, DENSITY = %.6g", e_fault,
                          young, density);
        else if (no_e) std::snprintf(what, sizeof what, "%s (E = %.6g", e_fault, young);
        else std::snprintf(what, sizeof what, "with a negative DENSITY (DENSITY = %.6g", density);
        const std::string where = u.lines.empty() ? "no CONSTANTS line gives its elements a value"
                                                  : "its values from CONSTANTS line(s) " + stad::line_ranges(u.lines, 12);
        const std::string head = " *** Material " + std::to_string(iw_at(mexmat, k)) + " " + what + ", read so): " +
                                 where + "; used by " + std::to_string(u.elements.size()) + " element(s): ";
        if (lto > 0) unit_write_line(lto, head + stad::line_ranges(u.elements, 12));
        if (lpu > 0 && lpu != lto) stad::line(rd, lpu, head + stad::line_ranges(u.elements, u.elements.size()));
    }
}

}  // namespace

void STAD_MAT(IntArray iwx, ConstRealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const auto failed = [&] {
        stad::pass_line(rd, lpu, "STAD_MAT");
        ierr += st == 0 ? -1 : st;
    };
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    if (st != 0) return failed();
    MaterialPass p;
    p.rows = ElementRows(static_cast<std::size_t>(nel));
    p.assigned.assign(static_cast<std::size_t>(nel), 0);
    p.poisson_given.assign(static_cast<std::size_t>(nel), 0);
    p.lines.assign(static_cast<std::size_t>(nel), {});
    p.named.assign(static_cast<std::size_t>(nel), 0);

    if (!read_define_material(p, rd, lto, lpu, st, ierr)) return;
    if (st != 0) return failed();
    list_materials(p, rd, lpu);
    announce_defaults(p, rd, lto, lpu);
    stad::UnreadLines damping{"CDAMP of CONSTANTS", "material damping", {}};
    {
        const ConstIntArray melex = m.array(arr::MELEX, nel);
        const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
        if (st != 0) return failed();
        const stad::IdIndex elements(melex, nel);
        if (!read_constants(p, elements, meltyp, nel, damping, rd, lto, lpu, st)) return failed();
    }
    // An element whose CONSTANTS lines give it an E and no POISSON takes
    // one from E, as a material does (STAAD.Pro Help, G.12 Material
    // Properties: "if Poisson's ratio is not provided, STAAD.Pro will
    // assume a value for this quantity based on the value of E").
    p.rows.start_changes();
    for (std::size_t e = 0; e < static_cast<std::size_t>(nel); ++e) {
        const double young = p.rows.row(e)[0];
        if (p.assigned[e] == 0 || p.poisson_given[e] != 0 || !(young > 0.0)) continue;
        const std::size_t kind = poisson_kind(young);
        p.rows.set_one(e, 1, kPoissonFromE[kind].poisson);
        ++p.element_poisson[kind];
    }
    announce_poisson(p.element_poisson, "element(s) of CONSTANTS values", lto, lpu);
    if (!damping.lines.empty()) stad::announce_unread(rd, damping, lto, lpu);
    const auto without = std::count(p.assigned.begin(), p.assigned.end(), 0);
    if (without > 0)
        stad::warn(lto, lpu, " *** Warning: " + std::to_string(without) + " element(s) without material");
    if (!write_materials(m, p, nel, rd, lto, lpu, st)) return failed();
    announce_unsound_materials(m, p, nel, rd, lto, lpu);
    if (st != 0) return failed();
}

// ---- Local axes ----

namespace {

using stad::MemberAxes;
using stad::Vec;
using stad::dot;
using stad::member_axes;
using stad::turned_reference;
using stad::unit;

// True when this program's default orientation of a member (no local
// system) gives local z along R: its reference is global Z, or global Y
// for a member along Z, in the model's axes (absolute tolerance 1e-10).
// SWAPPED: the model's axes will be the file's with Y and Z exchanged
// (model y = -file z, model z = file y).
bool default_gives(ConstRealView x1, ConstRealView x2, const MemberAxes& a, const Vec& r, bool swapped) {
    const double dx = x2[1] - x1[1], dy = x2[2] - x1[2], dz = x2[3] - x1[3];
    Vec d{};
    if (swapped) {
        const bool vertical = std::fabs(dx) < 1e-10 && std::fabs(dz) < 1e-10;
        d = vertical ? Vec{0.0, 0.0, -1.0} : Vec{0.0, 1.0, 0.0};
    } else {
        const bool vertical = std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10;
        d = vertical ? Vec{0.0, 1.0, 0.0} : Vec{0.0, 0.0, 1.0};
    }
    const double along = dot(d, a.x);
    for (std::size_t c = 0; c < 3; ++c) d[c] -= along * a.x[c];
    return unit(d) && dot(d, r) > 1.0 - 1e-9;
}

// The BETA lines of the CONSTANTS blocks: the angle of each member listed
// (ALL and BEAM: every member), the last line naming a member winning.
// Plates listed are counted in PLATES; ANGLE, RANGLE and the reference
// forms (REF, REFJT, REFVECTOR) are refused, naming the line. False after
// a failure (ST stepped).
bool read_betas(std::vector<double>& beta, std::vector<char>& listed, const stad::IdIndex& elements,
                ConstIntArray meltyp, std::int64_t& plates, stad::Reading& rd, int lto, int lpu, int& st) {
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    bool found = st == 0 && stad::find("CONSTANTS", 3, "", 0, u, rd, lpu, st);
    stad::Line l(rd);
    std::vector<Word> list;
    const auto refuse = [&](const std::string& what, std::string_view why) {
        stad::line(rd, lpu, "");
        stad::warn(lto, lpu, stad::on_line(l, what) + " not read: " + std::string(why));
        rd.refused_line = l.lineno;
        --st;
        return false;
    };
    while (found && st == 0) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) break;
        if (l.n == 0 || !l.is_text(1)) continue;
        if (l.starts(1, "FIN")) break;
        if (l.starts(1, "REF"))
            return refuse(shown(l.text(1)), "a member orientation by a reference point or vector");
        if (!l.starts(1, "BET")) continue;
        stad::take(l);
        if (l.starts(2, "ANG") || l.starts(2, "RAN"))
            return refuse("BETA " + shown(l.text(2)), "the orientation of an angle section by its legs");
        if (!l.is_number(2) || !std::isfinite(l.value(2))) return refuse("BETA", "its angle is no number");
        const double b = l.value(2);
        list.clear();
        if (l.n < 3 || l.starts(3, "ALL") || l.starts(3, "BEA")) {
            for (std::int64_t e = 1; e <= static_cast<std::int64_t>(beta.size()); ++e)
                if (iw_at(meltyp, e) == elt::kBeam) list.push_back(static_cast<Word>(e));
        } else if (!element_list(l, stad::names_group(l, 3) ? 3 : 4, l.n, elements, list, "STAD_LOCO", lpu, st)) {
            return false;
        }
        for (const Word e : list) {
            if (iw_at(meltyp, e) != elt::kBeam) {
                ++plates;
                continue;
            }
            beta[static_cast<std::size_t>(e - 1)] = b;
            listed[static_cast<std::size_t>(e - 1)] = 1;
        }
    }
    return st == 0;
}

// The members ZERO (internal numbers) whose two ends coincide (their joints,
// or their ends moved by their offsets): no beam has a place there, and
// the structure file writes none (a comment), nor their loads. Said once,
// each member with its incidence line, on the terminal (the first twelve)
// and the print file (all).
void announce_zero_length(const ModelReader& m, const std::vector<std::int64_t>& zero, stad::Reading& rd, int lto,
                          int lpu) {
    const ConstIntArray melex = m.array(arr::MELEX, m.count(prm::NEL));
    if (!m.ok()) return;
    const auto listed = [&](std::size_t most) {
        std::string out;
        for (std::size_t k = 0; k < zero.size(); ++k) {
            if (k == most) return out + ", ...";
            const auto e = static_cast<std::size_t>(zero[k] - 1);
            if (k > 0) out += ", ";
            out += "member " + std::to_string(iw_at(melex, zero[k])) + " (line " +
                   std::to_string(e < rd.element_lines.size() ? rd.element_lines[e] : 0) + ")";
        }
        return out;
    };
    const std::string head = " *** Zero-length members (their ends coincide; no beam is written for them, nor "
                             "their loads), " + std::to_string(zero.size()) + ": ";
    if (lto > 0) unit_write_line(lto, head + listed(12));
    if (lpu > 0 && lpu != lto) stad::line(rd, lpu, head + listed(zero.size()));
}

// The local systems ZLOC (three words each, ids MEXLOC) booked anew in the
// model with equal ones merged, the elements' references MELLOC following.
// False after a failure (its lines written, ST stepped).
bool store_local_systems(const Model& m, std::vector<double>& zloc, std::vector<Word>& mexloc,
                         std::vector<Word>& melloc, std::int64_t nel, int& st) {
    auto nlc = static_cast<std::int64_t>(mexloc.size());  // the merged count after shrink_table_rows
    std::vector<Word> scratch(mexloc.size(), 1), mark(mexloc.size()), map(mexloc.size());
    shrink_table_rows({RealView(std::span<double>(zloc)), 3, scratch, mexloc}, nlc, 1e-6, nel, melloc, {mark, map},
                      m.lpu(), st);
    if (st != 0) return false;
    ARFREE(m.iw(), arr::ZLOC.name, "NOCLEAN", m.lpu(), st);
    ARFREE(m.iw(), arr::MEXLOC.name, "NOCLEAN", m.lpu(), st);
    const RealView z = m.book(arr::ZLOC, 3 * nlc, "STRU");
    const IntArray mex = m.book(arr::MEXLOC, nlc, "STRU");
    const IntArray mel = m.writable(arr::MELLOC, nel);
    m.put(prm::NLC, nlc);
    if (st != 0) return false;
    for (std::int64_t k = 1; k <= 3 * nlc; ++k) z.set(k, zloc[static_cast<std::size_t>(k - 1)]);
    std::copy(mexloc.begin(), mexloc.begin() + nlc, mex.begin());
    std::copy(melloc.begin(), melloc.end(), mel.begin());
    return true;
}

}  // namespace

// The local-axis pass: every member gets the local system that turns this
// program's axes into STAAD's, turned by its BETA angle; a member whose
// orientation the program's default already gives keeps none. Local
// system 1 is (1, 0, 0); equal systems are merged.
void STAD_LOCO(IntArray iwx, ConstRealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const auto failed = [&] {
        stad::pass_line(rd, lpu, "STAD_LOCO");
        ierr += st == 0 ? -1 : st;
    };
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const int up = rd.up;
    const bool z_up = up == 2;
    std::vector<double> zloc{1.0, 0.0, 0.0};
    std::vector<Word> melloc(static_cast<std::size_t>(nel), 0);
    std::vector<double> beta(static_cast<std::size_t>(nel), 0.0);
    std::vector<char> listed(static_cast<std::size_t>(nel), 0);
    std::int64_t plates = 0;
    std::vector<std::int64_t> zero_length;  // members whose ends coincide
    {
        const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
        const ConstIntArray melex = m.array(arr::MELEX, nel);
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
        const RealView tcoord = m.writable(arr::TCOORD, 3 * nnp);
        const ConstIntArray melecc = m.array(arr::MELECC);
        const RealView ecc = m.writable(arr::ECC);
        if (st != 0) return failed();
        const stad::IdIndex elements(melex, nel);
        if (!read_betas(beta, listed, elements, meltyp, plates, rd, lto, lpu, st)) return failed();
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (iw_at(meltyp, e) != elt::kBeam) continue;
            // The member lies between its offset ends.
            stad::MemberEnds ends;
            if (!stad::member_ends(e, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc},
                                   ends, lpu, st))
                return failed();
            const ConstRealView x1 = ends.first();
            const ConstRealView x2 = ends.second();
            MemberAxes a;
            if (!member_axes(x1, x2, up, a)) {
                zero_length.push_back(e);
                if (!listed[static_cast<std::size_t>(e - 1)]) continue;
                stad::pass_line(rd, lpu, "STAD_LOCO");
                const auto at = static_cast<std::size_t>(e - 1);
                stad::warn(lto, lpu, "   BETA on member " + std::to_string(iw_at(melex, e)) + " (incidence on line " +
                                         std::to_string(at < rd.element_lines.size() ? rd.element_lines[at] : 0) +
                                         "), whose two ends coincide: it has no axis to turn about");
                if (at < rd.element_lines.size()) rd.refused_line = rd.element_lines[at];
                --st;
                return failed();
            }
            const Vec r = turned_reference(a, beta[static_cast<std::size_t>(e - 1)], up);
            if (default_gives(x1, x2, a, r, !z_up)) continue;
            zloc.insert(zloc.end(), r.begin(), r.end());
            melloc[static_cast<std::size_t>(e - 1)] = static_cast<Word>(zloc.size() / 3);
        }
    }
    rd.betas = beta;
    if (!zero_length.empty()) announce_zero_length(m, zero_length, rd, lto, lpu);
    if (plates > 0)
        stad::warn(lto, lpu, " *** Warning: BETA on " + std::to_string(plates) +
                                 " plate element(s) not read: BETA turns members only");
    // Merge equal local systems.
    std::vector<Word> mexloc(zloc.size() / 3);
    for (std::size_t k = 0; k < mexloc.size(); ++k) mexloc[k] = static_cast<Word>(k + 1);
    if (!store_local_systems(m, zloc, mexloc, melloc, nel, st)) return failed();
}

// The local axes of a file with Y up whose axes are not swapped: a member
// without a local system was given none because the default orientation
// of the swapped model (reference: the file's Y) is STAAD's; in the file's
// own axes the default takes Z, so such a member gets the file's Y, made
// square to its axis, as a local system of its own (equal ones merged).
void stad_axes_unswapped(IntArray iwx, int lpu, int& ierr) {
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    std::int64_t nlc = m.count(prm::NLC);
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const RealView tcoord = m.writable(arr::TCOORD, 3 * nnp);
    const ConstIntArray melecc = m.array(arr::MELECC);
    const RealView ecc = m.writable(arr::ECC);
    const ConstIntArray mel = m.array(arr::MELLOC, nel);
    const ConstRealView z0 = m.array(arr::ZLOC, 3 * nlc);
    const ConstIntArray mex0 = m.array(arr::MEXLOC, nlc);
    if (st != 0) {
        ierr += st;
        return;
    }
    std::vector<double> zloc(static_cast<std::size_t>(3 * nlc));
    for (std::int64_t k = 1; k <= 3 * nlc; ++k) zloc[static_cast<std::size_t>(k - 1)] = z0[k];
    std::vector<Word> mexloc(mex0.begin(), mex0.end());
    std::vector<Word> melloc(mel.begin(), mel.end());
    Word next = mexloc.empty() ? 0 : *std::max_element(mexloc.begin(), mexloc.end());
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(meltyp, e) != elt::kBeam || melloc[static_cast<std::size_t>(e - 1)] != 0) continue;
        stad::MemberEnds ends;
        if (!stad::member_ends(e, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc},
                               ends, lpu, st)) {
            ierr += st;
            return;
        }
        const ConstRealView x1 = ends.first();
        const ConstRealView x2 = ends.second();
        MemberAxes a;
        if (!member_axes(x1, x2, 1, a)) continue;
        const Vec r = turned_reference(a, 0.0, 1);
        if (default_gives(x1, x2, a, r, false)) continue;
        zloc.insert(zloc.end(), r.begin(), r.end());
        mexloc.push_back(++next);
        melloc[static_cast<std::size_t>(e - 1)] = static_cast<Word>(zloc.size() / 3);
    }
    if (!store_local_systems(m, zloc, mexloc, melloc, nel, st)) ierr += st;
}

}  // namespace korvane
