#include "export/beam_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "export/export_support.h"
#include "modelout/written_losses.h"
#include "workers/node_renumbering.h"

namespace korvane {
namespace {

using xport::Line;
using xport::ModelView;

const double kSingle1em20 = static_cast<double>(1.0e-20f);
// The section library's pi (four times its single-precision pi / 4): a
// tube's diameter written from its area and wall is the geometry's own.
const double kPi = static_cast<double>(3.1415927f);

enum class Program { Timba, Derap, Hestora };

// The section word of a block: the word padded to 20 characters.
std::string word(std::string_view w) {
    std::string s(w);
    s.resize(20, ' ');
    return s;
}

struct Tables {
    std::int64_t nb = 0, nmat = 0, springs = 0, dampers = 0, eccentric = 0, nnpmas = 0;
    std::int64_t nsec = 0;  // the sections written: the geometries of the beams
    // The hinge springs left out and the nodes they join; the nodes written
    // (the others but those joined to another) and the number each node of
    // the tables (nodes, then dummy nodes) has in a file that numbers them
    // 1, 2, ... (0: not written).
    HingeJoins joins;
    std::int64_t nodes = 0;
    std::vector<std::int64_t> number;
    IntArray krestr, noduse, msc, ielcor, ieldat, mnpc3, mpnpc3, mpar;
    RealView coordi, eccdat, emadat, cropar, adstif, admass, addamp;
};

// Books the tables, class "STRU", and leaves them booked when the writer
// ends, as the files' tables always were (after which the model is found
// again in V). They are the writer's own: a table booked before (by a writer
// run before on the same work array) is confirmed with its length, or the
// booking fails.
bool book_tables(const ModelReader& m, ModelView& v, Tables& t) {
    const std::int64_t nn = v.nnp + t.nb;
    Scratch tables(m);
    const auto at_least_1 = [](std::int64_t n) { return std::max<std::int64_t>(n, 1); };
    t.krestr = tables.book(arr::KRESTR, 50, "STRU");
    t.noduse = tables.book(arr::NODUSE, at_least_1(nn), "STRU");
    t.msc = tables.book(arr::MSC, at_least_1(6 * nn), "STRU");
    t.ielcor = tables.book(arr::IELCOR, at_least_1(v.nel), "STRU");
    t.ieldat = tables.book(arr::IELDAT, at_least_1(3 * v.nel), "STRU");
    t.mnpc3 = tables.book(arr::MNPC3, at_least_1(3 * v.nel), "STRU");
    t.mpnpc3 = tables.book(arr::MPNPC3, at_least_1(v.nel + 1), "STRU");
    t.mpar = tables.book(arr::MPAR, 50, "STRU");
    t.coordi = tables.book(arr::COORDI, at_least_1(3 * nn), "STRU");
    t.eccdat = tables.book(arr::ECCDAT, at_least_1(6 * v.nel), "STRU");
    t.emadat = tables.book(arr::EMADAT, at_least_1(7 * t.nmat), "STRU");
    t.cropar = tables.book(arr::CROPAR, at_least_1(11 * t.nsec), "STRU");
    t.adstif = tables.book(arr::ADSTIF, at_least_1(6 * v.nnp), "STRU");
    t.admass = tables.book(arr::ADMASS, at_least_1(6 * v.nnp), "STRU");
    t.addamp = tables.book(arr::ADDAMP, at_least_1(6 * v.nnp), "STRU");
    if (!m.ok() || !xport::read_model(m, v)) return false;
    tables.keep();
    return true;
}

// The material row of each material: 1, 2, ... over the materials of types
// 1 and 10, 0 for the others.
std::vector<std::int64_t> material_rows(const ModelView& v, std::int64_t& nmat) {
    std::vector<std::int64_t> row(static_cast<std::size_t>(v.nma + 1), 0);
    nmat = 0;
    for (std::int64_t m = 1; m <= v.nma; ++m)
        if (iw_at(v.matyp, m) == mat::kElasticPlastic || iw_at(v.matyp, m) == mat::kElastic) row[static_cast<std::size_t>(m)] = ++nmat;
    return row;
}

// The section rows of the files, one per section: the section code (1 a
// tube, 3 a general beam; 0 for a geometry the files have no section for),
// the wall thickness of a tube, the area, the inner area of a tube, the
// torsion constant, the moments of inertia about the local y and z axes,
// the shear areas along y and z, 0, 0. The section values are the section
// library's (the general beam's as given): the files and every other writer
// give a section the same area, inertias and shear areas. A general beam
// without a shear area (0: none given) keeps its full area there.
using SectionRow = std::array<double, 11>;

// The sections of the files: the geometries of the beams, numbered 1, 2,
// ... in the order of the geometries (SECTION(g), 0 for a geometry no beam
// uses), with their rows.
struct Sections {
    std::vector<std::int64_t> of;  // the section number of geometry g
    std::vector<SectionRow> rows;  // the row of section s at s - 1
};

bool section_rows(const ModelView& v, Sections& s, int lpu, std::string_view routine) {
    s.of.assign(static_cast<std::size_t>(v.nge) + 1, 0);
    s.rows.clear();
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (iw_at(v.meltyp, e) == elt::kBeam) s.of[static_cast<std::size_t>(iw_at(v.melgeo, e))] = 1;
    s.of[0] = 0;
    std::array<double, 60> cro{};
    for (std::int64_t g = 1; g <= v.nge; ++g) {
        if (s.of[static_cast<std::size_t>(g)] == 0) continue;
        s.of[static_cast<std::size_t>(g)] = static_cast<std::int64_t>(s.rows.size()) + 1;
        SectionRow& r = s.rows.emplace_back();
        const auto geo = [&](int k) { return v.geo(g, k); };
        switch (iw_at(v.mgetyp, g)) {
            case geo::kPipe: {
                if (!xport::section_properties(v, g, cro, lpu, routine)) return false;
                // The wall as the library completes it from the diameters.
                double d = geo(1), big = geo(2), t = geo(3);
                if (t > 0.0 && std::abs(d) < 1.0e-20) d = big - 2.0 * t;
                if (std::abs(t) < 1.0e-20) t = (big - d) / 2.0;
                r = {1, t, cro[0], kPi * d * d / 4.0, cro[1], cro[2], cro[3], cro[6], cro[7], 0, 0};
                break;
            }
            case geo::kIProfile:
            case geo::kBox:
                if (!xport::section_properties(v, g, cro, lpu, routine)) return false;
                r = {3, 0, cro[0], 0, cro[1], cro[2], cro[3], cro[6], cro[7], 0, 0};
                break;
            case geo::kGeneralBeam: {
                const double shear_y = geo(9) != 0.0 ? geo(9) : geo(1);
                const double shear_z = geo(10) != 0.0 ? geo(10) : geo(1);
                r = {3, 0, geo(1), 0, geo(2), geo(3), geo(4), shear_y, shear_z, 0, 0};
                break;
            }
            default: break;
        }
    }
    return true;
}

bool vertical(const ModelView& v, std::int64_t e) {
    const std::int64_t a = v.node(e, 1), b = v.node(e, 2);
    return std::abs(v.tcoord[3 * (b - 1) + 1] - v.tcoord[3 * (a - 1) + 1]) < 1.0e-10 &&
           std::abs(v.tcoord[3 * (b - 1) + 2] - v.tcoord[3 * (a - 1) + 2]) < 1.0e-10;
}

// The lines of an illegal section, on the print file and the terminal:
// the section code and the geometry's index, then the beam, the
// geometry's id and its kind.
void illegal_section(const ModelView& v, std::int64_t code, std::int64_t e, std::int64_t g) {
    xport::report(Line().text("Illegal section        : ").id(code, 10).str());
    xport::report(Line().text("ICROSS                 : ").id(g, 10).str());
    const std::string beam = "   Beam " + std::to_string(iw_at(v.melex, e));
    if (g == 0) {
        xport::report(beam + " has no geometry");
        return;
    }
    xport::report(beam + " on geometry " + std::to_string(iw_at(v.mexgeo, g)) + ", " +
                  xport::geometry_kind(iw_at(v.mgetyp, g)) +
                  ": the file's sections are pipes, I profiles, boxes and general beams");
}

// What the files cannot carry; false when the model can be written. A
// prescribed degree of freedom (code 2) is held fixed in the files' free
// vibrations; its motion belongs to the load cases, which they have not.
bool refused(const ModelView& v, Program p, const std::vector<std::int64_t>& rows, const Sections& sections,
             int lpu) {
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int k = 1; k <= 6; ++k) {
            const Word c = iw_at(v.nboun, 6 * (n - 1) + k);
            if (c != 0 && c != 1 && c != 2 && c != 4 && c != 5) {
                xport::report("   Boundary code " + std::to_string(c) + " of node " + std::to_string(iw_at(v.mnpex, n)) +
                              " has no code in the file");
                return true;
            }
        }
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word type = iw_at(v.meltyp, e);
        const Word m = iw_at(v.melmat, e);
        const std::string elem = std::to_string(iw_at(v.melex, e));
        if (type == elt::kBeam) {
            if (v.nodes(e) != 2) {
                xport::report("   Beam without two nodes: element " + elem);
                return true;
            }
            if (m == 0 || rows[static_cast<std::size_t>(m)] == 0) {
                xport::report("   Beam without a material of type 1 or 10: element " + elem);
                return true;
            }
            const Word g = iw_at(v.melgeo, e);
            if (g == 0) {
                illegal_section(v, 0, e, 0);
                return true;
            }
            const SectionRow& row = sections.rows[static_cast<std::size_t>(sections.of[static_cast<std::size_t>(g)] - 1)];
            if (const auto code = static_cast<std::int64_t>(row[0]); code != 1 && code != 3) {
                illegal_section(v, code, e, g);
                return true;
            }
        } else if (p != Program::Derap && (type == elt::kSpringToGround || type == elt::kOneNodeElement)) {
            const Word want = type == elt::kSpringToGround ? mat::kSpring : mat::kDamping;
            if (m == 0 || iw_at(v.matyp, m) != want || v.nodes(e) < 1 || v.mxmapr < 36) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "");
                unit_write_line(lpu, p == Program::Timba ? "   Error in routine *PXTOMO*              "
                                                         : "   Error in routine *PX2HES*              ");
                // What is refused, on the print file and the terminal.
                const bool spring = type == elt::kSpringToGround;
                const std::string its =
                    m == 0 ? "has no material"
                           : "is on material " + std::to_string(iw_at(v.mexmat, m)) + ", one of the " +
                                 words::materials(iw_at(v.matyp, m));
                xport::report(std::string(spring ? "   Spring to ground " : "   Damper to ground ") + elem + " " + its +
                              ": the file takes " +
                              (spring ? "springs to ground on spring stiffness materials"
                                      : "dampers to ground on damping materials") +
                              " (6 x 6 matrices) only");
                return true;
            }
        }
    }
    return false;
}

