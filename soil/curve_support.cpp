#include "soil/curve_support.h"

#include <cmath>
#include <limits>
#include <string>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/units.h"

namespace korvane {

void CRVCLN(ConstRealView A, RealView B, std::int64_t& N) {
    if (N <= 0) {
        N = 0;
        return;
    }
    require_elements("CRVCLN", 2 * N, A.size());
    require_elements("CRVCLN", 2 * N, B.size());
    const double ref = A[2 * N - 1];
    std::int64_t run = 0, kept = 0;
    for (std::int64_t j = 1; j <= N; ++j) {
        const double force = A[2 * j - 1], disp = A[2 * j];
        bool keep = true;
        if (j < N) {
            run = RELEQ(ref, force, sgl(0.001f)) == 1 ? run + 1 : 0;
            keep = run <= 1;
        }
        if (!keep) continue;
        ++kept;
        B.set(2 * kept - 1, force);
        B.set(2 * kept, disp);
    }
    N = kept;
}

namespace soilcurve {

Kind kind_of(std::string_view crvtyp) {
    if (crvtyp == "P-Y") return Kind::PY;
    if (crvtyp == "T-Z") return Kind::TZ;
    if (crvtyp == "Q-Z") return Kind::QZ;
    return Kind::Other;
}

double val(std::span<const double> v, int k) {
    return k >= 1 && static_cast<std::size_t>(k) <= v.size() ? v[static_cast<std::size_t>(k - 1)]
                                                             : 0.0;
}

double nint(double v) { return std::round(v); }
bool is_int(double v, int k) { return std::round(v) == static_cast<double>(k); }

bool too_small(double x) { return !(x >= kTiny) || !std::isfinite(x); }

bool all_finite(const CurveTable& c, int npairs) {
    for (int i = 0; i < 2 * npairs; ++i)
        if (!std::isfinite(c[static_cast<std::size_t>(i)])) return false;
    return true;
}

double quot(double a, double b) {
    if (b != 0.0) return a / b;
    if (a > 0.0) return std::numeric_limits<double>::infinity();
    if (a < 0.0) return -std::numeric_limits<double>::infinity();
    return std::numeric_limits<double>::quiet_NaN();
}

double tanh_half(double x) {
    if (x > 700.0) return 1.0;  // e^x would overflow; the quotient is 1 long before
    const double e = std::exp(x);
    return (e - 1.0) / (e + 1.0);
}

double overburden(double gamavg, double gwt, double z) {
    return gamavg * gwt + (z - gwt) * (gamavg - kWater);
}

double log_rate(double frho, double rlamda, double rlamdas) {
    if (frho < sgl(1e-6f)) frho = sgl(0.1f);
    const double ratio = quot(rlamda, rlamdas);
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return std::numeric_limits<double>::quiet_NaN();
    return 1.0 + frho * std::log(ratio);
}

double degradation(double ncyc, double pli) {
    const double e = std::exp(-ncyc / 10.0);
    return pli < 30.0 ? sgl(0.28f) * e + sgl(0.72f) : sgl(0.6f) * e + sgl(0.4f);
}

double sand_nq(double delta) { return sgl(0.065f) * delta * delta - sgl(1.1886f) * delta + sgl(9.4286f); }

double sand_friction_limit(double delta) {
    double table[] = {0.0,     47800.0, 15.0,    47800.0, 20.0,     67000.0, 25.0,
                      81300.0, 30.0,    95700.0, 35.0,    114800.0, 50.0,    114800.0};
    return TABINT(delta, RealView(std::span<double>(table)), 7);
}

double skin_friction_angle(double delta, double phi) { return delta < 0.0 ? sgl(0.7f) * phi : delta; }

double sand_shallow_c1(double phi) {
    return sgl(3.2966e-4f) * phi * phi * phi - sgl(0.0222f) * phi * phi + sgl(0.6076f) * phi -
           sgl(5.186f);
}
double sand_shallow_c2(double phi) {
    return -sgl(2.41e-5f) * phi * phi * phi + sgl(0.0048f) * phi * phi - sgl(0.0804f) * phi +
           sgl(1.4866f);
}
double sand_deep_c3(double phi) {
    return 20.0 * (sgl(3.77791e-4f) * phi * phi * phi - sgl(0.021f) * phi * phi +
                   sgl(0.4301f) * phi - sgl(2.7934f));
}
double modulus_below(double phi) {
    return sgl(1.322f) * phi * phi - sgl(0.0104f) * phi * phi * phi - sgl(41.2869f) * phi +
           sgl(360.3877f);
}
double modulus_above(double phi) {
    return sgl(2.6795f) * phi * phi - sgl(0.021f) * phi * phi * phi - sgl(85.9329f) * phi +
           sgl(761.7708f);
}
double lb_in3(double k) { return k * sgl(4.44898f) / sgl(1.6387063e-5f); }
double sand_modulus(double phi, bool below_water) {
    double k = below_water ? modulus_below(phi) : modulus_above(phi);
    if (phi <= 29.0) k = sgl(11.0072f);
    return lb_in3(k);
}

namespace {
// Copies the point (a, b) into CURVE as point p (1-based), negated when
// sign < 0.
void put_point(CurveTable& curve, int p, double a, double b, int sign) {
    double pair[2] = {a, b};
    RCOPYS(RealView(std::span<double>(pair)), RealView(std::span<double>(curve)).from(2 * p - 1), 2,
           1, sign);
}
}  // namespace

void put_points(std::span<const Point> pts, int& NP, CurveTable& CURVE) {
    int p = 0;
    for (const Point& pt : pts) put_point(CURVE, ++p, pt[0], pt[1], 1);
    NP = p;
}

std::array<Point, 7> api_skin_points(double T, double R, double D, double DFAR) {
    return {{{sgl(0.0016f) * D, sgl(0.3f) * T},
             {sgl(0.0031f) * D, 0.5 * T},
             {sgl(0.0057f) * D, 0.75 * T},
             {sgl(0.008f) * D, sgl(0.9f) * T},
             {sgl(0.01f) * D, T},
             {sgl(0.02f) * D, R * T},
             {DFAR, R * T}}};
}

void api_tip_points(double Q, double D, double DFAR, int& NP, CurveTable& CURVE) {
    const Point pts[] = {{0.0, 0.0},
                         {sgl(0.002f) * D, 0.25 * Q},
                         {sgl(0.013f) * D, 0.5 * Q},
                         {sgl(0.042f) * D, 0.75 * Q},
                         {sgl(0.073f) * D, sgl(0.9f) * Q},
                         {sgl(0.1f) * D, Q},
                         {DFAR, Q}};
    put_points(pts, NP, CURVE);
}

void put_mirrored(std::span<const Point> branch, int& NP, CurveTable& CURVE) {
    const int h = static_cast<int>(branch.size());
    for (int j = 1; j <= h; ++j) {
        const Point& pt = branch[static_cast<std::size_t>(j - 1)];
        put_point(CURVE, j, pt[0], pt[1], 1);
        put_point(CURVE, h + 1 + j, pt[0], pt[1], -1);
    }
    put_point(CURVE, h + 1, 0.0, 0.0, 1);
    NP = 2 * h + 1;
}

void assemble_branch(const CurveTable& gen, int h, int& NP, CurveTable& CURVE) {
    CurveTable swapped{};
    for (int j = 1; j <= h; ++j) put_point(swapped, j, gen[2 * j - 1], gen[2 * j - 2], 1);
    std::int64_t kept = h;
    const RealView sv{std::span<double>(swapped)};
    CRVCLN(sv, sv, kept);
    const int hk = static_cast<int>(kept);
    for (int j = 1; j <= hk; ++j) {
        put_point(CURVE, hk + 1 - j, sv[2 * j - 1], sv[2 * j], -1);
        put_point(CURVE, hk + 1 + j, sv[2 * j - 1], sv[2 * j], 1);
    }
    put_point(CURVE, hk + 1, 0.0, 0.0, 1);
    NP = 2 * hk + 1;
}

void assemble_tip(const CurveTable& gen, int n, TensionForm form, int& NP, CurveTable& CURVE) {
    const double d2 = gen[2], f2 = gen[3];
    if (form == TensionForm::Divided) {
        put_point(CURVE, 1, -f2 / 1e6, (-d2 / 1e6) * 1e9, 1);
        put_point(CURVE, 2, -f2 / 1e6, -d2 / 1e6, 1);
    } else {
        put_point(CURVE, 1, -f2 * 1e-6, -d2 * 1000.0, 1);
        put_point(CURVE, 2, -f2 * 1e-6, -d2 * 1e-6, 1);
    }
    for (int j = 1; j <= n; ++j) put_point(CURVE, j + 2, gen[2 * j - 1], gen[2 * j - 2], 1);
    std::int64_t np = n + 2;
    const RealView cv{std::span<double>(CURVE)};
    CRVCLN(cv, cv, np);
    NP = static_cast<int>(np);
}

void note(int lunit, std::string_view text) {
    unit_write_line(lunit, "");
    unit_write_line(lunit, std::string("  ").append(text));
}

void note_ierr(int lunit, std::string_view text) {
    unit_write_line(lunit, "");
    unit_write_line(lunit,
                    std::string("  ").append(text).append("IERR=").append(fmt::int_field(1, 5)));
}

void note_int(int lunit, std::string_view text, int value) {
    unit_write_line(lunit, "");
    unit_write_line(lunit, std::string("  ").append(text).append(fmt::int_field(value, 8)));
}

Kind requested_kind(std::string_view crvtyp, std::string_view illegal, int lunit, int& ierr) {
    const Kind kind = kind_of(crvtyp);
    if (kind == Kind::Other) {
        note(lunit, illegal);
        --ierr;
    }
    return kind;
}

void generator_failed(int lunit, Kind kind, const FaultNotes& notes, int& np, int& ierr) {
    note_ierr(lunit, kind == Kind::PY ? notes.py : kind == Kind::TZ ? notes.tz : notes.qz);
    np = 0;
    --ierr;
}

bool types_valid(int ksoil, int most_soil, int iload, int lunit, int& ierr) {
    if (ksoil < 1 || ksoil > most_soil) {
        note_int(lunit, "*** Illegal Soil Type, iSoilTyp =", ksoil);
        --ierr;
        return false;
    }
    if (iload != 1 && iload != 2) {
        note_int(lunit, "*** Illegal Load Type, iLoadTyp =", iload);
        --ierr;
        return false;
    }
    return true;
}

std::string int_text(double v, int w) {
    const double r = std::round(v);
    if (!(std::fabs(r) < 1e15)) return std::string(static_cast<std::size_t>(w), '*');
    return fmt::int_field(static_cast<std::int64_t>(r), w);
}

double limit(double x, double lo, double hi) {
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

void note_limit(int lunit, std::string_view name, double value) {
    unit_write_line(
        lunit,
        std::string("  Limit ").append(name).append(":").append(fmt::fixed_field(value, 15, 3)));
}

void terminal_value(std::string_view text, double value, int w, int d, int blanks) {
    for (int i = 0; i < blanks; ++i) unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, std::string(text).append(fmt::fixed_field(value, w, d)));
    for (int i = 0; i < blanks; ++i) unit_write_line(kTerminalOut, "");
}

}  // namespace soilcurve
}  // namespace korvane
