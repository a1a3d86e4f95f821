// The small workers of the element-type, weld-line and spring commands:
// types by material, shared nodes, list turning and permutation, bearing
// limits, members to springs and the stepped sections of tapered pipes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "workers/element_types.h"
#include "workers/spring_limits.h"
#include "workers/weld_elements.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

TEST(ElementTypes, TypesByTheTypeOfTheMaterial) {
    const struct {
        Word type, material, newtype, melmod;
    } cases[] = {
        {15, 3, 491, 0},  {15, 15, 494, 4}, {15, 18, 495, 5}, {15, 23, 496, 7}, {49, 23, 496, 7},
        {15, 26, 498, 9}, {18, 3, 48, 0},   {18, 8, 181, 0},  {18, 9, 181, 0},  {18, 15, 484, 4},
        {18, 28, 486, 10}, {120, 20, 120, 6}, {112, 17, 112, 102}, {15, 1, 15, 0}, {49, 18, 49, 0},
        {24, 18, 24, 0},
    };
    for (const auto& c : cases) {
        std::vector<Word> meltyp = {c.type}, melmat = {1}, matyp = {c.material}, melmod = {0};
        ELTYPC(meltyp, melmat, matyp, 1, melmod, 1);
        EXPECT_EQ(meltyp[0], c.newtype) << c.type << " on " << c.material;
        EXPECT_EQ(melmod[0], c.melmod) << c.type << " on " << c.material;
    }
    // An element without a material, or one beyond NMA, keeps its type.
    std::vector<Word> meltyp = {15, 15}, melmat = {0, 2}, matyp = {18, 18}, melmod;
    ELTYPC(meltyp, melmat, matyp, 1, melmod, 2);
    EXPECT_EQ(meltyp, (std::vector<Word>{15, 15}));
}