// The conversion of the model into the tables: HESTORA's degree-of-freedom
// codes with hestora, TIMBA's otherwise.
void convert(const ModelReader& model, const ModelView& v, const std::vector<std::int64_t>& rows,
             const Sections& sections, Tables& t, bool hestora) {
    std::int64_t j = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int k = 1; k <= 3; ++k) t.coordi.set(3 * (n - 1) + k, v.tcoord[3 * (n - 1) + k]);
    iw_at(t.mpnpc3, 1) = 1;
    t.eccentric = 0;
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (iw_at(v.meltyp, e) != elt::kBeam) continue;
        ++j;
        double sq = 0.0;
        for (int end = 0; end < 2; ++end) {
            const Word k = v.melecc.empty() ? 0 : iw_at(v.melecc, v.first(e) + end);
            for (int c = 1; c <= 3; ++c) {
                const double x = k > 0 ? v.ecc[9 * (k - 1) + c] : 0.0;
                t.eccdat.set(6 * (j - 1) + 3 * end + c, x);
                sq += x * x;
            }
        }
        if (sq > kSingle1em20) ++t.eccentric;
        const std::int64_t a = t.joins.node(v.node(e, 1)), b = t.joins.node(v.node(e, 2));
        iw_at(t.mnpc3, 3 * (j - 1) + 1) = static_cast<Word>(a);
        iw_at(t.mnpc3, 3 * (j - 1) + 2) = static_cast<Word>(b);
        iw_at(t.mnpc3, 3 * (j - 1) + 3) = static_cast<Word>(v.nnp + j);
        iw_at(t.mpnpc3, j + 1) = static_cast<Word>(3 * j + 1);
        const Word loc = iw_at(v.melloc, e);
        std::array<double, 3> dir{0.0, 0.0, 1.0};
        if (loc > 0) {
            dir = {v.zloc[3 * (loc - 1) + 1], v.zloc[3 * (loc - 1) + 2], v.zloc[3 * (loc - 1) + 3]};
        } else if (vertical(v, e)) {
            dir = {0.0, 1.0, 0.0};
        }
        for (int k = 1; k <= 3; ++k) t.coordi.set(3 * (v.nnp + j - 1) + k, v.tcoord[3 * (a - 1) + k] + dir[static_cast<std::size_t>(k - 1)]);
        iw_at(t.ielcor, j) = iw_at(v.melex, e);
        iw_at(t.ieldat, 3 * (j - 1) + 1) = 1;
        iw_at(t.ieldat, 3 * (j - 1) + 2) = static_cast<Word>(rows[static_cast<std::size_t>(iw_at(v.melmat, e))]);
        iw_at(t.ieldat, 3 * (j - 1) + 3) = static_cast<Word>(sections.of[static_cast<std::size_t>(iw_at(v.melgeo, e))]);
    }
    for (std::int64_t g = 1; g <= t.nsec; ++g) {
        const SectionRow& r = sections.rows[static_cast<std::size_t>(g - 1)];
        for (int k = 0; k < 11; ++k) t.cropar.set(11 * (g - 1) + k + 1, r[static_cast<std::size_t>(k)]);
    }
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int k = 1; k <= 6; ++k) {
            const Word code = iw_at(v.nboun, 6 * (n - 1) + k);
            const bool fixed = code == 1 || code == 2;
            iw_at(t.msc, 6 * (n - 1) + k) = hestora ? (fixed ? 2 : 0) : (fixed ? 0 : 2);
        }
    for (std::int64_t n = v.nnp + 1; n <= v.nnp + t.nb; ++n)
        for (int k = 1; k <= 6; ++k) iw_at(t.msc, 6 * (n - 1) + k) = 2;
    for (std::int64_t m = 1; m <= v.nma; ++m) {
        const std::int64_t r = rows[static_cast<std::size_t>(m)];
        if (r == 0) continue;
        const double vals[7] = {v.mat(m, 1), v.mat(m, 2), v.mat(m, 3), 0.0, v.mat(m, 4), v.mat(m, 5), 0.0};
        for (int k = 0; k < 7; ++k) t.emadat.set(7 * (r - 1) + k + 1, vals[k]);
    }
    for (std::int64_t n = 1; n <= v.nnp; ++n) iw_at(t.noduse, n) = iw_at(v.mnpex, n);
    for (std::int64_t d = 1; d <= t.nb; ++d) iw_at(t.noduse, v.nnp + d) = static_cast<Word>(9990000 + v.nnp + d);
    for (std::int64_t k = 1; k <= 6 * v.nnp; ++k) {
        t.adstif.set(k, 0.0);
        t.addamp.set(k, 0.0);
        t.admass.set(k, 0.0);
    }
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word type = iw_at(v.meltyp, e);
        if (type != elt::kSpringToGround && type != elt::kOneNodeElement) continue;
        const Word m = iw_at(v.melmat, e);
        if (m == 0 || iw_at(v.matyp, m) != (type == elt::kSpringToGround ? mat::kSpring : mat::kDamping) || v.mxmapr < 36)
            continue;
        const RealView to = type == elt::kSpringToGround ? t.adstif : t.addamp;
        const std::int64_t n = t.joins.node(v.node(e, 1));
        for (int k = 1; k <= 6; ++k) to.set(6 * (n - 1) + k, to[6 * (n - 1) + k] + v.mat(m, 7 * k - 6));
    }
    if (model.booked(arr::TNMASS)) {
        const ConstRealView mass = v.tnmass;
        for (std::int64_t k = 1; k <= std::min(6 * v.nnp, mass.size()); ++k)
            if (!t.joins.joined_away((k - 1) / 6 + 1)) t.admass.set(k, mass[k]);
    }
    // The numbers of the written nodes, then of the dummy nodes.
    t.number.assign(static_cast<std::size_t>(v.nnp + t.nb + 1), 0);
    std::int64_t next = 0;
    for (std::int64_t n = 1; n <= v.nnp + t.nb; ++n)
        if (n > v.nnp || !t.joins.joined_away(n)) t.number[static_cast<std::size_t>(n)] = ++next;
    const auto nodes_with = [&](ConstRealView a) {
        std::int64_t c = 0;
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            double sq = 0.0;
            for (int k = 1; k <= 6; ++k) sq += a[6 * (n - 1) + k] * a[6 * (n - 1) + k];
            if (sq > kSingle1em20) ++c;
        }
        return c;
    };
    t.springs = nodes_with(t.adstif);
    t.dampers = nodes_with(t.addamp);
}

