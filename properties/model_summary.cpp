#include "properties/model_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/lists.h"
#include "datastore/type_facts.h"
#include "properties/element_masses.h"
#include "properties/section_properties.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {

namespace {

// The summary's own look-ups write nothing: an array the model has not
// booked is empty, and a kernel that cannot place an element adds nothing.
constexpr int kSilent = 0;

// The positions of the quantities of a load case (ModelSummary::kLoadNames).
enum LoadSlot : std::size_t {
    kNodeForce = 0,        // fx fy fz, then mx my mz
    kNodeForceMoment = 6,  // fmx fmy fmz
    kLine = 9,             // lx ly lz
    kLineMoment = 12,      // lmx lmy lmz
    kSurface = 15,         // sx sy sz
    kSurfaceMoment = 18,   // smx smy smz
    kGravity = 21,         // gx gy gz
};

using Vec = Vec3;

double norm(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

ConstIntArray booked(const ModelReader& m, IntArrayName a) { return m.booked(a) ? m.array(a) : ConstIntArray{}; }
ConstRealView booked(const ModelReader& m, RealArrayName a) { return m.booked(a) ? m.array(a) : ConstRealView{}; }

// The tables of the mass kernels, each empty where the model has none.
MassTables silent_mass_tables(const ModelReader& m) {
    MassTables t;
    t.mxmapr = m.count(prm::MXMAPR);
    t.mxgepr = m.count(prm::MXGEPR);
    t.mnpc = booked(m, arr::MNPC);
    t.mpmnpc = booked(m, arr::MPMNPC);
    t.melecc = booked(m, arr::MELECC);
    t.melmat = booked(m, arr::MELMAT);
    t.matyp = booked(m, arr::MATYP);
    t.melgeo = booked(m, arr::MELGEO);
    t.mgetyp = booked(m, arr::MGETYP);
    t.tmapa = booked(m, arr::TMAPA);
    t.tcrgeo = booked(m, arr::TCRGEO);
    t.tcoord = booked(m, arr::TCOORD);
    t.ecc = booked(m, arr::ECC);
    return t;
}

// The kind an element type is counted under: the kinds a structure file
// keeps apart. The types of one kind are written as one record and may be
// read back as another type of it (a spring between two nodes is written
// as a beam on its spring material, an eight-node shell as a four-node one).
std::string element_kind(Word type) {
    const TypeFacts& f = type_facts(type);
    if (f.beam || (f.spring && f.nodes == 2) || type == elt::kTwoNodeSpring40) return "two-node";
    if (f.shell || type == elt::kMembrane) return "shell";
    if (f.spring && f.nodes == 1) return "ground-spring";
    return "type-" + std::to_string(type);
}

bool removed_node(ConstIntArray nboun, std::int64_t n) {
    if (ssize_of(nboun) < 6 * n) return false;
    std::int64_t codes = 0;
    for (std::int64_t k = 1; k <= 6; ++k) codes += iw_at(nboun, 6 * (n - 1) + k);
    return codes == 54;
}

bool supported_node(ConstIntArray nboun, std::int64_t n) {
    if (ssize_of(nboun) < 6 * n) return false;
    for (std::int64_t k = 1; k <= 6; ++k)
        if (iw_at(nboun, 6 * (n - 1) + k) != 0) return true;
    return false;
}

// The nodes that a prescribed motion of a single node holds (the NODEDISP,
// NODEVELO and NODEACC records of the record store, value 2 the node's
// external number), by internal number from 1. As read, these records are
// not yet decoded: a command step marks the degrees of freedom they move
// with code 2 later. Yet the node is held from the start, and a file that
// carries the motion gives its node the code: counted as supported at
// either stage, a node held by a motion hangs at neither. Empty when the
// store is gone (before a writer).
std::vector<bool> motion_held_nodes(const ModelReader& m, std::int64_t nnp) {
    std::vector<bool> held;
    if (!m.booked(arr::MFIRST) || !m.booked(arr::MLAST) || !m.booked(arr::SCRTCH) || !m.booked(arr::MNPEX)) return held;
    const ConstIntArray mfirst = m.array(arr::MFIRST);
    const ConstIntArray mlast = m.array(arr::MLAST);
    const ConstRealView recs = m.array(arr::SCRTCH);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok() || ssize_of(mnpex) < nnp) return held;
    const IdPositionIndex by_id(mnpex, nnp);
    held.assign(static_cast<std::size_t>(nnp) + 1, false);
    for (const RecordId id : {RecordId("NODEDISP"), RecordId("NODEVELO"), RecordId("NODEACC")}) {
        // The records in store order, each read as a stored record reads
        // (a count that runs past the store cut to what the store holds).
        for (std::int64_t p = 0;;) {
            NXTREC(id.id(), mfirst, mlast, recs, p);
            if (p == 0) break;
            const std::int64_t given = p >= 1 && p + 1 <= recs.size() ? record_count(recs, p) : 0;
            const std::int64_t ex = std::min(given, recs.size() - (p + 1)) >= 2 ? record_int64(recs[p + 3]) : 0;
            if (ex >= 1 && ex <= ids::kLargestId)
                if (const std::int64_t n = by_id.find(static_cast<Word>(ex)); n >= 1 && n <= nnp)
                    held[static_cast<std::size_t>(n)] = true;
        }
    }
    return held;
}

// The element's type, 0 outside the table.
Word type_of(ConstIntArray meltyp, std::int64_t e) { return e <= ssize_of(meltyp) ? iw_at(meltyp, e) : 0; }

// What the summary reads of the model, once.
struct SummaryModel {
    const ModelReader& m;
    std::int64_t nnp = 0, nel = 0;
    ConstIntArray meltyp{}, nboun{};
    MassTables t;
    ConstRealView tcoord{};
    std::vector<bool> motion_held;  // nodes held by a prescribed motion not yet decoded

