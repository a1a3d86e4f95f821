/*
 * Writes input records for a skid sliding on a barge, by three independent entry points that share
 * the small Writer below. Each one works out an id base from A, writes a pipe geometry and a
 * material under one number, and then writes the two-node elements that use that number. SKIDFR
 * makes its own nodes and beams first, while the other two read the nodes of the model and write
 * their external ids. A record that is turned down ends the routine at once, and nothing here
 * takes back the records written before it.
 */
#include "workers/skid_elements.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The leading apostrophe is added here, so callers pass the bare caption.
void heading(GeneratedData& out, std::string_view text) {
    std::string s = "'";
    s.append(text);
    out.heading(s);
}

constexpr std::string_view kNodeHeading = "    Node ID              X              Y              Z";
constexpr std::string_view kElemHeading = "   Elem ID    Node1    Node2   Mat ID   Geo ID";

double distance(const Point3& p, const Point3& q) {
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Node numbers and the view are both 1-based: node 3 is read from reals 7, 8 and 9. The caller
// keeps the node within the table, as nothing is tested here.
Point3 point(ConstRealView tcoord, std::int64_t node) {
    return {tcoord[3 * (node - 1) + 1], tcoord[3 * (node - 1) + 2], tcoord[3 * (node - 1) + 3]};
}

// The view refers to the caller's point and copies nothing, so the point must be a named, writable
// variable that outlives the view.
RealView view(Point3& p) { return RealView(std::span<double>(p)); }

// Adds the record groups of the skid generators to RecordWriter. Each method returns false as soon
// as a record is not kept, and an id is defined only after its records were, so callers must stop
// on false.
struct Writer : RecordWriter {
    bool node(std::int64_t id, const Point3& p) {
        if (!keep(GenLine().text(" NODE     ").i(id, 10).f(p[0], 15, 5).f(p[1], 15, 5).f(p[2], 15, 5), "NODE", id))
            return false;
        out.define(IdKind::Node, id);
        return true;
    }
    // One geometry number gets two records, PIPE with the given size and SurfPipe with a tenth of
    // it: D = 0.1 and T = 0.01 give 0.010 and 0.001 on the second. The id is defined once, after
    // both.
    bool pipes(std::int64_t id, double d, double t) {
        heading(out, "   Geo ID        Diam       Thick");
        if (!keep(GenLine().text(" PIPE     ").i(id, 9).f(d, 12, 3).f(t, 12, 3), "PIPE", id) ||
            !keep(GenLine().text(" SurfPipe ").i(id, 9).f(d / 10.0, 12, 3).f(t / 10.0, 12, 3), "SurfPipe", id))
            return false;
        out.define(IdKind::Geometry, id);
        return true;
    }
    // The friction data of N: geometry, material, transformation and the
    // length control.
    bool friction(std::int64_t n, double d, double t, double mu, double k, double lini, double lmax) {
        // The geometry comes first and carries the same number N as the material, which lets the
        // callers pass N twice for each friction element.
        if (!pipes(n, d, t)) return false;
        heading(out, "   Mat ID   Type   Dir      Mu          K   Fdof  Ndof");
        if (!keep(GenLine().text(" MATERIAL ").i(n, 9).text("   Fric ").text(" Comp ").f(mu, 8, 3).p(1).e(k, 11, 3).i(1, 8).i(3, 8),
                  "MATERIAL", n))
            return false;
        out.define(IdKind::Material, n);
        heading(out, "Type       End   ListType      ID");
        // This record and the next refer to the material by N and so take effect through it, not
        // through single elements.
        if (!keep(GenLine().text(" ElmTrans   LocNode ").i(1, 3).text("        Mat   ").i(n, 9), "ElmTrans", n)) return false;
        heading(out, "Type    Control       L_ini   L_max   ListType   ID");
        return keep(GenLine().text(" Damage  LengthControl").f(lini, 8, 3).f(lmax, 8, 3).text("     Mat  ").i(n, 9),
                    "Damage", n);
    }
};

}  // namespace

