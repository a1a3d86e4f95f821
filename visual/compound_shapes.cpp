#include "visual/compound_shapes.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/slot_pair.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "visual/display_frame.h"
#include "visual/plate_shapes.h"
#include "visual/quad_mesher.h"

namespace korvane {
namespace {

constexpr double kTwoPiShort = 6.28318;

void box_failure(const ShapeCall& call, int& ierr) {
    fail(call.lpu, "B O X ", ierr);
}

bool has_room(const DisplayMesh& dm, const ShapeCall& call, std::int64_t nodes, std::int64_t polys,
              std::string_view routine, int& ierr) {
    return mesh_room(dm, call, nodes, polys, 4 * polys, "*** ERROR IN " + std::string(routine) + " ***", ierr);
}

// Where the rings of an annulus lie: about CENTRE in the plane of the axes
// A (local x, y, z rows, column by column), NR rings of N nodes, each node
// at the local offset (0, y, z), or (x, y, AXIAL) in the x-y plane.
struct AnnulusRings {
    std::span<const double> a;
    std::array<double, 3> centre{};
    std::int64_t nr = 0;
    std::int64_t n = 0;
    double axial = 0.0;
    bool in_plane_xy = false;
};

// The rings of RINGS, ring i of radius RADIUS(i), each node's value
// ETA(r); then the ring quadrilaterals.
template <class Radius, class Eta>
void annulus(DisplayMesh& dm, const ShapeCall& call, const AnnulusRings& rings, Radius radius, Eta eta) {
    const std::span<const double> a = rings.a;
    const std::array<double, 3>& centre = rings.centre;
    const std::int64_t nr = rings.nr, n = rings.n;
    const double axial = rings.axial;
    const bool in_plane_xy = rings.in_plane_xy;
    const std::int64_t first = dm.node;
    for (std::int64_t i = 1; i <= nr; ++i) {
        const double r = radius(i);
        for (std::int64_t j = 0; j < n; ++j) {
            const double ang = static_cast<double>(j) * (kTwoPiShort / static_cast<double>(n));
            const double u = r * std::cos(ang), w = r * std::sin(ang);
            // Local offset: (0, u, w) for a disc in the y-z plane, (u, w, axial) in the x-y plane.
            const double lx = in_plane_xy ? u : 0.0, ly = in_plane_xy ? w : u, lz = in_plane_xy ? axial : w;
            std::array<double, 3> p{};
            for (std::size_t c = 0; c < 3; ++c)
                p[c] = centre[c] + a[3 * c] * lx + a[3 * c + 1] * ly + a[3 * c + 2] * lz;
            add_display_node(dm, call, p, eta(r), u, w);
        }
    }
    for (std::int64_t i = 1; i < nr; ++i) {
        const std::int64_t p = first + (i - 1) * n, q = p + n;
        for (std::int64_t j = 0; j < n; ++j) {
            const std::int64_t j1 = (j + 1) % n;
            const std::int64_t poly = dm.npoly++;
            std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(poly - 1)];
            for (const std::int64_t v : {p + j, p + j1, q + j1, q + j})
                dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(v);
            dm.mpnpcx[static_cast<std::size_t>(poly)] = static_cast<Word>(at);
        }
    }
}

std::array<double, 3> end1(const ShapeCall& call) { return {call.x(1, 1), call.x(1, 2), call.x(1, 3)}; }

double length(const ShapeCall& call) {
    double s = 0.0;
    for (int k = 1; k <= 3; ++k) s += (call.x(2, k) - call.x(1, k)) * (call.x(2, k) - call.x(1, k));
    return std::sqrt(s);
}

// The axis point and relative position of station I of N.
std::array<double, 3> AXPNT(std::int64_t i, std::int64_t n, const ShapeCall& call, double& eta) {
    eta = static_cast<double>(i - 1) / static_cast<double>(n - 1);
    return {call.x(1, 1) + eta * (call.x(2, 1) - call.x(1, 1)), call.x(1, 2) + eta * (call.x(2, 2) - call.x(1, 2)),
            call.x(1, 3) + eta * (call.x(2, 3) - call.x(1, 3))};
}

// The component rows of a composite: each the display-section row PXTOMO
// gives a beam of the component's type and values. False for a malformed
// list or a nested composite.
bool component_rows(const ShapeCall& call, std::vector<std::vector<double>>& rows, int lpu, int& ierr) {
    auto v = [&](std::int64_t i) { return call.c(4 + i); };
    const std::int64_t nc = std::lround(v(1));
    if (nc < 1 || nc > 4) return false;
    for (std::int64_t k = 1; k <= nc; ++k) {
        const std::int64_t p = std::lround(v(1 + k)), q = std::lround(v(2 + k));
        if (p < 1 || q < p + 2 || q - p - 2 > 99) return false;
        const std::int64_t type = std::lround(v(p + 1));
        if (type == geo::kComposite) return false;
        std::vector<double> geo(99, 0.0);
        for (std::int64_t j = 1; j <= q - p - 2; ++j) geo[static_cast<std::size_t>(j - 1)] = v(p + 1 + j);
        std::vector<double> row(105, 0.0);
        if (!beam_section_row(type, geo, RealView(std::span<double>(row)), 105, lpu, ierr)) return false;
        rows.push_back(std::move(row));
    }
    return true;
}

}  // namespace

