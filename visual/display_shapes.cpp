/*
 * Turns one element at a time into display nodes and polygons appended to a DisplayMesh.
 * append_element_shape rounds the display code, fills defaults into the mesh row and hands the
 * element to one generator; a code without a generator adds nothing. The generators check the room
 * before they append, then write through small helpers that advance the shared counters node and
 * npoly, so a polygon can name nodes by offsets from the counter value at the start. shape_size
 * answers beforehand how much a shape will need, from the same defaults and minimums, so its cases
 * have to change together with the generators. Failures travel upwards as a nonzero status, with
 * each level adding its own message.
 */
#include "visual/display_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "visual/compound_shapes.h"
#include "visual/display_packing.h"
#include "visual/ls_mesh.h"
#include "visual/open_section_shapes.h"
#include "visual/plate_shapes.h"
#include "visual/template_shapes.h"
#include "visual/wing_ice_shapes.h"
#include "visual/quad_mesher.h"

namespace korvane {

bool mesh_room(const DisplayMesh& dm, const ShapeCall& call, std::int64_t nodes, std::int64_t polys,
               std::int64_t entries, std::string_view error, int& ierr) {
    // Position in MNPCEX where the next polygon's node list starts. When npoly points outside the
    // pointer list the value becomes -1, so the test below fails instead of reading beyond the
    // array.
    const std::int64_t at = dm.npoly >= 1 && dm.npoly <= static_cast<std::int64_t>(dm.mpnpcx.size())
                                ? dm.mpnpcx[static_cast<std::size_t>(dm.npoly - 1)]
                                : -1;
    // Highest node number after the append: with node = 101 and 72 new nodes it is 172, since node
    // itself is still free.
    const std::int64_t last = dm.node - 1 + nodes;
    // The per-node arrays are tested with their own stride (3, 2 or MXVXPR values a node). The
    // pointer list needs one slot more than there are polygons, because the last polygon also
    // writes the start of its successor; hence npoly + polys must be a valid 1-based index. The
    // final test keeps node numbers within Word, the type they are stored in.
    const bool fits = at >= 1 && dm.node >= 1 && last <= static_cast<std::int64_t>(dm.mastel.size()) &&
                      last <= dm.eta.size() && 3 * last <= dm.expcoo.size() && 2 * last <= dm.yzloc.size() &&
                      dm.mxvxpr * last <= dm.vrtxpr.size() &&
                      dm.npoly + polys <= static_cast<std::int64_t>(dm.mpnpcx.size()) &&
                      at - 1 + entries <= static_cast<std::int64_t>(dm.mnpcex.size()) &&
                      last <= std::numeric_limits<Word>::max();
    if (fits) return true;
    text_line(call.lpu, "   Display mesh room exceeded by element" + fmt::int_field(call.label, 10));
    spaced_line(call.lpu, error);
    ierr = -1;
    return false;
}

// Interpolates between the two end nodes and adds the local offsets. T holds the local axes as
// rows but is stored by columns, so entries 3g+1 and 3g+2 are global component g of the local y
// and z axes. F is not clamped: a value outside 0 to 1 gives a point beyond the ends.
std::array<double, 3> member_point(const ShapeCall& call, double f, double y, double z) {
    std::array<double, 3> p{};
    for (int g = 0; g < 3; ++g)
        p[static_cast<std::size_t>(g)] = call.x(1, g + 1) + f * (call.x(2, g + 1) - call.x(1, g + 1)) +
                                         call.t[static_cast<std::size_t>(3 * g + 1)] * y +
                                         call.t[static_cast<std::size_t>(3 * g + 2)] * z;
    return p;
}

// Numbers are 1-based, so node k fills EXPCOO 3k-2 to 3k and YZLOC 2k-1 and 2k. VRTXPR is left
// untouched here; a shape with vertex ids has to set them afterwards with the returned number.
// Nothing is range-checked, which is why the room test must come first.
std::int64_t add_display_node(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 3>& point, double eta,
                              double y, double z) {
    const std::int64_t k = dm.node++;
    for (int g = 0; g < 3; ++g) dm.expcoo.set(3 * (k - 1) + g + 1, point[static_cast<std::size_t>(g)]);
    dm.mastel[static_cast<std::size_t>(k - 1)] = static_cast<Word>(call.iel);
    dm.eta.set(k, eta);
    dm.yzloc.set(2 * k - 1, y);
    dm.yzloc.set(2 * k, z);
    return k;
}

namespace {

// About 0.000005 below the true full turn. Rings still close exactly, because the last
// quadrilateral wraps to the first node by index and no node is placed at the full angle.
constexpr double kTwoPiShort = 6.28318;  // the angle constant of the rings

// Widens a float literal while keeping its single-precision rounding: single(0.3f) is about
// 0.30000001, not the double 0.3. Replacing such a call by a plain double literal shifts
// coordinates and thresholds slightly.
double single(float v) { return static_cast<double>(v); }

// The 256-character message of a generator's fixed-table limit: the two
// lines joined by a line feed (or the first alone), blank-filled, through
// the message output.
void limit_message(int lpu, std::string_view first, std::string_view second) {
    std::string text(first);
    if (!second.empty()) {
        text += '\n';
        text += second;
    }
    text.resize(256, ' ');
    put_message_line(lpu, -1, text, "Store");
}

// Puts the routine name into the error line, so that generators only pass their name and their
// counts.
bool room(const DisplayMesh& dm, const ShapeCall& call, std::int64_t nodes, std::int64_t polys,
          std::int64_t entries, std::string_view routine, int& ierr) {
    return mesh_room(dm, call, nodes, polys, entries, "*** ERROR IN " + std::string(routine) + " ***", ierr);
}

// A new display node (room checked by the caller).
std::int64_t add_node(DisplayMesh& dm, const ShapeCall& call, double x, double y, double z, double eta,
                      double ly, double lz) {
    return add_display_node(dm, call, {x, y, z}, eta, ly, lz);
}

// Sets only the first of the MXVXPR values of node k: with MXVXPR = 3, node 5 writes index 13.
// Further values of the node stay as they were.
void set_vertex(DisplayMesh& dm, std::int64_t k, double v) { dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, v); }

// A new polygon of the given display nodes (room checked by the caller).
void add_polygon(DisplayMesh& dm, std::initializer_list<std::int64_t> nodes) {
    // The start of polygon q must already stand in MPNPCX(q), so an empty mesh needs its first
    // pointer set beforehand. With q = 1, start 1 and four nodes, MNPCEX 1 to 4 are filled and
    // MPNPCX(2) becomes 5, which is where the next call continues.
    const std::int64_t q = dm.npoly++;
    std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
    for (const std::int64_t n : nodes) dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(n);
    dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(at);
}

// Global point of the local offset (0, y, z) from C in the axes of the
// placement T (rows the local axes, held column by column).
std::array<double, 3> offset(const std::array<double, 12>& t, const std::array<double, 3>& c, double x, double y,
                             double z) {
    // Multiplies by the transposed placement: the three entries from 3k on are global component k
    // of the local x, y and z axes. The ring shapes pass x = 0 because C already lies on the axis;
    // the patch uses all three offsets.
    std::array<double, 3> p{};
    for (int k = 0; k < 3; ++k)
        p[static_cast<std::size_t>(k)] = c[static_cast<std::size_t>(k)] + t[static_cast<std::size_t>(3 * k)] * x +
                                         t[static_cast<std::size_t>(3 * k + 1)] * y +
                                         t[static_cast<std::size_t>(3 * k + 2)] * z;
    return p;
}

// The ring quadrilaterals between consecutive rings of N nodes each (ring r
// starts at FIRST + (r-1) N), in the order (a(i), a(i+1), b(i+1), b(i)).
void ring_quads(DisplayMesh& dm, std::int64_t first, std::int64_t rings, std::int64_t n) {
    // Relies on the nodes having been appended ring by ring without gaps. The modulo closes each
    // ring: with first = 1 and n = 8 the last quadrilateral of the first strip is (8, 1, 9, 16).
    // Fewer than two rings give no polygons.
    for (std::int64_t r = 1; r < rings; ++r) {
        const std::int64_t a = first + (r - 1) * n, b = a + n;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t i1 = (i + 1) % n;
            add_polygon(dm, {a + i, a + i1, b + i1, b + i});
        }
    }
}

