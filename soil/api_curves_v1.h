// API soil curves, version 1: the P-Y, T-Z and Q-Z curves of one soil layer
// in soft clay, stiff clay (the API form with 12 c, or the Reese and Welch
// curve), sand or silt, static or cyclic, with the equivalent depth of
// layered soil, rate and cyclic-degradation factors and user limits.
//
// API_Soil_V1 checks the soil and load type, prints the layer's input before
// its P-Y curve (print_layer_input_v1), calls the generator of the soil type and
// assembles the curve through the origin (cleaned by CRVCLN; the end points
// are not moved).
//
// Clay soil values (SOILVAL positions): 1 Gam, 2 iPlug, 3 Su, 4 eps50,
// 5 APIJ, 6 Tresf, 7 QPLim, 8 FMaxUsr, 9 IDyn, 10 ISilt, 11 fRho, 12 rLamda,
// 13 rLamdas, 14 NCyc, 15 ICycdf, 16 PlI, 17 iLayer, 18 iEqDepth, 19 TSUBLI1,
// 20 XL1, 21 DLL, 22 ZSUBLI, 23 ZSUBLI1, 24 sPeak. Sand and silt: see
// api_sand_silt.h.
//
// Failures: an illegal soil or load type (and a stiff clay whose iReese is
// neither 0 nor 1) writes its line and decrements IERR; a failing generator
// writes its line and decrements its status, and API_Soil_V1 then
// decrements IERR. NP is 0 after any failure.
#pragma once

#include <string_view>

#include "soil/curve_request.h"

namespace korvane {

// KSOIL 1 soft clay, 2 stiff clay, 3 sand, 4 silt; IREESE chooses the stiff
// clay curve (0 API, 1 Reese and Welch).
void API_Soil_V1(const CurveRequest& rq, int IREESE, int& NP, CurveTable& CURVE, int& IERR);

// The clay generators. LOADNAME "Static" or "Cyclic" (cyclic when it begins
// with C), DFAR the far displacement (10 D). They hand back the positive
// branch as (displacement, force) points without the origin, or the whole
// Q-Z curve from the origin; IERR decremented after a failure.
// Soft clay, the API curves.
void soft_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                        int& IERR);
// Stiff clay, the API curves (the lateral resistance up to 12 c).
void stiff_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                         int& IERR);
// Stiff clay with the Reese and Welch lateral curve (the lateral resistance
// up to 9 c).
void reese_welch_clay_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP,
                               CurveTable& CURVE, int& IERR);

namespace soilcurve {

// The integrated lateral resistance F(h) of the equivalent-depth search:
// the clay part h/2 (gam h + 6 c + J c h / D) D and the sand part
// C1 gam h^3 / 3 + C2 D gam h^2 / 2, each when switched on.
struct DepthIntegral {
    bool clay = false, sand = false;
    double gam = 0, c = 0, J = 0, D = 0, c1 = 0, c2 = 0;
    double operator()(double h) const;
};

// The equivalent depth XLN: the first trial depth h (0, 0.01, ... 5 m) whose
// integral meets the target sPeak within 2 % (sPeak 0: the first), plus half
// the layer thickness, at most the depth limit DLL (2 DEPTH when DLL is
// above DEPTH). With RESET, XLN is DEPTH when DEPTH plus half the thickness
// lies above it.
double equivalent_depth(const DepthIntegral& F, double speak, double dll, double ztop, double zbot,
                        double depth, bool reset);

// The rate factor of the clay and silt forms: under cyclic load with IDyn 1,
// the cycle form exp(-N/500) + 0.1 when the form selector is 1, else the
// logarithmic form; 1 otherwise.
double rate_factor(bool cyclic, double idyn, double form, double ncyc, double frho, double rlamda,
                   double rlamdas);

}  // namespace soilcurve
}  // namespace korvane
