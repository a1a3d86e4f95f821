#include "foreign/staad/staad_axes.h"

#include <cmath>
#include <numbers>

#include "datastore/geometry.h"

namespace korvane {
namespace stad {

double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool unit(Vec& v) {
    const double n = std::sqrt(dot(v, v));
    if (!(n > 0.0) || !std::isfinite(n)) return false;
    for (double& c : v) c /= n;
    return true;
}

bool member_axes(ConstRealView x1, ConstRealView x2, int up, MemberAxes& a) {
    for (std::size_t c = 0; c < 3; ++c)
        a.x[c] = x2[static_cast<std::int64_t>(c) + 1] - x1[static_cast<std::int64_t>(c) + 1];
    if (!unit(a.x)) return false;
    const std::int64_t h1 = 1, h2 = up == 1 ? 3 : 2;  // the horizontal coordinates
    a.vertical = REQTOL(x1[h1], x2[h1], 1e-6) != 0 && REQTOL(x1[h2], x2[h2], 1e-6) != 0;
    Vec vert{};
    vert[static_cast<std::size_t>(up)] = 1.0;
    if (a.vertical) {
        if (up == 1) {
            a.z = {0.0, 0.0, 1.0};
            a.y = cross(a.z, a.x);
        } else {
            a.y = {0.0, 1.0, 0.0};
            a.z = cross(a.x, a.y);
        }
        return unit(a.y) && unit(a.z);
    }
    Vec v = vert;
    const double along = dot(vert, a.x);
    for (std::size_t c = 0; c < 3; ++c) v[c] -= along * a.x[c];
    if (!unit(v)) return false;
    if (up == 1) {
        a.y = v;
        a.z = cross(a.x, a.y);
    } else {
        a.z = v;
        a.y = cross(a.z, a.x);
    }
    return unit(a.y) && unit(a.z);
}

MemberAxes turned(const MemberAxes& a, double beta) {
    const double b = std::fmod(beta, 360.0) * std::numbers::pi / 180.0;
    const double c = std::cos(b), s = std::sin(b);
    MemberAxes t = a;
    for (std::size_t k = 0; k < 3; ++k) {
        t.y[k] = c * a.y[k] + s * a.z[k];
        t.z[k] = -s * a.y[k] + c * a.z[k];
    }
    return t;
}

Vec turned_reference(const MemberAxes& a, double beta, int up) {
    const MemberAxes t = turned(a, beta);
    Vec r = up == 1 ? t.y : t.z;
    // Rounding leaves 6e-17 where a component is 0 (cos 90): equal systems
    // must merge, and 0 equals no small number in the merge's test.
    for (double& v : r)
        if (std::fabs(v) < 1e-12) v = 0.0;
    unit(r);
    return r;
}

int release_code(const std::array<int, 6>& d, int up) {
    int code = 0;
    for (const int digit : in_program_axes(d, up)) code = code * 10 + digit;
    return code;
}

bool member_ends(std::int64_t e, const ElementPlacement& p, MemberEnds& ends, int lpu, int& ierr) {
    int st = 0;
    COOELM(e, RealView(std::span<double>(ends.x)), p, 9, 2, lpu, st);
    ierr += st;
    return st == 0;
}

}  // namespace stad
}  // namespace korvane