// ---- Cones and tubes ----

// The axis of a tube and how it tapers: from E1 by STEP a ring, the radius
// from R1 by DR a ring.
struct TubeAxis {
    std::array<double, 3> e1{};
    std::array<double, 3> step{};
    double r1 = 0.0;
    double dr = 0.0;
};

// One piece of the default tube along AXIS: M rings of N nodes, piece K.
void SUBCON(DisplayMesh& dm, const ShapeCall& call, const TubeAxis& axis, std::int64_t m, std::int64_t n,
            std::int64_t k, int& ierr) {
    const std::array<double, 3>& e1 = axis.e1;
    const std::array<double, 3>& step = axis.step;
    const double r1 = axis.r1, dr = axis.dr;
    constexpr std::int64_t kMax = 250000;
    // A fixed limit per piece, tested before the room so that an excessive mesh row gets its own
    // message with the limit and the actual count.
    if (m * n > kMax) {
        spaced_line(call.lpu, "*** ERROR IN  SUBCON***");
        text_line(call.lpu, "  Max Nodes Exceeded, MXNODE & actual:" + fmt::int_field(kMax, 6) +
                                fmt::int_field(m * n, 6));
        ierr = -1;
        return;
    }
    if (!room(dm, call, m * n, (m - 1) * n, 4 * (m - 1) * n, "SUBCON", ierr)) return;
    // Steps already covered by earlier pieces. With m = 3, piece 1 has its rings at steps 0, 1, 2
    // and piece 2 at 2, 3, 4, so the middle ring exists twice at the same place with separate
    // nodes.
    const std::int64_t o = (k - 1) * (m - 1);
    const std::int64_t first = dm.node;
    const double dtheta = kTwoPiShort / static_cast<double>(n);
    for (std::int64_t j = 1; j <= m; ++j) {
        const auto s = static_cast<double>(o + j - 1);
        const std::array<double, 3> c = {e1[0] + s * step[0], e1[1] + s * step[1], e1[2] + s * step[2]};
        const double r = r1 + s * dr;
        // Each piece spans half of the ETA range: piece 1 starts at 0, piece 2 at 0.5. The
        // division needs m of at least 2, which CONE ensures.
        double eta = static_cast<double>(k - 1) * 0.5 + 0.5 * static_cast<double>(j - 1) / static_cast<double>(m - 1);
        // With two pieces the coinciding middle rings would both get 0.5; these values put them
        // just on either side of it, so the nodes of the two halves stay distinguishable by ETA.
        if (k == 1 && j == m) eta = single(0.499f);
        if (k == 2 && j == 1) eta = single(0.501f);
        double theta = 0.0;
        for (std::int64_t i = 1; i <= n; ++i) {
            const double y = r * std::cos(theta), z = r * std::sin(theta);
            const auto p = offset(call.t, c, 0.0, y, z);
            add_node(dm, call, p[0], p[1], p[2], eta, y, z);
            theta += dtheta;
        }
    }
    ring_quads(dm, first, m, n);
}