// Sum of squares / sum of a node's six values of A.
bool has_values(ConstRealView a, std::int64_t n) {
    double sq = 0.0;
    for (int k = 1; k <= 6; ++k) sq += a[6 * (n - 1) + k] * a[6 * (n - 1) + k];
    return sq > kSingle1em20;
}
bool has_mass(ConstRealView a, std::int64_t n) {
    double s = 0.0;
    for (int k = 1; k <= 6; ++k) s += a[6 * (n - 1) + k];
    return s > 1.0e-20;
}

// The coordinates the node lines of a file write: three per node of the
// tables (nodes, then dummy nodes), filled as the lines are written.
struct WrittenNodes {
    std::vector<double> xyz;
    explicit WrittenNodes(const Tables& t, std::int64_t nnp)
        : xyz(static_cast<std::size_t>(3 * (nnp + t.nb)), 0.0) {}
    // Writes the node line L of node N (its coordinates its first three
    // reals) and keeps what they read back as.
    bool put(const Line& l, int lu, std::string_view record, std::int64_t n) {
        if (!xport::put(l, lu, record)) return false;
        for (std::size_t k = 0; k < 3 && k < l.fields().size(); ++k)
            xyz[static_cast<std::size_t>(3 * (n - 1)) + k] = l.fields()[k].written;
        return true;
    }
};

