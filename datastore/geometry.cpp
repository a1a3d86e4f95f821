/*
 * Geometry for the points, nodes and elements of a model: distances, areas, angles, local axis
 * frames, nearest-point searches and the reduction of beam line loads. Points arrive as 1-based
 * views of reals and are copied into Vec3 values for the arithmetic. The axis frames come from
 * NODTRA; TRAN3P, beam_axes_from_ends and QTRANS first make a third point that fixes the wanted z
 * direction, RAD3PT uses the middle point of its arc, and VECTRA then turns vectors into a frame.
 * Failures go back through ierr, which NODTRA resets but COOELM and the angle routines only count
 * down, so callers start it at zero. The routines keep no state between calls.
 */
#include "datastore/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The point starting at element 1 of the view.
Vec3 point(ConstRealView p) { return {p[1], p[2], p[3]}; }
// Point k (1-based) of a table of points, 3 reals each.
Vec3 point_at(ConstRealView pts, std::int64_t k) {
    // Offset of the point before k: k = 2 gives b = 3, so elements 4, 5 and 6 are read.
    const std::int64_t b = 3 * (k - 1);
    return {pts[b + 1], pts[b + 2], pts[b + 3]};
}
void store(RealView v, const Vec3& a) {
    v.set(1, a[0]);
    v.set(2, a[1]);
    v.set(3, a[2]);
}

