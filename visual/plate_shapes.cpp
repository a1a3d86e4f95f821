#include "visual/plate_shapes.h"

#include <cmath>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "visual/display_packing.h"
#include "visual/quad_mesher.h"

namespace korvane {
namespace {

struct Point {
    double y, z, vertex;
};

// A plate strip between section points P and Q (1-based), divided N1 times.
struct Strip {
    int p, q;
    std::int64_t n1;
};

void too_refined(int lpu, std::string_view routine) {
    spaced_line(lpu, "*** ERROR IN " + std::string(routine) + " ***");
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Too Refined Mesh.                   ");
    unit_write_line(lpu, "   MXNOD has to be increased           ");
}

std::int64_t effective(std::int64_t n1) { return n1 >= 2 ? n1 : 1; }

ShapeSize strips_size(std::int64_t nr, std::int64_t points, const std::vector<std::int64_t>& n1) {
    ShapeSize s{nr * points, 0, 0};
    for (const std::int64_t d : n1) {
        s.nodes += (nr - 1) * 2 * (effective(d) - 1);
        s.polygons += (nr - 1) * effective(d);
    }
    s.entries = 4 * s.polygons;
    return s;
}

// Room for the shape (the room line and IERR = -1 otherwise).
bool has_room(const DisplayMesh& dm, const ShapeCall& call, const ShapeSize& s, std::string_view routine, int& ierr) {
    return mesh_room(dm, call, s.nodes, s.polygons, s.entries, "*** ERROR IN " + std::string(routine) + " ***", ierr);
}

// The stations of a plate section: POINTS(j) gives the section points at
// station j (dimensions interpolated by the caller), ROTATE the YZLOC pair;
// then the strips, then their division when REFINE holds. Returns the
// status of the division (0 when none failed).
template <class PointsAt, class Rotate>
int stations(DisplayMesh& dm, const ShapeCall& call, std::int64_t nr, std::size_t npoints, PointsAt points_at,
             Rotate rotate, const std::vector<Strip>& strips, bool refine) {
    const std::int64_t node0 = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double f = static_cast<double>(j - 1) / static_cast<double>(nr - 1);
        const std::vector<Point> pts = points_at(j);
        for (const Point& p : pts) {
            const auto yz = rotate(p.y, p.z);
            const std::int64_t k = add_display_node(dm, call, member_point(call, f, p.y, p.z), f, yz[0], yz[1]);
            dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, p.vertex);
        }
    }
    const auto n = static_cast<std::int64_t>(npoints);
    for (std::int64_t j = 1; j < nr; ++j)
        for (const Strip& s : strips) {
            const std::int64_t a = node0 + n * (j - 1) + s.p - 1, b = node0 + n * (j - 1) + s.q - 1;
            const std::int64_t q = dm.npoly++;
            std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
            for (const std::int64_t v : {a, b, b + n, a + n}) dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(v);
            dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(at);
        }
    if (!refine) return 0;
    const auto nstrips = static_cast<std::int64_t>(strips.size());
    std::int64_t poly = dm.npoly - nstrips * (nr - 1);
    int st = 0;
    for (std::int64_t j = 1; j < nr; ++j)
        for (const Strip& s : strips) {
            subdivide_quad_element(poly++, dm.npoly, dm.node, s.n1, 1, quad_arrays(dm), call.lpu, st);
            if (st != 0) return st;
        }
    return 0;
}

std::array<double, 2> unrotated(double y, double z) { return {y, z}; }

// Dimension k at station j of nr: end 1 entry K1, end 2 entry K2.
double at_station(const ShapeCall& call, std::int64_t k1, std::int64_t k2, std::int64_t j, std::int64_t nr) {
    return call.c(k1) + static_cast<double>(j - 1) * (call.c(k2) - call.c(k1)) / static_cast<double>(nr - 1);
}

}  // namespace

ShapeSize plate_shape_size(int code, const std::array<std::int64_t, 5>& m) {
    const std::int64_t nr = m[0] + 1;
    if (nr < 2) return {};
    if (code == 3) {
        if (m[4] == -99) return {4 * nr, 4 * (nr - 1), 16 * (nr - 1)};
        return strips_size(nr, 8, {m[1], m[2], m[1], m[3]});
    }
    if (code == 2) return strips_size(nr, 8, {m[3] / 2, m[3] / 2, m[1], m[2] / 2, m[2] / 2});
    if (code == 6) return strips_size(nr, 4, {m[2], m[1]});
    return {};
}

void BOX(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    if (call.mesh[4] == -99) return BOX_IP(dm, call, ierr);
    const std::int64_t nr = call.mesh[0] + 1;
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (nr < 2 || 8 * nr > 5000) {
        too_refined(call.lpu, "B O X ");
        --ierr;
        return;
    }
    if (!has_room(dm, call, plate_shape_size(3, m), "B O X ", ierr)) return;
    auto points = [&](std::int64_t j) {
        const double a = 0.5 * at_station(call, 2, 5, j, nr), b = 0.5 * at_station(call, 3, 6, j, nr),
                     h = 0.5 * at_station(call, 4, 7, j, nr);
        std::vector<Point> p = {{a, -h, 2.0}, {b, h, 2.0}, {-b, h, 2.0}, {-a, -h, 2.0}};
        for (int k = 0; k < 4; ++k) p.push_back({p[static_cast<std::size_t>(k)].y, p[static_cast<std::size_t>(k)].z, 3.0});
        return p;
    };
    const std::vector<Strip> strips = {{1, 2, m[1]}, {6, 7, m[2]}, {3, 4, m[1]}, {8, 5, m[3]}};
    const bool refine = m[1] != 1 || m[2] != 1 || m[3] != 1;
    if (stations(dm, call, nr, 8, points, unrotated, strips, refine) != 0) {
        fail(call.lpu, "B O X ", ierr);
    }
}

