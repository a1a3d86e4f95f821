/*
 * Evaluates closed formulas on the dimensions of one brace and its chord, holding no state between
 * calls. JNTSCF and JNTAPI each reduce a JointBrace to the same ratios; JNTSCF then hands them to
 * the formula set of the brace type, while JNTAPI works out its capacities in place. JNTRAT stands
 * apart and takes plain numbers. Diameters and chord walls are divisors, so they must not be zero.
 */
#include "properties/joint_factors.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// A constant as the formulas have always held it: a single-precision number
// used in 8-byte arithmetic.
constexpr double sp(float v) { return static_cast<double>(v); }

constexpr double kHalfPi = sp(1.570795f);

double sq(double x) { return x * x; }

// The out-of-plane factor, the same for every brace type.
double out_of_plane(double gamma, double beta, double tau, double s) {
    // The bracket peaks at 1.01 for beta = 0.64 and falls on both sides: at beta = 0.44 it is 1.01
    // - 3.36 * 0.04 = 0.8756.
    return (sp(1.01f) - sp(3.36f) * sq(beta - sp(0.64f))) * std::pow(gamma, sp(0.95f)) *
           std::pow(tau, sp(1.18f)) * std::pow(s, sp(1.56f));
}

}  // namespace

void ty_brace_factors(double gamma, double beta, double tau, double s, double& scfi, double& scfo, double& scfa) {
    scfa = (sp(1.5f) - sp(3.88f) * sq(beta - sp(0.47f))) * std::pow(gamma, sp(0.87f)) * std::pow(tau, sp(1.37f)) *
           std::pow(s, sp(1.694f));
    scfi = (sp(1.65f) - sp(1.1f) * sq(beta - sp(0.42f))) * std::pow(gamma, sp(0.36f)) * std::pow(tau, sp(1.05f)) *
           std::pow(s, sp(0.57f));
    scfo = out_of_plane(gamma, beta, tau, s);
}

void k_brace_factors(std::string_view type, double gamma, double beta, double tau, double zeta, double s,
                     double& scfi, double& scfo, double& scfa) {
    if (type.size() >= 2 && type[1] == '2') {
        scfa = sp(1.83f) * std::pow(gamma, sp(0.54f)) * std::pow(beta, sp(0.12f)) * std::pow(tau, sp(1.07f)) * s;
    } else {
        // The gap matters only in this branch, and weakly: over the held range of zeta its power
        // runs from about 0.73 at 0.01 to 1 at 1.0.
        scfa = sp(1.51f) * std::pow(gamma, sp(0.67f)) * std::pow(beta, sp(-0.59f)) * std::pow(tau, sp(1.1f)) *
               std::pow(zeta, sp(0.067f)) * std::pow(s, sp(1.52f));
    }
    scfi = sp(1.82f) * std::pow(gamma, sp(0.38f)) * std::pow(beta, sp(0.06f)) * std::pow(tau, sp(0.94f)) *
           std::pow(s, sp(0.9f));
    scfo = out_of_plane(gamma, beta, tau, s);
}

void JNTSCF(const JointBrace& b, double& scfi, double& scfo, double& scfa, int lpu, int& ierr) {
    const std::string_view type = b.type;
    const double g = b.g, a = b.a, d = b.d, t = b.t, db = b.db, tb = b.tb;
    const double gamma = 0.5 * d / t;
    const double beta = db / d;
    const double tau = tb / t;
    const double s = std::sin(kHalfPi - a);
    // Overlaps (negative gaps) become 0.01 and the 1e20 of a brace without a neighbour becomes
    // 1.0, so the power of zeta stays defined.
    const double zeta = std::clamp(g / d, sp(0.01f), 1.0);
    const char kind = type.empty() ? ' ' : type[0];
    if (kind == 'Y') return ty_brace_factors(gamma, beta, tau, s, scfi, scfo, scfa);
    if (kind == 'K') return k_brace_factors(type, gamma, beta, tau, zeta, s, scfi, scfo, scfa);
    fail(lpu, "JNTSCF", ierr);
    text_line(lpu, "      THE JOINT IS NEITHER \"K\" NOR \"Y\"");
    text_line(lpu, "      LEAVING JNTSCF");
    for (int k = 0; k < 3; ++k) text_line(lpu, "");
    ierr = -1;
}

