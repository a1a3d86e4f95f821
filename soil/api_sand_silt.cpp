#include "soil/api_sand_silt.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "datastore/units.h"
#include "soil/api_curves_v1.h"
#include "soil/curve_support.h"

namespace korvane {

using namespace soilcurve;

namespace {

constexpr std::string_view kPlimSet = "***** PLIM FOR SAND IS SET****";

// The diameter factor of the sand resistance: D (in metres, as a number)
// kept within 0.8 .. 1.2.
double diameter_factor(double D) { return std::min(std::max(D, sgl(0.8f)), sgl(1.2f)); }

// The lateral limit of the frictional part: (0.02 phi^2 - 0.7 phi + 8) MPa.
double sand_plim(double phi) { return (sgl(0.02f) * phi * phi - sgl(0.7f) * phi + 8.0) * 1e6; }

// The ten points of the hyperbolic P-Y branch of peak force P and initial
// modulus kz: y_i = 0.1 i^3 y_ref (y_ref = 3.8 P / kz, at most DFAR),
// p_i = P tanh(x/2) with x = kz y_i / P.
void tanh_branch(double P, double kz, double dfar, int& np, CurveTable& curve) {
    const double yref = std::min(quot(sgl(3.8f) * P, kz), dfar);
    Point pts[10];
    for (int i = 1; i <= 10; ++i) {
        const double y = sgl(0.1f) * i * i * i * yref;
        pts[i - 1] = {y, P * tanh_half(quot(kz * y, P))};
    }
    put_points(pts, np, curve);
}

// The frictional lateral resistance at depth X: pus = (C1 X + C2 D) gam X
// (gam the layer's submerged weight with the equivalent depth, the average
// one without), pud = C3 D gamavg X; the smaller, times the diameter factor.
double sand_resistance(double phi, double X, double D, double gam, double gamavg, bool eq) {
    const double pus = (sand_shallow_c1(phi) * X + sand_shallow_c2(phi) * D) * (eq ? gam : gamavg) * X;
    const double pud = sand_deep_c3(phi) * D * gamavg * X;
    return std::min(pus, pud) * diameter_factor(D);
}

// The lateral peak force P held to the limit PLIM (with its note when it is
// cut). False when what is left is too small: the generator's failure, then
// the line naming the limit NAME when the cut caused it.
template <class Failed>
bool held_to_limit(double& P, double plim, std::string_view name, int lu, const Failed& failed) {
    const bool limited = P > plim;
    if (limited) {
        note(lu, kPlimSet);
        P = plim;
    }
    if (!too_small(P)) return true;
    failed();
    if (limited) note_limit(lu, name, plim);
    return false;
}

// The sand and silt soil values by their SOILVAL position.
namespace sand1 {
constexpr int kGam = 1, kIPlug = 2, kPhi = 3, kDelta = 4, kQPLim = 6, kFMaxUsr = 7, kIDyn = 8;
constexpr int kILiqf = 9, kFRho = 10, kRLamda = 11, kRLamdas = 12, kILayer = 13, kIEqDepth = 14;
constexpr int kDLL = 17, kZSUBLI = 18, kZSUBLI1 = 19, kPlim = 20, kSPeak = 21;
}  // namespace sand1
namespace silt1 {
constexpr int kGam = 1, kIPlug = 2, kSu = 3, kPhi = 5, kDelta = 6, kRNq = 7, kQPLim = 8, kAPIJ = 9;
constexpr int kTresf = 10, kISilt = 11, kPlI = 12, kNCyc = 13, kICycdf = 14, kIDyn = 15;
constexpr int kFRho = 16, kRLamda = 17, kRLamdas = 18, kILayer = 19, kIEqDepth = 20, kDLL = 23;
constexpr int kZSUBLI = 24, kZSUBLI1 = 25, kPLim = 26, kSPeak = 27;
}  // namespace silt1

}  // namespace

void sand_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                   int& IERR) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    NP = 0;
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalLoadDir, lu, IERR);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kApiSandFaults, NP, IERR); };
    const double D = rq.DIAM, phi = val(v, sand1::kPhi), delta = val(v, sand1::kDelta);
    if (!(D > 0.0)) return failed();
    const bool cyclic = !LOADNAME.empty() && LOADNAME.front() == 'C';
    // The rate factor: the logarithmic form under cyclic load with IDyn 1 and
    // iLiqf 0; 1 otherwise (no other form is defined).
    const double f1 = cyclic && is_int(val(v, sand1::kIDyn), 1) && is_int(val(v, sand1::kILiqf), 0)
                          ? log_rate(val(v, sand1::kFRho), val(v, sand1::kRLamda), val(v, sand1::kRLamdas))
                          : 1.0;
    const double p0 = overburden(rq.GAMAVG, rq.GWT, rq.DEPTH);
    const bool plugged = is_int(val(v, sand1::kIPlug), 1);

    if (kind == Kind::PY) {
        const double gam = val(v, sand1::kGam) - kWater, gamavg = rq.GAMAVG - kWater;
        const bool eq = is_int(val(v, sand1::kILayer), 1) && is_int(val(v, sand1::kIEqDepth), 1);
        double X = rq.DEPTH;
        if (eq) {
            DepthIntegral F;
            F.sand = true;
            F.gam = gam, F.D = D, F.c1 = sand_shallow_c1(phi), F.c2 = sand_shallow_c2(phi);
            X = equivalent_depth(F, val(v, sand1::kSPeak), val(v, sand1::kDLL),
                                 val(v, sand1::kZSUBLI), val(v, sand1::kZSUBLI1), rq.DEPTH, false);
        }
        const double pu = sand_resistance(phi, X, D, gam, gamavg, eq);
        if (too_small(pu)) return failed();
        const double A = cyclic ? sgl(0.9f) : std::max(3.0 - sgl(0.8f) * X / D, sgl(0.9f));
        double P = pu * f1;
        double plim = val(v, sand1::kPlim);
        if (plim < 0.0) plim = sand_plim(phi) * D;
        if (!held_to_limit(P, plim, "Plim", lu, failed)) return;
        tanh_branch(A * P, sand_modulus(phi, rq.GWT <= X) * X, DFAR, NP, CURVE);
    } else if (kind == Kind::TZ) {
        const double d = skin_friction_angle(delta, phi);
        double f = (plugged ? 1.0 : sgl(0.8f)) * p0 * std::tan(d * 3.14159 / 180.0);
        const double fmax = val(v, sand1::kFMaxUsr);
        if (!(fmax > kTiny)) {
            if (f > 81300.0) {
                f = 81300.0;
                terminal_value(" SkinFric Limit:", 81300.0, 15, 3, 2);
            }
        } else {
            for (int i = 0; i < 2; ++i) unit_write_line(kTerminalOut, "");
            unit_write_line(kTerminalOut, " **** User Defined Skin Fric Limit **");
            for (int i = 0; i < 2; ++i) unit_write_line(kTerminalOut, "");
            if (f > fmax) {
                f = fmax;
                terminal_value(" SkinFric Limit:", fmax, 15, 3, 2);
            }
        }
        const double T = f * 3.14159 * D * f1;
        if (too_small(T)) return failed();
        const Point pts[] = {{sgl(0.00254f), T}, {sgl(0.0254f), T}, {DFAR, T}};
        put_points(pts, NP, CURVE);
    } else {
        const double nq = sand_nq(delta);
        const double qraw = p0 * nq * f1, qplim = val(v, sand1::kQPLim);
        const double q = std::min(qraw, qplim);
        if (too_small(q)) {
            failed();
            if (!too_small(qraw) && qplim < qraw) note_limit(lu, "QPLim", qplim);
            return;
        }
        const double Q = plugged ? q * 3.14159 * D * D / 4.0 : q * 3.14159 * D * rq.WT;
        api_tip_points(Q, D, DFAR, NP, CURVE);
    }
    if (!all_finite(CURVE, NP)) return failed();
}

