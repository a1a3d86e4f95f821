#include "visual/display_frame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/model_words.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "datastore/text_utils.h"
#include "properties/section_properties.h"
#include "visual/display_shapes.h"
#include "visual/ls_mesh.h"

namespace korvane {
namespace {

// The element type as the frame reads it.
std::int64_t frame_type(std::int64_t t) {
    if (t == elt::kDisplayBeam492) return elt::kBeam;
    if (t > 1000) return t - 1000;
    return t;
}

bool two_node(std::int64_t t) {
    return t == elt::kBeam || t == elt::kHydroBody2 || t == elt::kVessel || t == elt::kEquipment4 ||
           t == elt::kEquipment2 || t == elt::kReferenceBeam || t == elt::kZeroLengthSpring496 ||
           t == elt::kZeroLengthSpring498;
}

// Six-node triangles (26) are drawn by their corners, node positions 1 to
// 3 (the mid-side nodes follow them, 4 on side 1-2, 5 on 2-3, 6 on 3-1).
bool drawn(std::int64_t t) {
    static constexpr std::int64_t kDrawn[] = {9,   15,  21,  24,  25,  26,  28,  49,  101, 104, 112, 120, 133,
                                              134, 150, 151, 152, 181, 301, 480, 481, 482, 491, 496, 498};
    return t > 1008 || std::find(std::begin(kDrawn), std::end(kDrawn), t) != std::end(kDrawn);
}

// The geometry arrays of the expansion.
struct Geometries {
    ConstIntArray types;
    ConstRealView values;
    std::int64_t nge = 0, mxgepr = 0;

    // Type of geometry G (0 for none); value K of it (0 beyond the row).
    std::int64_t type(std::int64_t g) const {
        return g >= 1 && g <= nge && g <= static_cast<std::int64_t>(types.size()) ? types[static_cast<std::size_t>(g - 1)] : 0;
    }
    double v(std::int64_t g, std::int64_t k) const {
        if (type(g) == 0 && !(g >= 1 && g <= nge)) return 0.0;
        const std::int64_t at = mxgepr * (g - 1) + k;
        return k >= 1 && k <= mxgepr && at <= values.size() ? values[at] : 0.0;
    }
};

Geometries geometries(const ModelReader& m, GeometrySource geo) {
    Geometries g;
    g.nge = m.count(prm::NGE);
    g.mxgepr = m.count(prm::MXGEPR);
    g.types = geo.surface ? m.array(arr::MSUTYP) : m.array(arr::MGETYP);
    g.values = geo.surface ? m.array(arr::TSUGEO) : m.array(arr::TCRGEO);
    return g;
}

// A display-section row being filled; writes beyond its end are dropped.
struct Row {
    RealView r;
    std::int64_t n;
    void set(std::int64_t k, double v) const {
        if (k >= 1 && k <= n) r.set(k, v);
    }
};

// A copy of the mesh row of element I (zeros when the model has none): the
// shapes write their defaults into it, not into the model.
struct MeshRows {
    ConstIntArray rows;
    std::array<Word, 5> row(std::int64_t i) const {
        std::array<Word, 5> r{};
        if (static_cast<std::int64_t>(rows.size()) >= 5 * i)
            std::copy_n(rows.begin() + 5 * (i - 1), 5, r.begin());
        return r;
    }
};

// A line on LPU and on the terminal.
void tell(int lpu, const std::string& line) {
    unit_write_line(lpu, line);
    if (lpu != kTerminalOut) unit_write_line(kTerminalOut, line);
}

// The elements whose shape drew nothing, by kind, as MOVEXP counts them.
struct NotDrawn {
    std::int64_t panels = 0, discs = 0, short_members = 0;
    std::map<std::int64_t, std::int64_t> by_type;

