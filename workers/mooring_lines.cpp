/*
 * Turns one row of mooring values into the text records of a line, numbered from the anchor
 * upwards. The free functions find the shape in coordinates divided by the horizontal length: the
 * sag search calls the lowest-height scan, which samples the height formula, and the result is
 * scaled back into points. MooringLine then holds the row values, ids and points for its writers,
 * so shape() must run before the writers that use the points or the spring count. A failing step
 * stops the rest, and IERR is tested but not cleared here, so it must be 0 on entry.
 */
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
    // With B + ID = 1001 and 9 elements, the nodes are 1002 to 1011, the beams 1002 to 1010, and
    // the springs start at s0 = 1011. Contact materials are 10110, 10120 and so on, which leaves
    // 10111 for the curve of the first, 10112 for the anchor spring and its material, and 10113
    // for the anchor curve.
    std::int64_t node(std::int64_t k) const { return base + k; }
    std::int64_t spring(std::int64_t k) const { return s0 + k - 1; }
    std::int64_t material(std::int64_t k) const { return 10 * (s0 + k - 1); }
    std::int64_t anchor() const { return 10 * s0 + 2; }
    std::int64_t anchor_curve() const { return 10 * s0 + 3; }
};

}  // namespace

double mooring_line_height(double t, double a, double b, double c, int lpu, int& ierr) {
    // The negated test makes a NaN fail as well as zero and negative values.
    if (!(c > 0.0)) {
        fail_message(lpu, "MSC_0121        ", ierr);
        return 0.0;
    }
    // Callers step T by repeated addition, so it can end just above 1. The clamp keeps u where the
    // two cosh terms cancel at the ends, leaving heights A and B there. Halfway along with c = 1,
    // the line lies 1 - cosh(1), about -0.543, from its chord.
    const double u = std::clamp(2.0 * t - 1.0, -1.0, 1.0);
    return a + (b - a) * t + c * std::cosh(u / c) - c * std::cosh(1.0 / c);
}

double mooring_lowest_height(double c, double a, double b, int lpu, int& ierr) {
    double lowest = 1.0E+06;
    // The bound lies just above 1 so that rounding in the added steps cannot drop the sample at T
    // = 1.
    for (double t = 0.0; t <= 1.00001; t += 0.01) {
        const double y = mooring_line_height(t, a, b, c, lpu, ierr);
        if (ierr != 0) {
            fail_message(lpu, "MSC_0123        ", ierr);
            return 0.0;
        }
        lowest = std::min(lowest, y);
    }
    return lowest;
}

double mooring_sag_parameter(double a, double b, int lpu, int& ierr) {
    const double m = std::min(a, b);
    // The single-precision 0.1 is about 1.5e-9 larger than the double one, more than the rounding
    // gathered by the subtractions, so the search ends after 0.2 and does not try 0.1.
    const double stop = static_cast<double>(0.1F);
    for (double c = 10.0; c > stop; c -= 0.1) {
        const double lowest = mooring_lowest_height(c, a, b, lpu, ierr);
        if (ierr != 0) {
            fail_message(lpu, "MSC_0122        ", ierr);
            return 0.0;
        }
        // Sag deepens as c falls, so the first c that dips ends the search and the step before it
        // is returned: a dip at 2.5 gives 2.6. With ends of equal height 10.0 already dips, which
        // gives 10.1.
        if (lowest < m) return c + 0.1;
    }
    return 100.0;
}

void mooring_line_points(double l, double za, double zt, int n, std::vector<std::array<double, 2>>& points, int& kind,
                         int lpu, int& ierr) {
    points.clear();
    kind = 0;
    const double rise = std::abs(zt - za);
    // A nearly vertical line is taken as straight: a length of 0.5 on a rise of 100 gives 0.005.
    // With level ends and a positive length the quotient is infinite, so the line counts as
    // sagging.
    if (l / rise < 0.01) {
        kind = 1;
        for (int k = 1; k <= n + 1; ++k) points.push_back({(k - 1) * l / n, za + (k - 1) * rise / n});
        return;
    }
    const double a = za / l, b = zt / l;
    const double c = mooring_sag_parameter(a, b, lpu, ierr);
    if (ierr != 0) return fail_message(lpu, "MSC_0125        ", ierr);
    double t = 0.0;
    for (int k = 1; k <= n + 1; ++k) {
        const double y = mooring_line_height(t, a, b, c, lpu, ierr);
        if (ierr != 0) return fail_message(lpu, "MSC_0125        ", ierr);
        points.push_back({t * l, l * y});
        t += 1.0 / n;
    }
}

