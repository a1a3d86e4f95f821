/*
 * Builds small beam models in memory, runs the member imperfections on them and checks the moved
 * coordinates, the node marks, the definitions and the printed errors. Members collects nodes,
 * elements, groups and definitions in growing arrays, with every number it returns counted from 1.
 * A test first adds these, then writes definition numbers into melimp and group numbers into
 * membimp, and calls apply last. The run writes back into the same arrays, so results are read
 * from xyz, mark and timper afterwards.
 */
#include "workers/member_imperfections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

// The single-precision pi of the shapes.
const double kMemberPi = static_cast<double>(3.14159f);

// Nodes, two-node elements and element groups; definitions of imperfections.
struct Members {
    std::vector<double> xyz, zloc{0, 0, 1}, ecc = std::vector<double>(9, 0.0);
    // The pointer arrays start with 1 and gain one entry per element, so element e owns the
    // 1-based positions mpmnpc[e-1] to mpmnpc[e]-1 of mnpc. After the beams {1, 2} and {2, 3},
    // mpmnpc is 1, 3, 5.
    std::vector<Word> mnpc, mpmnpc{1}, melloc, melecc, melimp;
    std::vector<Word> megr, mpmegr{1}, mmgrup, mpmgrp{1}, membimp;
    std::vector<Word> mimpty;
    std::vector<double> timper;
    // One entry per node; the run sets it to 1 for a node it has moved, which keeps a later group
    // from moving that node again.
    std::vector<Word> mark;

    Word node(double x, double y, double z) {
        xyz.insert(xyz.end(), {x, y, z});
        mark.push_back(0);
        return static_cast<Word>(xyz.size() / 3);
    }
    // melecc gets one entry per element node, melloc and melimp one per element. melimp stays 0
    // until a test assigns a definition.
    Word element(std::vector<Word> nodes) {
        mnpc.insert(mnpc.end(), nodes.begin(), nodes.end());
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        melecc.insert(melecc.end(), nodes.size(), 0);
        melloc.push_back(0);
        melimp.push_back(0);
        return static_cast<Word>(melloc.size());
    }
    // Group ID of the elements ELEMS; its internal number.
    Word group(Word id, std::vector<Word> elems) {
        megr.insert(megr.end(), elems.begin(), elems.end());
        mpmegr.push_back(static_cast<Word>(megr.size() + 1));
        mmgrup.push_back(id);
        // Each group has a list of one ID, so this pointer simply steps by one. membimp takes the
        // returned internal number, while error texts print the ID.
        mpmgrp.push_back(static_cast<Word>(mmgrup.size() + 1));
        return static_cast<Word>(mmgrup.size());
    }
    // A definition: angle, amplitude, shape.
    Word definition(double angle, double amp, Word shape) {
        // Five values per definition: the angle of definition d is timper[5 * (d - 1)].
        timper.insert(timper.end(), {angle, amp, 0.001, 0.001, 0.001});
        mimpty.push_back(shape);
        return static_cast<Word>(mimpty.size());
    }
    // A chain of N beams from (X0, Y0, 0) along x, L long each; its elements.
    std::vector<Word> chain(int n, double x0, double y0, double l) {
        std::vector<Word> elems;
        Word a = node(x0, y0, 0);
        // Neighbouring beams share a node, so n beams add n + 1 nodes with consecutive numbers.
        // The tests rely on this when they name nodes of a first chain directly, as 1 to 5 for
        // four beams.
        for (int k = 1; k <= n; ++k) {
            const Word b = node(x0 + k * l, y0, 0);
            elems.push_back(element({a, b}));
            a = b;
        }
        return elems;
    }
    // The real views refer to the vectors of this object, which is how moved coordinates and
    // turned angles come back. Adding to a vector may move its storage, so a model must not
    // outlive such a change; apply builds a new one for each run.
    MemberImperfectionModel model() {
        MemberImperfectionModel m;
        m.nel = static_cast<std::int64_t>(melloc.size());
        m.nnp = static_cast<std::int64_t>(xyz.size() / 3);
        m.nelgrp = static_cast<std::int64_t>(mmgrup.size());
        m.nimpg = static_cast<std::int64_t>(mimpty.size());
        m.nmembimp = static_cast<std::int64_t>(membimp.size());
        m.mpmegr = mpmegr;
        m.megr = megr;
        m.mpmgrp = mpmgrp;
        m.mmgrup = mmgrup;
        m.mnpc = mnpc;
        m.mpmnpc = mpmnpc;
        m.melloc = melloc;
        m.melecc = melecc;
        m.melimp = melimp;
        m.mimpty = mimpty;
        m.membimp = membimp;
        m.tcoord = RealView(std::span<double>(xyz));
        m.zloc = RealView(std::span<double>(zloc));
        m.ecc = RealView(std::span<double>(ecc));
        m.timper = RealView(std::span<double>(timper));
        return m;
    }
    double z(Word n) const { return xyz[static_cast<std::size_t>(3 * n - 1)]; }
    // Runs the member imperfections; the status.
    int apply() {
        int st = 0;
        apply_member_imperfections(model(), mark, kPrint, st);
        return st;
    }
};

