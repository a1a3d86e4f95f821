#include "visual/template_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace korvane {

Word TemplateMesh::node(double x, double y, double z) {
    xyz.insert(xyz.end(), {x, y, z});
    return static_cast<Word>(nodes());
}

void TemplateMesh::polygon(std::initializer_list<Word> nodes) {
    list.insert(list.end(), nodes);
    ptr.push_back(static_cast<Word>(list.size() + 1));
}

namespace {

using Point = std::array<double, 3>;
using Ring = std::vector<Word>;
// A map of the unit cube (u, v, w) onto a solid.
using SolidMap = std::function<Point(double, double, double)>;

// The closed surface of the solid MAP over a grid of NX x NY x NZ cells,
// its nodes shared along the edges, every quadrilateral facing outwards
// (for a map that keeps the orientation of the cube).
void block(TemplateMesh& t, const SolidMap& map, int nx, int ny, int nz) {
    std::vector<Word> made(static_cast<std::size_t>((nx + 1) * (ny + 1) * (nz + 1)), 0);
    const auto n = [&](int i, int j, int k) {
        Word& w = made[static_cast<std::size_t>((k * (ny + 1) + j) * (nx + 1) + i)];
        if (w == 0) {
            const Point p = map(static_cast<double>(i) / nx, static_cast<double>(j) / ny, static_cast<double>(k) / nz);
            w = t.node(p[0], p[1], p[2]);
        }
        return w;
    };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            t.polygon({n(i, j, 0), n(i, j + 1, 0), n(i + 1, j + 1, 0), n(i + 1, j, 0)});
            t.polygon({n(i, j, nz), n(i + 1, j, nz), n(i + 1, j + 1, nz), n(i, j + 1, nz)});
        }
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            t.polygon({n(i, 0, k), n(i + 1, 0, k), n(i + 1, 0, k + 1), n(i, 0, k + 1)});
            t.polygon({n(i, ny, k), n(i, ny, k + 1), n(i + 1, ny, k + 1), n(i + 1, ny, k)});
        }
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j) {
            t.polygon({n(0, j, k), n(0, j, k + 1), n(0, j + 1, k + 1), n(0, j + 1, k)});
            t.polygon({n(nx, j, k), n(nx, j + 1, k), n(nx, j + 1, k + 1), n(nx, j, k + 1)});
        }
}

// A box from (X0, Y0, Z0) to (X1, Y1, Z1) over NX x NY x NZ cells.
void box(TemplateMesh& t, Point lo, Point hi, int nx = 1, int ny = 1, int nz = 1) {
    block(
        t,
        [&](double u, double v, double w) {
            return Point{lo[0] + u * (hi[0] - lo[0]), lo[1] + v * (hi[1] - lo[1]), lo[2] + w * (hi[2] - lo[2])};
        },
        nx, ny, nz);
}

// Quadrilaterals between two rings of as many nodes, each closed on itself:
// (A(k), B(k), B(k+1), A(k+1)).
void loft(TemplateMesh& t, const Ring& a, const Ring& b) {
    const std::size_t n = a.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t k1 = (k + 1) % n;
        t.polygon({a[k], b[k], b[k1], a[k1]});
    }
}

// A ring of N nodes around (CX, CY) of radius R at height Z, counter-
// clockwise seen from above, the first on the x axis.
Ring circle(TemplateMesh& t, double cx, double cy, double r, double z, int n) {
    Ring ring;
    for (int k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        ring.push_back(t.node(cx + r * std::cos(a), cy + r * std::sin(a), z));
    }
    return ring;
}

// A disc of N / 2 quadrilaterals from the node CENTRE to a ring of an even
// number N of nodes, each over two of the ring's intervals.
void disc(TemplateMesh& t, Word centre, const Ring& ring) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k + 1 < n; k += 2) t.polygon({centre, ring[k], ring[k + 1], ring[(k + 2) % n]});
}

// A tube of N sides and ROWS rows of quadrilaterals, open at both ends,
// around the vertical through (CX, CY) from Z0 to Z1.
void tube(TemplateMesh& t, double cx, double cy, double r, double z0, double z1, int n, int rows) {
    Ring below = circle(t, cx, cy, r, z0, n);
    for (int k = 1; k <= rows; ++k) {
        Ring above = circle(t, cx, cy, r, z0 + (z1 - z0) * k / rows, n);
        loft(t, above, below);
        below = std::move(above);
    }
}