void BOX_IP(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const std::int64_t nr = call.mesh[0] + 1;
    if (nr < 2 || 4 * nr > 500) {
        std::string text = "*** ERROR IN Cone_IP        ***\n*** Max Nodes Exceeded      ***";
        text.resize(256, ' ');
        put_message_line(call.lpu, -1, text, "Store");
        --ierr;
        return;
    }
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], -99};
    if (!has_room(dm, call, plate_shape_size(3, m), "BOX_IP", ierr)) return;
    const bool given = call.c(22) > static_cast<double>(0.001f);
    const std::int64_t node0 = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double f = static_cast<double>(j - 1) / static_cast<double>(nr - 1);
        const double eta = given ? call.c(20 + j) : f;
        const double a = 0.5 * at_station(call, 2, 5, j, nr), b = 0.5 * at_station(call, 3, 6, j, nr),
                     h = 0.5 * at_station(call, 4, 7, j, nr);
        const Point pts[4] = {{a, -h, 0}, {b, h, 0}, {-b, h, 0}, {-a, -h, 0}};
        for (int q = 1; q <= 4; ++q) {
            const Point& p = pts[q - 1];
            const std::int64_t k = add_display_node(dm, call, member_point(call, f, p.y, p.z), eta, p.y, p.z);
            double id = 0.0;
            std::int64_t two = 2, qa = q, jb = j;
            IDPACK(id, two, qa, jb, 1);
            dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, id);
        }
    }
    for (std::int64_t j = 1; j < nr; ++j)
        for (int s = 1; s <= 4; ++s) {
            const std::int64_t a = node0 + 4 * (j - 1) + s - 1, b = node0 + 4 * (j - 1) + s % 4;
            const std::int64_t q = dm.npoly++;
            std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
            for (const std::int64_t v : {a, b, b + 4, a + 4}) dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(v);
            dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(at);
        }
}

void IPROF(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const std::int64_t nr = call.mesh[0] + 1;
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (nr < 2 || 8 * nr > 500) {
        too_refined(call.lpu, "-IPROF- ");
        --ierr;
        return;
    }
    if (!has_room(dm, call, plate_shape_size(2, m), "-IPROF- ", ierr)) return;
    auto points = [&](std::int64_t j) {
        const double a = 0.5 * at_station(call, 2, 5, j, nr), b = 0.5 * at_station(call, 3, 6, j, nr),
                     h = 0.5 * at_station(call, 4, 7, j, nr);
        return std::vector<Point>{{-a, -h, 3.0}, {0, -h, 3.0}, {a, -h, 3.0}, {-b, h, 3.0},
                                  {0, h, 3.0},   {b, h, 3.0},  {0, -h, 2.0}, {0, h, 2.0}};
    };
    const std::vector<Strip> strips = {
        {1, 2, m[3] / 2}, {2, 3, m[3] / 2}, {7, 8, m[1]}, {5, 4, m[2] / 2}, {6, 5, m[2] / 2}};
    const bool refine = m[2] != 2 || m[3] != 2 || m[1] != 1;
    const int st = stations(dm, call, nr, 8, points, unrotated, strips, refine);
    if (st != 0) ierr = st;
}

void LSECT(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const std::int64_t nr = call.mesh[0] + 1;
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (nr < 2 || 4 * nr > 500) {
        too_refined(call.lpu, "LSECT ");
        --ierr;
        return;
    }
    if (!has_room(dm, call, plate_shape_size(6, m), "LSECT ", ierr)) return;
    const double theta = call.c(9);
    std::array<double, 9> r{};
    direction_cosines_of_angles(theta, 0.0, 0.0, r);
    const double p = call.c(6), q = call.c(7), s = call.c(8), u = call.c(10);
    auto points = [&](std::int64_t j) {
        const double a = call.c(2) + static_cast<double>(j - 1) * (call.c(4) - call.c(2)) / static_cast<double>(nr - 1);
        const double b = call.c(3) + static_cast<double>(j - 1) * (call.c(5) - call.c(3)) / static_cast<double>(nr - 1);
        return std::vector<Point>{{q, -s, 3.0}, {q - a, -s, 3.0}, {q - u - p / 2, -s, 2.0}, {q - u - p / 2, b - s, 2.0}};
    };
    // The YZLOC pair in the principal axes: rows 2 and 3 of R applied to (0, y, z).
    auto rotate = [&](double y, double z) {
        return std::array<double, 2>{r[4] * y + r[7] * z, r[5] * y + r[8] * z};
    };
    const std::vector<Strip> strips = {{1, 2, m[2]}, {3, 4, m[1]}};
    const bool refine = m[1] != 1 || m[2] != 1;
    const int st = stations(dm, call, nr, 4, points, rotate, strips, refine);
    if (st != 0) ierr = st;
}

void direction_cosines_of_angles(double a, double b, double c, std::array<double, 9>& r) {
    constexpr double p = 1.570796325;
    r = {std::cos(b - c), std::cos(c + p), std::cos(b - p), std::cos(p - c), std::cos(a + c),
         std::cos(a + p), std::cos(b + p), std::cos(p - a), std::cos(b - a)};
}

}  // namespace korvane
