// API soil curves, version 1, for sand (sand_curve_v1) and silt (APISILT): the
// generators that API_Soil_V1 calls for soil types 3 and 4. Sand follows the
// API sand method (C1, C2, C3 and the initial modulus as fits in the friction
// angle, the hyperbolic P-Y shape, skin friction K p0 tan delta, end bearing
// p0 Nq) with the equivalent depth, a diameter factor, a limit of the
// lateral resistance, a rate factor and user limits; silt adds a cohesive
// (clay) part and a frictional (sand) part with reduction factors.
//
// Sand soil values (SOILVAL positions): 1 Gam, 2 iPlug, 3 Phi, 4 Delta,
// 5 rNq (not used), 6 QPLim, 7 FMaxUsr, 8 IDyn, 9 iLiqf, 10 fRho, 11 rLamda,
// 12 rLamdas, 13 iLayer, 14 iEqDepth, 15 TSUBLI1, 16 XL1, 17 DLL, 18 ZSUBLI,
// 19 ZSUBLI1, 20 Plim, 21 sPeak.
// Silt: 1 Gam, 2 iPlug, 3 Su, 4 ISu, 5 Phi, 6 Delta, 7 rNq, 8 QPLim, 9 APIJ,
// 10 Tresf, 11 ISilt, 12 PlI, 13 NCyc, 14 ICycdf, 15 IDyn, 16 fRho,
// 17 rLamda, 18 rLamdas, 19 iLayer, 20 iEqDepth, 21 TSUBLI1, 22 XL1, 23 DLL,
// 24 ZSUBLI, 25 ZSUBLI1, 26 PLim, 27 sPeak.
//
// Results and failures as for the clay generators of api_curves_v1.h: the
// positive branch (or the whole Q-Z curve) as (displacement, force) points,
// IERR decremented after a failure with its line on the print unit.
#pragma once

#include <string_view>

#include "soil/curve_request.h"

namespace korvane {

// API sand, version 1.
void sand_curve_v1(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP, CurveTable& CURVE,
                   int& IERR);
// APISILT: API silt.
void APISILT(const CurveRequest& rq, std::string_view LOADNAME, double DFAR, int& NP,
             CurveTable& CURVE, int& IERR);

}  // namespace korvane
