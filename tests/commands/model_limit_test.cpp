// Model limiting and the compaction that follows it, on small models built
// by hand: the removal of flagged elements (SKPCHG), the data hanging on
// removed elements and nodes, the load transfer, the joins of collinear
// beams and what stops them, and the property compaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands/element_removal.h"
#include "commands/limit_fixture.h"
#include "commands/model_compaction.h"
#include "commands/property_compaction.h"
#include "records/identifier_table.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::LimitModel;
using testing::take_lines;

std::string limit_joined(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n" + l;
    return s;
}

// The arrays of M that SKPCHG compacts, NEL elements and NNP nodes, MELFIX
// with them when WITH_FIX.
RemovalArrays removal_view(LimitModel& m, std::int64_t nel, std::int64_t nnp, bool with_fix) {
    return {.elements = {.meltyp = m.ints("MELTYP"),
                         .melmat = m.ints("MELMAT"),
                         .melgeo = m.ints("MELGEO"),
                         .melloc = m.ints("MELLOC"),
                         .melex = m.ints("MELEX"),
                         .mnpc = m.ints("MNPC"),
                         .mpmnpc = m.ints("MPMNPC"),
                         .melecc = m.ints("MELECC"),
                         .nel = nel},
            .nodes = {.nnp = nnp, .mnpex = m.ints("MNPEX"), .tcoord = m.reals("TCOORD"), .nboun = m.ints("NBOUN")},
            .at_nodes = {.mxelnp = 4, .mnelnp = m.ints("MNELNP"), .melnp = m.ints("MELNP")},
            .melfix = with_fix ? m.ints("MELFIX") : IntArray{}};
}

// A row of beams along x: nodes 11.. at x = 0, 1, ..., elements 101.. from
// node i to node i + 1.
void row_of_beams(LimitModel& m, int nbeams, int nldcs = 1) {
    switch (nbeams) {
        case 3:
            m.build({{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 2, 0, 0}, {14, 3, 0, 0}}, {{1, 2}, {2, 3}, {3, 4}}, nldcs);
            break;
        default:
            m.build({{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 2, 0, 0}, {14, 3, 0, 0}, {15, 4, 0, 0}},
                    {{1, 2}, {2, 3}, {3, 4}, {4, 5}}, nldcs);
            break;
    }
}

TEST(ElementRemoval, FlaggedElementsAndTheirUnusedNodesLeave) {
    LimitModel m;
    // Four beams 1-2, 2-3, 3-4, 4-5 and a node 16 without elements.
    m.build({{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 2, 0, 0}, {14, 3, 0, 0}, {15, 4, 0, 0}, {16, 9, 9, 9}},
            {{1, 2}, {2, 3}, {3, 4}, {4, 5}});
    m.word("MELFIX", 3) = 110111;  // beam 102 at node 12
    m.word("NBOUN", 6 * 4 + 1) = 1;  // node 15
    std::vector<Word> flags{1, 0, 1, 0};
    RemovalArrays removal = removal_view(m, 4, 6, true);
    SkipMaps maps;
    int ierr = 0;
    SKPCHG(flags, removal, kPrint, ierr, &maps);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(removal.elements.nel, 2);
    EXPECT_EQ(removal.nodes.nnp, 4);
    EXPECT_EQ(m.first("MELEX", 4), (std::vector<Word>{102, 104, 0, 0}));
    EXPECT_EQ(m.first("MNPEX", 6), (std::vector<Word>{12, 13, 14, 15, 0, 0}));
    EXPECT_EQ(m.first("MNPC", 4), (std::vector<Word>{1, 2, 3, 4}));
    EXPECT_EQ(m.first("MPMNPC", 3), (std::vector<Word>{1, 3, 5}));
    EXPECT_EQ(m.first("MELFIX", 2), (std::vector<Word>{110111, 111111}));
    EXPECT_EQ(m.first("MNELNP", 4), (std::vector<Word>{1, 1, 1, 1}));
    EXPECT_EQ(m.first("NBOUN", 24)[18], 1);
    EXPECT_EQ(m.first_reals("TCOORD", 12)[9], 4.0);
    EXPECT_EQ(maps.element, (std::vector<Word>{0, 1, 0, 2}));
    EXPECT_EQ(maps.node, (std::vector<Word>{0, 1, 2, 3, 4, 0}));

    // Nothing flagged: the arrays stay as they are.
    std::vector<Word> none{0, 0};
    removal = removal_view(m, 2, 4, false);
    SKPCHG(none, removal, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.first("MNPC", 4), (std::vector<Word>{1, 2, 3, 4}));
    EXPECT_EQ(m.first("MNPEX", 4), (std::vector<Word>{12, 13, 14, 15}));

    // A node entry outside the model fails after the terminal line.
    m.word("MNPC", 4) = 9;
    removal = removal_view(m, 2, 4, false);
    SKPCHG(none, removal, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kTerminalOut), (Lines{"*zero node for elem:     2"}));
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN SKPCHG ***"}));
}

