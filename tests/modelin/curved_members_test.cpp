// The BANANA record: the members found by the walk along straight beams,
// the group it adds and the beams that take it.
#include "modelin/curved_members.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::take_lines;
using testing::TextStore;
using Lines = std::vector<std::string>;

// Two-node beams between the nodes, with the elements-per-node rows (4
// slots per node).
struct Frame {
    Frame(std::vector<std::array<double, 3>> nodes, std::vector<std::array<Word, 2>> beams)
        : nnp(std::ssize(nodes)), nel(std::ssize(beams)) {
        for (const auto& p : nodes) tcoord.insert(tcoord.end(), p.begin(), p.end());
        mnelnp.assign(nnp, 0);
        melnp.assign(4 * nnp, 0);
        mpmnpc.push_back(1);
        for (std::int64_t e = 0; e < nel; ++e) {
            for (Word n : beams[e]) {
                mnpc.push_back(n);
                melnp[4 * (n - 1) + mnelnp[n - 1]++] = static_cast<Word>(e + 1);
            }
            mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        }
        meltyp.assign(nel, 15);
        melecc.assign(mnpc.size(), 0);
        melloc.assign(nel, 0);
        melimp.assign(nel, 0);
        for (std::int64_t e = 0; e < nel; ++e) melex.push_back(static_cast<Word>(e + 1));
        for (std::vector<Word>* w : {&w1, &w2, &w3, &w5, &w6}) w->assign(2 * nel + 2, 0);
        w4.assign(nnp, 0);
    }
    RealView coords() { return RealView{std::span<double>(tcoord)}; }
    RealView eccs() { return RealView{std::span<double>(ecc)}; }
    BeamChains chains() {
        BeamChains b;
        b.nel = nel;
        b.mnpc = mnpc;
        b.mpmnpc = mpmnpc;
        b.meltyp = meltyp;
        b.melecc = melecc;
        b.tcoord = coords();
        b.ecc = eccs();
        b.nodes = NodeElements{4, mnelnp, melnp};
        return b;
    }

    int banana(std::string_view text, std::int64_t nimpg) {
        meximp.assign(nimpg, 0);
        mimpty.assign(nimpg, 0);
        timper.assign(5 * nimpg, 0.0);
        return banana(text);
    }
    int banana(std::string_view text) {
        TextStore s(text);
        int ierr = 0;
        BananaArrays a;
        a.beams = chains();
        a.nnp = nnp;
        a.nimpg = std::ssize(meximp);
        a.meximp = meximp;
        a.mimpty = mimpty;
        a.timper = RealView{std::span<double>(timper)};
        a.melex = melex;
        a.melloc = melloc;
        a.melimp = melimp;
        a.zloc = RealView{std::span<double>(zloc)};
        a.w1 = w1, a.w2 = w2, a.w3 = w3, a.w4 = w4, a.w5 = w5, a.w6 = w6;
        PROBAN(s.view(), s.mfirst, s.mlast, a, kPrint, ierr);
        return ierr;
    }

    std::int64_t nnp, nel;
    std::vector<double> tcoord, ecc = std::vector<double>(9, 0.0), zloc = {0, 0, 1}, timper;
    std::vector<Word> mnpc, mpmnpc, mnelnp, melnp, meltyp, melecc, melloc, melimp, melex, meximp,
        mimpty, w1, w2, w3, w4, w5, w6;
};

TEST(CurvedMembersTest, DistinctValuesInOrder) {
    const std::vector<Word> list{3, 1, 3, 2, 1};
    std::vector<Word> unique(5, 0);
    std::int64_t nu = 0;
    BANLST(list, 5, unique, nu);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(unique, (std::vector<Word>{3, 1, 2, 0, 0}));
}

TEST(CurvedMembersTest, WalkAroundAClosedRingEndsAtItsStart) {
    // Sixty beams on a circle: every joint turns by 6 degrees, straight
    // enough for the limit 0.998.
    std::vector<std::array<double, 3>> nodes;
    std::vector<std::array<Word, 2>> beams;
    for (int k = 0; k < 60; ++k) {
        const double a = 2 * std::numbers::pi * k / 60;
        nodes.push_back({10 * std::cos(a), 10 * std::sin(a), 0});
        beams.push_back({static_cast<Word>(k + 1), static_cast<Word>((k + 1) % 60 + 1)});
    }
    Frame f(nodes, beams);
    StraightMember member;
    member.length = -1;
    int ierr = 0;
    GTEBUC(1, f.chains(), f.w1, f.w2, member, kPrint, ierr);
    EXPECT_TRUE(member.ring);
    EXPECT_EQ(member.n1, 0);
    EXPECT_EQ(member.n2, 59);
    EXPECT_EQ(member.end1, 2);
    EXPECT_EQ(member.end2, 2);
    EXPECT_EQ(member.length, 0.0);
    // The ring is not bowed; its beams take the group.
    EXPECT_EQ(f.banana("BANANA 0.01\n", 1), 0);
    for (int n = 1; n <= 60; ++n) {
        const double a = 2 * std::numbers::pi * (n - 1) / 60;
        EXPECT_EQ(f.tcoord[3 * (n - 1) + 2], 0.0) << n;
        EXPECT_EQ(f.tcoord[3 * (n - 1)], 10 * std::cos(a)) << n;
    }
    EXPECT_EQ(f.melimp, std::vector<Word>(60, 1));
}

TEST(CurvedMembersTest, GroupOfTheRecordAndSingleBeams) {
    unit_capture(kPrint);
    // A single beam between two joints (three beams at each end node), and
    // a beam shorter than 0.001 that is left alone.
    Frame f({{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, -5, 0}, {5, 5, 0}, {5, -5, 0}, {5, 0, 0.0005}},
            {{1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}});
    ASSERT_EQ(f.banana("BANANA\n", 2), 0);
    EXPECT_EQ(f.meximp, (std::vector<Word>{1000001, 0}));
    EXPECT_EQ(f.timper, (std::vector<double>{0.0, 0.0015, 0.001, 0.001, 0.001, 0, 0, 0, 0, 0}));
    EXPECT_EQ(f.melimp, (std::vector<Word>{1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(f.tcoord[5], 0.0);
    EXPECT_TRUE(take_lines(kPrint).empty());

    // The group is there already; no room for it.
    f.meximp = {1000001, 0};
    EXPECT_EQ(f.banana("BANANA 0.002 90\n"), -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN PROBAN ***", "", "", "   Error during read of *BANANA  *  input: ",
                     "   Imperfection is doubly defined    :    1000001"}));
    f.meximp = {7};
    f.mimpty = {0};
    f.timper.assign(5, 0.0);
    EXPECT_EQ(f.banana("BANANA 0.002 90\n"), -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN PROBAN ***"}));
    // Without the record nothing happens.
    EXPECT_EQ(f.banana("NODE 1 0. 0. 0.\n"), 0);
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
