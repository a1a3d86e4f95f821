/*
 * Gives the offset of a member from its straight line for a set of imperfection shapes. One
 * function evaluates the shape at a relative position X, from 0 to 1 along the length; IMPSHP
 * turns that offset into local components by an angle, and IMPCOO transforms these and adds them
 * to a point. IMPAMP uses the same shapes to measure the bow between two stations.
 */
#include "workers/imperfections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "datastore/kernels.h"
#include "datastore/status.h"

namespace korvane {
namespace {

// The constants of the shapes, as single-precision values.
constexpr double kPi = static_cast<double>(3.14159f);
constexpr double kTwoPi = static_cast<double>(6.28318f);

// The arc radius: the amplitude, or just over half the chord when the
// amplitude would not span it.
double arc_radius(double amp, double len) { return amp < 0.5 * len ? 0.501 * len : amp; }

}  // namespace

// SLOPE is taken per unit of length, not per unit of X, which is why LEN drops out of it for types
// 0 to 2. There AMP is a fraction of LEN; for types 10 and 11 it is the radius of an arc.
void imperfection_offset_and_slope(int itype, double amp, double len, double x, double& w, double& slope, double& u,
                                   int lpu, int& ierr) {
    w = slope = u = 0.0;
    switch (itype) {
    case 0:
        w = amp * len * std::sin(kPi * x);
        slope = amp * kPi * std::cos(kPi * x);
        return;
    case 1:
        w = amp * len * (std::sin(kPi * x) - std::sin(kTwoPi * x));
        slope = amp * (kPi * std::cos(kPi * x) - kTwoPi * std::cos(kTwoPi * x));
        return;
    case 2:
        w = amp * len * (std::sin(kPi * x) + std::sin(kTwoPi * x));
        slope = amp * (kPi * std::cos(kPi * x) + kTwoPi * std::cos(kTwoPi * x));
        return;
    case 10:
    case 11: {
        const double r = arc_radius(amp, len);
        // The distance from the arc's centre to the chord; taking it off makes W zero at both
        // ends. With LEN 10 and AMP 3 the radius becomes 5.01, BASE about 0.316 and W at
        // mid-length about 4.694.
        const double base = std::sqrt(std::max(r * r - 0.25 * len * len, 0.0));
        if (itype == 10) {
            const double s = x * len - 0.5 * len;
            const double h = std::sqrt(std::max(r * r - s * s, 0.0));
            w = h - base;
            slope = h > 0.0 ? -s / h : 0.0;
        } else {
            // Type 11 spaces points evenly by angle along the arc, where type 10 spaces them along
            // the chord. U is the resulting shift along the chord, zero at both ends and at the
            // middle.
            const double alpha = std::asin(std::min(len / (2.0 * r), 1.0));
            const double q = r * std::sin(alpha * (2.0 * x - 1.0));
            const double h = std::sqrt(std::max(r * r - q * q, 0.0));
            w = h - base;
            slope = h > 0.0 ? -q / h : 0.0;
            u = q - (x * len - 0.5 * len);
        }
        return;
    }
    default:
        fail_set(lpu, "IMPCO2", ierr);
        return;
    }
}

void IMPSHP(const ImperfectionShape& shape, double x, RealView d, double& rot1, double& rot2, int /*lpu*/,
            int& /*ierr*/) {
    const int itype = shape.itype;
    const double angle = shape.angle, amp = shape.amp, len = shape.len;
    double w = 0.0, slope = 0.0, u = 0.0;
    int st = 0;
    imperfection_offset_and_slope(itype, amp, len, x, w, slope, u, 0, st);  // another type: no offset
    // An ANGLE of 180 gives PHI 0 and puts the whole offset in D(3); an ANGLE of 90 puts it in
    // D(2).
    const double phi = (angle - 180.0) * kPi / 180.0;
    rot1 = std::sin(phi);
    rot2 = std::cos(phi);
    d.set(1, u);
    d.set(2, -w * rot1);
    d.set(3, w * rot2);
}

void IMPCOO(int itype, double angle, double amp, double len, double x, RealView p, ConstRealView t,
            int lpu, int& ierr) {
    std::array<double, 3> dv{}, work{};
    RealView d{std::span<double>(dv)};
    double rot1 = 0.0, rot2 = 0.0;
    IMPSHP({itype, angle, amp, len}, x, d, rot1, rot2, lpu, ierr);
    int st = 0;
    VECTRA(t, d, RealView{std::span<double>(work)}, 3, 3, 1, 2, lpu, st);
    if (st != 0) {
        fail_set(lpu, "IMPCOO", ierr);
        return;
    }
    for (int k = 1; k <= 3; ++k) p.set(k, p[k] + d[k]);
}

double IMPAMP(int itype, double amp, double len, double s1, double s2, double lref, int lpu,
              int& ierr) {
    double w1 = 0.0, w2 = 0.0, wm = 0.0, slope = 0.0, u = 0.0;
    int st = 0;
    const double sm = 0.5 * (s1 + s2);
    imperfection_offset_and_slope(itype, amp, len, s1 / len, w1, slope, u, lpu, st);
    if (st == 0) imperfection_offset_and_slope(itype, amp, len, s2 / len, w2, slope, u, lpu, st);
    if (st == 0) imperfection_offset_and_slope(itype, amp, len, sm / len, wm, slope, u, lpu, st);
    if (st != 0) {
        fail_set(lpu, "IMPAMP", ierr);
        return 0.0;
    }
    // Offset at the middle station less the straight line between the end offsets, over LREF. Type
    // 0 with AMP 0.01, LEN and LREF 10 and stations 0 and 10 gives 0.1 / 10 = 0.01. S1 and S2 must
    // differ.
    return (wm - (w1 + (sm - s1) * (w2 - w1) / (s2 - s1))) / lref;
}

}  // namespace korvane