// Rings at given relative positions, every node with its packed vertex id.
void Cone_IP(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 3>& e1,
             const std::array<double, 3>& e2, std::int64_t nr, std::int64_t n, int& ierr) {
    if (nr < 1) nr = 3;
    if (n < 1) n = 8;
    // The limit of 2000 nodes applies to the whole tube here, not to a piece. Failure lowers the
    // status by one instead of setting it, so it relies on CONE starting from 0.
    if (nr * n > 2000) {
        limit_message(call.lpu, "*** ERROR IN Cone_IP        ***", "*** Max Nodes Exceeded      ***");
        --ierr;
        return;
    }
    if (!room(dm, call, nr * n, (nr - 1) * n, 4 * (nr - 1) * n, "Cone_IP", ierr)) return;
    const double r1 = call.c(2), r2 = call.c(3);
    // CRO(21) onwards may hold the ring positions. The second one decides: above 0.001 the row is
    // taken as given, otherwise the rings are spaced evenly. A position beyond the end of the row
    // reads as 0.
    const bool given = call.c(22) > single(0.001f);
    const std::int64_t first = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        // The position sets both the centre and the radius of the ring, and is stored as ETA. With
        // nr = 5 and no given positions the rings lie at 0, 0.25, 0.5, 0.75 and 1; a single ring
        // goes to 0, which avoids dividing by zero.
        const double eta = given ? call.c(20 + j)
                                 : (nr > 1 ? static_cast<double>(j - 1) / static_cast<double>(nr - 1) : 0.0);
        const std::array<double, 3> c = {e1[0] + eta * (e2[0] - e1[0]), e1[1] + eta * (e2[1] - e1[1]),
                                         e1[2] + eta * (e2[2] - e1[2])};
        const double r = r1 + eta * (r2 - r1);
        for (std::int64_t i = 1; i <= n; ++i) {
            const double theta = static_cast<double>(i - 1) * kTwoPiShort / static_cast<double>(n);
            const double y = r * std::cos(theta), z = r * std::sin(theta);
            const auto p = offset(call.t, c, 0.0, y, z);
            const std::int64_t k = add_node(dm, call, p[0], p[1], p[2], eta, y, z);
            double id = 0.0;
            // The node's place around the ring and the ring number go into the id. They are copied
            // first, so the call cannot change the loop counters.
            std::int64_t zero = 0, a = i, b = j;
            IDPACK(id, zero, a, b, 1);
            set_vertex(dm, k, id);
        }
    }
    // Joined as (a(i+1), b(i+1), b(i), a(i)).
    for (std::int64_t r = 1; r < nr; ++r) {
        // The same cyclic order as in ring_quads, begun one corner later: the orientation agrees,
        // but the first node of each polygon differs.
        const std::int64_t a = first + (r - 1) * n, b = a + n;
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t i1 = (i + 1) % n;
            add_polygon(dm, {a + i1, b + i1, b + i, a + i});
        }
    }
}