// Tallies in ROUNDED the beams whose ends the node lines of record NODES
// move beyond 0.1 % of their length, and the beams whose axis (end 1 to
// the dummy node, written in record DUMMIES) they move so.
void tally_beams(const Tables& t, const WrittenNodes& w, std::string_view nodes, std::string_view dummies,
                 xport::Roundings& rounded) {
    const auto point = [](const auto& xyz, std::int64_t n) {
        return xport::Roundings::Point{xyz[3 * n - 2], xyz[3 * n - 1], xyz[3 * n]};
    };
    const auto written = [&](std::int64_t n) {
        const auto b = static_cast<std::size_t>(3 * (n - 1));
        return xport::Roundings::Point{w.xyz[b], w.xyz[b + 1], w.xyz[b + 2]};
    };
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        const std::int64_t a = iw_at(t.mnpc3, 3 * j - 2), b = iw_at(t.mnpc3, 3 * j - 1), d = iw_at(t.mnpc3, 3 * j);
        rounded.segment(nodes, false, point(t.coordi, a), point(t.coordi, b), written(a), written(b));
        rounded.segment(dummies, true, point(t.coordi, a), point(t.coordi, d), written(a), written(d));
    }
}

// A line of integers each in W columns.
Line ints(std::initializer_list<std::int64_t> vals, int w) {
    Line l;
    for (std::int64_t x : vals) l.i(x, w, "count");
    return l;
}

