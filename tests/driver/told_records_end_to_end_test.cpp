// Records that a command passes over, and records that stop a run, told on
// the print file and the terminal, through the real program: a second
// STRUTRAN, COOTRANS beside one, a second COOTRANS or CONVUNIT, NONSTRU
// without its switch, MEMBER without an element group, PILE without
// GEN_PILE, PRINTMAS records of another report, MAKELOAD records after the
// one that ends the command, a name cut to its field; and the refusals that
// name the record, its value and what is wrong (a scaling code, a node on
// two beams, a clay without strength, load combinations of a model without
// load cases), on the terminal too. The LIMITMOD report of more cut nodes
// than it lists. Expected lines written from the commands' rules by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace korvane {
namespace {

class ToldRecords : public testing::ProgramRun {
protected:
    // Runs the control text CTL (after a heading) on MODEL, a file of
    // tests/data, with result prefix run1; the exit code.
    int run(const std::string& ctl, const std::string& model) {
        dir_.write("ctl.fem", "HEAD    told records\n        second\n        third\n" + ctl);
        copy(model, "model.fem");
        result_ = run_program("1", "ctl\nmodel\n\nrun1\n");
        return result_.code;
    }
    bool printed(const std::string& lines) const { return file("run1.out").find(lines) != std::string::npos; }
    bool shown(const std::string& lines) const { return result_.out.find(lines) != std::string::npos; }