void SoilDisc(DisplayMesh& dm, const ShapeCall& call, std::span<const double> a, int& ierr) {
    const std::int64_t nr = call.mesh[0] + 1, n = call.mesh[1];
    if (nr < 2 || n < 1 || nr * n > 1000) {
        spaced_line(call.lpu, "*** ERROR IN  SoilDisc***");
        ierr = -1;
        return;
    }
    if (!has_room(dm, call, nr * n, (nr - 1) * n, "SoilDisc", ierr)) return;
    const double r0 = call.c(2) * 0.5, k = call.c(4) < 1.0 ? 4.0 : call.c(4), span = r0 * (k - 1.0);
    annulus(
        dm, call, {.a = a, .centre = end1(call), .nr = nr, .n = n, .axial = 0.0, .in_plane_xy = false},
        [&](std::int64_t i) { return r0 + static_cast<double>(i - 1) * span / static_cast<double>(nr - 1); },
        [&](double r) { return span > 0.0 ? std::fabs(1.0 - (r - r0) / span) : 1.0; });
}

void SpudCan(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const double d = call.c(2), radius = d / 2.0, h = call.c(3);
    std::array<double, 9> a{};
    for (int k = 0; k < 9; ++k) a[static_cast<std::size_t>(k)] = call.c(4 + k);
    const std::int64_t nr = call.mesh[0] + 1, n = call.mesh[1];
    if (nr < 2 || n < 1 || nr * n > 1000) {
        spaced_line(call.lpu, "*** ERROR IN  SpudCan ***");
        ierr = -1;
        return;
    }
    if (!has_room(dm, call, nr * n, (nr - 1) * n, "SpudCan", ierr)) return;
    const double w = 0.19999999999999996 * radius;
    annulus(
        dm, call, {.a = a, .centre = end1(call), .nr = nr, .n = n, .axial = -h, .in_plane_xy = true},
        [&](std::int64_t i) { return radius + static_cast<double>(i - 1) * w / static_cast<double>(nr - 1); },
        [&](double r) { return w > 0.0 ? std::fabs(1.0 - (r - radius) / w) : 1.0; });
    std::array<double, 20> row{};
    row[0] = 1.0;
    row[1] = row[2] = radius;
    row[3] = d / 20.0;
    std::array<Word, 5> mesh{3, 8, 0, 0, 0};
    ShapeCall tube = call;
    tube.cro = RealView(std::span<double>(row));
    tube.mesh = IntArray(mesh);
    tube.t = {0, -1, 0, 0, 0, 1, -1, 0, 0, call.x(1, 1), call.x(1, 2), call.x(1, 3)};
    tube.xe[3] = call.x(1, 1);
    tube.xe[4] = call.x(1, 2);
    tube.xe[5] = call.x(1, 3) - h;
    const std::int64_t first = dm.node;
    int st = 0;
    CONE(dm, tube, st);
    if (st != 0) {
        spaced_line(call.lpu, "*** ERROR IN  SpudCan ***");
        ierr = -1;
        return;
    }
    for (std::int64_t k = first; k < dm.node; ++k) dm.eta.set(k, -99.0);
}