// The three-piece tube: cylinder r1, cone r1 to r2, cylinder r2.
void Cone_3Part(DisplayMesh& dm, const ShapeCall& call, std::int64_t nr, std::int64_t n, int& ierr) {
    // Every refusal prints the same single line and lowers the status by one, whether the mesh row
    // is unsuitable or a nested CONE failed.
    auto refuse = [&] {
        limit_message(call.lpu, "*** ERROR IN Cone_3Part     ***", "");
        --ierr;
    };
    if (nr < 3 || n <= 8) return refuse();
    // A and B are fractions of the member length: the first cylinder ends at A, the cone at B, and
    // the second cylinder runs on to end 2.
    const double a = call.c(17), b = call.c(18), r1 = call.c(2), r2 = call.c(3);
    std::array<double, 3> d{};
    for (int k = 0; k < 3; ++k) d[static_cast<std::size_t>(k)] = call.x(2, k + 1) - call.x(1, k + 1);
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Shares nr - 3 among the pieces by length, in even portions. With nr = 13, A = 0.2 and B =
    // 0.6, ten are shared: q1 = 2 and q2 = 4 give h1 = 1 and h2 = 2, and the remainder c = 4 goes
    // to the last piece. The mesh values below then become 2, 5 and 5.
    const std::int64_t q1 = std::llround(static_cast<double>(nr - 3) * a);
    const std::int64_t q2 = std::llround(static_cast<double>(nr - 3) * (b - a));
    const std::int64_t h1 = q1 / 2, h2 = q2 / 2, c = nr - 3 - 2 * h1 - 2 * h2, c2 = 2 * (c / 2);
    std::array<double, 3> from{call.x(1, 1), call.x(1, 2), call.x(1, 3)};
    const std::array<double, 3> end{call.x(2, 1), call.x(2, 2), call.x(2, 3)};
    const double fractions[3] = {a, b - a, 0.0};
    std::array<std::int64_t, 3> first{}, kept{};
    std::array<double, 3> lengths{};
    for (int piece = 0; piece < 3; ++piece) {
        std::array<double, 20> row{};
        std::array<Word, 5> mesh{};
        if (piece == 1) {
            // Only values 1 to 16 are copied. CRO(17) and CRO(18) stay zero in the row of each
            // piece, and so does the fifth mesh value, so the nested CONE takes its default branch
            // and cannot come back here.
            for (std::int64_t k = 1; k <= 16; ++k) row[static_cast<std::size_t>(k - 1)] = call.c(k);
            row[1] = r1;
            row[2] = r2;
        } else {
            row[0] = 1.0;
            row[1] = row[2] = piece == 0 ? r1 : r2;
            row[3] = call.c(4);
        }
        mesh[0] = static_cast<Word>(piece == 0 ? 2 * h1 : piece == 1 ? 2 * h2 + 1 : c2 + 1);
        mesh[1] = static_cast<Word>(n);
        // The last piece ends exactly at end 2 instead of at a computed point, so rounding in the
        // fractions cannot leave a gap there.
        std::array<double, 3> to = end;
        if (piece < 2)
            for (int k = 0; k < 3; ++k)
                to[static_cast<std::size_t>(k)] = from[static_cast<std::size_t>(k)] + fractions[piece] * d[static_cast<std::size_t>(k)];
        // A copy of the call, with its row, mesh and end points replaced. The row and mesh are
        // views of arrays local to this pass of the loop, so the copy must not outlive it.
        ShapeCall sub = call;
        sub.cro = RealView(std::span<double>(row));
        sub.mesh = IntArray(mesh);
        for (int k = 0; k < 3; ++k) {
            sub.xe[static_cast<std::size_t>(k)] = from[static_cast<std::size_t>(k)];
            sub.xe[static_cast<std::size_t>(3 + k)] = to[static_cast<std::size_t>(k)];
        }
        first[static_cast<std::size_t>(piece)] = dm.node;
        int st = 0;
        CONE(dm, sub, st);
        if (st != 0) return refuse();
        // The polygons just made keep referring to the dropped numbers. The next piece starts at
        // the same point with the same radius and n, so its first ring refills exactly those
        // numbers and the pieces join without doubled nodes.
        if (piece < 2) dm.node -= n;  // the last ring is made again by the next piece
        // Taken after the step back, so the shared ring counts as part of the next piece. The
        // ranges from first to kept therefore do not overlap, and the ETA loop at the end scales
        // each node once.
        kept[static_cast<std::size_t>(piece)] = dm.node;
        for (std::int64_t k = first[static_cast<std::size_t>(piece)]; k < dm.node; ++k)
            set_vertex(dm, k, static_cast<double>(piece + 1));
        lengths[static_cast<std::size_t>(piece)] =
            std::sqrt((to[0] - from[0]) * (to[0] - from[0]) + (to[1] - from[1]) * (to[1] - from[1]) +
                      (to[2] - from[2]) * (to[2] - from[2]));
        from = to;
    }
    // A member without length would divide by zero below; its nodes keep the ETA of their own
    // piece.
    if (len <= 0.0) return;
    // Turns ETA within a piece into ETA along the member. With length 10, A = 0.2 and B = 0.6 the
    // pieces measure 2, 4 and 4 and start at 0, 0.2 and 0.6; a node of the cone at 0.501 ends up
    // at 0.501 * 0.4 + 0.2 = 0.4004.
    const double base[3] = {0.0, lengths[0] / len, (lengths[0] + lengths[1]) / len};
    for (int piece = 0; piece < 3; ++piece)
        for (std::int64_t k = first[static_cast<std::size_t>(piece)]; k < kept[static_cast<std::size_t>(piece)]; ++k)
            dm.eta.set(k, dm.eta[k] * lengths[static_cast<std::size_t>(piece)] / len + base[piece]);
}

}  // namespace

void CONE(DisplayMesh& dm, ShapeCall& call, int& ierr) {
    // MESH(1) counts intervals, so there is one ring more. Each branch below applies its own
    // minimums to these counts.
    std::int64_t nr = call.mesh[0] + 1;
    std::int64_t n = call.mesh[1];
    const std::array<double, 3> e1{call.x(1, 1), call.x(1, 2), call.x(1, 3)};
    const std::array<double, 3> e2{call.x(2, 1), call.x(2, 2), call.x(2, 3)};
    int st = 0;
    // The branches are tried in this order. CRO(17) above 1.1 cannot be a fraction of the length,
    // so it selects the ls_tube_mesh branch before the three-piece test reads the same value as a
    // fraction.
    if (call.c(17) > static_cast<double>(1.1f)) {
        std::string line;
        for (int k = 17; k <= 20; ++k) line += fmt::fixed_field(call.c(k), 10, 2);
        unit_write_line(kTerminalOut, line);
        ls_tube_mesh(dm, call, nr, n, st);
    } else if (call.mesh[4] == -99) {
        Cone_IP(dm, call, e1, e2, nr, n, st);
    } else if (nr >= 10 && call.c(17) > 1e-10 && call.c(18) <= 1.0) {
        // Reached only with at least nine intervals, CRO(17) above 1e-10 and CRO(18) not above 1;
        // otherwise the tube is drawn by the default branch as one taper from end to end.
        Cone_3Part(dm, call, nr, n, st);
    } else {
        if (nr < 2) nr = 3;
        if (n < 8) n = 8;
        const std::int64_t q = nr - 1;
        const std::int64_t pieces = std::min<std::int64_t>(q, 2);
        // Rings per piece, by integer division. With nr = 6 there are q = 5 intervals and two
        // pieces, so m = 5 / 2 + 1 = 3: two intervals each, four in all.
        const std::int64_t m = std::max<std::int64_t>(q / pieces + 1, 2);
        const double r1 = call.c(2), r2 = call.c(3);
        // The intervals really drawn, which can be one fewer than asked for. Steps derived from
        // this count, not from q, make the last ring land on end 2 with radius r2.
        const auto div = static_cast<double>(m - 1) * static_cast<double>(pieces);
        const std::array<double, 3> step{(e2[0] - e1[0]) / div, (e2[1] - e1[1]) / div, (e2[2] - e1[2]) / div};
        const double dr = (r2 - r1) / div;
        const TubeAxis axis{e1, step, r1, dr};
        for (std::int64_t k = 1; k <= pieces && st == 0; ++k) SUBCON(dm, call, axis, m, n, k, st);
    }
    if (st != 0) {
        spaced_line(call.lpu, "*** ERROR IN  CONE  ***");
        ierr = -1;
    }
}

