#include "properties/joint_selection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "datastore/units.h"

namespace korvane {
namespace {

// Two members meeting at node 2: element 1 from node 1 to node 2, element 2
// from node 2 to node 3 (or the node order given), each of length 1, the
// second turned by the kink angle in the x-y plane.
struct Chord {
    std::vector<double> coords;
    std::vector<Word> mnpc, mpmnpc{1, 3, 5}, meltyp{15, 15}, melecc{0, 0, 0, 0};
    std::vector<double> ecc = std::vector<double>(9, 0.0);

    explicit Chord(double kink_degrees, std::vector<Word> nodes = {1, 2, 2, 3}) : mnpc(std::move(nodes)) {
        const double a = kink_degrees * std::numbers::pi / 180.0;
        coords = {-1.0, 0.0, 0.0, 0.0, 0.0, 0.0, std::cos(a), std::sin(a), 0.0};
    }
    int test(double limit) {
        int ierr = 0;
        const int r = CHKCHB(1, 2, mnpc, mpmnpc, meltyp, melecc, RealView(std::span<double>(coords)),
                             RealView(std::span<double>(ecc)), 9, limit, 17, ierr);
        EXPECT_EQ(ierr, 0);
        return r;
    }
};

TEST(ChordPairTest, KinkLimits) {
    unit_capture(17);
    struct Case {
        double kink, limit;
        int expected;
    };
    // About 5.1 degrees pass with the limit 0.999, about 16.2 with 0.99.
    const Case cases[] = {{0.0, 0.999, 1}, {5.0, 0.999, 1}, {5.2, 0.999, 0},
                          {16.0, 0.99, 1}, {16.4, 0.99, 0}, {90.0, 0.5, 1}, {90.0, 0.99, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Chord(c.kink).test(c.limit), c.expected) << c.kink << " degrees, limit " << c.limit;
    }
    // The node order within the elements does not matter.
    EXPECT_EQ(Chord(0.0, {2, 1, 3, 2}).test(0.999), 1);
    EXPECT_EQ(unit_take(17), "");  // reports nothing
    unit_close(17);
}

TEST(ChordPairTest, NonBeamsEccentricitiesAndOddPairs) {
    Chord shell(0.0);
    shell.meltyp[1] = 24;
    EXPECT_EQ(shell.test(0.5), 0);

    // An eccentricity of 0.5 along the chord at the far end of element 2
    // makes it longer than the distance of the far nodes: 2 / 2.5.
    Chord offset(0.0);
    offset.melecc[3] = 1;
    offset.ecc[0] = 0.5;
    EXPECT_EQ(offset.test(0.79), 1);
    EXPECT_EQ(offset.test(0.81), 0);

    // The same element twice: both far ends are one node.
    Chord twice(0.0, {1, 2, 1, 2});
    EXPECT_EQ(twice.test(0.0), 0);

    // Element numbers outside the arrays, and a node beyond the coordinates.
    Chord chord(0.0);
    int ierr = 0;
    EXPECT_EQ(CHKCHB(1, 3, chord.mnpc, chord.mpmnpc, chord.meltyp, chord.melecc,
                     RealView(std::span<double>(chord.coords)), RealView(std::span<double>(chord.ecc)), 9,
                     0.5, 17, ierr),
              0);
    Chord dangling(0.0, {1, 2, 2, 9});
    EXPECT_EQ(dangling.test(0.5), 0);
}

}  // namespace
}  // namespace korvane