void SKIDFR(const SkidBeams& b, std::int64_t a, double h, double k, double mu, GeneratedData& out, int lpu,
            int& ierr) {
    Writer w{{out, "SKIDFR", lpu, ierr}};
    const double lb = distance(b.b1, b.b2), ls = distance(b.s1, b.s2);
    const double fb = lb / h, fs = ls / h;
    const double most = 1.0E6;
    // The quotient is tested before it is rounded, because llround has no defined result for a
    // value out of range. An H of zero, an infinite or a huge quotient thus becomes count 0 and
    // ends in the message below. A beam of 10.4 with H = 2 gives 5.2 and so 5 elements.
    const std::int64_t nb = std::isfinite(fb) && std::abs(fb) < most ? std::llround(fb) : 0;
    const std::int64_t ns = std::isfinite(fs) && std::abs(fs) < most ? std::llround(fs) : 0;
    if (nb < 1 || ns < 1) {
        // Only one count is printed, the barge's if it is below 1 and otherwise the skid's.
        // Nothing has been written to the output at this point.
        detail_line(lpu, "   Element count of a main beam below 1  : ", nb < 1 ? nb : ns);
        ierr = -1;
        return;
    }
    // Writes N + 1 evenly spaced nodes, both ends included, with ids FIRST to FIRST + N. N is at
    // least 1 here, so the division holds.
    const auto line_nodes = [&](std::string_view caption, const Point3& p1, const Point3& p2, std::int64_t n,
                                std::int64_t first) {
        heading(out, caption);
        heading(out, kNodeHeading);
        for (std::int64_t j = 0; j <= n; ++j) {
            Point3 p{};
            for (std::size_t x = 0; x < 3; ++x) p[x] = p1[x] + (p2[x] - p1[x]) * static_cast<double>(j) / n;
            if (!w.node(first + j, p)) return false;
        }
        return true;
    };
    // FIRST is one below the first id, unlike in line_nodes. With A + 1000 the first element is A
    // + 1001 and joins nodes A + 1001 and A + 1002, so an element bears the number of its first
    // node.
    const auto line_beams = [&](std::string_view caption, std::int64_t n, std::int64_t first, std::int64_t mat,
                                std::int64_t geo) {
        heading(out, caption);
        heading(out, kElemHeading);
        for (std::int64_t j = 1; j <= n; ++j)
            if (!w.beam(first + j, first + j, first + j + 1, mat, geo)) return false;
        return true;
    };
    // Nodes go before the beams that name them, and the chain stops at the first part that fails.
    if (!line_nodes("-------------------  Barge Nodes -----------------", b.b1, b.b2, nb, a + 1001) ||
        !line_nodes("-------------------  Skid  Nodes -----------------", b.s1, b.s2, ns, a + 2001) ||
        !line_beams("-------------------  Barge Elements --------------", nb, a + 1000, b.barge_mat, b.barge_geo) ||
        !line_beams("-------------------  Skid  Elements --------------", ns, a + 2000, b.skid_mat, b.skid_geo))
        return;
    heading(out, "-------------------  Friction elements -----------");
    // The initial length is the gap between the two first end points plus a tenth, and the largest
    // length adds one element length H at right angles. A gap of 1 with H = 2 gives 1.1 and
    // sqrt(1.21 + 4) = 2.283.
    const double lini = 1.1 * distance(b.b1, b.s1);
    const std::int64_t n = a + 3001;
    if (!w.friction(n, h / 10.0, h / 100.0, mu, k, lini, std::sqrt(lini * lini + h * h))) return;
    heading(out, kElemHeading);
    // Element ids start at N too, the number of the geometry and material. Each barge node meets
    // each skid node: 2 barge and 3 skid elements have 3 and 4 nodes, hence 12 elements, A + 3001
    // to A + 3012.
    std::int64_t id = n;
    for (std::int64_t i = 0; i <= nb; ++i)
        for (std::int64_t j = 0; j <= ns; ++j)
            if (!w.beam(id++, a + 1001 + i, a + 2001 + j, n, n)) return;
}

