// Formulas of the tubular-joint reports: the stress concentration factors
// of a classified brace (parametric formulas for T/Y and K/KT braces), the
// capacities of its connection by the simple-joint rules with the chord
// yield stress and every safety factor taken as 1, and the effectiveness
// factor of a joint can of limited length.
//
// A brace is described by its type ("Y " T or Y, "K1" K, "K2" KT), the gap
// G to the nearest brace in line (1e20 without one, negative for footprints
// that overlap), the angle A of its axis to the chord normal (radians, not
// negative), the chord's outer diameter D and wall thickness T and the
// brace's outer diameter DB and wall thickness TB. Derived throughout:
// gamma = D / 2T, beta = DB / D, tau = TB / T, theta = 1.570795 - A and
// s = sin(theta). Several constants are single-precision numbers used in
// 8-byte arithmetic, as the formulas have always been evaluated.
#pragma once

#include <string_view>

namespace korvane {

// One brace at its joint: the joint TYPE ("Y", "K", "K2", ...), the GAP to
// the next brace, the ANGLE between brace and chord (radians), the chord's
// diameter D and wall T, and the brace's diameter DB and wall TB.
struct JointBrace {
    std::string_view type{};
    double g = 0.0, a = 0.0, d = 0.0, t = 0.0, db = 0.0, tb = 0.0;
};

// The three factors. The first character of TYPE chooses the formulas: "Y"
// ty_brace_factors, "K" k_brace_factors. Any other type (an "X " brace, an
// unset type): an empty line, "  *** ERROR IN JNTSCF ***", the lines 'THE
// JOINT IS NEITHER "K" NOR "Y"' and "LEAVING JNTSCF" after six blanks,
// three empty lines, IERR := -1.
// JNTSCF: joint stress concentration factors.
void JNTSCF(const JointBrace& b, double& scfi, double& scfo, double& scfa, int lpu, int& ierr);
// The T/Y formulas, and the K/KT formulas (TYPE "K2" gives the KT axial
// factor, any other the K one); ZETA is the gap over the chord diameter
// held within 0.01 .. 1.0.
void ty_brace_factors(double gamma, double beta, double tau, double s, double& scfi, double& scfo, double& scfa);
void k_brace_factors(std::string_view type, double gamma, double beta, double tau, double zeta, double s,
                     double& scfi, double& scfo, double& scfa);

// The capacities per unit chord yield stress: PA the axial force, MI and MO
// the in-plane and out-of-plane moments. Overlapping footprints (G < 0) add
// the overlap's share to the axial capacity, within three times the plain
// one. Never fails.
// JNTAPI: joint capacities by the API formulas.
void JNTAPI(const JointBrace& b, double& mi, double& mo, double& pa, int lpu, int& ierr);

// The effectiveness factor of a can of diameter D and thickness TC and
// length LC, the chord beyond it of thickness TN, under a brace of diameter
// DB: 1 for LC < 1e-30, DB / D > 1.01 or TN >= TC; else r + (1 - r)(TN/TC)²
// with r = LC / 2.5 D (beta <= 0.9) or (4 beta - 3) LC / 1.5 D, at most 1.
// JNTRAT: joint ratio (can effectiveness).
double JNTRAT(double d, double tc, double db, double tn, double lc);

}  // namespace korvane
