#include "export/sacs_writer.h"
#include "properties/l_sections.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "export/property_table.h"
#include "export/sacs_labels.h"
#include "export/sacs_member_ends.h"
#include "modelout/written_losses.h"
#include "properties/model_units.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;

constexpr std::string_view kRoutine = "SACS  ";
constexpr std::string_view kFile = "SACS.inp";
const double kSingle1em20 = static_cast<double>(1.0e-20f);

// What the units of the model make of the numbers of the cards: the model's
// values times these factors are the cards' values.
struct CardUnits {
    std::string_view option;  // the units of the option card
    double length = 1.0;      // sections, offsets, the part of a coordinate after its whole units
    double modulus = 1.0;     // E and G
    double yield = 1.0;       // the yield stress
    double density = 1.0;
    double load = 1.0;        // forces and moments, line loads
    double gravity = 1.0;     // the gravity a DEAD card gives, in the model's units
};

// The option and factors for a model of the units IUNIT: English input
// keeps feet and pounds (inches, 1000 ksi, ksi, lb/ft3, kips); SACS "ME"
// input metres and its own stresses; any other model is taken in newtons
// and metres (centimetres, 1000 kN/cm2, kN/cm2, t/m3, kN).
CardUnits card_units(int iunit) {
    constexpr double kGravity = static_cast<double>(9.81f);  // as the reader's DEAD cards give it
    if (iunit == units::kEnglish) return {"EN", 12.0, 1.0 / 144.0e6, 1.0 / 144.0e3, 1.0, 1.0e-3, 1.0};
    if (iunit == units::kMixedMetric) return {"ME", 100.0, 1.0e-3, 1.0, 1.0, 1.0e-3, kGravity};
    return {"MN", 100.0, 1.0e-10, 1.0e-7, 1.0e-3, 1.0e-3, kGravity};
}

// V in W columns with the fewest decimals (DMAX at most) that hold it
// exactly, else with the most that fit, the digit before the point kept;
// TEXT empty when none fits. WRITTEN is the value the text reads as.
struct Fit {
    std::string text;
    double written = 0.0;
};
Fit fit(double v, int w, int dmax) {
    Fit best;
    if (!std::isfinite(v)) return best;
    // From the most decimals down: the last that holds V exactly wins; a
    // whole number without decimals ("12345.") only when no decimal fits.
    for (int d = std::max(dmax, 1); d >= 0; --d) {
        if (d == 0 && !best.text.empty()) break;
        const std::string t = fmt::fixed_field(v, w, d);
        const std::size_t point = t.find('.');
        if (t.find('*') != std::string::npos || point == std::string::npos || point == 0 || t[point - 1] == ' ' ||
            t[point - 1] == '-')
            continue;
        const std::size_t first = t.find_first_not_of(' ');
        double x = 0.0;
        std::from_chars(t.data() + first, t.data() + t.size(), x);
        if (best.text.empty() || std::abs(x - v) <= 1e-12 * std::abs(v)) best = {t, x};
    }
    return best;
}

// Whether WRITTEN is V within 0.1 % (a 0 only for a 0).
bool within(double v, double written) { return std::abs(written - v) <= 1.0e-3 * std::abs(v); }

// The values of one record kind that its fields hold only beyond 0.1 %:
// their count and the largest change (relative to the value, signed).
struct Rounded {
    std::int64_t n = 0;
    double largest = 0.0;
    // V written as WRITTEN.
    void note(double v, double written) {
        if (within(v, written)) return;
        ++n;
        const double change = v != 0.0 ? (written - v) / std::abs(v) : 1.0;
        if (std::abs(change) > std::abs(largest)) largest = change;
    }
    // The kind of the writer's losses that counts them: the record kind
    // RECORD and the largest change in per cent.
    std::string kind(std::string_view record) const {
        char b[32];
        std::snprintf(b, sizeof b, "%+.1f %%", 100.0 * largest);
        return std::string(record) + " values rounded beyond 0.1 %, largest " + b;
    }
};

// The values written rounded beyond 0.1 % by record kind, and the joint
// coordinates moved by more than 0.0001 of their unit.
struct Rounding {
    Rounded sect, genbeam, plthick, lsection, offsets, loads;
    std::int64_t coordinates = 0;
};

// V at the end of L in W columns (FIELD names it when it does not fit);
// COUNT notes it when the card holds it only beyond 0.1 %.
void put_fit(Line& l, double v, int w, std::string_view field, Rounded* count = nullptr) {
    const Fit f = fit(v, w, w - 2);
    if (f.text.empty()) {
        l.f(v, w, 1, field);  // the fault of a number its field does not hold
        return;
    }
    l.text(f.text);
    if (count != nullptr) count->note(v, f.written);
}

// The number the last W columns of L read as (NaN when they are no number:
// a field that did not fit, whose line is refused).
double last_field(const Line& l, int w) {
    const std::string& s = l.str();
    std::string_view t = std::string_view(s).substr(s.size() - std::min(s.size(), static_cast<std::size_t>(w)));
    t.remove_prefix(std::min(t.size(), t.find_first_not_of(' ')));
    double x = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
    return ec == std::errc() && end == t.data() + t.size() && !t.empty() ? x : std::nan("");
}

// V as Fw.d at the end of L, noted in COUNT when the field holds it only
// beyond 0.1 %.
void put_fixed(Line& l, double v, int w, int d, std::string_view field, Rounded& count) {
    l.f(v, w, d, field);
    if (const double x = last_field(l, w); !std::isnan(x)) count.note(v, x);
}

