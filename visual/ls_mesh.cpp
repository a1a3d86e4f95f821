/*
 * Builds the display mesh of a tube whose nodes crowd towards a patch at mid-length. ls_tube_mesh
 * turns the member's row into a relative patch width and sector angles, has ls_mesh_layout choose
 * ring positions and node angles, then adds one node per ring and angle and joins neighbouring
 * rings with quads. The layout grades its divisions with lenpla, or evenly when there are too few.
 * Counts passed by reference come back adjusted, so sizes are worked out only after the layout.
 * Status must be 0 on entry, since success does not clear it. The trace unit and its path are
 * shared by the whole process.
 */
#include "visual/ls_mesh.h"

#include <cmath>
#include <string>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr int kTraceUnit = 66;

// The file name of the trace unit, which lives in the process-wide unit
// table: set and cleared by the display writer around its run
// (set_ls_trace_file, close_ls_trace).
std::string& trace_path() {
    static std::string path;
    return path;
}

// The trace unit, opened on first use; 0 when there is no file for it.
int trace_unit() {
    // An open unit wins over the path, so later meshes append to the same trace. A failed open
    // gives 0, and the caller then skips the trace without failing the mesh.
    if (unit_is_open(kTraceUnit)) return kTraceUnit;
    if (trace_path().empty()) return 0;
    int ierr = 0;
    OPNSTA(trace_path(), kTraceUnit, 0, ierr);
    return ierr == 0 ? kTraceUnit : 0;
}

// Widens a float constant without changing its value, so 0.1f enters the arithmetic as about
// 0.1000000015 and not as the double 0.1.
double sp(float v) { return static_cast<double>(v); }

void lenpla_failed(int lpu, int& status) {
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, " *** error return from lenpla ");
    }
    status = -1;
}

// b^(ns-1) as b exp((ns-2) ln b).
double power(double b, std::int64_t ns) { return b * std::exp(static_cast<double>(ns - 2) * std::log(b)); }

// Evenly divided: X(t) = X0 + t L / NL.
void even(std::span<double> x, double x0, double length, std::int64_t nl) {
    x[0] = x0;
    for (std::int64_t t = 1; t <= nl; ++t)
        x[static_cast<std::size_t>(t)] = x0 + static_cast<double>(t) * length / static_cast<double>(nl);
}

}  // namespace

// A new path has no effect while the unit is still open, because trace_unit looks at the unit
// first.
void set_ls_trace_file(std::string path) { trace_path() = std::move(path); }

// Clearing the path as well keeps a later mesh from opening the file again.
void close_ls_trace() {
    if (unit_is_open(kTraceUnit)) unit_close(kTraceUnit);
    trace_path().clear();
}