namespace {

constexpr std::string_view kCurveHeading = "Mat  ID    P1       Delta1    .....";

// One mooring line being written: its values from the row, its shape and
// the ids it generates. Each writer returns false when a line could not be
// kept (the failure is then written and the status stepped).
class MooringLine {
public:
    MooringLine(std::int64_t id, const MooringRow& row, GeneratedData& out, int lpu, int& ierr)
        : id_(id), row_(row), out_(out), lpu_(lpu), ierr_(ierr) {
        top_ = whole(1);
        l_ = slot(2);
        v_ = slot(3);
        degrees_ = slot(4);
        // The cast cuts off a fraction where whole() rounds. n_ has to be set before the ids,
        // since s0 lies n_ + 1 beyond the base.
        n_ = static_cast<int>(slot(5));
        xt_ = slot(6);
        yt_ = slot(7);
        zt_ = slot(8);
        mat_ = whole(11);
        geo_ = whole(12);
        tension_ = slot(13);
        seabed_ = slot(15) > 1.0E+10 ? -v_ : slot(15);
        ids_ = LineIds{whole(14) + id, whole(14) + id + n_ + 1};
        theta_ = degrees_ / 57.29578;
    }

    bool banner();
    // The shape; false when it fails (its lines written).
    bool shape();
    bool nodes();
    bool beams();
    bool springs();
    bool spring_materials();
    bool curves();
    bool tension();
    bool closing();

private:
    double slot(int k) const { return row_[static_cast<std::size_t>(k - 1)]; }
    std::int64_t whole(int k) const { return static_cast<std::int64_t>(std::llround(slot(k))); }
    // Records holding numbers pass through here, so that a value too wide for its field stops the
    // line under its keyword and id; fixed text goes straight to OUT.
    bool keep(const GenLine& g, std::string_view keyword, std::int64_t rid) {
        return keep_line(g, out_, keyword, rid, kRoutine, lpu_, ierr_);
    }
    bool labelled_i(std::string_view label, std::int64_t value) {
        return keep(GenLine().text("'").text(label).i(value, 10), "MOORING", id_);
    }
    bool labelled_f(std::string_view label, double value) {
        return keep(GenLine().text("'").text(label).f(value, 12, 3), "MOORING", id_);
    }
    bool labelled_e(std::string_view label, double value) {
        return keep(GenLine().text("'").text(label).p(1).e(value, 12, 3), "MOORING", id_);
    }
    bool mref(std::int64_t mid, const std::array<std::int64_t, 6>& curves);
    bool curve(std::int64_t mid, std::initializer_list<std::array<double, 2>> points);