Vec3 sub(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 scaled(const Vec3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double length(const Vec3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
double distance(const Vec3& a, const Vec3& b) { return length(sub(b, a)); }

// Row i of a transformation stored by columns.
void set_row(RealView t, int i, const Vec3& r) {
    // Element (i, j) sits at i + 3(j - 1), so row 2 goes to elements 2, 5 and 8.
    t.set(i, r[0]);
    t.set(i + 3, r[1]);
    t.set(i + 6, r[2]);
}

// A negative need is refused too, so a count that came out below zero from bad tables fails the
// check instead of passing it.
bool fits(std::int64_t need, std::int64_t have) { return need >= 0 && need <= have; }
// A count beyond its array is a fault of the caller: require_elements
// throws (the run then ends with exit code 1) instead of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    // A negative count is checked as zero and passes; the loops over it then run no times.
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

// 1.0E-10 held in single precision, as the beam-axis and eccentricity tests
// compare with it.
constexpr double kTiny10 = static_cast<double>(1.0e-10f);

// ---- NODTRA trace lines ----

constexpr fmt::Field kNodtraDivide[] = {fmt::Slash(), fmt::X(10), fmt::Lit("**** ERROR IN NODTRA ****"),
                                        fmt::Slash(), fmt::X(10), fmt::Lit("Division by zero  ; DIVID = "),
                                        fmt::F(12, 6),  fmt::Slash()};

// The two slashes leave two empty lines above the text.
void trace_heading(int lpu, std::string_view text) {
    fmt::LineBuilder b;
    b.slash().slash().x(3).text(text);
    b.write(lpu);
}
void trace_value(int lpu, std::string_view text, double v) {
    fmt::LineBuilder b;
    b.x(3).text(text).f(v, 12, 6);
    b.write(lpu);
}
// The trace lines of a difference vector and its length.
void trace_difference(int lpu, const Vec3& diff, double len) {
    trace_value(lpu, "    XDIFF        = ", diff[0]);
    trace_value(lpu, "    YDIFF        = ", diff[1]);
    trace_value(lpu, "    ZDIFF        = ", diff[2]);
    trace_value(lpu, "    DIVID        = ", len);
}
void trace_triple(int lpu, std::string_view text, const Vec3& v) {
    fmt::LineBuilder b;
    b.x(3).text(text).f(v[0], 12, 6).f(v[1], 12, 6).f(v[2], 12, 6);
    b.write(lpu);
}
void trace_banner(int lpu, std::string_view text) {
    fmt::LineBuilder b;
    b.slash().slash().x(3).text(text).slash().slash();
    b.write(lpu);
}

// Writes its message at any trace level, since it reports an error and is not part of the trace.
// NODTRA returns straight through it, with ierr = -1.
void nodtra_divide(int lpu, double divid, int& ierr) {
    fmt::Record(kNodtraDivide).item(divid).write(lpu);
    ierr = -1;
}

}  // namespace

double DIST3D(ConstRealView p1, ConstRealView p2) { return distance(point(p1), point(p2)); }

// (p2 - p1) x (p4 - p3). The points are copied before v is stored, so v may share storage with one
// of them.
void CRSDIF(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4, RealView v) {
    store(v, cross(sub(point(p2), point(p1)), sub(point(p4), point(p3))));
}

// Heron's formula from the three side lengths: 3, 4, 5 gives s = 6 and sqrt(6·3·2·1) = 6. For
// nearly collinear points rounding can make the product slightly negative; fabs keeps the square
// root from giving NaN.
double HERON(double a, double b, double c) {
    const double s = (a + b + c) / 2.0;
    return std::sqrt(std::fabs(s * (s - a) * (s - b) * (s - c)));
}

double TRIARE(ConstRealView p1, ConstRealView p2, ConstRealView p3) {
    const Vec3 a = point(p1), b = point(p2), c = point(p3);
    return HERON(distance(a, b), distance(b, c), distance(c, a));
}

// Split along the diagonal p1-p3. Triangle areas carry no sign, so the sum is the area only when
// that diagonal lies inside the quadrilateral. The corners must come in order around it.
double QUADAR(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4) {
    return TRIARE(p1, p2, p3) + TRIARE(p3, p4, p1);
}

// Fan of triangles from the first point: n = 5 adds 1-2-3, 1-3-4 and 1-4-5. The parts are
// unsigned, so a polygon with an inward corner can come out too large. Fewer than three points
// give 0 before the size of p is checked.
double POLARE(std::int64_t n, ConstRealView p) {
    double area = 0.0;
    if (n < 3) return area;
    need("POLARE", 3 * n, p.size());
    const Vec3 first = point_at(p, 1);
    for (std::int64_t k = 2; k <= n - 1; ++k) {
        const Vec3 a = point_at(p, k), b = point_at(p, k + 1);
        area += HERON(distance(first, a), distance(a, b), distance(b, first));
    }
    return area;
}

// Distance to the unbounded line through l1 and l2, as the height of a triangle: twice the area
// over the base. Sides 4, 5, 3 with base 4 give 2·6/4 = 3.
double PTLDIS(ConstRealView l1, ConstRealView l2, ConstRealView p) {
    const Vec3 a = point(l1), b = point(l2), c = point(p);
    const double ab = distance(a, b), bc = distance(b, c), ca = distance(c, a);
    // The product vanishes when p meets l1 or l2, where the distance is 0. It also vanishes when
    // l1 and l2 coincide, and this guards the division by ab; the result is then 0 wherever p
    // lies.
    if (ab * bc * ca < 1e-30) return 0.0;
    return 2.0 * HERON(ab, bc, ca) / ab;
}

// Position of P along A-B as a fraction of the length: 0 at A, 1 at B, outside that range beyond
// the ends. A = (0,0,0), B = (10,0,0), P = (4,2,0) gives 0.4. Two special values replace the
// fraction: 1000.0 when A and B coincide, -9.99e30 when no frame could be built.
double GTXHIT(ConstRealView a, ConstRealView b, ConstRealView p) {
    const Vec3 pa = point(a), pb = point(b);
    const double len = distance(pa, pb);
    if (len < 1e-30) return 1000.0;
    double ends[6] = {pa[0], pa[1], pa[2], pb[0], pb[1], pb[2]};
    double tb[12];
    // A zero entry for element 1 makes beam_axes_from_ends choose its own direction, so the empty
    // zloc view is not read. Only the local x axis is used here, and that does not depend on the
    // choice.
    Word none[1] = {0};
    int ierr = 0;
    beam_axes_from_ends(1, ConstIntArray(none), RealView(), RealView(std::span<double>(ends)),
                        RealView(std::span<double>(tb)), 6, ierr);
    if (ierr != 0) {
        fail(kTerminalOut, "GTXHIT", ierr);
        return -9.99e30;
    }
    const Vec3 d = sub(point(p), pa);
    // Local x component of P - A: row 1 of T times the difference.
    const double xloc = tb[0] * d[0] + tb[3] * d[1] + tb[6] * d[2];
    return xloc / len;
}

// Returns -1 for equal and 0 for different, unlike VEQTOL, which returns 1 for equal. The
// tolerance is absolute and inclusive. The negated test makes a NaN count as different.
int COOEQL(ConstRealView a, ConstRealView b, std::int64_t n, double tol) {
    need("COOEQL", n, std::min(a.size(), b.size()));
    for (std::int64_t i = 1; i <= n; ++i)
        if (!(std::fabs(b[i] - a[i]) <= tol)) return 0;
    return -1;
}

// Relative comparison by the ratio b / a, returning 1 or 0. It is not symmetric: with tol = 0.1,
// (100, 111) gives 1.11 and 0, while (111, 100) gives 0.9009 and 1. The bounds are open, so tol
// must exceed zero for equal non-zero values to match.
int RELEQ(double a, double b, double tol) {
    if (a == 0.0 && b == 0.0) return 1;
    // Magnitudes below 1e-99 count as zero. If only a is zero the ratio is set to 0, which fails
    // for a tol up to 1; if both became zero it is set to 1.
    if (std::fabs(a) < 1e-99) a = 0.0;
    if (std::fabs(b) < 1e-99) b = 0.0;
    double r;
    if (a != 0.0)
        r = b / a;
    else
        r = (b != 0.0) ? 0.0 : 1.0;
    return (1.0 - tol < r && r < 1.0 + tol) ? 1 : 0;
}

// The answer of RELEQ recoded: -1 for equal, 0 for different.
int REQTOL(double a, double b, double tol) { return RELEQ(a, b, tol) == 1 ? -1 : 0; }

int VEQTOL(ConstRealView a, ConstRealView b, std::int64_t n, double tol) {
    need("VEQTOL", n, std::min(a.size(), b.size()));
    for (std::int64_t i = 1; i <= n; ++i)
        if (RELEQ(a[i], b[i], tol) != 1) return 0;
    return 1;
}

// Frame with x from p1 to p2 and p3 in the x-z plane on the positive z side. For p1 = (0,0,0), p2
// = (2,0,0), p3 = (0,0,5) the result is the identity. t is written only once all three axes exist,
// so a failure leaves it as it was. The trace level ipri adds output in steps: 1 banners, 2 the
// points, 3 the result, 5 the values in between.
void NODTRA(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView t, int ipri, int lpu, int& ierr) {
    ierr = 0;
    const Vec3 c1 = point(p1), c2 = point(p2), c3 = point(p3);
    if (ipri >= 1) trace_banner(lpu, "*****   ENTERING ROUTINE    -    NODTRA       ");
    if (ipri >= 2) {
        trace_heading(lpu, "**  DEBUG INFO AFTER ENTERING  -  NODTRA  ");
        unit_write_line(lpu, "");
        trace_triple(lpu, "    COORD1(1:3)  = ", c1);
        trace_triple(lpu, "    COORD2(1:3)  = ", c2);
        trace_triple(lpu, "    COORD3(1:3)  = ", c3);
        unit_write_line(lpu, "");
    }

    const Vec3 d12 = sub(c2, c1);
    const double d = length(d12);
    if (d <= 0.0) return nodtra_divide(lpu, d, ierr);
    const Vec3 ex = scaled(d12, 1.0 / d);

    const Vec3 aux = sub(c3, c1);
    // The order of the factors matters: swapping them would turn both y and z around and put p3 on
    // the negative z side.
    const Vec3 ydiff = cross(aux, ex);
    const double ylen = length(ydiff);
    if (ipri >= 5) {
        trace_heading(lpu, "**  DEBUG INFO BEFORE SECOND LINE IN TTRANS");
        trace_value(lpu, "    XAUX         = ", aux[0]);
        trace_value(lpu, "    YAUX         = ", aux[1]);
        trace_value(lpu, "    ZAUX         = ", aux[2]);
        trace_difference(lpu, ydiff, ylen);
    }
    // The third point on the line of the first two leaves no second axis.
    if (ylen <= 0.0) return nodtra_divide(lpu, ylen, ierr);
    const Vec3 ey = scaled(ydiff, 1.0 / ylen);

    // ex and ey are perpendicular unit vectors, so this length is 1 but for rounding. Dividing by
    // it below removes that rounding.
    const Vec3 zdiff = cross(ex, ey);
    const double zlen = length(zdiff);
    if (ipri >= 5) {
        trace_heading(lpu, "**  DEBUG INFO BEFORE THIRD LINE IN TTRANS");
        trace_difference(lpu, zdiff, zlen);
    }
    if (zlen <= 0.0) return nodtra_divide(lpu, zlen, ierr);
    const Vec3 ez = scaled(zdiff, 1.0 / zlen);

    // The axes are the rows of T, so T times a global vector gives its local components.
    set_row(t, 1, ex);
    set_row(t, 2, ey);
    set_row(t, 3, ez);

    if (ipri >= 3) {
        trace_heading(lpu, "**  DEBUG INFO BEFORE LEAVING  :  TTRANS  ");
        // One line per column of T: the first line shows the global x components of the three
        // axes, not the local x axis.
        for (int c = 0; c < 3; ++c) {
            fmt::LineBuilder b;
            b.x(3);
            for (int r = 1; r <= 3; ++r) b.f(t[3 * c + r], 12, 6);
            b.write(lpu);
        }
        fmt::LineBuilder b;
        b.slash().slash().x(3).text("**  DEBUG INFO BEFORE LEAVING  :  IERR = ").i(ierr, 3);
        b.write(lpu);
    }
    if (ipri >= 1) trace_banner(lpu, "*****    LEAVING ROUTINE    -    NODTRA       ");
}

// Frame with its z axis along the plane's normal (p2 - p1) x (p3 - p1) and p3 on the positive y
// side. The normal is added to p1 because NODTRA wants a point there, not a direction. Points on
// one line give a zero normal, ref falls on p1, and NODTRA reports the failure.
void TRAN3P(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView t, int lpu, int& ierr) {
    const Vec3 a = point(p1);
    const Vec3 v = cross(sub(point(p2), a), sub(point(p3), a));
    double ref[3] = {a[0] + v[0], a[1] + v[1], a[2] + v[2]};
    NODTRA(p1, p2, RealView(std::span<double>(ref)), t, 0, lpu, ierr);
    if (ierr != 0) fail_set(lpu, "TRAN3P", ierr);
}

// tb receives 12 reals: the 3 x 3 frame by columns, then the first end as origin. The entry of
// melloc for the element picks a z direction from zloc; zero or less means none is given.
void beam_axes_from_ends(std::int64_t iel, ConstIntArray melloc, ConstRealView zloc, ConstRealView xend, RealView tb, int lpu,
                         int& ierr) {
    if (iel < 1 || iel > static_cast<std::int64_t>(melloc.size())) {
        fail_set(lpu, "BTRAN1", ierr);
        return;
    }
    std::int64_t k = iw_at(melloc, iel);
    if (k > 0 && !fits(3 * k, zloc.size())) {
        fail_set(lpu, "BTRAN1", ierr);
        return;
    }
    const Vec3 e1 = point_at(xend, 1), e2 = point_at(xend, 2);
    Vec3 dir{};
    if (k > 0) {
        dir = point_at(zloc, k);
        // A direction of practically zero length counts as none given, so the default below
        // applies.
        if (std::fabs(dir[0]) + std::fabs(dir[1]) + std::fabs(dir[2]) < kTiny10) k = 0;
    }
    if (k <= 0) {
        // The default z direction is global z, which would be parallel to a vertical beam and
        // leave NODTRA no second axis. Such a beam takes global y instead: ends (0,0,0) and
        // (0,0,5) give local z = (0,1,0) and local y = (1,0,0).
        if (std::fabs(e2[0] - e1[0]) < kTiny10 && std::fabs(e2[1] - e1[1]) < kTiny10)
            dir = {0.0, 1.0, 0.0};  // vertical beam
        else
            dir = {0.0, 0.0, 1.0};
    }
    double p1[3] = {e1[0], e1[1], e1[2]};
    double p2[3] = {e2[0], e2[1], e2[2]};
    // zloc holds directions, while NODTRA expects a third point, hence the shift by the first end.
    const Vec3 r = add(e1, dir);
    double p3[3] = {r[0], r[1], r[2]};
    NODTRA(RealView(std::span<double>(p1)), RealView(std::span<double>(p2)),
           RealView(std::span<double>(p3)), tb, 0, lpu, ierr);
    if (ierr != 0) {
        fail_set(lpu, "BTRAN1", ierr);
        return;
    }
    tb.set(10, e1[0]);
    tb.set(11, e1[1]);
    tb.set(12, e1[2]);
}

// Normal of the plane through the points, scaled by NORVEC. The caller gets no error code: a
// failure shows only in the terminal lines.
void Mk_Zloc(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView v) {
    CRSDIF(p1, p2, p1, p3, v);
    int ierr = 0;
    NORVEC(v, 3, 1, ierr);
    if (ierr == 0) return;
    unit_write_line(kTerminalOut, " *** Error in Mk_Zloc         *** ");
    unit_write_line(kTerminalOut, " *** Error return from NORVEC *** ");
    const auto triple = [](std::string_view label, ConstRealView q) {
        fmt::LineBuilder b;
        b.text(label).f(q[1], 12, 4).f(q[2], 12, 4).f(q[3], 12, 4);
        b.write(kTerminalOut);
    };
    triple(" P1    :", p1);
    triple(" P2    :", p2);
    triple(" P3    :", p3);
    triple(" Vector:", v);
}

// Signed distance from the plane through o spanned by the x and y axes of t, positive on the side
// its z axis points to. ierr is touched only on failure.
double PLDIST(ConstRealView p, ConstRealView o, ConstRealView t, int lpu, int& ierr) {
    const Vec3 d = sub(point(p), point(o));
    double v[3] = {d[0], d[1], d[2]};
    double y[3];
    int jerr = 0;
    // The vector is turned in place: v holds the local components afterwards, and y is not read.
    VECTRA(t, RealView(std::span<double>(v)), RealView(std::span<double>(y)), 3, 3, 1, 1, lpu,
           jerr);
    if (jerr != 0) {
        fail_set(lpu, "PLDIST", ierr);
        return 0.0;
    }
    return v[2];
}

// Signed distance from the plane of p1, p2, p3, positive on the side of (p2 - p1) x (p3 - p1). The
// plane (0,0,0), (1,0,0), (0,1,0) and p = (2,2,-3) give -3. A failure also returns 0.0, so ierr
// has to be tested before the value is used.
double P3DIST(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p, int lpu, int& ierr) {
    double t[9];
    RealView tv(std::span<double>{t});
    TRAN3P(p1, p2, p3, tv, lpu, ierr);
    double dist = 0.0;
    if (ierr == 0) dist = PLDIST(p, p1, tv, lpu, ierr);
    if (ierr != 0) {
        fail_set(lpu, "P3DIST", ierr);
        return 0.0;
    }
    return dist;
}

// 1 when p is within tol of the plane, the limit included. 0 means either outside or failed; only
// ierr tells the two apart.
int INPLAN(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p, double tol, int lpu, int& ierr) {
    const double dist = P3DIST(p1, p2, p3, p, lpu, ierr);
    if (ierr != 0) {
        // This routine's failure line carries the name of the one above.
        fail_set(lpu, "P3DIST", ierr);
        return 0;
    }
    return std::fabs(dist) <= tol ? 1 : 0;
}

// Angle of (x, y) counterclockwise from the x axis, in radians from 0 up to a full turn. asin
// covers only the right half, so the left half is reflected about pi: (-1,-1) gives 0.7854 +
// 3.1416 = 3.9270, and (1,-1) gives -0.7854 + 6.2832 = 5.4978. The origin has no angle and returns
// -9.9999e23. The constants for pi limit the accuracy to about 1e-8.
double POLANG(double x, double y) {
    if (x == 0.0 && y == 0.0) return -9.9999e23;
    const double r = std::sqrt(x * x + y * y);
    double angle;
    if (x >= 0.0)
        angle = std::asin(y / r);
    else if (y >= 0.0)
        angle = 3.14159265 - std::asin(y / r);
    else
        angle = std::asin(std::fabs(y) / r) + 3.14159265;
    if (angle < 0.0) angle += 6.2831853;
    return angle;
}

namespace {
// Angle between two vectors, 0 to pi, from their dot product. A failure lowers ierr by one without
// resetting it first, and the value returned is then the length product or the cosine, not an
// angle.
double vector_angle(const Vec3& u, const Vec3& v, int& ierr) {
    const double p = length(u) * length(v);
    if (p < 1e-20) {
        --ierr;
        return p;
    }
    double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / p;
    if (std::fabs(c) > 1.0001) {
        --ierr;
        return c;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN. The
    // largest value let through becomes 1.0001·0.9999 = 0.99999999, back inside the range.
    if (std::fabs(c) > 1.0) c *= 0.9999;
    return std::acos(c);
}
}  // namespace

double VECANG(ConstRealView u, ConstRealView v, int& ierr) { return vector_angle(point(u), point(v), ierr); }

// The lines are directed from their first to their second point: swapping the ends of one turns an
// angle a into pi - a.
double LINANG(ConstRealView a1, ConstRealView a2, ConstRealView b1, ConstRealView b2, int& ierr) {
    return vector_angle(sub(point(a2), point(a1)), sub(point(b2), point(b1)), ierr);
}

// Radius of the circle through p1, p2, p3, with p2 between the others. 1e10 stands for a straight
// line and -1.0 for a failed frame, as when p1 and p3 coincide.
double RAD3PT(ConstRealView p1, ConstRealView p2, ConstRealView p3, int lpu) {
    const double a = DIST3D(p1, p2), b = DIST3D(p2, p3), c = DIST3D(p1, p3);
    // The chord equals the sum of the two legs only when p2 lies on the segment p1-p3.
    if (c / (a + b) > 0.999999999999) return 1e10;  // collinear
    double t[9];
    RealView tv(std::span<double>{t});
    int ierr = 0;
    // Passing p1, p3, p2 in this order puts x along the chord and p2 in the x-z plane. All three
    // points then share one local y, so the circle is found in two dimensions.
    NODTRA(p1, p3, p2, tv, 0, lpu, ierr);
    if (ierr != 0) return -1.0;
    // The three points in the frame: they lie in its x-z plane.
    double loc[3][3];
    for (int k = 0; k < 3; ++k) {
        const ConstRealView src = k == 0 ? p1 : (k == 1 ? p2 : p3);
        double y[3];
        // The points are turned but not moved to an origin. The centre comes out in the same
        // turned coordinates, so the radius is unaffected.
        for (int i = 0; i < 3; ++i) loc[k][i] = src[i + 1];
        VECTRA(tv, RealView(std::span<double>(loc[k])), RealView(std::span<double>(y)), 3, 3, 1, 1,
               lpu, ierr);
        if (ierr != 0) return -1.0;
    }
    const double x1 = loc[0][0], z1 = loc[0][2];
    const double x2 = loc[1][0], z2 = loc[1][2];
    const double x3 = loc[2][0], z3 = loc[2][2];
    // The centre (xc, zc) is equidistant from the three points:
    //   2(x2 - x1)·xc + 2(z2 - z1)·zc = x2² - x1² + z2² - z1²
    //   2(x2 - x3)·xc + 2(z2 - z3)·zc = x2² - x3² + z2² - z3²
    const double a1 = 2.0 * (x2 - x1), b1 = 2.0 * (z2 - z1);
    const double a2 = 2.0 * (x2 - x3), b2 = 2.0 * (z2 - z3);
    const double r1 = x2 * x2 - x1 * x1 + z2 * z2 - z1 * z1;
    const double r2 = x2 * x2 - x3 * x3 + z2 * z2 - z3 * z3;
    // The size of det is eight times the triangle's area, so a vanishing det means collinear
    // points. With (1,0,0), (0,1,0), (-1,0,0) the local (x, z) pairs are (-1,0), (0,1), (1,0), det
    // = 8, the centre is (0,0) and the radius 1.
    const double det = a1 * b2 - a2 * b1;  // 4((z2 - z3)(x2 - x1) - (z2 - z1)(x2 - x3))
    if (std::fabs(det) < 1e-20) return 1e10;
    const double xc = (r1 * b2 - r2 * b1) / det;
    const double zc = (a1 * r2 - a2 * r1) / det;
    return std::sqrt((x1 - xc) * (x1 - xc) + (z1 - zc) * (z1 - zc));
}

// Length of the shorter arc over the chord p1-p2, at most half a circle. h is the sine of half the
// opening angle: chord 2 and radius 2 give h = 0.5 and 4·0.5236 = 2.0944.
double ARCLEN(ConstRealView p1, ConstRealView p2, double r, int lpu) {
    const double c = DIST3D(p1, p2);
    double h = c / (2.0 * r);
    // For a very flat arc the chord is the length. This takes in the 1e10 that RAD3PT returns for
    // a straight line, with chord 2 giving h = 1e-10. The negated test also catches a negative
    // radius and a NaN.
    if (!(h >= 1e-9)) return c;
    if (h > 1.0) {
        // No arc of this radius spans the chord: half a circle is the
        // nearest there is.
        if (h > 1.0 + 1e-6) {
            fmt::LineBuilder b;
            b.text(" *** Warning from routine ARCLEN ***  Chord / diameter :").f(h, 12, 6);
            b.write(lpu);
        }
        h = 1.0;
    }
    return 2.0 * r * std::asin(h);
}

// Coordinates of the element's nodes, with their eccentricities added, into x. Each failure lowers
// ierr by one and happens before x is written. With more than maxn nodes only the first maxn are
// gathered; that is a warning and leaves ierr alone.
void COOELM(std::int64_t iel, RealView x, const ElementPlacement& p, std::int64_t neccw, std::int64_t maxn, int lpu,
            int& ierr) {
    const ConstIntArray mnpc = p.mnpc;
    const ConstIntArray mpmnpc = p.mpmnpc;
    const ConstIntArray melecc = p.melecc;
    const ConstRealView tcoord = p.tcoord;
    const ConstRealView ecc = p.ecc;
    const auto error = [&] {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
        unit_write_line(lpu, " *** ERROR   IN ROUTINE COOELM ***");
        --ierr;
    };
    if (iel < 1 || iel + 1 > static_cast<std::int64_t>(mpmnpc.size())) return error();
    const std::int64_t first = iw_at(mpmnpc, iel);
    // Entry iel + 1 marks where the next element starts, so the table needs one entry more than
    // there are elements. With 1, 5, 8 element 2 owns positions 5 to 7, three nodes.
    const std::int64_t n = iw_at(mpmnpc, iel + 1) - first;
    if (n < 0 || first < 1 || !fits(first + n - 1, static_cast<std::int64_t>(mnpc.size())) ||
        !fits(first + n - 1, static_cast<std::int64_t>(melecc.size())))
        return error();
    std::int64_t ngather = n;
    if (n > maxn) {
        static constexpr fmt::Field kWarn[] = {
            fmt::Slash(), fmt::Slash(), fmt::Lit(" *** Warning from routine COOELM ***"),
            fmt::Slash(), fmt::Slash(), fmt::Slash(),
            fmt::Lit("   Number of nodes per element ecceded !"),
            fmt::Slash(), fmt::Lit("   Actual element number, (internal) : "), fmt::I(10),
            fmt::Slash(), fmt::Lit("   Actual number of element nodes    : "), fmt::I(10),
            fmt::Slash(), fmt::Lit("   Max number of element nodes       : "), fmt::I(10)};
        fmt::Record(kWarn).item(iel).item(n).item(maxn).write(lpu);
        ngather = std::max<std::int64_t>(maxn, 0);
    }
    // Check every reference before anything is written.
    const std::int64_t nnode = tcoord.size() / 3;
    for (std::int64_t j = 1; j <= ngather; ++j) {
        const std::int64_t node = iw_at(mnpc, first + j - 1);
        const std::int64_t e = iw_at(melecc, first + j - 1);
        if (node < 1 || node > nnode) return error();
        // Only a positive e refers to an eccentricity row. The row must hold at least three reals
        // and end inside ecc: e = 2 with neccw = 9 needs 18 reals.
        if (e > 0 && (neccw < 3 || !fits((e - 1) * neccw + std::max<std::int64_t>(neccw, 3),
                                          ecc.size())))
            return error();
    }
    if (!fits(3 * ngather, x.size())) return error();
    for (std::int64_t j = 1; j <= ngather; ++j) {
        const std::int64_t node = iw_at(mnpc, first + j - 1);
        const std::int64_t e = iw_at(melecc, first + j - 1);
        Vec3 c = point_at(tcoord, node);
        if (e > 0) {
            const std::int64_t b = (e - 1) * neccw;
            bool plain = true;
            // Rows of nine reals come in two layouts. If entries 4 to 9 are practically zero, the
            // offset is in entries 1 to 3; otherwise it is read from entries 8, 3 and 4. Other row
            // widths use the first three.
            if (neccw == 9) {
                double s = 0.0;
                for (int w = 4; w <= 9; ++w) s += std::fabs(ecc[b + w]);
                plain = s < kTiny10;
            }
            if (plain)
                c = add(c, {ecc[b + 1], ecc[b + 2], ecc[b + 3]});
            else
                c = add(c, {ecc[b + 8], ecc[b + 3], ecc[b + 4]});
        }
        const std::int64_t o = 3 * (j - 1);
        x.set(o + 1, c[0]);
        x.set(o + 2, c[1]);
        x.set(o + 3, c[2]);
    }
}

// Length between the two ends with eccentricities included. An element that is not a beam, or a
// number out of range, gives 0 and leaves ierr alone. ierr must be zero on entry, because COOELM
// does not reset it and a leftover value would keep xlen at 0.
void BEMLEN(std::int64_t iel, double& xlen, const ElementPlacement& p, ConstIntArray meltyp,
            std::int64_t neccw, int lpu, int& ierr) {
    xlen = 0.0;
    if (iel < 1 || iel > static_cast<std::int64_t>(meltyp.size()) || iw_at(meltyp, iel) != elt::kBeam)
        return;
    double xe[6] = {0, 0, 0, 0, 0, 0};
    COOELM(iel, RealView(std::span<double>(xe)), p, neccw, 2, lpu, ierr);
    if (ierr != 0) return;
    xlen = distance({xe[0], xe[1], xe[2]}, {xe[3], xe[4], xe[5]});
}

// On return xl holds the node coordinates relative to node 1, still along the global axes, and t
// the element's frame: x from node 1 to node 2, z along the normal. Nodes 1, 2 and n must not lie
// on one line, or the normal is zero and NODTRA fails.
void QTRANS(std::int64_t iel, const ElementPlacement& p, RealView t, RealView xl, int lpu, int& ierr) {
    const ConstIntArray mpmnpc = p.mpmnpc;
    if (iel < 1 || iel + 1 > static_cast<std::int64_t>(mpmnpc.size())) return fail(lpu, "QTRANS", ierr);
    const std::int64_t first = iw_at(mpmnpc, iel);
    const std::int64_t n = iw_at(mpmnpc, iel + 1) - first;
    // A frame needs two nodes at least.
    if (n < 2 || first < 1 || !fits(3 * n, xl.size())) return fail(lpu, "QTRANS", ierr);
    // COOELM counts down whatever it is given, so a counter of its own keeps an earlier ierr from
    // looking like a failure here.
    int jerr = 0;
    COOELM(iel, xl, p, 9, n, lpu, jerr);
    if (jerr != 0) return fail(lpu, "QTRANS", ierr);
    // A copy is needed: the first pass of the loop below sets node 1 itself to zero, and the later
    // nodes still need its old position.
    const Vec3 x1 = point_at(xl, 1);
    const Vec3 d1 = sub(point_at(xl, 2), x1);
    const Vec3 dn = sub(point_at(xl, n), x1);
    for (std::int64_t j = 1; j <= n; ++j) {
        const std::int64_t o = 3 * (j - 1);
        xl.set(o + 1, xl[o + 1] - x1[0]);
        xl.set(o + 2, xl[o + 2] - x1[1]);
        xl.set(o + 3, xl[o + 3] - x1[2]);
    }
    const Vec3 nrm = cross(d1, dn);
    double origin[3] = {0.0, 0.0, 0.0};
    double ptn[3] = {nrm[0], nrm[1], nrm[2]};
    int nerr = 0;
    // Node 1 is now the origin, so the normal can serve directly as the third point. Element 4 of
    // xl is where node 2 starts.
    NODTRA(RealView(std::span<double>(origin)), xl.from(4), RealView(std::span<double>(ptn)), t, 0,
           lpu, nerr);
    if (nerr != 0) return fail(lpu, "QTRANS", ierr);
}

// Reduces a load given at npt positions, three components each and linear in between, to fixed-end
// forces and moments and to an equivalent linear load. Integration runs over x / xlen, so true
// forces need a factor xlen and moments xlen squared. fint holds end-1 forces, end-1 moments,
// end-2 forces, end-2 moments. Positions must ascend, since a backward step would count negative.
// Fewer than two points give zeros.
void LDCONV(double xlen, std::int64_t npt, ConstRealView xpos, ConstRealView val, int itype, RealView fint,
            RealView eqv, int lpu, int& ierr) {
    need("LDCONV", npt, xpos.size());
    need("LDCONV", 3 * npt, val.size());
    need("LDCONV", 12, fint.size());
    need("LDCONV", 6, eqv.size());
    if (xlen <= 0.0) {
        fail(lpu, "LDCONV", ierr);
        static constexpr fmt::Field kLen[] = {fmt::Slash(), fmt::Slash(),
                                              fmt::Lit("   Illegal beam length: "), fmt::E(12, 5)};
        fmt::Record rec(kLen);
        rec.item(xlen);
        rec.write(lpu);
        return;
    }
    for (std::int64_t i = 1; i <= npt; ++i) {
        const double rel = xpos[i] / xlen;
        // Load points may overshoot either end by 5 percent: a beam of length 10 accepts -0.5 to
        // 10.5.
        if (rel < -0.05 || rel > 1.05) {
            fail(lpu, "LDCONV", ierr);
            static constexpr fmt::Field kPos[] = {
                fmt::Slash(), fmt::Slash(), fmt::Lit("   Distance from beam_end to load       "),
                fmt::Slash(), fmt::Lit("   is greater than the beam_length      "),
                fmt::Slash(), fmt::Lit("   or negative !!!                      "),
                fmt::Slash(), fmt::Slash(), fmt::Lit("   Beam length            :  "), fmt::E(12, 5),
                fmt::Slash(), fmt::Lit("   Distance from beam end :  "), fmt::E(12, 5)};
            fmt::Record(kPos).item(xlen).item(xpos[i]).write(lpu);
            return;
        }
    }
    // The closed forms carry these coefficients in single precision.
    constexpr double c04 = static_cast<double>(0.4f);
    constexpr double c02 = static_cast<double>(0.2f);
    constexpr double c13 = static_cast<double>(1.0f / 3.0f);
    constexpr double c23 = static_cast<double>(2.0f / 3.0f);
    // Antiderivatives of q(ξ) = w + sξ times each shape function.
    const auto f1 = [&](double w, double s, double e) {
        const double e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e;
        return w * (e - e3 + 0.5 * e4) + s * (0.5 * e2 - 0.75 * e4 + c04 * e5);
    };
    const auto f2 = [&](double w, double s, double e) {
        const double e3 = e * e * e, e4 = e3 * e, e5 = e4 * e;
        return w * (e3 - 0.5 * e4) + s * (0.75 * e4 - c04 * e5);
    };
    const auto m1 = [&](double w, double s, double e) {
        const double e2 = e * e, e3 = e2 * e, e4 = e3 * e, e5 = e4 * e;
        return w * (0.5 * e2 - c23 * e3 + 0.25 * e4) + s * (c13 * e3 - 0.5 * e4 + c02 * e5);
    };
    // The sign is chosen so that a positive load gives positive moments at both ends.
    const auto m2 = [&](double w, double s, double e) {
        const double e3 = e * e * e, e4 = e3 * e, e5 = e4 * e;
        return w * (c13 * e3 - 0.25 * e4) + s * (0.25 * e4 - c02 * e5);
    };
    for (int k = 1; k <= 3; ++k) {
        double F1 = 0.0, F2 = 0.0, M1 = 0.0, M2 = 0.0;
        for (std::int64_t i = 1; i < npt; ++i) {
            const double x1 = xpos[i] / xlen, x2 = xpos[i + 1] / xlen;
            const double g1 = val[3 * (i - 1) + k], g2 = val[3 * i + k];
            // Two points at the same place describe a jump in the load. The segment has no length
            // and adds nothing, and a zero slope avoids the division by zero.
            const double s = std::fabs(x2 - x1) > 1e-5 ? (g2 - g1) / (x2 - x1) : 0.0;
            // The load line extended back to the beam's start: 2 at 0.25 and 4 at 0.75 give s = 4
            // and w = 1.
            const double w = g1 - s * x1;
            F1 += f1(w, s, x2) - f1(w, s, x1);
            F2 += f2(w, s, x2) - f2(w, s, x1);
            M1 += m1(w, s, x2) - m1(w, s, x1);
            M2 += m2(w, s, x2) - m2(w, s, x1);
        }
        fint.set(k, F1);
        fint.set(3 + k, M1);
        fint.set(6 + k, F2);
        fint.set(9 + k, M2);
        // The linear load whose end forces, or for itype 2 whose end moments, equal those just
        // found. A uniform load of 1 gives F1 = F2 = 0.5 and M1 = M2 = 1/12, and both forms return
        // 1 at each end: (3.5 - 1.5)/2 and 12·(3/12 - 2/12).
        if (itype != 2) {
            eqv.set(k, (7.0 * F1 - 3.0 * F2) / 2.0);
            eqv.set(3 + k, (7.0 * F2 - 3.0 * F1) / 2.0);
        } else {
            eqv.set(k, 12.0 * (3.0 * M1 - 2.0 * M2));
            eqv.set(3 + k, 12.0 * (3.0 * M2 - 2.0 * M1));
        }
    }
}

namespace {
// Starting distance of the searches; a point this far away or farther is not found.
constexpr double kFar = 1e35;

// The candidates (distance, index), nearest first and the lower index on
// ties, cut to the first `keep`.
void nearest_first(std::vector<std::pair<double, std::int64_t>>& cand, std::int64_t keep) {
    // partial_sort does not keep the order of equal elements, so the index decides ties and makes
    // the result repeatable.
    const auto less = [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    };
    const auto m = static_cast<std::size_t>(
        std::clamp<std::int64_t>(keep, 0, static_cast<std::int64_t>(cand.size())));
    std::partial_sort(cand.begin(), cand.begin() + static_cast<std::ptrdiff_t>(m), cand.end(), less);
    cand.resize(m);
}
}  // namespace

// Number of the nearest point, or 0 when there is none. The strict comparison keeps the lowest
// number on ties.
std::int64_t NEARST(ConstRealView p, ConstRealView pts, std::int64_t n) {
    need("NEARST", 3 * n, pts.size());
    const Vec3 c = point(p);
    double best = kFar;
    std::int64_t found = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        const double d = distance(c, point_at(pts, i));
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// As NEARST, but only points with a non-zero flag take part. NEARNK and NEARND work the other way
// round: a 1 in iskip leaves the point out.
std::int64_t NEARPT(ConstRealView p, ConstRealView pts, std::int64_t n, ConstIntArray iflag) {
    need("NEARPT", 3 * n, pts.size());
    need("NEARPT", n, static_cast<std::int64_t>(iflag.size()));
    const Vec3 c = point(p);
    double best = kFar;
    std::int64_t found = 0;
    for (std::int64_t i = 1; i <= n; ++i) {
        if (iw_at(iflag, i) == 0) continue;
        const double d = distance(c, point_at(pts, i));
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

// Numbers of up to k nearest points, nearest first. Unused places stay 0: with k = 5 and three
// candidates idx ends in two zeros, which is how the caller sees the count.
void NEARNK(ConstRealView p, ConstRealView pts, std::int64_t n, std::int64_t k, IntArray idx,
            ConstIntArray iskip) {
    need("NEARNK", 3 * n, pts.size());
    need("NEARNK", n, static_cast<std::int64_t>(iskip.size()));
    need("NEARNK", k, static_cast<std::int64_t>(idx.size()));
    for (std::int64_t i = 1; i <= k; ++i) iw_at(idx, i) = 0;
    const Vec3 c = point(p);
    std::vector<std::pair<double, std::int64_t>> cand;
    for (std::int64_t j = 1; j <= n; ++j) {
        if (iw_at(iskip, j) == 1) continue;
        const double d = distance(c, point_at(pts, j));
        if (d < kFar) cand.emplace_back(d, j);
    }
    nearest_first(cand, std::min(n, k));
    for (std::size_t i = 0; i < cand.size(); ++i)
        idx[i] = static_cast<Word>(cand[i].second);
}

// As NEARNK, but a node takes part only if at least one element attached to it has the property
// ival. k is both the number wanted and, on return, the number found; places of idx beyond that
// are 0.
void NEARND(ConstRealView p, std::int64_t ival, ConstIntArray iskip, ConstRealView pts, std::int64_t n,
            std::int64_t& k, IntArray idx, const ElementsAtNodes& at) {
    const ConstIntArray iprop = at.iprop;
    const ConstIntArray ncnt = at.ncnt;
    const ConstIntArray itab = at.itab;
    const std::int64_t nw = at.nw;
    const std::int64_t want = std::min(n, k);
    need("NEARND", 3 * n, pts.size());
    need("NEARND", n, static_cast<std::int64_t>(std::min(iskip.size(), ncnt.size())));
    need("NEARND", k, static_cast<std::int64_t>(idx.size()));
    for (std::int64_t i = 1; i <= k; ++i) iw_at(idx, i) = 0;
    const Vec3 c = point(p);
    std::vector<std::pair<double, std::int64_t>> cand;
    for (std::int64_t j = 1; j <= n; ++j) {
        if (iw_at(iskip, j) == 1) continue;
        bool carries = false;
        const std::int64_t cnt = iw_at(ncnt, j);
        for (std::int64_t s = 1; s <= cnt && !carries; ++s) {
            // The number of elements at a node comes from ncnt, so the size of itab has to be
            // checked for each entry read. Node j owns nw places in it, starting at (j - 1)·nw +
            // 1.
            need("NEARND", (j - 1) * nw + s, static_cast<std::int64_t>(itab.size()));
            const std::int64_t e = iw_at(itab, (j - 1) * nw + s);
            // Element numbers outside iprop, such as 0 for an empty place, are passed over without
            // an error.
            carries = e >= 1 && e <= static_cast<std::int64_t>(iprop.size()) &&
                      iw_at(iprop, e) == ival;
        }
        if (!carries) continue;
        const double d = distance(c, point_at(pts, j));
        if (d < kFar) cand.emplace_back(d, j);
    }
    nearest_first(cand, want);
    for (std::size_t i = 0; i < cand.size(); ++i)
        idx[i] = static_cast<Word>(cand[i].second);
    k = std::ssize(cand);
}

}  // namespace korvane