void skid_friction_on_model_nodes(std::int64_t a, const SkidModel& m, const SkidLines& lines, double k, double mu,
                                  GeneratedData& out, int lpu, int& ierr) {
    const ConstIntArray mnpex = m.mnpex;
    const std::int64_t nnp = m.nnp;
    const ConstRealView tcoord = m.tcoord;
    const Point3 &b1 = lines.b1, &b2 = lines.b2, &s1 = lines.s1, &s2 = lines.s2;
    const double t = lines.t;
    Writer w{{out, "SKIDFR2", lpu, ierr}};
    // Takes the end points by value because view needs writable points. The list comes out in
    // ascending node number, whatever the order along the line.
    const auto on_line = [&](Point3 p1, Point3 p2) {
        std::vector<std::int64_t> list;
        for (std::int64_t node = 1; node <= nnp; ++node) {
            Point3 p = point(tcoord, node);
            // A node exactly T away is left out, so T = 0 selects nothing. The distance alone does
            // not bound the line's length; the foot position between 0 and 1 does that.
            if (PTLDIS(view(p1), view(p2), view(p)) >= t) continue;
            const double at = GTXHIT(view(p1), view(p2), view(p));
            if (at >= 0.0 && at <= 1.0) list.push_back(node);
        }
        return list;
    };
    const std::vector<std::int64_t> barge = on_line(b1, b2), skid = on_line(s1, s2);
    // The mean spacing of consecutive nodes of a list.
    const auto spacing = [&](const std::vector<std::int64_t>& list) {
        // Fewer than two nodes have no spacing and count as 0, which also avoids a division by
        // zero. Neighbours in the list are neighbours by node number.
        if (list.size() < 2) return 0.0;
        double sum = 0.0;
        for (std::size_t j = 1; j < list.size(); ++j)
            sum += distance(point(tcoord, list[j - 1]), point(tcoord, list[j]));
        return sum / static_cast<double>(list.size() - 1);
    };
    double closest = std::numeric_limits<double>::infinity();
    for (std::int64_t p : barge)
        for (std::int64_t q : skid) closest = std::min(closest, distance(point(tcoord, p), point(tcoord, q)));
    // With an empty list no pair exists and the distance stays infinite; the length then becomes 0
    // and the friction data are still written, followed by no element.
    const double lini = std::isfinite(closest) ? 1.1 * closest : 0.0;
    // The mean of both spacings plays the part that H has in SKIDFR. Spacings 2 and 1 give 1.5,
    // and with a closest pair 1 apart the lengths are 1.1 and sqrt(1.21 + 2.25) = 1.860.
    const double v = (spacing(barge) + spacing(skid)) / 2.0;
    heading(out, "-------------------  Friction elements -----------");
    const std::int64_t n = a + 3001;
    if (!w.friction(n, 0.1, 0.01, mu, k, lini, std::sqrt(lini * lini + v * v))) return;
    heading(out, kElemHeading);
    std::int64_t id = n;
    // The lists hold internal numbers, which MNPEX turns into the external ids that the records
    // carry.
    for (std::int64_t p : barge)
        for (std::int64_t q : skid)
            if (!w.beam(id++, iw_at(mnpex, p), iw_at(mnpex, q), n, n)) return;
}

