#include "visual/quad_mesher.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The mesher's work tables for one element, sized to its grid of NC x NR
// points: a grid over the limit gets none, and Q4MESH refuses it naming the
// limit.
struct LocalGrid {
    LocalGrid(std::int64_t nc, std::int64_t nr) {
        if (nc < 2 || nr < 2 || nc > kQuadMeshMaxPoints || nr > kQuadMeshMaxPoints ||
            nc * nr > kQuadMeshMaxPoints)
            return;
        const auto points_n = static_cast<std::size_t>(nc * nr);
        const auto cells = static_cast<std::size_t>((nc - 1) * (nr - 1));
        points.assign(3 * points_n, 0.0);
        attributes.assign(3 * points_n, 0.0);
        nodelist.assign(4 * cells, 0);
        pointers.assign(cells + 1, 0);
        global.assign(points_n, 0);
    }
    std::vector<double> points, attributes;  // x, y, z and value, u, v of each grid point
    std::vector<Word> nodelist, pointers;     // the grid's four-node cells
    std::vector<std::int64_t> global;         // each grid point's node number in the model
};

// The empty line and the indented text, as every line of these routines.
void too_short(int lpu, std::string_view routine, int& ierr) {
    fail_set(lpu, routine, ierr);
    text_line(lpu, "   Arrays too short for the mesh");
}

// Room for a 1-based index I (of elements of WIDTH each) in an array of SIZE.
bool fits(std::int64_t i, std::int64_t width, std::int64_t size) { return i >= 1 && i * width <= size; }

}  // namespace

void Q4MESH(ConstRealView corners, RealView points, IntArray nodelist, IntArray pointers, std::int64_t nc,
            std::int64_t nr, std::int64_t maxpoints, int lpu, int& ierr) {
    if (nc < 2 || nr < 2) {
        // A grid needs two points on each side: the interpolation divides by
        // NC - 1 and NR - 1.
        fail_set(lpu, "Q4MESH", ierr);
        spaced_line(lpu, " Grid needs at least two points per side");
        return;
    }
    if (nc > maxpoints || nr > maxpoints || nc * nr > maxpoints || nc * nr * 3 > points.size() ||
        (nc - 1) * (nr - 1) * 4 > static_cast<std::int64_t>(nodelist.size()) ||
        (nc - 1) * (nr - 1) + 1 > static_cast<std::int64_t>(pointers.size())) {
        fail_set(lpu, "Q4MESH", ierr);
        spaced_line(lpu, " Number of local nodes exceeds  limit : " + fmt::int_field(maxpoints, 10));
        return;
    }
    auto c = [&](int corner, int k) { return corners[3 * (corner - 1) + k]; };
    std::int64_t l = 0;
    for (std::int64_t r = 1; r <= nr; ++r) {
        std::array<double, 3> pl{}, pr{};
        for (int k = 1; k <= 3; ++k) {
            pl[k - 1] = (static_cast<double>(r - 1) * c(4, k) + static_cast<double>(nr - r) * c(1, k)) /
                        static_cast<double>(nr - 1);
            pr[k - 1] = (static_cast<double>(r - 1) * c(3, k) + static_cast<double>(nr - r) * c(2, k)) /
                        static_cast<double>(nr - 1);
        }
        for (std::int64_t col = 1; col <= nc; ++col) {
            ++l;
            for (int k = 1; k <= 3; ++k)
                points.set(3 * (l - 1) + k, (static_cast<double>(col - 1) * pr[k - 1] +
                                             static_cast<double>(nc - col) * pl[k - 1]) /
                                                static_cast<double>(nc - 1));
        }
    }
    std::int64_t e = 0;
    pointers[0] = 1;
    for (std::int64_t r = 1; r < nr; ++r)
        for (std::int64_t col = 1; col < nc; ++col) {
            const std::int64_t p = (r - 1) * nc + col;
            const auto at = static_cast<std::size_t>(pointers[static_cast<std::size_t>(e)] - 1);
            nodelist[at] = static_cast<Word>(p);
            nodelist[at + 1] = static_cast<Word>(p + 1);
            nodelist[at + 2] = static_cast<Word>(p + nc + 1);
            nodelist[at + 3] = static_cast<Word>(p + nc);
            pointers[static_cast<std::size_t>(e + 1)] = pointers[static_cast<std::size_t>(e)] + 4;
            ++e;
        }
}

