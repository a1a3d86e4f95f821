#include "export/abaqus_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/file_open.h"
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

constexpr std::string_view kRoutine = "ABAQUS";
constexpr std::string_view kFile = "ABAQUS.inp";
const double kSingle1em10 = static_cast<double>(1.0e-10f);

// The ABAQUS element of an element type and the node count it takes.
struct AbaqusType {
    std::string_view name;
    std::int64_t nodes;
};
const AbaqusType* abaqus_type(Word type) {
    static constexpr AbaqusType kBeam{"B31", 2}, kQuad{"S4R", 4}, kTri{"S3", 3}, kQuad8{"S8R", 8};
    switch (type) {
        case elt::kBeam: return &kBeam;
        case elt::kQuadShell: return &kQuad;
        case elt::kTriShell: return &kTri;
        case elt::kQuad8Shell: return &kQuad8;
        default: return nullptr;
    }
}

std::string elset(std::int64_t p) { return "ELSET" + std::to_string(p); }
std::string material_name(const ModelView& v, std::int64_t m) { return "MID" + std::to_string(iw_at(v.mexmat, m)); }

// The local z vector of a beam: its local axis, or for a beam without one
// global Z (global Y when the beam is vertical).
std::array<double, 3> local_z(const ModelView& v, Word loc, bool is_vertical) {
    if (loc > 0) return {v.zloc[3 * (loc - 1) + 1], v.zloc[3 * (loc - 1) + 2], v.zloc[3 * (loc - 1) + 3]};
    if (is_vertical) return {0.0, 1.0, 0.0};
    return {0.0, 0.0, 1.0};
}

// A beam is vertical when its ends differ by less than 1.0E-10 in x and y.
bool vertical(const ModelView& v, std::int64_t e) {
    if (v.nodes(e) < 2) return false;
    const std::int64_t a = v.node(e, 1), b = v.node(e, v.nodes(e));
    return std::abs(v.tcoord[3 * (b - 1) + 1] - v.tcoord[3 * (a - 1) + 1]) < 1.0e-10 &&
           std::abs(v.tcoord[3 * (b - 1) + 2] - v.tcoord[3 * (a - 1) + 2]) < 1.0e-10;
}

