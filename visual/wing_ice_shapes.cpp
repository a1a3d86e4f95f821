#include "visual/wing_ice_shapes.h"

#include <cmath>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "visual/quad_mesher.h"

namespace korvane {
namespace {

double sp(float v) { return static_cast<double>(v); }

// The unit profile: y as a multiple of the chord, and the first value of z
// (z = value t - 0.2 t; point 1: -(0.3 t + 0.2 t)).
constexpr float kProfileY[16] = {-0.5f, -0.25f, 0.0f, 0.25f, 0.38f, 0.44f, 0.49f, 0.5f,
                                 0.49f, 0.45f,  0.4f, 0.25f, 0.1f,  0.0f,  -0.16f, -0.33f};
constexpr float kProfileZ[16] = {0.0f,   0.2f,  0.5f,  0.7f,  0.6f,  0.5f,  0.2f,  0.0f,
                                 -0.15f, -0.21f, -0.26f, -0.12f, -0.08f, -0.04f, -0.04f, -0.2f};

double profile_z(int k, double t) {
    if (k == 0) return -(sp(0.3f) * t + sp(0.2f) * t);
    return sp(kProfileZ[k]) * t - sp(0.2f) * t;
}

void message(int lpu, std::string_view first) {
    std::string text(first);
    text += "\n*** Max Nodes Exceeded      ***";
    text.resize(256, ' ');
    put_message_line(lpu, -1, text, "Store");
}

bool has_room(const DisplayMesh& dm, const ShapeCall& call, const ShapeSize& s, std::string_view routine, int& ierr) {
    return mesh_room(dm, call, s.nodes, s.polygons, s.entries, "*** ERROR IN " + std::string(routine) + " ***", ierr);
}

std::int64_t add_node(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 3>& p, double eta, double y,
                      double z, double vertex) {
    const std::int64_t k = add_display_node(dm, call, p, eta, y, z);
    dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, vertex);
    return k;
}

void add_polygon(DisplayMesh& dm, std::initializer_list<std::int64_t> nodes) {
    const std::int64_t q = dm.npoly++;
    std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
    for (const std::int64_t n : nodes) dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(n);
    dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(at);
}

// The wing of option 1 (constant) or 2 (tapered and twisted).
void wing(DisplayMesh& dm, const ShapeCall& call, bool tapered, int& ierr) {
    const std::string_view routine = tapered ? "Wing_2" : "Wing_1";
    const std::int64_t nr = call.mesh[0] + 1, div = call.mesh[1];
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (nr < 2) {
        message(call.lpu, tapered ? "*** ERROR IN Wing_2         ***" : "*** ERROR IN Wing_1         ***");
        --ierr;
        return;
    }
    if (!has_room(dm, call, wing_ice_size(9, m, call), routine, ierr)) return;
    double len = 0.0;
    for (int k = 1; k <= 3; ++k) len += (call.x(2, k) - call.x(1, k)) * (call.x(2, k) - call.x(1, k));
    len = std::sqrt(len);
    const double c0 = call.c(4);
    const double t = c0 * (tapered ? call.c(6) : call.c(5));
    const double vertex = tapered ? call.c(7) : call.c(6);
    const double front = tapered ? call.c(10) : call.c(8);
    const std::int64_t node0 = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double eta = static_cast<double>(j - 1) / static_cast<double>(nr - 1);
        const std::array<double, 3> centre{call.x(1, 1) + eta * (call.x(2, 1) - call.x(1, 1)),
                                           call.x(1, 2) + eta * (call.x(2, 2) - call.x(1, 2)),
                                           call.x(1, 3) + eta * (call.x(2, 3) - call.x(1, 3))};
        const double c = tapered ? c0 + eta * len * call.c(5) : c0;
        const double s = tapered && c0 != 0.0 ? c / c0 : 1.0;
        const double theta = tapered ? -eta * len * call.c(8) * 0.017453277777777776 : 0.0;
        for (int k = 0; k < 16; ++k) {
            const double yk = sp(kProfileY[k]) * c0, zk = profile_z(k, t);
            double y = s * yk - (c / 2.0 - front), z = s * zk;
            if (tapered) {
                const double y1 = y * std::cos(theta) + z * std::sin(theta);
                const double z1 = z * std::cos(theta) - y * std::sin(theta);
                y = y1;
                z = z1;
            }
            std::array<double, 3> p{};
            for (int g = 0; g < 3; ++g)
                p[static_cast<std::size_t>(g)] = centre[static_cast<std::size_t>(g)] +
                                                 call.t[static_cast<std::size_t>(3 * g + 1)] * y +
                                                 call.t[static_cast<std::size_t>(3 * g + 2)] * z;
            add_node(dm, call, p, eta, y, z, vertex);
        }
    }
    const std::int64_t first = dm.npoly;
    for (std::int64_t j = 1; j < nr; ++j)
        for (std::int64_t k = 1; k <= 16; ++k) {
            const std::int64_t a = node0 + 16 * (j - 1) + k - 1, b = node0 + 16 * (j - 1) + k % 16;
            add_polygon(dm, {a, b, b + 16, a + 16});
        }
    if (div <= 1) return;
    std::int64_t poly = first;
    int st = 0;
    for (std::int64_t j = 1; j < nr; ++j)
        for (int k = 1; k <= 16; ++k) {
            subdivide_quad_element(poly++, dm.npoly, dm.node, div, 1, quad_arrays(dm), call.lpu, st);
            if (st != 0) {
                message(call.lpu, tapered ? "*** ERROR IN Wing_2         ***" : "*** ERROR IN Wing_1         ***");
                --ierr;
                return;
            }
        }
}

