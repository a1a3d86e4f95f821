// The selection workers of node sets and groups on small hand-made meshes:
// bands, segments, boxes, shell bands, repeated nodes, the node-element
// index, chains of two-node elements, element boxes and segments, and
// elements on a node list.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/units.h"
#include "workers/element_chains.h"
#include "workers/group_selection.h"
#include "workers/node_element_index.h"
#include "workers/node_selection.h"

namespace korvane {
namespace {

constexpr int kSelectionPrint = 17;

// A mesh in the model's arrays: nodes, elements with their node lists,
// types, materials, geometries and end eccentricities.
struct SelectionMesh {
    std::vector<double> xyz;
    std::vector<Word> mpmnpc{1}, mnpc, melecc, meltyp, melmat, melgeo;
    std::vector<double> ecc;

    Word node(double x, double y, double z = 0.0) {
        xyz.insert(xyz.end(), {x, y, z});
        return static_cast<Word>(xyz.size() / 3);
    }
    Word element(std::initializer_list<Word> nodes, Word type = 15, Word mat = 1, Word geo = 1) {
        for (Word n : nodes) {
            mnpc.push_back(n);
            melecc.push_back(0);
        }
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        meltyp.push_back(type);
        melmat.push_back(mat);
        melgeo.push_back(geo);
        return static_cast<Word>(meltyp.size());
    }
    std::int64_t nnp() const { return static_cast<std::int64_t>(xyz.size() / 3); }
    std::int64_t nel() const { return static_cast<std::int64_t>(meltyp.size()); }
    RealView tcoord() { return RealView(std::span<double>(xyz)); }
    RealView eccs() { return RealView(std::span<double>(ecc)); }
    NodeElementIndex index() const { return NodeElementIndex(mnpc, mpmnpc, nel(), nnp()); }
};

RealView reals(std::vector<double>& v) { return RealView(std::span<double>(v)); }

class Workers : public ::testing::Test {
protected:
    void SetUp() override { unit_capture(kSelectionPrint); }
    void TearDown() override { unit_take(kSelectionPrint); }
};

// ---- Node selections ----

TEST_F(Workers, BandsOnAnAxis) {
    SelectionMesh m;
    for (double x : {9.0, 10.0 - 1e-6, 10.0, 10.0 + 1e-6, 10.0 + 2e-6}) m.node(x, 5.0, -1.0);
    struct Case {
        int axis;
        double value, tol;
        std::vector<Word> nodes;
    };
    const Case cases[] = {
        {1, 10.0, 1e-6, {2, 3, 4}},     // both ends of the band belong to it
        {1, 10.0, -1e-6, {2, 3, 4}},    // a negative tolerance acts as its size
        {1, 10.0, 0.0, {3}},
        {2, 5.0, 0.0, {1, 2, 3, 4, 5}},
        {3, 0.0, 0.5, {}},
    };
    for (const Case& c : cases) {
        std::vector<Word> list{99};
        int ierr = 0;
        nodes_in_band(c.axis, c.value, c.tol, m.nnp(), m.tcoord(), list, kSelectionPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(list, c.nodes) << c.axis << " " << c.value << " " << c.tol;
    }
    for (const int axis : {0, 4}) {
        std::vector<Word> list{99};
        int ierr = 0;
        nodes_in_band(axis, 10.0, 1.0, m.nnp(), m.tcoord(), list, kSelectionPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(unit_take(kSelectionPrint), "*** ERROR IN MOD_0041         ***\n");
    }
}

TEST_F(Workers, NodesOnASegment) {
    SelectionMesh m;
    m.node(0.0, 0.0);   // 1: the first end
    m.node(10.0, 0.0);  // 2: the second end
    m.node(5.0, 0.5);   // 3: exactly the tolerance away
    m.node(5.0, 0.6);   // 4: farther
    m.node(-1.0, 0.0);  // 5: on the line, before the first end
    m.node(11.0, 0.0);  // 6: behind the second end
    m.node(3.0, 0.0);   // 7: on the segment
    std::vector<double> line{0.0, 0.0, 0.0, 10.0, 0.0, 0.0};
    // A node exactly at the tolerance is on the segment.
    const double tol = PTLDIS(reals(line), reals(line).from(4), m.tcoord().from(7));
    std::vector<Word> list;
    SELNLN(reals(line), tol, m.nnp(), m.tcoord(), list);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 7}));
    EXPECT_EQ(PTONLN(reals(line), reals(line).from(4), m.tcoord().from(10), 0.5), -1.0e20);