// ABAQUS lays a beam section in its own axes (t, n1, n2): t along the beam
// from its first node to its second, n1 the direction the section line
// gives (projected onto the section plane), n2 = t x n1 (ABAQUS Analysis
// User's Manual, "Beam element cross-section orientation"). The section
// library lays the profiles in those axes: the I-section's height along n2
// with the bottom flange towards -n2 ("Beam cross-section library"), the
// box's width a along n1 and height b along n2, its walls t1 to t4 on the
// +n1 side, the top, the -n1 side and the bottom; a general section's I11
// is the moment of inertia about n1, I22 about n2. The model's sections
// stand in the beam's local axes (x, y, z) with the height along z, so n1
// is the beam's local y = z x x: then n2 = t x n1 is its local z.
//
// The beams' n1 directions, numbered in the order first met; beams whose
// n1 lines read alike share a number (and so a section).
class SectionAxes {
public:
    // The number of beam e's n1 direction; 0 after a report when the beam
    // has no length or its local z runs along it.
    Word number(const ModelView& v, std::int64_t e, Word loc) {
        const std::int64_t a = v.node(e, 1), b = v.node(e, 2);
        std::array<double, 3> x{};
        for (int k = 0; k < 3; ++k) x[k] = v.tcoord[3 * (b - 1) + k + 1] - v.tcoord[3 * (a - 1) + k + 1];
        const std::string elem = "element " + std::to_string(iw_at(v.melex, e));
        if (norm(x) == 0.0) {
            xport::report("   Beam of zero length, " + elem);
            return 0;
        }
        const std::array<double, 3> z = local_z(v, loc, vertical(v, e));
        std::array<double, 3> y{z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
        const double ny = norm(y);
        if (!(ny > 1.0e-6 * norm(x) * norm(z))) {
            xport::report("   Local z axis of a beam zero or along the beam, " + elem);
            return 0;
        }
        for (double& c : y) c /= ny;
        Line key;
        for (double c : y) key.e(c, 12, 5, "section axis").text(",");
        const auto [it, added] = numbers_.try_emplace(key.str(), static_cast<Word>(n1_.size() + 1));
        if (added) n1_.push_back(y);
        return it->second;
    }
    const std::array<double, 3>& n1(Word k) const { return n1_[static_cast<std::size_t>(k - 1)]; }

private:
    static double norm(const std::array<double, 3>& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
    std::unordered_map<std::string, Word> numbers_;
    std::vector<std::array<double, 3>> n1_;
};

// True for the sections the file carries: beams on pipe, I, box and general
// sections, shells on plate thicknesses.
bool written_section(Word type, Word gt) {
    if (type == elt::kBeam) return gt >= geo::kPipe && gt <= geo::kGeneralBeam;
    return gt == geo::kPlate || gt == geo::kPlate2;
}

// The loss of the elements of TYPE on a geometry type without an ABAQUS
// section.
std::string left_out(Word type, Word gt) {
    if (type == elt::kBeam && gt == geo::kLSection) return "Beams on L-sections (no ABAQUS section)";
    return std::string(type == elt::kBeam ? "Beams" : "Shells") + " on geometries of type " + std::to_string(gt) +
           " (no ABAQUS section)";
}

void lines(int unit, std::initializer_list<std::string_view> ls) {
    for (std::string_view l : ls) unit_write_line(unit, l);
}

void ABAHEA(const std::string& title, int lunout) {
    const std::string hyphens = "** " + std::string(60, '-');
    unit_write_line(lunout, "*HEADING");
    unit_write_line(lunout, std::string(8, ' ') + title);
    unit_write_line(lunout, "**");
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "** -  GENERATED  by  K o r v a n e   :" + std::string(6, ' ') + xport::heading_date() +
                                "   " + xport::heading_time());
    unit_write_line(lunout, hyphens);
    unit_write_line(lunout, "**");
}

bool ABANOD(const ModelView& v, int lunout, WrittenLosses& losses) {
    lines(lunout, {"**                ", "** Node ID    X_Coord     Y_Coord    Z_Coord", "*NODE             "});
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        Line l;
        l.id(iw_at(v.mnpex, n), 10);
        for (int k = 1; k <= 3; ++k) l.text(" , ").f(v.tcoord[3 * (n - 1) + k], 15, 5, "coordinate");
        if (!xport::put(l, lunout, "*NODE")) return false;
    }
    lines(lunout, {"**                ", "** Node ID    Fixed Dofs", "*BOUNDARY         "});
    std::int64_t other = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        bool odd = false;
        for (int k = 1; k <= 6; ++k) {
            const Word code = iw_at(v.nboun, 6 * (n - 1) + k);
            if (code == 1) {
                unit_write_line(lunout, Line().id(iw_at(v.mnpex, n), 9).text(",").id(k, 2).str());
            } else if (code != 0) {
                odd = true;
            }
        }
        if (odd) ++other;
    }
    losses.add("Nodes with boundary codes other than 0 and 1 (written free)", other);
    return true;
}

// Writes the elements the file can carry and marks their nodes in USED
// (by internal node number).
void ABAELM(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, ConstIntArray list, ConstIntArray ptr,
            int lunout, WrittenLosses& losses, std::vector<char>& used) {
    lines(lunout, {"**", "** Element Set ", "**"});
    std::int64_t wrong_count = 0;
    for (std::int64_t p = 1; p <= nprop; ++p) {
        unit_write_line(lunout, "**");
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        const AbaqusType* t = abaqus_type(type);
        const std::int64_t n = iw_at(ptr, p + 1) - iw_at(ptr, p);
        if (t == nullptr) {
            losses.add("Elements of type " + std::to_string(type) + " (no ABAQUS element)", n);
            continue;
        }
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        if (g > 0 && !written_section(type, iw_at(v.mgetyp, g))) {
            losses.add(left_out(type, iw_at(v.mgetyp, g)), n);
            continue;
        }
        unit_write_line(lunout, "*ELEMENT, TYPE=" + std::string(t->name) + ", ELSET=" + elset(p));
        for (std::int64_t k = iw_at(ptr, p); k < iw_at(ptr, p + 1); ++k) {
            const std::int64_t e = iw_at(list, k);
            if (v.nodes(e) != t->nodes) {
                ++wrong_count;
                continue;
            }
            Line l;
            const auto ext = [&](std::int64_t j) { return iw_at(v.mnpex, v.node(e, j)); };
            if (t->nodes == 2) {
                l.id(iw_at(v.melex, e), 9).text(" , ").id(ext(1), 9).text(" , ").id(ext(2), 9);
            } else {
                static constexpr std::array<int, 8> kEight{1, 3, 5, 7, 2, 4, 6, 8};
                l.id(iw_at(v.melex, e), 6).text(",");
                for (std::int64_t j = 1; j <= t->nodes; ++j)
                    l.id(ext(t->nodes == 8 ? kEight[static_cast<std::size_t>(j - 1)] : j), 6).text(",");
            }
            unit_write_line(lunout, l.str());
            for (std::int64_t j = 1; j <= t->nodes; ++j) used[static_cast<std::size_t>(v.node(e, j))] = 1;
        }
    }
    losses.add("Elements with a node count their ABAQUS element does not take", wrong_count);
}