    LeftOut kinds() const {
        LeftOut out{{"Stiffened panels", panels},
                    {"Soil discs and spud cans without a diameter", discs},
                    {"Two-node elements shorter than 0.0001", short_members}};
        for (const auto& [type, n] : by_type) out.emplace_back(words::capitalised(words::elements(type)), n);
        return out;
    }
};

}  // namespace

void tell_left_out(int lpu, std::string_view routine, std::string_view caption, const LeftOut& left_out) {
    if (std::none_of(left_out.begin(), left_out.end(), [](const auto& k) { return k.second > 0; })) return;
    tell(lpu, " *** Warning from routine " + std::string(routine) + " ***");
    tell(lpu, "   " + std::string(caption));
    for (const auto& [kind, n] : left_out) {
        if (n <= 0) continue;
        std::string text = kind;
        if (text.size() < 60) text.resize(60, ' ');
        tell(lpu, "   " + text + " :" + fmt::int_field(n, 10));
    }
}

bool beam_section_row(std::int64_t gt, std::span<const double> values, RealView row, std::int64_t ncropa, int lpu,
                      int& ierr) {
    const auto mxgepr = static_cast<std::int64_t>(values.size());
    auto v = [&](std::int64_t k) { return k >= 1 && k <= mxgepr ? values[static_cast<std::size_t>(k - 1)] : 0.0; };
    const Row c{row, ncropa};
    auto copy_from = [&](std::int64_t at, std::int64_t count) {
        for (std::int64_t k = 1; k <= count; ++k) c.set(at + k - 1, v(k));
    };
    double area = 0.0;
    bool general = false;
    std::vector<double> prop(64, 0.0);
    if (gt == geo::kGeneralBeam) {
        const std::int64_t k = std::lround(v(mxgepr));
        if (k == 1) {
            gt = geo::kPipe;
        } else {
            general = true;
            area = v(1);
            if (k >= 2 && k <= 5) {
                std::vector<double> row(static_cast<std::size_t>(std::max<std::int64_t>(mxgepr, 40)), 0.0);
                for (std::int64_t j = 1; j <= mxgepr; ++j) row[static_cast<std::size_t>(j - 1)] = v(j);
                int st = 0;
                GEO2CR(RealView(std::span<double>(row)), RealView(std::span<double>(prop)), static_cast<int>(k), lpu, st);
                if (st != 0) {
                    text_line(lpu, "***  ERROR IN PXTOMO      **");
                    --ierr;
                    return false;
                }
                area = prop[0];
            }
        }
    }
    if (gt == geo::kPipe && !general) {
        c.set(1, 1);
        c.set(2, v(2) * 0.5);
        c.set(3, v(6) > 1.0E-6 ? v(6) * 0.5 : v(2) * 0.5);
        c.set(4, v(3));
        if (ncropa >= 20)
            for (std::int64_t k = 7; k <= 10; ++k) c.set(k + 10, v(k));
    } else if (general) {
        const double r = std::sqrt(std::max(area, 0.0) / 3.14);
        c.set(1, 1);
        c.set(2, r);
        c.set(3, r);
        c.set(4, r / 10.0);
    } else if (gt == geo::kIProfile) {
        auto w = [&](std::int64_t k, std::int64_t alt) { return v(k) < 1.0E-6 ? v(alt) : v(k); };
        const double vals[9] = {v(5), v(3), v(1), w(14, 5), w(13, 3), w(12, 1), v(2), v(4), v(6)};
        c.set(1, 2);
        for (int k = 0; k < 9; ++k) c.set(2 + k, vals[k]);
    } else if (gt == geo::kBox) {
        auto w = [&](std::int64_t k, std::int64_t alt) { return v(k) < 0.001 ? v(alt) : v(k); };
        const double vals[9] = {v(5), v(5), v(1), w(11, 5), w(11, 5), w(10, 1), v(2), v(4), v(3)};
        c.set(1, 3);
        for (int k = 0; k < 9; ++k) c.set(2 + k, vals[k]);
    } else if (gt == geo::kLSection) {
        const double vals[9] = {v(1) + v(2), v(5), v(1) + v(2), v(5), v(7), v(9), v(10), v(13), v(11)};
        c.set(1, 6);
        for (int k = 0; k < 9; ++k) c.set(2 + k, vals[k]);
    } else if (gt == geo::kArbitraryOpen) {
        c.set(1, 4);
        copy_from(5, mxgepr);
    } else if (gt == geo::kWing) {
        c.set(1, 9);
        copy_from(2, mxgepr);
    } else if (gt == geo::kBar) {
        c.set(1, 13);
        copy_from(5, 3);
    } else if (gt == geo::kComposite) {
        c.set(1, 14);
        copy_from(5, mxgepr);
    } else {
        c.set(1, kCodeLine);  // no section rule: a straight line
    }
    return true;
}

void PXTOMO(const ModelReader& m, GeometrySource geo, const DisplayFrame& f, int lpu, int& ierr) {
    const std::int64_t nel = m.count(prm::NEL), necc = m.count(prm::NECC), ncropa = f.ncropa;
    const Geometries g = geometries(m, geo);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray melgeo = m.array(arr::MELGEO);
    const RealView crodat = f.crodat;
    const RealView eccvec = f.eccvec;
    const ConstRealView ecc = m.array(arr::ECC);
    if (!m.ok()) return;
    for (std::int64_t k = 1; k <= ncropa * nel; ++k) crodat.set(k, 0.0);
    if (ecc.size() < 9 * necc) {
        text_line(lpu, "   Eccentricity table shorter than NECC");
        --ierr;
        return;
    }
    for (std::int64_t i = 1; i <= necc; ++i)
        for (int k = 1; k <= 3; ++k) eccvec.set(3 * (i - 1) + k, ecc[9 * (i - 1) + k]);
    for (std::int64_t i = 1; i <= nel; ++i) {
        const std::int64_t t = frame_type(meltyp[static_cast<std::size_t>(i - 1)]);
        const std::int64_t ig = i <= static_cast<std::int64_t>(melgeo.size()) ? melgeo[static_cast<std::size_t>(i - 1)] : 0;
        auto v = [&](std::int64_t k) { return g.v(ig, k); };
        const Row c{crodat.from(ncropa * (i - 1) + 1), ncropa};
        auto copy_from = [&](std::int64_t at, std::int64_t count) {
            for (std::int64_t k = 1; k <= count; ++k) c.set(at + k - 1, v(k));
        };
        switch (t) {
        case elt::kReferenceBeam: case elt::kZeroLengthSpring496: case elt::kZeroLengthSpring498:
            c.set(1, display_shape_of(t));
            break;
        case elt::kMembrane: case elt::kQuadShell: case elt::kLoadQuadShell:
            if (v(2) > 1.0) {
                c.set(1, shape::kStiffenedPlate);
                copy_from(5, g.mxgepr);
            } else {
                c.set(1, display_shape_of(t));
            }
            break;
        case elt::kTriShell: case elt::kTri6Shell: case elt::kLoadTriShell: case elt::kQuad8Shell:
            c.set(1, display_shape_of(t));
            break;
        case elt::kBuoyancy1:
            if (std::lround(v(1)) == 1) c.set(1, display_shape_of(t));  // a sphere
            c.set(2, v(2) * 0.5);
            break;
        case elt::kBuoyancy4:
            if (std::lround(v(1)) == 4) c.set(1, display_shape_of(t));  // a pontoon
            c.set(2, v(2));
            break;
        case elt::kIce: c.set(1, display_shape_of(t)); copy_from(2, 10); break;
        case elt::kHydroBody2: case elt::kVessel:
            c.set(1, display_shape_of(t));
            copy_from(2, std::min(g.mxgepr, ncropa));
            break;
        case elt::kEquipment4: case elt::kEquipment1: case elt::kEquipment2:
            c.set(1, static_cast<double>(display_shape_of(t)));
            copy_from(2, std::min(g.mxgepr, ncropa));
            break;
        case elt::kSolid: c.set(1, display_shape_of(t)); break;  // solids drawn as eight-node solids
        case elt::kBeam: {
            std::vector<double> vals(static_cast<std::size_t>(g.mxgepr), 0.0);
            for (std::int64_t k = 1; k <= g.mxgepr; ++k) vals[static_cast<std::size_t>(k - 1)] = v(k);
            if (!beam_section_row(g.type(ig), vals, c.r, ncropa, lpu, ierr)) return;
            break;
        }
        default: c.set(1, static_cast<double>(display_shape_of(t))); break;  // a spud can (181), or no shape
        }
    }
}

void MOVSIZ(const ModelReader& m, const DisplayFrame& f, std::int64_t& nodes, std::int64_t& polygons,
            std::int64_t& entries) {
    nodes = polygons = entries = 0;
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t ncropa = f.ncropa;
    const RealView crodat = f.crodat;
    const MeshRows mesh{m.booked(arr::MESHPR) ? m.array(arr::MESHPR) : ConstIntArray()};
    if (!m.ok()) return;
    for (std::int64_t i = 1; i <= nel; ++i) {
        ShapeCall call;
        call.cro = crodat.from(ncropa * (i - 1) + 1).first(ncropa);
        const std::array<Word, 5> row = mesh.row(i);
        const std::array<std::int64_t, 5> stored{row[0], row[1], row[2], row[3], row[4]};
        const ShapeSize s = shape_size(static_cast<int>(std::lround(call.c(1))), stored, call);
        nodes += s.nodes + 2;
        polygons += s.polygons + 1;
        entries += s.entries + 2;
    }
}

void MOVEXP(const ModelReader& m, const DisplayFrame& f, bool lines, std::int64_t& node, std::int64_t& npoly,
            std::int64_t& npart, int lpu, int& ierr) {
    const std::int64_t nel = m.count(prm::NEL), ncropa = f.ncropa;
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray melecc = m.array(arr::MELECC);
    const ConstIntArray melloc = m.array(arr::MELLOC);
    const IntArray mpart = f.mpart;
    const IntArray mppoly = f.mppoly;
    const ConstIntArray melex = m.booked(arr::MELEX) ? m.array(arr::MELEX) : IntArray();
    const ConstRealView tcoord = m.array(arr::TCOORD);
    const RealView eccvec = f.eccvec;
    const RealView crodat = f.crodat;
    const ConstRealView zloc = m.booked(arr::ZLOC) ? m.array(arr::ZLOC) : RealView();
    const MeshRows mesh{m.booked(arr::MESHPR) ? m.array(arr::MESHPR) : ConstIntArray()};
    DisplayMesh dm;
    dm.expcoo = f.expcoo;
    dm.mnpcex = f.mnpcex;
    dm.mpnpcx = f.mpnpcx;
    dm.mastel = f.mastel;
    dm.eta = f.eta;
    dm.yzloc = f.yzloc;
    dm.vrtxpr = f.vrtxpr;
    dm.mxvxpr = 1;
    if (!m.ok()) return fail(lpu, "MOVEXP", ierr);
    const ElementPlacement placement{.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = eccvec};

    auto failed = [&] {
        if (lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "  *** ERROR IN MOVEXP ***");
        }
        ierr = -1;
    };
    dm.mpnpcx[0] = 1;
    mppoly[0] = 1;
    npart = 0;
    std::array<double, 12> t{};  // the placement of the last two-node element drawn
    NotDrawn not_drawn;
    std::array<double, 50> zeros{};
    for (std::int64_t i = 1; i <= nel; ++i) {
        const std::int64_t type = frame_type(meltyp[static_cast<std::size_t>(i - 1)]);
        const bool removed = meltyp[static_cast<std::size_t>(i - 1)] == elt::kRemoved;
        const std::int64_t label = i <= static_cast<std::int64_t>(melex.size()) ? melex[static_cast<std::size_t>(i - 1)] : i;
        if (!drawn(type)) {
            if (!removed) ++not_drawn.by_type[meltyp[static_cast<std::size_t>(i - 1)]];
            mppoly[static_cast<std::size_t>(i)] = static_cast<Word>(dm.npoly);
            continue;
        }
        ShapeCall call;
        call.iel = i;
        call.label = label;
        call.lpu = lpu;
        int st = 0;
        COOELM(i, RealView(std::span<double>(call.xe)), placement, 3, 20, lpu, st);
        if (st != 0) {
            tell(lpu, "   Element " + std::to_string(label) + ": its nodes are not in the model");
            return failed();
        }
        if (two_node(type)) {
            const double dx = call.x(2, 1) - call.x(1, 1), dy = call.x(2, 2) - call.x(1, 2),
                         dz = call.x(2, 3) - call.x(1, 3);
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < 0.0001) {
                ++not_drawn.short_members;
                mppoly[static_cast<std::size_t>(i)] = static_cast<Word>(dm.npoly);
                continue;
            }
            beam_axes_from_ends(i, melloc, zloc, RealView(std::span<double>(call.xe)).first(6),
                                RealView(std::span<double>(t)), lpu, st);
            if (st != 0) {
                tell(lpu, "   Element " + std::to_string(label) + ": its local axis lies along the member");
                return failed();
            }
        }
        call.t = t;
        call.cro = crodat.from(ncropa * (i - 1) + 1).first(ncropa);
        std::array<Word, 5> mesh_row = mesh.row(i);
        call.mesh = IntArray(mesh_row);
        ++npart;
        mpart[static_cast<std::size_t>(2 * (npart - 1))] = static_cast<Word>(dm.npoly);
        const int code = static_cast<int>(std::lround(call.c(1)));
        const std::int64_t before = dm.npoly;
        append_element_shape(dm, call, st);
        if (st != 0) return failed();
        if (dm.npoly == before && !removed) {
            if (code == 21) {
                ++not_drawn.panels;
            } else if ((code == shape::kSpudCan || code == 480) && call.c(2) <= 0.0) {
                ++not_drawn.discs;
            } else {
                ++not_drawn.by_type[meltyp[static_cast<std::size_t>(i - 1)]];
            }
        }
        if (lines && (type == elt::kBeam || type == elt::kReferenceBeam)) {
            ShapeCall line = call;
            std::array<Word, 5> one{1, 0, 0, 0, 0};
            line.mesh = IntArray(one);
            line.cro = RealView(std::span<double>(zeros));
            Line(dm, line, st);
            if (st != 0) return failed();
        }
        mpart[static_cast<std::size_t>(2 * (npart - 1) + 1)] = static_cast<Word>(dm.npoly - 1);
        mppoly[static_cast<std::size_t>(i)] = static_cast<Word>(dm.npoly);
    }
    node = dm.node;
    npoly = dm.npoly;
    tell_left_out(lpu, "MOVEXP", "Elements the display mesh does not draw:", not_drawn.kinds());
}

