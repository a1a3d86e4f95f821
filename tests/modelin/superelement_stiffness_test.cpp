// The ring of a stiffener from an odd number of nodes on its circle: the
// last node closes no element, its inner and middle nodes are written.
#include "modelin/superelement_stiffness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "sesam_support.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;

TEST(SuperelementStiffness, OddRingLeavesItsLastNodeOut) {
    ::korvane::testing::TempDir dir;
    unit_capture(kPrint);
    // Five nodes at every 72 degrees on a circle of radius 2.
    std::vector<double> p;
    for (int i = 0; i < 5; ++i) {
        const double a = 2.0 * 3.14159265358979323846 * i / 5;
        p.insert(p.end(), {2 * std::cos(a), 2 * std::sin(a), 0.0});
    }
    const double c[3] = {0, 0, 0};
    const std::vector<double> mat = {2.1e11, 0.3, 0, 7850, 1.2e-5};
    int ierr = 0;
    const std::string path = dir.file("stiff-1.fem");
    SUBSTG(5, path, p, c, {0.01, 1.0, 2.0}, mat, 8, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    const std::string text = ::korvane::testing::TempDir::read(path);
    // 5 outer, 5 inner and 3 middle nodes: the inner and middle nodes of
    // the fifth are written, the inner ring at half the radius.
    std::size_t gnodes = 0;
    for (std::size_t at = text.find("GNODE"); at != std::string::npos; at = text.find("GNODE", at + 1)) ++gnodes;
    EXPECT_EQ(gnodes, 13u);
    EXPECT_NE(text.find("GCOORD    0.60000000E+01  0.10000000E+01  0.00000000E+00  0.00000000E+00\n"), std::string::npos);
    EXPECT_NE(text.find("GCOORD    0.13000000E+02  0.46352549E+00 -0.14265848E+01  0.00000000E+00\n"), std::string::npos)
        << text;
    // Two elements; the second closes at node 1 and leaves node 5 out:
    // P3, P4, P1, M1, B1, B4, B3, M2.
    EXPECT_NE(text.find("GELMNT1   0.20000000E+01  0.20000000E+01  0.28000000E+02  0.00000000E+00\n"
                        "          0.30000000E+01  0.40000000E+01  0.10000000E+01  0.11000000E+02\n"
                        "          0.60000000E+01  0.90000000E+01  0.80000000E+01  0.12000000E+02\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("GELMNT1   0.30000000E+01"), std::string::npos);
    // The outer nodes are retained, the others free.
    EXPECT_NE(text.find("BNBCD     0.50000000E+01  0.60000000E+01  0.40000000E+01"), std::string::npos);
    EXPECT_EQ(text.find("BNBCD     0.60000000E+01"), std::string::npos);
}

// A SUBSTIFF record of fewer than its 16 values is refused, named after
// the reason; nothing is written.
TEST(SuperelementStiffness, ShortRecordIsNamed) {
    testing::SesamStore s;
    unit_capture(kPrint);
    ASSERT_EQ(s.read(testing::card("GNODE", {1, 1, 6, 0}) + testing::card("GCOORD", {1, 2, 0, 0}) +
                     testing::card("SUBSTIFF", {0, 0, 0, 2, 0.01, 1, 0.001, 0, 0, 0, 1, 0, 0, 0, 1})),
              0);
    testing::SesamModel sm(1'000'000);
    sm.book(s);
    testing::take_lines(kPrint);
    std::vector<double> tcoord = {2, 0, 0}, tscra(600, 0.0);
    int ierr = 0;
    SUBSTF(s.recs(), s.mfirst(), s.mlast(), sm.m.iw, RealView(sm.m.iw), std::span<double>(tcoord),
           std::span<double>(tscra), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(testing::take_lines(kPrint),
              (testing::Lines{"", "", " * ERROR   IN ROUTINE SUBSTF *", "", "", "   Error during read of *SUBSTIFF*  input: ",
                              "   Too few parameters given      :         15",
                              "   Record : SUBSTIFF 0 0 0 2 0.01 1 0.001 0 0 0 1 0 ... (15 values)"}));
}

}  // namespace
}  // namespace korvane