// The sets the file cannot carry: a beam of a section kind without an
// ABAQUS section, or a set without a geometry or a material. Empty when
// every set of a written element type can be written.
std::string unwritable_set(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, ConstIntArray list,
                           ConstIntArray ptr) {
    for (std::int64_t p = 1; p <= nprop; ++p) {
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        if (abaqus_type(type) == nullptr) continue;
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        const Word m = iw_at(prptab, 4 * (p - 1) + 3);
        const std::string elem = "element " + std::to_string(iw_at(v.melex, iw_at(list, iw_at(ptr, p))));
        if (g == 0) return "   No geometry for the ABAQUS section of " + elem;
        const Word gt = iw_at(v.mgetyp, g);
        if (!written_section(type, gt)) continue;  // left out, counted
        if (m == 0) return "   No material for the ABAQUS section of " + elem;
        if (type == elt::kBeam && gt == geo::kGeneralBeam && iw_at(v.matyp, m) != mat::kElasticPlastic &&
            iw_at(v.matyp, m) != mat::kElastic)
            return "   General beam section without an elastic material, " + elem + ", material " +
                   std::to_string(iw_at(v.mexmat, m));
    }
    return {};
}

// Values each as Ew.d followed by a comma, one line.
bool value_line(int lunout, std::initializer_list<double> vals, std::string_view record) {
    Line l;
    for (double x : vals) l.e(x, 12, 5, "section value").text(",");
    return xport::put(l, lunout, record);
}

bool ABAPRP(const ModelView& v, std::int64_t nprop, ConstIntArray prptab, const SectionAxes& axes, int lunout,
            WrittenLosses& losses) {
    const std::string_view rule = "** ---------------------------------------";
    for (std::int64_t p = 1; p <= nprop; ++p) {
        const Word type = iw_at(prptab, 4 * (p - 1) + 1);
        if (abaqus_type(type) == nullptr) continue;
        const Word g = iw_at(prptab, 4 * (p - 1) + 2);
        const Word m = iw_at(prptab, 4 * (p - 1) + 3);
        const Word axis = iw_at(prptab, 4 * (p - 1) + 4);
        if (!written_section(type, iw_at(v.mgetyp, g))) continue;
        lines(lunout, {"**", rule, "**"});
        if (type != elt::kBeam) {
            unit_write_line(lunout, "*SHELL SECTION, MATERIAL=" + material_name(v, m) + ", ELSET=" + elset(p));
            if (!value_line(lunout, {v.geo(g, 1)}, "*SHELL SECTION")) return false;
            continue;
        }
        const auto geo = [&](int k) { return v.geo(g, k); };
        const std::array<double, 3>& dir = axes.n1(axis);
        const std::string head = "*BEAM SECTION, MATERIAL=" + material_name(v, m) + ",";
        const std::string tail = ",ELSET=" + elset(p) + ", POISSON=0.3";
        bool ok = true;
        switch (iw_at(v.mgetyp, g)) {
            case geo::kPipe:
                lines(lunout, {"**   Ro    Thick   ", head + "SECTION=PIPE" + tail});
                ok = value_line(lunout, {geo(2) * 0.5, geo(3)}, "*BEAM SECTION");
                break;
            case geo::kIProfile:
                lines(lunout, {"**  I_profile  ", head + "SECTION=I" + tail});
                ok = value_line(lunout, {geo(1) * 0.5, geo(1), geo(5), geo(3), geo(6), geo(4), geo(2)},
                                "*BEAM SECTION");
                break;
            case geo::kBox:
                lines(lunout, {"**  Box        ", head + "SECTION=BOX" + tail});
                ok = value_line(lunout, {geo(5), geo(1), geo(2), geo(4), geo(2), geo(3)}, "*BEAM SECTION");
                break;
            default: {
                Line rho;
                rho.e(v.mat(m, 4), 12, 5, "density", 1);
                if (!rho.ok()) return xport::put(rho, lunout, "*BEAM GENERAL SECTION");
                std::string density = rho.str();
                density.erase(0, density.find_first_not_of(' '));
                Line k;
                k.text("*BEAM GENERAL SECTION, SECTION=GENERAL, ELSET=" + elset(p) + ", DENSITY=" + density);
                lines(lunout, {"**  General beam", k.str()});
                ok = value_line(lunout, {geo(1), geo(3), 0.0, geo(4), geo(2)}, "*BEAM GENERAL SECTION");
                if (ok) ok = value_line(lunout, {dir[0], dir[1], dir[2]}, "*BEAM GENERAL SECTION");
                const double e = v.mat(m, 1);
                if (ok) ok = value_line(lunout, {e, e / (2.0 * (1.0 + v.mat(m, 2)))}, "*BEAM GENERAL SECTION");
                if (!ok) return false;
                continue;
            }
        }
        if (!ok || !value_line(lunout, {dir[0], dir[1], dir[2]}, "*BEAM SECTION")) return false;
    }

    const std::string stars(42, '*');
    lines(lunout, {"**", "**", stars, "**   M A T E R I A L    D A T A         **", stars, "**", "**"});
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        lines(lunout, {"**", rule, "**"});
        unit_write_line(lunout, "*MATERIAL, NAME=" + material_name(v, m));
        const Word type = iw_at(v.matyp, m);
        if (type != mat::kElasticPlastic && type != mat::kElastic) {
            losses.add("Materials without elastic values (written empty)", 1);
            continue;
        }
        const auto mat = [&](int k) { return v.mat(m, k); };
        unit_write_line(lunout, "*ELASTIC");
        if (!value_line(lunout, {mat(1), mat(2)}, "*ELASTIC")) return false;
        unit_write_line(lunout, "*DENSITY");
        if (!value_line(lunout, {mat(4)}, "*DENSITY")) return false;
        unit_write_line(lunout, "*EXPANSION,TYPE=ISO");
        if (!value_line(lunout, {mat(5)}, "*EXPANSION")) return false;
        if (type != mat::kElasticPlastic) continue;
        const double fy = mat(3);
        unit_write_line(lunout, "*PLASTIC");
        if (!value_line(lunout, {fy, 0.0}, "*PLASTIC") ||
            !value_line(lunout, {fy + 0.15 * 0.002 * mat(1), 0.15}, "*PLASTIC") ||
            !value_line(lunout, {0.1 * fy, 0.25}, "*PLASTIC"))
            return false;
    }
    return true;
}

