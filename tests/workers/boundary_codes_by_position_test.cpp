// The boundary-code workers of CHG_BOUN (band, segment, box), the hub over a
// ring of nodes with the generated data it writes, and the division counts
// of refined beams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "workers/boundary_codes_by_position.h"
#include "workers/refinement_counts.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

constexpr BoundaryCodes kFixed{1, 1, 1, 1, 1, 1};

// Nodes with their coordinates and boundary codes (all 9 at the start, so
// that every change shows).
struct Nodes {
    std::vector<double> xyz;
    std::vector<Word> codes, ids;

    void add(Word id, double x, double y, double z) {
        xyz.insert(xyz.end(), {x, y, z});
        codes.insert(codes.end(), 6, 9);
        ids.push_back(id);
    }
    std::int64_t n() const { return static_cast<std::int64_t>(ids.size()); }
    RealView tcoord() { return RealView(std::span<double>(xyz)); }
    // The ids of the nodes whose codes are now C.
    std::vector<Word> with(Word c) const {
        std::vector<Word> out;
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (codes[6 * i] == c) out.push_back(ids[i]);
        return out;
    }
};

class BoundaryWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    void TearDown() override {
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
};

TEST_F(BoundaryWorkers, BandLineAndBoxTakeTheirEnds) {
    Nodes n;
    n.add(1, 0, 0, -1.0);
    n.add(2, 0, 0, -0.99);
    n.add(3, 0, 0, -1.02);
    n.add(4, 5, 0, 0);    // on the segment's end
    n.add(5, 6, 0, 0);    // on its line, beyond the end
    n.add(6, 2, 0.01, 0);  // within the tolerance of the line
    n.add(7, 2, 0, 1);    // on a face of the box
    int ierr = 0;
    // A negative tolerance is its magnitude; both band limits are in.
    set_boundary_codes_in_band(3, -1.0, -0.01, n.n(), n.tcoord(), n.codes, kFixed, kPrint, ierr);
    EXPECT_EQ(n.with(1), (std::vector<Word>{1, 2}));

    std::vector<double> line{0, 0, 0, 5, 0, 0};
    CHBNLN(RealView(std::span<double>(line)), 0.01, n.n(), n.tcoord(), n.codes, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(n.with(0), (std::vector<Word>{4, 6}));

    // Corners in any order; faces included.
    std::vector<double> box{3, 1, 1, 1, -1, -1};
    CHBNBX(RealView(std::span<double>(box)), n.n(), n.tcoord(), n.codes, {5, 5, 5, 5, 5, 5});
    EXPECT_EQ(n.with(5), (std::vector<Word>{6, 7}));
    EXPECT_EQ(ierr, 0);

    set_boundary_codes_in_band(4, 0.0, 1.0, n.n(), n.tcoord(), n.codes, kFixed, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), Lines{"*** ERROR IN MOD_0035         ***"});
}

// Eight nodes evenly on a circle of radius 2 about (1, 1, -10), the first
// on the circle: the estimated diameter is 4 (the node opposite the first).
Nodes ring() {
    Nodes n;
    for (int k = 0; k < 8; ++k) {
        const double a = k * M_PI / 4.0;
        n.add(static_cast<Word>(101 + k), 1 + 2 * std::cos(a), 1 + 2 * std::sin(a), -10);
    }
    n.add(200, 1, 1, 5);  // above the ring
    return n;
}

TEST_F(BoundaryWorkers, AHubOverABandWithItsData) {
    Nodes n = ring();
    std::vector<std::string> out;
    HubRequest hub{{1, 1, 1, 0, 0, 0}, 5000, 0, {}};
    const SpokeSection& section = hub.section;
    int ierr = 0;
    hub_for_band_ring({3, -10, 0.001}, {n.n(), n.ids, n.tcoord(), n.codes}, hub, out, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(n.with(0).size(), 8u);
    EXPECT_EQ(n.with(9), (std::vector<Word>{200}));
    // The section from the estimated diameter 4: 4 and 0.04.
    EXPECT_DOUBLE_EQ(section.d_o, 4.0);
    EXPECT_DOUBLE_EQ(section.t, 0.04);
    Lines expected = {
        "'",
        "'            Node ID            X              Y              Z    Boundary code",
        " NODE           5010          1.000          1.000        -10.000   1 1 1 0 0 0",
        "'",
        "'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  ",
        " MATERIAL      5001  Elastic  2.100E+11  3.000E-01  0.000E+00  0.000E+00",
        "'",
        "'            Geom ID         Do           Thick   (Shear_y   Shear_z      Diam2 )",
        " PIPE          5001       4.00000       0.04000",
        " SURFPIPE      5001       0.04000       0.00040",
        "'",
        " BeamType  Riser Mat       5001",
        "'",
        "'",
        "'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2",
    };
    for (int k = 1; k <= 8; ++k)
        expected.push_back(" BEAM     " + std::string(5, ' ') + std::to_string(5000 + k) + "     5010      " +
                           std::to_string(100 + k) + "     5001     5001");
    expected.insert(expected.end(), {"'", "' -----  e o f -----"});
    EXPECT_EQ(out, expected);
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{" HUB     :       1.000       1.000     -10.000", " Estimated Diam:       4.000"}));
}

