// The release, material and local-axis passes of the STAAD reader.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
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
#include "foreign/staad_commands.h"
#include "foreign/staad_passes.h"
#include "foreign/staad_support.h"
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

// The elements of a list FROM..TO of a line, or of the group named by item
// FROM (when GROUPS allowed): internal numbers; false after an error.
bool element_list(const stad::Line& l, int from, int to, const stad::IdIndex& elements, std::vector<Word>& out,
                  std::string_view routine, int lpu, int& ierr) {
    out.clear();
    const stad::Groups& groups = l.reading.groups;
    if (l.is_text(from) && groups.numbers.count(l.text(from)) != 0) {
        out = groups.members[static_cast<std::size_t>(groups.numbers.at(l.text(from)) - 1)];
        return true;
    }
    std::vector<std::int64_t> ids;
    if (!stad::id_list(l, from, to, ids, lpu, ierr) || ids.empty()) {
        stad::pass_line(lpu, routine);
        if (ierr == 0) --ierr;
        return false;
    }
    for (const std::int64_t id : ids) {
        const std::int64_t e = elements.find(id);
        if (e == 0) {
            stad::pass_line(lpu, routine);
            stad::line(lpu, "");
            stad::detail(lpu, "  *** Illegal Member/Elem ID :", id);
            --ierr;
            return false;
        }
        out.push_back(static_cast<Word>(e));
    }
    return true;
}

}  // namespace

// ---- Releases ----

void STAD_HING(IntArray iwx, RealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC);
    const IntArray melfix = m.book(arr::MELFIX, nwmnpc, "STRU");
    const IntArray melex = m.array(arr::MELEX, nel);
    const IntArray meltyp = m.array(arr::MELTYP, nel);
    const IntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    if (st != 0) {
        stad::pass_line(lpu, "STAD_HING");
        ierr += st;
        return;
    }
    std::fill(melfix.begin(), melfix.end(), Word{fix::kConnected});
    const stad::IdIndex elements(melex, nel);
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    bool found = st == 0 && stad::find("MEMBER", 3, "RELEASE", 3, u, rd, lpu, st);
    stad::Line l(rd);
    std::vector<Word> list;
    while (found && st == 0) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) break;
        if (l.n == 0) continue;
        if (!l.is_int(1)) {
            if (l.starts(1, "MEM") && l.starts(2, "REL")) continue;  // a block of its own
            found = stad::find("MEMBER", 3, "RELEASE", 3, u, rd, lpu, st);
            continue;
        }
        int end_at = 0;
        for (int i = 1; i <= l.n && end_at == 0; ++i)
            if (l.starts(i, "STA") || l.starts(i, "END") || l.starts(i, "BOT")) end_at = i;
        if (end_at == 0) {
            stad::pass_line(lpu, "STAD_HING");
            --st;
            break;
        }
        std::array<int, 6> digit{1, 1, 1, 1, 1, 1};
        static constexpr std::string_view kDof[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
        for (int i = end_at + 1; i <= l.n; ++i)
            for (std::size_t d = 0; d < 6; ++d)
                if (l.starts(i, kDof[d])) digit[d] = 0;
        Word code = 0;
        for (const int d : digit) code = code * 10 + d;
        std::vector<std::int64_t> ids;
        if (!stad::id_list(l, 1, end_at - 1, ids, lpu, st) || ids.empty()) {
            stad::pass_line(lpu, "STAD_HING");
            --st;
            break;
        }
        list.clear();
        for (const std::int64_t id : ids) {
            const std::int64_t e = elements.find(id);
            if (e == 0) {
                stad::line(lpu, "");
                stad::line(lpu, "");
                stad::line(lpu, "   Error during read of *" + stad::text16("MEMBER") + "*  input: ");
                stad::detail(lpu, "   Nonexsisting  elem number: ", id);
                --st;
                break;
            }
            list.push_back(static_cast<Word>(e));
        }
        if (st != 0) break;
        const int which = l.starts(end_at, "STA") ? 1 : (l.starts(end_at, "END") ? 2 : 3);
        for (const Word e : list) {
            if (iw_at(meltyp, e) != elt::kBeam) {
                stad::line(lpu, "");
                stad::line(lpu, "");
                stad::line(lpu, "   Error during read of *" + stad::text16("MEMBER") + "*  input: ");
                stad::detail(lpu, "   Release on a plate element : ", iw_at(melex, e));
                // Refused, unlike the pass's other problems: dropping every
                // release of the model for it would write a model without
                // its hinges.
                stad::pass_line(lpu, "STAD_HING");
                --ierr;
                return;
            }
            const std::int64_t p = iw_at(mpmnpc, e);
            if (which & 1) iw_at(melfix, p) = code;
            if (which & 2) iw_at(melfix, p + 1) = code;
        }
    }
    if (st != 0) {
        stad::line(lpu, "");
        stad::line(lpu, "");
        stad::line(lpu, "  ** Skipping MEMBER RELEASE due to problems **");
        stad::line(lpu, "  ** Continues without hinges                **");
        stad::warn(lto, -1, "  ** Skipping MEMBER RELEASE due to problems **");
        std::fill(melfix.begin(), melfix.end(), Word{fix::kConnected});
    }
}

