// What the soil-curve generators share: the clean-up of a curve (CRVCLN),
// the assembly of a generator's points into the returned curve, the rate and
// cyclic-degradation factors, the sand fits in the friction angle, and the
// message lines of the generators.
//
// Constants marked single precision in the curve formulas are written
// sgl(0.72f): the single-precision value nearest to the decimal, widened to
// double (0.72f is 0.7200000286102295).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/work_array.h"
#include "soil/curve_request.h"

namespace korvane {

constexpr double sgl(float v) { return static_cast<double>(v); }

// Cleans the N points (pairs of reals) of A into B: of every run of
// consecutive points whose first value (the force) equals the last point's
// first value within the relative tolerance 0.001 (RELEQ), only the first
// stays; the last point always stays; the displacements are never compared.
// N becomes the number of points kept (0 when it was 0 or less). B may be A
// itself: writing never overtakes reading.
// CRVCLN: curve clean.
void CRVCLN(ConstRealView A, RealView B, std::int64_t& N);

namespace soilcurve {

// 1e-6 in single precision: the least resistance a curve may have.
inline constexpr double kTiny = sgl(1e-6f);
// Unit weight of water (N/m3).
inline constexpr double kWater = 9810.0;

enum class Kind { PY, TZ, QZ, Other };
Kind kind_of(std::string_view crvtyp);

// Soil value k (1-based) of SOILVAL; 0 beyond its end.
double val(std::span<const double> v, int k);
// True when the value rounds to the integer k.
bool is_int(double v, int k);
// The value rounded to the nearest integer (a double, so that no value can
// overflow an int).
double nint(double v);

// A resistance that fails its generator: below 1e-6 (s), or not a number,
// or infinite.
bool too_small(double x);
// True when every one of the first n values is finite.
bool all_finite(const CurveTable& c, int npairs);

// a / b as IEEE arithmetic gives it, without dividing by zero: a zero divisor
// gives an infinity of the sign of a (not a number for 0 / 0).
double quot(double a, double b);
// (e^x - 1) / (e^x + 1), the curve shape tanh(x/2) in the generators' own
// form; its limit 1 where e^x would overflow.
double tanh_half(double x);
// Effective overburden at depth z: soil above the water table at its full
// weight, below it submerged.
double overburden(double gamavg, double gwt, double z);

// Rate factor of the logarithmic form 1 + fRho ln(rLamda / rLamdas), fRho
// below 1e-6 (s) taken as 0.1 (s); not a number when the ratio is not a
// positive finite number (the resistance it multiplies then fails).
double log_rate(double frho, double rlamda, double rlamdas);
// Cyclic degradation factor for N cycles and plasticity index PI.
double degradation(double ncyc, double pli);

// The sand fits in the friction angle phi (degrees): C1 and C2 of the
// shallow lateral resistance (C1 X + C2 D) gam X, C3 of the deep one
// C3 D gam X, and the initial modulus in lb/in3 below and above the water
// table (evaluated at the argument as given).
double sand_shallow_c1(double phi);
double sand_shallow_c2(double phi);
double sand_deep_c3(double phi);
double modulus_below(double phi);
double modulus_above(double phi);
// The initial modulus of the API sand curves in N/m3: the fits in lb/in3
// (11.0072 for phi <= 29), converted.
double sand_modulus(double phi, bool below_water);
// lb/in3 to N/m3.
double lb_in3(double k);

// The sand fits in the soil-pile friction angle delta (degrees), taken as
// given, also when negative: the bearing-capacity factor Nq, and the
// limiting unit skin friction of the API table (Pa; flat beyond 15 and 35
// degrees, 47.8 kPa below).
double sand_nq(double delta);
double sand_friction_limit(double delta);
// The friction angle of the skin friction: delta, or 0.7 phi for a negative
// delta.
double skin_friction_angle(double delta, double phi);

// A generator's result from its points (displacement, force): the points as
// they are, or the branch, the origin and the branch negated (NP = 2h + 1).
using Point = std::array<double, 2>;
void put_points(std::span<const Point> pts, int& NP, CurveTable& CURVE);
void put_mirrored(std::span<const Point> branch, int& NP, CurveTable& CURVE);
// The points of the API T-Z curve of peak skin friction T (per metre) on a
// pile of diameter D: up to T at 0.01 D, then R T (the residual ratio) from
// 0.02 D to DFAR.
std::array<Point, 7> api_skin_points(double T, double R, double D, double DFAR);
// The API Q-Z curve of end bearing Q on a pile of diameter D, from the
// origin to Q at 0.1 D and on to DFAR, as the points are (put_points).
void api_tip_points(double Q, double D, double DFAR, int& NP, CurveTable& CURVE);

// A generator's points (displacement, force) into CURVE:
// P-Y and T-Z: the h points of the positive branch, swapped to (force,
// displacement) and cleaned, mirrored through the origin (NP = 2h' + 1).
void assemble_branch(const CurveTable& gen, int h, int& NP, CurveTable& CURVE);
// Q-Z: the n points from the origin on, after two tension points made from
// the second point (d2, f2); then cleaned in place. The older form writes the
// tension points as (-f2/1e6, (-d2/1e6)*1e9) and (-f2/1e6, -d2/1e6), the
// newer as (-f2*1e-6, -d2*1000) and (-f2*1e-6, -d2*1e-6).
enum class TensionForm { Divided, Scaled };
void assemble_tip(const CurveTable& gen, int n, TensionForm form, int& NP, CurveTable& CURVE);

// Message lines of the generators (each after an empty line, indented by two
// blanks): the text alone; the text with "IERR=" and 1 (I5); the text with a
// value as I8.
void note(int lunit, std::string_view text);
void note_ierr(int lunit, std::string_view text);
void note_int(int lunit, std::string_view text, int value);
// The notes of a direction that names no kind of curve.
inline constexpr std::string_view kIllegalForce = "**** ILLEGAL FORCE DIRECTION ****";
inline constexpr std::string_view kIllegalLoadDir = "*** ILLEGAL LOAD DIRECTION ***";
// The kind of curve a generator is asked for (CRVTYP); any other writes the
// note ILLEGAL, decrements IERR and gives Kind::Other.
Kind requested_kind(std::string_view crvtyp, std::string_view illegal, int lunit, int& ierr);
// The failure notes of a generator, one per kind of curve.
struct FaultNotes {
    std::string_view py, tz, qz;
};
// A generator failed on a curve of KIND: its note for the kind with "IERR="
// and 1 (note_ierr), no points (NP = 0), IERR decremented.
void generator_failed(int lunit, Kind kind, const FaultNotes& notes, int& np, int& ierr);
// The failure notes of the API generators of clay (and silt) and of sand.
inline constexpr FaultNotes kApiClayFaults{"*** API CODE 93: ERROR FROM PPEAK DATA ",
                                           "*** API 93  CODE: ERROR IN SKIN FRICTION DATA",
                                           "*** API 93  CODE: ERROR IN TIP RESISTANCE DATA"};
inline constexpr FaultNotes kApiSandFaults{"*** API 93: ERROR FROM PPEAK ", "*** API 93: ERROR FROM PSKF ",
                                           "*** API 93: ERROR FROM QPEAK"};
// The types of a request: a soil type outside 1..MOST_SOIL or a load type
// other than 1 (static) and 2 (cyclic) writes its note ("*** Illegal Soil
// Type, iSoilTyp =" or "*** Illegal Load Type, iLoadTyp =" and the value),
// decrements IERR and gives false.
bool types_valid(int ksoil, int most_soil, int iload, int lunit, int& ierr);
// A value rounded to the nearest integer in an I field of width w
// (asterisks when it does not fit).
std::string int_text(double v, int w);
// Limits x to [lo, hi] (a value that is not a number stays so).
double limit(double x, double lo, double hi);

// The line that names a limit after the failure it caused:
// "  Limit <name>:" and the value (F15.3).
void note_limit(int lunit, std::string_view name, double value);
// A terminal line: the text and a value in an F field of width w, d decimals,
// with `blanks` empty lines before and after.
void terminal_value(std::string_view text, double value, int w, int d, int blanks);

}  // namespace soilcurve
}  // namespace korvane
