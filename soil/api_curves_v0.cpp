#include "soil/api_curves_v0.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "datastore/curve_tables.h"
#include "datastore/status.h"
#include "soil/curve_support.h"
#include "soil/pile_group.h"

namespace korvane {
namespace soilcurve {
namespace {

constexpr std::string_view kSoftClaySu =
    "*** API CODE93: ERROE IN USING SOFT CLAY APPROACH        ERROR REFERS.TO:SOIL TYPE "
    "SELECTION OR SUSTIF VALUE";
constexpr std::string_view kStiffClaySu =
    "***API CODE 93: ERROR IN USING STIFF CLAY APPROACH         ERROR REFS. TO: SOIL TYPE "
    "SELECTION OR SUSTIF VLAUE";

// The soil values of the version-0 generators by their SOILVAL position.
namespace clay0 {
constexpr int kGam = 1, kIPlug = 2, kSu = 3, kEps50 = 4, kAPIJ = 5, kTresf = 6, kQPLim = 7, kFMaxUsr = 8;
constexpr int kIDyn = 9, kISilt = 10, kFRho = 11, kRLamda = 12, kRLamdas = 13, kNCyc = 14, kICycdf = 15, kPlI = 16;
}  // namespace clay0
namespace sand0 {
constexpr int kGam = 1, kIPlug = 2, kPhi = 3, kDelta = 4, kRNq = 5, kQPLim = 6, kFMaxUsr = 7;
constexpr int kIDyn = 8, kILiqf = 9, kFRho = 10, kRLamda = 11, kRLamdas = 12;
}  // namespace sand0

// The user and table limits of the unit skin friction, with their terminal
// lines (each between empty lines).
double skin_limit(double f, double fmax_usr, double table, bool lines) {
    if (fmax_usr > kTiny) {
        if (lines) terminal_value(" User Defined SkinFric Limit:", fmax_usr, 15, 3, 1);
        if (f > fmax_usr) {
            f = fmax_usr;
            if (lines) terminal_value(" SkinFric Limit:", fmax_usr, 15, 3, 1);
        }
    } else if (f > table) {
        f = table;
        if (lines) terminal_value(" SkinFric Limit:", table, 15, 3, 1);
    }
    return f;
}

}  // namespace

void clay_v0(const CurveRequest& rq, const ClayCurveKind& what, int& np, CurveTable& curve, int& ierr, double& y1,
             double& y2) {
    const std::string_view mode = what.mode;
    const double dfar = what.dfar;
    const bool stiff = what.stiff;
    const Variant variant = what.variant;
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    const bool group = variant == Variant::Group;
    const double c = val(v, clay0::kSu);
    np = 0;
    y1 = y2 = 0.0;
    if (group && (stiff ? c < 100000.0 : c > 100000.0)) {
        note(lu, stiff ? kStiffClaySu : kSoftClaySu);
        --ierr;
        return;
    }
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalForce, lu, ierr);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kApiClayFaults, np, ierr); };
    const double D = rq.DIAM, Z = rq.DEPTH;
    if (!(D > 0.0)) return failed();

    const bool cyclic = !mode.empty() && mode.front() == 'C';
    const double ncyc = nint(val(v, clay0::kNCyc));
    double f1 = 1.0, f2 = 1.0;
    if (cyclic && is_int(val(v, clay0::kIDyn), 1))
        f1 = is_int(val(v, clay0::kISilt), 1)
                 ? std::exp(-ncyc / 500.0) + sgl(0.1f)
                 : log_rate(val(v, clay0::kFRho), val(v, clay0::kRLamda), val(v, clay0::kRLamdas));
    if (cyclic && is_int(val(v, clay0::kICycdf), 1)) f2 = degradation(ncyc, val(v, clay0::kPlI));

    if (kind == Kind::PY) {
        const double gam = val(v, clay0::kGam) - kWater, J = val(v, clay0::kAPIJ);
        double xr = 2.5 * D;
        if (!group) {
            xr = quot(6.0 * D, quot(gam * D, c) + J);
            if (!(xr >= 2.5 * D)) xr = 2.5 * D;
        }
        const double pu = Z <= xr ? 3.0 * c + gam * Z + J * c * Z / D : (stiff ? 12.0 : 9.0) * c;
        if (too_small(pu)) return failed();
        const double P = pu * D * f1 * f2, yc = 2.5 * val(v, clay0::kEps50) * D;
        if (cyclic) {
            const double r = std::min(Z / xr, 1.0);
            const Point pts[] = {{yc, 0.5 * P},
                                 {3.0 * yc, sgl(0.72f) * P},
                                 {15.0 * yc, sgl(0.72f) * r * P},
                                 {dfar, sgl(0.72f) * r * P}};
            put_mirrored(pts, np, curve);
        } else {
            const Point pts[] = {
                {yc, 0.5 * P}, {3.0 * yc, sgl(0.72f) * P}, {8.0 * yc, P}, {dfar, P}};
            put_mirrored(pts, np, curve);
        }
        if (group) {
            y1 = yc;
            y2 = 10.0 * D;
        }
    } else if (kind == Kind::TZ) {
        const double p0 = overburden(rq.GAMAVG, rq.GWT, Z);
        if (!(p0 > 0.0)) return failed();
        const double psi = c / p0;
        double alpha = psi <= 1.0 ? 0.5 * std::pow(psi, -0.5) : 0.5 * std::pow(psi, -0.25);
        if (!group && alpha > 1.0) {
            alpha = 1.0;
            terminal_value(stiff ? " Clay_Stif, Alpha  :" : " Clay_Soft, Alpha  :", 1.0, 12, 3, 0);
        }
        double f = alpha * c;
        if (!group)
            f = skin_limit(f, val(v, clay0::kFMaxUsr), std::numeric_limits<double>::infinity(), true);
        const double T = f * f1 * f2 * sgl(3.1415f) * D;
        if (too_small(T)) return failed();
        const double r = val(v, clay0::kTresf) < 0.0 ? sgl(0.7f) : val(v, clay0::kTresf);
        put_mirrored(api_skin_points(T, r, D, dfar), np, curve);
    } else {
        const double area =
            is_int(val(v, clay0::kIPlug), 1) ? sgl(3.1415f) * D * D / 4.0
                                              : sgl(3.1415f) * D * rq.WT;
        const double q = group ? std::min(9.0 * c, val(v, clay0::kQPLim)) : 9.0 * c;
        double Q = q * area;
        if (too_small(Q)) return failed();
        Q = Q * f1 * f2;
        api_tip_points(Q, D, dfar, np, curve);
    }
    if (!all_finite(curve, np)) return failed();
}

