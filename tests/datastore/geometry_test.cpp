/*
 * Runs small geometries with results worked out by hand through the distance, area, frame, angle,
 * arc, beam load and nearest point routines. The checks cover numbers, error codes and, for
 * failing input, the exact printed text. Tests built on GeometryLines capture that text; unit_take
 * hands it over and empties it, so a check of the whole text sees just what was printed since the
 * last take. Routines take numbers through Reals and views indexed from 1, while .v gives the
 * plain vector indexed from 0. Node, element and eccentricity numbers count from 1, with 0 for
 * none.
 */
#include "datastore/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/reals.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Reals;

using GeometryLines = testing::PrintAndTerminalCaptured;

// The axes are the rows of a matrix stored by columns, so the components of one axis lie three
// words apart: y[2] is compared with t[8]. It reads nine words, so it also serves the 12-word
// result of beam_axes_from_ends.
void expect_rows(RealView t, const double (&x)[3], const double (&y)[3], const double (&z)[3]) {
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(t[1 + 3 * j], x[j], 1e-12) << "x component " << j + 1;
        EXPECT_NEAR(t[2 + 3 * j], y[j], 1e-12) << "y component " << j + 1;
        EXPECT_NEAR(t[3 + 3 * j], z[j], 1e-12) << "z component " << j + 1;
    }
}

TEST(Geometry, DistancesAndAreas) {
    Reals a{0, 0, 0}, b{3, 4, 0}, c{3, 0, 0}, d{0, 4, 0};
    EXPECT_DOUBLE_EQ(DIST3D(a, b), 5.0);
    EXPECT_DOUBLE_EQ(HERON(3, 4, 5), 6.0);
    // The corner order matters for the quad below: a, c, b, d runs round the 3 by 4 rectangle,
    // giving 12, and this triangle is half of it.
    EXPECT_NEAR(TRIARE(a, c, b), 6.0, 1e-12);
    EXPECT_NEAR(QUADAR(a, c, b, d), 12.0, 1e-12);
    Reals poly{0, 0, 0, 3, 0, 0, 3, 4, 0, 0, 4, 0};
    EXPECT_NEAR(POLARE(4, poly), 12.0, 1e-12);
    // Two corners enclose nothing; the count decides how much of poly is used, though it holds
    // four points.
    EXPECT_EQ(POLARE(2, poly), 0.0);
    Reals v(3);
    CRSDIF(a, c, a, d, v);  // (3,0,0) × (0,4,0)
    EXPECT_EQ(v.v, (std::vector<double>{0, 0, 12}));
    // Distance of (1, 2, 0) from the x axis; a point on the line gives 0.
    Reals l1{0, 0, 0}, l2{10, 0, 0}, p{1, 2, 0}, on{4, 0, 0};
    EXPECT_NEAR(PTLDIS(l1, l2, p), 2.0, 1e-12);
    EXPECT_EQ(PTLDIS(l1, l2, on), 0.0);
    // GTXHIT gives where the point projects onto the line as a fraction of its length: x = 1 on a
    // line of length 10 is 0.1. A line whose ends coincide has no such fraction and yields 1000.
    EXPECT_NEAR(GTXHIT(l1, l2, p), 0.1, 1e-15);
    EXPECT_EQ(GTXHIT(l1, l1, p), 1000.0);
}