void lenpla(std::span<double> x, double x0, double length, std::int64_t nl, std::int64_t ns, double fsh, int lpu,
            int& status) {
    if (status < 0) return lenpla_failed(lpu, status);
    // ns may not exceed nl, which keeps k below at 1 or more, and x needs nl + 1 entries because
    // both ends are stored.
    if (nl < 2 || ns - 1 >= nl || fsh >= 1.0 || static_cast<std::int64_t>(x.size()) < nl + 1) {
        bool overflow = false;
        text_line(lpu, "     numbers out of range, nl=" + fmt::int_field(nl, 5) + " ns=" + fmt::int_field(ns - 1, 5) +
                           " fsh=" + fmt::exp_field(fsh, 15, 6, 0, 'E', &overflow));
        return lenpla_failed(lpu, status);
    }
    // With first interval h and ratio b, the intervals are h, h b, h b^2 and so on up to h
    // b^(ns-1), which the last k = nl - ns + 1 of them share. Dividing their sum by h gives
    // (b^(ns-1) - 1)/(b - 1) + k b^(ns-1), which must equal nl/fsh for the total to be length. f
    // is the difference, and its root is the ratio.
    const double h = fsh * length / static_cast<double>(nl);
    const std::int64_t k = nl - ns + 1;
    const double target = static_cast<double>(nl) / fsh;
    auto f = [&](double b) { return target - (power(b, ns) - 1.0) / (b - 1.0) - static_cast<double>(k) * power(b, ns); };
    double b = 0.0;
    if (ns == 2) {
        // Here the sum is just 1 + k b, so no iteration is needed. For nl = 4 and fsh = 0.2,
        // target is 20, k is 3 and b is 19/3; a length of 150 is then cut into 7.5 and three times
        // 47.5.
        b = (target - 1.0) / static_cast<double>(k);
    } else if (ns < 2) {
        b = 1.0;
    } else {
        b = 1.01;
        double factor = 1.0;
        // f falls as b grows beyond 1. The search goes up in steps of 0.1 until f turns negative,
        // goes back one step and repeats with steps of 0.01, which leaves b just past the root as
        // a start for Newton's method.
        while (true) {
            if (b > 20.0) {
                text_line(lpu, "     b is out of range, increase number of init. steps");
                return lenpla_failed(lpu, status);
            }
            if (f(b) >= 0.0) {
                b += sp(0.1f) * factor;
                continue;
            }
            if (factor == 1.0) {
                b -= sp(0.1f);
                factor = 0.1;
                continue;
            }
            break;
        }
        // Newton's method from there.
        double iterates[10] = {};
        bool converged = false;
        for (int it = 0; it < 10; ++it) {
            const double pm = b * std::exp(static_cast<double>(ns - 3) * std::log(b));  // b^(ns-2)
            // The derivative of f: the first term comes from the geometric sum, the second from
            // the k equal intervals.
            const double fp = -((static_cast<double>(ns - 1) * (b - 1.0) - b) * pm + 1.0) / ((b - 1.0) * (b - 1.0)) -
                              static_cast<double>(k) * static_cast<double>(ns - 1) * pm;
            const double next = b - f(b) / fp;
            iterates[it] = next;
            const bool done = std::fabs(next - b) <= 0.0001 * next;
            b = next;
            if (done) {
                converged = true;
                break;
            }
        }
        if (!converged) {
            text_line(lpu, "     more than" + fmt::int_field(10, 5) + " iterations are necessary");
            text_line(lpu, "     results for the" + fmt::int_field(10, 5) + " first iterations are:");
            for (const double v : iterates) {
                bool overflow = false;
                text_line(lpu, "     " + fmt::exp_field(v, 15, 6, 0, 'E', &overflow));
                text_line(lpu, "");
            }
            return lenpla_failed(lpu, status);
        }
    }
    x[0] = x0;
    for (std::int64_t i = 1; i <= nl; ++i) {
        const double step = i <= ns - 1 ? h * std::pow(b, static_cast<double>(i - 1)) : h * std::pow(b, static_cast<double>(ns - 1));
        x[static_cast<std::size_t>(i)] = x[static_cast<std::size_t>(i - 1)] + step;
    }
    // The intervals are summed up, so the last point meets x0 + length only to within 0.1 percent,
    // and callers must not count on an exact end. The isfinite test is needed because a NaN would
    // pass the comparison.
    const double dpl = x[static_cast<std::size_t>(nl)] - x[0] - length;
    if (std::fabs(dpl) > 0.001 * length || !std::isfinite(dpl)) {
        bool overflow = false;
        text_line(lpu, "     not sufficient accuracy, dpl=" + fmt::exp_field(dpl, 15, 6, 0, 'E', &overflow));
        return lenpla_failed(lpu, status);
    }
}

