// What the soil-curve tests share: a request written as one table row, the
// captured print unit and terminal, and the comparison of a curve with its
// expected points.
//
// Expected points are worked from the curve formulas with every
// single-precision constant taken as its single-precision value widened;
// they are compared within a relative 1e-12 (the order of the operations may
// differ in the last bits, nothing more).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "soil/curve_request.h"
#include "soil/curve_support.h"
#include "support/lines.h"

namespace korvane::soiltest {

using testing::kPrint;

using Points = std::vector<std::array<double, 2>>;

// A request as a table row: the soil values last, as many as the case needs
// (the rest are 0; 27 values, the most a soil kind has).
struct Req {
    int ksoil = 0, iload = 0;
    const char* crvtyp = "P-Y";
    double depth = 0, diam = 0, gamavg = 0, gwt = 0, wt = 0;
    std::array<double, 27> soil{};

    CurveRequest get() const {
        CurveRequest rq;
        rq.KSOIL = ksoil;
        rq.ILOAD = iload;
        rq.SOILVAL = soil;
        rq.CRVTYP = crvtyp;
        rq.DEPTH = depth;
        rq.DIAM = diam;
        rq.GAMAVG = gamavg;
        rq.GWT = gwt;
        rq.WT = wt;
        rq.LUNIT = kPrint;
        return rq;
    }
};

struct CurveRow {
    const char* name;
    Req req;
    Points expected;
};

// The soft clay T-Z curve of version 0 at Z = 2 m in a pile of D = 1 m
// (c = 20 kPa, Tresf -1, gamma_avg 18 kN/m3, the water table at the
// mudline); the group tests see it unchanged under a group factor of 1.
// p0 = (18000 - 9810) 2 = 16380 Pa, psi = c / p0 = 1.221 > 1, so
// alpha = 0.5 psi^-0.25 = 0.4757 and T = alpha c pi D = 29885.3 N/m (pi as
// 3.1415 single); points at 0.3, 0.5, 0.75, 0.9 and 1.0 T and the residual
// 0.7 T at 0.0016, 0.0031, 0.0057, 0.008, 0.01 and 0.02 D, the far point
// (1.0 D) moved to 0.02 D + 0.05 D; mirrored through the origin.
inline Points soft_clay_tz() {
    const double c = 20000.0, p0 = (18000.0 - 9810.0) * 2.0;
    const double T = 0.5 * std::pow(c / p0, -0.25) * c * sgl(3.1415f);
    const Points branch = {{sgl(0.3f) * T, sgl(0.0016f)}, {0.5 * T, sgl(0.0031f)}, {0.75 * T, sgl(0.0057f)},
                           {sgl(0.9f) * T, sgl(0.008f)},  {T, sgl(0.01f)},         {sgl(0.7f) * T, sgl(0.02f)},
                           {sgl(0.7f) * T, sgl(0.05f) + sgl(0.02f)}};
    Points curve;
    for (auto p = branch.rbegin(); p != branch.rend(); ++p) curve.push_back({-(*p)[0], -(*p)[1]});
    curve.push_back({0, 0});
    curve.insert(curve.end(), branch.begin(), branch.end());
    return curve;
}

inline bool close(double a, double e) { return std::fabs(a - e) <= 1e-12 * std::fabs(e) + 1e-300; }

// NP and every point (force, displacement) of CURVE against the expected.
inline void expect_curve(int np, const CurveTable& curve, const Points& expected) {
    ASSERT_EQ(np, static_cast<int>(expected.size()));
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_TRUE(close(curve[2 * p], expected[p][0]))
            << "force of point " << p + 1 << ": " << curve[2 * p] << " expected " << expected[p][0];
        EXPECT_TRUE(close(curve[2 * p + 1], expected[p][1]))
            << "displacement of point " << p + 1 << ": " << curve[2 * p + 1] << " expected "
            << expected[p][1];
    }
}

// The print unit and the terminal captured for each test.
class SoilUnits : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    void TearDown() override {
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
    static std::string print() { return unit_take(kPrint); }
    static std::string terminal() { return unit_take(kTerminalOut); }
};

}  // namespace korvane::soiltest