    testing::ProgramResult result_;
};

struct PassedOver {
    const char* records;  // after QOR
    const char* model;
    std::string told;     // the lines on the print file and the terminal
};

// Each record passed over is told, and the model written is the one the
// run without it writes.
TEST_F(ToldRecords, RecordsPassedOverAreTold) {
    const PassedOver cases[] = {
        {"STRUTRAN 0 1 0 -1 0 0 0 0 1\nSTRUTRAN 1 0 0 0 1 0 0 0 1", "e2e/limit/frame.fem",
         "  Warning !  STRUTRAN records passed over: 2 given, and the structure is moved only by a single one\n"},
        {"STRUTRAN 1 0 0 0 1 0 0 0 1\nCOOTRANS 3 0 0.01 0 0", "e2e/limit/frame.fem",
         "  Warning !  COOTRANS records passed over: 1 given, and COOTRANS is not carried out beside a STRUTRAN "
         "record\n"},
        {"CONVUNIT 1 1 1\nCONVUNIT 0.001 1 1", "e2e/limit/frame.fem",
         "  Warning !  CONVUNIT record         2 ignored: only the first one is used\n"},
        {"NONSTRU 1 31", "e2e/limit/frame.fem",
         "  Warning !  NONSTRU and STRUCTEL records passed over: 1 given, and elements are removed only with "
         "SWITCHES 300 304 1\n"},
        // An element list (kind 1) alone makes no member imperfection.
        {"MEMBER 1 1 1 31", "e2e/limit/frame.fem",
         "  Warning !  MEMBER records passed over: 1 given, and none lists element groups (kind 5); the member "
         "imperfections are made for groups\n"},
        {"PILEGEO 1 1 1.0 0.025\nAPI_SOIL 4 1 1 8000 1 20000 0.01 0.5 -1\n"
         "SOILCHAR 1 2 0.0 1.0 1.0 1.0  0 -10 4  -10 -20 4  -20 -40 4\nPILE 901 101 102 1 12 1",
         "e2e/piles/model.fem",
         "  Warning !  PILE records passed over: 1 given, and piles are generated only with a GEN_PILE record\n"},
    };
    for (const PassedOver& c : cases) {
        SCOPED_TRACE(c.records);
        ASSERT_EQ(run("QOR\n", c.model), 0) << file("run1.out");
        const std::string plain = file("run1_qor.fem");
        ASSERT_EQ(run(std::string("QOR\n") + c.records + "\n", c.model), 0) << file("run1.out");
        EXPECT_TRUE(printed("\n" + c.told)) << file("run1.out");
        EXPECT_TRUE(shown(c.told)) << result_.out;
        EXPECT_EQ(file("run1_qor.fem"), plain);
    }
}

// The second COOTRANS record is told; the first moves the nodes (z from 0
// to 12 stretched by 0.01 x z in x: node 107 at (0, 0, 12) stays, node 207
// at (10, 0, 12) goes to x = 11.2).
TEST_F(ToldRecords, OnlyTheFirstCootransCounts) {
    ASSERT_EQ(run("QOR\nCOOTRANS 3 0 0.01 0 0\nCOOTRANS 3 0 0.02 0 0\n", "e2e/limit/frame.fem"), 0)
        << file("run1.out");
    const std::string told = "  Warning !  COOTRANS record         2 ignored: only the first one is used\n";
    EXPECT_TRUE(printed(told)) << file("run1.out");
    EXPECT_TRUE(shown(told)) << result_.out;
    EXPECT_NE(file("run1_qor.fem").find(" NODE            207       11.20000        0.00000       12.00000"),
              std::string::npos)
        << file("run1_qor.fem");
}

// PRINTMAS: one report per run. Reports 5 to 7 read the records of their
// own type and pass over the others; 8 and 9 make nothing beside a record
// of another type; the other reports read no record after the first.
TEST_F(ToldRecords, PrintmasSaysWhatItDoesNotUse) {
    struct Case {
        const char* records;
        const char* model;
        std::string told;
    };
    const Case cases[] = {
        {"PRINTMAS 7 71 1 2\nPRINTMAS 2 0 0\nPRINTMAS 7 72 9. -1. -6. 11. 1. -4.", "e2e/masses/model.fem",
         "   *** Warning: 1 PRINTMAS record(s) of another type passed over: the report is type 7 (the first "
         "record's), which reads only the records of its type\n"},
        {"PRINTMAS 8\nPRINTMAS 2", "e2e/masses/ends.fem",
         "   *** Warning: PRINTMAS report type 8 not made: 1 record(s) of another type given (one report type per "
         "run)\n"},
        {"PRINTMAS 2\nPRINTMAS 3", "e2e/masses/model.fem",
         "   *** Warning: 1 further PRINTMAS record(s) passed over: one mass report (type 2, the first record's) per "
         "run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        ASSERT_EQ(run(std::string("QOR\n") + c.records + "\n", c.model), 0) << file("run1.out");
        EXPECT_TRUE(printed(c.told)) << file("run1.out");
        EXPECT_TRUE(shown(c.told)) << result_.out;
    }
    // Both boxes of type 7 are reported: the second record of its type is
    // used, only the PRINTMAS 2 is not (a record of another type needs the
    // three values every record of report 7 has).
    ASSERT_EQ(run("QOR\nPRINTMAS 7 71 1 2\nPRINTMAS 2 0 0\nPRINTMAS 7 72 9. -1. -6. 11. 1. -4.\n", "e2e/masses/model.fem"),
              0);
    EXPECT_TRUE(printed("     9.000    -1.000    -6.000    11.000     1.000    -4.000        1.000E+03\n"))
        << file("run1.out");
    // Records of one type only: nothing to tell.
    ASSERT_EQ(run("QOR\nPRINTMAS 7 71 1 2\nPRINTMAS 7 72 9. -1. -6. 11. 1. -4.\n", "e2e/masses/model.fem"), 0);
    EXPECT_FALSE(printed("Warning")) << file("run1.out");
}

// A record of type 4 or 5 ends MAKELOAD: the hydrostatic records before it
// and every record after it are named; so is a record of no type.
TEST_F(ToldRecords, MakeloadNamesWhatTheEndingRecordLeavesOut) {
    ASSERT_EQ(run("QOR\nMAKELOAD 1 7 1025. 0.\nMAKELOAD 4 9 41 -2.\nMAKELOAD 2 8 1000. 101\nMAKELOAD 7 1\n",
                  "e2e/loads/make.fem"),
              0)
        << file("run1.out");
    const std::string told =
        "   Warning: MAKELOAD record    1 (type  1) not applied: no hydrostatic pressures with a type-4 or type-5 "
        "record\n"
        "   Warning: MAKELOAD record    3 (type  2) not applied: the type-4 record 2 ends the command\n"
        "   Warning: MAKELOAD record    4 (type  7) not applied: the type-4 record 2 ends the command\n";
    EXPECT_TRUE(printed(told)) << file("run1.out");
    EXPECT_TRUE(shown(told)) << result_.out;
    // The triangle's loads are written, and no hydrostatic block.
    EXPECT_NE(file("run1_makeload.fem").find(" NODELOAD          9        21"), std::string::npos);
    EXPECT_EQ(file("run1_makeload.fem").find("HydroStatic"), std::string::npos);

    ASSERT_EQ(run("QOR\nMAKELOAD 1 7 1025. 0.\nMAKELOAD 7 1\n", "e2e/loads/make.fem"), 0) << file("run1.out");
    const std::string none =
        "   Warning: MAKELOAD record    2 (type  7) not applied: no MAKELOAD record is of this type (1, -1, 2, 3, 4 "
        "or 5)\n";
    EXPECT_TRUE(printed(none)) << file("run1.out");
    EXPECT_TRUE(shown(none)) << result_.out;
}

// A name longer than its field is cut, and the cut is told.
TEST_F(ToldRecords, NamesCutToTheirFieldAreTold) {
    ASSERT_EQ(run("QOR\nNODESET 1 10 7 101 105\nNAME NODESET 10 A very long name for the legs of the jacket\n",
                  "e2e/limit/frame.fem"),
              0)
        << file("run1.out");
    const std::string told = "  Warning !  NAME NODESET 10: name cut to 32 characters: A VERY LONG NAME FOR THE LEGS OF\n";
    EXPECT_TRUE(printed(told)) << file("run1.out");
    EXPECT_TRUE(shown(told)) << result_.out;
}

struct ToldRefusal {
    const char* records;  // after QOR
    const char* model;
    std::vector<std::string> lines;  // from the routine line on
};

// The refusals name the record, the value and what is wrong, on the print
// file (after the routine line) and on the terminal.
TEST_F(ToldRecords, RefusalsNameTheRecordAndTheFault) {
    const auto head = [](const char* keyword) { return std::string("   Error during read of \"") + keyword + "\" input "; };
    const ToldRefusal cases[] = {
        {"CHGMODEL 9 4 2.0", "e2e/chgmodel/model.fem",
         {"  *** ERROR IN Pro_ChgModel ***", "", "", head("CHGMODEL"), "   Record : CHGMODEL 9 4 2",
          "   Scaling code 4 names no direction: with one factor each digit is one, 1 x, 2 y or 3 z"}},
        // Node 3002 joins beams 103 and 104: no free pipe end.
        {"CONNECT 1 2 3002 5002 1.0E7 1.0E8 1.0E9 33000000", "e2e/connect/model.fem",
         {"  *** ERROR IN Pro_ChgModel_2 ***", "", "", head("CONNECT "),
          "   Record : CONNECT 1 2 3002 5002 10000000 100000000 1000000000 33000000",
          "   The fixed node 3002 is on 2 beams: each node must end exactly one beam (a free pipe end)"}},
        // No load cases to combine (the model has no loads).
        {"COMBLOAD 10 1 1.35", "e2e/chgmodel/model.fem",
         {"  *** ERROR IN CMBLOA ***", "", "", head("COMBLOAD"), "   Record : COMBLOAD 10 1 1.35",
          "   The model has no load cases: COMBLOAD makes its cases from those of the model"}},
        {"SCALELOA 11 1 1 1 1.1 1 1 1", "e2e/chgmodel/model.fem",
         {"  *** ERROR IN SCALOA ***", "", "", head("SCALELOA"), "   Record : SCALELOA 11 1 1 1 1.1 1 1 1",
          "   The model has no load cases: SCALELOA makes its cases from those of the model"}},
        // A soft clay of negative strength.
        {"GEN_PILE\nPILEGEO 1 1 1.0 0.025\nAPI_SOIL 4 1 1 8000 1 -20000 0.01 0.5 -1\n"
         "SOILCHAR 1 2 0.0 1.0 1.0 1.0  0 -10 4  -10 -20 4  -20 -40 4\nPILE 901 101 102 1 12 1",
         "e2e/piles/model.fem",
         {"  *** ERROR IN PROPIL ***", "", "", head("API_SOIL"), "   Record : API_SOIL 4 1 1 8000 1 -20000 0.01 0.5 -1",
          "   Soil type 1 (soft clay): the undrained shear strength Su (value 6) is -20000; it must be above 0 (Pa)"}},
    };
    for (const ToldRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run(std::string("QOR\n") + c.records + "\n", c.model), 1);
        std::string lines = "\n";
        for (const std::string& line : c.lines) lines += line + "\n";
        EXPECT_TRUE(printed(lines)) << file("run1.out");
        // The terminal: the heading, the record and the fault.
        std::string told = "\n";
        for (std::size_t k = 3; k < c.lines.size(); ++k) told += c.lines[k] + "\n";
        EXPECT_TRUE(shown(told)) << result_.out;
        EXPECT_FALSE(exists("run1_qor.fem"));
    }
}

// 250 columns of two beams; the box keeps the lower beams, so each of the
// 250 nodes at mid-height loses an element and is on the cut. The print file
// lists the first 200 ids, eight to a line, and counts the other 50; the
// terminal has the counts alone.
TEST_F(ToldRecords, ModelLimitListsTwoHundredCutNodesAndCountsTheRest) {
    std::string model = "HEAD    columns\n        250 of them\n        m\n";
    for (int i = 1; i <= 250; ++i) {
        model += "NODE " + std::to_string(10000 + i) + " " + std::to_string(i) + ". 0. 0.\n";
        model += "NODE " + std::to_string(20000 + i) + " " + std::to_string(i) + ". 0. 5.\n";
        model += "NODE " + std::to_string(30000 + i) + " " + std::to_string(i) + ". 0. 10.\n";
        model += "BEAM " + std::to_string(i) + " " + std::to_string(10000 + i) + " " + std::to_string(20000 + i) +
                 " 1 1\n";
        model += "BEAM " + std::to_string(1000 + i) + " " + std::to_string(20000 + i) + " " +
                 std::to_string(30000 + i) + " 1 1\n";
    }
    model += "PIPE 1 0.5 0.02\nELASTIC 1 2.1E11 0.3 7850.\n";
    dir_.write("columns.fem", model);
    ASSERT_EQ(run("QOR\nLIMITMOD 1 0 -1 -1 251 1 6\n", dir_.file("columns.fem")), 0) << file("run1.out");
    std::vector<std::string> expected = {" LIMITMOD elements kept             :       250 of       500",
                                         " LIMITMOD nodes kept                :       500 of       750",
                                         " LIMITMOD nodes on the cut, fixed   :       250"};
    for (int line = 0; line < 25; ++line) {
        std::string ids = line == 0 ? " LIMITMOD nodes on the cut (ids)    :" : std::string(37, ' ');
        for (int k = 1; k <= 8; ++k) {
            const std::string id = std::to_string(20000 + 8 * line + k);
            ids += std::string(10 - id.size(), ' ') + id;
        }
        expected.push_back(ids);
    }
    expected.emplace_back(" LIMITMOD and more nodes on the cut :        50");
    std::string report;
    for (const std::string& line : expected) report += line + "\n";
    EXPECT_TRUE(printed("\n" + report + "\n")) << file("run1.out");
    EXPECT_TRUE(shown(expected[0] + "\n" + expected[1] + "\n" + expected[2] + "\n")) << result_.out;
    EXPECT_FALSE(shown("on the cut (ids)"));
    EXPECT_FALSE(shown("and more"));
}

}  // namespace
}  // namespace korvane