// ---- Materials ----

namespace {

// A material row: E, Poisson, yield, density, expansion, and 1 when the
// file gave the yield (STRENGTH FY), else 0.
constexpr std::size_t kRow = 6;
constexpr std::size_t kYieldGiven = 5;

// The state of the material pass: the named materials of DEFINE MATERIAL
// (a row each) and, per element, the row of the material it is given
// under CONSTANTS.
struct MaterialPass {
    std::unordered_map<std::string, int> numbers;  // name -> material number
    std::vector<std::string> names;
    std::vector<std::array<double, kRow>> materials;
    std::vector<double> rows;     // a row per element
    std::vector<char> assigned;   // 1 at an element given a material
    std::vector<char> poisson_given;  // 1 at an element whose POISSON is given (or its material's)
    std::array<std::int64_t, 3> poisson_taken{};  // materials given no POISSON, by kind
    std::array<std::int64_t, 3> element_poisson{};  // elements of CONSTANTS values given no POISSON, by kind
    std::int64_t no_density = 0;                   // materials given no DENSITY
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

// The values a material's own lines give (bits of MaterialDefaults).
enum : unsigned { kGivenE = 1, kGivenPoisson = 2, kGivenDensity = 4 };

// The DEFINE MATERIAL block: the ISOTROPIC materials with their values (in
// the unit words of the block); what a material leaves out takes the
// format's default (above), counted in POISSON_TAKEN (per kind of
// kPoissonFromE) and NO_DENSITY. False after a name defined twice or a
// material without a positive E (its lines written, IERR decremented); a
// failing read steps ST.
bool read_define_material(MaterialPass& p, stad::Reading& rd, int lto, int lpu, int& st, int& ierr) {
    stad::Units u = stad::units("METER", "NEWTON");
    u[2] = "KG      ";
    u[3] = "        ";
    STAD_OPEN(rd, lpu, st);
    if (st != 0 || !stad::find("DEF", 3, "MAT", 3, u, rd, lpu, st)) return true;
    STAD_BACK(rd);
    stad::Line l(rd);
    std::array<double, kRow> cur{};
    unsigned given = 0;
    std::int64_t iso_line = 0;  // the ISOTROPIC line of the current material
    std::size_t stored = 0;
    const auto store = [&](std::size_t k) {
        if (k <= stored) return true;
        if ((given & kGivenE) == 0 || !(cur[0] > 0.0)) {
            stad::pass_line(lpu, "STAD_MAT");
            stad::warn(lto, lpu, "   ISOTROPIC " + shown(p.names[k - 1]) + " on line " + std::to_string(iso_line) +
                                     " not read: " + ((given & kGivenE) == 0 ? "it gives no E" : "its E is not positive") +
                                     " (a positive E is required)");
            --ierr;
            return false;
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
    for (;;) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) return true;
        if (l.n == 0 || !l.is_text(1)) continue;
        const stad::UnitFactors f = stad::factors(u);
        const double lf = f.length, ff = f.force;
        const bool word = l.is_text(2);
        const double v = l.value(2);
        if (l.starts(1, "DEF") && l.starts(2, "MAT")) {
            cur = {};
            given = 0;
        } else if (l.starts(1, "ISO")) {
            const std::string name = l.is_text(2) ? l.text(2) : stad::text16(STAD_I2CH(std::llround(v)));
            if (p.numbers.count(name) != 0) {
                stad::pass_line(lpu, "STAD_MAT");
                stad::line(lpu, "");
                stad::line(lpu, "  *** Doubly defined Material ID :  " + name);
                --ierr;
                return false;
            }
            p.names.push_back(name);
            p.numbers.emplace(name, static_cast<int>(p.names.size()));
            if (p.names.size() > 1 && !store(p.names.size() - 1)) return false;
            // Each material starts from the format's defaults.
            cur = {};
            given = 0;
            iso_line = l.lineno;
        } else if (l.starts(1, "END")) {
            return p.names.empty() || store(p.names.size());
        } else if (l.starts(1, "UNIT")) {
            Stad_Units(l.n, l.texts, u, lpu, st);
            if (st != 0) return true;
        } else if (l.text(1) == stad::text16("E")) {
            cur[0] = word ? 210'000'000'000.0 : ff * v / (lf * lf);
            given |= kGivenE;
        } else if (l.starts(1, "POI")) {
            cur[1] = word ? (l.starts(2, "STEEL") ? static_cast<double>(0.3f) : static_cast<double>(0.29f)) : v;
            given |= kGivenPoisson;
        } else if (l.starts(1, "DEN")) {
            cur[3] = word ? (l.starts(2, "STEEL") ? 7850.0 : 1.0) : (ff / 9.81) * v / (lf * lf * lf);
            given |= kGivenDensity;
        } else if (l.starts(1, "ALP")) {
            cur[4] = word ? static_cast<double>(1.4e-5f) : v;
        } else if (l.starts(1, "STR")) {
            // STRENGTH FY fy FU fu RY ry RT rt (STAAD.Pro Help, T.1
            // Specifying material definitions): FY the yield stress in the
            // units in force; the other values are the design codes'.
            for (int i = 2; i < l.n; ++i)
                if (l.text(i) == stad::text16("FY") && l.is_number(i + 1) && l.value(i + 1) > 0.0)
                    cur[2] = ff * l.value(i + 1) / (lf * lf);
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
void announce_defaults(const MaterialPass& p, int lto, int lpu) {
    announce_poisson(p.poisson_taken, "material(s)", lto, lpu);
    if (p.no_density > 0)
        stad::warn(lto, lpu, " *** No DENSITY: 0 (no mass) for " + std::to_string(p.no_density) + " material(s)");
}

// The materials defined, with their values, on LPU.
void list_materials(const MaterialPass& p, int lpu) {
    if (lpu <= 0) return;
    static constexpr std::string_view kLabels[] = {" EMod         :", " Poiss        :", " Yield        :",
                                                   " Density      :", " ThermX       :"};
    for (std::size_t k = 0; k < p.materials.size(); ++k) {
        const auto& r = p.materials[k];
        stad::line(lpu, "");
        stad::line(lpu, " Material     :" + p.names[k] + fmt::int_field(static_cast<std::int64_t>(k) + 1, 3));
        for (std::size_t c = 0; c < 5; ++c) {
            bool overflow = false;
            stad::line(lpu, std::string(kLabels[c]) + fmt::exp_field(r[c], 12, 3, 1, 'E', &overflow));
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
    return element_list(l, from + 1, l.n, elements, out, "STAD_MAT", lpu, st);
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
// shear modulus, is refused (this program takes POISSON); CDAMP, a damping
// ratio, is counted in DAMPING. False after a failure (ST stepped).
bool read_constants(MaterialPass& p, const stad::IdIndex& elements, ConstIntArray meltyp, std::int64_t nel,
                    std::int64_t& damping, stad::Reading& rd, int lto, int lpu, int& st) {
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
        stad::pass_line(lpu, "STAD_MAT");
        stad::warn(lto, lpu, stad::on_line(l, shown(l.text(1))) + " not read: " + why);
        --st;
        return false;
    };
    for (;;) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) return st == 0;
        if (l.n == 0 || !l.is_text(1)) continue;
        if (l.starts(1, "UNIT")) {
            Stad_Units(l.n, l.texts, cu, lpu, st);
            if (st != 0) return false;
            continue;
        }
        if (l.starts(1, "CON")) {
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
            ++damping;
            continue;
        }
        if (column >= 0) {
            double v = 0.0;
            const std::string why = constants_value(p, l, cu, column, v);
            if (!why.empty()) return refuse(why);
            if (!constants_targets(l, 3, elements, meltyp, nel, list, lpu, st)) return false;
            for (const Word e : list) {
                p.rows[kRow * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(column)] = v;
                p.assigned[static_cast<std::size_t>(e - 1)] = 1;
                if (column == 1) p.poisson_given[static_cast<std::size_t>(e - 1)] = 1;
            }
            continue;
        }
        if (!l.starts(1, "MAT")) continue;
        const auto it = p.numbers.find(l.is_text(2) ? l.text(2) : std::string());
        if (it == p.numbers.end() || static_cast<std::size_t>(it->second) > p.materials.size()) {
            stad::pass_line(lpu, "STAD_MAT");
            stad::line(lpu, "   No material defined of the name: " + shown(l.n >= 2 ? l.text(2) : ""));
            --st;
            return false;
        }
        const auto& row = p.materials[static_cast<std::size_t>(it->second - 1)];
        if (!constants_targets(l, 3, elements, meltyp, nel, list, lpu, st)) return false;
        for (const Word e : list) {
            std::copy(row.begin(), row.end(), p.rows.begin() + kRow * (e - 1));
            p.assigned[static_cast<std::size_t>(e - 1)] = 1;
            p.poisson_given[static_cast<std::size_t>(e - 1)] = 1;  // the material's own or its default
        }
    }
}

// The materials (numbers ASSUMED) whose yield the file does not give
// (STRENGTH FY) have one assumed: 355 MPa for a DEFINE MATERIAL material or
// a density of 2800 kg/m3 and more, else 200 MPa. Said once per kind with
// the number of materials; a light material (concrete, aluminium) given
// 355 MPa is a kind of its own.
void announce_yields(RealView tmapa, const std::vector<std::int64_t>& assumed, int lto, int lpu) {
    std::int64_t steel = 0, light_355 = 0, light_200 = 0;
    for (const std::int64_t k : assumed) {
        const double yield = tmapa[kMaterialValues * (k - 1) + 3];
        const bool light = tmapa[kMaterialValues * (k - 1) + 4] < 2800.0;
        if (yield == 355'000'000.0) ++(light ? light_355 : steel);
        else if (yield == 200'000'000.0) ++light_200;
    }
    const auto say = [&](std::int64_t n, std::string_view what) {
        if (n > 0) stad::warn(lto, lpu, " *** No yield stress in the file: " + std::string(what) + " for " +
                                            std::to_string(n) + " material(s)");
    };
    say(steel, "355 MPa assumed");
    say(light_355, "355 MPa assumed, density below 2800 kg/m3 (concrete?)");
    say(light_200, "200 MPa assumed, density below 2800 kg/m3");
}

// Merges the elements' equal material rows (ShriPrp01) into the model's
// materials: MELMAT, MEXMAT, MATYP and TMAPA (a yield of 0 taken from the
// density: aluminium below 2800 kg/m3, else steel). False after a failure
// (ST stepped).
bool write_materials(const Model& m, MaterialPass& p, std::int64_t nel, int lto, int lpu, int& st) {
    const auto n = static_cast<std::size_t>(nel);
    std::vector<Word> melmat(n), ma(n, 1), mb(n), mark(n), map(n);
    std::vector<std::int64_t> assumed;  // the materials without a yield of the file
    for (std::int64_t e = 1; e <= nel; ++e) {
        melmat[static_cast<std::size_t>(e - 1)] = static_cast<Word>(e);
        mb[static_cast<std::size_t>(e - 1)] = static_cast<Word>(e);
    }
    std::int64_t nma = nel;
    ShriPrp01(RealView(std::span<double>(p.rows)), kRow, nma, 1e-6, nel, melmat, ma, mb, mark, map, 0, st);
    if (st != 0) return false;
    m.put(prm::MXMAPR, kMaterialValues);
    m.put(prm::NMA, nma);
    const IntArray mexmat = m.book(arr::MEXMAT, nma, "STRU");
    const IntArray matyp = m.book(arr::MATYP, nma, "STRU");
    const RealView tmapa = m.book(arr::TMAPA, kMaterialValues * nma, "STRU");
    const IntArray elmat = m.array(arr::MELMAT, nel);
    if (st != 0) return false;
    // The private work space does not clear what it books.
    for (std::int64_t k = 1; k <= tmapa.size(); ++k) tmapa.set(k, 0.0);
    std::copy(melmat.begin(), melmat.end(), elmat.begin());
    const std::vector<double>& rows = p.rows;
    for (std::int64_t k = 1; k <= nma; ++k) {
        const auto r = static_cast<std::size_t>(k - 1);
        iw_at(mexmat, k) = mb[r];
        iw_at(matyp, k) = ma[r];
        for (std::int64_t c = 1; c <= 5; ++c)
            tmapa.set(kMaterialValues * (k - 1) + c, rows[kRow * r + static_cast<std::size_t>(c - 1)]);
        if (rows[kRow * r + 2] < 1e-6)
            tmapa.set(kMaterialValues * (k - 1) + 3, rows[kRow * r + 3] < 2800.0 ? 200'000'000.0 : 355'000'000.0);
        if (rows[kRow * r + kYieldGiven] == 0.0) assumed.push_back(k);
    }
    announce_yields(tmapa, assumed, lto, lpu);
    return true;
}

}  // namespace

void STAD_MAT(IntArray iwx, RealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const auto failed = [&] {
        stad::pass_line(lpu, "STAD_MAT");
        ierr += st == 0 ? -1 : st;
    };
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    if (st != 0) return failed();
    MaterialPass p;
    p.rows.assign(static_cast<std::size_t>(kRow * nel), 0.0);
    p.assigned.assign(static_cast<std::size_t>(nel), 0);
    p.poisson_given.assign(static_cast<std::size_t>(nel), 0);

    if (!read_define_material(p, rd, lto, lpu, st, ierr)) return;
    if (st != 0) return failed();
    list_materials(p, lpu);
    announce_defaults(p, lto, lpu);
    std::int64_t damping = 0;
    {
        const IntArray melex = m.array(arr::MELEX, nel);
        const IntArray meltyp = m.array(arr::MELTYP, nel);
        if (st != 0) return failed();
        const stad::IdIndex elements(melex, nel);
        if (!read_constants(p, elements, meltyp, nel, damping, rd, lto, lpu, st)) return failed();
    }
    // An element whose CONSTANTS lines give it an E and no POISSON takes
    // one from E, as a material does (STAAD.Pro Help, G.12 Material
    // Properties: "if Poisson's ratio is not provided, STAAD.Pro will
    // assume a value for this quantity based on the value of E").
    for (std::size_t e = 0; e < static_cast<std::size_t>(nel); ++e) {
        double* const row = p.rows.data() + kRow * e;
        if (p.assigned[e] == 0 || p.poisson_given[e] != 0 || !(row[0] > 0.0)) continue;
        const std::size_t kind = poisson_kind(row[0]);
        row[1] = kPoissonFromE[kind].poisson;
        ++p.element_poisson[kind];
    }
    announce_poisson(p.element_poisson, "element(s) of CONSTANTS values", lto, lpu);
    if (damping > 0)
        stad::warn(lto, lpu, " *** Warning: " + std::to_string(damping) +
                                 " CDAMP line(s) not read: this program's materials hold no damping");
    const auto without = std::count(p.assigned.begin(), p.assigned.end(), 0);
    if (without > 0)
        stad::warn(lto, lpu, " *** Warning: " + std::to_string(without) + " element(s) without material");
    if (!write_materials(m, p, nel, lto, lpu, st)) return failed();
}

// ---- Local axes ----

namespace {

using Vec = std::array<double, 3>;

Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
bool unit(Vec& v) {
    const double n = std::sqrt(dot(v, v));
    if (!(n > 0.0) || !std::isfinite(n)) return false;
    for (double& c : v) c /= n;
    return true;
}

// The member's axis and STAAD's local y and z at a BETA of 0, in the axes
// of the file, by the published definition (STAAD.Pro Help, G.4.3
// Relationship Between Global and Local Coordinates; GS. Coordinates in
// STAAD.Pro). UP is the file's vertical axis: 1 (Y) or 2 (Z, SET Z UP).
// Y up: a member not parallel to Y has its local y in the plane of its
// axis and Y, pointing up, and z = x cross y (so z lies in the XZ plane);
// a vertical member has z along +Z and y = z cross x. Z up: a member not
// parallel to Z has its local z in the plane of its axis and Z, pointing
// up, and y = z cross x (in the XY plane); a vertical member has y along
// +Y and z = x cross y. Vertical: the two ends share the other two
// coordinates (relative tolerance 1e-6). False for a member of no length.
struct MemberAxes {
    Vec x{}, y{}, z{};
    bool vertical = false;
};
bool member_axes(RealView x1, RealView x2, int up, MemberAxes& a) {
    for (std::size_t c = 0; c < 3; ++c) a.x[c] = x2[static_cast<std::int64_t>(c) + 1] - x1[static_cast<std::int64_t>(c) + 1];
    if (!unit(a.x)) return false;
    const std::int64_t h1 = 1, h2 = up == 1 ? 3 : 2;  // the horizontal coordinates
    a.vertical = REQTOL(x1[h1], x2[h1], 1e-6) != 0 && REQTOL(x1[h2], x2[h2], 1e-6) != 0;
    Vec vert{};
    vert[static_cast<std::size_t>(up)] = 1.0;
    if (a.vertical) {
        if (up == 1) {
            a.z = {0.0, 0.0, 1.0};
            a.y = cross(a.z, a.x);
        } else {
            a.y = {0.0, 1.0, 0.0};
            a.z = cross(a.x, a.y);
        }
        return unit(a.y) && unit(a.z);
    }
    Vec v = vert;
    const double along = dot(vert, a.x);
    for (std::size_t c = 0; c < 3; ++c) v[c] -= along * a.x[c];
    if (!unit(v)) return false;
    if (up == 1) {
        a.y = v;
        a.z = cross(a.x, a.y);
    } else {
        a.z = v;
        a.y = cross(a.z, a.x);
    }
    return unit(a.y) && unit(a.z);
}

// The reference vector of this program's local z for a member turned by
// BETA degrees about its axis (right-handed about local x, as STAAD turns
// it). The section's properties are read with this program's y and z
// being STAAD's -z and y (Y up) or its y and z (Z up, where STAAD names IY
// and IZ the other way round), so the program's z is STAAD's local y (Y
// up) or local z (Z up) after the turn.
Vec turned_reference(const MemberAxes& a, double beta, int up) {
    const double b = std::fmod(beta, 360.0) * std::numbers::pi / 180.0;
    const double c = std::cos(b), s = std::sin(b);
    Vec r{};
    for (std::size_t k = 0; k < 3; ++k) r[k] = up == 1 ? c * a.y[k] + s * a.z[k] : -s * a.y[k] + c * a.z[k];
    // Rounding leaves 6e-17 where a component is 0 (cos 90): equal systems
    // must merge, and 0 equals no small number in the merge's test.
    for (double& v : r)
        if (std::fabs(v) < 1e-12) v = 0.0;
    unit(r);
    return r;
}

// True when this program's default orientation of a member (no local
// system) gives local z along R: its reference is global Z, or global Y
// for a member along Z, in the model's axes (absolute tolerance 1e-10).
// SWAPPED: the model's axes will be the file's with Y and Z exchanged
// (model y = -file z, model z = file y).
bool default_gives(RealView x1, RealView x2, const MemberAxes& a, const Vec& r, bool swapped) {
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
                IntArray meltyp, std::int64_t& plates, stad::Reading& rd, int lto, int lpu, int& st) {
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    bool found = st == 0 && stad::find("CONSTANTS", 3, "", 0, u, rd, lpu, st);
    stad::Line l(rd);
    std::vector<Word> list;
    const auto refuse = [&](const std::string& what, std::string_view why) {
        stad::line(lpu, "");
        stad::warn(lto, lpu, stad::on_line(l, what) + " not read: " + std::string(why));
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
        if (l.starts(2, "ANG") || l.starts(2, "RAN"))
            return refuse("BETA " + shown(l.text(2)), "the orientation of an angle section by its legs");
        if (!l.is_number(2) || !std::isfinite(l.value(2))) return refuse("BETA", "its angle is no number");
        const double b = l.value(2);
        list.clear();
        if (l.n < 3 || l.starts(3, "ALL") || l.starts(3, "BEA")) {
            for (std::int64_t e = 1; e <= static_cast<std::int64_t>(beta.size()); ++e)
                if (iw_at(meltyp, e) == elt::kBeam) list.push_back(static_cast<Word>(e));
        } else if (!element_list(l, 4, l.n, elements, list, "STAD_LOCO", lpu, st)) {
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

// The local systems ZLOC (three words each, ids MEXLOC) booked anew in the
// model with equal ones merged, the elements' references MELLOC following.
// False after a failure (its lines written, ST stepped).
bool store_local_systems(const Model& m, std::vector<double>& zloc, std::vector<Word>& mexloc,
                         std::vector<Word>& melloc, std::int64_t nel, int& st) {
    auto nlc = static_cast<std::int64_t>(mexloc.size());  // the merged count after ShriPrp01
    std::vector<Word> scratch(mexloc.size(), 1), mark(mexloc.size()), map(mexloc.size());
    ShriPrp01(RealView(std::span<double>(zloc)), 3, nlc, 1e-6, nel, melloc, scratch, mexloc, mark, map, m.lpu(),
              st);
    if (st != 0) return false;
    ARFREE(m.iw(), arr::ZLOC.name, "NOCLEAN", m.lpu(), st);
    ARFREE(m.iw(), arr::MEXLOC.name, "NOCLEAN", m.lpu(), st);
    const RealView z = m.book(arr::ZLOC, 3 * nlc, "STRU");
    const IntArray mex = m.book(arr::MEXLOC, nlc, "STRU");
    const IntArray mel = m.array(arr::MELLOC, nel);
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
void STAD_LOCO(IntArray iwx, RealView /*rwx*/, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const auto failed = [&] {
        stad::pass_line(lpu, "STAD_LOCO");
        ierr += st == 0 ? -1 : st;
    };
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const bool z_up = stad::z_up(rd, lpu, st);
    if (st != 0) return failed();
    const int up = z_up ? 2 : 1;
    std::vector<double> zloc{1.0, 0.0, 0.0};
    std::vector<Word> melloc(static_cast<std::size_t>(nel), 0);
    std::vector<double> beta(static_cast<std::size_t>(nel), 0.0);
    std::vector<char> listed(static_cast<std::size_t>(nel), 0);
    std::int64_t plates = 0;
    {
        const IntArray meltyp = m.array(arr::MELTYP, nel);
        const IntArray melex = m.array(arr::MELEX, nel);
        const IntArray mnpc = m.array(arr::MNPC);
        const IntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
        const RealView tcoord = m.array(arr::TCOORD, 3 * nnp);
        if (st != 0) return failed();
        const stad::IdIndex elements(melex, nel);
        if (!read_betas(beta, listed, elements, meltyp, plates, rd, lto, lpu, st)) return failed();
        for (std::int64_t e = 1; e <= nel; ++e) {
            if (iw_at(meltyp, e) != elt::kBeam) continue;
            const std::int64_t p = iw_at(mpmnpc, e);
            const RealView x1 = tcoord.from(3 * (iw_at(mnpc, p) - 1) + 1);
            const RealView x2 = tcoord.from(3 * (iw_at(mnpc, p + 1) - 1) + 1);
            MemberAxes a;
            if (!member_axes(x1, x2, up, a)) {
                if (!listed[static_cast<std::size_t>(e - 1)]) continue;
                stad::pass_line(lpu, "STAD_LOCO");
                stad::warn(lto, lpu, "   BETA on member " + std::to_string(iw_at(melex, e)) +
                                         ", whose two ends coincide: it has no axis to turn about");
                --st;
                return failed();
            }
            const Vec r = turned_reference(a, beta[static_cast<std::size_t>(e - 1)], up);
            if (default_gives(x1, x2, a, r, !z_up)) continue;
            zloc.insert(zloc.end(), r.begin(), r.end());
            melloc[static_cast<std::size_t>(e - 1)] = static_cast<Word>(zloc.size() / 3);
        }
    }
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
    const IntArray meltyp = m.array(arr::MELTYP, nel);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const RealView tcoord = m.array(arr::TCOORD, 3 * nnp);
    const IntArray mel = m.array(arr::MELLOC, nel);
    const RealView z0 = m.array(arr::ZLOC, 3 * nlc);
    const IntArray mex0 = m.array(arr::MEXLOC, nlc);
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
        const std::int64_t p = iw_at(mpmnpc, e);
        const RealView x1 = tcoord.from(3 * (iw_at(mnpc, p) - 1) + 1);
        const RealView x2 = tcoord.from(3 * (iw_at(mnpc, p + 1) - 1) + 1);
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