    std::vector<double> point{3.0, 0.0, 0.0, 3.0, 0.0, 0.0};  // of zero length
    SELNLN(reals(point), 1.0, m.nnp(), m.tcoord(), list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Workers, NodesInABox) {
    SelectionMesh m;
    m.node(0.0, 0.0, 0.0);   // a corner
    m.node(1.0, 2.0, 3.0);   // the other corner
    m.node(0.5, 2.0, 1.0);   // on a face
    m.node(0.5, 2.01, 1.0);  // outside
    m.node(0.5, 1.0, 1.5);   // inside
    std::vector<double> box{0.0, 0.0, 0.0, 1.0, 2.0, 3.0};
    std::vector<double> reversed{1.0, 2.0, 3.0, 0.0, 0.0, 0.0};
    for (auto* b : {&box, &reversed}) {
        std::vector<Word> list;
        SELNBX(reals(*b), m.nnp(), m.tcoord(), list);
        EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 5}));
    }
}

TEST_F(Workers, ShellBandLeavesOutNodesOfOtherElements) {
    SelectionMesh m;
    for (int i = 0; i < 6; ++i) m.node(static_cast<double>(i), 0.0, 2.0);
    m.element({1, 2, 3, 4}, 24);
    m.element({3, 4, 5}, 25);
    m.element({4, 5}, 15);  // a beam: nodes 4 and 5 are not shell nodes
    // node 6 has no element and counts as a shell node
    std::vector<Word> list;
    int ierr = 0;
    shell_nodes_in_band({3, 2.0, 0.0}, m.index(), m.meltyp, m.nnp(), m.tcoord(), list, kSelectionPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 6}));
    shell_nodes_in_band({1, 0.0, 1.5}, m.index(), m.meltyp, m.nnp(), m.tcoord(), list, kSelectionPrint, ierr);
    EXPECT_EQ(list, (std::vector<Word>{1, 2}));
    shell_nodes_in_band({4, 0.0, 1.5}, m.index(), m.meltyp, m.nnp(), m.tcoord(), list, kSelectionPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kSelectionPrint), "*** ERROR IN MOD_0045         ***\n");
}

TEST_F(Workers, RepeatedNodesKeepTheirFirstPlace) {
    struct Case {
        std::vector<Word> in, out;
    };
    const Case cases[] = {
        {{5, 3, 5, 7, 3}, {5, 3, 7}},
        {{}, {}},
        {{2, 2, 2}, {2}},
        {{9, 1, 0, 1, -4, 0}, {9, 1, 0, -4}},  // numbers outside the marks too
    };
    StampMarks seen(8);
    for (const Case& c : cases) {
        std::vector<Word> list = c.in;
        NSUNIQ(list, seen);
        EXPECT_EQ(list, c.out);
    }
}

TEST_F(Workers, ElementsAtANode) {
    SelectionMesh m;
    for (int i = 0; i < 4; ++i) m.node(i, 0.0);
    m.element({1, 2});
    m.element({2, 3, 2, 4}, 24);  // holds node 2 twice
    m.element({2, 3});
    m.element({7, 1});            // a node outside the model is left out
    const NodeElementIndex ix = m.index();
    std::vector<Word> list;
    std::int64_t n = 0;
    NODELS(2, ix, n, list);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 2, 3}));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(CNTOCC(2, ix), 4);
    EXPECT_EQ(CNTOCC(2, m.nel(), m.mnpc, m.mpmnpc), 4);
    EXPECT_EQ(CNTOCC(1, ix), 2);
    EXPECT_EQ(CNTOCC(9, ix), 0);
    LSTFLT(list, m.mnpc, m.mpmnpc);
    EXPECT_EQ(list, (std::vector<Word>{1, 3}));
}

// ---- Chains ----

// A member 1-2-3-4 with a branch 3-5 at node 3 and a beam 5-6 behind it.
struct Branch : SelectionMesh {
    Word e12, e23, e34, e35, e56;
    Branch(Word geo34, Word mat34, Word geo35, Word mat35) {
        for (int i = 0; i < 6; ++i) node(i, 0.0);
        e12 = element({1, 2});
        e23 = element({2, 3});
        e34 = element({3, 4}, 15, mat34, geo34);
        e35 = element({3, 5}, 15, mat35, geo35);
        e56 = element({5, 6}, 15, mat35, geo35);
    }
};

struct SelectionChainCase {
    const char* what;
    Word geo34, mat34, geo35, mat35;
    int start;  // 1 = e12, 3 = e34
    int iend;
    int stop;   // 0 none, 2 = e23
    std::vector<int> via;  // 4 = e35, 3 = e34, 1 = e12
    std::vector<Word> nodes, elements;
};