// V as 1P Ew.d at the end of L, noted as put_fixed does.
void put_exp(Line& l, double v, int w, int d, std::string_view field, Rounded& count) {
    l.e(v, w, d, field, 1);
    if (const double x = last_field(l, w); !std::isnan(x)) count.note(v, x);
}

// A number of a message, as %.4G gives it.
std::string shown(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4G", v);
    return b;
}

// Joint ids above 9999 get the lowest number from their internal index on
// that no joint has; the count of each id in use is kept as ids change. A
// node joined to another (a hinge spring's) is no joint of the file and
// keeps its id.
// The new ids go to the writer's own copy of the node ids: the model keeps
// its own.
void renumber_joints(ModelView& v, const HingeJoins& joins) {
    bool any = false;
    for (std::int64_t i = 1; i <= v.nnp && !any; ++i) any = iw_at(v.mnpex, i) > 9999 && !joins.joined_away(i);
    if (!any) return;
    const IntArray ids = xport::own_node_ids(v);
    std::unordered_map<Word, std::int64_t> used;
    used.reserve(static_cast<std::size_t>(v.nnp));
    for (std::int64_t i = 1; i <= v.nnp; ++i) ++used[iw_at(v.mnpex, i)];
    for (std::int64_t i = 1; i <= v.nnp; ++i) {
        const Word old = iw_at(v.mnpex, i);
        if (old <= 9999 || joins.joined_away(i)) continue;
        std::int64_t cand = i;
        while (used.contains(static_cast<Word>(cand)) && used[static_cast<Word>(cand)] > 0) {
            ++cand;
            unit_write_line(kTerminalOut, " .... Searching for new node number .. ");
        }
        unit_write_line(kTerminalOut, Line()
                                          .text(" Node number Exceeds 4 digits.")
                                          .text(" Old Number: ")
                                          .id(old, 8)
                                          .text(", new Number: ")
                                          .id(cand, 8)
                                          .str());
        --used[old];
        ++used[static_cast<Word>(cand)];
        iw_at(ids, i) = static_cast<Word>(cand);
    }
}

void SACHEA(const std::array<std::string, 3>& title, int lunout) {
    for (std::size_t k = 0; k < 3; ++k) {
        std::string line = "*";
        line.append(xport::title72(title, k));
        unit_write_line(lunout, line);
    }
    const std::string hyphens = "* " + std::string(60, '-');
    unit_write_line(lunout, "*");
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "* -  GENERATED  by  K o r v a n e   :" + std::string(6, ' ') + xport::heading_date() +
                                "   " + xport::heading_time());
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "*");
}

// The geometries of type TYPE in ascending order of external id; a rank
// without a geometry (an id given twice) leaves a 0 in the list.
std::vector<std::int64_t> ranked(const ModelView& v, Word type, IntArray ids) {
    std::vector<std::int64_t> of;
    for (std::int64_t g = 1; g <= v.nge; ++g)
        if (iw_at(v.mgetyp, g) == type) of.push_back(g);
    const auto m = static_cast<std::int64_t>(of.size());
    for (std::int64_t k = 1; k <= m; ++k) iw_at(ids, k) = iw_at(v.mexgeo, of[static_cast<std::size_t>(k - 1)]);
    const IdRankIndex rank(ids, m);
    std::vector<std::int64_t> out;
    out.reserve(of.size());
    for (std::int64_t k = 1; k <= m; ++k) {
        const std::int64_t item = rank.item(k);
        out.push_back(item > 0 ? of[static_cast<std::size_t>(item - 1)] : 0);
    }
    return out;
}

// The failure of a section writer's ranking, on the print file.
bool rank_failed(int lpu, std::string_view routine) {
    int st = 0;
    fail_set(lpu, routine, st);
    return false;
}

