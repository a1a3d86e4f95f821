#include "datastore/curve_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/reals.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::view;

using CurveLines = testing::PrintAndTerminalCaptured;

TEST_F(CurveLines, MergeIntoSortedList) {
    std::vector<double> list{1.0, 2.0, 0, 0, 0}, vnew{2.0000001, 3.0};
    std::int64_t nlist = 2;
    int ierr = 0;
    MRGVAL(view(list), nlist, 1, view(vnew), 2, 1e-6, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    ASSERT_EQ(nlist, 3);
    EXPECT_EQ(std::vector<double>(list.begin(), list.begin() + 3), (std::vector<double>{1, 2, 3}));
    // Descending; the values added are tested against each other too.
    std::vector<double> more{0.5, 0.5000000001, 2.5};
    MRGVAL(view(list), nlist, -1, view(more), 3, 1e-6, kPrint, ierr);
    ASSERT_EQ(nlist, 5);
    EXPECT_EQ(list, (std::vector<double>{3, 2.5, 2, 1, 0.5}));
    // An empty list takes the new values as they are.
    std::vector<double> fresh(3, 0.0), raw{3, 1, 1};
    std::int64_t nfresh = 0;
    MRGVAL(view(fresh), nfresh, 1, view(raw), 3, 1e-6, kPrint, ierr);
    EXPECT_EQ(nfresh, 3);
    EXPECT_EQ(fresh, raw);
    EXPECT_TRUE(unit_take(kPrint).empty());
    // No room for a sixth value.
    MRGVAL(view(list), nlist, 1, view(vnew), 2, 1e-12, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(nlist, 5);
    EXPECT_EQ(list, (std::vector<double>{3, 2.5, 2, 1, 0.5}));
    EXPECT_EQ(unit_take(kPrint),
              "\n  *** ERROR IN MRGVAL ***\n\n"
              "   Too many values in merged list  :          6\n"
              "   Room for                        :          5\n");
}

TEST(CurveTables, Interpolation) {
    std::vector<double> tab{0, 0, 1, 10, 2, 30};
    struct Case {
        double x, y;
    } const cases[] = {{0.5, 5}, {3, 50}, {-1, -10}, {1, 10}, {2, 30}, {0, 0}, {1.5, 20}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(TABINT(c.x, view(tab), 3), c.y) << c.x;
    EXPECT_EQ(TABINT(0.5, view(tab), 1), -9.99e30);
    // End segments of equal abscissas give the end values.
    std::vector<double> steps{1, 5, 1, 7, 2, 9, 2, 11};
    EXPECT_EQ(TABINT(0, view(steps), 4), 5);
    EXPECT_EQ(TABINT(3, view(steps), 4), 11);
    EXPECT_EQ(TABINT(1.5, view(steps), 4), 8);
}

TEST(CurveTables, CurvePointCount) {
    // Kind 2: three reals per point from word 7.
    std::vector<double> crv(40, 0.0);
    crv[1] = 2;
    crv[12] = 1e21;  // word 13: the third point's first value
    EXPECT_EQ(NCRVPT(view(crv)), 2);
    crv[12] = 1e20;  // not above 1e20: the list goes on
    crv[15] = 2e20;
    EXPECT_EQ(NCRVPT(view(crv)), 3);
    crv[1] = 1;  // five reals per point: words 7, 12, 17
    crv[16] = 1e25;
    EXPECT_EQ(NCRVPT(view(crv)), 2);
    crv[1] = 3;
    EXPECT_EQ(NCRVPT(view(crv)), 0);
    std::vector<double> endless(20, 0.0);
    endless[1] = 2;
    EXPECT_EQ(NCRVPT(view(endless)), 0);
}

TEST(CurveTables, Symmetry) {
    struct Case {
        std::vector<double> pts;
        int expected;
    } const cases[] = {
        {{-2, -10, -1, -5, 1, 5, 2, 10}, 1},
        {{-2, -10, -1, -5, 1, 5, 2.2, 10}, 1},  // x deviates a little: 1.05 / 3
        {{-2, -10, -1, -5, 1, 5, 20, 10}, 0},   // x deviates much: 5.5 / 3
        {{-2, -10, -1, -5, 1, 5, 2.2, 11}, 0},  // both deviate
        {{0, -10, 0, 10}, 1},                   // a = b = 0 agrees
        {{0, -10, 1, 10}, 0},                   // a = 0 < b
        {{-1, -1, 7, 7, 1, 1}, 1},              // the middle point has no mirror
    };
    for (const Case& c : cases) {
        std::vector<double> pts = c.pts;
        EXPECT_EQ(CRVSYM(static_cast<std::int64_t>(pts.size() / 2), view(pts)), c.expected)
            << pts[pts.size() - 2];
    }
}

TEST(CurveTables, Rearrangements) {
    std::vector<double> a{1, 2, 3, 4, 5, 6}, work(6);
    TRANSM(view(a), 2, 3, view(work));
    EXPECT_EQ(a, (std::vector<double>{1, 3, 5, 2, 4, 6}));
    std::vector<double> b{1, 2, 3, 4, 5, 6};
    RVROWS(view(b), view(work), 2, 3);
    EXPECT_EQ(b, (std::vector<double>{5, 6, 3, 4, 1, 2}));
}

TEST_F(CurveLines, SoilRecord) {
    std::vector<double> zlev{35, 40, 50};
    std::vector<Word> icrv{1, 2, 3, 4, 5, 6, 7, 8, 9};
    int ierr = 5;
    WRSOIL({7, 2.0, -30.0, 1.0, 1.0}, view(zlev), icrv, 3, -1.0, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string head =
        "'\n'            Soil_ID  Type  Z_mud      D_ref     F_Fac     L_Fac \n";
    const std::string layers =
        "'\n'                           Z_top      Z_bott    P-Y       T-Z       Q-Z \n"
        "                            0.00       -5.00         1         2         3\n";
    EXPECT_EQ(unit_take(kPrint),
              head + " SOILCHAR       7      1   -30.000     2.000     1.000     1.000\n" + layers +
                  "                           -5.00      -10.00         4         5         6\n"
                  "                          -10.00      -20.00         7         8         9\n");
    // A small factor takes the exponent form; one level gives one layer.
    WRSOIL({7, 2.0, -30.0, 0.0005, 1.0}, view(zlev), icrv, 1, -1.0, kPrint, ierr);
    EXPECT_EQ(unit_take(kPrint),
              head + " SOILCHAR       7      1  -0.300E+02   0.200E+01   0.100E+01   0.500E-03\n" +
                  layers);
    // A value that needs a three-digit exponent: nothing written.
    WRSOIL({7, 2e100, -30.0, 0.0005, 1.0}, view(zlev), icrv, 1, -1.0, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(unit_take(kPrint).empty());
    EXPECT_EQ(unit_take(kTerminalOut),
              "   Number too large for its field in record SOILCHAR\n\n  *** ERROR IN WRSOIL ***\n");
}

}  // namespace
}  // namespace korvane