void subdivide_quad_element(std::int64_t iel, std::int64_t& ne, std::int64_t& nn, std::int64_t n1, std::int64_t n2,
                            const QuadMeshArrays& mesh, int lpu, int& ierr) {
    const IntArray mnpc = mesh.mnpc;
    const IntArray mpmnpc = mesh.mpmnpc;
    const IntArray tag = mesh.tag;
    const RealView x = mesh.x;
    const RealView value = mesh.value;
    const RealView uv = mesh.uv;
    const RealView table = mesh.table;
    const std::int64_t ld = mesh.ld;
    if (n1 + n2 <= 2) return;
    const std::int64_t nc = n1 + 1;
    const std::int64_t nr = n2 + 1;
    LocalGrid g(nc, nr);
    RealView points(std::span<double>(g.points));
    RealView attributes(std::span<double>(g.attributes));
    const IntArray nodelist(g.nodelist);
    const IntArray pointers(g.pointers);

    // Corners and their attributes, before anything is written.
    const auto mp = static_cast<std::int64_t>(mpmnpc.size());
    const auto ml = static_cast<std::int64_t>(mnpc.size());
    if (!fits(iel, 1, mp) || !fits(mpmnpc[static_cast<std::size_t>(iel - 1)] + 3, 1, ml) ||
        mpmnpc[static_cast<std::size_t>(iel - 1)] < 1)
        return too_short(lpu, "Q4MSH1", ierr);
    const std::int64_t first = mpmnpc[static_cast<std::size_t>(iel - 1)];
    std::array<std::int64_t, 4> cn{};
    std::array<double, 12> corners{}, cattr{};
    const auto nx = x.size() / 3;
    for (int k = 0; k < 4; ++k) {
        cn[static_cast<std::size_t>(k)] = mnpc[static_cast<std::size_t>(first - 1 + k)];
        const std::int64_t n = cn[static_cast<std::size_t>(k)];
        if (n < 1 || n > nx || !fits(n, 1, value.size()) || !fits(n, 2, uv.size()) ||
            !fits(n, 1, static_cast<std::int64_t>(tag.size())) || (ld > 0 && !fits(n, ld, table.size())))
            return too_short(lpu, "Q4MSH1", ierr);
        for (int j = 1; j <= 3; ++j) corners[static_cast<std::size_t>(3 * k + j - 1)] = x[3 * (n - 1) + j];
        cattr[static_cast<std::size_t>(3 * k)] = value[n];
        cattr[static_cast<std::size_t>(3 * k + 1)] = uv[2 * n - 1];
        cattr[static_cast<std::size_t>(3 * k + 2)] = uv[2 * n];
    }
    const Word tag4 = tag[static_cast<std::size_t>(cn[3] - 1)];
    const double table4 = ld > 0 ? table[ld * (cn[3] - 1) + 1] : 0.0;

    int st = 0;
    Q4MESH(RealView(std::span<double>(corners)), points, nodelist, pointers, nc, nr, kQuadMeshMaxPoints,
           lpu, st);
    if (st == 0)
        Q4MESH(RealView(std::span<double>(cattr)), attributes, nodelist, pointers, nc, nr,
               kQuadMeshMaxPoints, lpu, st);
    if (st != 0) {
        fail_set(lpu, "Q4MSH1", ierr);
        return;
    }

    // Room for the new nodes and elements.
    const std::int64_t npoints = nc * nr;
    const std::int64_t nelem = n1 * n2;
    const std::int64_t last_node = nn + npoints - 5;
    const std::int64_t start = ne >= 1 && ne <= mp ? mpmnpc[static_cast<std::size_t>(ne - 1)] : 0;
    if (nn < 1 || ne < 1 || start < 1 || !fits(last_node, 3, x.size()) || !fits(last_node, 1, value.size()) ||
        !fits(last_node, 2, uv.size()) || !fits(last_node, 1, static_cast<std::int64_t>(tag.size())) ||
        (ld > 0 && !fits(last_node, ld, table.size())) || !fits(ne + nelem - 1, 1, mp) ||
        !fits(start + 4 * (nelem - 1) - 1, 1, ml) || last_node > std::numeric_limits<Word>::max())
        return too_short(lpu, "Q4MSH1", ierr);

    // Global numbers: the corners keep theirs, the rest count from NN.
    std::int64_t next = nn;
    for (std::int64_t l = 1; l <= npoints; ++l) {
        std::int64_t gnum = 0;
        if (l == 1) gnum = cn[0];
        else if (l == nc) gnum = cn[1];
        else if (l == npoints) gnum = cn[2];
        else if (l == npoints - nc + 1) gnum = cn[3];
        else gnum = next++;
        g.global[static_cast<std::size_t>(l - 1)] = gnum;
    }

    // Connectivity: sub-element 1 over IEL, the others from NE on.
    for (int k = 0; k < 4; ++k)
        mnpc[static_cast<std::size_t>(first - 1 + k)] =
            static_cast<Word>(g.global[static_cast<std::size_t>(g.nodelist[static_cast<std::size_t>(k)] - 1)]);
    std::int64_t at = start;
    for (std::int64_t e = 2; e <= nelem; ++e) {
        const std::int64_t el = ne + e - 2;
        mpmnpc[static_cast<std::size_t>(el - 1)] = static_cast<Word>(at);
        for (int k = 0; k < 4; ++k) {
            const Word local = g.nodelist[static_cast<std::size_t>(4 * (e - 1) + k)];
            mnpc[static_cast<std::size_t>(at - 1)] = static_cast<Word>(g.global[static_cast<std::size_t>(local - 1)]);
            ++at;
        }
    }
    if (nelem > 1) mpmnpc[static_cast<std::size_t>(ne + nelem - 2)] = static_cast<Word>(at);
    ne += nelem - 1;
    nn = next;

    // Coordinates and attributes of every grid point.
    for (std::int64_t l = 1; l <= npoints; ++l) {
        const std::int64_t n = g.global[static_cast<std::size_t>(l - 1)];
        for (int k = 1; k <= 3; ++k) x.set(3 * (n - 1) + k, points[3 * (l - 1) + k]);
        value.set(n, attributes[3 * (l - 1) + 1]);
        uv.set(2 * n - 1, attributes[3 * (l - 1) + 2]);
        uv.set(2 * n, attributes[3 * (l - 1) + 3]);
        tag[static_cast<std::size_t>(n - 1)] = tag4;
        if (ld > 0) table.set(ld * (n - 1) + 1, table4);
    }
}