// The box keeps beams 102 to 104: beam 101 and node 11 leave, node 12 is
// cut and fixed. What hangs on elements and nodes follows them.
TEST(ModelLimit, WhatHangsOnElementsAndNodesFollowsThem) {
    LimitModel m;
    row_of_beams(m, 4, 2);
    m.put("KeepLoad", 1);
    // Case 1: (0, 0, 10) at node 11, a uniform (0, 0, -1) on beam 101 (1 m).
    m.set_real("CONLOA", 3, 10.0);
    m.set_real("DISLOA", 3, -1.0);
    m.set_real("DISLOA", 6, -1.0);
    // Case 2: a line load on beam 103 and a pressure kind on beam 104.
    m.set_real("DISLOA", 6 * 4 + 6 * 2 + 1, 4.0);
    m.word("MLOTYP", 4 + 4) = 3;
    m.set_real("TNMASS", 6 * 2 + 1, 50.0);  // node 13
    m.set_real("X_ELMASS", 3, 7.5);         // beam 103
    m.word("MELFIX", 5) = 111000;           // beam 103 at node 13
    m.word("MELPART", 2) = 5;
    m.word("MELPART", 4) = 5;
    m.word("MELTRANS", 2) = 1;             // node 11: removed
    m.word("MELTRANS", 3) = -1000000 - 4;  // beam 104
    m.word("MELTRANS", 4) = -1000001;      // beam 101: removed
    m.word("MELTRANS", 1) = -3;            // a local node, kept as it is
    m.word("MPARNT", 3) = 1;
    m.word("MPARNT", 4) = 2;
    // A node set (13, 15 and 11), two groups and their nodes.
    m.put({{"nNSet", 1}, {"NELGRP", 2}});
    m.book("MPMNSET", 2);
    m.book("MNSET", 3);
    m.ints("MPMNSET")[0] = 1;
    m.ints("MPMNSET")[1] = 4;
    for (int k = 0; k < 3; ++k) m.ints("MNSET")[static_cast<std::size_t>(k)] = std::vector<Word>{3, 5, 1}[k];
    m.book("MPMEGR", 3);
    m.book("MEGR", 3);
    m.book("MPGNOD", 3);
    m.book("MMGNOD", 2);
    for (auto [name, values] : {std::pair<std::string, std::vector<Word>>{"MPMEGR", {1, 3, 4}},
                                {"MEGR", {1, 3, 1}}, {"MPGNOD", {1, 3, 3}}, {"MMGNOD", {1, 2}}})
        for (std::size_t k = 0; k < values.size(); ++k) m.ints(name)[k] = values[k];
    m.record("LIMITMOD", {1, 0.9, -1, -1, 4.1, 1, 1});
    m.record("BNDISPL", {1, 1, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0});
    m.record("BNDISPL", {1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});

    ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
    EXPECT_EQ(m.get("NEL"), 3);
    EXPECT_EQ(m.get("NNP"), 4);
    EXPECT_EQ(m.first("MELEX", 3), (std::vector<Word>{102, 103, 104}));
    EXPECT_EQ(m.first("NBOUN", 12), (std::vector<Word>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    // Node 12 takes (0, 0, 10) from node 11 with (0, 10, 0), and the end
    // loads of beam 101: (0, 0, -0.5) and (0, 1/12, 0) at each end, node
    // 11's with (0, -0.5, 0) more.
    const std::vector<double> conloa = m.first_reals("CONLOA", 6);
    EXPECT_EQ(conloa[2], 9.0);
    EXPECT_NEAR(conloa[4], 9.5, 1e-12);
    EXPECT_EQ(m.first_reals("CONLOA", 48)[24 + 2], 0.0);
    // Case 2 of the element rows: beam 103 is now row 2.
    const std::vector<double> disloa = m.first_reals("DISLOA", 36);
    EXPECT_EQ(disloa[18 + 6], 4.0);
    EXPECT_EQ(disloa[2], 0.0);
    EXPECT_EQ(m.first("MLOTYP", 8), (std::vector<Word>{0, 0, 0, 0, 0, 3, 0, 0}));
    EXPECT_EQ(m.first_reals("TNMASS", 12)[6], 50.0);
    EXPECT_EQ(m.first_reals("X_ELMASS", 4), (std::vector<double>{0, 7.5, 0, 0}));
    EXPECT_EQ(m.first("MELFIX", 6), (std::vector<Word>{111111, 111111, 111000, 111111, 111111, 111111}));
    EXPECT_EQ(m.first("MELPART", 4), (std::vector<Word>{5, 0, 5, 0}));
    EXPECT_EQ(m.first("MELTRANS", 4), (std::vector<Word>{0, -1000003, 0, 0}));
    EXPECT_EQ(m.first("MPARNT", 4), (std::vector<Word>{0, 0, 1, 0}));
    EXPECT_EQ(m.first("MPMNSET", 2), (std::vector<Word>{1, 3}));
    EXPECT_EQ(m.first("MNSET", 3), (std::vector<Word>{2, 4, 0}));
    EXPECT_EQ(m.get("NwMNSET"), 2);
    EXPECT_EQ(m.first("MPMEGR", 3), (std::vector<Word>{1, 2, 2}));
    EXPECT_EQ(m.first("MEGR", 1), (std::vector<Word>{2}));
    EXPECT_EQ(m.first("MPGNOD", 3), (std::vector<Word>{1, 2, 2}));
    EXPECT_EQ(m.first("MMGNOD", 1), (std::vector<Word>{1}));
    EXPECT_EQ(m.store()[m.ints("MFIRST")[static_cast<std::size_t>(KEYIDX("BNDISPL") - 1)] + 1 + 5], 4.0);
    const Lines lines = take_lines(kPrint);
    const Lines expected{
        "  Warning !  ElmTrans reference removed, Element ID :       102",
        "  Warning !  ElmTrans reference removed, Element ID :       104",
    };
    for (const std::string& w : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), w), lines.end()) << w;
    const Lines report{"",
                       "",
                       "                     ---------------------------------------",
                       "                     Number of Skipped Nodes :          1",
                       "                     ",
                       "                       Load on       is transferred to ",
                       "                       Node          Node           ",
                       "                            11              12",
                       "                     =======================================",
                       "",
                       "",
                       ""};
    EXPECT_NE(std::search(lines.begin(), lines.end(), report.begin(), report.end()), lines.end());
    // What was kept and the node fixed on the cut: beam 101 and node 11
    // gone, node 12 on the cut.
    const Lines kept{" LIMITMOD elements kept             :         3 of         4",
                     " LIMITMOD nodes kept                :         4 of         5",
                     " LIMITMOD nodes on the cut, fixed   :         1"};
    Lines printed = kept;
    printed.push_back(" LIMITMOD nodes on the cut (ids)    :        12");
    EXPECT_NE(std::search(lines.begin(), lines.end(), printed.begin(), printed.end()), lines.end());
    Lines terminal = report;
    terminal.insert(terminal.end(), kept.begin(), kept.end());
    EXPECT_EQ(take_lines(kTerminalOut), terminal);
}