bool SACS_Wsec(const ModelView& v, const CardUnits& u, IntArray ids, int lunout, int lpu, Rounding& r) {
    if (v.nge == 0) return true;
    unit_write_line(lunout, "SECT");
    std::int64_t known = 0;
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        const Word t = iw_at(v.mgetyp, g);
        if ((t >= geo::kPipe && t <= geo::kLSection) || t == geo::kPlate) ++known;
    }
    if (known != v.nge) unit_write_line(lpu, "WARNING from SACS_Wsec: Geometries missing !");
    const auto sect = [&](std::int64_t g, std::string_view kind) {
        Line l;
        l.text("SECT ").i(iw_at(v.mexgeo, g), 7, "section label", 7).text("   ").text(kind).col(50);
        return l;
    };
    // A dimension of geometry G in the card's length unit, in W columns.
    const auto dim = [&](Line& l, std::int64_t g, int k, int w, std::string_view field) {
        put_fit(l, v.geo(g, k) * u.length, w, field, &r.sect);
    };
    for (const std::int64_t g : ranked(v, 1, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "TUB");
        dim(l, g, 2, 6, "outer diameter");
        dim(l, g, 3, 5, "wall thickness");
        if (!xport::put(l, lunout, "SECT")) return false;
    }
    for (const std::int64_t g : ranked(v, 2, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "WF ");
        dim(l, g, 3, 6, "flange width");
        dim(l, g, 4, 5, "flange thickness");
        dim(l, g, 1, 6, "height");
        dim(l, g, 2, 5, "web thickness");
        if (!xport::put(l, lunout, "SECT")) return false;
    }
    for (const std::int64_t g : ranked(v, 3, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "BOX");
        dim(l, g, 1, 6, "height");
        dim(l, g, 3, 5, "top and bottom thickness");
        dim(l, g, 5, 6, "width");
        dim(l, g, 2, 5, "side wall thickness");
        if (!xport::put(l, lunout, "SECT")) return false;
    }
    bool first = true;
    for (const std::int64_t g : ranked(v, 4, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        if (std::exchange(first, false)) {
            unit_write_line(lunout, "'");
            unit_write_line(lunout, "'            Geom ID     ");
        }
        Line a, b, c;
        a.text(" GENBEAM  ").i(iw_at(v.mexgeo, g), 9, "geometry id");
        for (int k = 1; k <= 4; ++k) put_exp(a, v.geo(g, k), 15, 5, "section value", r.genbeam);
        b.x(19);
        for (int k = 6; k <= 9; ++k) put_exp(b, v.geo(g, k), 15, 5, "section value", r.genbeam);
        put_exp(c.x(19), v.geo(g, 10), 15, 5, "section value", r.genbeam);
        if (!xport::put(a, lunout, "GENBEAM") || !xport::put(b, lunout, "GENBEAM") ||
            !xport::put(c, lunout, "GENBEAM"))
            return false;
    }
    first = true;
    for (const std::int64_t g : ranked(v, 10, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        if (std::exchange(first, false)) {
            unit_write_line(lunout, "'");
            unit_write_line(lunout, "'            Geom ID     Thick");
        }
        Line l;
        l.text(" PLTHICK  ").i(iw_at(v.mexgeo, g), 9, "geometry id");
        put_fixed(l, v.geo(g, 1), 10, 3, "thickness", r.plthick);
        if (!xport::put(l, lunout, "PLTHICK")) return false;
    }
    first = true;
    for (const std::int64_t g : ranked(v, 5, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        if (std::exchange(first, false)) {
            unit_write_line(lunout, "'");
            unit_write_line(lunout, "'            Geom ID     H     T-sid   Width   T-bot   Isymm");
        }
        Line l;
        l.text(" LSECTION ").i(iw_at(v.mexgeo, g), 9, "geometry id");
        put_fixed(l, v.geo(g, 5), 9, 2, "height", r.lsection);
        put_fixed(l, v.geo(g, 7), 8, 3, "side thickness", r.lsection);
        put_fixed(l, v.geo(g, 1) + v.geo(g, 2), 8, 3, "width", r.lsection);
        put_fixed(l, v.geo(g, 6), 8, 3, "bottom thickness", r.lsection);
        if (lsection_flange_on_second_side(v.geo(g, 1), v.geo(g, 2), v.geo(g, 7))) l.i(1, 6, "symmetry");
        if (!xport::put(l, lunout, "LSECTION")) return false;
    }
    return true;
}

// The value V of material M (FIELD, NAME in the model's terms) in W
// columns of a GRUP card as CARD (V times its factor); false, after the
// line that says why, when the column cannot hold it to 0.1 %.
bool material_value(Line& l, const ModelView& v, std::int64_t m, double value, double card, int w,
                    std::string_view field, std::string_view name, const CardUnits& u) {
    // Over 999 SACS would take the default steel for it.
    if (card > 999.0) {
        xport::report("   Number too wide for its field in record: GRUP  Field: " + std::string(field) +
                      "  Value: " + std::to_string(card));
        return false;
    }
    const Fit f = fit(card, w, w - 2);
    if (!f.text.empty() && within(card, f.written)) {
        l.text(f.text);
        return true;
    }
    std::string why = "   Material " + std::to_string(iw_at(v.mexmat, m)) + ": " + std::string(name) + " " +
                      shown(value) + " cannot be written on a GRUP card (" + std::string(field) + " " + shown(card) +
                      " in the units of OPTION " + std::string(u.option);
    why += f.text.empty() ? ", too wide for its " + std::to_string(w) + " columns)"
                          : ", written " + std::string(trimmed(f.text)) + ")";
    xport::report(why);
    xport::report(u.option == "EN" ? "   The model is taken in feet and pounds-force"
                                   : "   The model is taken in newtons and metres: if it is in other units, CONVUNIT "
                                     "converts it first");
    return false;
}

// What the GRUP cards leave out: the groups whose material has no elastic
// values, and the materials without a yield stress (elastic ones, and
// elastic-plastic ones of yield 0), written with Fy' 0, which a SACS reader
// takes for its default yield stress, by their ids.
struct GroupLosses {
    std::int64_t without_values = 0;
    std::vector<std::int64_t> without_yield;
};

// The groups of the members: those of beams, and those of the springs
// written as members of no length (by MELPRP), per group number.
std::vector<char> member_groups(const ModelView& v, const SacsMemberEnds& ends, std::int64_t ngroup,
                                ConstIntArray melprp) {
    std::vector<char> g(static_cast<std::size_t>(ngroup) + 1, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (ends.written(e)) g[static_cast<std::size_t>(iw_at(melprp, e))] = 1;
    return g;
}

bool SACS_wGRUP(const ModelView& v, const CardUnits& u, std::int64_t ngroup, ConstIntArray grptab,
                ConstIntArray melprp, const std::vector<char>& members, const SacsGroupLabels& labels, int lunout,
                GroupLosses& left) {
    unit_write_line(lunout, "GRUP");
    for (std::int64_t g = 1; g <= ngroup; ++g) {
        if (members[static_cast<std::size_t>(g)] == 0) continue;
        // A spring written as a member has no material: SACS takes its
        // steel, and the member has no length.
        const bool spring = iw_at(grptab, 4 * (g - 1) + 1) == SacsMemberEnds::kMemberSpring;
        const Word geo = iw_at(grptab, 4 * (g - 1) + 2);
        const Word m = iw_at(grptab, 4 * (g - 1) + 3);
        if (geo == 0) {
            std::int64_t e = 1;
            while (iw_at(melprp, e) != g) ++e;
            xport::report("   No geometry for the SACS group of element " + std::to_string(iw_at(v.melex, e)));
            return false;
        }
        Line l;
        l.text("GRUP ").text(labels.label(g)).x(1).i(iw_at(v.mexgeo, geo), 7, "section label", 7);
        l.col(31);
        const Word type = m > 0 ? iw_at(v.matyp, m) : 0;
        double rho = 0.0;
        if (type == mat::kElasticPlastic || type == mat::kElastic) {
            const double e = v.mat(m, 1), gm = e / (2.0 * (1.0 + v.mat(m, 2)));
            const double fy = type == mat::kElasticPlastic ? v.mat(m, 3) : 0.0;
            const std::int64_t id = iw_at(v.mexmat, m);
            if (fy == 0.0 &&
                std::find(left.without_yield.begin(), left.without_yield.end(), id) == left.without_yield.end())
                left.without_yield.push_back(id);
            rho = v.mat(m, 4);
            if (!material_value(l, v, m, e, e * u.modulus, 5, "E'", "E", u) ||
                !material_value(l.col(36), v, m, gm, gm * u.modulus, 5, "G'", "G", u) ||
                !material_value(l.col(41), v, m, fy, fy * u.yield, 5, "Fy'", "yield stress", u))
                return false;
        } else {
            // No elastic values: the reader of the file takes its default steel.
            if (!spring) ++left.without_values;
            l.f(0.0, 5, 1, "E'").f(0.0, 5, 1, "G'").f(0.0, 5, 1, "Fy'");
        }
        l.col(52).f(0.8, 4, 1, "length factor").f(0.8, 4, 1, "length factor");
        l.col(71);
        if (!material_value(l, v, m, rho, rho * u.density, 6, "density", "density", u)) return false;
        if (!xport::put(l, lunout, "GRUP")) return false;
    }
    return true;
}

// The joint name of end K of beam E: that of the node its end is joined to.
std::int64_t joint_of(const ModelView& v, const HingeJoins& joins, std::int64_t e, std::int64_t k) {
    return iw_at(v.mnpex, joins.node(v.node(e, k)));
}

bool SACS_wMEM(const ModelView& v, const CardUnits& u, const SacsMemberEnds& ends, ConstIntArray melprp,
               const SacsGroupLabels& labels, int lunout, int lpu, Rounding& r) {
    const HingeJoins& joins = ends.joins();
    unit_write_line(lunout, "MEMBER");
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (!ends.written(e)) continue;
        const std::int64_t a = joint_of(v, joins, e, 1), b = joint_of(v, joins, e, 2);
        const Word ea = v.melecc.empty() ? 0 : iw_at(v.melecc, v.first(e));
        const Word eb = v.melecc.empty() ? 0 : iw_at(v.melecc, v.first(e) + 1);
        const bool flooded = !v.melfld.empty() && iw_at(v.melfld, e) > 0;
        Line l;
        l.text(ea + eb > 0 ? "MEMBER1" : "MEMBER ");
        l.i(a, 4, "joint name").i(b, 4, "joint name").x(1).text(labels.label(iw_at(melprp, e)));
        // The releases of ends A and B, columns 23-28 and 29-34.
        for (int k = 1; k <= 2; ++k)
            if (const std::string f = ends.field(e, k); !f.empty()) l.col(k == 1 ? 23 : 29).text(f);
        if (flooded) l.col(46).text("F");
        if (!xport::put(l, lunout, "MEMBER")) return false;
        unit_write_line(lpu, Line().text("Nod1,Nod2,SESAM No").id(a, 8).id(b, 8).id(iw_at(v.melex, e), 8).str());
        if (ea + eb == 0) continue;
        Line o;
        o.text("MEMBER OFFSETS").col(36);
        for (const Word k : {ea, eb})
            for (int c = 1; c <= 3; ++c)
                put_fit(o, k > 0 ? v.ecc[9 * (k - 1) + c] * u.length : 0.0, 6, "offset", &r.offsets);
        if (!xport::put(o, lunout, "MEMBER OFFSETS")) return false;
    }
    return true;
}

// The fixity digits of a joint: 1 for a fixed degree of freedom and for a
// prescribed one (code 2: a JOINT card holds no value for it, and one of 0
// is a support), 0 for the others; PRESCRIBED counts the code 2.
std::string fixity(const ModelView& v, std::int64_t n, std::int64_t& prescribed) {
    std::string codes;
    for (int k = 1; k <= 6; ++k) {
        const Word c = iw_at(v.nboun, 6 * (n - 1) + k);
        if (c == 2) ++prescribed;
        codes += c == 1 || c == 2 ? '1' : '0';
    }
    return codes;
}

bool SACS_wNOD(const ModelView& v, const CardUnits& u, const HingeJoins& joins, int lunout, Rounding& r,
               std::int64_t& prescribed) {
    unit_write_line(lunout, "JOINT");
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        if (joins.joined_away(n)) continue;
        Line l;
        l.text("JOINT ").i(iw_at(v.mnpex, n), 4, "joint name").x(1);
        // Whole units (metres or feet), then the rest in centimetres or inches.
        double whole[3], rest[3];
        for (int k = 0; k < 3; ++k) {
            const double c = v.tcoord[3 * (n - 1) + k + 1];
            whole[k] = std::trunc(c);
            rest[k] = (c - whole[k]) * u.length;
        }
        for (const double w : whole) l.f(w, 7, 1, "coordinate");
        for (int k = 0; k < 3; ++k) {
            const Fit f = fit(rest[k], 7, 5);
            if (f.text.empty()) {
                l.f(rest[k], 7, 1, "coordinate");
                continue;
            }
            l.text(f.text);
            if (std::abs(f.written - rest[k]) / u.length > 1.0e-4) ++r.coordinates;
        }
        const std::string codes = fixity(v, n, prescribed);
        if (codes.find('1') != std::string::npos) l.col(55).text(codes);
        if (!xport::put(l, lunout, "JOINT")) return false;
    }
    return true;
}

// The DEAD card of a gravity G (3 values, the model's units): a sign and
// the axis when G lies along one and is, within 0.1 %, the gravity the
// card gives (U); empty otherwise.
std::string dead_card(const double (&g)[3], const CardUnits& u) {
    int axis = -1;
    for (int k = 0; k < 3; ++k) {
        if (g[k] == 0.0) continue;
        if (axis >= 0) return {};
        axis = k;
    }
    if (axis < 0 || !within(u.gravity, std::abs(g[axis]))) return {};
    std::string card = "DEAD      ";
    card += g[axis] < 0.0 ? '-' : '+';
    card += static_cast<char>('X' + axis);
    return card;
}

// The load cases by their numbers, ascending (equal numbers in the order
// of the cases); a case numbered 0 or less is refused when it holds loads
// (false, after the line), else left out and counted in UNNUMBERED.
bool numbered_cases(const ModelView& v, ConstRealView volmlo, std::vector<std::int64_t>& order,
                    std::int64_t& unnumbered) {
    const auto holds = [&](std::int64_t c) {
        for (std::int64_t k = 1; k <= 6 * v.nnp; ++k)
            if (v.conloa[6 * v.nnp * (c - 1) + k] != 0.0) return true;
        for (std::int64_t k = 1; k <= 6 * v.nel && v.disloa.size() > 0; ++k)
            if (v.disloa[6 * v.nel * (c - 1) + k] != 0.0) return true;
        for (std::int64_t k = 1; k <= 3 && volmlo.size() >= 3 * c; ++k)
            if (volmlo[3 * (c - 1) + k] != 0.0) return true;
        return false;
    };
    for (std::int64_t c = 1; c <= v.nldcs; ++c) {
        const Word number = iw_at(v.mexloa, c);
        if (number >= 1) {
            order.push_back(c);
        } else if (holds(c)) {
            xport::report("   Load case " + std::to_string(c) + " has the number " + std::to_string(number) +
                          ", which a LOADCN card cannot carry");
            return false;
        } else {
            ++unnumbered;
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int64_t a, std::int64_t b) { return iw_at(v.mexloa, a) < iw_at(v.mexloa, b); });
    return true;
}

// What the load cards leave out: the gravity that no DEAD card gives, the
// cases without a number and without loads, the cases of which no card
// holds a load (left out, by number) and those written without some of
// their loads (by number).
struct LoadLosses {
    std::int64_t gravity = 0, unnumbered = 0;
    std::vector<std::int64_t> cases_left_out, cases_in_part, titles_cut;
};

// The loads of the model no card holds, case by case: surface loads, line
// loads of elements other than beams, prescribed motions other than 0.
class LoadsNoCardHolds {
public:
    LoadsNoCardHolds(const ModelReader& model, const ModelView& v) : v_(v) {
        if (model.booked(arr::SURLOA)) surloa_ = model.array(arr::SURLOA);
        if (model.booked(arr::MPMPPD) && model.booked(arr::MPPRDI) && model.booked(arr::PREDIS)) {
            mpmppd_ = model.array(arr::MPMPPD);
            mpprdi_ = model.array(arr::MPPRDI);
            predis_ = model.array(arr::PREDIS);
        }
    }
    // The prescribed motion values other than 0 of case C (PREDIS: per
    // entry the node, the code, then one value per prescribed degree of
    // freedom; MPMPPD the first entry of each case).
    std::int64_t prescribed_values(std::int64_t c) const {
        if (ssize_of(mpmppd_) < c + 1) return 0;
        std::int64_t n = 0;
        for (std::int64_t k = iw_at(mpmppd_, c); k < iw_at(mpmppd_, c + 1) && k + 1 <= ssize_of(mpprdi_); ++k) {
            const std::int64_t first = iw_at(mpprdi_, k) + 2, next = iw_at(mpprdi_, k + 1);
            for (std::int64_t j = first; j < next && j <= predis_.size(); ++j)
                if (predis_[j] != 0.0) ++n;
        }
        return n;
    }
    // Whether case C holds a load of these kinds.
    bool in_case(std::int64_t c) const {
        const auto nonzero = [](ConstRealView a, std::int64_t row) {
            for (int k = 1; k <= 6; ++k)
                if (std::abs(a[6 * (row - 1) + k]) > kSingle1em20) return true;
            return false;
        };
        const std::int64_t row = v_.nel * (c - 1);
        for (std::int64_t e = 1; e <= v_.nel; ++e) {
            if (surloa_.size() >= 6 * (row + e) && nonzero(surloa_, row + e)) return true;
            if (iw_at(v_.meltyp, e) != elt::kBeam && v_.disloa.size() >= 6 * (row + e) &&
                nonzero(v_.disloa, row + e))
                return true;
        }
        return prescribed_values(c) > 0;
    }

private:
    const ModelView& v_;
    ConstRealView surloa_, predis_;
    ConstIntArray mpmppd_, mpprdi_;
};

// The cards of one load case C: LOADCN before the first of them, then its
// DEAD card, joint loads and member loads.
class CaseCards {
public:
    CaseCards(const ModelView& v, const CardUnits& u, const HingeJoins& joins, int lunout, Rounding& r,
              std::int64_t c, std::string_view title)
        : v_(v), u_(u), joins_(joins), lunout_(lunout), r_(r), c_(c), title_(title) {}
    bool opened() const { return opened_; }
    // The DEAD card of gravity G (false on a failure); GIVEN false when no
    // DEAD card gives it.
    bool gravity(const double (&g)[3], bool& given) {
        const std::string dead = dead_card(g, u_);
        given = !dead.empty();
        if (!given) return true;
        if (!open()) return false;
        unit_write_line(lunout_, dead);
        return true;
    }
    bool joint_loads() {
        const std::int64_t nbase = 6 * v_.nnp * (c_ - 1);
        for (std::int64_t n = 1; n <= v_.nnp; ++n) {
            if (joins_.joined_away(n)) continue;  // no joint of the file: counted with the joins
            const auto f = [&](int j) { return v_.conloa[nbase + 6 * (n - 1) + j]; };
            double sum = 0.0;
            for (int j = 1; j <= 6; ++j) sum += std::abs(f(j));
            if (!(sum >= kSingle1em20)) continue;
            if (!open()) return false;
            Line l;
            l.text("LOAD").x(3).i(iw_at(v_.mnpex, n), 4, "joint name").x(5);
            for (int j = 1; j <= 4; ++j) put_fit(l, f(j) * u_.load, 7, "joint load", &r_.loads);
            l.x(1);
            for (int j = 5; j <= 6; ++j) put_fit(l, f(j) * u_.load, 7, "joint load", &r_.loads);
            l.col(61).text("GLOB JOIN");
            if (!xport::put(l, lunout_, "LOAD")) return false;
        }
        return true;
    }
    bool member_loads() {
        if (v_.disloa.size() == 0) return true;
        const std::int64_t ebase = 6 * v_.nel * (c_ - 1);
        for (std::int64_t e = 1; e <= v_.nel; ++e) {
            if (iw_at(v_.meltyp, e) != elt::kBeam) continue;
            const auto q = [&](int j) { return v_.disloa[ebase + 6 * (e - 1) + j]; };
            double s[3];
            for (int d = 0; d < 3; ++d) s[d] = std::abs(q(d + 1)) + std::abs(q(d + 4));
            if (s[0] + s[1] + s[2] < kSingle1em20) continue;
            for (int d = 0; d < 3; ++d) {
                if (!(s[d] > kSingle1em20)) continue;
                if (!open()) return false;
                Line l;
                l.text("LOAD ").text(std::string(1, static_cast<char>('X' + d))).x(1);
                l.i(joint_of(v_, joins_, e, 1), 4, "joint name").i(joint_of(v_, joins_, e, 2), 4, "joint name");
                l.col(24);
                put_fit(l, q(d + 1) * u_.load, 7, "member load", &r_.loads);
                l.col(38);
                put_fit(l, q(d + 4) * u_.load, 7, "member load", &r_.loads);
                l.col(61).text("GLOB UNIF");
                if (!xport::put(l, lunout_, "LOAD")) return false;
            }
        }
        return true;
    }

private:
    // LOADCN, and the title of the case on a LOADLB card (columns 11-72).
    bool open() {
        if (std::exchange(opened_, true)) return true;
        if (!xport::put(Line().text("LOADCN").i(iw_at(v_.mexloa, c_), 4, "load case"), lunout_, "LOADCN"))
            return false;
        if (title_.empty()) return true;
        return xport::put(Line()
                              .text("LOADLB")
                              .i(iw_at(v_.mexloa, c_), 4, "load case")
                              .text(title_.substr(0, std::min(title_.size(), kLoadTitleColumns))),
                          lunout_, "LOADLB");
    }
    const ModelView& v_;
    const CardUnits& u_;
    const HingeJoins& joins_;
    int lunout_;
    Rounding& r_;
    std::int64_t c_;
    std::string_view title_;
    bool opened_ = false;
};

bool SACS_WLOA(const ModelReader& model, const ModelView& v, const CardUnits& u, const HingeJoins& joins, int lunout,
               Rounding& r, LoadLosses& left) {
    if (v.nldcs == 0) return true;
    const ConstRealView volmlo = model.booked(arr::VOLMLO) ? model.array(arr::VOLMLO) : RealView();
    std::vector<std::int64_t> order;
    if (!numbered_cases(v, volmlo, order, left.unnumbered)) return false;
    if (order.empty()) return true;
    const LoadsNoCardHolds others(model, v);
    const std::vector<std::string> titles = load_case_titles(model, v.nldcs);
    unit_write_line(lunout, "LOAD");
    for (const std::int64_t c : order) {
        const std::string& title = titles[static_cast<std::size_t>(c - 1)];
        CaseCards cards(v, u, joins, lunout, r, c, title);
        bool lost = others.in_case(c);
        if (volmlo.size() >= 3 * c) {
            const double g[3] = {volmlo[3 * c - 2], volmlo[3 * c - 1], volmlo[3 * c]};
            if (g[0] != 0.0 || g[1] != 0.0 || g[2] != 0.0) {
                bool given = false;
                if (!cards.gravity(g, given)) return false;
                if (!given) {
                    ++left.gravity;
                    lost = true;
                }
            }
        }
        if (!cards.joint_loads() || !cards.member_loads()) return false;
        if (cards.opened() && title.size() > kLoadTitleColumns) left.titles_cut.push_back(iw_at(v.mexloa, c));
        // A case no card is written for is no case of the file.
        const std::int64_t number = iw_at(v.mexloa, c);
        if (!cards.opened())
            left.cases_left_out.push_back(number);
        else if (lost)
            left.cases_in_part.push_back(number);
    }
    return true;
}

// The values of the prescribed motions other than 0, of every case.
std::int64_t prescribed_values(const ModelReader& model, const ModelView& v) {
    const LoadsNoCardHolds others(model, v);
    std::int64_t n = 0;
    for (std::int64_t c = 1; c <= v.nldcs; ++c) n += others.prescribed_values(c);
    return n;
}

// The members left on a node that an element left out held, and nothing
// else holds, named as mechanisms.
void tell_hanging(const ModelView& v, const SacsMemberEnds& ends, int lpu, WrittenLosses& losses) {
    const auto n = static_cast<std::size_t>(v.nel) + 1;
    std::vector<char> written(n, 0), holder(n, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        written[static_cast<std::size_t>(e)] = ends.written(e) ? 1 : 0;
        holder[static_cast<std::size_t>(e)] = !ends.joins().spring(e) && xport::holds_nodes(v, e) ? 1 : 0;
    }
    xport::tell_hanging(v, written, holder, &ends.joins(), lpu, losses);
}

// What the file leaves out: elements other than beams (the hinge springs
// joined told as such), local axes of beams, sections without a SECT card,
// hinges, line loads of other elements, surface loads, gravity and node
// masses.
void count_losses(const ModelReader& model, const ModelView& v, const SacsMemberEnds& ends, WrittenLosses& losses) {
    const HingeJoins& joins = ends.joins();
    std::int64_t axes = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word t = iw_at(v.meltyp, e);
        if (t == elt::kBeam) {
            if (iw_at(v.melloc, e) > 0) ++axes;
        } else if (!joins.spring(e) && !ends.member(e)) {
            losses.add(joins.kind_words(e, t) + " (no SACS member)", 1);
        }
    }
    ends.count(losses);
    xport::count_joined_nodes(model, v, joins, {.loads = true, .masses = false}, losses);
    losses.add("Local axes of beams", axes);
    // Sections the SECT cards carry only in part: a WF card has one flange,
    // a BOX card one top-and-bottom wall; general beams stay structure-file
    // records, which a SACS reader does not take as sections.
    std::int64_t unequal_flanges = 0, unequal_walls = 0, general = 0, l_sections = 0;
    std::unordered_map<Word, std::int64_t> other_geometries;
    std::vector<Word> other_order;
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        const Word t = iw_at(v.mgetyp, g);
        if (t == geo::kIProfile && (v.geo(g, 5) != v.geo(g, 3) || v.geo(g, 6) != v.geo(g, 4))) ++unequal_flanges;
        if (t == geo::kBox && v.geo(g, 4) != v.geo(g, 3)) ++unequal_walls;
        if (t == geo::kGeneralBeam) ++general;
        if (t == geo::kLSection) ++l_sections;
        if (t < geo::kPipe || (t > geo::kLSection && t != geo::kPlate))
            if (other_geometries[t]++ == 0) other_order.push_back(t);
    }
    losses.add("I-profiles with unlike flanges (top flange written)", unequal_flanges);
    losses.add("Boxes with unlike top and bottom walls (bottom written)", unequal_walls);
    losses.add("General beam sections (no SECT card)", general);
    losses.add("L-sections (no SECT card)", l_sections);
    for (const Word t : other_order)
        losses.add(words::capitalised(words::geometries(t)) + " (no SECT card)", other_geometries[t]);
    const auto nonzero = [](ConstRealView a, std::int64_t r) {
        for (int k = 1; k <= 6; ++k)
            if (std::abs(a[6 * (r - 1) + k]) > kSingle1em20) return true;
        return false;
    };
    if (v.disloa.size() > 0) {
        std::int64_t n = 0;
        for (std::int64_t c = 1; c <= v.nldcs; ++c)
            for (std::int64_t e = 1; e <= v.nel; ++e)
                if (iw_at(v.meltyp, e) != elt::kBeam && nonzero(v.disloa, v.nel * (c - 1) + e)) ++n;
        losses.add("Line loads of elements other than beams", n);
    }
    if (v.nldcs > 0 && model.booked(arr::SURLOA)) {
        const ConstRealView s = model.array(arr::SURLOA);
        std::int64_t n = 0;
        for (std::int64_t r = 1; r <= s.size() / 6; ++r)
            if (nonzero(s, r)) ++n;
        losses.add("Surface loads of elements", n);
    }
    if (model.booked(arr::TNMASS)) {
        const ConstRealView s = model.array(arr::TNMASS);
        std::int64_t n = 0;
        for (std::int64_t r = 1; r <= std::min(v.nnp, s.size() / 6); ++r)
            if (nonzero(s, r)) ++n;
        losses.add("Node masses", n);
    }
}

}  // namespace

