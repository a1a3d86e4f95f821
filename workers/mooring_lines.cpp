#include "workers/mooring_lines.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datastore/status.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "MOD_0176";

std::string rule(char c) {
    std::string s = "'  ";
    s.append(50, c);
    return s;
}

// A section or column heading: an apostrophe alone, then the text.
void heading(GeneratedData& out, std::string_view text) {
    std::string s = "'";
    s.append(text);
    out.heading(s);
}

// The generated ids of one line.
struct LineIds {
    std::int64_t base = 0;  // B + ID
    std::int64_t s0 = 0;    // the first id after the beams
    std::int64_t node(std::int64_t k) const { return base + k; }
    std::int64_t spring(std::int64_t k) const { return s0 + k - 1; }
    std::int64_t material(std::int64_t k) const { return 10 * (s0 + k - 1); }
    std::int64_t anchor() const { return 10 * s0 + 2; }
    std::int64_t anchor_curve() const { return 10 * s0 + 3; }
};

}  // namespace

double MSC_0121(double t, double a, double b, double c, int lpu, int& ierr) {
    if (!(c > 0.0)) {
        fail_message(lpu, "MSC_0121        ", ierr);
        return 0.0;
    }
    const double u = std::clamp(2.0 * t - 1.0, -1.0, 1.0);
    return a + (b - a) * t + c * std::cosh(u / c) - c * std::cosh(1.0 / c);
}

double MSC_0123(double c, double a, double b, int lpu, int& ierr) {
    double lowest = 1.0E+06;
    for (double t = 0.0; t <= 1.00001; t += 0.01) {
        const double y = MSC_0121(t, a, b, c, lpu, ierr);
        if (ierr != 0) {
            fail_message(lpu, "MSC_0123        ", ierr);
            return 0.0;
        }
        lowest = std::min(lowest, y);
    }
    return lowest;
}

double MSC_0122(double a, double b, int lpu, int& ierr) {
    const double m = std::min(a, b);
    const double stop = static_cast<double>(0.1F);
    for (double c = 10.0; c > stop; c -= 0.1) {
        const double lowest = MSC_0123(c, a, b, lpu, ierr);
        if (ierr != 0) {
            fail_message(lpu, "MSC_0122        ", ierr);
            return 0.0;
        }
        if (lowest < m) return c + 0.1;
    }
    return 100.0;
}

void MSC_0125(double l, double za, double zt, int n, std::vector<std::array<double, 2>>& points, int& kind,
              int lpu, int& ierr) {
    points.clear();
    kind = 0;
    const double rise = std::abs(zt - za);
    if (l / rise < 0.01) {
        kind = 1;
        for (int k = 1; k <= n + 1; ++k) points.push_back({(k - 1) * l / n, za + (k - 1) * rise / n});
        return;
    }
    const double a = za / l, b = zt / l;
    const double c = MSC_0122(a, b, lpu, ierr);
    if (ierr != 0) return fail_message(lpu, "MSC_0125        ", ierr);
    double t = 0.0;
    for (int k = 1; k <= n + 1; ++k) {
        const double y = MSC_0121(t, a, b, c, lpu, ierr);
        if (ierr != 0) return fail_message(lpu, "MSC_0125        ", ierr);
        points.push_back({t * l, l * y});
        t += 1.0 / n;
    }
}

