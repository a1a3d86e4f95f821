#include "soil/api_curves_v1.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "soil/api_sand_silt.h"
#include "soil/curve_support.h"
#include "soil/soil_input_print.h"

namespace korvane {
namespace soilcurve {

double DepthIntegral::operator()(double h) const {
    double f = 0.0;
    if (clay) f += h * 0.5 * (gam * h + 6.0 * c + J * c * h / D) * D;
    if (sand) f += c1 * gam * h * h * h / 3.0 + c2 * D * gam * h * h / 2.0;
    return f;
}

double equivalent_depth(const DepthIntegral& F, double speak, double dll, double ztop, double zbot,
                        double depth, bool reset) {
    double h = 0.0;
    for (int i = 1; i < 501; ++i) {
        if (speak == 0.0 || std::fabs(F(h) - speak) < sgl(0.02f) * speak) break;
        h += sgl(0.01f);
    }
    const double half = std::fabs(ztop - zbot) / 2.0;
    double xln = h + half;
    if (dll < depth) dll = 2.0 * depth;
    xln = std::min(xln, dll);
    if (reset && depth + half < xln) xln = depth;
    return xln;
}

double rate_factor(bool cyclic, double idyn, double form, double ncyc, double frho, double rlamda,
                   double rlamdas) {
    if (!cyclic || !is_int(idyn, 1)) return 1.0;
    if (is_int(form, 1)) return std::exp(-nint(ncyc) / 500.0) + sgl(0.1f);
    return log_rate(frho, rlamda, rlamdas);
}

namespace {

enum class Clay { Soft, Stiff, Reese };

// The clay soil values by their SOILVAL position.
namespace clay1 {
constexpr int kGam = 1, kIPlug = 2, kSu = 3, kEps50 = 4, kAPIJ = 5, kTresf = 6, kQPLim = 7;
constexpr int kFMaxUsr = 8, kIDyn = 9, kISilt = 10, kFRho = 11, kRLamda = 12, kRLamdas = 13;
constexpr int kNCyc = 14, kICycdf = 15, kPlI = 16, kILayer = 17, kIEqDepth = 18, kDLL = 21;
constexpr int kZSUBLI = 22, kZSUBLI1 = 23, kSPeak = 24;
}  // namespace clay1

void clay_v1(const CurveRequest& rq, std::string_view loadname, double dfar, Clay kind_of_clay,
             int& np, CurveTable& curve, int& ierr) {
    const std::span<const double> v = rq.SOILVAL;
    const int lu = rq.LUNIT;
    const double c = val(v, clay1::kSu), D = rq.DIAM;
    np = 0;
    if (kind_of_clay == Clay::Soft ? c > 1e5 : c < 1e5)
        note(lu, "***ERROR IN SU INPUT OR CLAY SOIL ID****");
    const Kind kind = requested_kind(rq.CRVTYP, kIllegalForce, lu, ierr);
    if (kind == Kind::Other) return;
    const auto failed = [&] { generator_failed(lu, kind, kApiClayFaults, np, ierr); };
    if (!(D > 0.0)) return failed();
    const bool cyclic = !loadname.empty() && loadname.front() == 'C';
    const double ncyc = nint(val(v, clay1::kNCyc));
    const double f1 =
        rate_factor(cyclic, val(v, clay1::kIDyn), val(v, clay1::kISilt), ncyc,
                    val(v, clay1::kFRho), val(v, clay1::kRLamda), val(v, clay1::kRLamdas));
    const double f2 = cyclic && is_int(val(v, clay1::kICycdf), 1) ? degradation(ncyc, val(v, clay1::kPlI)) : 1.0;

    if (kind == Kind::PY) {
        const double gam = val(v, clay1::kGam) - kWater, J = val(v, clay1::kAPIJ);
        double X = rq.DEPTH;
        if (is_int(val(v, clay1::kILayer), 1) && is_int(val(v, clay1::kIEqDepth), 1)) {
            DepthIntegral F;
            F.clay = true;
            F.gam = gam, F.c = c, F.J = J, F.D = D;
            X = equivalent_depth(F, val(v, clay1::kSPeak), val(v, clay1::kDLL),
                                 val(v, clay1::kZSUBLI), val(v, clay1::kZSUBLI1), rq.DEPTH, true);
        }
        double xr = quot(6.0 * D, quot(gam * D, c) + J);
        if (!(xr >= 2.5 * D)) xr = 2.5 * D;
        double p = X <= xr ? 3.0 * c + gam * X + J * c * X / D
                           : (kind_of_clay == Clay::Stiff ? 12.0 : 9.0) * c;
        if (kind_of_clay == Clay::Stiff) p = std::min(p, 12.0 * c);
        if (kind_of_clay == Clay::Reese) p = std::min(p, 9.0 * c);
        if (too_small(p)) return failed();
        const double pu = p * D * f1 * f2, yc = 2.5 * val(v, clay1::kEps50) * D;
        if (kind_of_clay == Clay::Reese) {
            if (cyclic && ncyc < 1.0) return failed();
            const double L = cyclic ? static_cast<double>(std::log(static_cast<float>(ncyc))) : 0.0;
            Point pts[10];
            for (int i = 1; i <= 10; ++i) {
                double y = sgl(0.1f) * i * i * i * yc;
                const double pi = y <= 16.0 * yc ? 0.5 * pu * std::pow(quot(y, yc), 0.25) : pu;
                if (cyclic) y += sgl(9.6f) * quot(pi, pu) * yc * L;
                pts[i - 1] = {y, pi};
            }
            put_points(pts, np, curve);
        } else if (cyclic) {
            const double r = std::min(X / xr, 1.0);
            const Point pts[] = {{yc, 0.5 * pu},
                                 {3.0 * yc, sgl(0.72f) * pu},
                                 {15.0 * yc, sgl(0.72f) * r * pu},
                                 {dfar, sgl(0.72f) * r * pu}};
            put_points(pts, np, curve);
        } else {
            const Point pts[] = {
                {yc, 0.5 * pu}, {3.0 * yc, sgl(0.72f) * pu}, {8.0 * yc, pu}, {dfar, pu}};
            put_points(pts, np, curve);
        }
    } else if (kind == Kind::TZ) {
        const double p0 = overburden(rq.GAMAVG, rq.GWT, rq.DEPTH);
        if (!(p0 > 0.0)) return failed();
        const double psi = c / p0;
        const double alpha = psi <= 1.0 ? 0.5 * std::pow(psi, -0.5) : 0.5 * std::pow(psi, -0.25);
        double f = alpha * c;
        const double fmax = val(v, clay1::kFMaxUsr);
        if (fmax > kTiny) {
            terminal_value(" User Defined SkinFric Limit:", fmax, 15, 3, 1);
            if (f > fmax) {
                f = fmax;
                terminal_value(" SkinFric Limit:", fmax, 15, 3, 1);
            }
        }
        const double T = f * f1 * f2 * sgl(3.1415f) * D;
        if (too_small(T)) return failed();
        const double r = val(v, clay1::kTresf) < 0.0 ? sgl(0.7f) : val(v, clay1::kTresf);
        put_points(api_skin_points(T, r, D, dfar), np, curve);
    } else {
        const double q = std::min(9.0 * c, val(v, clay1::kQPLim));
        double Q =
            is_int(val(v, clay1::kIPlug), 1) ? q * sgl(3.1415f) * D * D / 4.0 : q * sgl(3.1415f) * D * rq.WT;
        if (too_small(Q)) return failed();
        Q = Q * f1 * f2;
        api_tip_points(Q, D, dfar, np, curve);
    }
    if (!all_finite(curve, np)) return failed();
}

}  // namespace
}  // namespace soilcurve

using namespace soilcurve;

void soft_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                        int& IERR) {
    clay_v1(rq, LOADNAME, DFAR, Clay::Soft, NP, CURVE, IERR);
}

