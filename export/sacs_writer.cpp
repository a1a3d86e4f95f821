#include "export/sacs_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "export/property_table.h"
#include "modelout/written_losses.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;

constexpr std::string_view kRoutine = "SACS  ";
constexpr std::string_view kFile = "SACS.inp";
const double kSingle1em20 = static_cast<double>(1.0e-20f);
// The most decimals of a seven-column load value ("0.01234").
constexpr int kLoadDecimals = 5;

// Joint ids above 9999 get the lowest number from their internal index on
// that no joint has; the count of each id in use is kept as ids change.
void renumber_joints(const ModelView& v) {
    std::unordered_map<Word, std::int64_t> used;
    used.reserve(static_cast<std::size_t>(v.nnp));
    for (std::int64_t i = 1; i <= v.nnp; ++i) ++used[iw_at(v.mnpex, i)];
    for (std::int64_t i = 1; i <= v.nnp; ++i) {
        const Word old = iw_at(v.mnpex, i);
        if (old <= 9999) continue;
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
        iw_at(v.mnpex, i) = static_cast<Word>(cand);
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

bool SACS_Wsec(const ModelView& v, IntArray ids, int lunout, int lpu) {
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
    const auto cm = [&](std::int64_t g, int k) { return v.geo(g, k) * 100.0; };
    for (const std::int64_t g : ranked(v, 1, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "TUB");
        l.f(cm(g, 2), 6, 1, "outer diameter").f(cm(g, 3), 5, 1, "wall thickness");
        if (!xport::put(l, lunout, "SECT")) return false;
    }
    for (const std::int64_t g : ranked(v, 2, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "WF ");
        l.f(cm(g, 3), 6, 1, "flange width").f(cm(g, 4), 5, 1, "flange thickness");
        l.f(cm(g, 1), 6, 1, "height").f(cm(g, 2), 5, 1, "web thickness");
        if (!xport::put(l, lunout, "SECT")) return false;
    }
    for (const std::int64_t g : ranked(v, 3, ids)) {
        if (g == 0) return rank_failed(lpu, "SACS_Wsec");
        Line l = sect(g, "BOX");
        l.f(cm(g, 1), 6, 1, "height").f(cm(g, 3), 5, 1, "top and bottom thickness");
        l.f(cm(g, 5), 6, 1, "width").f(cm(g, 2), 5, 1, "side wall thickness");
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
        for (int k = 1; k <= 4; ++k) a.e(v.geo(g, k), 15, 5, "section value", 1);
        b.x(19);
        for (int k = 6; k <= 9; ++k) b.e(v.geo(g, k), 15, 5, "section value", 1);
        c.x(19).e(v.geo(g, 10), 15, 5, "section value", 1);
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
        l.text(" PLTHICK  ").i(iw_at(v.mexgeo, g), 9, "geometry id").f(v.geo(g, 1), 10, 3, "thickness");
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
        l.text(" LSECTION ").i(iw_at(v.mexgeo, g), 9, "geometry id").f(v.geo(g, 5), 9, 2, "height");
        l.f(v.geo(g, 7), 8, 3, "side thickness").f(v.geo(g, 1) + v.geo(g, 2), 8, 3, "width");
        l.f(v.geo(g, 6), 8, 3, "bottom thickness");
        if (v.geo(g, 1) < v.geo(g, 2)) l.i(1, 6, "symmetry");
        if (!xport::put(l, lunout, "LSECTION")) return false;
    }
    return true;
}

bool SACS_wGRUP(const ModelView& v, std::int64_t ngroup, ConstIntArray grptab, ConstIntArray melprp, int lunout) {
    unit_write_line(lunout, "GRUP");
    for (std::int64_t g = 1; g <= ngroup; ++g) {
        if (iw_at(grptab, 4 * (g - 1) + 1) != elt::kBeam) continue;
        const Word geo = iw_at(grptab, 4 * (g - 1) + 2);
        const Word m = iw_at(grptab, 4 * (g - 1) + 3);
        if (geo == 0) {
            std::int64_t e = 1;
            while (iw_at(melprp, e) != g) ++e;
            xport::report("   No geometry for the SACS group of element " + std::to_string(iw_at(v.melex, e)));
            return false;
        }
        double e = 0.0, gm = 0.0, fy = 0.0, rho = 0.0;
        const Word type = m > 0 ? iw_at(v.matyp, m) : 0;
        if (type == mat::kElasticPlastic || type == mat::kElastic) {
            e = v.mat(m, 1) * 1.0e-10;
            gm = e / (2.0 * (1.0 + v.mat(m, 2)));
            fy = type == mat::kElasticPlastic ? v.mat(m, 3) * 1.0e-7 : 0.0;
            rho = v.mat(m, 4) * 0.001;
            if (rho > 9999.0) rho = 0.0;
        }
        Line l;
        l.text("GRUP ").i(g, 3, "group label", 3).x(1).i(iw_at(v.mexgeo, geo), 7, "section label", 7);
        // E', G' and Fy' over 999 would be read as the default steel.
        l.col(31);
        for (const auto& [x, name] : {std::pair{e, "E'"}, std::pair{gm, "G'"}, std::pair{fy, "Fy'"}}) {
            if (x > 999.0) {
                xport::report("   Number too wide for its field in record: GRUP  Field: " + std::string(name) +
                              "  Value: " + std::to_string(x));
                return false;
            }
            l.f(x, 5, 1, name);
        }
        l.col(52).f(0.8, 4, 1, "length factor").f(0.8, 4, 1, "length factor");
        l.col(70).x(1).f(rho, 6, 2, "density");
        if (!xport::put(l, lunout, "GRUP")) return false;
    }
    return true;
}

bool SACS_wMEM(const ModelView& v, ConstIntArray melprp, int lunout, int lpu) {
    unit_write_line(lunout, "MEMBER");
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam) continue;
        const std::int64_t a = iw_at(v.mnpex, v.node(e, 1)), b = iw_at(v.mnpex, v.node(e, 2));
        const Word ea = v.melecc.empty() ? 0 : iw_at(v.melecc, v.first(e));
        const Word eb = v.melecc.empty() ? 0 : iw_at(v.melecc, v.first(e) + 1);
        const bool flooded = !v.melfld.empty() && iw_at(v.melfld, e) > 0;
        Line l;
        l.text(ea + eb > 0 ? "MEMBER1" : "MEMBER ");
        l.i(a, 4, "joint name").i(b, 4, "joint name").x(1).i(iw_at(melprp, e), 3, "group label", 3);
        if (flooded) l.col(46).text("F");
        if (!xport::put(l, lunout, "MEMBER")) return false;
        unit_write_line(lpu, Line().text("Nod1,Nod2,SESAM No").id(a, 8).id(b, 8).id(iw_at(v.melex, e), 8).str());
        if (ea + eb == 0) continue;
        Line o;
        o.text("MEMBER OFFSETS").col(36);
        for (const Word k : {ea, eb})
            for (int c = 1; c <= 3; ++c) o.f(k > 0 ? v.ecc[9 * (k - 1) + c] * 100.0 : 0.0, 6, 1, "offset");
        if (!xport::put(o, lunout, "MEMBER OFFSETS")) return false;
    }
    return true;
}

