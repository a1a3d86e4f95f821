// Element merging on strips of quads built by hand: the walk, what ends it
// (a bend, an element facing no edge along the axis, an edge of three
// elements, anything an absorption would lose), the removal with the seam
// nodes fixed, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "commands/element_merging.h"
#include "commands/limit_fixture.h"
#include "datastore/model_access.h"
#include "workers/edge_tables.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::LimitModel;
using testing::Lines;
using testing::take_lines;

std::string joined(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n" + l;
    return s;
}

// A strip of N 1 x 1 quads along x in the x-y plane: bottom nodes 1..N+1
// (ids 1..) at y = 0, top nodes N+2.. (ids 101..) at y = 1; quad k (id
// 100 + k) runs counter-clockwise. From quad KINK on the strip rises by
// 10 degrees. EXTRA elements follow the quads.
void strip(LimitModel& m, int n, int kink = 0, std::vector<std::vector<Word>> extra = {},
           std::vector<std::array<double, 4>> extra_nodes = {}) {
    std::vector<std::array<double, 4>> nodes;
    const double c = std::cos(10.0 / 57.29577951308232), s = std::sin(10.0 / 57.29577951308232);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i <= n; ++i) {
            double x = i, z = 0.0;
            if (kink > 0 && i > kink - 1) {
                x = (kink - 1) + (i - kink + 1) * c;
                z = (i - kink + 1) * s;
            }
            nodes.push_back({static_cast<double>(row == 0 ? 1 + i : 101 + i), x, static_cast<double>(row), z});
        }
    nodes.insert(nodes.end(), extra_nodes.begin(), extra_nodes.end());
    std::vector<std::vector<Word>> elements;
    const Word top = static_cast<Word>(n + 2);
    for (Word k = 1; k <= n; ++k) elements.push_back({k, static_cast<Word>(k + 1), static_cast<Word>(top + k), static_cast<Word>(top + k - 1)});
    for (auto& e : extra) elements.push_back(e);
    m.build(nodes, elements);
}

int merge(LimitModel& m) {
    int ierr = 0;
    Merge_Elm(m.iw, RealView(m.iw), m.store(), m.index("MFIRST"), m.index("MLAST"), kPrint, ierr);
    return ierr;
}

std::vector<Word> elements(LimitModel& m) { return m.first("MELEX", m.get("NEL")); }

std::vector<Word> node_ids(LimitModel& m, std::int64_t e) {
    std::vector<Word> ids;
    const auto p = m.ints("MPMNPC");
    for (Word k = p[static_cast<std::size_t>(e - 1)]; k < p[static_cast<std::size_t>(e)]; ++k)
        ids.push_back(m.ints("MNPEX")[static_cast<std::size_t>(m.ints("MNPC")[static_cast<std::size_t>(k - 1)] - 1)]);
    return ids;
}

TEST(ElementMerging, AStripBecomesOneElement) {
    for (const double dir : {1.0, -1.0}) {
        LimitModel m;
        strip(m, 10);
        m.record("MERGELEM", {24, dir});
        ASSERT_EQ(merge(m), 0) << joined(take_lines(kPrint));
        EXPECT_EQ(elements(m), (std::vector<Word>{101}));
        EXPECT_EQ(node_ids(m, 1), (std::vector<Word>{1, 11, 111, 101}));
        EXPECT_EQ(m.get("NNP"), 4);
        EXPECT_EQ(m.first("NBOUN", 24), std::vector<Word>(24, 0));
        int st = 0;
        EXPECT_FALSE(Model(m.iw, kPrint, st).booked(arr::MEDC));  // the edge tables are gone
    }
}

TEST(ElementMerging, ABendSplitsTheStrip) {
    LimitModel m;
    strip(m, 10, 6);
    m.record("MERGELEM", {24, 1});
    ASSERT_EQ(merge(m), 0) << joined(take_lines(kPrint));
    EXPECT_EQ(elements(m), (std::vector<Word>{101, 106}));
    EXPECT_EQ(node_ids(m, 1), (std::vector<Word>{1, 6, 106, 101}));
    EXPECT_EQ(node_ids(m, 2), (std::vector<Word>{6, 11, 111, 106}));
}

struct StopCase {
    const char* what;
    std::vector<Word> left;
};