void ls_mesh_layout(std::int64_t& nr, std::int64_t& n, std::int64_t nc, double w, double phi, double psi,
                    LsLayout& layout, int lpu, int& status) {
    if (n < nc || nc < 1) {
        std::string text = "*** ERROR IN LSMesh_A1 ***\n*** Illegal Mesh Param ***";
        text.resize(72, ' ');
        TXTOUT(lpu, -1, text, "S");
        status = -1;
        return;
    }
    // An odd surplus loses one node so that both sides of the sector get h intervals: n = 30 with
    // nc = 7 gives h = 11 and n = 29.
    const std::int64_t h = (n - nc) / 2;
    n = nc + 2 * h;
    // The mirror loop also writes entry n + 1, the closing angle 360 - phi/2, which is node 1
    // again. It needs the room but is not a node.
    layout.angles.assign(static_cast<std::size_t>(n + 2), 0.0);
    layout.node_flags.assign(static_cast<std::size_t>(n + 2), 0);
    // Sector: nc + 1 nodes from -phi/2 in steps of phi/nc.
    auto angle = [&](std::int64_t i) -> double& { return layout.angles[static_cast<std::size_t>(i - 1)]; };
    angle(1) = -phi / 2.0;
    for (std::int64_t i = 2; i <= nc; ++i) angle(i) = angle(i - 1) + phi / static_cast<double>(nc);
    for (std::int64_t i = 1; i <= std::min(nc + 1, n); ++i) layout.node_flags[static_cast<std::size_t>(i - 1)] = 1;
    // Outside the sector: h graded intervals from phi/2 to 180 and their mirror.
    std::vector<double> p(static_cast<std::size_t>(h + 1), 0.0);
    const double arc0 = phi / 2.0, arc = 180.0 - phi / 2.0;
    // With h of 4 or more, h / 2 is at least 2, so lenpla has a ratio to solve for. Its short
    // intervals lie next to the sector.
    if (phi <= sp(259.99f) && h >= 4) {
        lenpla(p, arc0, arc, h, h / 2, sp(0.2f), lpu, status);
        if (status != 0) return;
    } else if (h >= 1) {
        even(p, arc0, arc, h);
    } else {
        p[0] = arc0;
    }
    // p[0] closes the sector as node nc + 1 and p[h] is the node opposite it. For nc = 4, phi = 60
    // and n = 12 the angles are -30, -15, 0, 15, then 30, 37.5, 85, 132.5, 180, then 227.5, 275,
    // 322.5.
    for (std::int64_t t = 0; t <= h; ++t) angle(nc + 1 + t) = p[static_cast<std::size_t>(t)];
    for (std::int64_t t = 1; t <= h; ++t) angle(nc + h + 1 + t) = 360.0 - p[static_cast<std::size_t>(h - t)];
    // Traced in degrees and before psi is added, ten values to a line, with the last line cut
    // short at node n.
    if (const int unit = trace_unit(); unit > 0) {
        unit_write_line(unit, "nCirc,Phi:" + fmt::int_field(n, 3));
        std::string line;
        for (std::int64_t i = 1; i <= n; ++i) {
            line += fmt::fixed_field(angle(i), 7, 2);
            if (i % 10 == 0 || i == n) {
                unit_write_line(unit, line);
                line.clear();
            }
        }
        unit_write_line(unit, "");
        unit_write_line(unit, "MPpiLS   :");
        for (std::int64_t i = 1; i <= n; ++i) {
            line += fmt::int_field(layout.node_flags[static_cast<std::size_t>(i - 1)], 7);
            if (i % 10 == 0 || i == n) {
                unit_write_line(unit, line);
                line.clear();
            }
        }
    }
    // From here on the angles are in radians and turned by psi; entry n + 1 is left out and stays
    // in degrees.
    for (std::int64_t i = 1; i <= n; ++i) angle(i) = (angle(i) + psi) / 57.29583;

    // Along the member: 2g + 2 rings about the central patch.
    const std::int64_t g = nr / 2 - 1;
    // An odd nr loses one ring, so nr = 9 gives g = 3 and 8 rings. q holds distances from
    // mid-length, from the patch edge w/2 out to the member end at 0.5.
    nr = 2 * g + 2;
    std::vector<double> q(static_cast<std::size_t>(std::max<std::int64_t>(g, 0) + 1), 0.0);
    if (g < 4) {
        q[0] = w / 2.0;
        for (std::int64_t t = 1; t <= g; ++t)
            q[static_cast<std::size_t>(t)] = w / 2.0 + static_cast<double>(t) * (0.5 - w / 2.0) / static_cast<double>(g);
    } else {
        lenpla(q, w / 2.0, 0.5 - w / 2.0, g, std::max<std::int64_t>(g / 2, 2), sp(0.4f), lpu, status);
        if (status != 0) return;
    }
    layout.positions.assign(static_cast<std::size_t>(nr), 0.0);
    layout.ring_flags.assign(static_cast<std::size_t>(nr), 0);
    // Each distance is used on both sides. With g = 3 and w = 0.2, q is 0.1, 0.233, 0.367, 0.5 and
    // the rings lie at 0, 0.133, 0.267, 0.4, 0.6, 0.733, 0.867, 1. Rings g and g + 1, counted from
    // 0, are the patch edges and get the flag.
    for (std::int64_t t = 0; t <= g; ++t) {
        layout.positions[static_cast<std::size_t>(g - t)] = 0.5 - q[static_cast<std::size_t>(t)];
        layout.positions[static_cast<std::size_t>(g + 1 + t)] = 0.5 + q[static_cast<std::size_t>(t)];
    }
    layout.ring_flags[static_cast<std::size_t>(g)] = 1;
    layout.ring_flags[static_cast<std::size_t>(g + 1)] = 1;
    // The graded distances may end slightly beyond 0.5, which would put the first ring before the
    // start of the member.
    if (layout.positions[0] < 0.0) layout.positions[0] = 0.0;
}

