/*
 * Sweeps the outline of an open thin-walled section along a member and adds it to the display mesh
 * as quads. ARBOPN gives every segment its own pair of nodes at each station and then splits the
 * quads by the segment's division count; with mesh[4] at -99 it hands over to
 * open_section_at_stations, which shares the outline points between segments and splits nothing.
 * Both read the outline through fetch and ask for room with open_section_size before adding
 * anything, so that function's counts must follow any change in how they build the mesh. Nodes and
 * polygons are numbered on from the counters in dm.
 */
#include "visual/open_section_shapes.h"

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/slot_pair.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/arbitrary_sections.h"
#include "visual/display_packing.h"
#include "visual/quad_mesher.h"

namespace korvane {
namespace {

constexpr std::int64_t kMaxOutline = 200;  // points and segments ARBSTO accepts

// Points and segments are numbered from 1 and stored in pairs: point 3 has its y and z in p[4] and
// p[5], and segment 2 has its end points in nod[2] and nod[3].
struct Outline {
    std::array<double, 2 * kMaxOutline> p{};
    std::array<double, kMaxOutline> t{};
    std::array<Word, 2 * kMaxOutline> nod{};
    std::int64_t np = 0, ns = 0;

    double y(std::int64_t i) const { return p[static_cast<std::size_t>(2 * (i - 1))]; }
    double z(std::int64_t i) const { return p[static_cast<std::size_t>(2 * (i - 1) + 1)]; }
    std::int64_t a(std::int64_t s) const { return nod[static_cast<std::size_t>(2 * (s - 1))]; }
    std::int64_t b(std::int64_t s) const { return nod[static_cast<std::size_t>(2 * (s - 1) + 1)]; }
};

// The outline of the row from CRO(5) on; false (with the line) when it
// names points it does not have.
bool fetch(const ShapeCall& call, Outline& o) {
    if (call.cro.size() < 6) return false;
    const RealView geo = call.cro.from(5);
    if (geo[1] == 0.0 && geo[2] == 0.0) return false;  // no outline
    try {
        ARBSTO(geo, RealView(std::span<double>(o.p)), RealView(std::span<double>(o.t)), IntArray(o.nod), o.np, o.ns,
               2);
    } catch (const std::out_of_range&) {
        return false;  // counts beyond the row
    }
    // The counts must be checked before the loop, which indexes nod up to ns.
    if (o.np < 1 || o.ns < 1 || o.np > kMaxOutline || o.ns > kMaxOutline) return false;
    for (std::int64_t s = 1; s <= o.ns; ++s)
        if (o.a(s) < 1 || o.a(s) > o.np || o.b(s) < 1 || o.b(s) > o.np) return false;
    return true;
}

// The division count of every segment (1 when MESH(2) is 0).
bool divisions(const ShapeCall& call, std::array<Word, kMaxOutline>& counts, int& ierr) {
    counts.fill(1);
    if (call.mesh[1] == 0) return true;
    // ARBOPN_STO works on a copy, so the call's own mesh words stay as they are. The caller passes
    // ierr as 0, because any other value left in it reads as a failure.
    std::array<Word, 4> packed{call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    std::int64_t m1out = 0, count = 0;
    ARBOPN_STO(2, call.mesh[0], m1out, count, IntArray(counts), IntArray(packed), call.lpu, ierr);
    return ierr == 0;
}

bool has_room(const DisplayMesh& dm, const ShapeCall& call, const ShapeSize& s, int& ierr) {
    return mesh_room(dm, call, s.nodes, s.polygons, s.entries, "*** ERROR IN ARBOPN  ***", ierr);
}

// f sets the place along the member, while eta is the station value handed on with the node; the
// two differ when the row gives its own stations.
std::int64_t place(DisplayMesh& dm, const ShapeCall& call, double f, double eta, double y, double z) {
    return add_display_node(dm, call, member_point(call, f, y, z), eta, y, z);
}

// Pointers count from 1: if the polygon starts at entry 5, its nodes fill entries 5 to 8 and the
// next pointer becomes 9.
void quad(DisplayMesh& dm, std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
    const std::int64_t q = dm.npoly++;
    std::int64_t at = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
    for (const std::int64_t v : {a, b, c, d}) dm.mnpcex[static_cast<std::size_t>(at++ - 1)] = static_cast<Word>(v);
    dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(at);
}

}  // namespace

// Gives the nodes, polygons and list entries the member will add, or zeros when it has no usable
// outline or divisions.
ShapeSize open_section_size(const std::array<std::int64_t, 5>& m, const ShapeCall& call) {
    Outline o;
    if (!fetch(call, o)) return {};
    const std::int64_t nr = m[0] + 1;
    if (nr < 2) return {};
    if (m[4] == -99) return {nr * o.np, (nr - 1) * o.ns, 4 * (nr - 1) * o.ns};
    std::array<Word, kMaxOutline> counts{};
    int st = 0;
    // The copy takes its mesh words from m and not from the call, and its print unit of 0 keeps a
    // mere size query from printing messages.
    ShapeCall quiet = call;
    quiet.lpu = 0;
    std::array<Word, 5> mesh{static_cast<Word>(m[0]), static_cast<Word>(m[1]), static_cast<Word>(m[2]),
                             static_cast<Word>(m[3]), static_cast<Word>(m[4])};
    quiet.mesh = IntArray(mesh);
    if (!divisions(quiet, counts, st)) return {};
    ShapeSize s{nr * 2 * o.ns, 0, 0};
    for (std::int64_t k = 1; k <= o.ns; ++k) {
        const std::int64_t d = counts[static_cast<std::size_t>(k - 1)] >= 2 ? counts[static_cast<std::size_t>(k - 1)] : 1;
        // Splitting a quad into d adds d - 1 nodes on each of its two divided edges, none shared
        // with neighbours. With nr = 3 and two segments of 3 and 1 divisions, 12 nodes grow by 2 *
        // 2 * 2 to 20, with 2 * 3 + 2 * 1 = 8 polygons and 32 entries.
        s.nodes += (nr - 1) * 2 * (d - 1);
        s.polygons += (nr - 1) * d;
    }
    s.entries = 4 * s.polygons;
    return s;
}

void ARBOPN(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    if (call.mesh[4] == -99) return open_section_at_stations(dm, call, ierr);
    Outline o;
    std::array<Word, kMaxOutline> counts{};
    int st = 0;
    const std::int64_t nr = call.mesh[0] + 1;
    // Testing nr first also protects the division by nr - 1 below.
    if (nr < 2 || !fetch(call, o) || !divisions(call, counts, st)) {
        text_line(call.lpu, "   No outline of an arbitrary section for element" + fmt::int_field(call.label, 10));
        fail(call.lpu, "ARBOPN ", ierr);
        return;
    }
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], call.mesh[4]};
    if (!has_room(dm, call, open_section_size(m, call), ierr)) return;
    const std::int64_t node0 = dm.node, n = 2 * o.ns;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double f = static_cast<double>(j - 1) / static_cast<double>(nr - 1);
        for (std::int64_t s = 1; s <= o.ns; ++s)
            for (const std::int64_t pt : {o.a(s), o.b(s)}) {
                // A point where two segments meet gets a node for each of them, so that each node
                // can carry the thickness and number of its own segment.
                const std::int64_t k = place(dm, call, f, f, o.y(pt), o.z(pt));
                double thick = o.t[static_cast<std::size_t>(s - 1)], number = static_cast<double>(s);
                R4PAIR(dm.vrtxpr.from(dm.mxvxpr * (k - 1) + 1), thick, number, 1);
            }
    }
    const std::int64_t first = dm.npoly;
    for (std::int64_t j = 1; j < nr; ++j)
        for (std::int64_t s = 1; s <= o.ns; ++s) {
            // A station holds n nodes, two per segment. With node0 = 1 and two segments, segment 2
            // of the first bay has a = 3 and b = 4 and becomes the quad 3, 4, 8, 7.
            const std::int64_t a = node0 + n * (j - 1) + 2 * s - 2, b = a + 1;
            quad(dm, a, b, b + n, a + n);
        }
    // This pass finds each quad by counting on from first in the order of the loop above, so all
    // quads must exist before the first is split; polygons added in between would shift the
    // numbers. If a split fails, what was added so far stays in dm.
    std::int64_t poly = first;
    for (std::int64_t j = 1; j < nr; ++j)
        for (std::int64_t s = 1; s <= o.ns; ++s) {
            subdivide_quad_element(poly++, dm.npoly, dm.node, counts[static_cast<std::size_t>(s - 1)], 1,
                                   quad_arrays(dm), call.lpu, st);
            if (st != 0) {
                fail(call.lpu, "ARBOPN ", ierr);
                return;
            }
        }
}