void MEMBRN(std::int64_t& nn, std::int64_t& ne, const QuadMeshArrays& mesh, ConstRealView corners, std::int64_t ival,
            std::int64_t& n1, std::int64_t& n2, int lpu, int& ierr) {
    const IntArray mnpc = mesh.mnpc;
    const IntArray mpmnpc = mesh.mpmnpc;
    const IntArray tag = mesh.tag;
    const RealView x = mesh.x;
    const RealView value = mesh.value;
    const RealView uv = mesh.uv;
    const std::int64_t d = nn;
    const auto mp = static_cast<std::int64_t>(mpmnpc.size());
    const std::int64_t start = ne >= 1 && ne <= mp ? mpmnpc[static_cast<std::size_t>(ne - 1)] : 0;
    if (d < 1 || start < 1 || !fits(d + 3, 3, x.size()) || !fits(d + 3, 1, value.size()) ||
        !fits(d + 3, 2, uv.size()) || !fits(d + 3, 1, static_cast<std::int64_t>(tag.size())) ||
        !fits(ne + 1, 1, mp) || !fits(start + 3, 1, static_cast<std::int64_t>(mnpc.size())) ||
        d + 3 > std::numeric_limits<Word>::max()) {
        fail(lpu, "MEMBRN", ierr);
        text_line(lpu, "   Arrays too short for the mesh");
        return;
    }
    for (std::int64_t k = 0; k < 4; ++k) {
        const std::int64_t n = d + k;
        for (int j = 1; j <= 3; ++j) x.set(3 * (n - 1) + j, corners[3 * k + j]);
        tag[static_cast<std::size_t>(n - 1)] = static_cast<Word>(ival);
        value.set(n, static_cast<double>(k + 1));
        uv.set(2 * n - 1, 0.0);
        uv.set(2 * n, 0.0);
        mnpc[static_cast<std::size_t>(start - 1 + k)] = static_cast<Word>(n);
    }
    mpmnpc[static_cast<std::size_t>(ne)] = static_cast<Word>(start + 4);
    const std::int64_t iel = ne;
    ++ne;
    nn = d + 4;
    if (n1 < 1) n1 = 1;
    if (n2 < 1) n2 = 1;
    if (n1 == 1 && n2 == 1) return;
    int st = 0;
    subdivide_quad_element(iel, ne, nn, n1, n2, mesh, lpu, st);
    if (st != 0) {
        fail(lpu, "MEMBRN", ierr);
        return;
    }
    for (std::int64_t n = d + 4; n < nn; ++n) value.set(n, 0.0);
}

}  // namespace korvane