namespace {

// ---- Springs, spheres, pontoons, shells, solids ----

void SPRING(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    // Fixed size: nine rings of eight nodes and eight strips of eight quadrilaterals. shape_size
    // states the same three numbers.
    if (!room(dm, call, 72, 64, 256, "SPRING", ierr)) return;
    const std::array<double, 3> e1{call.x(1, 1), call.x(1, 2), call.x(1, 3)};
    const std::array<double, 3> d{call.x(2, 1) - e1[0], call.x(2, 2) - e1[1], call.x(2, 3) - e1[2]};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const double fractions[9] = {0.0,          single(0.3f),    single(0.3666f), single(0.4333f), single(0.5f),
                                 single(0.5666f), single(0.6333f), single(0.7f),    1.0};
    // The radius alternates between an eightieth and a tenth of the length over the middle part,
    // which gives the zigzag outline, with a thin rod at either end. A member of length 8 gets
    // radii 0.1 and 0.8.
    const double radii[9] = {len / 80, len / 80, len / 10, len / 80, len / 10, len / 80, len / 10, len / 80, len / 80};
    const std::int64_t first = dm.node;
    for (int r = 0; r < 9; ++r) {
        const std::array<double, 3> c{e1[0] + fractions[r] * d[0], e1[1] + fractions[r] * d[1],
                                      e1[2] + fractions[r] * d[2]};
        for (int k = 0; k < 8; ++k) {
            // An eighth of kTwoPiShort, so this ring matches the angles of the other rings with
            // eight nodes.
            const double a = static_cast<double>(k) * 0.7853975;
            const double y = radii[r] * std::cos(a), z = radii[r] * std::sin(a);
            const auto p = offset(call.t, c, 0.0, y, z);
            add_node(dm, call, p[0], p[1], p[2], fractions[r], y, z);
        }
    }
    ring_quads(dm, first, 9, 8);
}

void SPHERE(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    // Without a mesh value seven rings are used; any other value gives at least two, so the
    // division by nr - 1 below is defined.
    const std::int64_t nr = call.mesh[0] < 1 ? 7 : call.mesh[0] + 1;
    const std::int64_t n = std::max<std::int64_t>(call.mesh[1], 8);
    if (nr * n > 2000) {
        spaced_line(call.lpu, "*** ERROR IN  SPHERE***");
        spaced_line(call.lpu, "Max Nodes Exceeded, MXNODE & actual:" + fmt::int_field(2000, 6) +
                                  fmt::int_field(nr * n, 6));
        ierr = -1;
        return;
    }
    if (!room(dm, call, nr * n, (nr - 1) * n, 4 * (nr - 1) * n, "SPHERE", ierr)) return;
    const double big_r = call.c(2);
    const double cx = call.x(1, 1), cy = call.x(1, 2), cz = call.x(1, 3);
    const std::int64_t first = dm.node;
    for (std::int64_t i = 1; i <= nr; ++i) {
        const double t = static_cast<double>(i - 1) / static_cast<double>(nr - 1);
        const double z = cz - big_r + 2.0 * big_r * t;
        // Distance from the equator, 0 at the middle and 1 at the poles. With nr = 7 the second
        // ring has t = 1/6, lies two thirds of the radius below the centre and has f = 2/3, hence
        // r of about 0.745 times the radius.
        const double f = 2.0 * std::fabs(t - 0.5);
        // The inner maximum keeps rounding from producing a negative root. The outer one gives the
        // pole rings one percent of the radius, so their nodes do not collapse into one point.
        const double r = std::max(big_r * std::sqrt(std::max(0.0, 1.0 - f * f)), single(0.01f) * big_r);
        for (std::int64_t k = 0; k < n; ++k) {
            const double a = static_cast<double>(k) * (kTwoPiShort / static_cast<double>(n));
            const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
            // The rings are built in global axes and the placement T is not used. ETA and YZLOC do
            // not hold a member position here but the vector from the node to the centre.
            add_node(dm, call, x, y, z, cx - x, cy - y, cz - z);
        }
    }
    ring_quads(dm, first, nr, n);
}

void Pontoon(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    if (!room(dm, call, 8, 6, 24, "Pontoon", ierr)) return;
    // Number of the last node in use, so b + 1 to b + 4 are the corners as given and b + 5 to b +
    // 8 the same corners lowered along global z by CRO(2).
    const std::int64_t b = dm.node - 1;
    for (int lower = 0; lower < 2; ++lower)
        for (int c = 1; c <= 4; ++c) {
            const std::int64_t k = add_node(dm, call, call.x(c, 1), call.x(c, 2),
                                            call.x(c, 3) - (lower ? call.c(2) : 0.0), c, 0.0, 0.0);
            set_vertex(dm, k, 0.0);
        }
    // Top, four sides, bottom. Two faces that share an edge run along it in opposite directions,
    // so all six have one orientation; keep this when changing the order of nodes in a face.
    add_polygon(dm, {b + 1, b + 2, b + 3, b + 4});
    add_polygon(dm, {b + 1, b + 5, b + 6, b + 2});
    add_polygon(dm, {b + 2, b + 6, b + 7, b + 3});
    add_polygon(dm, {b + 3, b + 7, b + 8, b + 4});
    add_polygon(dm, {b + 4, b + 8, b + 5, b + 1});
    add_polygon(dm, {b + 5, b + 8, b + 7, b + 6});
}

// SUPMEM and SHELL8: the quadrilateral of four corners, subdivided.
void membrane(DisplayMesh& dm, ShapeCall& call, const int corners[4], std::string_view routine, int& ierr) {
    // Working copies for MEMBRN. The room is computed from g1 and g2, which count at least one
    // interval each way, while the row values themselves are passed on unclamped.
    std::int64_t m1 = call.mesh[0], m2 = call.mesh[1];
    const std::int64_t g1 = std::max<std::int64_t>(m1, 1), g2 = std::max<std::int64_t>(m2, 1);
    if (!room(dm, call, (g1 + 1) * (g2 + 1), g1 * g2, 4 * g1 * g2, routine, ierr)) return;
    // Packs the chosen element nodes as four consecutive corners. An eight-node plate passes nodes
    // 1, 3, 5 and 7, so its other nodes do not influence the drawn surface.
    std::array<double, 12> xe{};
    for (int c = 0; c < 4; ++c)
        for (int k = 1; k <= 3; ++k) xe[static_cast<std::size_t>(3 * c + k - 1)] = call.x(corners[c], k);
    int st = 0;
    MEMBRN(dm.node, dm.npoly, quad_arrays(dm), RealView(std::span<double>(xe)), call.iel, m1, m2, call.lpu, st);
    // The interval counts are stored back in the element's mesh row as the call left them, also
    // when it failed.
    call.mesh[0] = static_cast<Word>(m1);
    call.mesh[1] = static_cast<Word>(m2);
    if (st != 0) {
        fail(call.lpu, routine, ierr);
    }
}

void SHELL3(DisplayMesh& dm, ShapeCall& call, int& ierr) {
    // MESH(2) = 1 draws one triangle; other values split it into three quadrilaterals. As the
    // dispatch replaces values below 1 by 1, the split needs a value of 2 or more there. ETA
    // carries the local node number, 1 to 7.
    const bool whole = call.mesh[1] == 1;
    if (!room(dm, call, whole ? 3 : 7, whole ? 1 : 3, whole ? 3 : 12, "SHELL3", ierr)) return;
    const std::int64_t b = dm.node - 1;
    for (int c = 1; c <= 3; ++c) add_node(dm, call, call.x(c, 1), call.x(c, 2), call.x(c, 3), c, 0.0, 0.0);
    if (whole) {
        add_polygon(dm, {b + 1, b + 2, b + 3});
        return;
    }
    // Midside nodes 4, 5 and 6 follow in this order, then the centroid as 7. The polygons below
    // rely on that numbering.
    const int sides[3][2] = {{1, 2}, {2, 3}, {3, 1}};
    for (int s = 0; s < 3; ++s) {
        std::array<double, 3> p{};
        for (int k = 1; k <= 3; ++k) p[static_cast<std::size_t>(k - 1)] = 0.5 * (call.x(sides[s][0], k) + call.x(sides[s][1], k));
        add_node(dm, call, p[0], p[1], p[2], 4 + s, 0.0, 0.0);
    }
    std::array<double, 3> g{};
    for (int k = 1; k <= 3; ++k) g[static_cast<std::size_t>(k - 1)] = (call.x(1, k) + call.x(2, k) + call.x(3, k)) / 3.0;
    add_node(dm, call, g[0], g[1], g[2], 7, 0.0, 0.0);
    // Each quadrilateral takes one corner, its two adjoining midsides and the centroid, all in the
    // direction of the undivided triangle.
    add_polygon(dm, {b + 1, b + 4, b + 7, b + 6});
    add_polygon(dm, {b + 4, b + 2, b + 5, b + 7});
    add_polygon(dm, {b + 5, b + 3, b + 6, b + 7});
}

void SOLID8(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    if (!room(dm, call, 24, 6, 24, "SOLID8", ierr)) return;
    const std::int64_t b = dm.node - 1;
    // Three copies of each corner c: nodes b + 3(c-1) + 1 .. + 3.
    for (int c = 1; c <= 8; ++c)
        for (int copy = 0; copy < 3; ++copy) {
            const std::int64_t k = add_node(dm, call, call.x(c, 1), call.x(c, 2), call.x(c, 3), c, 0.0, 0.0);
            set_vertex(dm, k, 0.0);
        }
    const int faces[6][4] = {{5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {1, 4, 3, 2}};
    // Copies of each corner already handed out, indexed by corner number from 1. A corner belongs
    // to three faces, so its three copies are used up exactly and no two faces share a node.
    // Corner 5 gives b + 13 to the first face, b + 14 to the second and b + 15 to the fifth.
    std::array<int, 9> used{};
    for (const auto& f : faces) {
        std::array<std::int64_t, 4> q{};
        for (int k = 0; k < 4; ++k) {
            const int c = f[k];
            q[static_cast<std::size_t>(k)] = b + 3 * (c - 1) + 1 + used[static_cast<std::size_t>(c)]++;
        }
        add_polygon(dm, {q[0], q[1], q[2], q[3]});
    }
}

// The defaults of the dispatch, written into the mesh row where below 1.
struct Defaults {
    // One row per display code that has defaults; the four values belong to MESH(1) to MESH(4),
    // and MESH(5) never gets one.
    int code;
    std::array<int, 4> m;  // 0: no default
};
constexpr Defaults kDefaults[] = {
    {1, {2, 8, 0, 0}},  {2, {2, 1, 2, 2}},  {3, {2, 1, 1, 1}},  {4, {2, 0, 0, 0}},   {6, {2, 1, 1, 0}},
    {9, {2, 1, 0, 0}},
    {shape::kIce, {2, 16, 0, 0}},
    {shape::kVessel, {2, 16, 0, 0}},
    {shape::kPlate, {1, 1, 0, 0}},
    {shape::kTriangle, {1, 1, 0, 0}},
    {shape::kPlate8, {1, 1, 0, 0}},
    {shape::kSolid, {1, 1, 0, 0}},
    {shape::kEquipment4, {2, 16, 0, 0}},
    {shape::kEquipment1, {2, 16, 0, 0}},
    {shape::kEquipment2, {2, 16, 0, 0}},
    {shape::kSpudCan, {3, 8, 0, 0}},
    {480, {2, 8, 0, 0}},
};

// Null means that the code has no defaults, and the mesh row is then used as stored.
const Defaults* defaults_of(int code) {
    for (const auto& d : kDefaults)
        if (d.code == code) return &d;
    return nullptr;
}

}  // namespace

// Works on a copy, so a size can be asked for without touching the stored row. For code 6 the row
// 0, 3, 0, -1 becomes 2, 3, 1, 0: the fourth value has no default but is raised to zero.
std::array<std::int64_t, 5> mesh_with_defaults(int code, std::array<std::int64_t, 5> m) {
    if (const Defaults* d = defaults_of(code)) {
        for (int k = 0; k < 4; ++k)
            if (d->m[static_cast<std::size_t>(k)] > 0 && m[static_cast<std::size_t>(k)] < 1)
                m[static_cast<std::size_t>(k)] = d->m[static_cast<std::size_t>(k)];
        if (code == 6 && m[3] < 1) m[3] = 0;
    }
    return m;
}

namespace {

// The code is held as a real in the row and rounded to the nearest integer, so a small deviation
// does not change the shape.
int code_of(const ShapeCall& call) { return static_cast<int>(std::lround(call.c(1))); }

// The points of the line shape for the mesh value M.
std::int64_t line_points(std::int64_t m) { return m + 1 < 1 ? 3 : std::max<std::int64_t>(m + 1, 2); }

}  // namespace

ShapeSize shape_size(int code, const std::array<std::int64_t, 5>& stored, const ShapeCall& call) {
    const auto m = mesh_with_defaults(code, stored);
    // For shapes made of quadrilaterals the list entries follow from the polygon count.
    auto quads = [](std::int64_t nodes, std::int64_t polys) { return ShapeSize{nodes, polys, 4 * polys}; };
    switch (code) {
    case 1: {
        // Default tube: at most m1 + 2 rings of max(m2, 8); the ring-position
        // and three-piece meshes stay within m1 + 4 rings.
        const std::int64_t n = std::max<std::int64_t>(m[1], 8);
        // An upper bound, not the exact count. Mesh values 2 and 8 make two pieces of two rings in
        // the default tube, 32 nodes and 16 polygons, while 48 and 24 are returned.
        return quads((m[0] + 4) * n, (m[0] + 1) * n);
    }
    case kCodeLine: {
        const std::int64_t n = line_points(m[0]);
        return {n, n - 1, 2 * (n - 1)};
    }
    case shape::kSpring: return {72, 64, 256};
    case shape::kSphere: {
        // Repeats the minimums of SPHERE, but not its limit of 2000 nodes, which is only tested
        // when the shape is drawn.
        const std::int64_t nr = m[0] < 1 ? 7 : m[0] + 1;
        const std::int64_t n = std::max<std::int64_t>(m[1], 8);
        return quads(nr * n, (nr - 1) * n);
    }
    case shape::kPontoon: return {8, 6, 24};
    case 2:
    case 3:
    case 6: return plate_shape_size(code, m);
    case 4: return open_section_size(m, call);
    case 9:
    case shape::kIce: return wing_ice_size(code, m, call);
    case 13:
    case 14:
    case shape::kSpudCan:
    case 480: return compound_shape_size(code, m, call);
    case shape::kVessel:
    case shape::kEquipment4:
    case shape::kEquipment1:
    case shape::kEquipment2: return template_shape_size(code, call);
    case shape::kPlate:
    case shape::kPlate8: {
        const std::int64_t a = std::max<std::int64_t>(m[0], 1), b = std::max<std::int64_t>(m[1], 1);
        return quads((a + 1) * (b + 1), a * b);
    }
    case shape::kTriangle: return m[1] == 1 ? ShapeSize{3, 1, 3} : ShapeSize{7, 3, 12};
    case kCodeSolid: return {24, 6, 24};
    default: return {};
    }
}

void append_element_shape(DisplayMesh& dm, ShapeCall& call, int& ierr) {
    const int code = code_of(call);
    // Writes to the element's own mesh row, so the defaults remain visible to the caller. The rule
    // is the one of mesh_with_defaults; if the two differ, the size foretold by shape_size no
    // longer fits what is drawn.
    if (const Defaults* d = defaults_of(code)) {
        for (int k = 0; k < 4; ++k)
            if (d->m[static_cast<std::size_t>(k)] > 0 && call.mesh[static_cast<std::size_t>(k)] < 1)
                call.mesh[static_cast<std::size_t>(k)] = d->m[static_cast<std::size_t>(k)];
        if (code == 6 && call.mesh[3] < 1) call.mesh[3] = 0;
    }
    int st = 0;
    switch (code) {
    case 1: CONE(dm, call, st); break;
    case 2: IPROF(dm, call, st); break;
    case 3: BOX(dm, call, st); break;
    case 6: LSECT(dm, call, st); break;
    case 4: ARBOPN(dm, call, st); break;
    case 9: WING(dm, call, st); break;
    case shape::kIce: ICE(dm, call, st); break;
    case 13: BAR(dm, call, st); break;
    case 14: COMPOS(dm, call, st); break;
    case 480: {
        if (call.c(2) <= 0.0) break;  // no diameter: nothing to draw (the frame warns)
        // The soil disc takes CRO(5) to CRO(13) as a separate array of nine values.
        std::array<double, 9> a{};
        for (int k = 0; k < 9; ++k) a[static_cast<std::size_t>(k)] = call.c(5 + k);
        SoilDisc(dm, call, a, st);
        break;
    }
    case shape::kSpudCan:
        // As with code 480, a value of zero or less draws nothing and is not an error.
        if (call.c(2) > 0.0) SpudCan(dm, call, st);
        break;
    case kCodeLine: Line(dm, call, st); break;
    case shape::kSpring: SPRING(dm, call, st); break;
    case shape::kSphere: SPHERE(dm, call, st); break;
    case shape::kPontoon: Pontoon(dm, call, st); break;
    case shape::kPlate: {
        constexpr int corners[4] = {1, 2, 3, 4};
        membrane(dm, call, corners, "SUPMEM", st);
        break;
    }
    case shape::kPlate8: {
        constexpr int corners[4] = {1, 3, 5, 7};
        membrane(dm, call, corners, "SHELL8", st);
        break;
    }
    case shape::kTriangle: SHELL3(dm, call, st); break;
    case kCodeSolid: SOLID8(dm, call, st); break;
    case shape::kVessel: Vessel(dm, call, st); break;
    case shape::kEquipment4: Equip(dm, call, 4, st); break;
    case shape::kEquipment1: Equip(dm, call, 1, st); break;
    case shape::kEquipment2: Equip(dm, call, 2, st); break;
    default: break;  // no shape: nothing is drawn
    }
    // The generators report through the local status, so on success the caller's ierr keeps the
    // value it came with.
    if (st != 0) {
        fail_set(call.lpu, "MOVEX1", ierr);
    }
}

void Line(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    // At least two points: mesh value 0 gives 2, value 4 gives 5, and a negative value gives 3.
    // The division by n - 1 below is therefore defined.
    const std::int64_t n = line_points(call.mesh[0]);
    if (n > 2000) {
        limit_message(call.lpu, "*** ERROR IN Line         ***", "*** Max Nodes Exceeded      ***");
        ierr = -1;
        return;
    }
    if (!room(dm, call, n, n - 1, 2 * (n - 1), "Line", ierr)) return;
    // The same convention as in Cone_IP: CRO(21) onwards are positions along the member if the
    // second exceeds 0.001. They are used as they stand, without sorting or clamping.
    const bool given = call.c(22) > 0.001;
    const std::int64_t first = dm.node;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double s = given ? call.c(20 + i) : static_cast<double>(i - 1) / static_cast<double>(n - 1);
        const std::int64_t k =
            add_node(dm, call, call.x(1, 1) + s * (call.x(2, 1) - call.x(1, 1)),
                     call.x(1, 2) + s * (call.x(2, 2) - call.x(1, 2)), call.x(1, 3) + s * (call.x(2, 3) - call.x(1, 3)),
                     s, 0.0, 0.0);
        double id = 0.0;
        // Built like the id of a tube node, with 1 as the place around the ring and the point
        // number as the ring.
        std::int64_t zero = 0, a = 1, b = i;
        IDPACK(id, zero, a, b, 1);
        set_vertex(dm, k, id);
    }
    // Each interval is a polygon of two nodes, which is why a line needs only two list entries per
    // polygon.
    for (std::int64_t i = 1; i < n; ++i) add_polygon(dm, {first + i - 1, first + i});
}