    std::int64_t id_;
    const MooringRow& row_;
    GeneratedData& out_;
    int lpu_;
    int& ierr_;
    std::int64_t top_ = 0, mat_ = 0, geo_ = 0;
    double l_ = 0.0, v_ = 0.0, degrees_ = 0.0, xt_ = 0.0, yt_ = 0.0, zt_ = 0.0, tension_ = 0.0, seabed_ = 0.0;
    double theta_ = 0.0;
    int n_ = 0;
    LineIds ids_;
    std::vector<std::array<double, 2>> pts_;
    bool sagging_ = false, anchor_spring_ = false;
    std::int64_t m_ = 0;  // the contact springs
};

bool MooringLine::banner() {
    out_.line("'");
    out_.line(rule('='));
    out_.line("'              M o o r i n g    D a t a             ");
    out_.line("'");
    if (!labelled_i("  Mooring  ID   :", id_) || !labelled_i("  Top node      :", top_) ||
        !labelled_f("  Horiz Length  :", l_) || !labelled_f("  Vertical Dist :", v_) ||
        !labelled_f("  Direction     :", degrees_) || !labelled_e("  Tension       :", tension_) ||
        !labelled_i("  Material      :", mat_) || !labelled_i("  Geometry      :", geo_) ||
        !labelled_i("  Mesh          :", n_) || !labelled_e("  Z_SeaBed      :", seabed_))
        return false;
    out_.line("'");
    out_.line(rule('-'));
    out_.line("'");
    return true;
}

bool MooringLine::shape() {
    int kind = 0;
    mooring_line_points(l_, zt_ - v_, zt_, n_, pts_, kind, lpu_, ierr_);
    if (ierr_ != 0) return false;
    sagging_ = kind == 0;
    // Whole-number division: the contact springs cover about two thirds of the nodes, counted from
    // the anchor. For n = 10 there are 6; for n = 1 there are none, which also rules out the
    // anchor spring.
    m_ = (2 * static_cast<std::int64_t>(n_)) / 3;
    anchor_spring_ = sagging_ && m_ >= 1;
    return true;
}

bool MooringLine::nodes() {
    heading(out_, "-------------------  Mooring Nodes ---------------");
    heading(out_, "     Node ID              X              Y              Z   Boundary");
    for (int k = 1; k <= n_ + 1; ++k) {
        // The points measure x from the anchor, but the direction is taken from the top node, so
        // the distance is reversed: node 1 lies the full length away and node n + 1 falls on the
        // top position.
        const double along = l_ - pts_[static_cast<std::size_t>(k - 1)][0];
        GenLine g;
        g.text(" NODE     ")
            .i(ids_.node(k), 10)
            .f(xt_ + along * std::cos(theta_), 15, 3)
            .f(yt_ + along * std::sin(theta_), 15, 3)
            .f(pts_[static_cast<std::size_t>(k - 1)][1], 15, 3);
        if (k == 1) {
            g.x(2);
            // Only the anchor node carries boundary codes: 0 0 1 0 0 0 for a sagging line, six
            // zeros for a straight one.
            for (int dof = 1; dof <= 6; ++dof) g.i(sagging_ && dof == 3 ? 1 : 0, 2);
        }
        if (!keep(g, "NODE", ids_.node(k))) return false;
        out_.define(IdKind::Node, ids_.node(k));
    }
    return true;
}

bool MooringLine::beams() {
    heading(out_, "-------------------  Mooring Elements ------------");
    heading(out_, "   Elem ID    Node1    Node2   Mat ID   Geo ID");
    for (int j = 1; j <= n_; ++j) {
        // The last beam ends at the model's own top node instead of node n + 1, which ties the
        // line to the model. With n = 3 the beams run 1-2, 2-3 and 3-top.
        const std::int64_t second = j == n_ ? top_ : ids_.node(j + 1);
        if (!keep(GenLine().text(" BEAM     ").i(ids_.node(j), 9).i(ids_.node(j), 9).i(second, 9).i(mat_, 9).i(geo_, 9),
                  "BEAM", ids_.node(j)))
            return false;
        out_.define(IdKind::Element, ids_.node(j));
    }
    return true;
}

// Contact springs, the anchor spring after the first.
bool MooringLine::springs() {
    heading(out_, "-------------------  Contact Springs  ------------");
    heading(out_, "   Elem ID     Node   Mat ID");
    for (std::int64_t k = 1; k <= m_; ++k) {
        if (!keep(GenLine().text(" SPRNG2GR ").i(ids_.spring(k), 9).i(ids_.node(k), 9).i(ids_.material(k), 9),
                  "SPRNG2GR", ids_.spring(k)))
            return false;
        out_.define(IdKind::Element, ids_.spring(k));
        // The anchor spring sits on the same node as contact spring 1, and its single id serves as
        // both element and material number.
        if (k == 1 && anchor_spring_) {
            if (!keep(GenLine().text(" SPRNG2GR ").i(ids_.anchor(), 9).i(ids_.node(1), 9).i(ids_.anchor(), 9),
                      "SPRNG2GR", ids_.anchor()))
                return false;
            out_.define(IdKind::Element, ids_.anchor());
        }
    }
    return true;
}

bool MooringLine::mref(std::int64_t mid, const std::array<std::int64_t, 6>& curves) {
    GenLine g;
    g.text(" MREF     ").i(mid, 9);
    for (std::int64_t c : curves) g.i(c, 9);
    if (!keep(g, "MREF", mid)) return false;
    out_.define(IdKind::Material, mid);
    return true;
}

bool MooringLine::spring_materials() {
    heading(out_, "-------------------  Spring Materials ------------");
    heading(out_, "    Mat ID        X        Y        Z       rX       rY       rZ");
    for (std::int64_t k = 1; k <= m_; ++k) {
        const std::int64_t c = ids_.material(k) + 1;
        if (k == 1 && anchor_spring_) {
            const std::int64_t a = ids_.anchor_curve();
            // The six places are X, Y, Z and the rotations, 0 naming no curve. With an anchor
            // spring, contact spring 1 has a curve for the rotations only and the anchor spring
            // for X, Y and the rotations; neither has one for Z, where the node has boundary code
            // 1.
            if (!mref(ids_.material(1), {0, 0, 0, c, c, c}) || !mref(ids_.anchor(), {a, a, 0, a, a, a})) return false;
        } else if (!mref(ids_.material(k), {0, 0, c, 0, 0, 0})) {
            return false;
        }
    }
    return true;
}

bool MooringLine::curve(std::int64_t mid, std::initializer_list<std::array<double, 2>> points) {
    GenLine g;
    g.text(" HypElast ").i(mid, 9);
    // The scale factor set for the E value is put back to 0 before the F value, which a Fortran
    // format would otherwise multiply by ten.
    for (const auto& pt : points) g.p(1).e(pt[0], 10, 1).p(0).f(pt[1], 10, 3);
    if (!keep(g, "HypElast", mid)) return false;
    // Curves are defined under the same id kind as the MREF materials, so the two sets of numbers
    // must not meet.
    out_.define(IdKind::Material, mid);
    return true;
}

bool MooringLine::curves() {
    heading(out_, kCurveHeading);
    for (std::int64_t k = 1; k <= m_; ++k) {
        const std::int64_t mid = ids_.material(k) + 1;
        if (k == 1 && anchor_spring_) {
            // Both curves are straight lines through zero, with slopes of 1000 and 1e7 per unit.
            if (!curve(mid, {{-1000.0, -1.0}, {1000.0, 1.0}}) ||
                !curve(ids_.anchor_curve(), {{-1.0E+07, -1.0}, {1.0E+07, 1.0}}))
                return false;
            heading(out_, kCurveHeading);
            continue;
        }
        // d is the gap below the node. With the node at -95 and the sea bed at -100, the force is
        // zero down to -5 and reaches -1e7 at -6. A node at or below the bed gets d = 0 and meets
        // resistance at once.
        const double d = std::max(pts_[static_cast<std::size_t>(k - 1)][1] - seabed_, 0.0);
        if (!curve(mid, {{-1.0E+07, -(d + 1.0)}, {0.0, -d}, {0.0, 1.0}})) return false;
    }
    return true;
}

// Bottom tension and the anchor spring's activation.
bool MooringLine::tension() {
    if (!sagging_) return true;
    heading(out_, "-------------------  Bottom Tension   ------------");
    heading(out_, "   LC  Node ID        Fx        Fy        Fz");
    // The load pulls the anchor node away from the top node along the line's direction: at 90
    // degrees nearly all of it is Fy.
    if (!keep(GenLine()
                  .text(" NodeLoad ")
                  .i(2, 6)
                  .i(ids_.node(1), 9)
                  .p(1)
                  .e(tension_ * std::cos(theta_), 10, 2)
                  .e(tension_ * std::sin(theta_), 10, 2)
                  .e(0.0, 10, 2),
              "NodeLoad", ids_.node(1)))
        return false;
    heading(out_, "-------------------  Misc. System     ------------");
    if (anchor_spring_) {
        out_.line("'");
        out_.line("'  ------------------------------");
        out_.line("'   Wake up end spring after 10s");
        out_.line("'  ------------------------------");
        if (!keep(GenLine().text(" ActivElm   Time 10.0  ").i(ids_.anchor(), 10), "ActivElm", ids_.anchor()))
            return false;
    }
    return true;
}

bool MooringLine::closing() {
    out_.line("'");
    if (!keep(GenLine().text(" BeamType Riser Mat  ").i(mat_, 10), "BeamType", mat_)) return false;
    out_.line("'");
    heading(out_, "-------------------  E O F            ------------");
    return true;
}

}  // namespace

void generate_mooring_line(std::int64_t id, const MooringRow& row, GeneratedData& out, int lpu, int& ierr) {
    MooringLine line(id, row, out, lpu, ierr);
    if (!line.banner()) return;
    if (!line.shape()) return fail_message(lpu, kRoutine, ierr);
    // The chain stops at the first writer that fails. Its record has then been reported already,
    // so no routine line is added here as it is for the shape.
    if (line.nodes() && line.beams() && line.springs() && line.spring_materials() && line.curves() &&
        line.tension())
        line.closing();
}

}  // namespace korvane