TEST(Geometry, TolerantComparisons) {
    struct Case {
        double a, b, tol;
        int expected;
    } const cases[] = {
        {100, 100.5, 0.01, 1}, {0, 1e-100, 0.01, 1}, {1, -1, 0.5, 0},  {0, 0, 0, 1},
        {1, 0, 0.5, 0},        {1, 0, 1.5, 1},       {1, 1.01, 0.01, 0}, {-2, -2.01, 0.01, 1},
    };
    // The pair 1 and 1.01 shows what the tolerance is relative to: 0.01 is less than 1% of 1.01,
    // but in doubles the difference is slightly more than 1% of 1, so they count as different. The
    // pair -2 and -2.01 differs by half a percent and passes. Zero against 1e-100 counts as equal,
    // while 1 against 0 needs a tolerance above 1.
    for (const Case& c : cases) {
        EXPECT_EQ(RELEQ(c.a, c.b, c.tol), c.expected) << c.a << " " << c.b << " " << c.tol;
        // REQTOL gives the same verdict as RELEQ but with -1 for equal; COOEQL and VEQTOL below
        // differ in the same way. A caller must not swap them if it tests for the value 1.
        EXPECT_EQ(REQTOL(c.a, c.b, c.tol), -c.expected);
    }
    // The second components differ by 0.0001 and pass at 1e-3, the third by 0.5 and fail, so the
    // result turns on the count of components compared. A count of 0 compares nothing and reports
    // equal.
    Reals a{1, 2, 3}, b{1, 2.0001, 3.5};
    EXPECT_EQ(COOEQL(a, b, 2, 1e-3), -1);
    EXPECT_EQ(COOEQL(a, b, 3, 1e-3), 0);
    EXPECT_EQ(COOEQL(a, b, 0, 0.0), -1);
    EXPECT_EQ(VEQTOL(a, b, 2, 1e-3), 1);
    EXPECT_EQ(VEQTOL(a, b, 3, 1e-3), 0);
    EXPECT_EQ(VEQTOL(a, b, 0, 0.0), 1);
}

TEST_F(GeometryLines, NodtraFrameAndBothZeroAxes) {
    Reals p1{1, 1, 1}, p2{3, 1, 1}, p3{1, 1, 5}, t(9);
    // A starting value other than 0 shows that NODTRA itself clears ierr on success.
    int ierr = 5;
    // The x axis runs from the first point to the second, and the third point fixes the side on
    // which z lies. Here p3 is straight above p1, so z points exactly at it and y completes the
    // right-handed frame.
    NODTRA(p1, p2, p3, t, 0, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    expect_rows(t, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});

    const std::string divide0 =
        "\n          **** ERROR IN NODTRA ****\n"
        "          Division by zero  ; DIVID =     0.000000\n\n";
    // With the first two points equal the x axis has length zero, and it is that length which is
    // reported as DIVID.
    NODTRA(p1, p1, p3, t, 0, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), divide0);
    // The third point on the line: no second axis, the same failure.
    Reals on{7, 1, 1};
    NODTRA(p1, p2, on, t, 0, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), divide0);
}

TEST_F(GeometryLines, NodtraTraceLines) {
    Reals p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 0, 1}, t(9);
    int ierr = 0;
    // Print level 1 gives just the entry and exit banners, so the whole text can be compared.
    // Level 3 adds the input points, the matrix and ierr, of which the checks below look for
    // selected parts.
    NODTRA(p1, p2, p3, t, 1, kPrint, ierr);
    EXPECT_EQ(unit_take(kPrint),
              "\n\n   *****   ENTERING ROUTINE    -    NODTRA       \n\n\n"
              "\n\n   *****    LEAVING ROUTINE    -    NODTRA       \n\n\n");
    NODTRA(p1, p2, p3, t, 3, kPrint, ierr);
    const std::string out = unit_take(kPrint);
    EXPECT_NE(out.find("   **  DEBUG INFO AFTER ENTERING  -  NODTRA  \n\n"
                       "       COORD1(1:3)  =     0.000000    0.000000    0.000000\n"),
              std::string::npos);
    EXPECT_NE(out.find("   **  DEBUG INFO BEFORE LEAVING  :  TTRANS  \n"
                       "       1.000000    0.000000    0.000000\n"),
              std::string::npos);
    EXPECT_NE(out.find("   **  DEBUG INFO BEFORE LEAVING  :  IERR =   0\n"), std::string::npos);
}