// The writers of the three files: what their fields round beyond 0.1 %
// is tallied in ROUNDED.
bool TIMWRI(const std::array<std::string, 3>& title, const ModelView& v, const Tables& t, std::int64_t icheck,
            std::int64_t iprint, int lu, xport::Roundings& rounded) {
    const auto titles = [&] {
        for (std::size_t k = 0; k < 3; ++k) unit_write_line(lu, xport::title72(title, k));
    };
    const auto put = [&](const Line& l, std::string_view rec) { return xport::put(l, lu, rec, &rounded); };
    WrittenNodes written(t, v.nnp);
    titles();
    if (!put(ints({icheck, iprint}, 10), "ICHECK")) return false;
    unit_write_line(lu, word("DESCRIPTION"));
    titles();
    unit_write_line(lu, word("CONTROL"));
    if (!put(ints({t.nodes, t.nb, t.nb, 0, t.eccentric, t.springs, t.dampers, t.nnpmas, t.nmat, t.nsec, 0, 0, 1, 1, 1, 1}, 5),
             "CONTROL"))
        return false;
    unit_write_line(lu, word("ACTIVE NODES"));
    for (std::int64_t n = 1; n <= v.nnp; ++n) {
        if (t.joins.joined_away(n)) continue;
        Line l;
        l.i(iw_at(t.noduse, n), 10, "node");
        for (int k = 1; k <= 3; ++k) l.e(t.coordi[3 * (n - 1) + k], 12, 5, "coordinate");
        for (int k = 1; k <= 6; ++k) l.i(iw_at(t.msc, 6 * (n - 1) + k), k == 1 ? 5 : 2, "code");
        if (!written.put(l, lu, "ACTIVE NODES", n)) return false;
    }
    unit_write_line(lu, word("DUMMY NODES"));
    for (std::int64_t n = v.nnp + 1; n <= v.nnp + t.nb; ++n) {
        Line l;
        l.i(iw_at(t.noduse, n), 10, "node");
        for (int k = 1; k <= 3; ++k) l.e(t.coordi[3 * (n - 1) + k], 12, 5, "coordinate");
        if (!written.put(l, lu, "DUMMY NODES", n)) return false;
    }
    tally_beams(t, written, "ACTIVE NODES", "DUMMY NODES", rounded);
    unit_write_line(lu, word("ELEMENT DATA"));
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        Line l;
        l.i(iw_at(t.ielcor, j), 10, "element");
        for (int k = 1; k <= 3; ++k) l.i(iw_at(t.ieldat, 3 * (j - 1) + k), 5, "element data");
        for (int k = 1; k <= 3; ++k) l.i(iw_at(t.noduse, iw_at(t.mnpc3, 3 * (j - 1) + k)), 10, "node");
        if (!put(l, "ELEMENT DATA")) return false;
    }
    if (t.eccentric > 0) {
        unit_write_line(lu, word("ECCENTRIC NODES"));
        for (std::int64_t j = 1; j <= t.nb; ++j) {
            double sq = 0.0;
            for (int k = 1; k <= 6; ++k) sq += t.eccdat[6 * (j - 1) + k] * t.eccdat[6 * (j - 1) + k];
            if (!(sq > kSingle1em20)) continue;
            Line l;
            l.i(iw_at(t.ielcor, j), 10, "element");
            for (int k = 1; k <= 6; ++k) l.e(t.eccdat[6 * (j - 1) + k], 11, 3, "eccentricity");
            if (!put(l, "ECCENTRIC NODES")) return false;
        }
    }
    unit_write_line(lu, word("MATERIAL PROPERTIES"));
    for (std::int64_t m = 1; m <= t.nmat; ++m) {
        const auto x = [&](int k) { return t.emadat[7 * (m - 1) + k]; };
        Line l;
        l.i(m, 5, "material").e(x(1), 10, 3, "material value").e(x(2), 10, 1, "material value");
        l.e(x(3), 10, 3, "material value");
        for (int k = 4; k <= 7; ++k) l.e(x(k), 10, 2, "material value");
        if (!put(l, "MATERIAL PROPERTIES")) return false;
    }
    unit_write_line(lu, word("CROSS-SECTION DATA"));
    for (std::int64_t g = 1; g <= t.nsec; ++g) {
        const auto c = [&](int k) { return t.cropar[11 * (g - 1) + k]; };
        Line l;
        l.i(g, 10, "geometry");
        if (static_cast<int>(c(1)) == 1) {
            l.text(" TUBE ").e(c(3) / (kPi * c(2)) + c(2), 16, 5, "diameter").e(c(2), 16, 5, "thickness");
            if (!put(l, "CROSS-SECTION DATA")) return false;
        } else {
            l.text(" GENB ").e(0.0, 13, 3, "section value");
            for (int k = 3; k <= 5; ++k) l.e(c(k), 13, 3, "section value");
            l.text(" & ");
            Line l2;
            for (int k = 6; k <= 11; ++k) l2.e(c(k), 13, 3, "section value");
            if (!put(l, "CROSS-SECTION DATA") || !put(l2, "CROSS-SECTION DATA")) return false;
        }
    }
    const auto node_block = [&](std::string_view w, ConstRealView a, bool mass, int width, int d) {
        unit_write_line(lu, word(w));
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            if (!(mass ? has_mass(a, n) : has_values(a, n))) continue;
            Line l;
            l.i(iw_at(t.noduse, n), 5, "node");
            for (int k = 1; k <= 6; ++k) l.e(a[6 * (n - 1) + k], width, d, "value");
            if (mass) l.e(0.0, width, d, "value");
            if (!put(l, w)) return false;
        }
        return true;
    };
    if (t.springs > 0 && !node_block("SPRING ELEMENTS", t.adstif, false, 10, 2)) return false;
    if (t.nnpmas > 0 && !node_block("MASS", t.admass, true, 10, 2)) return false;
    if (t.dampers > 0 && !node_block("DAMP", t.addamp, false, 10, 2)) return false;
    unit_write_line(lu, word("ENDDESCRIPTION"));
    unit_write_line(lu, word("FREE VIBRATION"));
    titles();
    unit_write_line(lu, word("CONTROL DATA"));
    Line c;
    c.i(1, 5, "count").i(10, 5, "count").e(0.0, 10, 2, "value").e(static_cast<double>(0.001f), 10, 2, "value");
    for (const int x : {10, 1, 0, 1}) c.i(x, 5, "count");
    unit_write_line(lu, c.str());
    unit_write_line(lu, word("ENDFREE"));
    unit_write_line(lu, word("TERMINATE"));
    return true;
}

bool HESWRI(const std::array<std::string, 3>& title, const ModelView& v, const Tables& t, int lu,
            xport::Roundings& rounded) {
    const auto put = [&](const Line& l, std::string_view rec) { return xport::put(l, lu, rec, &rounded); };
    WrittenNodes written(t, v.nnp);
    for (std::size_t k = 0; k < 2; ++k) unit_write_line(lu, xport::title72(title, k));
    unit_write_line(lu, word("CONTROL"));
    if (!put(ints({t.nodes + t.nb, t.nb, t.springs, t.nmat, 1, 1, -99, 1, -99}, 8), "CONTROL")) return false;
    unit_write_line(lu, ints({-99, -99, -99, 1, -99999}, 8).str());
    unit_write_line(lu, word("ACTIVE NODES"));
    const auto number = [&](std::int64_t n) { return t.number[static_cast<std::size_t>(n)]; };
    for (std::int64_t n = 1; n <= v.nnp + t.nb; ++n) {
        if (number(n) == 0) continue;
        Line l;
        l.i(number(n), 10, "node").i(0, 10, "node");
        for (int k = 1; k <= 3; ++k) l.e(t.coordi[3 * (n - 1) + k], 12, 5, "coordinate");
        for (int k = 1; k <= 6; ++k) l.i(iw_at(t.msc, 6 * (n - 1) + k), k == 1 ? 5 : 2, "code");
        if (!written.put(l, lu, "ACTIVE NODES", n)) return false;
    }
    tally_beams(t, written, "ACTIVE NODES", "ACTIVE NODES", rounded);
    unit_write_line(lu, word("ELEMENT DATA"));
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        Line l;
        l.i(j, 10, "element");
        for (int k = 1; k <= 3; ++k) l.i(number(iw_at(t.mnpc3, 3 * (j - 1) + k)), 10, "node");
        if (!put(l, "ELEMENT DATA")) return false;
    }
    unit_write_line(lu, word("MATERIAL PROPERTIES"));
    for (std::int64_t m = 1; m <= t.nmat; ++m) {
        const auto x = [&](int k) { return t.emadat[7 * (m - 1) + k]; };
        Line l;
        l.i(m, 5, "material").e(x(1), 10, 3, "material value").e(x(2), 10, 1, "material value");
        l.e(x(3), 10, 3, "material value").e(x(5), 10, 3, "material value").e(x(6), 10, 3, "material value");
        for (int k = 0; k < 3; ++k) l.e(0.0, 10, 3, "material value");
        if (!put(l, "MATERIAL PROPERTIES")) return false;
    }
    unit_write_line(lu, word("CROSS-SECTION DATA"));
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        const std::int64_t g = iw_at(t.ieldat, 3 * (j - 1) + 3);
        const std::int64_t m = iw_at(t.ieldat, 3 * (j - 1) + 2);
        const auto c = [&](int k) { return t.cropar[11 * (g - 1) + k]; };
        Line l;
        if (static_cast<int>(c(1)) == 1) {
            l.text(" TUBE ").i(j, 8, "element").i(0, 8, "count").i(m, 8, "material");
            l.e(c(3) / (kPi * c(2)) + c(2), 16, 5, "diameter").e(c(2), 16, 5, "thickness").i(0, 8, "count");
        } else {
            l.text(" GBEA ").i(j, 8, "element").i(0, 8, "count").i(m, 8, "material").f(0.0, 5, 1, "value");
            for (const int k : {3, 5, 6, 7, 8, 9}) l.e(c(k), 10, 3, "section value");
            l.i(0, 2, "count");
        }
        if (!put(l, "CROSS-SECTION DATA")) return false;
    }
    const auto node_block = [&](std::string_view w, ConstRealView a, bool mass) {
        unit_write_line(lu, word(w));
        if (mass) unit_write_line(lu, Line().i(t.nnpmas, 10, "count").str());
        for (std::int64_t n = 1; n <= v.nnp; ++n) {
            if (number(n) == 0 || !(mass ? has_mass(a, n) : has_values(a, n))) continue;
            Line l;
            l.i(number(n), 5, "node");
            if (mass) l.i(0, 5, "count");
            for (int k = 1; k <= 6; ++k) l.e(a[6 * (n - 1) + k], 10, 3, "value");
            if (!put(l, w)) return false;
        }
        return true;
    };
    if (t.springs > 0 && !node_block("SPRING ELEMENTS", t.adstif, false)) return false;
    if (t.nnpmas > 0 && !node_block("MASS", t.admass, true)) return false;
    if (t.dampers > 0 && !node_block("DAMP", t.addamp, false)) return false;
    unit_write_line(lu, word("ENDDESCRIPTION"));
    return true;
}