void open_section_at_stations(DisplayMesh& dm, const ShapeCall& call, int& ierr) {
    Outline o;
    const std::int64_t nr = call.mesh[0] + 1;
    if (nr < 2 || !fetch(call, o)) {
        text_line(call.lpu, "   No outline of an arbitrary section for element" + fmt::int_field(call.label, 10));
        fail(call.lpu, "ARBOPN ", ierr);
        return;
    }
    // The -99 is set here whatever the call holds, so that the size is counted for shared nodes,
    // nr times np.
    const std::array<std::int64_t, 5> m{call.mesh[0], call.mesh[1], call.mesh[2], call.mesh[3], -99};
    if (!has_room(dm, call, open_section_size(m, call), ierr)) return;
    // The station values follow the outline in the row and start at c(k0): 4 points and 3 segments
    // give k0 = 8 + 9 + 7 = 24. The second value decides whether they are used, as the first may
    // be 0 in a given list too; otherwise the stations are evenly spaced.
    const std::int64_t k0 = 2 * o.np + 3 * o.ns + 7;
    const bool given = call.c(k0 + 1) > 0.001;
    const std::int64_t node0 = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double f = static_cast<double>(j - 1) / static_cast<double>(nr - 1);
        const double eta = given ? call.c(k0 + j - 1) : f;
        for (std::int64_t i = 1; i <= o.np; ++i) {
            const std::int64_t k = place(dm, call, f, eta, o.y(i), o.z(i));
            double id = 0.0;
            std::int64_t zero = 0, a = i, b = j;
            // The node's property is packed from its outline point and its station, not from a
            // segment, since several segments may use the node.
            IDPACK(id, zero, a, b, 1);
            dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, id);
        }
    }
    for (std::int64_t j = 1; j < nr; ++j)
        for (std::int64_t s = 1; s <= o.ns; ++s) {
            // Segment ends are looked up among the np nodes of the station: with node0 = 1 and np
            // = 4, a segment from point 2 to 3 in the second bay gives the quad 6, 7, 11, 10.
            const std::int64_t a = node0 + o.np * (j - 1) + o.a(s) - 1, b = node0 + o.np * (j - 1) + o.b(s) - 1;
            quad(dm, a, b, b + o.np, a + o.np);
        }
}

}  // namespace korvane