    SummaryModel(const ModelReader& model, std::int64_t nodes, std::int64_t elements)
        : m(model), nnp(nodes), nel(elements), t(silent_mass_tables(model)) {
        meltyp = booked(m, arr::MELTYP);
        nboun = booked(m, arr::NBOUN);
        tcoord = t.tcoord;
        motion_held = motion_held_nodes(m, nnp);
    }
    // Whether node N has a support, or a prescribed motion holds it.
    bool held(std::int64_t n) const {
        return supported_node(nboun, n) ||
               (n < static_cast<std::int64_t>(motion_held.size()) && motion_held[static_cast<std::size_t>(n)]);
    }
    bool placed() const { return tcoord.size() > 0 && ssize_of(t.mpmnpc) >= nel + 1; }
    Vec node(std::int64_t n) const {
        if (n < 1 || 3 * n > tcoord.size()) return {};
        return {tcoord[3 * n - 2], tcoord[3 * n - 1], tcoord[3 * n]};
    }
    // Node J (1-based) of element E, 0 outside the tables.
    std::int64_t node_of(std::int64_t e, std::int64_t j) const {
        const std::int64_t at = iw_at(t.mpmnpc, e) + j - 1;
        return at >= 1 && at <= ssize_of(t.mnpc) ? iw_at(t.mnpc, at) : 0;
    }
    // The points of element E's first N nodes with their eccentricities;
    // false when they cannot be gathered.
    bool points(std::int64_t e, std::int64_t n, std::array<double, 24>& x) const {
        int st = 0;
        COOELM(e, RealView(std::span<double>(x)),
               {.mnpc = t.mnpc, .mpmnpc = t.mpmnpc, .melecc = t.melecc, .tcoord = t.tcoord, .ecc = t.ecc}, 9, n,
               kSilent, st);
        return st == 0;
    }
};

Vec point_of(const std::array<double, 24>& x, std::size_t j) { return {x[3 * j], x[3 * j + 1], x[3 * j + 2]}; }

// Each member's length between its eccentric ends (0 for other elements).
std::vector<double> member_lengths(const SummaryModel& sm) {
    std::vector<double> length(static_cast<std::size_t>(sm.nel) + 1, 0.0);
    if (!sm.placed()) return length;
    for (std::int64_t e = 1; e <= sm.nel; ++e) {
        const Word type = type_of(sm.meltyp, e);
        if (type == elt::kRemoved || element_nodes(e, sm.t.mpmnpc) != 2) continue;
        int st = 0;
        const double l = beam_length(e, sm.t, kSilent, st);
        if (st == 0 && std::isfinite(l)) length[static_cast<std::size_t>(e)] = l;
    }
    return length;
}

// A mass M at each of the points P adds to the part PART and its moments.
void add_mass(ModelSummary& s, const std::string& part, double m, std::span<const Vec> p) {
    if (!std::isfinite(m) || m == 0.0) return;
    s.mass.add(m * static_cast<double>(p.size()));
    s.totals[part].add(m * static_cast<double>(p.size()));
    static constexpr const char* kAxis[3] = {"-x", "-y", "-z"};
    for (int k = 0; k < 3; ++k) {
        ModelSummary::Total& moment = s.totals[part + kAxis[k]];
        for (const Vec& at : p) moment.add(m * at[static_cast<std::size_t>(k)], m * norm(at));
    }
}

// Whether the section or the mass of an element did not compute: its
// routine failed, or gave no number or a mass below 0.
bool section_failed(int st, double mass) { return st != 0 || !std::isfinite(mass) || mass < 0.0; }

void add_element_masses(const SummaryModel& sm, ModelSummary& s) {
    if (!sm.placed()) return;
    std::int64_t failing = 0;
    for (std::int64_t e = 1; e <= sm.nel; ++e) {
        const Word type = type_of(sm.meltyp, e);
        if (type == elt::kRemoved) continue;
        int st = 0;
        // Every beam type by its material and section (the structure file
        // writes them all as beams, read back as type 15), half at each end;
        // a shell on its corners, a share at each.
        if (type_facts(type).beam) {
            const double share = beam_mass_share(e, sm.t, kSilent, st);
            const Vec ends[2] = {sm.node(sm.node_of(e, 1)), sm.node(sm.node_of(e, 2))};
            if (section_failed(st, share)) ++failing;
            if (st == 0) add_mass(s, "mass-elements", share, ends);
        } else if (type == elt::kMembrane || type == elt::kQuadShell || type == elt::kTriShell ||
                   type == elt::kTri6Shell || type == elt::kQuad8Shell) {
            const double mass = shell_mass_on_corners(e, sm.t, kSilent, st);
            const std::int64_t n = element_nodes(e, sm.t.mpmnpc);
            const std::int64_t step = n > 4 ? 2 : 1, corners = n > 4 ? n / 2 : n;
            std::vector<Vec> at;
            for (std::int64_t j = 1; j <= n; j += step) at.push_back(sm.node(sm.node_of(e, j)));
            if (section_failed(st, mass)) ++failing;
            if (st == 0 && corners > 0) add_mass(s, "mass-elements", mass / static_cast<double>(corners), at);
        }
    }
    // Told only when there are any: a model every reader and command leaves
    // is one of none.
    if (failing > 0) s.totals["sections-failing"].add(static_cast<double>(failing));
}

void add_masses(const SummaryModel& sm, const std::vector<double>& length, ModelSummary& s) {
    add_element_masses(sm, s);
    const ConstRealView tnmass = booked(sm.m, arr::TNMASS);
    if (tnmass.size() >= 6 * sm.nnp)
        for (std::int64_t n = 1; n <= sm.nnp; ++n)
            if (!removed_node(sm.nboun, n)) {
                const Vec at[1] = {sm.node(n)};
                add_mass(s, "mass-nodes", tnmass[6 * (n - 1) + 1], at);
            }
    const ConstRealView adma = booked(sm.m, arr::ADMA);
    const std::int64_t width = sm.m.count(prm::MXADPR);
    if (width >= 1 && adma.size() >= width * sm.nel && sm.placed())
        for (std::int64_t e = 1; e <= sm.nel; ++e) {
            const double l = length[static_cast<std::size_t>(e)];
            if (type_of(sm.meltyp, e) == elt::kRemoved || l == 0.0) continue;
            const Vec ends[2] = {sm.node(sm.node_of(e, 1)), sm.node(sm.node_of(e, 2))};
            add_mass(s, "mass-added", adma[width * (e - 1) + 1] * l / 2, ends);
        }
}

// Whether element E's material gives a beam its bending stiffness (a
// spring between two nodes, written as a beam on its spring material, has
// no section to bend).
bool bending_material(const MassTables& t, std::int64_t e) {
    const std::int64_t m = e <= ssize_of(t.melmat) ? iw_at(t.melmat, e) : 0;
    const Word type = m >= 1 && m <= ssize_of(t.matyp) ? iw_at(t.matyp, m) : 0;
    return type == mat::kElasticPlastic || type == mat::kElastic || type == mat::kCompS;
}

// The sum over the beams of Iy ey ey' + Iz ez ez' in global axes.
void add_inertia(const SummaryModel& sm, ModelSummary& s) {
    if (!sm.placed()) return;
    // A model without local axes has none for any beam.
    const ConstIntArray booked_melloc = booked(sm.m, arr::MELLOC);
    std::vector<Word> no_axes;
    if (ssize_of(booked_melloc) < sm.nel) no_axes.assign(static_cast<std::size_t>(sm.nel), 0);
    const ConstIntArray melloc = no_axes.empty() ? ConstIntArray(booked_melloc) : ConstIntArray(no_axes);
    const ConstRealView zloc = booked(sm.m, arr::ZLOC);
    const std::int64_t nge = sm.t.mxgepr > 0 ? sm.t.tcrgeo.size() / sm.t.mxgepr : 0;
    // Each geometry's Iy and Iz, worked out once (NaN: none).
    std::vector<std::array<double, 2>> moments(static_cast<std::size_t>(nge) + 1, {NAN, NAN});
    std::vector<bool> done(static_cast<std::size_t>(nge) + 1, false);
    const auto inertias = [&](std::int64_t g) {
        const auto k = static_cast<std::size_t>(g);
        if (done[k]) return moments[k];
        done[k] = true;
        const int type = g <= ssize_of(sm.t.mgetyp) ? iw_at(sm.t.mgetyp, g) : 0;
        std::vector<double> row(static_cast<std::size_t>(sm.t.mxgepr));
        for (std::int64_t w = 1; w <= sm.t.mxgepr; ++w) row[static_cast<std::size_t>(w - 1)] = sm.t.tcrgeo[(g - 1) * sm.t.mxgepr + w];
        if (type == geo::kGeneralBeam) {
            if (row.size() >= 4) moments[k] = {row[2], row[3]};
            return moments[k];
        }
        std::array<double, 60> prop{};
        prop.fill(NAN);
        int st = 0;
        GEO2CR(RealView(std::span<double>(row)), RealView(std::span<double>(prop)), type, kSilent, st);
        // An L-section's slots 3 and 4 are its principal moments; 13 and 14
        // those about its own axes.
        if (st == 0) moments[k] = type == geo::kLSection ? std::array<double, 2>{prop[12], prop[13]}
                                                         : std::array<double, 2>{prop[2], prop[3]};
        return moments[k];
    };
    static constexpr const char* kNames[6] = {"inertia-xx", "inertia-yy", "inertia-zz",
                                              "inertia-xy", "inertia-xz", "inertia-yz"};
    for (std::int64_t e = 1; e <= sm.nel; ++e) {
        const Word type = type_of(sm.meltyp, e);
        if (type == elt::kRemoved || !type_facts(type).beam || element_nodes(e, sm.t.mpmnpc) != 2) continue;
        const std::int64_t g = e <= ssize_of(sm.t.melgeo) ? iw_at(sm.t.melgeo, e) : 0;
        if (g < 1 || g > nge || !bending_material(sm.t, e)) continue;
        const std::array<double, 2> i = inertias(g);
        const double iy = i[0], iz = i[1];
        if (!std::isfinite(iy) || !std::isfinite(iz)) continue;
        std::array<double, 24> x{};
        if (!sm.points(e, 2, x)) continue;
        std::array<double, 12> tb{};
        int st = 0;
        beam_axes_from_ends(e, melloc, zloc, RealView(std::span<double>(x)).first(6), RealView(std::span<double>(tb)),
                            kSilent, st);
        if (st != 0) continue;
        const Vec ey = {tb[1], tb[4], tb[7]}, ez = {tb[2], tb[5], tb[8]};
        const auto term = [&](int a, int b) {
            const auto i = static_cast<std::size_t>(a), j = static_cast<std::size_t>(b);
            return iy * ey[i] * ey[j] + iz * ez[i] * ez[j];
        };
        const double terms[6] = {term(0, 0), term(1, 1), term(2, 2), term(0, 1), term(0, 2), term(1, 2)};
        for (int k = 0; k < 6; ++k) s.totals[kNames[k]].add(terms[k], std::fabs(iy) + std::fabs(iz));
    }
}

// The element ends on nodes that no other element uses and that have no
// support (nor a prescribed motion). An element joins a node once however often it names it, and one
// that names a single node more than once (a beam from a node to itself)
// joins nothing; a spring to ground holds its node.
void add_hanging_ends(const SummaryModel& sm, ModelSummary& s) {
    ModelSummary::Total& hanging = s.totals["ends-hanging"];
    if (ssize_of(sm.t.mpmnpc) < sm.nel + 1) return;
    std::vector<std::int32_t> uses(static_cast<std::size_t>(sm.nnp) + 1, 0);
    std::vector<std::int64_t> nodes;
    // The distinct nodes of element E into NODES (none for an element that
    // names one node twice or more).
    const auto distinct_nodes = [&](std::int64_t e) {
        nodes.clear();
        const std::int64_t n = element_nodes(e, sm.t.mpmnpc);
        for (std::int64_t j = 1; j <= n; ++j)
            if (const std::int64_t node = sm.node_of(e, j); node >= 1 && node <= sm.nnp) nodes.push_back(node);
        const std::size_t named = nodes.size();
        std::sort(nodes.begin(), nodes.end());
        nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
        if (nodes.size() == 1 && named > 1) nodes.clear();
    };
    for (std::int64_t e = 1; e <= sm.nel; ++e) {
        if (type_of(sm.meltyp, e) == elt::kRemoved) continue;
        distinct_nodes(e);
        for (const std::int64_t node : nodes) ++uses[static_cast<std::size_t>(node)];
    }
    for (std::int64_t e = 1; e <= sm.nel; ++e) {
        if (type_of(sm.meltyp, e) == elt::kRemoved) continue;
        distinct_nodes(e);
        for (const std::int64_t node : nodes)
            if (uses[static_cast<std::size_t>(node)] == 1 && !sm.held(node)) hanging.add(1.0);
    }
}

// A point of a shell's parameter plane: the weights of its nodes (N) and
// of its corners (C, for the corner values of a pressure), the derivatives
// of N along the two parameters, and the quadrature weight.
struct ShellPoint {
    std::array<double, 8> n{}, dn1{}, dn2{};
    std::array<double, 4> c{};
    double weight = 0.0;
};

// The quadrature points of a shell of NODES nodes (3, 4, 6 or 8; a mid-side
// node after each corner in the six- and eight-node shells): 2 by 2 Gauss
// points on a four-node quadrilateral, 3 by 3 on an eight-node one (its
// geometry by the quadratic shape functions, its corner values bilinear),
// the seven-point rule of degree 5 on a triangle (its geometry linear or
// quadratic, its corner values linear).
std::vector<ShellPoint> shell_points(std::int64_t nodes) {
    std::vector<ShellPoint> out;
    if (nodes == 4 || nodes == 8) {
        const double g2 = 1.0 / std::sqrt(3.0), g3 = std::sqrt(0.6);
        const std::vector<std::pair<double, double>> gauss =
            nodes == 4 ? std::vector<std::pair<double, double>>{{-g2, 1.0}, {g2, 1.0}}
                       : std::vector<std::pair<double, double>>{{-g3, 5.0 / 9}, {0.0, 8.0 / 9}, {g3, 5.0 / 9}};
        static constexpr double kXi[4] = {-1, 1, 1, -1}, kEta[4] = {-1, -1, 1, 1};
        for (const auto& [xi, wx] : gauss)
            for (const auto& [eta, wy] : gauss) {
                ShellPoint q;
                q.weight = wx * wy;
                for (std::size_t i = 0; i < 4; ++i) q.c[i] = (1 + xi * kXi[i]) * (1 + eta * kEta[i]) / 4;
                if (nodes == 4) {
                    for (std::size_t i = 0; i < 4; ++i) {
                        q.n[i] = q.c[i];
                        q.dn1[i] = kXi[i] * (1 + eta * kEta[i]) / 4;
                        q.dn2[i] = kEta[i] * (1 + xi * kXi[i]) / 4;
                    }
                } else {
                    for (std::size_t i = 0; i < 4; ++i) {
                        const double a = kXi[i], b = kEta[i];
                        q.n[2 * i] = (1 + xi * a) * (1 + eta * b) * (xi * a + eta * b - 1) / 4;
                        q.dn1[2 * i] = a * (1 + eta * b) * (2 * xi * a + eta * b) / 4;
                        q.dn2[2 * i] = b * (1 + xi * a) * (xi * a + 2 * eta * b) / 4;
                        // The mid-side node between corner i and the next.
                        const double ma = (a + kXi[(i + 1) % 4]) / 2, mb = (b + kEta[(i + 1) % 4]) / 2;
                        const std::size_t m = 2 * i + 1;
                        if (ma == 0.0) {
                            q.n[m] = (1 - xi * xi) * (1 + eta * mb) / 2;
                            q.dn1[m] = -xi * (1 + eta * mb);
                            q.dn2[m] = mb * (1 - xi * xi) / 2;
                        } else {
                            q.n[m] = (1 + xi * ma) * (1 - eta * eta) / 2;
                            q.dn1[m] = ma * (1 - eta * eta) / 2;
                            q.dn2[m] = -eta * (1 + xi * ma);
                        }
                    }
                }
                out.push_back(q);
            }
    } else if (nodes == 3 || nodes == 6) {
        constexpr double a1 = 0.0597158717, b1 = 0.4701420641, w1 = 0.1323941527;
        constexpr double a2 = 0.7974269853, b2 = 0.1012865073, w2 = 0.1259391805;
        const double rule[7][4] = {{1.0 / 3, 1.0 / 3, 1.0 / 3, 0.225}, {a1, b1, b1, w1}, {b1, a1, b1, w1},
                                   {b1, b1, a1, w1},                 {a2, b2, b2, w2}, {b2, a2, b2, w2},
                                   {b2, b2, a2, w2}};
        for (const auto& r : rule) {
            ShellPoint q;
            q.weight = r[3] / 2;  // the parameter triangle's area is 1/2
            const double l[3] = {r[0], r[1], r[2]};
            // The parameters are l[1] and l[2]; l[0] = 1 - l[1] - l[2].
            static constexpr double kD1[3] = {-1, 1, 0}, kD2[3] = {-1, 0, 1};
            for (std::size_t i = 0; i < 3; ++i) q.c[i] = l[i];
            if (nodes == 3) {
                for (std::size_t i = 0; i < 3; ++i) {
                    q.n[i] = l[i];
                    q.dn1[i] = kD1[i];
                    q.dn2[i] = kD2[i];
                }
            } else {
                for (std::size_t i = 0; i < 3; ++i) {
                    const std::size_t j = (i + 1) % 3, m = 2 * i + 1;
                    q.n[2 * i] = l[i] * (2 * l[i] - 1);
                    q.dn1[2 * i] = (4 * l[i] - 1) * kD1[i];
                    q.dn2[2 * i] = (4 * l[i] - 1) * kD2[i];
                    q.n[m] = 4 * l[i] * l[j];
                    q.dn1[m] = 4 * (kD1[i] * l[j] + l[i] * kD1[j]);
                    q.dn2[m] = 4 * (kD2[i] * l[j] + l[i] * kD2[j]);
                }
            }
            out.push_back(q);
        }
    }
    return out;
}

// The force and its moment about the origin of a traction over the shell of
// the node points X: a pressure P at the corners along the shell's normal
// (VECTOR false), or the load vector given by P's first three words per
// unit of area (VECTOR true).
void surface_resultant(const std::vector<Vec>& x, const std::array<double, 4>& p, bool vector, Vec& force,
                       Vec& moment) {
    force = {};
    moment = {};
    for (const ShellPoint& q : shell_points(static_cast<std::int64_t>(x.size()))) {
        Vec at{}, d1{}, d2{};
        double pressure = 0.0;
        for (std::size_t j = 0; j < x.size(); ++j)
            for (std::size_t k = 0; k < 3; ++k) {
                at[k] += q.n[j] * x[j][k];
                d1[k] += q.dn1[j] * x[j][k];
                d2[k] += q.dn2[j] * x[j][k];
            }
        for (std::size_t i = 0; i < 4; ++i) pressure += q.c[i] * p[i];
        const Vec normal = cross(d1, d2);  // the area element's normal times its size
        Vec t{};
        for (std::size_t k = 0; k < 3; ++k) t[k] = q.weight * (vector ? p[k] * norm(normal) : pressure * normal[k]);
        const Vec m = cross(at, t);
        for (std::size_t k = 0; k < 3; ++k) {
            force[k] += t[k];
            moment[k] += m[k];
        }
    }
}

struct CaseArrays {
    std::int64_t node_rows = 0, element_rows = 0;
    ConstRealView conloa{}, disloa{}, surloa{}, volmlo{};
    ConstIntArray mlotyp{};
};

void add_node_loads(const SummaryModel& sm, const CaseArrays& a, std::int64_t c, ModelSummary::Case& lc) {
    if (a.conloa.size() < 6 * a.node_rows * c) return;
    for (std::int64_t n = 1; n <= std::min(sm.nnp, a.node_rows); ++n) {
        if (removed_node(sm.nboun, n)) continue;
        const std::int64_t row = 6 * (a.node_rows * (c - 1) + n - 1);
        Vec f{};
        for (std::size_t k = 0; k < 6; ++k) {
            const double v = a.conloa[row + static_cast<std::int64_t>(k) + 1];
            lc.loads[kNodeForce + k].add(v);
            if (k < 3) f[k] = v;
        }
        const Vec at = sm.node(n);
        const Vec m = cross(at, f);
        for (std::size_t k = 0; k < 3; ++k) lc.loads[kNodeForceMoment + k].add(m[k], norm(at) * norm(f));
    }
}

// A line load linear from Q1 at P1 to Q2 at P2: its moment about the origin
// is L (P1 x Q1 / 3 + (P1 x Q2 + P2 x Q1) / 6 + P2 x Q2 / 3).
void add_line_load(const SummaryModel& sm, const CaseArrays& a, std::int64_t row, std::int64_t e, double length,
                   ModelSummary::Case& lc) {
    Vec q1{}, q2{};
    for (std::size_t k = 0; k < 3; ++k) {
        q1[k] = a.disloa[row + static_cast<std::int64_t>(k) + 1];
        q2[k] = a.disloa[row + static_cast<std::int64_t>(k) + 4];
        lc.loads[kLine + k].add((q1[k] + q2[k]) / 2 * length);
    }
    if (length == 0.0 || (q1 == Vec{} && q2 == Vec{})) return;
    std::array<double, 24> x{};
    if (!sm.points(e, 2, x)) return;
    const Vec p1 = point_of(x, 0), p2 = point_of(x, 1);
    const Vec a11 = cross(p1, q1), a12 = cross(p1, q2), a21 = cross(p2, q1), a22 = cross(p2, q2);
    const double scale = length * std::max(norm(p1), norm(p2)) * (norm(q1) + norm(q2)) / 2;
    for (std::size_t k = 0; k < 3; ++k)
        lc.loads[kLineMoment + k].add(length * ((a11[k] + a22[k]) / 3 + (a12[k] + a21[k]) / 6), scale);
}

void add_surface_load(const SummaryModel& sm, const CaseArrays& a, std::int64_t row, std::int64_t e,
                      ModelSummary::Case& lc) {
    std::array<double, 4> p{};
    bool any = false;
    for (std::int64_t k = 1; k <= 6; ++k) {
        const double v = a.surloa[row + k];
        if (k <= 4) p[static_cast<std::size_t>(k - 1)] = v;
        any = any || v != 0.0;
    }
    const std::int64_t n = element_nodes(e, sm.t.mpmnpc);
    if (!any || !sm.placed() || (n != 3 && n != 4 && n != 6 && n != 8)) return;
    std::array<double, 24> all{};
    if (!sm.points(e, n, all)) return;
    std::vector<Vec> at;
    for (std::int64_t j = 0; j < n; ++j) at.push_back(point_of(all, static_cast<std::size_t>(j)));
    const std::int64_t word = row / 6 + 1;  // the element's row of MLOTYP
    const bool vector = word <= ssize_of(a.mlotyp) && iw_at(a.mlotyp, word) == 0;
    Vec force{}, moment{};
    surface_resultant(at, p, vector, force, moment);
    double reach = 0.0;
    for (const Vec& c : at) reach = std::max(reach, norm(c));
    for (std::size_t k = 0; k < 3; ++k) {
        lc.loads[kSurface + k].add(force[k], norm(force));
        lc.loads[kSurfaceMoment + k].add(moment[k], reach * norm(force));
    }
}

void add_cases(const SummaryModel& sm, const std::vector<double>& length, bool read, ModelSummary& s) {
    const std::int64_t nldcs = sm.m.count(prm::NLDCS);
    const ConstIntArray mexloa = booked(sm.m, arr::MEXLOA);
    CaseArrays a;
    a.conloa = booked(sm.m, arr::CONLOA);
    a.disloa = booked(sm.m, arr::DISLOA);
    a.surloa = booked(sm.m, arr::SURLOA);
    a.volmlo = booked(sm.m, arr::VOLMLO);
    a.mlotyp = booked(sm.m, arr::MLOTYP);
    // The rows of a case: as read, with room for the nodes and elements
    // that refinement and piles add, where the model books it (NNPLOA,
    // NELLOA); as written, the nodes and elements.
    a.node_rows = read ? std::max(sm.m.count(prm::NNPLOA), sm.nnp) : sm.nnp;
    a.element_rows = read ? std::max(sm.m.count(prm::NELLOA), sm.nel) : sm.nel;
    for (std::int64_t c = 1; c <= nldcs; ++c) {
        ModelSummary::Case lc;
        lc.id = c <= ssize_of(mexloa) ? iw_at(mexloa, c) : c;
        add_node_loads(sm, a, c, lc);
        for (std::int64_t e = 1; e <= std::min(sm.nel, a.element_rows); ++e) {
            if (type_of(sm.meltyp, e) == elt::kRemoved) continue;
            const std::int64_t row = 6 * (a.element_rows * (c - 1) + e - 1);
            if (a.disloa.size() >= row + 6) add_line_load(sm, a, row, e, length[static_cast<std::size_t>(e)], lc);
            if (a.surloa.size() >= row + 6) add_surface_load(sm, a, row, e, lc);
        }
        if (a.volmlo.size() >= 3 * c)
            for (std::size_t k = 0; k < 3; ++k)
                lc.loads[kGravity + k].add(a.volmlo[3 * (c - 1) + static_cast<std::int64_t>(k) + 1]);
        s.cases.push_back(lc);
    }
}

void append_number(std::string& out, double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.push_back(' ');
    out.append(buf, r.ptr);
}

}  // namespace