bool DERWRI(const std::array<std::string, 3>& title, const ModelView& v, const Tables& t, int lu,
            xport::Roundings& rounded) {
    const auto put = [&](const Line& l, std::string_view rec) { return xport::put(l, lu, rec, &rounded); };
    WrittenNodes written(t, v.nnp);
    // Element groups: the (material row, geometry) pairs by first use.
    std::map<std::pair<Word, Word>, std::int64_t> seen;
    std::vector<std::int64_t> group(static_cast<std::size_t>(t.nb + 1), 0);
    std::vector<std::pair<Word, Word>> groups;
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        const std::pair<Word, Word> key{iw_at(t.ieldat, 3 * (j - 1) + 2), iw_at(t.ieldat, 3 * (j - 1) + 3)};
        const auto [at, added] = seen.try_emplace(key, static_cast<std::int64_t>(groups.size() + 1));
        if (added) groups.push_back(key);
        group[static_cast<std::size_t>(j)] = at->second;
    }
    // Boundary rows: nodes with a fixed degree of freedom.
    const auto number = [&](std::int64_t n) { return t.number[static_cast<std::size_t>(n)]; };
    std::vector<std::int64_t> brows;
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int k = 1; k <= 6 && number(n) != 0; ++k)
            if (iw_at(t.msc, 6 * (n - 1) + k) != 2) {
                brows.push_back(n);
                break;
            }
    unit_write_line(lu, word("DERAP4"));
    for (std::size_t k = 0; k < 2; ++k) unit_write_line(lu, xport::title72(title, k));
    unit_write_line(lu, word("KONTROLLDATA"));
    if (!put(ints({t.nodes + t.nb, t.nb, static_cast<std::int64_t>(groups.size()), static_cast<std::int64_t>(brows.size()),
                   v.necc, 0, 0, 0, 0, 0, 0, 0, 0, 0, t.nb},
                  5),
             "KONTROLLDATA"))
        return false;
    unit_write_line(lu, word("KNUTEPUNKTER"));
    for (std::int64_t n = 1; n <= v.nnp + t.nb; ++n) {
        if (number(n) == 0) continue;
        Line l;
        l.i(number(n), 10, "node").e(t.coordi[3 * (n - 1) + 1], 15, 4, "coordinate").e(t.coordi[3 * (n - 1) + 2], 15, 4, "coordinate");
        l.e(t.coordi[3 * (n - 1) + 3] + 50.0, 15, 4, "coordinate");
        if (!written.put(l, lu, "KNUTEPUNKTER", n)) return false;
    }
    // The z written is z + 50: the vectors between nodes are the model's.
    tally_beams(t, written, "KNUTEPUNKTER", "KNUTEPUNKTER", rounded);
    unit_write_line(lu, word("ELEMENTDATA"));
    for (std::int64_t j = 1; j <= t.nb; ++j) {
        Line l;
        l.i(j, 10, "element");
        for (int k = 1; k <= 3; ++k) l.i(number(iw_at(t.mnpc3, 3 * (j - 1) + k)), 10, "node");
        l.i(group[static_cast<std::size_t>(j)], 10, "group").i(0, 5, "count").i(0, 2, "count").i(0, 2, "count").i(0, 2, "count");
        if (!put(l, "ELEMENTDATA")) return false;
    }
    unit_write_line(lu, word("ELEMENT GRUPPE DATA"));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const std::int64_t m = groups[k].first, g = groups[k].second;
        const auto c = [&](int i) { return t.cropar[11 * (g - 1) + i]; };
        const auto x = [&](int i) { return t.emadat[7 * (m - 1) + i]; };
        Line a, b;
        a.i(static_cast<std::int64_t>(k + 1), 3, "group");
        for (const double val : {x(1), x(2), c(3), c(6), c(7), c(5)}) a.e(val, 10, 3, "group value");
        for (const double val : {c(8), c(9), x(3), c(5)}) b.e(val, 10, 3, "group value");
        if (!put(a, "ELEMENT GRUPPE DATA") || !put(b, "ELEMENT GRUPPE DATA")) return false;
    }
    if (v.necc > 0) {
        unit_write_line(lu, word("EKSENTRISITETER"));
        for (std::int64_t j = 1; j <= t.nb; ++j) {
            double sq = 0.0;
            for (int k = 1; k <= 6; ++k) sq += t.eccdat[6 * (j - 1) + k] * t.eccdat[6 * (j - 1) + k];
            if (!(sq > kSingle1em20)) continue;
            Line l;
            l.i(j, 10, "element");
            for (int k = 1; k <= 6; ++k) l.e(t.eccdat[6 * (j - 1) + k], 11, 3, "eccentricity");
            if (!put(l, "EKSENTRISITETER")) return false;
        }
    }
    if (!brows.empty()) {
        unit_write_line(lu, word("RANDBETINGELSER"));
        for (const std::int64_t n : brows) {
            Line l;
            l.i(number(n), 10, "node");
            for (int k = 1; k <= 6; ++k) l.i(iw_at(t.msc, 6 * (n - 1) + k) == 0 ? 1 : 0, k == 1 ? 10 : 1, "code");
            if (!put(l, "RANDBETINGELSER")) return false;
            Line z;
            for (int k = 0; k < 6; ++k) z.f(0.0, 7, 1, "value");
            unit_write_line(lu, z.str());
        }
    }
    unit_write_line(lu, word("SYSTEM REDUKSJON"));
    unit_write_line(lu, ints({0, 0}, 5).str());
    unit_write_line(lu, word("ANTALL EGENVEKTORER"));
    unit_write_line(lu, ints({6, 0, 0, 0, 1, 1, 0}, 5).str());
    unit_write_line(lu, word("FREKVENSOMR]DER"));
    Line f;
    f.f(0.0, 10, 3, "value").f(20.0, 10, 3, "value");
    for (const int x : {1, 1, 1, 0, 0}) f.i(x, 5, "count");
    unit_write_line(lu, f.str());
    unit_write_line(lu, word("KONTROLL FOR LASTER"));
    unit_write_line(lu, ints({1, 0, 0}, 5).str());
    return true;
}