// The node loads, a step per load case. A load on a node that no written
// element uses is left out, counted: the solver gives such a node no
// degrees of freedom and drops its load without a word (CalculiX solves
// the file as if the line were not there).
bool ABALOA(const ModelView& v, const std::vector<char>& used, int lunout, WrittenLosses& losses) {
    const std::string stars(29, '*');
    std::int64_t small = 0, idle = 0;
    for (std::int64_t c = 1; c <= v.nldcs; ++c) {
        const std::int64_t base = 6 * v.nnp * (c - 1);
        bool opened = false;
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            for (int k = 1; k <= 6; ++k) {
                const double f = v.conloa[base + 6 * (n - 1) + k];
                if (!(std::abs(f) > kSingle1em10)) {
                    if (f != 0.0) ++small;
                    continue;
                }
                if (used[static_cast<std::size_t>(n)] == 0) {
                    ++idle;
                    continue;
                }
                if (!opened) {
                    opened = true;
                    lines(lunout, {"**", stars});
                    unit_write_line(lunout, Line().text("**LOAD_CASE").id(iw_at(v.mexloa, c), 10).str());
                    lines(lunout, {stars, "*STEP", "*STATIC", "** Node_ID  Dof        Value", "**",
                                   "*CLOAD, OP=NEW"});
                }
                Line l;
                l.id(iw_at(v.mnpex, n), 10).text(",").id(k, 4).text(",").x(3).e(f, 12, 5, "load", 1);
                if (!xport::put(l, lunout, "*CLOAD")) return false;
            }
        }
        if (opened) unit_write_line(lunout, "*END STEP");
    }
    losses.add("Node load components of 1.0E-10 or less", small);
    losses.add("Load components on nodes of no written element (not written)", idle);
    return true;
}

// The ends of two-node beams whose end-fixation code releases a degree of
// freedom (a digit 0 among its six; 1 and 2 connect).
std::int64_t hinged_ends(const Model& model, const ModelView& v) {
    if (!model.booked(arr::MELFIX)) return 0;
    const IntArray melfix = model.array(arr::MELFIX);
    std::int64_t n = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam || v.nodes(e) != 2) continue;
        for (std::int64_t k = v.first(e); k <= v.first(e) + 1 && k <= static_cast<std::int64_t>(melfix.size()); ++k) {
            Word code = iw_at(melfix, k);
            bool released = false;
            for (int d = 0; d < 6; ++d, code /= 10) released = released || code % 10 == 0;
            if (released) ++n;
        }
    }
    return n;
}