// A closed cylinder of radius 1 about the z axis from z 0 to 5: 16 sides, 7
// rows, a top disc sharing the upper ring, and a base plate of its own
// (ring and centre) so that the foot keeps a sharp edge.
TemplateMesh cylinder() {
    TemplateMesh t;
    constexpr int kSides = 16, kRows = 7;
    Ring base = circle(t, 0, 0, 1, 0, kSides);
    Ring below = circle(t, 0, 0, 1, 0, kSides);
    for (int k = 1; k <= kRows; ++k) {
        Ring above = circle(t, 0, 0, 1, 5.0 * k / kRows, kSides);
        loft(t, above, below);
        below = std::move(above);
    }
    disc(t, t.node(0, 0, 5), below);
    std::reverse(base.begin(), base.end());  // the base plate faces down
    disc(t, t.node(0, 0, 0), base);
    return t;
}

// Vessel form 1: the box hull with a pointed bow and a mast.
TemplateMesh box_hull_vessel() {
    TemplateMesh t;
    const double n[14][3] = {{-100, -20, -10}, {70, -20, -10}, {95, 0, -10}, {-100, 20, -10}, {70, 20, -10},
                             {-100, -20, 10},  {70, -20, 10},  {105, 0, 10}, {-100, 20, 10},  {70, 20, 10},
                             {70, 0, 0},       {70, -20, 10},  {70, 20, 10}, {70, 0, 120}};
    for (const auto& p : n) t.node(p[0], p[1], p[2]);
    t.polygon({11, 14});
    t.polygon({12, 14});
    t.polygon({13, 14});
    t.polygon({8, 14});
    t.polygon({1, 2, 7, 6});
    t.polygon({2, 3, 8, 7});
    t.polygon({5, 4, 9, 10});
    t.polygon({3, 5, 10, 8});
    t.polygon({4, 1, 6, 9});
    t.polygon({4, 5, 2, 1});
    t.polygon({9, 10, 7, 6});
    t.polygon({2, 5, 3});
    t.polygon({7, 10, 8});
    return t;
}

// The hull of the container ship, 298 long (x -200 at the transom to 98 at
// the top of the stem), 50.6 wide, keel at z -10, main deck at z 8 rising to
// 12 at the bow. A point of the hull is given by its station u (0 at the
// transom, 1 at the bow) and its place (eta, zeta) on the section: eta -1
// to 1 across, zeta 0 at the deck to -1 at the keel.
struct Hull {
    static constexpr double kHalfBeam = 25.3;
    static double deck(double u) { return u > 0.85 ? 8.0 + 4.0 * std::pow((u - 0.85) / 0.15, 2) : 8.0; }
    static double keel(double u) { return u < 0.12 ? -10.0 + 8.0 * std::pow(1.0 - u / 0.12, 2) : -10.0; }
    // The half breadth as a part of the beam: the bow narrows to the stem,
    // sharper below; the stern narrows a little, most at the bottom.
    static double breadth(double u, double zeta) {
        if (u > 0.75) {
            const double s = (1.0 - u) / 0.25;
            return std::pow(1.0 - (1.0 - s) * (1.0 - s), 1.0 + 1.5 * std::fabs(zeta));
        }
        if (u < 0.12) {
            const double r = (1.0 - u / 0.12) * (1.0 - u / 0.12);
            return (0.86 + 0.14 * (1.0 - r)) * (1.0 - 0.35 * std::fabs(zeta) * r);
        }
        return 1.0;
    }
    // The raked stem: the keel ends 14 behind the top of the stem.
    static double rake(double u) { return u > 0.75 ? 14.0 * std::pow(1.0 - (1.0 - u) / 0.25, 2) : 0.0; }
    static Point at(double u, double eta, double zeta) {
        return {-200.0 + 298.0 * u + rake(u) * zeta, kHalfBeam * breadth(u, zeta) * eta,
                deck(u) + (deck(u) - keel(u)) * zeta};
    }
};