TEST_F(Workers, ChainsOfTwoNodeElements) {
    const SelectionChainCase cases[] = {
        {"joint: the same geometry and material", 1, 1, 2, 2, 1, 2, 0, {}, {1, 2, 3, 4}, {1, 2, 3}},
        // e34 shares the geometry of e23, e35 its material.
        {"joint: geometry for nodes, material for elements", 1, 2, 2, 1, 1, 2, 0, {}, {1, 2, 3, 4}, {1, 2, 4, 5}},
        {"joint: neither decides", 2, 2, 2, 2, 1, 2, 0, {}, {1, 2, 3}, {1, 2}},
        {"joint: the material decides", 2, 1, 2, 2, 1, 2, 0, {}, {1, 2, 3, 4}, {1, 2, 3}},
        {"a via element turns into the branch", 1, 1, 1, 1, 1, 2, 0, {4}, {1, 2, 3, 5, 6}, {1, 2, 4, 5}},
        {"several matches: the last in element order", 1, 1, 1, 1, 1, 2, 0, {3, 4}, {1, 2, 3, 5, 6}, {1, 2, 4, 5}},
        {"via left but none at the joint: stop", 1, 1, 1, 1, 1, 2, 0, {1}, {1, 2, 3}, {1, 2}},
        {"the stop element ends the walk", 1, 1, 1, 1, 1, 2, 2, {}, {1, 2, 3}, {1, 2}},
        {"a free end at the start", 1, 1, 1, 1, 3, 2, 0, {}, {3, 4}, {3}},
        {"leaving through the first node", 1, 1, 2, 2, 3, 1, 0, {}, {4, 3, 2, 1}, {3, 2, 1}},
    };
    for (const SelectionChainCase& c : cases) {
        Branch b(c.geo34, c.mat34, c.geo35, c.mat35);
        const NodeElementIndex ix = b.index();
        std::vector<Word> via;
        for (int v : c.via) via.push_back(v == 4 ? b.e35 : v == 3 ? b.e34 : b.e12);
        const std::int64_t start = c.start == 1 ? b.e12 : b.e34;
        const std::int64_t stop = c.stop == 2 ? b.e23 : 0;
        std::vector<Word> list;
        int ierr = 0;
        chain_nodes({start, c.iend, stop, via}, {b.nel(), b.mnpc, b.mpmnpc, b.melmat, b.melgeo}, ix, list,
                    kSelectionPrint, ierr);
        EXPECT_EQ(ierr, 0) << c.what;
        EXPECT_EQ(list, c.nodes) << c.what;
        chain_elements({start, c.iend, stop, via}, {b.nel(), b.mnpc, b.mpmnpc, b.melmat, b.melgeo}, ix, list,
                       kSelectionPrint, ierr);
        EXPECT_EQ(list, c.elements) << c.what;
    }
}

TEST_F(Workers, AClosedRingEndsBeforeItsFirstElement) {
    SelectionMesh m;
    for (int i = 0; i < 4; ++i) m.node(i % 2, i / 2);
    m.element({1, 2});
    m.element({2, 4});
    m.element({4, 3});
    m.element({3, 1});
    std::vector<Word> list;
    int ierr = 0;
    chain_nodes({1, 2, 0, {}}, {m.nel(), m.mnpc, m.mpmnpc, m.melmat, m.melgeo}, m.index(), list, kSelectionPrint, ierr);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 4, 3, 1}));
    chain_elements({1, 2, 0, {}}, {m.nel(), m.mnpc, m.mpmnpc, m.melmat, m.melgeo}, m.index(), list, kSelectionPrint,
                   ierr);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 4}));
    EXPECT_EQ(ierr, 0);
}