void APISILT(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP,
             CurveTable& CURVE, int& IERR) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    NP = 0;
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalForce, lu, IERR);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kApiClayFaults, NP, IERR); };
    const double D = rq.DIAM, c = val(v, silt1::kSu), phi = val(v, silt1::kPhi), delta = val(v, silt1::kDelta);
    if (!(D > 0.0)) return failed();
    const bool cyclic = !LOADNAME.empty() && LOADNAME.front() == 'C';
    const double ncyc = nint(val(v, silt1::kNCyc));
    const double f1 =
        rate_factor(cyclic, val(v, silt1::kIDyn), val(v, silt1::kISilt), ncyc,
                    val(v, silt1::kFRho), val(v, silt1::kRLamda), val(v, silt1::kRLamdas));
    const double f2 = cyclic && is_int(val(v, silt1::kICycdf), 1) ? degradation(ncyc, val(v, silt1::kPlI)) : 1.0;
    const double gam = val(v, silt1::kGam) - kWater, J = val(v, silt1::kAPIJ);
    const bool plugged = is_int(val(v, silt1::kIPlug), 1);

    if (kind == Kind::PY) {
        const double gamavg = rq.GAMAVG - kWater;
        const bool eq = is_int(val(v, silt1::kILayer), 1) && is_int(val(v, silt1::kIEqDepth), 1);
        double X = rq.DEPTH;
        if (eq) {
            DepthIntegral F;
            F.clay = F.sand = true;
            F.gam = gam, F.c = c, F.J = J, F.D = D, F.c1 = sand_shallow_c1(phi), F.c2 = sand_shallow_c2(phi);
            X = equivalent_depth(F, val(v, silt1::kSPeak), val(v, silt1::kDLL),
                                 val(v, silt1::kZSUBLI), val(v, silt1::kZSUBLI1), rq.DEPTH, true);
        }
        double xr = quot(6.0 * D, J + quot(gam * D, c));
        if (!(xr >= 2.5 * D)) xr = 2.5 * D;
        const double pc = X <= xr ? 3.0 * c + gam * X + J * c * X / D : 9.0 * c;
        const double ps = sand_resistance(phi, X, D, gam, gamavg, eq);
        if (too_small(ps) || too_small(pc)) return failed();
        const double A = cyclic ? sgl(0.9f) : std::max(3.0 - sgl(0.8f) * X / D, sgl(0.9f));
        double plim = val(v, silt1::kPLim);
        if (plim < 0.0) plim = (9.0 * c + sand_plim(phi)) * D;
        double P = (pc * D + ps) * A;
        if (!held_to_limit(P, plim, "PLim", lu, failed)) return;
        tanh_branch(P * f1 * f2, sand_modulus(phi, rq.GWT <= X) * X, DFAR, NP, CURVE);
    } else if (kind == Kind::TZ) {
        const double p0 = overburden(rq.GAMAVG, rq.GWT, rq.DEPTH);
        if (!(p0 > 0.0)) return failed();
        const double psi = c / p0;
        const double alpha = psi <= 1.0 ? 0.5 * std::pow(psi, -0.5) : 0.5 * std::pow(psi, -0.25);
        const double d = skin_friction_angle(delta, phi);
        const double K = plugged ? 1.0 : sgl(0.8f);
        const double f =
            sgl(0.9f) * K * p0 * std::tan(d * sgl(3.1415f) / 180.0) + sgl(0.9f) * alpha * c;
        const double T = f * f1 * f2 * sgl(3.1415f) * D;
        if (too_small(T)) return failed();
        const double r = val(v, silt1::kTresf) < 0.0 ? sgl(0.7f) : val(v, silt1::kTresf);
        put_points(api_skin_points(T, r, D, DFAR), NP, CURVE);
    } else {
        double nq = val(v, silt1::kRNq);
        if (nq < 0.0) {
            const double a = 0.9 * phi * sgl(3.1415f) / 180.0;
            const double t = std::tan(sgl(0.785375f) + 0.9 * phi / 2.0 * sgl(3.1415f) / 180.0);
            nq = std::exp(sgl(3.1415f) * std::tan(a)) * t * t;
        }
        const double q = std::min(sgl(0.9f) * 9.0 * c + sgl(0.9f) * gam * nq * rq.DEPTH, val(v, silt1::kQPLim));
        double Q = plugged ? q * sgl(3.1415f) * D * D / 4.0 : q * sgl(3.1415f) * D * rq.WT;
        if (too_small(Q)) return failed();
        Q = Q * f1 * f2;
        api_tip_points(Q, D, DFAR, NP, CURVE);
    }
    if (!all_finite(CURVE, NP)) return failed();
}

}  // namespace korvane