// The section's ring: A intervals across the deck (port to starboard), B
// down the starboard side, A back across the bottom and B up the port side.
// The bilges are rounded: a point in a corner square of side 0.35 is pulled
// onto the quarter circle in it; the flat of the bottom and the sides above
// the bilges keep their places.
std::vector<std::array<double, 2>> section_ring(int a, int b) {
    std::vector<std::array<double, 2>> ring;
    for (int i = 0; i < a; ++i) ring.push_back({-1.0 + 2.0 * i / a, 0.0});
    for (int j = 0; j < b; ++j) ring.push_back({1.0, -static_cast<double>(j) / b});
    for (int i = 0; i < a; ++i) ring.push_back({1.0 - 2.0 * i / a, -1.0});
    for (int j = 0; j < b; ++j) ring.push_back({-1.0, -1.0 + static_cast<double>(j) / b});
    constexpr double kBilge = 0.35;
    for (auto& [eta, zeta] : ring) {
        if (std::fabs(eta) <= 1.0 - kBilge || zeta >= -1.0 + kBilge) continue;
        const double ce = std::copysign(1.0 - kBilge, eta), cz = -1.0 + kBilge;
        const double d = std::hypot(eta - ce, zeta - cz);
        eta = ce + kBilge * (eta - ce) / d;
        zeta = cz + kBilge * (zeta - cz) / d;
    }
    return ring;
}