// What stops the walk, on a strip of four quads 101..104 merged along +x.
TEST(ElementMerging, WhatEndsTheWalk) {
    const StopCase cases[] = {
        {"nothing", {101}},
        {"material", {101, 103, 104}},   // quad 103 of another material
        {"section", {101, 103, 104}},    // ... of another section
        {"type", {101, 103, 104}},       // quad 103 of another type
        {"surface load", {101, 103, 104}},    // another pressure on 103
        {"line load", {101, 103, 104}},
        {"element mass", {101, 103, 104}},
        {"pressure kind", {101, 103, 104}},
        {"node load", {101, 103}},       // a load at node 3 (only the strip uses it)
        {"node mass", {101, 103}},
        {"support", {101, 103}},
        {"three on an edge", {101, 103, 105}},  // a third quad on the edge 3-103
        {"beam at a node", {101, 105}},         // node 3 stays, with the beam, and is fixed
        {"crosswise", {101, 102, 103, 104}},    // merged along y: no quad extends along y
    };
    for (const StopCase& c : cases) {
        const std::string what = c.what;
        LimitModel m;
        if (what == "three on an edge")
            strip(m, 4, 0, {{3, 8, 11, 12}}, {{201, 2, 1, 1}, {202, 2, 0, 1}});
        else if (what == "beam at a node")
            strip(m, 4, 0, {{3, 1}});
        else
            strip(m, 4);
        if (what == "material") m.word("MELMAT", 3) = 2;
        if (what == "section") m.word("MELGEO", 3) = 2;
        if (what == "type") m.word("MELTYP", 3) = 25;
        if (what == "surface load") m.set_real("SURLOA", 6 * 2 + 1, 1.0);
        if (what == "line load") m.set_real("DISLOA", 6 * 2 + 3, 1.0);
        if (what == "element mass") m.set_real("X_ELMASS", 3, 1.0);
        if (what == "pressure kind") m.word("MLOTYP", 3) = 1;
        if (what == "node load") m.set_real("CONLOA", 6 * 2 + 3, -1.0);
        if (what == "node mass") m.set_real("TNMASS", 6 * 2 + 1, 10.0);
        if (what == "support") m.word("NBOUN", 6 * 2 + 1) = 1;
        m.properties(2, 2, 0, 0, 0);
        m.record("MERGELEM", {24, what == "crosswise" ? 2.0 : 1.0});
        ASSERT_EQ(merge(m), 0) << what << joined(take_lines(kPrint));
        EXPECT_EQ(elements(m), c.left) << what;
        if (what == "beam at a node") {
            // Node 3 (id 3) stays for the beam and is fixed; the strip is one quad.
            EXPECT_EQ(node_ids(m, 1), (std::vector<Word>{1, 5, 105, 101}));
            EXPECT_EQ(node_ids(m, 2), (std::vector<Word>{3, 1}));
            const auto ids = m.first("MNPEX", m.get("NNP"));
            const auto at = std::find(ids.begin(), ids.end(), 3) - ids.begin();
            EXPECT_EQ(m.first("NBOUN", 6 * m.get("NNP"))[static_cast<std::size_t>(6 * at)], 1);
        }
    }
}

// Two rows of three quads (101-103 at y = 0..1, 104-106 at y = 1..2): the
// node at (1, 1) lies on the seam of both rows. Row 1 merges first and
// leaves the node to row 2; with a load on it row 2 must keep it, so the
// walk of 104 stops before 105 (105 then takes 106).
TEST(ElementMerging, ANodeSharedByTwoStripsKeepsItsLoad) {
    for (const bool load : {false, true}) {
        LimitModel m;
        std::vector<std::array<double, 4>> nodes;
        for (int y = 0; y <= 2; ++y)
            for (int x = 0; x <= 3; ++x) nodes.push_back({static_cast<double>(4 * y + x + 1), double(x), double(y), 0});
        std::vector<std::vector<Word>> quads;
        for (Word y = 0; y < 2; ++y)
            for (Word x = 0; x < 3; ++x)
                quads.push_back({4 * y + x + 1, 4 * y + x + 2, 4 * y + x + 6, 4 * y + x + 5});
        m.build(nodes, quads);
        if (load) m.set_real("CONLOA", 6 * 5 + 3, -7.0);  // node 6 at (1, 1)
        m.record("MERGELEM", {24, 1});
        ASSERT_EQ(merge(m), 0) << joined(take_lines(kPrint));
        EXPECT_EQ(elements(m), load ? (std::vector<Word>{101, 104, 105}) : (std::vector<Word>{101, 104})) << load;
        const auto ids = m.first("MNPEX", m.get("NNP"));
        const auto at = std::find(ids.begin(), ids.end(), 6) - ids.begin();
        if (load) {
            ASSERT_LT(at, m.get("NNP"));
            EXPECT_EQ(m.first_reals("CONLOA", 6 * m.get("NNP"))[static_cast<std::size_t>(6 * at + 2)], -7.0);
        } else {
            EXPECT_EQ(at, m.get("NNP"));
        }
    }
}

// With the switch iShriBou off the node on the seam keeps its codes.
TEST(ElementMerging, SeamNodesFixedOnlyWithTheSwitch) {
    for (const int ishribou : {0, 1}) {
        LimitModel m;
        strip(m, 4, 0, {{3, 1}});
        m.put("iShriBou", ishribou);
        m.record("MERGELEM", {24, 1});
        ASSERT_EQ(merge(m), 0);
        int fixed = 0;
        for (Word w : m.first("NBOUN", 6 * m.get("NNP"))) fixed += w;
        EXPECT_EQ(fixed, 6 * ishribou) << ishribou;
    }
}