TEST_F(Workers, AChainNeedsAnEndOfATwoNodeStart) {
    Branch b(1, 1, 1, 1);
    b.node(9.0, 9.0);
    const Word mass = b.element({7}, 11);
    const NodeElementIndex ix = b.index();
    struct Case {
        std::int64_t start;
        int iend;
        const char* line;
    };
    const Case cases[] = {
        {b.e12, 0, "*** ERROR IN MOD_0146 ***\n*** ERROR IN MOD_0141 ***\n"},
        {b.e12, 3, "*** ERROR IN MOD_0146 ***\n*** ERROR IN MOD_0141 ***\n"},
        {mass, 1, "*** ERROR IN MOD_0146 ***\n*** ERROR IN MOD_0141 ***\n"},
        {99, 1, "*** ERROR IN MOD_0146 ***\n*** ERROR IN MOD_0141 ***\n"},
    };
    for (const Case& c : cases) {
        std::vector<Word> list;
        int ierr = 0;
        chain_nodes({c.start, c.iend, 0, {}}, {b.nel(), b.mnpc, b.mpmnpc, b.melmat, b.melgeo}, ix, list,
                    kSelectionPrint, ierr);
        EXPECT_EQ(ierr, -1);
        ierr = 0;
        chain_elements({c.start, c.iend, 0, {}}, {b.nel(), b.mnpc, b.mpmnpc, b.melmat, b.melgeo}, ix, list,
                       kSelectionPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(unit_take(kSelectionPrint), c.line) << c.start << " " << c.iend;
    }
}

// ---- Element selections ----

TEST_F(Workers, ElementsByTheirCentreInBoxes) {
    SelectionMesh m;
    m.node(0.0, 0.0);
    m.node(10.0, 0.0);
    m.node(10.0, 10.0);
    m.node(0.0, 10.0);
    const Word beam = m.element({1, 2});
    const Word shell = m.element({1, 2, 3, 4}, 24);
    const Word moved = m.element({1, 2});
    // The moved beam's first end is 20 further along x: centre (15, 0, 0).
    m.ecc = {20.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    m.melecc[static_cast<std::size_t>(m.mpmnpc[static_cast<std::size_t>(moved - 1)] - 1)] = 1;
    struct Case {
        std::vector<double> boxes;
        std::vector<Word> list;
    };
    const Case cases[] = {
        {{4, -1, -1, 6, 1, 1}, {beam}},                       // the moved beam is not at its nodes
        {{14, -1, -1, 16, 1, 1}, {moved}},
        {{4, 4, -1, 6, 6, 1}, {shell}},                       // the shell's corners are outside
        {{0, -1, -1, 6, 6, 1, 4, -1, -1, 6, 1, 1}, {beam, beam, shell}},  // in both boxes: twice
    };
    for (const Case& c : cases) {
        std::vector<double> boxes = c.boxes;
        std::vector<Word> list;
        int ierr = 0;
        elements_in_boxes(reals(boxes), static_cast<std::int64_t>(boxes.size() / 6), {m.nel(), m.mnpc, m.mpmnpc, m.melecc, m.tcoord(), m.eccs()},
                          list, kSelectionPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(list, c.list) << c.boxes[0];
    }
}

TEST_F(Workers, TwoNodeElementsOnSegments) {
    SelectionMesh m;
    m.node(0.0, 0.0);
    m.node(10.0, 0.0);
    m.node(10.0, 10.0);
    const Word beam = m.element({1, 2});
    m.element({1, 2, 3}, 25);  // a shell is never selected
    const Word diagonal = m.element({1, 3});
    std::vector<double> lines{0, 0, 0, 20, 0, 0,   // through the beam's midpoint
                              0, 0, 0, 10, 10, 0,  // along the diagonal
                              0, 0, 0, 5, 0, 0};   // ends exactly at the beam's midpoint
    std::vector<Word> list;
    int ierr = 0;
    two_node_elements_on_lines(3, reals(lines), 1e-6, {m.nel(), m.mnpc, m.mpmnpc, m.melecc, m.tcoord(), m.eccs()}, list,
                               kSelectionPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(list, (std::vector<Word>{beam, beam, diagonal}));
}

TEST_F(Workers, AFailingGatheringStopsTheElementSelections) {
    SelectionMesh m;
    m.node(0.0, 0.0);
    m.element({1, 5});  // node 5 does not exist
    std::vector<double> box{-1, -1, -1, 1, 1, 1, 0, 0};
    std::vector<Word> list;
    int ierr = 0;
    elements_in_boxes(reals(box), 1, {m.nel(), m.mnpc, m.mpmnpc, m.melecc, m.tcoord(), m.eccs()}, list, kSelectionPrint,
                      ierr);
    EXPECT_EQ(ierr, -1);
    ierr = 0;
    two_node_elements_on_lines(1, reals(box), 1e-6, {m.nel(), m.mnpc, m.mpmnpc, m.melecc, m.tcoord(), m.eccs()}, list,
                               kSelectionPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kSelectionPrint),
              "\n\n *** ERROR   IN ROUTINE COOELM ***\n*** ERROR IN MOD_0038         ***\n"
              "\n\n *** ERROR   IN ROUTINE COOELM ***\n*** ERROR IN MOD_0047         ***\n");
}

TEST_F(Workers, ElementsOnANodeList) {
    SelectionMesh m;
    for (int i = 0; i < 5; ++i) m.node(i, 0.0);
    m.element({3, 4});        // 1: node 4 is not listed
    m.element({2, 3});        // 2
    m.element({1, 2});        // 3
    m.element({1, 2, 3}, 25); // 4: three nodes
    m.element({3, 2});        // 5
    std::vector<Word> list;
    GRPELNOD(std::vector<Word>{1, 2, 3}, 2, m.mnpc, m.mpmnpc, m.index(), list);
    EXPECT_EQ(list, (std::vector<Word>{3, 2, 5}));
    GRPELNOD(std::vector<Word>{3, 2, 1, 3}, 2, m.mnpc, m.mpmnpc, m.index(), list);
    EXPECT_EQ(list, (std::vector<Word>{2, 5, 3}));
    GRPELNOD(std::vector<Word>{1, 2, 3}, 3, m.mnpc, m.mpmnpc, m.index(), list);
    EXPECT_EQ(list, (std::vector<Word>{4}));
}

}  // namespace
}  // namespace korvane