struct JoinCase {
    const char* what;
    void (*set)(LimitModel&);
    std::vector<Word> left;
};

// LIMITMOD 100 on a straight member of three beams: one beam remains unless
// joining would lose something at a middle node, or the beams differ.
TEST(ModelLimit, CollinearBeamsJoinUnlessSomethingWouldBeLost) {
    const JoinCase cases[] = {
        {"nothing in the way", [](LimitModel&) {}, {102}},
        {"a boundary code at node 12", [](LimitModel& m) { m.word("NBOUN", 6 + 3) = 1; }, {101, 102}},
        {"a point mass at node 13", [](LimitModel& m) { m.set_real("TNMASS", 12 + 1, 5.0); }, {102, 103}},
        {"a nodal load at node 12", [](LimitModel& m) { m.set_real("CONLOA", 6 + 6, 1.0); }, {101, 102}},
        {"a hinge of beam 101 at node 12", [](LimitModel& m) { m.word("MELFIX", 2) = 111110; }, {101, 102}},
        {"a line load on beam 101 only", [](LimitModel& m) { m.set_real("DISLOA", 3, -1.0); }, {101, 102}},
        {"another section for beam 101",
         [](LimitModel& m) {
             m.properties(2, 1, 0, 0, 0);
             m.set_real("TCRGEO", LimitModel::kMxgepr + 2, 1.5);
             m.word("MELGEO", 1) = 2;
         },
         // (beam 102 is left at its first node: it is not joined at the
         // second either; 103 takes it there)
         {101, 103}},
        {"node 12 off the line", [](LimitModel& m) { m.set_real("TCOORD", 3 + 2, 0.2); }, {101, 102}},
    };
    for (const JoinCase& c : cases) {
        LimitModel m;
        row_of_beams(m, 3);
        m.word("MELFIX", 6) = 111000;  // beam 103 at node 14
        c.set(m);
        m.record("LIMITMOD", {100});
        ASSERT_EQ(m.limit(), 0) << c.what << limit_joined(take_lines(kPrint));
        const std::int64_t nel = m.get("NEL");
        EXPECT_EQ(m.first("MELEX", nel), c.left) << c.what;
        if (nel == 1) {
            // Beam 102 runs from node 11 to node 14 with the hinge of 103 there.
            EXPECT_EQ(m.first("MNPC", 2), (std::vector<Word>{1, 2}));
            EXPECT_EQ(m.first("MNPEX", 2), (std::vector<Word>{11, 14}));
            EXPECT_EQ(m.first("MELFIX", 2), (std::vector<Word>{111111, 111000}));
            // Nodes 12 and 13 gone with the beams; 11 and 14 keep their one
            // element: no node on the cut.
            EXPECT_EQ(take_lines(kPrint), (Lines{" Removed Element:     101 was a part of member   :       102",
                                                 " Removed Element:     103 was a part of member   :       102",
                                                 "",
                                                 " LIMITMOD elements kept             :         1 of         3",
                                                 " LIMITMOD nodes kept                :         2 of         4",
                                                 " LIMITMOD nodes on the cut, fixed   :         0",
                                                 ""}));
        }
        take_lines(kPrint);
        take_lines(kTerminalOut);
    }
}

