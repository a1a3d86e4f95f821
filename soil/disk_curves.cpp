#include "soil/disk_curves.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "datastore/status.h"
#include "soil/curve_support.h"

namespace korvane {

using namespace soilcurve;

namespace {

constexpr FaultNotes kFaults{"*** DISK CODE 98: ERROR FROM PPEAK DATA ", "*** DISK CODE 98: ERROR IN SKIN FRICTION DATA",
                             "*** DISK CODE 98: ERROR IN TIP RESISTANCE DATA"};

// 3.8 (s) x 0.9 (s) and 0.9 (s) x 0.98 (s) as single-precision products, and
// the least clay reference displacement as a fraction of D.
constexpr double k342 = 3.419999837875366;
constexpr double k882 = 0.8819999694824219;
constexpr double kMinY50 = 0.19999998807907104;

// The soil values of the disk generators by their SOILVAL position.
namespace diskclay {
constexpr int kPlugged = 2, kC = 3, kTheta1 = 4, kTheta2 = 5, kPoisson = 6, kAlpha = 7, kM = 8, kOCR = 9;
constexpr int kRateSwitch = 10, kFRho = 12, kRLamda = 13, kRLamdas = 14, kNCyc = 15, kICycdf = 16;
constexpr int kE = 17, kPlI = 18, kResidual = 19, kQLim = 20;
}  // namespace diskclay
namespace disksand {
constexpr int kPlugged = 2, kPhi = 3, kDelta = 4, kPoisson = 5, kAlpha = 6, kM = 7, kOCR = 8, kK0 = 9;
constexpr int kRateSwitch = 10, kRateForm = 11, kFRho = 12, kRLamda = 13, kRLamdas = 14, kNCyc = 15;
constexpr int kICycdf = 16, kE = 17, kPlI = 18;
}  // namespace disksand

double radians(double deg) { return deg * sgl(3.1415f) / 180.0; }

// The two parts of the angle factor: s and K1 of the angles a1, a2 (degrees).
struct Angles {
    double s, k1;
};
Angles angle_factor(double a1deg, double a2deg) {
    const double a1 = radians(a1deg), a2 = radians(a2deg);
    const double ratio = quot(std::cos(a1), std::cos(a2));
    return {std::sqrt(1.0 - ratio * ratio), quot(0.5 * std::sin(2.0 * a2), std::sin(a1))};
}

// The values both generators prepare on their own copy.
struct Prepared {
    double r, qlim, ocr, alpha, m;
    bool cyclic;
};
Prepared prepare(std::span<const double> v, bool sand, double c, double delta,
                 std::string_view mode) {
    Prepared p{};
    p.r = limit(val(v, diskclay::kResidual), sgl(0.7f), sgl(0.9f));
    p.qlim = val(v, diskclay::kQLim);
    if (p.qlim < sgl(1e-6f))
        p.qlim = sand ? (sgl(0.0163f) * delta * delta - sgl(0.2763f) * delta + sgl(2.1543f)) * 1e6
                      : 9.0 * c;
    p.ocr = val(v, sand ? disksand::kOCR : diskclay::kOCR);
    if (p.ocr < sgl(1e-6f)) p.ocr = 1.0;
    if (p.ocr > 100.0) p.ocr = 100.0;
    p.alpha = limit(val(v, sand ? disksand::kAlpha : diskclay::kAlpha), 0.75, 1.0);
    p.m = val(v, sand ? disksand::kM : diskclay::kM);
    if (p.m < sgl(1e-6f)) p.m = p.ocr > 10.0 ? sgl(1.1f) : p.ocr >= 2.0 ? 1.5 : sgl(2.2f);
    p.cyclic = !mode.empty() && mode.front() == 'C';
    return p;
}

// The five-point branch: displacements 0.2 .. 1.0 of y50, forces
// P tanh(k y / 2) / W.
void five_points(Point* pts, double y50, double k, double P, double W) {
    const double frac[] = {sgl(0.2f), sgl(0.4f), sgl(0.6f), sgl(0.8f), 1.0};
    for (int i = 0; i < 5; ++i) {
        const double y = y50 * frac[i];
        pts[i] = {y, P * tanh_half(k * y) / W};
    }
}

// b and c2 of the P-Y curves: b0 limited to 3.8 / y50.
void p_y_rate(double b0, double y50, double& b, double& c2) {
    const double top = quot(sgl(3.8f), y50);
    if (b0 <= top) {
        b = b0;
        c2 = 1.0;
    } else {
        b = top;
        c2 = quot(top, b0);
    }
}

}  // namespace

namespace soilcurve {
double disk_depth_factor(double Z, double D) {
    if (Z <= 5.0 * D) return 4.5;
    if (Z > 8.0 * D) return 9.0;
    return 0.5 * (5.0 * (Z + 10.0 * D) / (10.0 * D) + 4.0 * (Z + 7.0 * D) / (8.0 * D));
}
}  // namespace soilcurve

void DISK_ClAY(const CurveRequest& rq, std::string_view MODE, int& NP, CurveTable& CURVE,
               int& IERR) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    const double c = val(v, diskclay::kC);
    const Prepared p = prepare(v, false, c, 0.0, MODE);
    NP = 0;
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalForce, lu, IERR);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kFaults, NP, IERR); };
    const double D = rq.DIAM, Z = rq.DEPTH, dfar = 10.0 * D, nu = val(v, diskclay::kPoisson);
    if (!(D > 0.0)) return failed();
    const double ncyc = nint(val(v, diskclay::kNCyc));
    const double f1 =
        p.cyclic && is_int(val(v, diskclay::kRateSwitch), 1)
            ? log_rate(val(v, diskclay::kFRho), val(v, diskclay::kRLamda), val(v, diskclay::kRLamdas))
            : 1.0;
    const double f2 =
        p.cyclic && is_int(val(v, diskclay::kICycdf), 1) ? degradation(ncyc, val(v, diskclay::kPlI)) : 1.0;
    const Angles ang = angle_factor(val(v, diskclay::kTheta1), val(v, diskclay::kTheta2));
    const double np_z = disk_depth_factor(Z, D);

    if (kind == Kind::PY) {
        double Q = np_z * D * c;
        if (too_small(Q)) return failed();
        Q = Q * f1 * f2;
        double E = val(v, diskclay::kE);
        if (E < sgl(1e-6f)) E = 1000.0 * c;
        const double K = p.ocr <= 10.0 ? (1.0 - ang.s) * ang.k1 : (1.0 + ang.s) * ang.k1;
        const double y0 = quot(k342 * p.m * D * K * Q, 2.0 * p.alpha * E);
        double y50 = y0, c1 = 1.0;
        if (!(y0 >= kMinY50 * D)) {
            y50 = kMinY50 * D;
            c1 = quot(y50, y0);
        }
        const double b0 = quot(2.0 * p.alpha * E, sgl(0.9f) * p.m * D * K * Q);
        double b, c2;
        p_y_rate(b0, y50, b, c2);
        const double W = 0.5 * p.alpha * limit(p.m + sgl(0.3f), 2.0, 3.5);
        Point pts[6];
        five_points(pts, y50, b * c1 * c2, Q * K, W);
        pts[5] = {dfar, pts[4][1]};
        put_mirrored(pts, NP, CURVE);
    } else if (kind == Kind::TZ) {
        double E = val(v, diskclay::kE);
        if (E < sgl(1e-6f)) E = quot(1000.0 * c, 2.0 * (nu + 1.0));
        const double p0 = overburden(rq.GAMAVG, rq.GWT, Z);
        const double K = quot(c, p0) >= 1.0 ? (1.0 + ang.s) * ang.k1 : (1.0 - ang.s) * ang.k1;
        const double f = K * c;
        const double z0 = quot(sgl(0.9f) * p.m * D * f * sgl(0.98f), p.alpha * E);
        double z50 = z0, c1 = 1.0;
        if (!(z0 >= sgl(0.01f) * D)) {
            z50 = sgl(0.01f) * D;
            c1 = quot(z50, z0);
        }
        const double T = f * f1 * f2 * sgl(3.1415f) * D;
        if (too_small(T)) return failed();
        const double b0 = sgl(3.8f) * p.alpha * E / (k882 * p.m * D * T);
        // The ratio b0 over 3.8 / z50 (not its inverse); b0 itself stays.
        const double c2 = b0 <= sgl(3.8f) / z50 ? 1.0 : b0 * z50 / sgl(3.8f);
        const double W = 0.5 * p.alpha * limit(p.m + 1.0, 2.0, 3.5);
        Point pts[7];
        five_points(pts, z50, b0 * c1 * c2, T, W);
        pts[5] = {2.0 * z50, p.r * pts[4][1]};
        pts[6] = {dfar, p.r * pts[4][1]};
        put_mirrored(pts, NP, CURVE);
    } else {
        const double area =
            is_int(val(v, diskclay::kPlugged), 1) ? sgl(3.1415f) * D * D / 4.0 : sgl(3.1415f) * D * rq.WT;
        double Q = std::min(9.0 * c, p.qlim) * area;
        if (too_small(Q)) return failed();
        Q = Q * f1 * f2;
        api_tip_points(Q, D, dfar, NP, CURVE);
    }
    if (!all_finite(CURVE, NP)) return failed();
}