class MemberImperfections : public testing::PrintCaptured {};

TEST_F(MemberImperfections, TwoGroupsSharingANodeMoveItOnceAndEachDefinitionTurnsOnce) {
    Members m;
    const Word d = m.definition(180.0, 0.001, 0);
    const auto a = m.chain(4, 0.0, 0.0, 2.0);
    // A second chain of two beams whose middle node is the first chain's
    // node 3 (at x = 4): from (4, -2) over (4, 0) to (4, 2).
    const Word p = m.node(4, -2, 0), q = m.node(4, 2, 0);
    const Word b1 = m.element({p, 3}), b2 = m.element({3, q});
    const Word g1 = m.group(10, a), g2 = m.group(20, {b1, b2});
    for (const Word e : a) m.melimp[static_cast<std::size_t>(e - 1)] = d;
    // Only the first beam of the second group carries the definition; b2 keeps 0.
    m.melimp[static_cast<std::size_t>(b1 - 1)] = d;
    // The first group is listed twice, so its second turn meets nodes that are already marked.
    m.membimp = {g1, g2, g1};
    ASSERT_EQ(m.apply(), 0) << ::testing::PrintToString(take_lines(kPrint));
    // The bow is amplitude times member length, 0.001 * 8 = 0.008, times the sine of pi * x / 8.
    // Node 2 at x = 2 gives sin(pi / 4), about 0.00566. The bound of 1e-12 holds only with the
    // same shortened pi as the shapes.
    EXPECT_NEAR(m.z(2), 0.008 * std::sin(kMemberPi / 4), 1e-12);
    EXPECT_NEAR(m.z(3), 0.008, 1e-12);
    EXPECT_NEAR(m.z(4), 0.008 * std::sin(3 * kMemberPi / 4), 1e-12);
    EXPECT_EQ(m.z(1), 0.0);
    EXPECT_EQ(m.z(5), 0.0);
    // The definition turned once for three uses.
    EXPECT_EQ(m.timper[0], -180.0);
    // Nodes 1, 5, 6 and 7 are member ends and stay unmarked. Node 3 belongs to both groups but was
    // moved by the first alone.
    EXPECT_EQ(m.mark, (std::vector<Word>{0, 1, 1, 1, 0, 0, 0}));
}

TEST_F(MemberImperfections, TheBucklingDefaultBowsSidewaysAndIsNotTurned) {
    Members m;
    const Word d = m.definition(45.0, 0.001, 0);
    const auto a = m.chain(2, 0.0, 0.0, 5.0);
    const Word g = m.group(3, a);
    // A negative index selects a built-in default instead of a stored definition, so the 45
    // degrees of d must play no part.
    for (const Word e : a) m.melimp[static_cast<std::size_t>(e - 1)] = -2;
    m.membimp = {g};
    ASSERT_EQ(m.apply(), 0);
    // Angle -90, amplitude 0.002 over 10 m: 0.02 at the middle along local
    // y (cos(-270°) leaves a trace along z).
    EXPECT_NEAR(m.xyz[4], -0.02 * std::sin((-90.0 - 180.0) * kMemberPi / 180.0), 1e-12);
    // The sine of -270 degrees is 1, so the middle goes to y = -0.02. The shortened pi makes it
    // miss that by far less than 1e-8.
    EXPECT_NEAR(std::fabs(m.xyz[4]), 0.02, 1e-8);
    EXPECT_EQ(m.timper[static_cast<std::size_t>(5 * (d - 1))], 45.0);
}

TEST_F(MemberImperfections, AGroupWhoseEndsWereMovedIsLeftAlone) {
    Members m;
    const Word d = m.definition(180.0, 0.001, 0);
    const auto a = m.chain(4, 0.0, 0.0, 2.0);
    // Two beams between the first chain's inner nodes 2 and 4 over a node
    // above node 3: both ends moved, so its inner node stays.
    const Word n = m.node(4, 0, 1);
    const Word e1 = m.element({2, n}), e2 = m.element({n, 4});
    const Word g1 = m.group(1, a), g2 = m.group(2, {e1, e2});
    for (const Word k : a) m.melimp[static_cast<std::size_t>(k - 1)] = d;
    m.melimp[static_cast<std::size_t>(e1 - 1)] = d;
    m.membimp = {g1, g2};
    ASSERT_EQ(m.apply(), 0);
    EXPECT_NEAR(m.z(3), 0.008, 1e-12);
    // Compared exactly: the node must not have been touched at all.
    EXPECT_EQ(m.z(n), 1.0);
    // In the other order the short group moves first.
    Members r;
    // The returned number is dropped because it is 1, the same as d from the first model, which is
    // used below.
    r.definition(180.0, 0.001, 0);
    const auto b = r.chain(4, 0.0, 0.0, 2.0);
    const Word rn = r.node(4, 0, 1);
    const Word f1 = r.element({2, rn}), f2 = r.element({rn, 4});
    const Word h1 = r.group(1, b), h2 = r.group(2, {f1, f2});
    for (const Word k : b) r.melimp[static_cast<std::size_t>(k - 1)] = d;
    r.melimp[static_cast<std::size_t>(f1 - 1)] = d;
    // Nodes 2 and 4 are still unmarked when the short group runs, so its inner node moves. Nodes 2
    // to 4 are then free for the long chain, which bows as before.
    r.membimp = {h2, h1};
    ASSERT_EQ(r.apply(), 0);
    EXPECT_GT(std::fabs(r.z(rn) - 1.0), 1e-4);
    EXPECT_NEAR(r.z(3), 0.008, 1e-12);
}