TEST(ModelLimit, PipesOfGivenSizes) {
    for (const auto& [kind, left] : {std::pair<double, std::vector<Word>>{102, {103}}, {-102, {101, 102, 103}}}) {
        LimitModel m;
        row_of_beams(m, 3);
        m.properties(2, 1, 0, 0, 0);
        m.set_real("TCRGEO", LimitModel::kMxgepr + 2, 2.0);  // geometry 2: (2.0, 0.02)
        m.word("MELGEO", 3) = 2;
        m.word("NBOUN", 6 + 1) = 1;  // no join at node 12
        m.word("NBOUN", 12 + 1) = 1;
        // Diameter 1.0 (either thickness): beams 101 and 102; with the
        // thickness 0.05 too: none.
        m.record("LIMITMOD", {kind, 1, 1.0, 0.05});
        ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
        EXPECT_EQ(m.first("MELEX", m.get("NEL")), left) << kind;
        if (kind > 0) {
            // Beam 103 is left with nodes 13 and 14; node 13 lost beam 102.
            EXPECT_EQ(take_lines(kPrint), (Lines{" Removed Element:     101Do =     1.000 T =   0.020",
                                                 " Removed Element:     102Do =     1.000 T =   0.020",
                                                 "",
                                                 " LIMITMOD elements kept             :         1 of         3",
                                                 " LIMITMOD nodes kept                :         2 of         4",
                                                 " LIMITMOD nodes on the cut, fixed   :         1",
                                                 " LIMITMOD nodes on the cut (ids)    :        13",
                                                 ""}));
        }
        take_lines(kTerminalOut);
    }
}