// The members left on a node that an element the file leaves out held, and
// nothing else holds, named as mechanisms: the beams are written, and with
// GROUND the springs and dampers to ground.
void tell_hanging(const xport::ModelView& v, const HingeJoins& joins, bool ground, int lpu, WrittenLosses& losses) {
    const auto n = static_cast<std::size_t>(v.nel) + 1;
    std::vector<char> written(n, 0), holder(n, 0);
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        const Word t = iw_at(v.meltyp, e);
        written[static_cast<std::size_t>(e)] =
            t == elt::kBeam || (ground && (t == elt::kSpringToGround || t == elt::kOneNodeElement)) ? 1 : 0;
        holder[static_cast<std::size_t>(e)] = !joins.spring(e) && xport::holds_nodes(v, e) ? 1 : 0;
    }
    xport::tell_hanging(v, written, holder, &joins, lpu, losses);
}

constexpr std::string_view kNames[] = {"TIMBA ", "DERAP ", "HESTOR"};

template <class T, class View>
std::vector<T> copy_of(View a) {
    std::vector<T> c(static_cast<std::size_t>(a.size()));
    if constexpr (std::is_same_v<T, double>) {
        for (std::int64_t k = 1; k <= a.size(); ++k) c[static_cast<std::size_t>(k - 1)] = a[k];
    } else {
        std::copy(a.begin(), a.end(), c.begin());
    }
    return c;
}

// HESTORA numbers the nodes by their internal order: the order is first
// made one of a small profile, as the model's renumbering (SUBOPT) makes
// it, with its checks and failure lines, and taken only when the profile
// gets smaller, in the writer's own copies of the node rows
// (V.REORDERED); the model keeps its order.
bool order_for_profile(const ModelReader& m, ModelView& v, int lpu) {
    Scratch scratch(m, Release::Clean);
    NodeOrder order;
    if (!profile_order(m, scratch, order)) {
        fail_set(lpu, "SUBOPT", m.status());
        return false;
    }
    if (order.accepted) {
        ModelView::NodeOrder o;
        o.mnpc = copy_of<Word>(m.array(arr::MNPC));
        o.mnpex = copy_of<Word>(m.array(arr::MNPEX));
        o.nboun = copy_of<Word>(m.array(arr::NBOUN));
        o.tcoord = copy_of<double>(m.array(arr::TCOORD));
        o.tnmass = copy_of<double>(m.array(arr::TNMASS));
        o.conloa = copy_of<double>(m.array(arr::CONLOA));
        if (!m.ok()) {
            fail_set(lpu, "SUBOPT", m.status());
            return false;
        }
        move_to_order(order, {.mnpc = o.mnpc,
                              .mpmnpc = m.array(arr::MPMNPC),
                              .mnpex = o.mnpex,
                              .nboun = o.nboun,
                              .tcoord = RealView(std::span<double>(o.tcoord)),
                              .tnmass = RealView(std::span<double>(o.tnmass)),
                              .conloa = RealView(std::span<double>(o.conloa))});
        v.reordered = std::move(o);
    }
    scratch.release();
    if (!m.ok()) {
        fail_set(lpu, "SUBOPT", m.status());
        return false;
    }
    return true;
}