void SKIDCT(std::int64_t a, const SkidModel& m, const SkidContact& contact, const std::vector<std::int64_t>& elems,
            std::vector<std::int64_t>& handled, StampMarks& marks, GeneratedData& out, int lpu, int& ierr) {
    const std::array<double, 4>& box = contact.box;
    const std::int64_t plane = contact.plane;
    const double r = contact.r, s = contact.s;
    if (elems.empty()) return;
    Writer w{{out, "SKIDCT", lpu, ierr}};
    // The axes of the plane and the one across it.
    int u = 0, v = 0, cross = 0;
    if (plane == 12) {
        u = 0, v = 1, cross = 2;
    } else if (plane == 13) {
        u = 0, v = 2, cross = 1;
    } else if (plane == 23) {
        u = 1, v = 2, cross = 0;
    } else {
        ierr = -1;
        return;
    }
    // The base moves up by one for each skid node handled before this call. It is read before the
    // loop below extends HANDLED, so it stays fixed for the whole call.
    const std::int64_t d = a + static_cast<std::int64_t>(handled.size());
    const std::int64_t n = d + 3001;
    heading(out, "-------------------  Contact  elements -----------");
    if (!w.pipes(n, 0.1, 0.01)) return;
    heading(out, "Mat  ID          S P R I N G    R E F S.");
    // Material N only refers to two curves written after it: the first reference is the curve of
    // the contact force, the next two share the weak curve, and the last three are 0.
    if (!w.keep(GenLine().text(" MREF     ").i(n, 9).i(d + 3002, 9).i(d + 3003, 9).i(d + 3003, 9).i(0, 9).i(0, 9).i(0, 9),
                "MREF", n))
        return;
    out.define(IdKind::Material, n);
    heading(out, "Mat  ID               P           Delta");
    // A curve is an id line and two points, force P1 at -1 and P2 at +1. The id is defined when
    // the three lines are kept.
    const auto curve = [&](std::int64_t id, double p1, double p2) {
        if (!w.keep(GenLine().text(" HYPELAST ").i(id, 9), "HYPELAST", id) ||
            !w.keep(GenLine().x(25).p(1).e(p1, 15, 5).e(-1.0, 15, 5), "HYPELAST", id) ||
            !w.keep(GenLine().x(25).p(1).e(p2, 15, 5).e(1.0, 15, 5), "HYPELAST", id))
            return false;
        out.define(IdKind::Material, id);
        return true;
    };
    // For R = 5000 the first curve runs from -5000 to 0, so it gives no force at +1, and the
    // second from -5 to 5.
    if (!curve(d + 3002, -r, 0.0) || !curve(d + 3003, -r / 1000.0, r / 1000.0)) return;
    heading(out, "Type       End   ListType      ID");
    if (!w.keep(GenLine().text(" ElmTrans   LocNode ").i(1, 3).text("        Mat   ").i(n, 9), "ElmTrans", n)) return;

    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, " SearhBox 2D:");
    fmt::LineBuilder().f(box[0], 12, 3).f(box[1], 12, 3).write(lpu);
    fmt::LineBuilder().f(box[2], 12, 3).f(box[3], 12, 3).write(lpu);
    // Accepts the limits in either order and includes both: for 5 and 1 the middle is 3 and the
    // half width 2, so 1 and 5 themselves pass.
    const auto within = [](double c, double lo, double hi) { return std::fabs(c - (lo + hi) / 2.0) <= std::fabs(lo - hi) / 2.0; };
    // The model nodes inside the box's plane ranges, by their coordinate
    // across the plane (node order within equal values).
    std::vector<std::pair<double, std::int64_t>> in_plane;
    for (std::int64_t node = 1; node <= m.nnp; ++node) {
        const Point3 p = point(m.tcoord, node);
        if (within(p[static_cast<std::size_t>(u)], box[0], box[1]) && within(p[static_cast<std::size_t>(v)], box[2], box[3]))
            in_plane.emplace_back(p[static_cast<std::size_t>(cross)], node);
    }
    // Sorted once by the coordinate across the plane, so that each skid node needs only a binary
    // search and a short walk instead of a pass over the whole model.
    std::sort(in_plane.begin(), in_plane.end());
    std::int64_t written = 0;
    std::vector<std::int64_t> found;
    for (std::int64_t e : elems) {
        for (Word k = iw_at(m.mpmnpc, e); k < iw_at(m.mpmnpc, e + 1); ++k) {
            const std::int64_t node = iw_at(m.mnpc, k);
            // The range test must come before the mark, which then sees valid node numbers only. A
            // node that the marks turn down is neither added to HANDLED nor searched for.
            if (node < 1 || node > m.nnp || !marks.mark(node)) continue;
            handled.push_back(node);
            const Point3 p = point(m.tcoord, node);
            const double c = p[static_cast<std::size_t>(cross)];
            // The search reaches 2·S to each side of the node: at 10 with S = 0.5 it covers 9 to
            // 11. In the plane the box stays where the record put it.
            const double lo = c - 2.0 * s, hi = c + 2.0 * s;
            // Low and high limits of axis x sit at 2x and 2x + 1. For plane 13 the order is thus
            // box 1 and 2, the two cross limits, then box 3 and 4.
            std::array<double, 6> range{};
            range[static_cast<std::size_t>(2 * u)] = box[0];
            range[static_cast<std::size_t>(2 * u + 1)] = box[1];
            range[static_cast<std::size_t>(2 * v)] = box[2];
            range[static_cast<std::size_t>(2 * v + 1)] = box[3];
            range[static_cast<std::size_t>(2 * cross)] = lo;
            range[static_cast<std::size_t>(2 * cross + 1)] = hi;
            fmt::LineBuilder().text(" SearhBox 3D for node").i(iw_at(m.mnpex, node), 10).f(c, 10, 3).write(lpu);
            for (std::size_t x = 0; x < 3; ++x)
                fmt::LineBuilder().f(range[2 * x], 12, 3).f(range[2 * x + 1], 12, 3).write(lpu);
            // The candidates whose cross coordinate lies in lo..hi (either
            // order), in node order.
            found.clear();
            const double from = std::min(lo, hi), to = std::max(lo, hi);
            // Node 0 sorts before every real node, so the search starts at the first entry whose
            // coordinate is not below the lower limit.
            auto it = std::lower_bound(in_plane.begin(), in_plane.end(), std::make_pair(from, std::int64_t{0}));
            // The walk only narrows the candidates; within has the last word, as its rounding at
            // the borders can differ from the plain comparison.
            for (; it != in_plane.end() && it->first <= to; ++it)
                if (within(it->first, lo, hi)) found.push_back(it->second);
            std::sort(found.begin(), found.end());
            for (std::int64_t f : found) {
                const Point3 q = point(m.tcoord, f);
                fmt::LineBuilder().text(" Found node:").i(iw_at(m.mnpex, f), 10).f(q[0], 10, 3).f(q[1], 10, 3).f(q[2], 10, 3).write(lpu);
                // WRITTEN runs on over the skid nodes, so the heading appears once, before the
                // first element, and ids rise from N without gaps.
                if (written == 0) heading(out, kElemHeading);
                if (!w.beam(n + written, iw_at(m.mnpex, node), iw_at(m.mnpex, f), n, n)) return;
                ++written;
            }
        }
    }
}

}  // namespace korvane