// LIMITMOD 103: collinear pipes of nearly one size become one beam of the
// larger size (v4 = 1) or of the smaller (v4 = 0).
TEST(ModelLimit, PipesOfNearlyOneSizeJoin) {
    for (const auto& [larger, geometry] : {std::pair<double, Word>{1, 2}, {0, 1}}) {
        LimitModel m;
        row_of_beams(m, 3);
        m.properties(2, 1, 0, 0, 0);
        m.set_real("TCRGEO", LimitModel::kMxgepr + 2, 1.005);  // geometry 2: (1.005, 0.02)
        m.word("MELGEO", 1) = 2;
        m.record("LIMITMOD", {103, 0.01, 0.01, larger});
        ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
        EXPECT_EQ(m.first("MELEX", m.get("NEL")), (std::vector<Word>{102})) << larger;
        EXPECT_EQ(m.first("MELGEO", 1), (std::vector<Word>{geometry})) << larger;
        EXPECT_EQ(m.first("MNPEX", m.get("NNP")), (std::vector<Word>{11, 14}));
        EXPECT_EQ(take_lines(kPrint), (Lines{" Removed Element:     101 was a part of a refined member",
                                             " Removed Element:     103 was a part of a refined member",
                                             "",
                                             " LIMITMOD elements kept             :         1 of         3",
                                             " LIMITMOD nodes kept                :         2 of         4",
                                             " LIMITMOD nodes on the cut, fixed   :         0",
                                             ""}));
        take_lines(kTerminalOut);
    }
}

// A box around everything: nothing is removed, no load, code or list is
// touched, and no transfer is reported; the report says all was kept.
TEST(ModelLimit, ABoxAroundEverythingChangesNothing) {
    LimitModel m;
    row_of_beams(m, 4);
    m.put("KeepLoad", 1);
    m.set_real("CONLOA", 3, 10.0);
    m.set_real("DISLOA", 3, -1.0);
    m.record("LIMITMOD", {1, -1, -1, -1, 5, 1, 1});
    const std::vector<Word> mnpc = m.first("MNPC", 8), nboun = m.first("NBOUN", 30);
    ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
    EXPECT_EQ(m.get("NEL"), 4);
    EXPECT_EQ(m.get("NNP"), 5);
    EXPECT_EQ(m.first("MNPC", 8), mnpc);
    EXPECT_EQ(m.first("NBOUN", 30), nboun);
    EXPECT_EQ(m.first_reals("CONLOA", 3)[2], 10.0);
    EXPECT_EQ(m.first_reals("DISLOA", 3)[2], -1.0);
    const Lines kept{" LIMITMOD elements kept             :         4 of         4",
                     " LIMITMOD nodes kept                :         5 of         5",
                     " LIMITMOD nodes on the cut, fixed   :         0"};
    Lines printed{""};
    printed.insert(printed.end(), kept.begin(), kept.end());
    printed.push_back("");
    EXPECT_EQ(take_lines(kPrint), printed);
    EXPECT_EQ(take_lines(kTerminalOut), kept);
}

// SHRIPROP alone: what no element names leaves, the references follow; a
// material named by a used reference material stays and its word follows;
// springs to ground name transformations, the other elements local axes.
TEST(PropertyCompaction, WhatNoElementNamesLeaves) {
    LimitModel m;
    row_of_beams(m, 3);
    m.properties(3, 4, 2, 2, 2);
    m.word("MELGEO", 2) = 3;
    m.word("MELMAT", 2) = 3;
    m.word("MATYP", 3) = 3;
    m.set_real("TMAPA", 2 * LimitModel::kMxmapr + 1, 4.0);  // material 3 names material 4
    m.word("MELECC", 1) = 2;
    m.word("MELLOC", 1) = 2;
    m.word("MELTYP", 3) = 18;
    m.word("MELLOC", 3) = 2;
    m.record("SHRIPROP", {1});
    ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
    EXPECT_EQ(m.get("NGE"), 2);
    EXPECT_EQ(m.first("MEXGEO", 2), (std::vector<Word>{1, 3}));
    EXPECT_EQ(m.first("MELGEO", 3), (std::vector<Word>{1, 2, 1}));
    EXPECT_EQ(m.get("NMA"), 3);
    EXPECT_EQ(m.first("MEXMAT", 3), (std::vector<Word>{1, 3, 4}));
    EXPECT_EQ(m.first("MATYP", 3), (std::vector<Word>{10, 3, 10}));
    EXPECT_EQ(m.first_reals("TMAPA", 2 * LimitModel::kMxmapr)[LimitModel::kMxmapr], 3.0);
    EXPECT_EQ(m.first("MELMAT", 3), (std::vector<Word>{1, 2, 1}));
    EXPECT_EQ(m.get("NECC"), 1);
    EXPECT_EQ(m.first("MEXECC", 1), (std::vector<Word>{0}));
    EXPECT_EQ(m.first("MELECC", 2), (std::vector<Word>{1, 0}));
    EXPECT_EQ(m.get("NWMNPC"), 6);
    EXPECT_EQ(m.get("NLC"), 1);
    EXPECT_EQ(m.get("NTRANS"), 1);
    EXPECT_EQ(m.first("MELLOC", 3), (std::vector<Word>{1, 0, 1}));
}