TEST_F(BoundaryWorkers, AnExistingHubNodeInTheRingGetsNoSpoke) {
    // The third ring node made the hub: no node record, the centre moves to
    // it, its own spoke (id 5003) is left out and the others keep theirs.
    Nodes n = ring();
    std::vector<std::string> out;
    HubRequest hub{kFixed, 5000, 103, {0.5, 0.02}};
    const SpokeSection& section = hub.section;
    const HubNodes nodes{n.n(), n.ids, n.tcoord(), n.codes};
    int ierr = 0;
    std::vector<Word> list{101, 102, 103, 104, 105, 106, 107, 108};
    for (Word& w : list) w -= 100;  // internal numbers
    hub_for_ring_list(list, nodes, hub, out, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_DOUBLE_EQ(section.d_o, 0.5);  // given: kept
    EXPECT_EQ(out[0], "'");
    EXPECT_EQ(out[2], " MATERIAL      5001  Elastic  2.100E+11  3.000E-01  0.000E+00  0.000E+00");
    std::vector<std::string> beams;
    for (const std::string& line : out)
        if (line.rfind(" BEAM", 0) == 0) beams.push_back(line.substr(10, 18));
    EXPECT_EQ(beams, (std::vector<std::string>{"     5001      103", "     5002      103", "     5004      103",
                                               "     5005      103", "     5006      103", "     5007      103",
                                               "     5008      103"}));
    // A hub id of no node: every ring node gets its spoke to it.
    out.clear();
    hub.ihub = 777;
    hub_for_ring_list(list, nodes, hub, out, kPrint, ierr);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind(" BEAM", 0) == 0; }), 8);
    EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const std::string& l) { return l.rfind(" NODE", 0) == 0; }), 0);
}

TEST_F(BoundaryWorkers, HubFailuresAndAnEmptyBand) {
    Nodes n = ring();
    std::vector<std::string> out;
    HubRequest hub{kFixed, 5000, 0, {}};
    const HubNodes nodes{n.n(), n.ids, n.tcoord(), n.codes};
    int ierr = 0;
    hub_for_band_ring({3, 99.0, 0.001}, nodes, hub, out, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(n.with(9).size(), 9u);

    hub_for_band_ring({0, -10, 0.001}, nodes, hub, out, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    hub_for_ring_list({}, nodes, hub, out, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    // The new hub node's id would not fit its nine columns.
    hub.idbase = 999'999'990;
    hub_for_band_ring({3, -10, 0.001}, nodes, hub, out, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(n.with(9).size(), 9u);  // nothing changed
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN MOD_0040         ***", "*** ERROR IN MOD_0044         ***",
                                         "   Generated ID beyond 999999999         :           1000000000",
                                         "*** ERROR IN MOD_0040         ***"}));
}

TEST(Mod0142, DivisionsFromTargetLengths) {
    // Beams of lengths 3, 2, 2, 4 and a shell; geometry 1 a pipe of Do 0.5,
    // geometry 2 an I-profile.
    std::vector<double> xyz{0, 0, 0, 3, 0, 0, 0, 2, 0, 4, 0, 0, 0, 0, 4};
    std::vector<Word> mnpc{1, 2, 1, 3, 1, 3, 1, 4, 1, 2, 3}, mpmnpc{1, 3, 5, 7, 9, 12};
    std::vector<Word> meltyp{15, 15, 15, 15, 24}, melgeo{1, 1, 2, 2, 1}, mgetyp{1, 2};
    std::vector<double> tcrgeo{0.46, 0.5, 0.02, 0.5, 0.01, 0.2};
    std::vector<double> tlen{-2.0, 0.8, 0.0, -3.0, 1.0};
    std::vector<Word> ndiv{7, 7, 7, 7, 7};
    int ierr = 0;
    beam_division_counts({5, mnpc, mpmnpc, meltyp, melgeo, mgetyp, RealView(std::span<double>(tcrgeo)), 3,
                          RealView(std::span<double>(xyz))},
                         ndiv, RealView(std::span<double>(tlen)), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    // 3 / (2 x 0.5) = 3; 2 / 0.8 = 2.5 rounds up; no target: untouched; an
    // I-profile's negative target is a plain length: 4 / 3 -> 1; a shell
    // keeps its count.
    EXPECT_EQ(ndiv, (std::vector<Word>{3, 3, 7, 1, 7}));

    // A beam shorter than 1.0E-6 ends the counts there.
    xyz[3] = 1e-7;
    unit_capture(kPrint);
    beam_division_counts({5, mnpc, mpmnpc, meltyp, melgeo, mgetyp, RealView(std::span<double>(tcrgeo)), 3,
                          RealView(std::span<double>(xyz))},
                         ndiv, RealView(std::span<double>(tlen)), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN MOD_0142 ***"}));
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