// The hull: STATIONS rows of quadrilaterals around the ring of section_ring,
// the bow closing on the stem (the ring's two halves meet there), the
// transom closed by an A x B patch that blends its four edges.
void hull(TemplateMesh& t, int stations, int a, int b) {
    const auto ring = section_ring(a, b);
    const auto g = static_cast<int>(ring.size());
    std::vector<Ring> rows;
    for (int i = 0; i <= stations; ++i) {
        const double s = static_cast<double>(i) / stations;
        // Stations closer at the ends; the ends themselves exact.
        const double u = i == 0 ? 0.0 : i == stations ? 1.0 : 0.7 * s + 0.3 * (0.5 - 0.5 * std::cos(std::numbers::pi * s));
        Ring r;
        for (const auto& [eta, zeta] : ring) {
            const Point p = Hull::at(u, eta, zeta);
            r.push_back(t.node(p[0], p[1], p[2]));
        }
        if (i > 0) loft(t, rows.back(), r);
        rows.push_back(std::move(r));
    }
    // The transom: patch node (i, j), i across from port, j down from the
    // deck; its edges are the ring's nodes at the stern.
    const Ring& stern = rows.front();
    const auto edge = [&](int i, int j) -> Word {
        if (j == 0) return stern[static_cast<std::size_t>(i)];
        if (i == a) return stern[static_cast<std::size_t>(a + j)];
        if (j == b) return stern[static_cast<std::size_t>(a + b + a - i)];
        return stern[static_cast<std::size_t>((2 * a + b + b - j) % g)];
    };
    const auto xyz = [&](Word n) { return Point{t.xyz[3 * (n - 1)], t.xyz[3 * (n - 1) + 1], t.xyz[3 * (n - 1) + 2]}; };
    std::vector<Word> patch(static_cast<std::size_t>((a + 1) * (b + 1)));
    const auto at = [&](int i, int j) -> Word& { return patch[static_cast<std::size_t>(j * (a + 1) + i)]; };
    for (int j = 0; j <= b; ++j)
        for (int i = 0; i <= a; ++i) {
            if (i == 0 || j == 0 || i == a || j == b) {
                at(i, j) = edge(i, j);
                continue;
            }
            const double s = static_cast<double>(i) / a, r = static_cast<double>(j) / b;
            const Point top = xyz(edge(i, 0)), bottom = xyz(edge(i, b)), left = xyz(edge(0, j)), right = xyz(edge(a, j));
            const Point c00 = xyz(edge(0, 0)), c10 = xyz(edge(a, 0)), c01 = xyz(edge(0, b)), c11 = xyz(edge(a, b));
            Point p{};
            for (std::size_t c = 0; c < 3; ++c)
                p[c] = (1 - r) * top[c] + r * bottom[c] + (1 - s) * left[c] + s * right[c] -
                       ((1 - s) * (1 - r) * c00[c] + s * (1 - r) * c10[c] + (1 - s) * r * c01[c] + s * r * c11[c]);
            at(i, j) = t.node(p[0], p[1], p[2]);
        }
    for (int j = 0; j < b; ++j)
        for (int i = 0; i < a; ++i) t.polygon({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
}

// Vessel form 2: a container ship. The hull (60 stations, a ring of 40),
// 16 bays of container stacks on either side of the centre line, the deck
// house aft with its bridge wings out to the ship's side, a mast on it up
// to z 52.4, and an open funnel behind it.
TemplateMesh container_ship() {
    TemplateMesh t;
    hull(t, 60, 9, 11);
    for (int bay = 0; bay < 16; ++bay) {
        const double x0 = -150.0 + 13.5 * bay, x1 = x0 + 12.5;
        const double u = (x1 + 200.0) / 298.0;
        const double half = std::min(22.0, Hull::kHalfBeam * Hull::breadth(u, 0.0) - 1.5);
        const double z0 = Hull::deck(u);
        box(t, {x0, 0.6, z0}, {x1, half, 26.0}, 1, 2, 1);
        box(t, {x0, -half, z0}, {x1, -0.6, 26.0}, 1, 2, 1);
    }
    box(t, {-184, -17, 8}, {-166, 17, 40}, 3, 6, 8);
    box(t, {-172, -25.3, 37}, {-166, 25.3, 41}, 2, 8, 1);
    box(t, {-178, -0.5, 40}, {-177, 0.5, 52.4});
    tube(t, -192, 0, 3.5, 8, 47, 16, 4);
    return t;
}

// Vessel form 3: a semi-submersible. Two pontoons (x -70 .. 70, y out to
// 64.5, z -47 .. -37), four columns of 20 sides up to the deck box (z 10 ..
// 22), and a drill tower narrowing up to z 37.
TemplateMesh semi_submersible() {
    TemplateMesh t;
    box(t, {-70, 45, -47}, {70, 64.5, -37}, 8, 1, 1);
    box(t, {-70, -64.5, -47}, {70, -45, -37}, 8, 1, 1);
    for (const double x : {-50.0, 50.0})
        for (const double y : {-54.75, 54.75}) tube(t, x, y, 8.5, -37, 10, 20, 1);
    box(t, {-60, -60, 10}, {60, 60, 22}, 5, 5, 1);
    block(
        t,
        [](double u, double v, double w) {
            const double half = 10.0 - 7.5 * w;  // 20 wide at the deck, 5 at the top
            return Point{-half + 2 * half * u, -half + 2 * half * v, 22.0 + 15.0 * w};
        },
        3, 2, 1);
    return t;
}

// Equipment form 1: a package on a skid, x -2.5 .. 2.5, y -1.131 .. 1.131,
// z 0 .. 2.131: two runners and two end beams, the body on them and three
// units on its roof.
TemplateMesh skid_package() {
    TemplateMesh t;
    box(t, {-2.2, -1.0, 0.2}, {2.2, 1.0, 1.831}, 12, 4, 4);
    box(t, {-2.5, 0.931, 0}, {2.5, 1.131, 0.2});
    box(t, {-2.5, -1.131, 0}, {2.5, -0.931, 0.2});
    box(t, {-2.5, -0.931, 0}, {-2.3, 0.931, 0.2});
    box(t, {2.3, -0.931, 0}, {2.5, 0.931, 0.2});
    box(t, {-1.8, -0.6, 1.831}, {-0.8, 0.6, 2.131});
    box(t, {0.4, -0.8, 1.831}, {1.2, 0.0, 2.131});
    box(t, {1.5, 0.3, 1.831}, {1.8, 0.6, 2.131});
    return t;
}

}  // namespace

TemplateMesh vessel_template_mesh(int form) {
    TemplateMesh t = form == 1 ? box_hull_vessel() : form == 2 ? container_ship() : semi_submersible();
    static constexpr std::int64_t kSizes[3][3] = {{205000, 40000, 130000}, {298000, 50600, 62400}, {140000, 129000, 84000}};
    const auto& d = kSizes[std::clamp(form, 1, 3) - 1];
    t.length = d[0];
    t.width = d[1];
    t.height = d[2];
    return t;
}

TemplateMesh equipment_template_mesh(int form) {
    TemplateMesh t;
    if (form == 1) {
        t = skid_package();
        t.length = 5000;
        t.width = 2263;
        t.height = 2131;
    } else if (form == 2 || form == 3) {
        t = cylinder();
        if (form == 3)
            // (x, y, z) -> (z - 2.5, y, -x): the axis along x, the base at
            // x -2.5, still right-handed.
            for (std::size_t k = 0; k < t.xyz.size(); k += 3) {
                const double x = t.xyz[k], z = t.xyz[k + 2];
                t.xyz[k] = z - 2.5;
                t.xyz[k + 2] = x == 0.0 ? 0.0 : -x;
            }
        t.length = form == 2 ? 2000 : 5000;
        t.width = 2000;
        t.height = form == 2 ? 5000 : 2000;
    } else {
        box(t, {-0.5, -0.5, 0}, {0.5, 0.5, 1});
        t.length = t.width = t.height = 1000;
    }
    return t;
}

}  // namespace korvane