void stiff_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                         int& IERR) {
    clay_v1(rq, LOADNAME, DFAR, Clay::Stiff, NP, CURVE, IERR);
}

void reese_welch_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP,
                               CurveTable& CURVE, int& IERR) {
    clay_v1(rq, LOADNAME, DFAR, Clay::Reese, NP, CURVE, IERR);
}

void API_Soil_V1(const CurveRequest& rq, int IREESE, int& NP, CurveTable& CURVE, int& IERR) {
    const int lu = rq.LUNIT;
    NP = 0;
    if (!types_valid(rq.KSOIL, 4, rq.ILOAD, lu, IERR)) return;
    const std::string_view load = rq.ILOAD == 1 ? "Static" : "Cyclic";
    if (!rq.CRVTYP.empty() && rq.CRVTYP.front() == 'P') print_layer_input_v1(rq, IREESE, IERR);

    const double dfar = 10.0 * rq.DIAM;
    CurveTable gen{};
    int ngen = 0, st = 0;
    switch (rq.KSOIL) {
        case 1:
            soft_clay_curve_v1(rq, load, dfar, ngen, gen, st);
            break;
        case 2:
            note_int(lu, "iReese=", IREESE);
            if (IREESE == 0) {
                stiff_clay_curve_v1(rq, load, dfar, ngen, gen, st);
            } else if (IREESE == 1) {
                reese_welch_clay_curve_v1(rq, load, dfar, ngen, gen, st);
            } else {
                --IERR;
                return;
            }
            break;
        case 3:
            sand_curve_v1(rq, load, dfar, ngen, gen, st);
            break;
        default:
            APISILT(rq, load, dfar, ngen, gen, st);
            break;
    }
    if (st != 0) {
        --IERR;
        return;
    }
    if (kind_of(rq.CRVTYP) == Kind::QZ)
        assemble_tip(gen, ngen, TensionForm::Scaled, NP, CURVE);
    else
        assemble_branch(gen, ngen, NP, CURVE);
}

}  // namespace korvane