void place_display_patch(DisplayMesh& dm, const ShapeCall& call, const std::array<double, 12>& p,
                         const DisplayPatch& patch, int& ierr) {
    const std::int64_t np = patch.np, nn = patch.nn;
    const std::span<const Word> patch_list = patch.list, patch_ptr = patch.ptr;
    const std::span<const double> patch_xyz = patch.xyz, patch_data = patch.data;
    // The patch pointers are 1-based with one value more than there are polygons, so the last one
    // minus 1 is the length of the node list.
    const std::int64_t entries = patch_ptr[static_cast<std::size_t>(np)] - 1;
    if (!room(dm, call, nn, np, entries, "MOVSH1", ierr)) return;
    const std::int64_t n0 = dm.node;
    const std::int64_t q0 = dm.npoly;
    // Start of the first new polygon in MNPCEX, read before npoly advances; all pointers of the
    // patch are shifted relative to it.
    const std::int64_t base = dm.mpnpcx[static_cast<std::size_t>(q0 - 1)];
    for (std::int64_t j = 1; j <= np; ++j) {
        const std::int64_t q = dm.npoly++;
        // With base = 41 and patch pointers 1, 5, 9 the next starts become 45 and 49. Only the
        // ends are written, as the first start is already in place.
        dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(base - 1 + patch_ptr[static_cast<std::size_t>(j)]);
        // Local node n becomes n + n0 - 1, so with n0 = 101 local node 1 is 101. The nodes do not
        // exist yet at this point; the loop below must append them in patch order with nothing in
        // between, or the polygons would refer to the wrong ones.
        for (std::int64_t e = patch_ptr[static_cast<std::size_t>(j - 1)]; e < patch_ptr[static_cast<std::size_t>(j)]; ++e)
            dm.mnpcex[static_cast<std::size_t>(base - 1 + e - 1)] =
                static_cast<Word>(patch_list[static_cast<std::size_t>(e - 1)] + n0 - 1);
    }
    for (std::int64_t i = 1; i <= nn; ++i) {
        const auto at = static_cast<std::size_t>(3 * (i - 1));
        // The placement of the patch comes from P, axes in the first nine values and origin in the
        // last three; the element's own T is not used.
        const std::array<double, 3> origin{p[9], p[10], p[11]};
        const auto g = offset(p, origin, patch_xyz[at], patch_xyz[at + 1], patch_xyz[at + 2]);
        const std::int64_t k = add_node(dm, call, g[0], g[1], g[2], patch_data[at], patch_data[at + 1], patch_data[at + 2]);
        set_vertex(dm, k, 3.0);
    }
}

}  // namespace korvane