TEST(ElementTypes, CommonNodesOfTwoElements) {
    // Element 1 (4, 5, 6, 5), element 2 (6, 7, 5), element 3 (8, 9).
    const std::vector<Word> mnpc = {4, 5, 6, 5, 6, 7, 5, 8, 9}, mpmnpc = {1, 5, 8, 10};
    std::int64_t ncom = -1;
    std::vector<Word> icom;
    int ierr = 0;
    ELCOMN(1, 2, mnpc, mpmnpc, ncom, icom, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ncom, 2);
    EXPECT_EQ(icom, (std::vector<Word>{5, 6}));
    ELCOMN(1, 3, mnpc, mpmnpc, ncom, icom, kPrint, ierr);
    EXPECT_EQ(ncom, 0);
    ELCOMN(2, 2, mnpc, mpmnpc, ncom, icom, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
}

class WeldWorkers : public testing::PrintAndTerminalCaptured {};

TEST_F(WeldWorkers, ANodeListTurnsSoThatTheSeamComesFirst) {
    // A quadrilateral (10, 11, 12, 13) and a triangle (14, 12, 11).
    std::vector<Word> mnpc = {10, 11, 12, 13, 14, 12, 11};
    const std::vector<Word> mpmnpc = {1, 5, 8};
    EXPECT_EQ(BOTHIN(1, {12, 11}, mnpc, mpmnpc), 1);
    EXPECT_EQ(BOTHIN(1, {12, 14}, mnpc, mpmnpc), 0);
    int ierr = 0;
    turn_to_weld_edge(1, {12, 11}, mnpc, mpmnpc, kPrint, ierr);
    turn_to_weld_edge(2, {11, 12}, mnpc, mpmnpc, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(mnpc, (std::vector<Word>{11, 12, 13, 10, 12, 11, 14}));
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{" Rotate element :       1", " Rotate element :       2"}));
    // Already in place: no line.
    turn_to_weld_edge(1, {11, 12}, mnpc, mpmnpc, kPrint, ierr);
    EXPECT_TRUE(take_lines(kTerminalOut).empty());
    // A diagonal is not an edge; a node not in the element.
    for (const std::array<Word, 2> pair : {std::array<Word, 2>{11, 13}, std::array<Word, 2>{11, 99}}) {
        ierr = 0;
        turn_to_weld_edge(1, pair, mnpc, mpmnpc, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN MOD_4021 ***"}));
    }
}

TEST_F(WeldWorkers, PositionsAndPermutations) {
    const std::vector<Word> before = {10, 11, 12, 13}, after = {11, 12, 13, 10};
    std::vector<Word> idx(4);
    int ierr = 0;
    IDXLST(4, before, after, idx, kPrint, ierr);
    EXPECT_EQ(idx, (std::vector<Word>{4, 1, 2, 3}));
    std::vector<Word> ecc = {0, 1, 2, 0};
    PERMUT(4, ecc, idx, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ecc, (std::vector<Word>{1, 2, 0, 0}));
    // An entry not found; a position out of range; more than 20 entries.
    IDXLST(4, before, std::vector<Word>{11, 12, 13, 14}, idx, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    PERMUT(4, ecc, std::vector<Word>{1, 2, 3, 5}, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(ecc, (std::vector<Word>{1, 2, 0, 0}));
    ierr = 0;
    std::vector<Word> big(21, 1), perm(21, 1);
    PERMUT(21, big, perm, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(take_lines(kPrint).empty());
}

class SpringWorkers : public testing::PrintAndTerminalCaptured {};

TEST_F(SpringWorkers, BearingStiffnessesStayBetweenTheLimits) {
    // Material 1 a bearing, material 2 elastic; rows of 8.
    std::vector<double> tmapa = {1, 1e13, 5e11, 10, 0, 2e12, 1e2, 7, 2.1e11, 1e13, 0, 0, 0, 0, 0, 0};
    const std::vector<Word> matyp = {18, 1};
    int ierr = 0;
    CRZRIG(2, 0.0, 1e2, 8, matyp, RealView(std::span<double>(tmapa)), kPrint, ierr);
    EXPECT_TRUE(take_lines(kTerminalOut).empty());
    EXPECT_EQ(tmapa[1], 1e13);
    CRZRIG(2, 1e12, 1e2, 8, matyp, RealView(std::span<double>(tmapa)), kPrint, ierr);
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{"", "", " Checks for Crazy Rig   1.000E+12", "", ""}));
    EXPECT_EQ(tmapa, (std::vector<double>{1, 1e12, 5e11, 1e2, 1e2, 1e12, 1e2, 7, 2.1e11, 1e13, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ierr, 0);
}

// A member of two nodes 2 apart on a general beam of area 0.01 and E
// 2.1e11 becomes a spring: K = 2.1e11 x 0.01 / 2 x 1000.
TEST_F(SpringWorkers, AMemberBecomesASpring) {
    std::vector<double> tcoord = {0, 0, 0, 2, 0, 0};
    std::vector<Word> meltyp = {15}, mnpc = {1, 2}, mpmnpc = {1, 3}, melgeo = {1}, melmat = {1},
                      melfix = {111000, 110111}, melecc = {3, 4}, mgetyp = {4}, mexmat = {7, 0}, matyp = {1, 0},
                      markarr = {0};
    std::vector<double> tcrgeo = {0.01, 0, 0, 0}, tmapa(16, 0.0);
    tmapa[0] = 2.1e11;
    WishboneArrays a;
    a.tcoord = RealView(std::span<double>(tcoord));
    a.meltyp = meltyp;
    a.mnpc = mnpc;
    a.mpmnpc = mpmnpc;
    a.melgeo = melgeo;
    a.melmat = melmat;
    a.melfix = melfix;
    a.melecc = melecc;
    a.mgetyp = mgetyp;
    a.tcrgeo = RealView(std::span<double>(tcrgeo));
    a.mxgepr = 4;
    a.mexmat = mexmat;
    a.matyp = matyp;
    a.tmapa = RealView(std::span<double>(tmapa));
    a.mxmapr = 8;
    a.markarr = markarr;
    std::int64_t nma = 1;
    int ierr = 0;
    SACWSB(1, {500, 0.0, 110011, 3, 5.0, 1}, nma, a, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nma, 2);
    EXPECT_EQ(mexmat[1], 502);
    EXPECT_EQ(matyp[1], 18);
    const double k = 2.1e11 * 0.01 / 2.0 * 1000.0;
    EXPECT_EQ(std::vector<double>(tmapa.begin() + 8, tmapa.end()), (std::vector<double>{1, k, k, 5, 5, k, k, 0}));
    EXPECT_EQ(meltyp[0], 495);
    EXPECT_EQ(melmat[0], 2);
    EXPECT_EQ(melfix, (std::vector<Word>{111111, 111111}));
    EXPECT_EQ(melecc, (std::vector<Word>{0, 0}));
    EXPECT_EQ(markarr[0], -3);

    // No room for another material: nothing changes.
    meltyp[0] = 15;
    SACWSB(1, {500, 1e9, 111111, 3, 0.0, 0}, nma, a, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(nma, 2);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"   No room in array TMAPA                :          2", "*** ERROR IN SACWSB ***"}));
}

// Parent 1 (a cone 1.0 to 2.0) with children 3 and 4, parent 2 a straight
// pipe with child 5: the cone's three segments get stepped pipes after the
// last geometry in use; the straight pipe keeps its own.
TEST_F(SpringWorkers, SteppedSectionsOfARefinedCone) {
    constexpr std::int64_t w = 6;
    std::vector<Word> mparnt = {1, 2, 1, 1, 2}, melgeo = {1, 2, 1, 1, 2};
    std::vector<Word> mgetyp = {1, 1, 0, 0, 0, 0}, mexgeo = {1, 2, 0, 0, 0, 0}, msutyp(6, 0);
    std::vector<double> tcrgeo(6 * w, 0.0), tsugeo(6 * w, 0.0);
    const std::vector<double> cone = {0.98, 1.0, 0.01, 1, 1, 2.0}, straight = {0.48, 0.5, 0.01, 1, 1, 0.0};
    std::copy(cone.begin(), cone.end(), tcrgeo.begin());
    std::copy(straight.begin(), straight.end(), tcrgeo.begin() + w);
    TaperArrays a;
    a.mparnt = mparnt;
    a.melgeo = melgeo;
    a.mgetyp = mgetyp;
    a.mexgeo = mexgeo;
    a.msutyp = msutyp;
    a.tcrgeo = RealView(std::span<double>(tcrgeo));
    a.tsugeo = RealView(std::span<double>(tsugeo));
    a.mxgepr = w;
    std::int64_t nge = 2;
    int ierr = 0;
    CONSPL(5, nge, a, 100, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nge, 5);
    EXPECT_EQ(melgeo, (std::vector<Word>{3, 2, 4, 5, 2}));
    EXPECT_EQ(mexgeo, (std::vector<Word>{1, 2, 103, 104, 105, 0}));
    const double s = 1.0 / 3.0;
    for (int k = 0; k < 3; ++k) {
        const auto row = tcrgeo.begin() + (2 + k) * w;
        EXPECT_NEAR(row[1], 1.0 + k * s, 1e-12);
        EXPECT_NEAR(row[5], 1.0 + (k + 1) * s, 1e-12);
        EXPECT_NEAR(row[0], row[1] - 0.02, 1e-12);
        EXPECT_EQ(tsugeo[static_cast<std::size_t>((2 + k) * w + 1)], row[1]);
        EXPECT_EQ(msutyp[static_cast<std::size_t>(2 + k)], 1);
    }
    // Room for two new geometries only.
    std::vector<Word> small_geo = {1, 2, 0, 0}, small_typ = {1, 1, 0, 0};
    melgeo = {1, 2, 1, 1, 2};
    a.mexgeo = small_geo;
    a.mgetyp = small_typ;
    a.msutyp = {};
    a.tsugeo = {};
    nge = 2;
    CONSPL(5, nge, a, 100, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"   No room in array MEXGEO               :          4", "*** ERROR IN CONSPL ***"}));
}

}  // namespace
}  // namespace korvane
