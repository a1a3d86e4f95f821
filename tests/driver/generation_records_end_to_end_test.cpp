// MOORING, MKINPILE, MKSKID and PILEGEN through the real program on the small
// model of e2e/generated/ (a leg of six nodes along z, a mooring top node,
// a barge and a skid beam of lengths 10 and 6, a pile head with a guide node
// 10 above it). Each command writes its generated file and leaves the model
// alone; expected files checked by hand. Every refusal ends the run with
// exit code 1, the handler's lines and no generated file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;

constexpr const char* kWritten[] = {"run1_qor.fem", "run1_mooring.fem", "run1_inPile.fem", "run1_piledata.fem",
                                    "skid.fem"};

class GeneratedRun : public testing::ProgramRun {
protected:
    // Runs the control file CTL of e2e/generated/ with result prefix run1
    // (EXTRA typed after the four file answers); the exit code.
    int run(const std::string& ctl, const std::string& extra = "") {
        copy("e2e/generated/" + ctl, "ctl.fem");
        return run_on(extra);
    }
    // The same with the control text TEXT after a heading.
    int run_text(const std::string& text, const std::string& extra = "") {
        dir_.write("ctl.fem", "HEAD    generated\n        second\n        third\n" + text + "\n");
        return run_on(extra);
    }
    ::testing::AssertionResult golden(const std::string& written, const std::string& expected) const {
        return matches_golden(file(written), data_path("e2e/generated/expected/" + expected));
    }
    bool printed(const std::string& lines) const { return file("run1.out").find(lines) != std::string::npos; }
    bool shown(const std::string& lines) const { return file("stdout.txt").find(lines) != std::string::npos; }

private:
    int run_on(const std::string& extra) {
        for (const char* f : kWritten) std::remove(dir_.file(f).c_str());
        copy("e2e/generated/model.fem", "model.fem");
        return run_program("1", "ctl\nmodel\n\nrun1\n" + extra).code;
    }
};

struct GenerationRefusal {
    std::string records;  // the control records
    std::vector<std::string> lines;  // the handler's lines, up to the PROSES line
};


// ---- MOORING ----

