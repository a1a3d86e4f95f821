// Pile-group modification of the version-0 curves: the scaled curves of a
// table of group data, the lines on the terminal and the print unit, the
// constant factors and the failures of the group step.
#include "soil/pile_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "soil/api_curves_v0.h"
#include "soil/curve_support.h"
#include "soil_test_support.h"

namespace korvane {
namespace {

using namespace soiltest;

struct GroupRow {
    const char* name;
    Req req;
    Points expected;
    std::array<double, 20> group;
    const char* factors;  // the terminal's last line
};

// Group values: spacing, ratio u, piles n, clay end-bearing selector, its
// parameter, lateral selector, cap, dynamic P-Y, dynamic T-Z/Q-Z, strain
// switches (lateral, skin, tip), strain level, period, damping, shear
// modulus, Poisson's ratio, density, sand friction angle, liquefaction.
//
// The first row by hand: soft clay, selector 2, u = 3: X = 0.15 u - 0.2 =
// 0.25 (within 0.1 .. 1); R = 1 - 0.35 exp(-180 yc / s) with yc = 2.5 eps50 D
// = 0.025 and s = 3: 0.9219; FF = X R = 0.2305, raised to 0.4 by PGF; DF = 1.
// Every force of the curve of the single pile is multiplied by 0.4 (s).
const std::vector<GroupRow> kGroupRows = {
    {"soft clay P-Y, selector 2, u = 3: X = 0.25, FF raised to 0.4",
     {1, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 0, 0}},
     {{-38400.00057220459, -0.25000000074505807},
      {-38400.00057220459, -0.2},
      {-27648.00151062013, -0.07500000000000001},
      {-19200.000286102295, -0.025},
      {0, 0},
      {19200.000286102295, 0.025},
      {27648.00151062013, 0.07500000000000001},
      {38400.00057220459, 0.2},
      {38400.00057220459, 0.25000000074505807}},
     {3, 3, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.400     1.000     2.000"},
    {"soft clay P-Y, selector 0 with the strain factor of level 1",
     {1, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 0, 0}},
     {{-94915.09817027583, -0.25000000074505807},
      {-94915.09817027583, -0.2},
      {-68338.87339814134, -0.07500000000000001},
      {-47457.549085137915, -0.025},
      {0, 0},
      {47457.549085137915, 0.025},
      {68338.87339814134, 0.07500000000000001},
      {94915.09817027583, 0.2},
      {94915.09817027583, 0.25000000074505807}},
     {3, 6, 4, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.989     1.000     2.000"},
    {"stiff clay P-Y, selector 3 with the strain factor of level 2",
     {2, 2, "P-Y", 5, 1.5, 18000, 0, 0.075, {17810, 1, 150000, 0.005, 0.5, -1, 10000000, 0}},
     {{-152248.14821282294, -0.35625000111758715},
      {-152248.14821282294, -0.28125000000000006},
      {-472494.2530742781, -0.05625000000000001},
      {-328120.99604100286, -0.018750000000000003},
      {0, 0},
      {328120.99604100286, 0.018750000000000003},
      {472494.2530742781, 0.05625000000000001},
      {152248.14821282294, 0.28125000000000006},
      {152248.14821282294, 0.35625000111758715}},
     {4.5, 3, 4, 0, 0, 3, 0, 0, 0, 1, 0, 0, 2, 8, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.591     1.000     5.000"},
    {"stiff clay P-Y, selector 1",
     {2, 1, "P-Y", 5, 1.5, 18000, 0, 0.075, {17810, 1, 150000, 0.005, 0.5, -1, 10000000, 0}},
     {{-655057.858950237, -0.2250000011175871},
      {-655057.858950237, -0.15000000000000002},
      {-471641.67718552635, -0.05625000000000001},
      {-327528.9294751185, -0.018750000000000003},
      {0, 0},
      {327528.9294751185, 0.018750000000000003},
      {471641.67718552635, 0.05625000000000001},
      {655057.858950237, 0.15000000000000002},
      {655057.858950237, 0.2250000011175871}},
     {4.5, 3, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.590     1.000     5.000"},
    {"soft clay T-Z, polynomial below u = 2.5",
     {1, 1, "T-Z", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 0, 0}},
     {{-9931.660552936264, -0.07000000029802322},
      {-9931.660552936264, -0.019999999552965164},
      {-14188.086745816343, -0.009999999776482582},
      {-12769.27773296436, -0.00800000037997961},
      {-10641.065059362256, -0.00570000009611249},
      {-7094.0433729081715, -0.003100000089034438},
      {-4256.426192880077, -0.0015999999595806003},
      {0, 0},
      {4256.426192880077, 0.0015999999595806003},
      {7094.0433729081715, 0.003100000089034438},
      {10641.065059362256, 0.00570000009611249},
      {12769.27773296436, 0.00800000037997961},
      {14188.086745816343, 0.009999999776482582},
      {9931.660552936264, 0.019999999552965164},
      {9931.660552936264, 0.07000000029802322}},
     {2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.475     1.000     2.000"},
    {"stiff clay T-Z, u above 2.5 limits Y, strain factor",
     {2, 1, "T-Z", 5, 1.5, 18000, 0, 0.075, {17810, 1, 150000, 0.005, 0.5, -1, 10000000, 0}},
     {{-123353.64944888839, -0.10500000044703484},
      {-123353.64944888839, -0.029999999329447746},
      {-176219.50221369794, -0.014999999664723873},
      {-158597.5477909278, -0.012000000569969416},
      {-132164.62666027347, -0.008550000144168735},
      {-88109.75110684897, -0.004650000133551657},
      {-52865.85276480955, -0.0023999999393709004},
      {0, 0},
      {52865.85276480955, 0.0023999999393709004},
      {88109.75110684897, 0.004650000133551657},
      {132164.62666027347, 0.008550000144168735},
      {158597.5477909278, 0.012000000569969416},
      {176219.50221369794, 0.014999999664723873},
      {123353.64944888839, 0.029999999329447746},
      {123353.64944888839, 0.10500000044703484}},
     {4.5, 3, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.690     1.000     5.000"},
    {"soft clay T-Z, selector and parameter switch the factor to 1",
     {1, 1, "T-Z", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 0, 0}},
     soft_clay_tz(),
     {3, 3, 4, 1, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     1.000     1.000     2.000"},
    {"soft clay Q-Z, selector 0",
     {1, 1, "Q-Z", 20, 1.2, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 10000000, 0}},
     {{-0.04729605773259474, -2.400000113993883},
      {-0.04729605773259474, -2.400000113993883e-09},
      {0, 0},
      {47296.05773259473, 0.002400000113993883},
      {94592.11546518946, 0.01560000032186508},
      {141888.1731977842, 0.050399999320507045},
      {170265.8033268375, 0.08759999871253966},
      {189184.23093037892, 0.12000000178813934},
      {189184.23093037892, 1.2}},
     {3.6, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.929     1.000    20.000"},
    {"soft clay Q-Z, selector 1, capped at 0.5",
     {1, 1, "Q-Z", 20, 1.2, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 10000000, 0}},
     {{-0.02544614996910095, -2.400000113993883},
      {-0.02544614996910095, -2.400000113993883e-09},
      {0, 0},
      {25446.14996910095, 0.002400000113993883},
      {50892.2999382019, 0.01560000032186508},
      {76338.44990730284, 0.050399999320507045},
      {91606.13746202945, 0.08759999871253966},
      {101784.5998764038, 0.12000000178813934},
      {101784.5998764038, 1.2}},
     {3.6, 3, 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.500     1.000    20.000"},
    {"stiff clay Q-Z, selector 2, strain factor",
     {2, 1, "Q-Z", 20, 1.2, 18000, 0, 0.05, {17810, 1, 150000, 0.005, 0.5, -1, 10000000, 0}},
     {{-0.365079065467795, -2.400000113993883},
      {-0.365079065467795, -2.400000113993883e-09},
      {0, 0},
      {365079.06546779507, 0.002400000113993883},
      {730158.1309355901, 0.01560000032186508},
      {1095237.1964033851, 0.050399999320507045},
      {1314284.6008674095, 0.08759999871253966},
      {1460316.2618711803, 0.12000000178813934},
      {1460316.2618711803, 1.2}},
     {3.6, 3, 4, 2, 0.8, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.956     1.000    20.000"},
    {"sand P-Y, selector 0",
     {3, 1, "P-Y", 2, 1, 19000, 0, 0.05, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-107045.75350021671, -0.16222248572250383},
      {-107038.2593422728, -0.05688320872891312},
      {-97272.22561735545, -0.01685428406782611},
      {-20097.434120143847, -0.0021067855084782637},
      {0, 0},
      {20097.434120143847, 0.0021067855084782637},
      {97272.22561735545, 0.01685428406782611},
      {107038.2593422728, 0.05688320872891312},
      {107045.75350021671, 0.16222248572250383}},
     {3, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.400     1.000     2.000"},
    {"sand P-Y, selector 1, strain factor of level 1",
     {3, 2, "P-Y", 5, 1, 19000, 0, 0.05, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-465963.2851835009, -0.20311460610965087},
      {-465930.6635956186, -0.07122200405059799},
      {-423419.7464515196, -0.021102816014991997},
      {-87482.83906808357, -0.0026378520018739996},
      {0, 0},
      {87482.83906808357, 0.0026378520018739996},
      {423419.7464515196, 0.021102816014991997},
      {465930.6635956186, 0.07122200405059799},
      {465963.2851835009, 0.20311460610965087}},
     {2.5, 2.5, 4, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     0.556     1.000     5.000"},
    {"sand T-Z, friction angle in range",
     {3, 1, "T-Z", 10, 1, 19000, 0, 0.05, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-134628.5434812158, -0.5025400074664503},
      {-134628.5434812158, -0.0025400000158697367},
      {0, 0},
      {134628.5434812158, 0.0025400000158697367},
      {134628.5434812158, 0.5025400074664503}},
     {3, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 35, 0},
     " ForceFac, DispFac and Depth:     1.000     1.000    10.000"},
    {"sand T-Z, friction angle out of range",
     {3, 1, "T-Z", 10, 1, 19000, 0, 0.05, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-99319.5255107052, -0.5025400074664503},
      {-99319.5255107052, -0.0025400000158697367},
      {0, 0},
      {99319.5255107052, 0.0025400000158697367},
      {99319.5255107052, 0.5025400074664503}},
     {3, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0},
     " ForceFac, DispFac and Depth:     0.738     1.000    10.000"},
    {"sand Q-Z, strain factor of level 2",
     {3, 1, "Q-Z", 20, 1.2, 19000, 0, 0.06, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-0.8253967254563114, -2.400000113993883},
      {-0.8253967254563114, -2.400000113993883e-09},
      {0, 0},
      {825396.7254563114, 0.002400000113993883},
      {1650793.4509126227, 0.01560000032186508},
      {2476190.176368934, 0.050399999320507045},
      {2971428.132926755, 0.08759999871253966},
      {3301586.9018252455, 0.12000000178813934},
      {3301586.9018252455, 12}},
     {3.6, 2, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0, 30, 0},
     " ForceFac, DispFac and Depth:     0.781     1.000    20.000"},
    {"dynamic P-Y displacement factor",
     {1, 2, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5, -1, 0, 0}},
     {{-20736.000823974613, -0.9439266009622633},
      {-20736.000823974613, -0.8328764111536646},
      {-69120.00274658203, -0.16657528223073295},
      {-48000, -0.055525094076910975},
      {0, 0},
      {48000, 0.055525094076910975},
      {69120.00274658203, 0.16657528223073295},
      {20736.000823974613, 0.8328764111536646},
      {20736.000823974613, 0.9439266009622633}},
     {3, 3, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0.1, 20000000, 0.45, 1800, 0, 0},
     " ForceFac, DispFac and Depth:     1.000     2.221     2.000"},
    {"dynamic T-Z factor without density",
     {3, 1, "T-Z", 10, 1, 19000, 0, 0.05, {19810, 1, 35, 25, 0, 10000000, 0}},
     {{-134628.5434812158, -1.1180233042800762},
      {-134628.5434812158, -0.005650852008640751},
      {0, 0},
      {134628.5434812158, 0.005650852008640751},
      {134628.5434812158, 1.1180233042800762}},
     {3, 3, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     1.000     2.225    10.000"},
    {"dynamic Q-Z factor limited to 4.5",
     {2, 1, "Q-Z", 20, 1.2, 18000, 0, 0.05, {17810, 1, 150000, 0.005, 0.5, -1, 10000000, 0}},
     {{-0.3816922495365142, -10.800000512972474},
      {-0.3816922495365142, -1.0800000512972474e-08},
      {0, 0},
      {381692.2495365142, 0.010800000512972474},
      {763384.4990730284, 0.07020000144839286},
      {1145076.7486095426, 0.2267999969422817},
      {1374092.0619304418, 0.3941999942064285},
      {1526768.998146057, 0.5400000080466271},
      {1526768.998146057, 5.3999999999999995}},
     {3.6, 0.2, 10, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     " ForceFac, DispFac and Depth:     1.000     4.500    20.000"},
};

class GroupCurves : public SoilUnits {};

TEST_F(GroupCurves, ScaledCurves) {
    for (const GroupRow& row : kGroupRows) {
        SCOPED_TRACE(row.name);
        int np = -1, ierr = 0;
        CurveTable curve{};
        API_Soil_V0(row.req.get(), row.group, np, curve, ierr);
        EXPECT_EQ(ierr, 0);
        expect_curve(np, curve, row.expected);
        std::string term = terminal();
        ASSERT_GE(term.size(), 2u);
        term.pop_back();
        EXPECT_EQ(term.substr(term.rfind('\n') + 1), row.factors);
        const std::string pr = print();
        if (row.req.ksoil == 3)
            EXPECT_EQ(pr, "");
        else
            EXPECT_EQ(pr.substr(0, 10), "\n  PGLTMF=");
    }
}

// The whole output of the first row: the working vector on the terminal
// (clay order: values 3, 4, 5, 6, 1, 2, 7 .. 18), the factors of PGF on the
// print unit, the factors applied on the terminal.
TEST_F(GroupCurves, Lines) {
    const GroupRow& row = kGroupRows[0];
    int np = 0, ierr = 0;
    CurveTable curve{};
    API_Soil_V0(row.req.get(), row.group, np, curve, ierr);
    std::string expected = "\n\n PGF-CLAY :  Contents of Data2  \n";
    const double data2[18] = {0, 0, 0, 2, 3, 3};
    for (int i = 1; i <= 18; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, " Data2 parameter no:%3d : %12.3f\n", i, data2[i - 1]);
        expected += line;
    }
    expected += " ForceFac, DispFac and Depth:     0.400     1.000     2.000\n";
    EXPECT_EQ(terminal(), expected);
    EXPECT_EQ(print(), "\n  PGLTMF=     0.400  PGDMF=     1.000\n");

    // Sand prints its own heading and its order (values 3, 19, 6, 1, 2, ...).
    const GroupRow& sand = kGroupRows[12];
    API_Soil_V0(sand.req.get(), sand.group, np, curve, ierr);
    const std::string term = terminal();
    EXPECT_EQ(term.substr(0, 35), "\n\n PGF-SAND :  Contents of Data2  \n");
    EXPECT_NE(term.find(" Data2 parameter no:  2 :       35.000\n"), std::string::npos);
    EXPECT_EQ(print(), "");
}

// A spacing of at most 1e-8 leaves the curve as it is, without a line.
TEST_F(GroupCurves, NoGroup) {
    const GroupRow& row = kGroupRows[0];
    std::array<double, 20> group = row.group;
    group[0] = 1e-8;
    int np = 0, np_single = 0, ierr = 0;
    CurveTable curve{}, single{};
    API_Soil_V0(row.req.get(), group, np, curve, ierr);
    API_Soil_V0(row.req.get(), {}, np_single, single, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(np, np_single);
    EXPECT_EQ(curve, single);
    EXPECT_EQ(terminal(), "");
    EXPECT_EQ(print(), "");
}

TEST_F(GroupCurves, Liquefaction) {
    GroupRow row = kGroupRows[10];  // sand P-Y
    row.group[19] = 1;
    int np = 0, ierr = 0;
    CurveTable curve{}, single{};
    API_Soil_V0(row.req.get(), row.group, np, curve, ierr);
    EXPECT_EQ(ierr, 0);
    API_Soil_V0(row.req.get(), {}, np, single, ierr);
    for (int p = 0; p < np; ++p) EXPECT_TRUE(close(curve[2 * p], single[2 * p] * sgl(0.01f)));
    EXPECT_EQ(print(),
              "\n*** WARNING: LIQUFACTION RISK IN SAND LAYER***\n"
              "\n*** SOIL RESISTANCE MIGHT BE TOO LOW ***\n");
    const std::string term = terminal();
    EXPECT_NE(term.find(" ForceFac, DispFac and Depth:     0.010     1.000     2.000\n"),
              std::string::npos);
}

// The constant factors R of the skin friction (1 - 0.155 e^-0.16) and of the
// end bearing (1 - 0.35 e^-1.6), seen where X sits at 1.
TEST_F(GroupCurves, ConstantFactors) {
    const GroupDisp xpg{};
    double ff = 0, df = 0;
    int ierr = 0;
    GroupData sand{};  // sand: u = 0 puts the polynomial below 1, X = 1
    sand[1] = 30;      // friction angle
    sand[3] = 3;       // spacing
    PGMSAND("T-Z", xpg, sand, ff, df, kPrint, ierr);
    EXPECT_NEAR(ff, 0.8679177, 5e-8);
    EXPECT_EQ(df, 1.0);
    GroupData clay{};  // soft clay, selector 0: X = (u - 1) / pi + 0.5, limited to 1
    clay[4] = 3;
    clay[5] = 10;
    PGMCSOFT("Q-Z", xpg, clay, ff, df, kPrint, ierr);
    EXPECT_NEAR(ff, 0.9293362, 5e-8);
    EXPECT_EQ(ierr, 0);
    PGMCSTIF("R-Z", xpg, clay, ff, df, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(print(), "\n  **** ILLEGAL FORCE DIRECTION ****\n");
}

// Failures of the group step: the line of the cause, then the chain of the
// group step and of the curve.
TEST_F(GroupCurves, Failures) {
    const std::string chain = "\n  *** ERROR IN API_PilGrp ***\n\n  *** ERROR IN API_Soil ***\n";
    const std::array<double, 20> group = {3, 3};
    struct Case {
        const char* name;
        Req req;
        std::array<double, 20> group;
        std::string print;
    };
    const std::vector<Case> cases = {
        {"soft clay above 100 kPa",
         {1, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 150000, 0.01, 0.5}},
         group,
         "\n  *** API CODE93: ERROE IN USING SOFT CLAY APPROACH        ERROR REFERS.TO:SOIL "
         "TYPE SELECTION OR SUSTIF VALUE\n" +
             chain},
        {"stiff clay below 100 kPa",
         {2, 1, "T-Z", 2, 1, 18000, 0, 0.05, {17810, 1, 50000, 0.01, 0.5}},
         group,
         "\n  ***API CODE 93: ERROR IN USING STIFF CLAY APPROACH         ERROR REFS. TO: SOIL "
         "TYPE SELECTION OR SUSTIF VLAUE\n" +
             chain},
        {"clay tip with QPLim 0",
         {1, 1, "Q-Z", 20, 1, 18000, 0, 0.05, {17810, 1, 100000, 0.01, 0.5, -1, 0}},
         group,
         "\n  *** API 93  CODE: ERROR IN TIP RESISTANCE DATAIERR=    1\n" + chain},
        {"lateral selector 4",
         {3, 1, "P-Y", 2, 1, 19000, 0, 0.05, {19810, 1, 35, 25}},
         {3, 3, 0, 0, 0, 4},
         "\n  *** Illegal Pile-Group Selector, Value  6 =       4\n" + chain},
        {"clay end-bearing selector 3",
         {2, 1, "Q-Z", 20, 1, 18000, 0, 0.05, {17810, 1, 100000, 0.01, 0.5, -1, 1e7}},
         {3, 3, 0, 3},
         "\n  *** Illegal Pile-Group Selector, Value  4 =       3\n" + chain},
        {"spacing ratio without a logarithm",
         {1, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5}},
         {3, -1},
         "\n  *** Pile-Group Factors Not Defined For These Group Values ***\n" + chain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int np = 5, ierr = 0;
        CurveTable curve{};
        API_Soil_V0(c.req.get(), c.group, np, curve, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(np, 0);
        EXPECT_EQ(print(), c.print);
        terminal();
    }
    // 100 kPa passes both strength checks.
    for (int ksoil : {1, 2}) {
        int np = 0, ierr = 0;
        CurveTable curve{};
        const Req req{ksoil, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 100000, 0.01, 0.5}};
        API_Soil_V0(req.get(), group, np, curve, ierr);
        EXPECT_EQ(ierr, 0);
    }
}

// The type checks of the group routines, reached directly.
TEST_F(GroupCurves, TypeChecks) {
    GroupDisp xpg{};
    double ff = 0, df = 0;
    int ierr = 0;
    PGF(4, 1, "P-Y", xpg, GroupData{}, ff, df, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    PGF(1, 0, "P-Y", xpg, GroupData{}, ff, df, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(print(),
              "\n  *** Illegal Soil Type, iSoilTyp =       4\n"
              "\n  *** Illegal Load Type, iLoadTyp =       0\n");
    Req req{0, 1, "P-Y", 2, 1, 18000, 0, 0.05, {17810, 1, 20000, 0.01, 0.5}};
    ierr = 0;
    API_SoilPG(req.get(), xpg, ierr);
    req.ksoil = 1;
    req.iload = 5;
    API_SoilPG(req.get(), xpg, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(print(),
              "\n  *** Illegal Soil Type, iSoilTyp =       0\n"
              "\n  *** Illegal Load Type, iLoadTyp =       5\n");
    EXPECT_EQ(terminal(), "");
}

// The characteristic displacements: clay yc and 10 D; sand y_ref of the group
// form (3.8 A pu D F / kZ, at most 10 D) and 100 y_ref.
TEST_F(GroupCurves, CharacteristicDisplacements) {
    GroupDisp xpg{};
    int ierr = 0;
    const Req clay{2, 1, "P-Y", 2, 1.5, 18000, 0, 0.05, {17810, 1, 150000, 0.02, 0.5}};
    API_SoilPG(clay.get(), xpg, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(close(xpg[1], 2.5 * 0.02 * 1.5));
    EXPECT_EQ(xpg[2], 15.0);
    const Req sand{3, 1, "P-Y", 2, 1, 19000, 0, 0.05, {19810, 1, 35, 25}};
    API_SoilPG(sand.get(), xpg, ierr);
    EXPECT_TRUE(close(xpg[1], 0.021067854770847137));
    EXPECT_TRUE(close(xpg[2], 100 * xpg[1]));
    // No displacements for the axial curves.
    const Req tz{3, 1, "T-Z", 2, 1, 19000, 0, 0.05, {19810, 1, 35, 25}};
    API_SoilPG(tz.get(), xpg, ierr);
    EXPECT_EQ(xpg, (GroupDisp{0, 0, 0}));
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(print(), "");
    EXPECT_EQ(terminal(), "");
}

}  // namespace
}  // namespace korvane