ModelSummary summarize_model(const ModelReader& m, SummaryStage stage) {
    ModelSummary s;
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    if (!m.ok()) return s;
    const SummaryModel sm(m, nnp, nel);
    for (std::int64_t n = 1; n <= nnp; ++n)
        if (!removed_node(sm.nboun, n)) ++s.nodes;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (const Word type = type_of(sm.meltyp, e); type != elt::kRemoved) ++s.elements[std::string(element_kind(type))];
    const std::vector<double> length = member_lengths(sm);
    for (std::int64_t e = 1; e <= nel; ++e) s.length.add(length[static_cast<std::size_t>(e)]);
    add_masses(sm, length, s);
    add_inertia(sm, s);
    add_hanging_ends(sm, s);
    add_cases(sm, length, stage == SummaryStage::Read, s);
    return s;
}

std::string summary_text(const ModelSummary& s, std::string_view stage) {
    std::string out;
    out.append("stage ").append(stage).append("\nnodes ").append(std::to_string(s.nodes)).append("\n");
    for (const auto& [type, n] : s.elements)
        out.append("elements ").append(type).append(" ").append(std::to_string(n)).append("\n");
    for (const ModelSummary::Case& c : s.cases) {
        out.append("case ").append(std::to_string(c.id));
        for (std::size_t k = 0; k < c.loads.size(); ++k) {
            out.append(" ").append(ModelSummary::kLoadNames[k]);
            append_number(out, c.loads[k].sum);
            append_number(out, c.loads[k].abs);
        }
        out.append("\n");
    }
    out.append("mass");
    append_number(out, s.mass.sum);
    append_number(out, s.mass.abs);
    out.append("\nlength");
    append_number(out, s.length.sum);
    append_number(out, s.length.abs);
    out.append("\n");
    for (const auto& [name, t] : s.totals) {
        out.append("total ").append(name);
        append_number(out, t.sum);
        append_number(out, t.abs);
        out.append("\n");
    }
    return out;
}

}  // namespace korvane