void build_display_mesh(const ModelReader& m, GeometrySource geo, std::int64_t view, DisplayFrame& f,
                        bool& too_many_parts, int lpu, int& ierr) {
    too_many_parts = false;
    const std::int64_t nel = m.count(prm::NEL), necc = m.count(prm::NECC), mxgepr = m.count(prm::MXGEPR);
    f = DisplayFrame{};
    f.ncropa = mxgepr >= 6 ? mxgepr + 4 : 10;
    // The display's arrays are the writer's own, left booked when it ends
    // (a failure frees them).
    Scratch frame(m);
    f.crodat = frame.book(arr::CRODAT, f.ncropa * nel, "STRU");
    f.eccvec = frame.book(arr::ECCVEC, 3 * necc, "STRU");
    if (!m.ok()) return;
    PXTOMO(m, geo, f, lpu, ierr);
    if (ierr != 0) return;
    std::int64_t n = 0, p = 0, e = 0;
    MOVSIZ(m, f, n, p, e);
    f.mnpcex = frame.book(arr::MNPCEX, e, "STRU");
    f.mpnpcx = frame.book(arr::MPNPCX, p + 1, "STRU");
    f.mastel = frame.book(arr::MASTEL, n, "STRU");
    f.eta = frame.book(arr::ETA, n, "STRU");
    f.yzloc = frame.book(arr::YZLOC, 2 * n, "STRU");
    f.vrtxpr = frame.book(arr::VRTXPR, n, "STRU");
    f.expcoo = frame.book(arr::EXPCOO, 3 * n, "STRU");
    f.mpart = frame.book(arr::MPART, 2 * nel, "STRU");
    f.mppoly = frame.book(arr::MPPOLY, nel + 1, "STRU");
    if (!m.ok()) return;
    if (view == 2) unit_write_line(kTerminalOut, " IOPLin=1");
    // The LS tube mesh traces its node angles to "<result prefix>_lsmesh.txt".
    const ConstIntArray icrpre = m.booked(arr::ICRPRE) ? m.array(arr::ICRPRE) : ConstIntArray();
    std::string prefix(icrpre.size(), ' ');
    if (!icrpre.empty()) INT2CH(prefix, icrpre, static_cast<std::int64_t>(icrpre.size()), lpu, ierr);
    if (ierr != 0) return;
    prefix.resize(static_cast<std::size_t>(LENCHR(prefix)));
    set_ls_trace_file(prefix + "_lsmesh.txt");
    std::int64_t node = 1, npoly = 1, npart = 0;
    MOVEXP(m, f, view == 2, node, npoly, npart, lpu, ierr);
    close_ls_trace();
    if (ierr != 0) return;
    if (npart > nel) {
        too_many_parts = true;
        --ierr;
        return;
    }
    f.nmovnp = node - 1;
    f.npoly = npoly - 1;
    f.npart = npart;
    frame.keep();
}