// What the file leaves out besides elements: eccentric element ends, end
// hinges of beams, flooding, node masses, line, surface and gravity loads,
// the product of inertia, shear areas and shear centre of general sections.
void count_losses(const Model& model, const ModelView& v, WrittenLosses& losses) {
    std::int64_t ecc = 0;
    for (const Word k : v.melecc)
        if (k > 0) ++ecc;
    losses.add("Element ends with an eccentricity", ecc);
    losses.add("Beam ends with a hinge (written fixed)", hinged_ends(model, v));
    std::int64_t flooded = 0;
    for (const Word f : v.melfld)
        if (f != 0) ++flooded;
    losses.add("Flooded members", flooded);
    // A general section's data line holds area, inertias and torsion only:
    // its shear areas (words 9 and 10) and shear centre (11 and 12) have no
    // place there, so the solver takes its own shear stiffness and puts the
    // shear centre on the centroid.
    std::int64_t product = 0, shear = 0, centre = 0;
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        if (iw_at(v.mgetyp, g) != geo::kGeneralBeam) continue;
        if (v.geo(g, 5) != 0.0) ++product;
        if (v.geo(g, 9) != 0.0 || v.geo(g, 10) != 0.0) ++shear;
        if (v.geo(g, 11) != 0.0 || v.geo(g, 12) != 0.0) ++centre;
    }
    losses.add("General sections with a product of inertia (written 0)", product);
    losses.add("General sections with shear areas (not written)", shear);
    losses.add("General sections with a shear centre (not written)", centre);
    xport::count_masses_left_out(model, v, losses);
    xport::LoadKinds kinds;
    kinds.line = kinds.surface = kinds.gravity = true;
    xport::count_loads_left_out(model, v, kinds, losses);
}

}  // namespace

void ABAQUS(IntArray iw, RealView /*rw*/, const std::array<std::string, 3>& title, int lpu, int& ierr) {
    int st = 0;
    const Model model(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, kRoutine, ierr); };
    ModelView v;
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();

    // The property table, the elements grouped by property.
    const std::int64_t nel = v.nel;
    IntArray melprp, mscra;
    if (!xport::book_property_arrays(model, v, 6 * nel + 1, melprp, mscra)) return failed();
    const IntArray prptab = mscra.first(static_cast<std::size_t>(4 * nel));
    const IntArray list = mscra.subspan(static_cast<std::size_t>(4 * nel), static_cast<std::size_t>(nel));
    const IntArray ptr = mscra.subspan(static_cast<std::size_t>(5 * nel));
    // The axis column of the table: a beam on a section the file carries
    // by the number of its n1 direction, every other element 0.
    SectionAxes axes;
    for (std::int64_t e = 1; e <= nel; ++e) {
        Word axis = 0;
        const Word g = iw_at(v.melgeo, e);
        if (iw_at(v.meltyp, e) == elt::kBeam && v.nodes(e) == 2 && g > 0 &&
            written_section(elt::kBeam, iw_at(v.mgetyp, g))) {
            axis = axes.number(v, e, iw_at(v.melloc, e));
            if (axis == 0) return failed();
        }
        iw_at(list, e) = axis;
    }
    std::int64_t nprop = 0;
    MKPRPTAB(nel, v.meltyp, v.melgeo, v.melmat, nprop, melprp, prptab, list, lpu, st);
    group_by_property(nel, nprop, melprp, list, ptr);
    if (const std::string why = unwritable_set(v, nprop, prptab, list, ptr); !why.empty()) {
        xport::report(why);
        return failed();
    }

    if (!open_output(kFile, v.lunout, lpu)) return failed();
    WrittenLosses losses;
    std::vector<char> used(static_cast<std::size_t>(v.nnp) + 1, 0);
    ABAHEA(xport::title72(title, 0), v.lunout);
    if (!ABANOD(v, v.lunout, losses)) return failed();
    ABAELM(v, nprop, prptab, list, ptr, v.lunout, losses, used);
    if (!ABAPRP(v, nprop, prptab, axes, v.lunout, losses)) return failed();
    model.release(arr::MSCRA, Release::Clean);
    if (!model.ok() || !xport::read_model(model, v)) return failed();
    if (!ABALOA(v, used, v.lunout, losses)) return failed();
    count_losses(model, v, losses);
    if (!model.ok()) return failed();
    // On the print file and the terminal alike.
    const int lto = static_cast<int>(model.count(prm::LTO));
    if (!model.ok()) return failed();
    losses.tell(lpu, lto, kRoutine, "Model data the ABAQUS file leaves out:");
}

}  // namespace korvane