void SACS(const ModelReader& model, const std::array<std::string, 3>& title) {
    const int lpu = model.lpu();
    int& st = model.status();
    const auto failed = [&] { fail_old_spaced(lpu, kRoutine, st); };
    ModelView v;
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();
    const CardUnits u = card_units(static_cast<int>(model.count(prm::IUNIT)));
    // Joint names have four columns: a larger model cannot be written, and
    // the renumbering would search through every id in use. The nodes of
    // hinge springs joined to their joints are no joints of the file.
    const SacsMemberEnds ends(model, v);
    const HingeJoins& joins = ends.joins();
    std::int64_t joints = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        if (!joins.joined_away(n)) ++joints;
    if (joints > 9999) {
        xport::report("   More joints than the four columns of a SACS joint name hold: " + std::to_string(joints));
        return failed();
    }
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) != 2) {
            xport::report("   Beam without two nodes: element " + std::to_string(iw_at(v.melex, e)));
            return failed();
        }
    }

    if (!open_output(kFile, v.lunout, lpu)) return failed();
    renumber_joints(v, joins);
    SACHEA(title, v.lunout);
    unit_write_line(v.lunout, "OPTION       " + std::string(u.option));

    Rounding rounded;
    Scratch scratch(model);
    const IntArray ids = scratch.book(arr::MSCRA, std::max<std::int64_t>(2 * v.nge, 1));
    if (!model.ok() || !xport::read_model(model, v)) return failed();
    if (!SACS_Wsec(v, u, ids, v.lunout, lpu, rounded)) return failed();
    scratch.release();

    const std::int64_t nel = v.nel;
    IntArray melprp, mscra;
    Scratch groups(model);
    if (!xport::book_property_arrays(model, groups, v, 6 * nel + 1, melprp, mscra)) return failed();
    std::int64_t ngroup = 0;
    SACGRPTB({nel, std::span(ends.group_types()), v.melgeo, std::span(ends.group_materials()), v.melloc}, ngroup,
             melprp, mscra, lpu, st);

    std::int64_t prescribed = 0;
    GroupLosses group_left;
    LoadLosses left;
    const std::vector<char> groups_written = member_groups(v, ends, ngroup, melprp);
    std::vector<char> written(static_cast<std::size_t>(nel) + 1, 0);
    for (std::int64_t e = 1; e <= nel; ++e) written[static_cast<std::size_t>(e)] = ends.written(e) ? 1 : 0;
    const SacsGroupLabels labels(model, v, ngroup, melprp, written, groups_written);
    if (!labels.ok()) return failed();
    if (!SACS_wGRUP(v, u, ngroup, mscra, melprp, groups_written, labels, v.lunout, group_left) ||
        !SACS_wMEM(v, u, ends, melprp, labels, v.lunout, lpu, rounded) ||
        !SACS_wNOD(v, u, joins, v.lunout, rounded, prescribed) || !SACS_WLOA(model, v, u, joins, v.lunout, rounded, left))
        return failed();
    unit_write_line(v.lunout, "END");
    WrittenLosses losses;
    tell_hanging(v, ends, lpu, losses);
    count_losses(model, v, ends, losses);
    xport::count_element_masses_left_out(model, v, losses);
    losses.add("Beam groups without elastic values (SACS takes its steel)", group_left.without_values);
    losses.add("Groups labelled by number (no SACS group name of their own)", labels.numbered());
    losses.add("Groups given effective-length factors 0.8, 0.8 (not held)",
               std::count(groups_written.begin(), groups_written.end(), char{1}));
    losses.add_listed("Materials without yield stress, Fy' 0 written (listed below)",
                      std::move(group_left.without_yield));
    for (const auto& [record, rounding] :
         {std::pair<std::string_view, const Rounded&>{"SECT", rounded.sect}, {"GENBEAM", rounded.genbeam},
          {"PLTHICK", rounded.plthick}, {"LSECTION", rounded.lsection}, {"MEMBER OFFSETS", rounded.offsets},
          {"LOAD", rounded.loads}})
        losses.add(rounding.kind(record), rounding.n);
    losses.add("Joint coordinates moved by more than 0.0001 of their unit", rounded.coordinates);
    losses.add("Gravity of load cases that no DEAD card gives", left.gravity);
    losses.add("Load cases without a number and without loads", left.unnumbered);
    losses.add_listed("Load cases left out, no card holds a load (listed below)", std::move(left.cases_left_out));
    losses.add_listed("Load cases with loads left out (listed below)", std::move(left.cases_in_part));
    losses.add_listed("Load case titles cut to LOADLB's 62 columns (listed below)", std::move(left.titles_cut));
    losses.add("Prescribed degrees of freedom (code 2), written fixed", prescribed);
    losses.add("Prescribed motion values other than 0 (no card holds them)", prescribed_values(model, v));
    if (!model.ok()) return failed();
    losses.tell(lpu, kTerminalOut, "SACS", "Model data the SACS file leaves out:");
    // A written file leaves MSCRA booked, as it always has (the space the
    // run reports counts it); a failure frees it.
    groups.keep();
}

}  // namespace korvane