bool SACS_wNOD(const ModelView& v, int lunout) {
    unit_write_line(lunout, "JOINT");
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        Line l;
        l.text("JOINT ").i(iw_at(v.mnpex, n), 4, "joint name").x(1);
        double whole[3], rest[3];
        for (int k = 0; k < 3; ++k) {
            const double c = v.tcoord[3 * (n - 1) + k + 1];
            whole[k] = std::trunc(c);
            rest[k] = (c - whole[k]) * 100.0;
        }
        for (const double w : whole) l.f(w, 7, 1, "coordinate");
        for (const double r : rest) l.f(r, 7, 1, "coordinate");
        std::string codes;
        bool fixed = false;
        for (int k = 1; k <= 6; ++k) {
            const bool one = iw_at(v.nboun, 6 * (n - 1) + k) == 1;
            fixed = fixed || one;
            codes += one ? '1' : '0';
        }
        if (fixed) l.col(55).text(codes);
        if (!xport::put(l, lunout, "JOINT")) return false;
    }
    return true;
}

bool SACS_WLOA(const ModelView& v, int lunout, int lpu) {
    if (v.nldcs == 0) return true;
    unit_write_line(lunout, "LOAD");
    const IdRankIndex rank(v.mexloa, v.nldcs);
    for (std::int64_t k = 1; k <= v.nldcs; ++k) {
        const std::int64_t c = rank.item(k);
        if (c == 0) return rank_failed(lpu, "SACS_WLOA");
        bool opened = false;
        const auto open = [&] {
            if (std::exchange(opened, true)) return true;
            return xport::put(Line().text("LOADCN").i(iw_at(v.mexloa, c), 4, "load case"), lunout, "LOADCN");
        };
        const std::int64_t nbase = 6 * v.nnp * (c - 1);
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            const auto f = [&](int j) { return v.conloa[nbase + 6 * (n - 1) + j]; };
            double sum = 0.0;
            for (int j = 1; j <= 6; ++j) sum += std::abs(f(j));
            if (!(sum >= kSingle1em20)) continue;
            if (!open()) return false;
            Line l;
            l.text("LOAD").x(3).i(iw_at(v.mnpex, n), 4, "joint name").x(5);
            for (int j = 1; j <= 4; ++j) l.f_most(f(j) / 1000.0, 7, kLoadDecimals, "joint load");
            l.x(1);
            for (int j = 5; j <= 6; ++j) l.f_most(f(j) / 1000.0, 7, kLoadDecimals, "joint load");
            l.col(61).text("GLOB JOIN");
            if (!xport::put(l, lunout, "LOAD")) return false;
        }
        if (v.disloa.size() == 0) continue;
        const std::int64_t ebase = 6 * v.nel * (c - 1);
        for (std::int64_t e = 1; e <= v.nel; ++e) {
            if (iw_at(v.meltyp, e) != elt::kBeam) continue;
            const auto q = [&](int j) { return v.disloa[ebase + 6 * (e - 1) + j]; };
            double s[3];
            for (int d = 0; d < 3; ++d) s[d] = std::abs(q(d + 1)) + std::abs(q(d + 4));
            if (s[0] + s[1] + s[2] < kSingle1em20) continue;
            for (int d = 0; d < 3; ++d) {
                if (!(s[d] > kSingle1em20)) continue;
                if (!open()) return false;
                Line l;
                l.text("LOAD ").text(std::string(1, static_cast<char>('X' + d))).x(1);
                l.i(iw_at(v.mnpex, v.node(e, 1)), 4, "joint name").i(iw_at(v.mnpex, v.node(e, 2)), 4, "joint name");
                l.col(24).f_most(q(d + 1) / 1000.0, 7, kLoadDecimals, "member load");
                l.col(38).f_most(q(d + 4) / 1000.0, 7, kLoadDecimals, "member load");
                l.col(61).text("GLOB UNIF");
                if (!xport::put(l, lunout, "LOAD")) return false;
            }
        }
    }
    return true;
}