void sand_v0(const CurveRequest& rq, std::string_view mode, double dfar, Variant variant, int& np,
             CurveTable& curve, int& ierr, double& y1, double& y2) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    const bool group = variant == Variant::Group;
    np = 0;
    y1 = y2 = 0.0;
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalLoadDir, lu, ierr);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kApiSandFaults, np, ierr); };
    const double D = rq.DIAM, Z = rq.DEPTH, phi = val(v, sand0::kPhi), delta = val(v, sand0::kDelta);
    if (!(D > 0.0)) return failed();

    const bool cyclic = !mode.empty() && mode.front() == 'C';
    // The rate factor: the logarithmic form under cyclic load with IDyn 1 and
    // iLiqf 0; 1 otherwise (no other form is defined).
    double F = 1.0;
    if (cyclic && is_int(val(v, sand0::kIDyn), 1) && is_int(val(v, sand0::kILiqf), 0))
        F = log_rate(val(v, sand0::kFRho), val(v, sand0::kRLamda), val(v, sand0::kRLamdas));
    const double area =
        is_int(val(v, sand0::kIPlug), 1) ? 3.14159 * D * D / 4.0 : 3.14159 * D * rq.WT;

    if (kind == Kind::PY) {
        const double gam = val(v, sand0::kGam) - kWater;
        const double pu = std::min((sand_shallow_c1(phi) * Z + sand_shallow_c2(phi) * D) * gam * Z,
                                   sand_deep_c3(phi) * D * gam * Z);
        if (too_small(pu)) return failed();
        const double A = cyclic ? sgl(0.9f) : std::max(3.0 - sgl(0.8f) * Z / D, sgl(0.9f));
        const double kz = sand_modulus(phi, Z >= rq.GWT) * Z;
        const double P = A * pu * F;
        const double yref = group ? std::min(quot(sgl(3.8f) * A * pu * D * F, kz), 10.0 * D)
                                  : std::min(quot(sgl(3.8f) * P, kz), 10.0 * D);
        Point pts[10];
        for (int i = 1; i <= 10; ++i) {
            const double y = sgl(0.1f) * i * i * i * yref;
            pts[i - 1] = {y, P * tanh_half(quot(kz * y, P))};
        }
        put_mirrored(pts, np, curve);
        if (group) {
            y1 = yref;
            y2 = 100.0 * yref;
        }
    } else if (kind == Kind::TZ) {
        const double table = sand_friction_limit(delta);
        const double d = skin_friction_angle(delta, phi);
        const double K = is_int(val(v, sand0::kIPlug), 1) ? 1.0 : sgl(0.8f);
        const double p0 = overburden(rq.GAMAVG, rq.GWT, Z);
        const double f =
            skin_limit(K * p0 * std::tan(d * 3.14159 / 180.0), val(v, sand0::kFMaxUsr), table, !group);
        const double T = f * 3.14159 * D * F;
        if (too_small(T)) return failed();
        const Point pts[] = {{sgl(0.00254f), T}, {sgl(0.0254f), T}, {dfar, T}};
        put_mirrored(pts, np, curve);
    } else {
        const double rnq = val(v, sand0::kRNq);
        double nq;
        if (rnq >= 1e-6) {
            nq = rnq;
            if (!group) terminal_value(" Specified Nq  :", nq, 15, 3, 2);
        } else {
            nq = sand_nq(delta);
            if (!group) terminal_value(" Computed Nq   :", nq, 15, 3, 2);
        }
        const double p0 = overburden(rq.GAMAVG, rq.GWT, Z);
        const double qraw = p0 * nq * F, qplim = val(v, sand0::kQPLim);
        const double q = std::min(qraw, qplim);
        if (too_small(q)) {
            failed();
            if (!too_small(qraw) && qplim < qraw) note_limit(lu, "QPLim", qplim);
            return;
        }
        const double Q = q * area;
        api_tip_points(Q, D, dfar, np, curve);
    }
    if (!all_finite(curve, np)) return failed();
}

}  // namespace soilcurve