void ICEPUCK(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const std::int64_t n = call.mesh[1];
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (n < 1 || !has_room(dm, call, wing_ice_size(15, m, call), "ICEPUCK", ierr)) {
        if (ierr == 0) --ierr;
        return;
    }
    const double r = call.c(3) / 2.0, h = call.c(4);
    const double step = 6.28318 / static_cast<double>(n);
    const std::int64_t bottom = dm.node, top = bottom + n;
    for (const double dz : {-h / 2.0, h / 2.0}) {
        double theta = 0.0;
        for (std::int64_t i = 0; i < n; ++i) {
            const double y = r * std::cos(theta), z = r * std::sin(theta);
            add_node(dm, call, {call.x(1, 1) + y, call.x(1, 2) + z, call.x(1, 3) + dz}, 1.0, y, z, h);
            theta += step;
        }
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t i1 = (i + 1) % n;
        add_polygon(dm, {bottom + i, bottom + i1, top + i1, top + i});
    }
    const std::int64_t cb = add_node(dm, call, {call.x(1, 1), call.x(1, 2), call.x(1, 3) - h / 2.0}, 1.0, 0.0, 0.0, h);
    const std::int64_t ct = add_node(dm, call, {call.x(1, 1), call.x(1, 2), call.x(1, 3) + h / 2.0}, 1.0, 0.0, 0.0, h);
    for (std::int64_t i = 0; i < n; ++i) add_polygon(dm, {bottom + i, bottom + (i + 1) % n, cb});
    for (std::int64_t i = 0; i < n; ++i) add_polygon(dm, {top + i, top + (i + 1) % n, ct});
}

}  // namespace

void WING(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    const std::int64_t option = std::lround(call.c(3));
    if (option != 1 && option != 2) return;
    int st = 0;
    wing(dm, call, option == 2, st);
    if (st != 0) {
        message(call.lpu, "*** ERROR IN Cone_IP        ***");
        --ierr;
    }
}

void ICE(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    if (std::lround(call.c(2)) != 1) return;
    int st = 0;
    ICEPUCK(dm, call, st);
    if (st != 0) {
        message(call.lpu, "*** ERROR IN Cone_IP        ***");
        --ierr;
    }
}

ShapeSize wing_ice_size(int code, const std::array<std::int64_t, 5>& m, const ShapeCall& call) {
    if (code == 9) {
        const std::int64_t option = std::lround(call.c(3));
        const std::int64_t nr = m[0] + 1;
        if ((option != 1 && option != 2) || nr < 2) return {};
        const std::int64_t d = m[1] >= 2 ? m[1] : 1;
        const std::int64_t polys = (nr - 1) * 16 * d;
        return {16 * nr + (nr - 1) * 16 * 2 * (d - 1), polys, 4 * polys};
    }
    if (code == 15) {
        if (std::lround(call.c(2)) != 1 || m[1] < 1) return {};
        return {2 * m[1] + 2, 3 * m[1], 10 * m[1]};
    }
    return {};
}

}  // namespace korvane