void write_program(Program p, const ModelReader& model, const std::array<std::string, 3>& title) {
    static constexpr std::string_view kFiles[] = {"timba.inp", "derap.inp", "hestora.inp"};
    const auto idx = static_cast<std::size_t>(p);
    const int lpu = model.lpu();
    const auto failed = [&] { fail_old_spaced(lpu, kNames[idx], model.status()); };
    ModelView v;
    if (p == Program::Hestora && !order_for_profile(model, v, lpu)) return failed();
    if (!xport::read_model(model, v)) return failed();
    if (!xport::references_inside(v)) return failed();
    Tables t;
    t.joins = xport::hinge_joins(model, v);
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        if (!t.joins.joined_away(n)) ++t.nodes;
    const std::vector<std::int64_t> rows = material_rows(v, t.nmat);
    for (std::int64_t e = 1; e <= v.nel; ++e)
        if (iw_at(v.meltyp, e) == elt::kBeam) ++t.nb;
    Sections sections;
    if (!section_rows(v, sections, lpu, kNames[idx])) return failed();
    t.nsec = static_cast<std::int64_t>(sections.rows.size());
    if (refused(v, p, rows, sections, lpu)) return failed();
    const std::int64_t icheck = model.count(prm::ICHECK), iprint = model.count(prm::IPRINT);
    t.nnpmas = std::max<std::int64_t>(model.count(prm::NNPMAS), 0);
    if (!book_tables(model, v, t)) return failed();
    convert(model, v, rows, sections, t, p == Program::Hestora);
    if (t.joins.any()) {
        // The masses of the nodes joined to others are not written.
        t.nnpmas = 0;
        for (std::int64_t n = 1; n <= v.nnp; ++n)
            if (has_mass(t.admass, n)) ++t.nnpmas;
    }
    for (std::int64_t k = 1; k <= 50; ++k) iw_at(t.krestr, k) = iw_at(t.mpar, k) = 0;
    const std::int64_t nn = v.nnp + t.nb;
    for (const auto& [k, x] : {std::pair{1, t.nodes}, std::pair{2, t.nb}, std::pair{17, nn}, std::pair{18, std::int64_t{6}},
                               std::pair{19, nn}, std::pair{20, t.nb}})
        iw_at(t.mpar, k) = static_cast<Word>(x);
    for (const auto& [k, x] : {std::pair{3, t.springs}, std::pair{4, t.dampers}, std::pair{5, t.nnpmas},
                               std::pair{6, t.nmat}, std::pair{7, t.nsec},
                               std::pair{8, p == Program::Derap ? v.necc : t.eccentric}})
        iw_at(t.krestr, k) = static_cast<Word>(x);
    if (!model.ok()) return failed();
    if (!open_output(kFiles[idx], v.lunout, lpu)) return failed();
    bool ok = false;
    xport::Roundings rounded;
    switch (p) {
        case Program::Timba: ok = TIMWRI(title, v, t, icheck, iprint, v.lunout, rounded); break;
        case Program::Derap: ok = DERWRI(title, v, t, v.lunout, rounded); break;
        case Program::Hestora: ok = HESWRI(title, v, t, v.lunout, rounded); break;
    }
    if (!ok) return failed();
    WrittenLosses losses;
    // The beams, and but in DERAP the springs and dampers to ground (node
    // stiffness and damping), are written; what the others held and nothing
    // else holds is named.
    tell_hanging(v, t.joins, p != Program::Derap, lpu, losses);
    static constexpr std::string_view kFormats[] = {"TIMBA", "DERAP", "HESTORA"};
    if (p == Program::Derap) {
        xport::count_elements_left_out(v, {15}, kFormats[idx], t.joins, losses);
        xport::count_masses_left_out(model, v, losses);
    } else {
        xport::count_elements_left_out(v, {15, 18, 19}, kFormats[idx], t.joins, losses);
    }
    // The files have no spring between two nodes: the hinge springs are
    // fixed joints.
    xport::count_joins(model, v, t.joins, false, {.loads = false, .masses = p != Program::Derap}, losses);
    xport::count_element_masses_left_out(model, v, losses);
    if (p == Program::Hestora) losses.add("Beams with an eccentricity", t.eccentric);
    // The sections are those of the beams (numbered 1, 2, ... in the file).
    if (p == Program::Timba) losses.add("Geometries of no beam (no section)", v.nge - t.nsec);
    // The files have no end release of a beam: its hinged ends are written
    // connected.
    losses.add(loss::kHingedEnds, xport::hinged_beam_ends(model, v));
    std::int64_t prescribed = 0;
    for (std::int64_t n = 1; n <= v.nnp; ++n)
        for (int k = 1; k <= 6 && !t.joins.joined_away(n); ++k)
            if (iw_at(v.nboun, 6 * (n - 1) + k) == 2) {
                ++prescribed;
                break;
            }
    losses.add("Nodes with a prescribed motion (written fixed, no motion)", prescribed);
    xport::count_loads_left_out(model, v, {true, true, true, true}, losses);
    // The fields are the files' own (E10.1 for Poisson's ratio, E10.3 and
    // E10.2 for the others): what they round beyond 0.1 % is told.
    rounded.add_to(losses);
    if (!model.ok()) return failed();
    static constexpr std::string_view kRoutines[] = {"TIMBA", "DERAP", "HESTOR"};
    const std::string caption = "Model data the " + std::string(kFormats[idx]) + " file leaves out:";
    losses.tell(lpu, kTerminalOut, kRoutines[idx], caption);
}

}  // namespace

void TIMBA(const ModelReader& model, const std::array<std::string, 3>& title) {
    write_program(Program::Timba, model, title);
}

void DERAP(const ModelReader& model, const std::array<std::string, 3>& title) {
    write_program(Program::Derap, model, title);
}

void HESTOR(const ModelReader& model, const std::array<std::string, 3>& title) {
    write_program(Program::Hestora, model, title);
}

}  // namespace korvane