struct ChainCase {
    const char* what;
    int layout;
    Lines lines;
};

TEST_F(MemberImperfections, ChainsThatAreNotOneStraightRowFail) {
    // A row of n members needs n + 1 different nodes. The branch has 3 members and 4 nodes, so it
    // passes that count and fails on its three ends. The ring has 3 members on 3 nodes, the two
    // chains 2 members on 4 nodes, and the repeated member makes 3 entries on 3 nodes.
    const ChainCase cases[] = {
        // A node shared by three members passes the node count.
        {"branch", 0,
         {"*** ERROR IN MSC_0046                ***", "*** Member Group has not 2 end nodes ***",
          "*** ERROR IN MSC_0048         ***", "*** ERROR IN MembImp00         ***", "Problems with group      :        7"}},
        {"ring", 1,
         {"*** ERROR IN MSC_0046              ***", "*** Illegal number of member nodes ***",
          "*** ERROR IN MSC_0048         ***", "*** ERROR IN MembImp00         ***", "Problems with group      :        7"}},
        {"two chains", 2,
         {"*** ERROR IN MSC_0046              ***", "*** Illegal number of member nodes ***",
          "*** ERROR IN MSC_0048         ***", "*** ERROR IN MembImp00         ***", "Problems with group      :        7"}},
        {"a shell", 3,
         {"*** ERROR IN MSC_0046         ***", "*** Illegal element type      ***", "*** ERROR IN MSC_0048         ***",
          "*** ERROR IN MembImp00         ***", "Problems with group      :        7"}},
        // The end member appears twice in the group.
        {"end member twice", 4,
         {"*** ERROR IN MSC_0046              ***", "*** Illegal number of member nodes ***",
          "*** ERROR IN MSC_0048         ***", "*** ERROR IN MembImp00         ***", "Problems with group      :        7"}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        Members m;
        const Word d = m.definition(180.0, 0.001, 0);
        std::vector<Word> elems;
        if (c.layout == 0) {
            elems = m.chain(2, 0, 0, 1);
            const Word n = m.node(1, 1, 0);
            elems.push_back(m.element({2, n}));
            // A fifth node that no element uses; it lies outside the group.
            m.node(9, 9, 9);
        } else if (c.layout == 1) {
            const Word a = m.node(0, 0, 0), b = m.node(1, 0, 0), e = m.node(0, 1, 0);
            // A braced list is evaluated from left to right, so the elements are numbered 1, 2, 3
            // around the ring.
            elems = {m.element({a, b}), m.element({b, e}), m.element({e, a})};
        } else if (c.layout == 2) {
            elems = m.chain(1, 0, 0, 1);
            const auto more = m.chain(1, 0, 5, 1);
            elems.insert(elems.end(), more.begin(), more.end());
        } else if (c.layout == 3) {
            elems = m.chain(1, 0, 0, 1);
            const Word n = m.node(0, 1, 0), o = m.node(1, 1, 0);
            // Nodes 1 and 2 are those of the chain just built; four nodes make this element no
            // beam.
            elems.push_back(m.element({1, 2, o, n}));
        } else {
            elems = m.chain(2, 0, 0, 1);
            elems.push_back(elems.front());
        }
        for (const Word e : elems) m.melimp[static_cast<std::size_t>(e - 1)] = d;
        m.membimp = {m.group(7, elems)};
        EXPECT_EQ(m.apply(), -1);
        EXPECT_EQ(take_lines(kPrint), c.lines);
        // The angle would read -180 after a successful use; a group that fails must leave its
        // definition unturned.
        EXPECT_EQ(m.timper[0], 180.0);
    }
}

TEST_F(MemberImperfections, AnIndexBeyondTheDefinitionsFails) {
    Members m;
    m.definition(180.0, 0.001, 0);
    const auto a = m.chain(2, 0.0, 0.0, 1.0);
    // Only definition 1 exists, so 2 is the first index out of range.
    m.melimp[0] = 2;
    m.membimp = {m.group(1, a)};
    EXPECT_EQ(m.apply(), -1);
    // This failure prints a single line, without the group number that the chain errors add.
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN MembImp00         ***"}));
    EXPECT_EQ(m.z(2), 0.0);
}

}  // namespace
}  // namespace korvane