TEST_F(GeneratedRun, ASaggingMooringLine) {
    ASSERT_EQ(run("mooring_ctl.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden("run1_mooring.fem", "mooring.fem"));
}

TEST_F(GeneratedRun, AStraightMooringLineHasNoAnchorSpring) {
    // L / V = 0.005: straight, all six fixations free, no tension or
    // activation; the sea bed given at -120 lifts the lower nodes' curves.
    ASSERT_EQ(run_text("MOORING 7 1 5001 0.5 100.0 0.0 3\nMOORING 7 2 11 1 1.0E5 1000 -120.0"), 0)
        << file("run1.out");
    EXPECT_TRUE(golden("run1_mooring.fem", "mooring_straight.fem"));
}

TEST_F(GeneratedRun, MooringKindsAndOrder) {
    // A kind-2 record before its kind-1 record and a kind-3 record: the
    // same file as the example.
    ASSERT_EQ(run_text("MOORING 1 3 1 2 3\nMOORING 1 2 12 3 1.2E6 600000\nMOORING 1 1 5001 800.0 150.0 45.0 20"), 0)
        << file("run1.out");
    EXPECT_TRUE(golden("run1_mooring.fem", "mooring.fem"));
}

TEST_F(GeneratedRun, MooringRecordsWithoutALineAreReportedNotSilent) {
    ASSERT_EQ(run_text("MOORING 1 2 12 3 1.2E6 600000"), 0) << file("run1.out");
    EXPECT_TRUE(printed("  *** WARNING: MOORING records ignored")) << file("run1.out");
    EXPECT_FALSE(exists("run1_mooring.fem"));
}

// ---- MKINPILE ----

TEST_F(GeneratedRun, AnInnerPileInTheLeg) {
    // Sorted from the highest z down, NS = 2: four pile nodes on the upper
    // four leg nodes, five pile beams (the last two on leg nodes 5 and 6),
    // four connections; the model is not changed.
    ASSERT_EQ(run("inpile_ctl.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden("run1_inPile.fem", "inpile.fem"));
    EXPECT_TRUE(shown("\n MelNp \n       1       2       0.000\n")) << file("stdout.txt");
}

TEST_F(GeneratedRun, InnerPilesOfBothKeysAndTheJoin) {
    // Key 1 sorted upwards with no node left out; key 2: the pile set's
    // three nodes pair with leg nodes 2, 3 and 4, the last pair is joined in
    // the model (beam 112 ends at leg node 4) and the others get springs.
    ASSERT_EQ(run("inpile2_ctl.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden("run1_inPile.fem", "inpile2.fem"));
    EXPECT_NE(file("run1_qor.fem").find(" BEAM           112       12        4       12        3\n"), std::string::npos)
        << file("run1_qor.fem");
    EXPECT_TRUE(shown(" Nodes to join \n      13       4\n")) << file("stdout.txt");
}

TEST_F(GeneratedRun, SetNodesWithoutElementsOrAtAKeptNodeArePassedOver) {
    // Node 14 belongs to no element; node 11 lies on leg node 2: the pile is
    // the one of the example.
    ASSERT_EQ(run_text("NODESET 1 10 7 1 2 11 14 3 4 5 6\nMKINPILE 1 1 10 12 3 3 700000 2"), 0) << file("run1.out");
    EXPECT_TRUE(golden("run1_inPile.fem", "inpile.fem"));
    EXPECT_TRUE(shown(" Skipping Node with no elm :         14\n")) << file("stdout.txt");
    EXPECT_TRUE(shown(" Skipping Node with Zero Dist:        11\n")) << file("stdout.txt");
}

// ---- MKSKID ----

TEST_F(GeneratedRun, SkidFrictionAndContact) {
    // Kind 1 on beams of length 10 and 6 with h = 2: 6 + 4 nodes, 5 + 3
    // beams, 24 friction elements, after the model's materials and
    // geometries. Kind 2 finds the two end nodes of each line. The second
    // kind-3 record starts its ids 2 higher (the two skid nodes handled by
    // the first) and passes those nodes over.
    ASSERT_EQ(run("skid_ctl.fem", "skid.fem\n"), 0) << file("run1.out");
    EXPECT_TRUE(golden("skid.fem", "skid.fem"));
    EXPECT_TRUE(shown(" File for generated FE-data       :  ")) << file("stdout.txt");
    EXPECT_TRUE(printed(" SearhBox 3D for node      7001     0.000\n      -1.000      11.000\n       9.000      11.000\n"
                        "      -1.000       1.000\n Found node:      7001     0.000    10.000     0.000\n"))
        << file("run1.out");
}

TEST_F(GeneratedRun, AFirstSkidRecordOfKind2WritesNoModelProperties) {
    ASSERT_EQ(run_text("MKSKID 2 20000 7001 7002 7003 7004 1.0E8 0.1 0.5\nMKSKID 1 10000 301 302 2.0 1.0E8 0.1",
                       "skid.fem\n"),
              0)
        << file("run1.out");
    EXPECT_EQ(file("skid.fem").find("ELASTIC"), std::string::npos);
    EXPECT_EQ(file("skid.fem").find(" MATERIAL        11"), std::string::npos);
    EXPECT_NE(file("skid.fem").find(" MATERIAL     13001"), std::string::npos);
}

TEST_F(GeneratedRun, SkidRefusals) {
    const std::string skid = "*** ERROR IN Pro_MkSkid   ***";
    const std::string sq = "   Error during read of \"MKSKID  \" input ";
    const std::string ok1 = "MKSKID 1 10000 301 302 2.0 1.0E8 0.1\n";
    const GenerationRefusal cases[] = {
        {"MKSKID 1 10000 301 302 2.0 1.0E8", {skid, "", "", sq, "   Too few parameters specified          :          6"}},
        {"MKSKID 2 10000 7001 7002 7003 7004 1.0E8 0.1",
         {skid, "", "", sq, "   Too few parameters specified          :          8"}},
        {"MKSKID 1 10000 301 999 2.0 1.0E8 0.1", {skid, "", "", sq, "   Nonexisting  element number           :        999"}},
        {"MKSKID 2 10000 7001 7002 7003 7009 1.0E8 0.1 0.5",
         {skid, "", "", sq, "   Nonexisting  node    number           :       7009"}},
        {ok1 + ok1, {skid, "", "", sq, "   Doubly Defined ID                     :      10000"}},
        {"MKSKID 1 9999 301 302 2.0 1.0E8 0.1", {skid, "", "", sq, "   Too small ID. (min = 10,000)          :       9999"}},
        {"MKSKID 4 10000 301 302 2.0 1.0E8 0.1",
         {skid, "", "", sq, "   Record : MKSKID 4 10000 301 302 2 100000000 0.1",
          "   Kind 4 is none: 1 friction between two main beams, 2 between two node lines, 3 contact elements"}},
        {"MKSKID 3 30000 1.0E6 0.5 14 -1.0 11.0 9.0 11.0 1 302",
         {skid, "", "", sq, "   Record : MKSKID 3 30000 1000000 0.5 14 -1 11 9 11 1 302",
          "   Plane 14 (value 5) is none: 12, 13 or 23, the plane of the search boxes"}},
        {"MKSKID 1 10000 301 302 30.0 1.0E8 0.1", {"   Element count of a main beam below 1  :          0", skid}},
        // A later record refused: what the first wrote is dropped too.
        {"MKSKID 1 10000 301 302 2.0 1.0E8 0.1\nMKSKID 2 1 7001 7002 7003 7004 1.0E8 0.1 0.5",
         {skid, "", "", sq, "   Too small ID. (min = 10,000)          :          1"}},
    };
    for (const GenerationRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run_text(c.records, "skid.fem\n"), 1);
        std::string expected = "\n";
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_TRUE(printed(expected)) << file("run1.out");
        EXPECT_FALSE(exists("skid.fem"));
    }
}

// ---- PILEGEN ----

TEST_F(GeneratedRun, GeneratedPiles) {
    // A vertical pile with its guide 10 above the head and segments of 20
    // and 30: tip 7000 50 below the head, levels 80 and 50 above the
    // mudline at -100. A one-segment pile along x: tip 1002 (1001 is the
    // head), no PILE_D-T block.
    ASSERT_EQ(run("pilegen_ctl.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden("run1_piledata.fem", "piledata.fem"));
}

TEST_F(GeneratedRun, ATipIdTakenByAnEarlierTipMovesOn) {
    const std::string rec = "PILEGEN 7 1001 1101 5 1 -100.0 1 1000 20.0 2.0 0.05\n";
    // Pile 70 counts its tips from 70 x 100 too: 7000 is the first pile's
    // tip, 7001-7004 are nodes of the model.
    const std::string rec70 = "PILEGEN 70 1001 1101 5 1 -100.0 1 100 20.0 2.0 0.05\n";
    ASSERT_EQ(run_text(rec + rec70), 0) << file("run1.out");
    EXPECT_NE(file("run1_piledata.fem").find(" NODE        7005      50.000       0.000     -20.000\n"),
              std::string::npos)
        << file("run1_piledata.fem");
}

TEST_F(GeneratedRun, PileRefusals) {
    const std::string gen = "  *** ERROR IN Pro_PileGen ***";
    const std::string pq = "   Error during read of \"PILEGEN \" input ";
    const GenerationRefusal cases[] = {
        {"PILEGEN 7 1001 1101 5 1 -100.0 2 1000 20.0 2.0", {gen, "", "", pq, "   Too few parameters specified          :          9"}},
        // A pile id given twice would write its PILE and PILEGEO twice.
        {"PILEGEN 7 1001 1101 5 1 -100.0 1 1000 20.0 2.0 0.05\nPILEGEN 8 1001 1101 5 1 -100.0 1 1000 20.0 2.0 "
         "0.05\nPILEGEN 7 1001 1101 5 1 -100.0 1 1000 20.0 2.0 0.05",
         {gen, "", "", pq, "   Pile ID given twice                   :          7"}},
        {"PILEGEN 7 1001 1101 5 1 -100.0 2 1000 20.0 2.0 0.05",
         {gen, "", "", pq, "   Too few parameters specified          :         10"}},
        {"PILEGEN 7 9999 1101 5 1 -100.0 1 1000 20.0 2.0 0.05", {gen, "", "", pq, "   Nonexistent Node ID                   :       9999"}},
        {"PILEGEN 7 1001 9998 5 1 -100.0 1 1000 20.0 2.0 0.05", {gen, "", "", pq, "   Nonexistent Node ID                   :       9998"}},
        {"PILEGEN 7 1001 1001 5 1 -100.0 1 1000 20.0 2.0 0.05",
         {gen, "", "", pq, "   Too short dist between head and guide :       0.0000",
          "   Occurs for pile                       :          7"}},
        {"PILEGEN 7 1001 1101 5 1 -100.0 0 1000 20.0 2.0 0.05",
         {gen, "", "", pq, "   Record : PILEGEN 7 1001 1101 5 1 -100 0 1000 20 2 0.05",
          "   The number of segments (value 7) is 0: a pile takes one at least"}},
        {"PILEGEN 7 1001 1101 5 1 -100.0 1 1.0E10 20.0 2.0 0.05",
         {gen, "", "", pq, "   Value outside the integer range       :          10000000000"}},
        {"PILEGEN 7 1001 1101 5 1 -100.0 101 1000 20.0 2.0 0.05", {gen, "", "", pq, "   Too many segments (max 100)           :        101"}},
    };
    for (const GenerationRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run_text(c.records), 1);
        std::string expected = "\n";
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_TRUE(printed(expected)) << file("run1.out");
        EXPECT_FALSE(exists("run1_piledata.fem"));
    }
}

TEST_F(GeneratedRun, Refusals) {
    const auto quoted = [](const char* id) { return std::string("   Error during read of \"") + id + "\" input "; };
    const std::string moor = "*** ERROR IN Pro_MkMoor    ***";
    const std::string mq = quoted("MOORING ");
    const std::string line1 = "MOORING 1 1 5001 800.0 150.0 45.0 20\n";
    const std::string pile = "*** ERROR IN Pro_MkInPile    ***";
    const std::string pq = quoted("MKINPILE");
    const std::string set = "NODESET 1 10 7 1 2 3 4 5 6\n";
    const std::string pile1 = "MKINPILE 1 1 10 12 3 3 700000 2\n";
    std::string many;
    for (int k = 1; k <= 101; ++k) many += "MOORING " + std::to_string(k) + " 1 5001 800.0 150.0 45.0 20\n";
    const GenerationRefusal cases[] = {
        {line1 + line1, {moor, "", "", mq, "   Double Defined ID                     :          1"}},
        {"MOORING 1 1 5009 800.0 150.0 45.0 20", {moor, "", "", mq, "   Nonexisting  Node    number           :       5009"}},
        {line1 + "MOORING 2 2 12 3 1.2E6 600000", {moor, "", "", mq, "   Nonexisting Mooring ID                :          2"}},
        {line1 + "MOORING 1 2 13 3 1.2E6 600000", {moor, "", "", mq, "   Nonexisting  Material ID              :         13"}},
        {line1 + "MOORING 1 2 12 9 1.2E6 600000", {moor, "", "", mq, "   Nonexisting  Geometry ID              :          9"}},
        {"MOORING 1 1 5001 800.0 150.0 45.0 0", {moor, "", "", mq, "   Illegal number of elements            :          0"}},
        {"MOORING 3.0E9 1 5001 800.0 150.0 45.0 20",
         {moor, "", "", mq, "   Value outside the integer range       :           3000000000"}},
        {many, {moor, "", "", mq, "   Too many definitions (max 100)        :        101"}},
        // The generated ids: node 5001 of the model, element 201.
        // MKINPILE.
        {set + "MKINPILE 3 1 10 12 3 3 700000 2", {pile, "", "", pq, "   Illegal Key                           :          3"}},
        {set + "MKINPILE 1 1 10 12 3 3 700000", {pile, "", "", pq, "   Too few parameters specified          :          6"}},
        {set + "MKINPILE 2 1 10 10 3 700000 1", {pile, "", "", pq, "   Too few parameters specified          :          6"}},
        {set + pile1 + pile1, {pile, "", "", pq, "   Double Defined ID                     :          1"}},
        {set + "MKINPILE 1 1 10 13 3 3 700000 2", {pile, "", "", pq, "   Nonexisting  Material ID              :         13"}},
        {set + "MKINPILE 1 1 10 12 4 3 700000 2", {pile, "", "", pq, "   Nonexisting  Geometry ID              :          4"}},
        {set + "MKINPILE 1 1 0 12 3 3 700000 2", {pile, "", "", pq, "   Illegal      Node Set   ID            :          0"}},
        {set + "MKINPILE 1 1 11 12 3 3 700000 2", {pile, "", "", pq, "   Nonexisting  Node Set                 :         11"}},
        {set + "MKINPILE 2 1 10 11 3 800000 1 12", {pile, "", "", pq, "   Nonexisting  Node Set                 :         11"}},
        {set + "MKINPILE 2 1 10 10 3 800000 1 13", {pile, "", "", pq, "   Nonexisting  Material ID              :         13"}},
        // The generators: no sorting axis, every node left out, more pairs
        // joined than found.
        {set + "MKINPILE 1 1 10 12 3 0 700000 2", {"*** ERROR IN MOD_0177 ***", "*** ERROR IN Pro_MkInPile    ***"}},
        {set + "MKINPILE 1 1 10 12 3 3 700000 6",
         {"   Nodes left out not below the set's nodes:          6", "*** ERROR IN MOD_0177 ***",
          "*** ERROR IN Pro_MkInPile    ***"}},
        {set + "MKINPILE 2 1 10 10 3 800000 7 12",
         {"   Nodes to join outside the pairs found :          7", "*** ERROR IN MOD_0178 ***",
          "*** ERROR IN Pro_MkInPile    ***"}},
        {set + "MKINPILE 1 1 10 12 3 3 10 2",
         {"  *** ERROR IN Pro_MkInPile ***", "", "", pq, "   Generated Node ID used by the model   :         12"}},
        {line1 + "MOORING 1 2 12 3 1.2E6 4979",
         {"  *** ERROR IN Pro_MkMoor ***", "", "", mq, "   Generated Node ID used by the model   :       5001"}},
    };
    for (const GenerationRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run_text(c.records), 1);
        std::string expected = "\n";
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_TRUE(printed(expected)) << file("run1.out");
        for (const char* f : kWritten) EXPECT_FALSE(exists(f)) << f;
    }
}

}  // namespace
}  // namespace korvane
