#include "properties/section_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/properties/section_test_support.h"

namespace korvane {
namespace {

using testing_support::expect_rel;
using testing_support::PrintUnit;
using testing_support::Reals;

using testing::kPrint;
// A value the routines never write: slots still holding it were left alone.
constexpr double kUntouched = 777.0;

Reals vector_of(std::size_t n) {
    Reals r(n, {});
    for (double& x : r.v) x = kUntouched;
    return r;
}

struct Expected {
    std::size_t slot;
    double value;
};

void expect_slots(const Reals& prop, const std::vector<Expected>& table, const std::string& what,
                  double rel = 1e-6) {
    for (const Expected& e : table) {
        expect_rel(prop(e.slot), e.value, rel, what + " slot " + std::to_string(e.slot));
    }
}

const std::vector<std::string> kGeo2crLine = {"", "  *** ERROR IN GEO2CR ***"};

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using SectionProperties = PrintUnit;

// A pipe of D = 1.0, Di = 0.9, T = 0.05 against the textbook annulus
// (A = pi/4 (D^2 - Di^2), Ix = pi/32 (D^4 - Di^4), Zp = (D^3 - Di^3)/6) and
// the coefficients worked out by hand for r = Dm / T = 19.
TEST_F(SectionProperties, PipeAgainstTextbookValues) {
    const std::vector<Expected> pipe = {
        {1, 0.14922565104551513},  {2, 0.03376230354904781}, {3, 0.016881151774523904},
        {4, 0.016881151774523904}, {5, 0.045166666666666654}, {6, 0.045166666666666654},
        {7, 0.0747504875624675},   {8, 0.0747504875624675},   {9, 0.07088218424661968},
        {10, 0.95},                {11, 0.05},                {12, 0.02579908649999999},
        {13, 0.02579908649999999}, {14, -0.6643641672838133}, {15, -0.6643641672838133},
        {16, 2.524098486492402},   {17, 1.546507640828769},   {18, 3.141592653589793}};
    // The complete row, and rows missing one of Di, D and T.
    const double rows[][3] = {{0.9, 1.0, 0.05}, {0.0, 1.0, 0.05}, {0.9, 0.0, 0.05}, {0.9, 1.0, 0.0}};
    for (const auto& r : rows) {
        Reals geo(99, {r[0], r[1], r[2]});
        Reals prop = vector_of(20);
        int ierr = 0;
        GEO2CR(geo, prop, 1, kPrint, ierr);
        const std::string what = "pipe " + std::to_string(r[0]) + " " + std::to_string(r[1]) + " " +
                                 std::to_string(r[2]);
        ASSERT_EQ(ierr, 0) << what;
        expect_slots(prop, pipe, what);
        EXPECT_EQ(prop(19), 0.0);
        EXPECT_EQ(prop(20), 0.0);
        // The caller's row is not changed by completing it.
        EXPECT_EQ(geo(1), r[0]);
        EXPECT_EQ(geo(2), r[1]);
    }
    EXPECT_TRUE(printed().empty());

    // Shear factors given: Asy scales with SFY, Asz with SFZ.
    Reals geo(99, {0.9, 1.0, 0.05, 0.5, 2.0});
    Reals prop = vector_of(20);
    int ierr = 0;
    TUBCRO(geo, prop, kPrint, ierr);
    expect_rel(prop(7), 0.5 * 0.0747504875624675, 1e-6, "Asy");
    expect_rel(prop(8), 2.0 * 0.0747504875624675, 1e-6, "Asz");
}

TEST_F(SectionProperties, PipeWithInconsistentWallFails) {
    // T = 0.06 against (D - Di) / 2 = 0.05: outside 0.99 .. 1.01.
    Reals geo(99, {0.9, 1.0, 0.06});
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(geo, prop, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const std::string cdt = "    CDT =      0.900     1.000     0.060" + [] {
        std::string zeros;
        for (int k = 0; k < 12; ++k) zeros += "     0.000";
        return zeros;
    }();
    EXPECT_EQ(printed(), joined({"", "", " * ERROR   IN ROUTINE TUBCRO - INCORRECT GEOMETRY DATA", cdt},
                                kGeo2crLine));

    // The same routine alone sets its status to -1 and writes only its lines.
    ierr = 0;
    Reals negative(99, {-0.1, 1.0, 0.55});
    TUBCRO(negative, prop, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(printed().size(), 4u);

    // GEO2CR decrements the caller's status.
    ierr = -3;
    GEO2CR(geo, prop, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -4);
}

// A tapered pipe: word 20 = -123 asks for the sections at both ends as well.
TEST_F(SectionProperties, TaperedPipeEndBlocks) {
    const double a_end1 = 0.14922565104551513;  // D 1.0, Di 0.9
    const double a_end2 = 0.11780972450961726;  // D 0.8, Di 0.7
    const double a_mean = 0.13351768777756615;  // D 0.9, Di 0.8

    Reals geo(99, {0.9, 1.0, 0.05, 0.0, 0.0, 0.8});
    geo.v[19] = -123.0;
    Reals prop = vector_of(60);
    int ierr = 0;
    GEO2CR(geo, prop, 1, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop(1), a_mean, 1e-6, "block 1");
    EXPECT_EQ(prop(20), 1.0);
    expect_rel(prop(21), a_end1, 1e-6, "block 2");
    expect_rel(prop(30), 0.95, 1e-12, "block 2 Dm");
    EXPECT_EQ(prop(40), 0.0);
    expect_rel(prop(41), a_end2, 1e-6, "block 3");
    expect_rel(prop(50), 0.75, 1e-12, "block 3 Dm");
    EXPECT_EQ(prop(60), 0.0);
    EXPECT_EQ(geo(6), 0.8);  // the caller's row is unchanged

    // Without the request only block 1, from the mean diameter, flag 0.
    geo.v[19] = 0.0;
    prop = vector_of(60);
    GEO2CR(geo, prop, 1, kPrint, ierr);
    expect_rel(prop(1), a_mean, 1e-6, "block 1 alone");
    EXPECT_EQ(prop(20), 0.0);
    EXPECT_EQ(prop(21), kUntouched);
    EXPECT_EQ(prop(41), kUntouched);

    // A prismatic pipe with the request: block 1 only, flag 0.
    Reals straight(99, {0.9, 1.0, 0.05});
    straight.v[19] = -123.0;
    prop = vector_of(20);
    GEO2CR(straight, prop, 1, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(prop(20), 0.0);

    // End blocks into a vector of 20 reals would write past it.
    geo.v[19] = -123.0;
    prop = vector_of(20);
    EXPECT_THROW(GEO2CR(geo, prop, 1, kPrint, ierr), std::out_of_range);
}

// A symmetric I-profile 300 x 200 with 10 mm web and 20 mm flanges against
// the textbook values (Iy = (B H^3 - (B - tw) hw^3) / 12, Zpy = B tf (H - tf)
// + tw hw^2 / 4, shear areas I t / Q).
TEST_F(SectionProperties, SymmetricIProfile) {
    Reals geo(99, {0.3, 0.01, 0.2, 0.02, 0.2, 0.02});
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(geo, prop, 2, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_slots(prop,
                 {{1, 0.0106},
                  {2, 1.4993332180000002e-06},
                  {3, 0.00017171333333333325},
                  {4, 2.6688333333333337e-05},
                  {5, 0.001289},
                  {6, 0.0004065},
                  {7, 0.005252316523165232},
                  {8, 0.002664287561417118},
                  {9, 0.0026},
                  {10, 1.38},
                  {11, 0.26},
                  {12, 0.0026},
                  {13, 0.004},
                  {14, 0.13},
                  {16, 0.5},
                  {17, 0.5}},
                 "I-profile");
    EXPECT_EQ(prop(15), kUntouched);  // symmetric: slot 15 not written
    EXPECT_EQ(prop(20), 0.0);
}

TEST_F(SectionProperties, IProfileBottomFlangeDefaults) {
    // BB = BT and TB = 0: symmetric, TB taken as TT in the area and the
    // moments (the web height stays H - TT - 0).
    Reals geo(99, {0.3, 0.01, 0.2, 0.02, 0.2, 0.0});
    Reals prop = vector_of(20);
    int ierr = 0;
    ICROSS(geo, prop, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop(1), 0.0108, 1e-9, "area");
    expect_rel(prop(4), 2.6690000000000007e-05, 1e-9, "Iz");
    expect_rel(prop(13), 0.004, 1e-12, "At");

    // BB = 0 and TB = 0: unsymmetric, and the bottom flange is not positive.
    Reals bad(99, {0.3, 0.01, 0.2, 0.02, 0.0, 0.0});
    ierr = 0;
    GEO2CR(bad, prop, 2, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    std::vector<std::string> want = {"", "", " * ERROR   IN ROUTINE ICROSS - INCORRECT GEOMETRY:",
                                     " H      =       0.300", " TY     =       0.010",
                                     " BT     =       0.200", " TT     =       0.020",
                                     " BB     =       0.000", " TB     =       0.000",
                                     " SFY    =       0.000", " SFZ    =       0.000",
                                     " Dummy  =       0.000", " BFY    =       0.000",
                                     " BFZ    =       0.000", " H2     =       0.000",
                                     " BT2    =       0.000", " BB2    =       0.000",
                                     " Dummy  =       0.000"};
    EXPECT_EQ(printed(), joined(want, kGeo2crLine));
}

TEST_F(SectionProperties, UnsymmetricIProfile) {
    // Flanges 0.3 and 0.2 wide, both 0.02 thick, web 0.36 x 0.01: the plastic
    // neutral axis lies 0.28 above the web's bottom (hand computation of the
    // unsymmetric plastic modulus with the flanges at the web's edges).
    Reals geo(99, {0.4, 0.01, 0.3, 0.02, 0.2, 0.02});
    Reals prop = vector_of(20);
    int ierr = 0;
    ICROSS(geo, prop, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(prop(15), -1.0);
    expect_rel(prop(1), 0.0136, 1e-12, "area");
    expect_rel(prop(5), 0.36 * (0.0018 * (49.0 / 81.0) + 0.0018 * (4.0 / 81.0) + 0.006 * (2.0 / 9.0) +
                                0.004 * (7.0 / 9.0)),
               1e-9, "Zpy");
    // Iy about the centroid, from the three plates by the parallel-axis rule
    // (top flange, web, bottom flange measured from the top face).
    expect_rel(prop(3), 0.00038959568627451, 1e-9, "Iy");

    // A stale -1 in slot 15 of a reused vector does not turn a symmetric
    // profile's plastic modulus into the unsymmetric one.
    Reals sym(99, {0.3, 0.01, 0.2, 0.02, 0.2, 0.02});
    ICROSS(sym, prop, kPrint, ierr);
    expect_rel(prop(5), 0.001289, 1e-9, "Zpy after an unsymmetric profile");
}

TEST_F(SectionProperties, WebShearFactorBranches) {
    struct Case {
        double hw, tw, expected;
    };
    // E = 2.1E11, FY = 4.2E8: s = 50 for k = 5.
    const Case cases[] = {{50.0, 1.0, 1.0},                    // C = 1, capped at 1.0
                          {60.0, 1.0, 0.9526279441628825},     // 1.1 s / lambda
                          {100.0, 1.0, 0.39230950791435065},   // 1.51 k E / (lambda^2 FY)
                          {300.0, 1.0, 0.017435978129526696}}; // lambda >= 260: k = 2
    for (const Case& c : cases) {
        expect_rel(WEBSHR(c.hw, c.tw, 2.1e11, 4.2e8), c.expected, 1e-12,
                   "lambda " + std::to_string(c.hw / c.tw));
    }

    // BFZ = -1 on a profile with hw / TY = 100 takes the factor from WEBSHR;
    // BFY = 0 becomes 0.5.
    Reals geo(99, {1.04, 0.01, 0.3, 0.02, 0.3, 0.02, 0, 0, 0, 0.0, -1.0});
    Reals prop = vector_of(20);
    int ierr = 0;
    ICROSS(geo, prop, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(prop(16), 0.5);
    expect_rel(prop(17), 0.39230950791435065, 1e-12, "BFZ");
}

TEST_F(SectionProperties, TaperedIProfileAndBoxEndBlocks) {
    // I-profile with H2 only: BT2 and BB2 are taken as BT and BB.
    Reals ip(99, {0.3, 0.01, 0.2, 0.02, 0.2, 0.02});
    ip.v[11] = 0.4;
    ip.v[19] = -123.0;
    Reals prop = vector_of(60);
    int ierr = 0;
    GEO2CR(ip, prop, 2, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop(1), 0.31 * 0.01 + 0.008, 1e-9, "mean section (H 0.35)");
    EXPECT_EQ(prop(20), 1.0);
    expect_rel(prop(21), 0.0106, 1e-9, "end 1 (H 0.3)");
    expect_rel(prop(41), 0.36 * 0.01 + 0.008, 1e-9, "end 2 (H 0.4)");
    EXPECT_EQ(prop(40), 0.0);
    EXPECT_EQ(prop(60), 0.0);

    // Box 0.4 x 0.3 with H2 = 0.5 and no B2: B2 is taken as B.
    Reals box(99, {0.4, 0.01, 0.02, 0.02, 0.3});
    box.v[9] = 0.5;
    box.v[19] = -123.0;
    prop = vector_of(60);
    GEO2CR(box, prop, 3, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop(1), 0.0202, 1e-9, "mean box (H 0.45)");
    EXPECT_EQ(prop(20), 1.0);
    expect_rel(prop(21), 0.0192, 1e-9, "end 1 box");
    expect_rel(prop(41), 0.0212, 1e-9, "end 2 box");
}

// A box 400 x 300 with 10 mm side walls and 20 mm plates against the
// textbook hollow rectangle (Bredt's torsion constant 4 Am^2 / sum(s/t)).
TEST_F(SectionProperties, BoxAgainstTextbookValues) {
    Reals geo(99, {0.4, 0.01, 0.02, 0.02, 0.3});
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(geo, prop, 3, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_slots(prop,
                 {{1, 0.0192},
                  {2, 0.0004626300952380952},
                  {3, 0.00051136},
                  {4, 0.00024144},
                  {5, 0.002928},
                  {6, 0.001944},
                  {7, 0.009935802469135804},
                  {8, 0.006985792349726779},
                  {9, 0.01 * 0.4 * 0.29 + 0.02 * 0.38 * 0.28},
                  {10, 0.29},
                  {11, 0.38},
                  {12, 0.01},
                  {13, 0.02},
                  {14, 1.4}},
                 "box");
    EXPECT_EQ(prop(15), kUntouched);
    EXPECT_EQ(prop(20), 0.0);

    // Side walls that meet: B - 2 TY not positive.
    Reals bad(99, {0.4, 0.15, 0.02, 0.02, 0.3});
    GEO2CR(bad, prop, 3, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    std::string cdt = "    CDT =      0.400     0.150     0.020     0.020     0.300";
    for (int k = 0; k < 10; ++k) cdt += "     0.000";
    EXPECT_EQ(printed(), joined({"", "", " * ERROR   IN ROUTINE BOXCRO  - INCORRECT GEOMETRY DATA", cdt},
                                kGeo2crLine));
}

TEST_F(SectionProperties, Bars) {
    // Round bar of diameter 0.1: the solid circle.
    Reals round(99, {1.0, 0.1});
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(round, prop, 13, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_slots(prop,
                 {{1, 0.007853981633974483},
                  {2, 9.817477042468105e-06},
                  {3, 4.9087385212340526e-06},
                  {4, 4.9087385212340526e-06},
                  {5, 0.00016666666666666672},
                  {6, 0.00016666666666666672},
                  {7, 0.75 * 0.007853981633974483},
                  {14, 0.3141592653589793}},
                 "round bar", 1e-9);

    // Rectangular bar, height c = 0.2, width d = 0.1.
    Reals rect(99, {2.0, 0.2, 0.1});
    prop = vector_of(20);
    GEO2CR(rect, prop, 13, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_slots(prop,
                 {{1, 0.02},
                  {2, 0.04 * 0.01 * 0.03125},
                  {3, 0.1 * 0.008 / 12.0},
                  {4, 0.2 * 0.001 / 12.0},
                  {5, 0.1 * 0.04 / 6.0},
                  {6, 0.2 * 0.01 / 6.0},
                  {7, 0.01},
                  {8, 0.01},
                  {14, 0.6}},
                 "rectangular bar", 1e-12);
    EXPECT_EQ(prop(9), kUntouched);
    EXPECT_TRUE(printed().empty());
}

TEST_F(SectionProperties, PipeInPipe) {
    // Outer pipe D 1.0, T 0.05; inner pipe D 0.5, T 0.02.
    Reals geo(99, {0.0, 1.0, 0.05, 0.5, 0.02});
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(geo, prop, 21, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop(1), 0.17938494051997714, 1e-6, "area");
    expect_rel(prop(3), 0.016881151774523904 + 3.14159265358979 / 64 * (0.0625 - std::pow(0.46, 4)), 1e-6,
               "Iy");
    EXPECT_EQ(prop(10), kUntouched);

    // An inner wall thicker than its radius.
    Reals bad(99, {0.0, 1.0, 0.05, 0.5, 0.3});
    GEO2CR(bad, prop, 21, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const auto lines = printed();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], " * ERROR   IN ROUTINE TUBCRO - INCORRECT GEOMETRY DATA");
    EXPECT_EQ(lines[3].substr(0, 40), "    CDT =     -0.100     0.500     0.300");
    EXPECT_EQ(lines[6], " * ERROR   IN ROUTINE PipnPip - INCORRECT GEOMETRY DATA");
    EXPECT_EQ(lines[7].substr(0, 60), "    CDT =      0.000     1.000     0.050     0.500     0.300");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 8, lines.end()), kGeo2crLine);
}

TEST_F(SectionProperties, WingProfileCopiesItsStoredProperties) {
    // Properties stored from word 10 on.
    Reals geo(99, {10.0});
    for (int j = 0; j < 9; ++j) geo.v[static_cast<std::size_t>(9 + j)] = j + 1.0;
    Reals prop = vector_of(20);
    int ierr = 0;
    GEO2CR(geo, prop, 6, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double> want = {1, 2, 3, 4, 6, 7, 8, 9, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(prop.v, want);

    // A position outside the row reads zeros.
    Reals outside(20, {95.0});
    prop = vector_of(20);
    GEOCPY(outside, prop, kPrint, ierr);
    EXPECT_EQ(prop.v, std::vector<double>(20, 0.0));
}

TEST_F(SectionProperties, OtherTypesLeaveTheVectorAlone) {
    Reals geo(99, {0.02, 1e-4, 2e-4, 3e-4});
    for (int type : {4, 0, 10, 11, 12, 16, 19, 20, 99}) {
        Reals prop = vector_of(20);
        int ierr = 0;
        GEO2CR(geo, prop, type, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(prop.v, vector_of(20).v) << "type " << type;
    }
    EXPECT_TRUE(printed().empty());
}

// Rows and vectors are usually reals of the work array: the second row of a
// TCRGEO of 99-real rows, the vector in a scratch array behind it.
TEST_F(SectionProperties, RowsOfTheWorkArray) {
    WorkArray work(2 * (2 * 99 + 20));
    for (Word& w : work.words()) w = 0;
    const RealView tcrgeo(work.words(), 1, 2 * 99);
    const RealView row = tcrgeo.from(100);
    row.set(1, 0.9);
    row.set(2, 1.0);
    row.set(3, 0.05);
    const RealView prop(work.words(), 2 * 99 + 1, 20);
    int ierr = 0;
    GEO2CR(row, prop, 1, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    expect_rel(prop[1], 0.14922565104551513, 1e-6, "area");
    EXPECT_EQ(tcrgeo[1], 0.0);  // the first row is untouched
}

TEST(EquivalentDiameters, TaperedPipesAndBoxes) {
    Reals pipe(99, {0.9, 1.0, 0.05, 0, 0, 0.8});
    expect_rel(DOUEQV(pipe, 1), 0.901849950564579, 1e-12, "outer");
    expect_rel(DINEQV(pipe, 1), 0.8020806277010644, 1e-12, "inner");
    Reals straight(99, {0.9, 1.0, 0.05});
    EXPECT_EQ(DOUEQV(straight, 1), 1.0);
    EXPECT_EQ(DINEQV(straight, 1), 0.9);

    Reals box(99, {0.4, 0.01, 0.02, 0.02, 0.3});
    expect_rel(DOUEQV(box, 3), 0.390882174604395, 1e-12, "box");
    box.v[9] = 0.5;
    box.v[10] = 0.2;
    expect_rel(DOUEQV(box, 3), 0.37424118990499383, 1e-12, "tapered box");
    EXPECT_EQ(DINEQV(box, 3), 0.0);
    EXPECT_EQ(DOUEQV(box, 2), 0.0);
}

}  // namespace
}  // namespace korvane