void BAR(DisplayMesh& dm, ShapeCall& call, int& ierr) {
    const double len = length(call);
    const std::int64_t kind = std::lround(call.c(5));
    if (kind != 1 && kind != 2) return box_failure(call, ierr);
    const std::int64_t m1 = std::max<std::int64_t>(call.mesh[0], 2), s = m1 + 1;
    const double h = len / static_cast<double>(m1);
    std::array<double, 99> row{};
    std::array<Word, 5> mesh{};
    ShapeCall part = call;
    part.cro = RealView(std::span<double>(row));
    part.mesh = IntArray(mesh);
    int st = 0;
    auto weight = [&](std::int64_t i) { return i == 1 || i == s ? h / 2.0 : h; };
    auto mark = [&](std::int64_t from, double eta, double value) {
        for (std::int64_t k = from; k < dm.node; ++k) {
            dm.eta.set(k, eta);
            for (std::int64_t v = 1; v <= dm.mxvxpr; ++v) dm.vrtxpr.set(dm.mxvxpr * (k - 1) + v, value);
        }
    };
    if (kind == 1) {
        const std::int64_t n = std::max<std::int64_t>(call.mesh[1], 8), nd = std::max<std::int64_t>(call.mesh[2], 4);
        const double d = call.c(6);
        row[0] = 1.0;
        row[1] = row[2] = d / 2.0;
        row[3] = d / 40.0;
        mesh = {static_cast<Word>(m1), static_cast<Word>(n), 0, 0, 0};
        const std::int64_t first = dm.node;
        CONE(dm, part, st);
        if (st != 0) return box_failure(call, ierr);
        for (std::int64_t k = first; k < dm.node; ++k)
            for (std::int64_t v = 1; v <= dm.mxvxpr; ++v) dm.vrtxpr.set(dm.mxvxpr * (k - 1) + v, 1.0);
        row = {};
        row[0] = 480.0;
        row[1] = d / 20.0;
        row[3] = 20.0;
        mesh = {static_cast<Word>(nd), static_cast<Word>(n), 0, 0, 0};
        for (std::int64_t i = 1; i <= s; ++i) {
            double eta = 0.0;
            const auto p = AXPNT(i, s, call, eta);
            for (int k = 0; k < 3; ++k) part.xe[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k)];
            const std::int64_t from = dm.node;
            SoilDisc(dm, part, std::span<const double>(call.t.data(), 9), st);
            if (st != 0) return box_failure(call, ierr);
            mark(from, eta, -weight(i));
        }
        return;
    }
    const std::int64_t nw = call.mesh[1] > 0 ? call.mesh[1] : 1, nb = call.mesh[2] > 0 ? call.mesh[2] : 1;
    const double wid = call.c(7), hei = call.c(6);
    const double box[10] = {3.0, wid, wid, hei, wid, wid, hei, wid / 20, hei / 20, hei / 20};
    std::copy(std::begin(box), std::end(box), row.begin());
    mesh = {static_cast<Word>(m1), static_cast<Word>(nw), static_cast<Word>(nb), static_cast<Word>(nb), 0};
    BOX(dm, part, st);
    if (st != 0) return box_failure(call, ierr);
    for (std::int64_t i = 1; i <= s; ++i) {
        double eta = 0.0;
        const auto p = AXPNT(i, s, call, eta);
        // BARCRN: the box corners at the station (the row's end-1 and end-2
        // dimensions are equal).
        const double a = wid / 2, b = wid / 2, hh = hei / 2;
        const double yz[4][2] = {{a, -hh}, {b, hh}, {-b, hh}, {-a, -hh}};
        std::array<double, 12> corners{};
        for (int c = 0; c < 4; ++c)
            for (int g = 0; g < 3; ++g)
                corners[static_cast<std::size_t>(3 * c + g)] = p[static_cast<std::size_t>(g)] +
                                                                call.t[static_cast<std::size_t>(3 * g + 1)] * yz[c][0] +
                                                                call.t[static_cast<std::size_t>(3 * g + 2)] * yz[c][1];
        std::int64_t n1 = nw, n2 = nb;
        if (!has_room(dm, call, (n1 + 1) * (n2 + 1), n1 * n2, "B O X ", ierr)) return;
        const std::int64_t from = dm.node;
        MEMBRN(dm.node, dm.npoly, quad_arrays(dm), RealView(std::span<double>(corners)), call.iel, n1, n2, call.lpu, st);
        if (st != 0) return box_failure(call, ierr);
        mark(from, eta, -weight(i));
    }
}