// The beams with a released degree of freedom at either end (a digit 0
// of their MELFIX codes; 2, connected through a transformation, is
// connected): the MEMBER cards carry no releases.
std::int64_t hinged_beams(const Model& model, const ModelView& v) {
    if (!model.booked(arr::MELFIX)) return 0;
    const IntArray melfix = model.array(arr::MELFIX);
    const auto released = [](std::int64_t code) {
        for (int k = 0; k < 6; ++k, code /= 10)
            if (code % 10 == 0) return true;
        return false;
    };
    std::int64_t n = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        if (static_cast<std::int64_t>(melfix.size()) < v.first(e) + 1) continue;
        if (released(iw_at(melfix, v.first(e))) || released(iw_at(melfix, v.first(e) + 1))) ++n;
    }
    return n;
}

// What the file leaves out: elements other than beams, local axes of
// beams, sections without a SECT card, hinges, line loads of other
// elements, surface loads, gravity and node masses.
void count_losses(const Model& model, const ModelView& v, WrittenLosses& losses) {
    std::unordered_map<Word, std::int64_t> others;
    std::vector<Word> order;
    std::int64_t axes = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word t = iw_at(v.meltyp, e);
        if (t == elt::kBeam) {
            if (iw_at(v.melloc, e) > 0) ++axes;
        } else if (others[t]++ == 0) {
            order.push_back(t);
        }
    }
    for (const Word t : order) losses.add("Elements of type " + std::to_string(t) + " (no SACS member)", others[t]);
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
        losses.add("Geometries of type " + std::to_string(t) + " (no SECT card)", other_geometries[t]);
    losses.add("Beams with a hinge (end releases not written)", hinged_beams(model, v));
    const auto nonzero = [](RealView a, std::int64_t r) {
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
        const RealView s = model.array(arr::SURLOA);
        std::int64_t n = 0;
        for (std::int64_t r = 1; r <= s.size() / 6; ++r)
            if (nonzero(s, r)) ++n;
        losses.add("Surface loads of elements", n);
    }
    xport::count_loads_left_out(model, v, {false, false, false, true}, losses);
    if (model.booked(arr::TNMASS)) {
        const RealView s = model.array(arr::TNMASS);
        std::int64_t n = 0;
        for (std::int64_t r = 1; r <= std::min(v.nnp, s.size() / 6); ++r)
            if (nonzero(s, r)) ++n;
        losses.add("Node masses", n);
    }
}

}  // namespace