TEST_F(GeometryLines, BeamAxes) {
    // Each beam has an entry here: 0 means no local-axis vector, otherwise the number of a triple
    // in zloc. Beam 3 therefore uses (0, 1, 0).
    Word melloc[] = {0, 1, 2};
    Reals zloc{0, 0, 0, 0, 1, 0};  // vector 1 is zero: counts as none
    // Nine words for the axes, then three for the first end of the beam, which the shifted beam
    // below checks as 5 and 7 at .v[9] and .v[11].
    Reals tb(12);
    int ierr = 0;
    Reals horiz{0, 0, 0, 10, 0, 0};
    beam_axes_from_ends(1, melloc, zloc, horiz, tb, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    expect_rows(tb, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    beam_axes_from_ends(2, melloc, zloc, horiz, tb, kPrint, ierr);
    expect_rows(tb, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Reals vert{0, 0, 0, 0, 0, 10};
    // A beam along global z cannot take z as its guiding direction, so the frame is chosen
    // differently: local y falls on global x and local z on global y.
    beam_axes_from_ends(1, melloc, zloc, vert, tb, kPrint, ierr);
    expect_rows(tb, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    // Local-axis vector (0, 1, 0) on a beam along x: z becomes y.
    Reals shifted{5, 6, 7, 15, 6, 7};
    beam_axes_from_ends(3, melloc, zloc, shifted, tb, kPrint, ierr);
    expect_rows(tb, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    EXPECT_EQ(tb.v[9], 5.0);
    EXPECT_EQ(tb.v[11], 7.0);
    EXPECT_TRUE(unit_take(kPrint).empty());

    // A local-axis vector along the beam leaves no frame: the axes fail.
    Reals along{0, 0, 0, 0, 1, 0};
    beam_axes_from_ends(3, melloc, zloc, along, tb, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    // The failure is reported twice, first by NODTRA where the division fails and then under the
    // name BTRAN1, so the order of the lines shows the path of the error.
    EXPECT_EQ(unit_take(kPrint),
              "\n          **** ERROR IN NODTRA ****\n"
              "          Division by zero  ; DIVID =     0.000000\n\n"
              "\n  *** ERROR IN BTRAN1 ***\n");
}

TEST_F(GeometryLines, FramesOfThreePointsAndShells) {
    Reals p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0}, t(9);
    int ierr = 0;
    // In TRAN3P the third point lies on the y side of the x axis, whereas in NODTRA it lies on the
    // z side. Passing the same points to the other routine would turn the frame about x.
    TRAN3P(p1, p2, p3, t, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    expect_rows(t, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Reals on{2, 0, 0};
    TRAN3P(p1, p2, on, t, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(unit_take(kPrint).find("\n  *** ERROR IN TRAN3P ***\n"), std::string::npos);

    // A quad shell in the plane z = 2, node 2 with an eccentricity of +1 in y.
    Word mnpc[] = {1, 2, 3, 4, 1, 2, 5}, mpmnpc[] = {1, 5, 8}, melecc[] = {0, 1, 0, 0, 0, 0, 0};
    Reals tcoord{0, 0, 2, 2, -1, 2, 2, 2, 2, 0, 2, 2, 4, -2, 2};
    Reals ecc{0, 1, 0, 0, 0, 0, 0, 0, 0};
    Reals xl(12);
    ierr = 0;
    QTRANS(1, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, t, xl, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    expect_rows(t, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // Corners come back in the shell's own frame, measured from its first node. Node 2 at (2, -1,
    // 2) moves by +1 in y to (2, 0, 2), which becomes (2, 0, 0).
    EXPECT_EQ(xl.v, (std::vector<double>{0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}));
    // Element 2 has its three nodes on a line: no normal, QTRANS fails.
    QTRANS(2, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, t, xl, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(unit_take(kPrint).find("\n  *** ERROR IN QTRANS ***\n"), std::string::npos);
}

TEST_F(GeometryLines, PlaneDistances) {
    Reals p1{0, 0, 0}, p2{1, 0, 0}, p3{0, 1, 0}, p{0, 0, 5}, below{3, 3, -2};
    int ierr = 0;
    EXPECT_NEAR(P3DIST(p1, p2, p3, p, kPrint, ierr), 5.0, 1e-12);
    // The distance is signed: the three points in this order give a normal along +z, so a point at
    // z = -2 is at -2. Exchanging two of them would change the sign.
    EXPECT_NEAR(P3DIST(p1, p2, p3, below, kPrint, ierr), -2.0, 1e-12);
    // A distance equal to the tolerance still counts as in the plane; 4.9 just misses.
    EXPECT_EQ(INPLAN(p1, p2, p3, p, 5.0, kPrint, ierr), 1);
    EXPECT_EQ(INPLAN(p1, p2, p3, p, 4.9, kPrint, ierr), 0);
    EXPECT_EQ(ierr, 0);
    Reals on{5, 0, 0};
    // Without a plane the answer is 0 even for a tolerance of 100, so a caller must look at ierr
    // to tell this from a point that lies too far away.
    EXPECT_EQ(INPLAN(p1, p2, on, p, 100.0, kPrint, ierr), 0);
    EXPECT_EQ(ierr, -1);
    const std::string out = unit_take(kPrint);
    EXPECT_NE(out.find("\n  *** ERROR IN TRAN3P ***\n\n  *** ERROR IN P3DIST ***\n\n"
                       "  *** ERROR IN P3DIST ***\n"),
              std::string::npos);
}

TEST_F(GeometryLines, NormalOfThreePoints) {
    Reals p1{0, 0, 0}, p2{2, 0, 0}, p3{0, 3, 0}, v(3);
    Mk_Zloc(p1, p2, p3, v);
    // The edges give the cross product (0, 0, 6), which comes back scaled to length 1.
    EXPECT_EQ(v.v, (std::vector<double>{0, 0, 1}));
    EXPECT_TRUE(unit_take(kTerminalOut).empty());
    // Two equal points leave no normal. Mk_Zloc has no ierr to return, so the failure shows in the
    // text on the terminal unit, which is why this fixture captures that unit as well as kPrint.
    Mk_Zloc(p1, p2, p2, v);
    EXPECT_EQ(unit_take(kTerminalOut),
              " *** Error in Mk_Zloc         *** \n"
              " *** Error return from NORVEC *** \n"
              " P1    :      0.0000      0.0000      0.0000\n"
              " P2    :      2.0000      0.0000      0.0000\n"
              " P3    :      2.0000      0.0000      0.0000\n"
              " Vector:      0.0000      0.0000      0.0000\n");
}

TEST(Geometry, Angles) {
    EXPECT_NEAR(POLANG(0, 1), 1.5707963, 1e-7);
    EXPECT_NEAR(POLANG(0, -1), 4.712389, 1e-6);
    // The tolerance is tighter than the constant: full pi is about 3.6e-9 away from 3.14159265 and
    // would fail here. The check thus holds POLANG to the rounded constant, as the last quadrant
    // does for 6.2831853. Angles run counterclockwise from 0 up to a full turn, without negative
    // values.
    EXPECT_NEAR(POLANG(-1, 0), 3.14159265, 1e-12);
    EXPECT_NEAR(POLANG(-1, -1), 3.14159265 + std::asin(std::sqrt(0.5)), 1e-12);
    EXPECT_NEAR(POLANG(1, -1), 6.2831853 - std::asin(std::sqrt(0.5)), 1e-12);
    // The origin has no direction, and this value marks it in place of an angle.
    EXPECT_EQ(POLANG(0, 0), -9.9999e23);

    Reals u{1, 0, 0}, v{0, 2, 0}, zero{0, 0, 0};
    int ierr = 0;
    EXPECT_NEAR(VECANG(u, v, ierr), std::acos(0.0), 1e-15);
    EXPECT_EQ(ierr, 0);
    VECANG(u, zero, ierr);
    EXPECT_EQ(ierr, -1);
    // Parallel vectors whose computed cosine lies just above 1 give
    // acos(0.9999 c), not 0.
    Reals w{0.1, 0.1, 0.3};
    const double s = 0.1 * 0.1 + 0.1 * 0.1 + 0.3 * 0.3;
    const double c = s / (std::sqrt(s) * std::sqrt(s));
    // The case depends on rounding that lifts the cosine over 1; without that the checks below
    // would test nothing, so the test stops here.
    ASSERT_GT(c, 1.0);
    ierr = 0;
    EXPECT_DOUBLE_EQ(VECANG(w, w, ierr), std::acos(c * 0.9999));
    // acos(0.9999) is close to the square root of 0.0002, about 0.01414, so such parallel vectors
    // appear almost one degree apart.
    EXPECT_NEAR(VECANG(w, w, ierr), 0.01414, 1e-5);
    Reals a1{0, 0, 0}, a2{1, 1, 0}, b1{5, 5, 5}, b2{5, 6, 5};
    // Just the directions (1, 1, 0) and (0, 1, 0) count, giving 45 degrees; these two lines do not
    // meet in space.
    EXPECT_NEAR(LINANG(a1, a2, b1, b2, ierr), std::acos(std::sqrt(0.5)), 1e-15);
    EXPECT_EQ(ierr, 0);
}

TEST_F(GeometryLines, CirclesAndArcs) {
    Reals p1{1, 0, 0}, p2{0, 1, 0}, p3{-1, 0, 0};
    EXPECT_NEAR(RAD3PT(p1, p2, p3, kPrint), 1.0, 1e-12);
    Reals q1{0, 0, 0}, q2{1, 1, 1}, q3{3, 3, 3};
    // Three distinct points on a straight line have no finite radius and give 1e10 instead of an
    // error.
    EXPECT_EQ(RAD3PT(q1, q2, q3, kPrint), 1e10);
    // First and third points together: no frame, -1.
    EXPECT_EQ(RAD3PT(q1, q2, q1, kPrint), -1.0);
    EXPECT_NE(unit_take(kPrint).find("**** ERROR IN NODTRA ****"), std::string::npos);

    Reals a{0, 0, 0}, b{2, 0, 0}, tiny{1e-12, 0, 0};
    // The arc is 2 r asin(chord / 2r): chord 2 and radius 2 give 4 asin(0.5). For a tiny chord the
    // chord itself is returned as the length.
    EXPECT_NEAR(ARCLEN(a, b, 2.0, kPrint), 4.0 * std::asin(0.5), 1e-15);
    EXPECT_EQ(ARCLEN(a, tiny, 2.0, kPrint), 1e-12);
    EXPECT_NEAR(ARCLEN(a, b, 1.0, kPrint), std::acos(-1.0), 1e-15);  // half a circle
    EXPECT_TRUE(unit_take(kPrint).empty());
    // A chord of 2 does not fit in a circle of diameter 1. The ratio 2 is held at half a circle,
    // 0.5 pi, and a warning is printed; the ratio of exactly 1 above passes without one.
    EXPECT_NEAR(ARCLEN(a, b, 0.5, kPrint), 0.5 * std::acos(-1.0), 1e-15);
    EXPECT_EQ(unit_take(kPrint),
              " *** Warning from routine ARCLEN ***  Chord / diameter :    2.000000\n");
}

TEST_F(GeometryLines, ElementCoordinates) {
    // Element 1: a four-node shell; element 2: a beam with eccentricities.
    Word mnpc[] = {1, 2, 3, 4, 1, 3}, mpmnpc[] = {1, 5, 7}, melecc[] = {0, 0, 0, 0, 1, 2};
    Word meltyp[] = {24, 15};
    Reals tcoord{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // Eccentricity 1: words 1..3 only; 2: words 4..9 set, so 8, 3, 4 apply.
    Reals ecc{0, 0, 1, 0, 0, 0, 0, 0, 0, 9, 9, 2, 3, 0, 0, 0, 5, 0};
    Reals x(6);
    int ierr = 0;
    // The last two numbers are the words per eccentricity row and the greatest number of nodes.
    // Here x has room for two nodes, so the four-node shell is cut to its first two with a
    // warning, while ierr stays 0.
    COOELM(1, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(x.v, (std::vector<double>{0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(unit_take(kPrint),
              "\n\n *** Warning from routine COOELM ***\n\n\n"
              "   Number of nodes per element ecceded !\n"
              "   Actual element number, (internal) :          1\n"
              "   Actual number of element nodes    :          4\n"
              "   Max number of element nodes       :          2\n");
    COOELM(2, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, kPrint, ierr);
    // Node 3 at (1, 1, 0) moves by (5, 2, 3). The 9s in words 1 and 2 of its row would show up
    // here if the wrong words were read.
    EXPECT_EQ(x.v, (std::vector<double>{0, 0, 1, 1 + 5, 1 + 2, 0 + 3}));
    // With rows of 3 words, eccentricity 2 is words 4..6.
    COOELM(2, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 3, 2, kPrint, ierr);
    EXPECT_EQ(x.v, (std::vector<double>{0, 0, 1, 1, 1, 0}));
    EXPECT_EQ(ierr, 0);

    double len = -1;
    const ElementPlacement placement{.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc};
    BEMLEN(2, len, placement, meltyp, 3, kPrint, ierr);
    // With rows of 3 words the ends are (0, 0, 1) and (1, 1, 0), hence the square root of 3.
    // Element 1 is not a beam and gets length 0, replacing the value left by this call.
    EXPECT_NEAR(len, std::sqrt(3.0), 1e-15);
    BEMLEN(1, len, placement, meltyp, 3, kPrint, ierr);
    EXPECT_EQ(len, 0.0);

    // IEL below 1 reads nothing and fails; so does a node beyond TCOORD.
    x.v.assign(6, 7.0);
    COOELM(0, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "\n\n *** ERROR   IN ROUTINE COOELM ***\n");
    EXPECT_EQ(x.v, std::vector<double>(6, 7.0));
    // TCOORD holds four nodes, so node 9 lies outside it and gives -2, apart from the -1 for a bad
    // element number.
    Word bad[] = {1, 9}, bad_ptr[] = {1, 3};
    COOELM(1, x, {.mnpc = bad, .mpmnpc = bad_ptr, .melecc = std::span<Word>(melecc, 2), .tcoord = tcoord, .ecc = ecc},
           9, 2, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
}

// Each station carries three load directions. fint holds forces and moments in groups of three, in
// the order F1, M1, F2, M2, and eqv holds the equivalent load at end 1, then at end 2.
TEST_F(GeometryLines, EquivalentBeamLoad) {
    Reals xpos{0, 4}, val{2, 0, -1, 2, 0, -1}, fint(12), eqv(6);
    for (int itype : {1, 2}) {
        int ierr = 0;
        LDCONV(4.0, 2, xpos, val, itype, fint, eqv, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        // The end forces and moments are those of a beam of length 1: a constant load of 2 gives
        // 2/2 = 1 and 2/12 = 1/6, whatever the real length of 4.
        EXPECT_NEAR(fint.v[0], 1.0, 1e-7);  // F1 of direction 1
        EXPECT_NEAR(fint.v[6], 1.0, 1e-7);  // F2
        EXPECT_NEAR(fint.v[3], 1.0 / 6, 1e-7);  // M1
        EXPECT_NEAR(fint.v[9], 1.0 / 6, 1e-7);  // M2
        EXPECT_NEAR(eqv.v[0], 2.0, 1e-5);
        EXPECT_NEAR(eqv.v[3], 2.0, 1e-5);
        EXPECT_NEAR(eqv.v[2], -1.0, 1e-5);
        EXPECT_NEAR(eqv.v[5], -1.0, 1e-5);
    }
    // A linear load given at three stations comes back as its end values.
    Reals xp3{0, 1, 3}, v3{1, 0, 0, 2, 0, 0, 4, 0, 0};
    int ierr = 0;
    LDCONV(3.0, 3, xp3, v3, 1, fint, eqv, kPrint, ierr);
    EXPECT_NEAR(eqv.v[0], 1.0, 1e-6);
    EXPECT_NEAR(eqv.v[3], 4.0, 1e-6);
    // A load piecewise constant over half the beam.
    Reals xp4{0, 1, 1, 2}, v4{1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    LDCONV(2.0, 4, xp4, v4, 1, fint, eqv, kPrint, ierr);
    EXPECT_NEAR(fint.v[0], 13.0 / 32, 1e-7);
    EXPECT_NEAR(fint.v[6], 3.0 / 32, 1e-7);
    EXPECT_TRUE(unit_take(kPrint).empty());

    LDCONV(0.0, 2, xpos, val, 1, fint, eqv, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint),
              "\n  *** ERROR IN LDCONV ***\n\n\n   Illegal beam length:  0.00000E+00\n");
    Reals far{0, 4.3};
    LDCONV(4.0, 2, far, val, 1, fint, eqv, kPrint, ierr);
    EXPECT_EQ(ierr, -2);
    EXPECT_EQ(unit_take(kPrint),
              "\n  *** ERROR IN LDCONV ***\n\n\n"
              "   Distance from beam_end to load       \n"
              "   is greater than the beam_length      \n"
              "   or negative !!!                      \n\n"
              "   Beam length            :   0.40000E+01\n"
              "   Distance from beam end :   0.43000E+01\n");
}

TEST(Geometry, NearestPoints) {
    Reals pts{0, 0, 0, 1, 0, 0, 1, 0, 0, 5, 0, 0, 2, 0, 0};
    Reals p{0.9, 0, 0};
    // Nodes 2 and 3 share one place, 0.1 from p; the lower number wins. No points at all gives 0.
    EXPECT_EQ(NEARST(p, pts, 5), 2);
    EXPECT_EQ(NEARST(p, pts, 0), 0);
    // For NEARPT a flag of 1 admits a point, leaving nodes 1, 4 and 5. For NEARNK below a 1 leaves
    // the point out, so the same array means the opposite there.
    Word flags[] = {1, 0, 0, 1, 1};
    EXPECT_EQ(NEARPT(p, pts, 5, flags), 1);
    Word none[] = {0, 0, 0, 0, 0};
    EXPECT_EQ(NEARPT(p, pts, 5, none), 0);

    Word skip[] = {0, 0, 0, 0, 1};
    Word idx[7] = {9, 9, 9, 9, 9, 9, 9};
    NEARNK(p, pts, 5, 7, idx, skip);
    // Ordered by distance 0.1, 0.1, 0.9 and 4.1, with node 5 skipped. The slots left over are set
    // to 0, replacing the 9s.
    EXPECT_EQ(std::vector<Word>(idx, idx + 7), (std::vector<Word>{2, 3, 1, 4, 0, 0, 0}));

    // Nodes carrying an element of type 15: node 1 (element 1), node 4 (2).
    Word meltyp[] = {15, 15, 24};
    Word ncnt[] = {1, 0, 1, 2, 1};
    // Node 4 lists element 3, of type 24, before element 2, of type 15, so a search that looked
    // just at the first slot would miss it.
    Word itab[] = {1, 0, 0, 0, 3, 0, 3, 2, 3, 0};  // two slots per node
    // k goes in as the number of nodes wanted and comes back as the number found. The third slot
    // held 1 from the call above and must be cleared to 0.
    std::int64_t k = 3;
    NEARND(p, 15, none, pts, 5, k, idx, {meltyp, ncnt, itab, 2});
    EXPECT_EQ(k, 2);
    EXPECT_EQ(idx[0], 1);
    EXPECT_EQ(idx[1], 4);
    EXPECT_EQ(idx[2], 0);
}

}  // namespace
}  // namespace korvane