void DISK_SAND(const CurveRequest& rq, std::string_view MODE, int& NP, CurveTable& CURVE,
               int& IERR) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    const double phi = val(v, disksand::kPhi), delta = val(v, disksand::kDelta), nu = val(v, disksand::kPoisson);
    const Prepared p = prepare(v, true, 0.0, delta, MODE);
    NP = 0;
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalForce, lu, IERR);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kFaults, NP, IERR); };
    const double D = rq.DIAM, Z = rq.DEPTH, dfar = 10.0 * D;
    if (!(D > 0.0)) return failed();
    // The rate factor: the logarithmic form under cyclic load with the rate
    // switch on and form 0; 1 otherwise (no other form is defined).
    const double F = p.cyclic && is_int(val(v, disksand::kRateSwitch), 1) && is_int(val(v, disksand::kRateForm), 0)
                         ? log_rate(val(v, disksand::kFRho), val(v, disksand::kRLamda), val(v, disksand::kRLamdas))
                         : 1.0;
    const double f2 =
        p.cyclic && is_int(val(v, disksand::kICycdf), 1)
            ? degradation(nint(val(v, disksand::kNCyc)), val(v, disksand::kPlI))
            : 1.0;
    const double p0 = overburden(rq.GAMAVG, rq.GWT, Z);
    const double np_z = disk_depth_factor(Z, D);
    double K0 = val(v, disksand::kK0);
    if (K0 < sgl(1e-6f)) K0 = (1.0 - std::sin(radians(phi))) * std::sqrt(p.ocr);

    if (kind == Kind::PY) {
        const double gam = rq.GAMAVG - kWater;
        const double pu1 = np_z * K0 * p0 * (Z + D);
        const double pus = (sand_shallow_c1(phi) * Z + sand_shallow_c2(phi) * D) * gam * Z;
        const double pud = sand_deep_c3(phi) * D * gam * Z;
        const double pu = std::min({pu1, pud, pus});
        const double A = std::max(3.0 - Z / D, sgl(0.9f));
        if (too_small(pu * A)) return failed();
        const double P = pu * A * D * F * f2;
        double E = val(v, disksand::kE);
        if (E < sgl(1e-6f)) E = quot(1000.0 * P, 2.0 * (nu + 1.0));
        const Angles ang = angle_factor(phi, delta);
        const double K = p.ocr <= 10.0 ? (1.0 - ang.s) * ang.k1 : (1.0 + ang.s) * ang.k1;
        E = std::max(E, 3800.0 * p.m * P * K / (np_z * p.alpha));
        const double y0 = quot(k342 * p.m * D * K * P, 2.0 * p.alpha * np_z * E);
        const double phir = radians(phi);
        const double kz = lb_in3(Z >= rq.GWT ? modulus_below(phir) : modulus_above(phir)) * Z;
        const double yref = quot(sgl(3.8f) * A * std::min(pus, pud), kz);
        double y50 = y0, c1 = 1.0;
        if (!(yref <= y0)) {
            c1 = quot(yref, y0);
            if (yref < sgl(0.1f) * D) {
                y50 = sgl(0.1f) * D;
                c1 = quot(y50, y0);
            }
        }
        const double b0 = quot(2.0 * p.alpha * np_z * E, sgl(0.9f) * p.m * D * K * P);
        double b, c2;
        p_y_rate(b0, y50, b, c2);
        const double W = 0.5 * p.alpha * limit(p.m + sgl(0.3f), 2.0, 3.5);
        Point pts[6];
        five_points(pts, y50, b * c1 * c2, P, W);
        pts[5] = {dfar, pts[4][1]};
        put_mirrored(pts, NP, CURVE);
    } else if (kind == Kind::TZ) {
        const double f = K0 * p0 * std::tan(radians(delta));
        double E = val(v, disksand::kE);
        if (E < sgl(1e-6f)) E = quot(1000.0 * K0 * p0, 2.0 * (nu + 1.0));
        E = std::max(E, 3800.0 * p.m * f / (np_z * p.alpha));
        const double z0 = quot(sgl(3.8f) * sgl(0.9f) * p.m * D * f, p.alpha * E);
        const double zmin = std::min(sgl(0.01f) * D, sgl(0.00254f));
        double z50 = z0, c1 = 1.0;
        if (!(z0 >= zmin)) {
            z50 = zmin;
            c1 = quot(zmin, z0);
        }
        const double T = f * F * f2 * sgl(3.1415f) * D;
        if (too_small(T)) return failed();
        const double b0 = p.alpha * E / (sgl(0.9f) * p.m * D * T);
        double b, c2;
        p_y_rate(b0, z50, b, c2);
        const double W = 0.5 * p.alpha * limit(p.m + 1.0, 2.0, 3.5);
        Point pts[7];
        five_points(pts, z50, b * c1 * c2, T, W);
        pts[5] = {2.0 * z50, p.r * pts[4][1]};
        pts[6] = {dfar, p.r * pts[4][1]};
        put_mirrored(pts, NP, CURVE);
    } else {
        const double nq = sand_nq(delta);
        const double q = std::min(p0 * nq * F, p.qlim);
        const double area =
            is_int(val(v, disksand::kPlugged), 1) ? sgl(3.1415f) * D * D / 4.0 : sgl(3.1415f) * D * rq.WT;
        const double Q = q * area;
        if (too_small(Q)) return failed();
        api_tip_points(Q, D, dfar, NP, CURVE);
    }
    if (!all_finite(CURVE, NP)) return failed();
}

void API_Soil(const CurveRequest& rq, int& NP, CurveTable& CURVE, int& IERR) {
    const int lu = rq.LUNIT;
    NP = 0;
    if (!types_valid(rq.KSOIL, 2, rq.ILOAD, lu, IERR)) return;
    const std::string_view mode = rq.ILOAD == 1 ? "Static  " : "Cyclic  ";
    CurveTable gen{};
    int ngen = 0, st = 0;
    if (rq.KSOIL == 1)
        DISK_ClAY(rq, mode, ngen, gen, st);
    else
        DISK_SAND(rq, mode, ngen, gen, st);
    if (st != 0) return fail(lu, "API_Soil", IERR);
    if (kind_of(rq.CRVTYP) == Kind::QZ)
        assemble_tip(gen, ngen, TensionForm::Divided, NP, CURVE);
    else
        assemble_branch(gen, ngen / 2, NP, CURVE);
}

}  // namespace korvane