void SACS(IntArray iw, RealView /*rw*/, const std::array<std::string, 3>& title, int lpu, int& ierr) {
    int st = 0;
    const Model model(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, kRoutine, ierr); };
    ModelView v;
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();
    // Joint names have four columns: a larger model cannot be written, and
    // the renumbering would search through every id in use.
    if (v.nnp > 9999) {
        xport::report("   More joints than the four columns of a SACS joint name hold: " + std::to_string(v.nnp));
        return failed();
    }
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) != 2) {
            xport::report("   Beam without two nodes: element " + std::to_string(iw_at(v.melex, e)));
            return failed();
        }
    }

    if (!open_output(kFile, v.lunout, lpu)) return failed();
    renumber_joints(v);
    SACHEA(title, v.lunout);
    unit_write_line(v.lunout, "OPTION       MN");

    const IntArray ids = model.book_scratch(arr::MSCRA, std::max<std::int64_t>(2 * v.nge, 1));
    if (!model.ok() || !xport::read_model(model, v)) return failed();
    if (!SACS_Wsec(v, ids, v.lunout, lpu)) return failed();
    model.release(arr::MSCRA);

    const std::int64_t nel = v.nel;
    IntArray melprp, mscra;
    if (!xport::book_property_arrays(model, v, 6 * nel + 1, melprp, mscra)) return failed();
    std::int64_t ngroup = 0;
    SACGRPTB(nel, v.meltyp, v.melgeo, v.melmat, ngroup, melprp, mscra, v.melloc, lpu, st);

    if (!SACS_wGRUP(v, ngroup, mscra, melprp, v.lunout) || !SACS_wMEM(v, melprp, v.lunout, lpu) ||
        !SACS_wNOD(v, v.lunout) || !SACS_WLOA(v, v.lunout, lpu))
        return failed();
    unit_write_line(v.lunout, "END");
    WrittenLosses losses;
    count_losses(model, v, losses);
    if (!model.ok()) return failed();
    losses.tell(lpu, kTerminalOut, "SACS", "Model data the SACS file leaves out:");
}

}  // namespace korvane
