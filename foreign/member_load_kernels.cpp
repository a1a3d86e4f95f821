#include "foreign/member_load_kernels.h"

#include <cmath>

#include "datastore/message_output.h"

namespace korvane {
namespace {

void error(std::string_view routine, int lpu, int& ierr) {
    ierr = -1;
    put_message_line(lpu, -1, "*** ERROR IN " + std::string(routine) + " ***", "Store");
}

}  // namespace

void trapezoid_resultant(double q1, double q2, double l, double x1, double len, double& r, double& a, int lpu,
                         int& ierr) {
    r = 0;
    a = 0;
    if (l < 1e-20) {
        error("LOA_0111", lpu, ierr);
        return;
    }
    const double c = l - x1 - len;
    const double qm = (q1 + q2) / 2;
    if (std::abs(qm) < 1e-20) {
        a = l / 2;
        return;
    }
    r = qm * len;
    a = l - (q2 * (len / 2 + c) + ((q1 - q2) / 2) * (c + 2 * len / 3)) / qm;
}

void trapezoid_to_linear_load(double q1, double q2, double l, double x1, double len, double& f1, double& f2, int lpu,
                              int& ierr) {
    f1 = 0;
    f2 = 0;
    if (l < 1e-20) {
        error("LOA_0112", lpu, ierr);
        return;
    }
    double r = 0, a = 0;
    int st = 0;
    trapezoid_resultant(q1, q2, l, x1, len, r, a, lpu, st);
    if (st != 0) {
        error("LOA_0112", lpu, ierr);
        return;
    }
    if (std::abs((q1 + q2) / 2) < 1e-20) {
        // No resultant: the moment about end A alone.
        const double m = q1 * (x1 * len / 2 + len * len / 6) + q2 * (x1 * len / 2 + len * len / 3);
        f1 = -6 * m / (l * l);
        f2 = -f1;
        return;
    }
    BMFEF(r, a, l, f1, f2, lpu, st);
    if (st != 0) error("LOA_0112", lpu, ierr);
}

void trapezoid_to_linear_load_xyz(std::span<const double, 3> p1, std::span<const double, 3> p2, double l,
                                  double x1, double len, std::span<double, 3> f1, std::span<double, 3> f2,
                                  int lpu, int& ierr) {
    if (l < 1e-20) {
        error("LOA_0113", lpu, ierr);
        return;
    }
    int st = 0;
    for (std::size_t k = 0; k < 3; ++k) trapezoid_to_linear_load(p1[k], p2[k], l, x1, len, f1[k], f2[k], lpu, st);
    if (st != 0) error("LOA_0113", lpu, ierr);
}

void BMFEF(double p, double a, double l, double& f1, double& f2, int /*lpu*/, int& ierr) {
    f1 = 0;
    f2 = 0;
    if (l < 1e-20) {
        ierr = -1;
        return;
    }
    f1 = 4 * p / l - 6 * p * a / (l * l);
    f2 = 2 * p / l - f1;
}

void LOA3DF(std::span<const double, 3> p, double a, double l, std::span<double, 3> f1, std::span<double, 3> f2,
            int lpu, int& ierr) {
    if (l < 1e-20) {
        ierr = -1;
        return;
    }
    for (std::size_t k = 0; k < 3; ++k) BMFEF(p[k], a, l, f1[k], f2[k], lpu, ierr);
}

}  // namespace korvane