void COMPOS(DisplayMesh& dm, ShapeCall& call, int& ierr) {
    std::vector<std::vector<double>> rows;
    int st = 0;
    if (!component_rows(call, rows, call.lpu, st)) return box_failure(call, ierr);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        ShapeCall part = call;
        part.cro = RealView(std::span<double>(rows[k]));
        const std::int64_t from = dm.node;
        append_element_shape(dm, part, st);
        if (st != 0) return box_failure(call, ierr);
        for (std::int64_t n = from; n < dm.node; ++n) {
            const RealView slot = dm.vrtxpr.from(dm.mxvxpr * (n - 1) + 1);
            double value = slot[1], number = static_cast<double>(k + 1);
            R4PAIR(slot, value, number, 1);
        }
    }
}

ShapeSize compound_shape_size(int code, const std::array<std::int64_t, 5>& m, const ShapeCall& call) {
    auto disc = [](std::int64_t nr, std::int64_t n) { return ShapeSize{nr * n, (nr - 1) * n, 4 * (nr - 1) * n}; };
    auto add = [](ShapeSize& a, const ShapeSize& b) {
        a.nodes += b.nodes;
        a.polygons += b.polygons;
        a.entries += b.entries;
    };
    switch (code) {
    case 480: return call.c(2) > 0.0 ? disc(m[0] + 1, m[1]) : ShapeSize{};
    case shape::kSpudCan: {
        if (call.c(2) <= 0.0) return {};
        ShapeSize s = disc(m[0] + 1, m[1]);
        add(s, ShapeSize{5 * 8, 3 * 8, 12 * 8});  // the tube: mesh (3, 8)
        return s;
    }
    case 13: {
        const std::int64_t kind = std::lround(call.c(5));
        const std::int64_t m1 = std::max<std::int64_t>(m[0], 2), s = m1 + 1;
        if (kind == 1) {
            const std::int64_t n = std::max<std::int64_t>(m[1], 8), nd = std::max<std::int64_t>(m[2], 4);
            ShapeSize total = ShapeSize{(m1 + 4) * n, (m1 + 1) * n, 4 * (m1 + 1) * n};
            const ShapeSize d = disc(nd + 1, n);
            for (std::int64_t i = 0; i < s; ++i) add(total, d);
            return total;
        }
        if (kind == 2) {
            const std::int64_t nw = m[1] > 0 ? m[1] : 1, nb = m[2] > 0 ? m[2] : 1;
            ShapeSize total = plate_shape_size(3, {m1, nw, nb, nb, 0});
            for (std::int64_t i = 0; i < s; ++i) add(total, ShapeSize{(nw + 1) * (nb + 1), nw * nb, 4 * nw * nb});
            return total;
        }
        return {};
    }
    case 14: {
        std::vector<std::vector<double>> rows;
        int st = 0;
        if (!component_rows(call, rows, 0, st)) return {};
        ShapeSize total;
        std::array<std::int64_t, 5> mesh = m;
        for (auto& row : rows) {
            ShapeCall part = call;
            part.cro = RealView(std::span<double>(row));
            const int c = static_cast<int>(std::lround(row[0]));
            if (c == 14) continue;
            add(total, shape_size(c, mesh, part));
            mesh = mesh_with_defaults(c, mesh);
        }
        return total;
    }
    default: return {};
    }
}

}  // namespace korvane