void JNTAPI(const JointBrace& b, double& mi, double& mo, double& pa, int /*lpu*/, int& /*ierr*/) {
    const std::string_view type = b.type;
    double g = b.g;
    const double a = b.a, d = b.d, t = b.t, db = b.db, tb = b.tb;
    constexpr double kPi = sp(3.14159f);
    constexpr double kSqrt3 = 1.7320508075688772;
    const double gamma = 0.5 * d / t;
    const double beta = db / d;
    const double s = std::sin(kHalfPi - a);

    // The share of overlapping footprints; the gap then counts as 0.
    double share = 1.0;
    double added = 0.0;
    if (g < 0.0) {
        // The cap keeps the tangent below bounded (about 3.6) for a brace nearly square to the
        // chord.
        const double thetac = std::min(kHalfPi - a, sp(1.3f));
        const double sc = std::sin(thetac);
        // An overlap beyond the brace's own footprint is taken as the whole
        // footprint (the arc cosine is not defined below -1).
        const double q = std::max(1.0 - std::fabs(g) * sc / db, -1.0);
        // The share falls from 1 at q = 1 to 0 at q = -1; an overlap with |g| * sc = db gives q =
        // 0 and a share of one half.
        share = (kPi - std::acos(q)) / kPi;
        const double l2 = std::fabs(g) * std::tan(thetac) / 2.0 +
                          (d / 2.0) * (1.0 - std::sqrt(std::max(1.0 - sq(beta) * (1.0 - sq(q)), 0.0)));
        added = 2.0 * tb * l2 / kSqrt3;
        // Cleared only after the overlap terms have used it; qg below then takes its largest
        // value, 1.8.
        g = 0.0;
    }
    const double qbeta = beta > sp(0.6f) ? sp(0.3f) / (beta * (1.0 - sp(0.833f) * beta)) : 1.0;
    // The two forms agree at gamma = 20, where d = 40 t makes 4 g / d equal to 0.1 g / t. A very
    // wide gap is held at 1.
    const double qg = std::max(gamma <= 20.0 ? 1.8 - sp(0.1f) * g / t : 1.8 - 4.0 * g / d, 1.0);
    const double qfa = 1.0 - sp(0.030f) * 0.25 * gamma;
    const double qfi = 1.0 - sp(0.045f) * 0.25 * gamma;
    const double qfo = 1.0 - sp(0.021f) * 0.25 * gamma;
    const double ua = std::fabs((sp(3.4f) + 19.0 * beta) / s);
    const double uo = std::fabs((sp(3.4f) + 7.0 * beta) * qbeta / s);
    const double t2 = t * t;
    const double p = type.starts_with('Y') ? ua * t2 : qg * ua * t2;
    mi = qfi * sp(0.8f) * db * ua * t2;
    mo = qfo * sp(0.8f) * db * uo * t2;
    const double pq = qfa * p;
    // Never below the plain capacity. With pq = 100 and share 0.5, added = 80 gives 130, added =
    // 20 gives 100 rather than 70, and added = 400 stops at 300.
    pa = std::max(pq, std::min(share * pq + added, 3.0 * pq));
}

double JNTRAT(double d, double tc, double db, double tn, double lc) {
    const double beta = db / d;
    if (lc < 1e-30 || beta > 1.01 || tn / tc >= 1.0) return 1.0;
    // Both forms give lc / (2.5 d) at beta = 0.9, so the factor does not jump there.
    const double r = beta <= 0.9 ? lc / (2.5 * d) : (4.0 * beta - 3.0) * lc / (1.5 * d);
    // With r = 0.5 and tn / tc = 0.5 the result is 0.5 + 0.5 * 0.25 = 0.625. A long can makes r
    // exceed 1, hence the cap.
    return std::min(r + (1.0 - r) * sq(tn / tc), 1.0);
}

}  // namespace korvane