// Equal surface loads per area stay with the merged element; the loads and
// the group membership of the absorbed ones go with them.
TEST(ElementMerging, UniformLoadsStay) {
    LimitModel m;
    strip(m, 3);
    for (int e = 0; e < 3; ++e) m.set_real("SURLOA", 6 * e + 3, -2.0);
    m.put({{"NELGRP", 1}});
    m.book("MPMEGR", 2);
    m.book("MEGR", 2);
    m.word("MPMEGR", 1) = 1;
    m.word("MPMEGR", 2) = 3;
    m.word("MEGR", 1) = 2;
    m.word("MEGR", 2) = 1;
    m.record("MERGELEM", {24, 1});
    ASSERT_EQ(merge(m), 0) << joined(take_lines(kPrint));
    EXPECT_EQ(elements(m), (std::vector<Word>{101}));
    EXPECT_EQ(m.first_reals("SURLOA", 12), (std::vector<double>{0, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(m.first("MPMEGR", 2), (std::vector<Word>{1, 2}));
    EXPECT_EQ(m.first("MEGR", 1), (std::vector<Word>{1}));
}

TEST(ElementMerging, Refusals) {
    struct Case {
        std::vector<double> values;
        Lines lines;
    };
    const Lines head{"", "", " * ERROR   IN ROUTINE Merge_Elm *", "", "", "   Error during processing of *MERGELEM* input "};
    const Case cases[] = {
        {{24}, {"   Too few parameters specified !              "}},
        {{24, 0}, {"   Illegal direction specified  :          0"}},
        {{24, -4}, {"   Illegal direction specified  :         -4"}},
    };
    for (const Case& c : cases) {
        LimitModel m;
        strip(m, 2);
        if (c.values.size() == 1)
            m.record("MERGELEM", {c.values[0]});
        else
            m.record("MERGELEM", {c.values[0], c.values[1]});
        m.record("MERGELEM", {24, 1});  // not carried out
        EXPECT_EQ(merge(m), -1);
        Lines expect = head;
        expect.insert(expect.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(take_lines(kPrint), expect);
        EXPECT_EQ(elements(m), (std::vector<Word>{101, 102}));
    }
}

// Two records: the second works on what the first left (along x, then
// nothing more along y).
TEST(ElementMerging, RecordsInTurn) {
    LimitModel m;
    strip(m, 3);
    m.record("MERGELEM", {24, 1});
    m.record("MERGELEM", {24, 2});
    ASSERT_EQ(merge(m), 0) << joined(take_lines(kPrint));
    EXPECT_EQ(elements(m), (std::vector<Word>{101}));
}

TEST(ElementMerging, TheWalkPieces) {
    // The facing edge of a unit quad and of one in the y-z plane.
    LimitModel m;
    m.build({{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 1, 0}, {4, 0, 1, 0}, {5, 0, 0, 1}, {6, 0, 1, 1}},
            {{1, 2, 3, 4}, {1, 4, 6, 5}});
    int ierr = 0;
    Edge_MkEdgeTab(m.iw, RealView(m.iw), kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const auto q = [&](std::int64_t e, int dir) {
        return QDCENT(e, dir, m.ints("MEDC"), m.ints("MPMEDC"), m.ints("MLINP"), m.reals("TCOORD"));
    };
    EXPECT_EQ(q(1, 1), 2);   // edge 2-3 at x = 1
    EXPECT_EQ(q(1, -1), 4);  // edge 4-1 at x = 0
    EXPECT_EQ(q(1, 2), 3);   // edge 3-4 at y = 1
    EXPECT_EQ(q(1, -2), 1);
    EXPECT_EQ(q(1, 3), 0);   // no extent along z
    EXPECT_EQ(q(2, 1), 0);   // the quad in the y-z plane along x
    EXPECT_EQ(q(2, 3), 6);   // its edge 6-5 at z = 1
    // A straight continuation and a bend at node 2; the stretch.
    std::vector<Word> mnpc{1, 2, 3, 4, 2, 5, 6, 3}, mpmnpc{1, 5, 9};
    std::vector<double> xyz{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 2, 1, 0};
    const RealView x{std::span<double>(xyz)};
    EXPECT_EQ(COLINR(1, 2, mnpc, mpmnpc, 2, 3, x), 0);
    xyz[13] = 0.2;  // node 5 off the line through 1 and 2
    EXPECT_EQ(COLINR(1, 2, mnpc, mpmnpc, 2, 3, x), -1);
    SWPNBR(1, 2, mnpc, mpmnpc, 2, 3);
    EXPECT_EQ(mnpc, (std::vector<Word>{1, 5, 6, 4, 2, 5, 6, 3}));
}

}  // namespace
}  // namespace korvane