namespace {

// The display nodes are joined within a tolerance below the spacing of the
// points of any one drawn face. Two points of one polygon are distinct
// corners of what the shape drew: a ring of a tube, the outline of a
// flange, the corners of a plate; joining them collapses the face (within
// its wall thickness of 0.173, a pipe of D 0.35 lost its ring of 16 points,
// 0.068 apart, and drew as a line). The points that should
// join, where two members or two pieces of one member meet, are computed
// from the same node and section and differ by rounding only, far below a
// tenth of any spacing. So the tolerance is the smallest section dimension
// or a tenth of the shortest polygon edge, whichever is less.
constexpr double kJoinFraction = 0.1;

// The length of the diagonal of the box round display nodes 1..N.
double display_extent(ConstRealView x, std::int64_t n) {
    std::array<double, 3> lo{}, hi{};
    for (std::int64_t k = 1; k <= n; ++k)
        for (std::size_t c = 0; c < 3; ++c) {
            const double v = x[3 * (k - 1) + static_cast<std::int64_t>(c) + 1];
            lo[c] = k == 1 ? v : std::min(lo[c], v);
            hi[c] = k == 1 ? v : std::max(hi[c], v);
        }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// The shortest edge of the NPOLY polygons (ENTRIES from POINTERS, 1-based,
// each closed from its last corner to its first), over the edges longer
// than a millionth of EXTENT: shorter ones are a corner given twice (a
// triangle drawn with four corners, a cone's apex), not a spacing. 1e20
// when there is none.
double smallest_spacing(ConstRealView x, ConstIntArray entries, ConstIntArray pointers, std::int64_t npoly,
                        double extent) {
    const double floor = 1.0E-6 * extent;
    const std::int64_t nx = x.size() / 3;
    const auto point = [&](std::int64_t e) { return iw_at(entries, e); };
    double best = 1.0E20;
    for (std::int64_t q = 1; q <= npoly; ++q) {
        const std::int64_t from = iw_at(pointers, q), to = iw_at(pointers, q + 1) - 1;
        if (to <= from || from < 1 || to > ssize_of(entries)) continue;
        for (std::int64_t e = from; e <= to; ++e) {
            const std::int64_t a = point(e), b = point(e == to ? from : e + 1);
            if (a < 1 || b < 1 || a > nx || b > nx) continue;
            double d2 = 0.0;
            for (std::int64_t c = 1; c <= 3; ++c) {
                const double d = x[3 * (b - 1) + c] - x[3 * (a - 1) + c];
                d2 += d * d;
            }
            const double d = std::sqrt(d2);
            if (d > floor && d < best) best = d;
        }
    }
    return best;
}

}  // namespace

void merge_display_nodes(const ModelReader& m, GeometrySource geo, DisplayFrame& f, int lpu, int& ierr) {
    const std::int64_t nmovnp = f.nmovnp, npoly = f.npoly;
    // The merge's tables stay booked after a merge that succeeded, as the
    // display has always left them; a failure frees them.
    Scratch scratch(m);
    const IntArray mnskip = scratch.book(arr::MNSKIP, nmovnp);
    const IntArray mscra = scratch.book(arr::MSCRA, nmovnp);
    if (!m.ok()) return;
    double tol = m.real_param(prm::TOLMRG);
    const RealView expcoo = f.expcoo;
    const ConstIntArray entries = f.mnpcex;
    const ConstIntArray pointers = f.mpnpcx;
    if (tol < 1.0E-20) {
        const Geometries g = geometries(m, geo);
        const double extent = display_extent(expcoo, nmovnp);
        tol = std::min(MINDIM(g.types, g.values, g.nge, g.mxgepr),
                       kJoinFraction * smallest_spacing(expcoo, entries, pointers, npoly, extent));
        // No section dimension and no spacing: a millionth of the extent of
        // the display nodes, not everything within 1e20.
        if (tol >= 1.0E20) tol = std::max(1.0E-6 * extent, 1.0E-10);
    }
    const IntArray mnpcex = f.mnpcex;
    const IntArray mpart = f.mpart;
    if (nmovnp > 0) {
        MKSKIP(expcoo, 1, nmovnp, tol, mnskip, lpu, ierr);
        if (ierr != 0) return;
        UPDNPC(mnpcex, pointers, npoly, nmovnp, mnskip, mscra, lpu, ierr);
        if (ierr != 0) return;
        std::int64_t nnew = 0;
        UPNORE(expcoo, 3, nmovnp, mnskip, nnew, lpu, ierr);
        if (ierr != 0) return;
        f.nmovnp = nnew;
    }
    if (mpart.size() >= 2) {
        mpart[0] = 1;
        mpart[1] = static_cast<Word>(npoly);
    }
    f.npart = mpart.size() >= 2 ? 1 : 0;
    scratch.keep();
}

}  // namespace korvane
