// The blade generator: each blade element (type 202) becomes a chain of
// beams with graded lengths, each with its own material, wing-profile
// geometry (type 6) and local axis turned by the blade's twist, from the
// property tables by relative radius (BLADPROP) and the generation data of
// the BLADEGEN records (BLADGEN).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "workers/model_growth.h"

namespace korvane {

// The property columns of a blade.
inline constexpr std::int64_t kBladeRadius = 1, kBladeTwist = 2, kBladeWidth = 3, kBladeMass = 4,
                              kBladeThickness = 5, kBladeArea = 6, kBladeIx = 7, kBladeIy = 8, kBladeIz = 9,
                              kBladeWpx = 10, kBladeWpy = 11, kBladeWpz = 12, kBladeShearY = 13,
                              kBladeShearZ = 14, kBladeYield = 15, kBladeEMod = 16, kBladeAeroOffs = 17,
                              kBladeStruOffY = 18, kBladeStruOffZ = 19, kBladeYDisNose = 20,
                              kBladeSetAngle = 21, kBladeTOverC = 22, kBladeOffsetY = 23, kBladeOffsetZ = 24;

// The value of polynomial P (word 1 the degree n, then c0 .. cn) at X.
// POLYEV: polynomial evaluation.
double POLYEV(std::span<const double> p, double x);

// A root of P between X0 and X1 (see the generator's notes); the step count
// is word n + 3 of P when given, else 10.
// ROOTFN: root find.
double ROOTFN(std::span<const double> p, double x0, double x1, double tol);

// The geometric progression of first step A, ratio Q, M steps and total
// length L: mode 'a' gives A, 's' gives L, 'n' gives M, 'f' gives Q (either
// case); any other mode changes nothing.
// GEOPRG: geometric progression.
void GEOPRG(char mode, double& a, double& q, std::int64_t& m, double& l);

// S(k) = A (Q^k - 1) / (Q - 1) (k A for Q = 1), k = 1 .. M.
// GRADGEN: gradation generate.
void GRADGEN(double a, double q, std::int64_t m, double l, std::span<double> s);

// The division table T(0 .. N) of N steps: the first fraction D in
// round(N C) equal steps, the rest shrinking by 0.8 to the tip; N = 1 gives
// (0, 1). IERR = -1 (no line) for N < 1, a root count outside 1 .. N or D
// outside 0.001 .. 0.999.
// GRADPAR: gradation partition.
void GRADPAR(std::int64_t n, double d, double c, std::vector<double>& t, int lpu, int& ierr);

// P(0 .. N), three reals each: X1 + T(i) (X2 - X1).
// SEGPTS: segment points.
void SEGPTS(std::int64_t n, double d, double c, std::span<const double, 3> x1, std::span<const double, 3> x2,
            std::vector<double>& p, int lpu, int& ierr);

// What the generator works on besides the growth arrays.
struct BladeArrays {
    RealView zloc;     // 3 per local axis
    IntArray mexloc;   // local-axis ids
    RealView bladprop; // MXBLDPRP x NBLDPROP per blade
    std::int64_t mxbldprp = 0, nbldprop = 0;
    ConstRealView bladgen;  // MXBLDGEN per blade
    std::int64_t mxbldgen = 0;
    std::int64_t nblade = 0;
    std::int64_t inphub = 0;
};

// The chain of blade element IEL in N beams (type 15) with nodes at the
// graded points between its end nodes; ids internal number + IDADD. The
// blade element stays. A failure: "*** ERROR IN MOD_3012 ***", IERR = -1.
void generate_blade_chain(ModelCounts& n, std::int64_t& nlc, const GrowthArrays& a, std::int64_t iel, std::int64_t ndiv,
                          std::int64_t idadd, int lpu, int& ierr);

// Local axis NLC + 1 at angle ANGLE (degrees) about the blade axis TAX.
// No room: the line and IERR = -1.
// BLDROT: blade rotation.
void BLDROT(std::int64_t& nlc, std::int64_t idadd, std::span<const double> tax, double angle, const BladeArrays& b,
            int lpu, int& ierr);

// The material and the wing-profile geometry of the beam from XA to XB of
// the blade with property block PROP, hub XH and length R.
// BLDNOD: blade nodes.
// The beam of a blade from XA to XB, with the hub XH and the length R.
struct BladeBeam {
    std::span<const double, 3> xh;  // the hub
    std::span<const double, 3> xa;  // the beam's first end
    std::span<const double, 3> xb;  // its second end
    double r;                       // the blade length
};
void BLDNOD(ModelCounts& n, std::int64_t idadd, const BladeArrays& b, ConstRealView prop, const GrowthArrays& a,
            const BladeBeam& beam, int lpu, int& ierr);

// Every blade. A failure: "*** ERROR IN MOD_3011 ***", IERR = -1.
void generate_blades(ModelCounts& n, std::int64_t& nlc, const GrowthArrays& a, const BladeArrays& b, int lpu,
                     int& ierr);

}  // namespace korvane