void MOD_0176(std::int64_t id, const MooringRow& row, GeneratedData& out, int lpu, int& ierr) {
    const auto slot = [&](int k) { return row[static_cast<std::size_t>(k - 1)]; };
    const auto whole = [&](int k) { return static_cast<std::int64_t>(std::llround(slot(k))); };
    const std::int64_t top = whole(1);
    const double l = slot(2), v = slot(3);
    const double degrees = slot(4);
    const auto n = static_cast<int>(slot(5));
    const double xt = slot(6), yt = slot(7), zt = slot(8);
    const std::int64_t mat = whole(11), geo = whole(12);
    const double tension = slot(13);
    const double seabed = slot(15) > 1.0E+10 ? -v : slot(15);
    const LineIds ids{whole(14) + id, whole(14) + id + n + 1};

    const auto keep = [&](const GenLine& g, std::string_view keyword, std::int64_t rid) {
        return keep_line(g, out, keyword, rid, kRoutine, lpu, ierr);
    };
    const auto labelled_i = [&](std::string_view label, std::int64_t value) {
        return keep(GenLine().text("'").text(label).i(value, 10), "MOORING", id);
    };
    const auto labelled_f = [&](std::string_view label, double value) {
        return keep(GenLine().text("'").text(label).f(value, 12, 3), "MOORING", id);
    };
    const auto labelled_e = [&](std::string_view label, double value) {
        return keep(GenLine().text("'").text(label).p(1).e(value, 12, 3), "MOORING", id);
    };

    // Heading block.
    out.line("'");
    out.line(rule('='));
    out.line("'              M o o r i n g    D a t a             ");
    out.line("'");
    if (!labelled_i("  Mooring  ID   :", id) || !labelled_i("  Top node      :", top) ||
        !labelled_f("  Horiz Length  :", l) || !labelled_f("  Vertical Dist :", v) ||
        !labelled_f("  Direction     :", degrees) || !labelled_e("  Tension       :", tension) ||
        !labelled_i("  Material      :", mat) || !labelled_i("  Geometry      :", geo) ||
        !labelled_i("  Mesh          :", n) || !labelled_e("  Z_SeaBed      :", seabed))
        return;
    out.line("'");
    out.line(rule('-'));
    out.line("'");

    // The shape.
    std::vector<std::array<double, 2>> pts;
    int kind = 0;
    MSC_0125(l, zt - v, zt, n, pts, kind, lpu, ierr);
    if (ierr != 0) return fail_message(lpu, kRoutine, ierr);
    const bool sagging = kind == 0;
    const std::int64_t m = (2 * static_cast<std::int64_t>(n)) / 3;
    const bool anchor_spring = sagging && m >= 1;

    // Nodes.
    const double theta = degrees / 57.29578;
    heading(out, "-------------------  Mooring Nodes ---------------");
    heading(out, "     Node ID              X              Y              Z   Boundary");
    for (int k = 1; k <= n + 1; ++k) {
        const double along = l - pts[static_cast<std::size_t>(k - 1)][0];
        GenLine g;
        g.text(" NODE     ")
            .i(ids.node(k), 10)
            .f(xt + along * std::cos(theta), 15, 3)
            .f(yt + along * std::sin(theta), 15, 3)
            .f(pts[static_cast<std::size_t>(k - 1)][1], 15, 3);
        if (k == 1) {
            g.x(2);
            for (int dof = 1; dof <= 6; ++dof) g.i(sagging && dof == 3 ? 1 : 0, 2);
        }
        if (!keep(g, "NODE", ids.node(k))) return;
        out.define(IdKind::Node, ids.node(k));
    }

    // Beams.
    heading(out, "-------------------  Mooring Elements ------------");
    heading(out, "   Elem ID    Node1    Node2   Mat ID   Geo ID");
    for (int j = 1; j <= n; ++j) {
        const std::int64_t second = j == n ? top : ids.node(j + 1);
        if (!keep(GenLine().text(" BEAM     ").i(ids.node(j), 9).i(ids.node(j), 9).i(second, 9).i(mat, 9).i(geo, 9),
                  "BEAM", ids.node(j)))
            return;
        out.define(IdKind::Element, ids.node(j));
    }

    // Contact springs, the anchor spring after the first.
    heading(out, "-------------------  Contact Springs  ------------");
    heading(out, "   Elem ID     Node   Mat ID");
    for (std::int64_t k = 1; k <= m; ++k) {
        if (!keep(GenLine().text(" SPRNG2GR ").i(ids.spring(k), 9).i(ids.node(k), 9).i(ids.material(k), 9),
                  "SPRNG2GR", ids.spring(k)))
            return;
        out.define(IdKind::Element, ids.spring(k));
        if (k == 1 && anchor_spring) {
            if (!keep(GenLine().text(" SPRNG2GR ").i(ids.anchor(), 9).i(ids.node(1), 9).i(ids.anchor(), 9),
                      "SPRNG2GR", ids.anchor()))
                return;
            out.define(IdKind::Element, ids.anchor());
        }
    }

    // Spring references.
    heading(out, "-------------------  Spring Materials ------------");
    heading(out, "    Mat ID        X        Y        Z       rX       rY       rZ");
    const auto mref = [&](std::int64_t mid, const std::array<std::int64_t, 6>& curves) {
        GenLine g;
        g.text(" MREF     ").i(mid, 9);
        for (std::int64_t c : curves) g.i(c, 9);
        if (!keep(g, "MREF", mid)) return false;
        out.define(IdKind::Material, mid);
        return true;
    };
    for (std::int64_t k = 1; k <= m; ++k) {
        const std::int64_t c = ids.material(k) + 1;
        if (k == 1 && anchor_spring) {
            const std::int64_t a = ids.anchor_curve();
            if (!mref(ids.material(1), {0, 0, 0, c, c, c}) || !mref(ids.anchor(), {a, a, 0, a, a, a})) return;
        } else if (!mref(ids.material(k), {0, 0, c, 0, 0, 0})) {
            return;
        }
    }

    // Curves.
    constexpr std::string_view kCurveHeading = "Mat  ID    P1       Delta1    .....";
    heading(out, kCurveHeading);
    const auto curve = [&](std::int64_t mid, std::initializer_list<std::array<double, 2>> points) {
        GenLine g;
        g.text(" HypElast ").i(mid, 9);
        for (const auto& pt : points) g.p(1).e(pt[0], 10, 1).p(0).f(pt[1], 10, 3);
        if (!keep(g, "HypElast", mid)) return false;
        out.define(IdKind::Material, mid);
        return true;
    };
    for (std::int64_t k = 1; k <= m; ++k) {
        const std::int64_t mid = ids.material(k) + 1;
        if (k == 1 && anchor_spring) {
            if (!curve(mid, {{-1000.0, -1.0}, {1000.0, 1.0}}) ||
                !curve(ids.anchor_curve(), {{-1.0E+07, -1.0}, {1.0E+07, 1.0}}))
                return;
            heading(out, kCurveHeading);
            continue;
        }
        const double d = std::max(pts[static_cast<std::size_t>(k - 1)][1] - seabed, 0.0);
        if (!curve(mid, {{-1.0E+07, -(d + 1.0)}, {0.0, -d}, {0.0, 1.0}})) return;
    }

    // Bottom tension and the anchor spring's activation.
    if (sagging) {
        heading(out, "-------------------  Bottom Tension   ------------");
        heading(out, "   LC  Node ID        Fx        Fy        Fz");
        if (!keep(GenLine()
                      .text(" NodeLoad ")
                      .i(2, 6)
                      .i(ids.node(1), 9)
                      .p(1)
                      .e(tension * std::cos(theta), 10, 2)
                      .e(tension * std::sin(theta), 10, 2)
                      .e(0.0, 10, 2),
                  "NodeLoad", ids.node(1)))
            return;
        heading(out, "-------------------  Misc. System     ------------");
        if (anchor_spring) {
            out.line("'");
            out.line("'  ------------------------------");
            out.line("'   Wake up end spring after 10s");
            out.line("'  ------------------------------");
            if (!keep(GenLine().text(" ActivElm   Time 10.0  ").i(ids.anchor(), 10), "ActivElm", ids.anchor()))
                return;
        }
    }
    out.line("'");
    if (!keep(GenLine().text(" BeamType Riser Mat  ").i(mat, 10), "BeamType", mat)) return;
    out.line("'");
    heading(out, "-------------------  E O F            ------------");
}

}  // namespace korvane