// With piles, a material of a SOILCHAR layer stays.
TEST(PropertyCompaction, MaterialsOfSoilLayersStayWithPiles) {
    for (const int npile : {0, 1}) {
        LimitModel m;
        row_of_beams(m, 3);
        m.properties(1, 3, 0, 0, 0);
        m.put("NPILE", npile);
        m.record("SOILCHAR", {7, 1, -50, 1, 1, 1, 0, -10, 2, 0, 0});
        m.record("SHRIPROP", {1});
        ASSERT_EQ(m.limit(), 0) << limit_joined(take_lines(kPrint));
        EXPECT_EQ(m.get("NMA"), npile == 1 ? 2 : 1) << npile;
    }
}

TEST(ModelCompaction, TablesPackedToTheirKeptColumns) {
    unit_capture(kPrint);
    // Two values per column, three columns, two cases; column 2 leaves.
    std::vector<double> a{1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16}, temp(8, 0.0);
    std::vector<double> b = a;
    const std::vector<Word> keep{1, 0, 1};
    int ierr = 0;
    SHRI3D(RealView(std::span<double>(a)), keep, 2, 2, 2, 3, RealView(std::span<double>(temp)), kPrint, ierr);
    SHRI3D(RealView(std::span<double>(b)), keep, 2, 2, 2, 3, RealView(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const std::vector<double> packed{1, 2, 5, 6, 11, 12, 15, 16, 0, 0, 0, 0};
    EXPECT_EQ(a, packed);
    EXPECT_EQ(b, packed);
    std::vector<Word> ia{1, 2, 3};
    Shri3D_I(ia, keep, 1, 2, 1, 3, {}, kPrint, ierr);
    EXPECT_EQ(ia, (std::vector<Word>{1, 3, 0}));
    Shri3D_I(ia, keep, 1, 1, 1, 3, {}, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN Shri3D_I ***"}));
    std::vector<Word> flags(3, 9);
    GTKEEP(std::vector<Word>{2, 0, 1}, 3, 1, flags, kPrint, ierr = 0);
    EXPECT_EQ(flags, (std::vector<Word>{1, 0, 1}));
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN GTKEEP ***"}));
    // Groups: (1, 2, 3), (2), (3, 1); element 2 leaves, 3 becomes 2.
    std::vector<Word> megr{1, 2, 3, 2, 3, 1}, mpmegr{1, 4, 5, 7};
    renumber_element_groups(3, megr, mpmegr, std::vector<Word>{1, 0, 2}, kPrint, ierr = 0);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(mpmegr, (std::vector<Word>{1, 3, 3, 5}));
    EXPECT_EQ(std::vector<Word>(megr.begin(), megr.begin() + 4), (std::vector<Word>{1, 2, 2, 1}));
    // References counted over the named items.
    std::vector<Word> refs{4, 0, 2, 4, -1}, skip(5, 0);
    std::int64_t count = 0;
    mark_unreferenced_items(refs, 5, 5, skip, count, kPrint, ierr);
    EXPECT_EQ(skip, (std::vector<Word>{1, 0, 1, 0, 1}));
    EXPECT_EQ(count, 2);
    CNTZERO(refs, 5, 5, skip, count);
    EXPECT_EQ(refs, (std::vector<Word>{2, 0, 1, 2, 0}));
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