void ls_tube_mesh(DisplayMesh& dm, const ShapeCall& call, std::int64_t nr, std::int64_t n, int& ierr) {
    double len = 0.0;
    for (int k = 1; k <= 3; ++k) len += (call.x(2, k) - call.x(1, k)) * (call.x(2, k) - call.x(1, k));
    len = std::sqrt(len);
    // The layout works on a unit length, so the width is divided by the member length; a member of
    // no length gets width 0 instead of a division by zero.
    const double w = len > 0.0 ? call.c(4) / len : 0.0;
    LsLayout layout;
    int st = 0;
    ls_mesh_layout(nr, n, std::lround(call.c(20)), w, call.c(17), call.c(18), layout, call.lpu, st);
    if (st != 0) {
        ierr = st;
        return;
    }
    constexpr std::int64_t kMax = 10000;
    // Checked on the adjusted nr and n, and before any node is added.
    if (nr * n > kMax) {
        if (call.lpu > 0) {
            unit_write_line(call.lpu, "");
            unit_write_line(call.lpu, "  *** ERROR IN  LSMesh1***");
            unit_write_line(call.lpu, "  Max Nodes Exceeded, MXNODE & actual:" + fmt::int_field(kMax, 6) +
                                          fmt::int_field(nr * n, 6));
        }
        ierr = -1;
        return;
    }
    const std::int64_t polys = (nr - 1) * n;
    if (!mesh_room(dm, call, nr * n, polys, 4 * polys, "*** ERROR IN  LSMesh1***", ierr)) return;
    const double r1 = call.c(2), r2 = call.c(3);
    // The polygons below compute their node numbers from this one, so the nodes must be added
    // without gaps, ring by ring.
    const std::int64_t first = dm.node;
    for (std::int64_t j = 1; j <= nr; ++j) {
        const double eta = layout.positions[static_cast<std::size_t>(j - 1)];
        const double r = r1 + eta * (r2 - r1);
        for (std::int64_t i = 1; i <= n; ++i) {
            const double a = layout.angles[static_cast<std::size_t>(i - 1)];
            const double y = r * std::cos(a), z = r * std::sin(a);
            const std::int64_t k = add_display_node(dm, call, member_point(call, eta, y, z), eta, y, z);
            // Only nodes on a patch edge ring and within the sector get -1 in their first
            // property; the others get 0 explicitly.
            const bool flagged = layout.ring_flags[static_cast<std::size_t>(j - 1)] != 0 &&
                                 layout.node_flags[static_cast<std::size_t>(i - 1)] != 0;
            dm.vrtxpr.set(dm.mxvxpr * (k - 1) + 1, flagged ? -1.0 : 0.0);
        }
    }
    for (std::int64_t j = 1; j < nr; ++j) {
        const std::int64_t a = first + (j - 1) * n, b = a + n;
        for (std::int64_t i = 0; i < n; ++i) {
            // The last node of a ring joins up with the first, so no closing node is stored.
            const std::int64_t i1 = (i + 1) % n;
            const std::int64_t q = dm.npoly++;
            std::int64_t pos = dm.mpnpcx[static_cast<std::size_t>(q - 1)];
            for (const std::int64_t v : {a + i1, b + i1, b + i, a + i})
                dm.mnpcex[static_cast<std::size_t>(pos++ - 1)] = static_cast<Word>(v);
            // The end of this polygon's list is the start of the next one's, so the pointer must
            // be written before another polygon is added.
            dm.mpnpcx[static_cast<std::size_t>(q)] = static_cast<Word>(pos);
        }
    }
}

}  // namespace korvane