using namespace soilcurve;

void APICLSOFT(const CurveRequest& rq, std::string_view MODE, double DFAR, int& NP,
               CurveTable& CURVE, int& IERR) {
    double y1, y2;
    clay_v0(rq, {MODE, DFAR, false, Variant::Single}, NP, CURVE, IERR, y1, y2);
}

void APICLSTIF(const CurveRequest& rq, std::string_view MODE, double DFAR, int& NP,
               CurveTable& CURVE, int& IERR) {
    double y1, y2;
    clay_v0(rq, {MODE, DFAR, true, Variant::Single}, NP, CURVE, IERR, y1, y2);
}

void APISAND(const CurveRequest& rq, std::string_view MODE, double DFAR, int& NP, CurveTable& CURVE,
             int& IERR) {
    double y1, y2;
    sand_v0(rq, MODE, DFAR, Variant::Single, NP, CURVE, IERR, y1, y2);
}

void API_Soil_V0(const CurveRequest& rq, std::span<const double> GROUP, int& NP, CurveTable& CURVE,
                 int& IERR) {
    const int lu = rq.LUNIT;
    NP = 0;
    if (!types_valid(rq.KSOIL, 3, rq.ILOAD, lu, IERR)) return;
    const std::string_view mode = rq.ILOAD == 1 ? "Static  " : "Cyclic  ";
    CurveTable gen{};
    int ngen = 0, status = 0;
    if (rq.KSOIL == 1)
        APICLSOFT(rq, mode, 1.0 * rq.DIAM, ngen, gen, status);
    else if (rq.KSOIL == 2)
        APICLSTIF(rq, mode, 1.0 * rq.DIAM, ngen, gen, status);
    else
        APISAND(rq, mode, 10.0 * rq.DIAM, ngen, gen, status);
    if (status != 0) {
        --IERR;
        return;
    }

    if (kind_of(rq.CRVTYP) == Kind::QZ) {
        assemble_tip(gen, ngen, TensionForm::Divided, NP, CURVE);
    } else {
        assemble_branch(gen, ngen / 2, NP, CURVE);
        // The end points lie 5 % of their own displacement beyond their
        // neighbours.
        CURVE[1] = sgl(0.05f) * CURVE[1] + CURVE[3];
        const std::size_t last = 2 * static_cast<std::size_t>(NP) - 1;
        CURVE[last] = sgl(0.05f) * CURVE[last] + CURVE[last - 2];
    }

    if (soilcurve::val(GROUP, 1) > 1e-8) {
        int gst = 0;
        API_PilGrp(rq, GROUP, NP, CURVE, gst);
        if (gst != 0) {
            NP = 0;
            return fail(lu, "API_Soil", IERR);
        }
    }
}

}  // namespace korvane
