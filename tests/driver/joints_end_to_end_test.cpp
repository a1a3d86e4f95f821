// Tubular joints and the element and node prints through the real program,
// on small structure files of tests/data/e2e/joints: a T joint (chord beams
// 1 and 2 of pipe 1.0 x 0.025 along x through node 100 at the origin, brace
// 3 of pipe 0.5 x 0.0125 straight up), a K joint (two such braces 0.275
// either side of node 100, their ends at the node offset to the node's
// side), a brace at 5 degrees, an eccentric brace end, a joint can and a
// single pipe for the vortex table. The joint selection and output
// (SELECT, CHJOINT, WRIJOINT), the classification on the terminal
// (JNTCLASS), the joint journal (MKPRETUB), PRINTELM, PRINTNOD and VORTEX,
// and the refusals of bad input. Expected files checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;
using testing::run_korvane;

constexpr const char* kBannerEnd = "           ********************************************************\n";

class JointsRun : public testing::ProgramRun {
protected:
    // Runs the program on the control text CTL and the structure file MODEL
    // of e2e/joints with result prefix run1; TERMINAL follows the four
    // answers of the file dialogue. Returns the exit code.
    int run(const std::string& ctl, const std::string& model, const std::string& terminal = "") {
        dir_.write("ctl.fem", ctl);
        copy("e2e/joints/" + model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n" + terminal);
        return run_korvane(dir_, "2");
    }
    // The same on a model of the test's own: the file MODEL of e2e/joints
    // with each (from, to) of EDITS made to its text.
    int run_edited(const std::string& ctl, const std::string& model,
                   const std::vector<std::pair<std::string, std::string>>& edits) {
        std::string text = testing::TempDir::read(data_path("e2e/joints/" + model).string());
        for (const auto& [from, to] : edits) {
            const std::size_t at = text.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) text.replace(at, from.size(), to);
        }
        dir_.write("ctl.fem", ctl);
        dir_.write("model.fem", text);
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, "2");
    }
    static std::filesystem::path expected(const std::string& name) {
        return data_path("e2e/joints/expected/" + name);
    }
    // The print file after the start-up banner (and the blank line that
    // closes it).
    std::string print_after_banner() const {
        const std::string out = file("run1.out");
        const std::size_t at = out.rfind(kBannerEnd);
        if (at == std::string::npos) return out;
        const std::size_t next = out.find('\n', at + std::string(kBannerEnd).size());
        return next == std::string::npos ? std::string() : out.substr(next + 1);
    }
    // The terminal from the first joint prompt on, up to the writer's
    // announcement (or the end).
    std::string terminal_dialogue() const {
        const std::string out = file("stdout.txt");
        const std::size_t from = out.find(" Give Joint Number");
        if (from == std::string::npos) return {};
        const std::size_t to = out.find(" ---------------------------------------", from);
        return out.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
};

// SELECT 1.0 0.025 picks chords 1 and 2 at node 100; the CHJOINT record,
// and the can table: the chord ends at single-element nodes, so no can end
// is found (DistToe 0, Can_Lc -19876, Thick_Nom the can's thickness).
TEST_F(JointsRun, TJointSelectedBySize) {
    ASSERT_EQ(run("QOR\nSELECT 1.0 0.025\nWRIJOINT\n", "t_joint.fem"), 0) << file("run1.out");
    EXPECT_EQ(file("chjoint.fem"), " CHJOINT           100         1         2\n");
    EXPECT_TRUE(matches_golden(print_after_banner(), expected("t_select.out")));
    EXPECT_TRUE(exists("run1_qor.fem"));
    EXPECT_EQ(file("stderr.txt"), "");
}

// No joint selected (no pipe of that size): no CHJOINT file is opened, no
// can table is written, and the eccentricity step runs over no joint.
TEST_F(JointsRun, NoJointSelected) {
    ASSERT_EQ(run("QOR\nSELECT 2.0 0.05\nWRIJOINT 1\n", "ecc_joint.fem"), 0) << file("run1.out");
    EXPECT_FALSE(exists("chjoint.fem"));
    EXPECT_EQ(file("run1.out").find("Joint      :"), std::string::npos);
    EXPECT_NE(file("stdout.txt").find(" Number of Eccs before checking:   3\n Number of Eccs after  checking:   3\n"),
              std::string::npos);
}

// The joint can of the can table's worked case: can pieces of 1.0 x 0.05
// end 1.0 (side 1) and 1.5 (side 2) beyond the brace axis, the chord beyond
// has thickness 0.03; the factors 0.872 (side 1) and 1.0 (side 2, lowered
// from 1.128) choose side 1: DistToe 1.0 - 0.25 = 0.75, Can_Lc 2 x 0.75 +
// 0.5 = 2.0, Thick_Nom 0.03. The joint is named by CHJOINT.
TEST_F(JointsRun, CanTableOfAJointCan) {
    ASSERT_EQ(run("QOR\nCHJOINT 100\nWRIJOINT\n", "can_joint.fem"), 0) << file("run1.out");
    EXPECT_EQ(file("chjoint.fem"), " CHJOINT           100         1         2\n");
    EXPECT_NE(print_after_banner().find("             3        0.750        2.000        1.000        0.050        0.030\n"),
              std::string::npos)
        << print_after_banner();
}

// WRIJOINT 1: brace 3 leaves node 100 at eccentricity 1 (0, 0, 0.5, the top
// of the chord wall) at 45 degrees; its axis meets chord 1's axis 0.5
// beyond the node (chord 1 runs to x = -5), so the end gets the new
// eccentricity 880004 = (-0.5, 0, 0), the three before it unchanged, with
// the counts on the terminal. The same with the joint named by CHJOINT
// (the sizing keeps room for it) and by size (the tables grow).
TEST_F(JointsRun, EccentricBraceEndMovedOntoTheChordAxis) {
    for (const char* selection : {"SELECT 1.0 0.025", "CHJOINT 100"}) {
        SCOPED_TRACE(selection);
        ASSERT_EQ(run(std::string("QOR\n") + selection + "\nWRIJOINT 1\n", "ecc_joint.fem"), 0) << file("run1.out");
        EXPECT_TRUE(matches_golden(file("run1_qor.fem"), expected("ecc_qor.fem")));
        EXPECT_NE(file("stdout.txt").find("\n Checking Brace Eccentricites \n"
                                          " Number of Eccs before checking:   3\n"
                                          " Number of Eccs after  checking:   4\n"),
                  std::string::npos)
            << file("stdout.txt");
    }
    // Without the switch the brace keeps its eccentricity.
    ASSERT_EQ(run("QOR\nSELECT 1.0 0.025\nWRIJOINT\n", "ecc_joint.fem"), 0) << file("run1.out");
    EXPECT_EQ(file("run1_qor.fem").find("880004"), std::string::npos);
    EXPECT_EQ(file("stdout.txt").find("Checking Brace"), std::string::npos);
}

// The brace of the eccentric joint leaning the other way (to x = -2.5): its
// axis meets chord 1's axis on the far side of the node, so the end goes
// onto chord 2's axis at x = +0.5. An end on the chord axis already stays
// as it is, with a line on the terminal. A new id that an eccentricity has
// already is refused: the run ends as failed, with the count after.
TEST_F(JointsRun, BraceEndsOntoEitherChordOrLeftAlone) {
    const std::string ctl = "QOR\nSELECT 1.0 0.025\nWRIJOINT 1\n";
    ASSERT_EQ(run_edited(ctl, "ecc_joint.fem", {{"NODE 103 2.5 0. 3.", "NODE 103 -2.5 0. 3."}}), 0)
        << file("run1.out");
    EXPECT_NE(file("run1_qor.fem").find(" ECCENT       880004          0.500          0.000          0.000\n"),
              std::string::npos)
        << file("run1_qor.fem");

    ASSERT_EQ(run_edited(ctl, "ecc_joint.fem", {{"ECCENT 1 0. 0. 0.5", "ECCENT 1 0.3 0. 0."}}), 0)
        << file("run1.out");
    EXPECT_NE(file("stdout.txt").find(" Number of Eccs before checking:   3\n"
                                      " ... no Local Z-offset. Just Skip.. \n"
                                      " Number of Eccs after  checking:   3\n"),
              std::string::npos)
        << file("stdout.txt");
    EXPECT_NE(file("run1_qor.fem").find(" BEAM             3      100      103        1        2       0       1       0\n"),
              std::string::npos);

    ASSERT_EQ(run_edited(ctl, "ecc_joint.fem", {{"ECCENT 3 ", "ECCENT 880004 "}, {"0 0 3\n", "0 0 880004\n"}}), 1)
        << file("run1.out");
    EXPECT_NE(print_after_banner().find("\n  *** ERROR IN MOD_0130  ***\n"
                                        "   Eccentricity id already in use    :     880004\n"
                                        "\n  *** ERROR IN Jnt_UpdEcc ***\n"),
              std::string::npos)
        << print_after_banner();
    EXPECT_NE(file("stdout.txt").find(" Number of Eccs after  checking:   3\n"), std::string::npos);
}

// JNTCLASS on the T joint answered 100, 3, 0: the T brace at 90 degrees
// with its capacities (axial Qf 0.85 x 12.9 x 0.025², in-plane and
// out-of-plane moments) and factors; the run goes on and writes its
// structure file.
TEST_F(JointsRun, TJointClassified) {
    ASSERT_EQ(run("QOR\nJNTCLASS\n", "t_joint.fem", "100\n3\n0\n"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(terminal_dialogue(), expected("t_class_terminal.txt")));
    EXPECT_TRUE(exists("run1_qor.fem"));
    // The end of input or an empty answer ends the classification as well.
    for (const char* answers : {"100\n3\n", "100\n3\n\n", "100\n3\n100\n"}) {
        SCOPED_TRACE(answers);
        ASSERT_EQ(run("QOR\nJNTCLASS\n", "t_joint.fem", answers), 0) << file("run1.out");
        EXPECT_NE(file("stdout.txt").find("       3      T      90                  7.8         2.3         7.2\n"),
                  std::string::npos);
    }
}

// A stop word at a joint prompt ends the run there, as at the file prompts:
// exit code 0, nothing written.
TEST_F(JointsRun, StopWordAtAJointPrompt) {
    ASSERT_EQ(run("QOR\nJNTCLASS\n", "t_joint.fem", "100\n3\nstop\n"), 0) << file("run1.out");
    EXPECT_NE(file("stdout.txt").find("       3      T      90                  7.8         2.3         7.2\n"),
              std::string::npos);
    EXPECT_NE(file("stdout.txt").find(" Give Joint Number                    :   stop\n"), std::string::npos)
        << file("stdout.txt");
    EXPECT_FALSE(exists("run1_qor.fem"));
}

// JNTCLASS on the K joint, both braces asked for: each has one neighbour in
// line, gap 0.55 - 2 x 0.25 = 0.050, Qg = 1.8 - 0.1 x 0.05 / 0.025 = 1.6.
TEST_F(JointsRun, KJointClassified) {
    ASSERT_EQ(run("QOR\nJNTCLASS\n", "k_joint.fem", "100\n3\n100\n4\n0\n"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(terminal_dialogue(), expected("k_class_terminal.txt")));
}

// The joint journal of the T joint: one block, the chord shape 1.0, 0.025,
// 2.0, 2.0, the brace along the first journal axis.
TEST_F(JointsRun, JournalOfTheTJoint) {
    ASSERT_EQ(run("QOR\nMKPRETUB 100\n", "t_joint.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("Zevaver.JNL"), expected("t_journal.jnl")));
}

// The element prints of the records on the T joint (the records of
// options 1 and 6 share "Element_Print1"; option 7 ends the command), and
// the member ends at node set 10 (nodes 100 and 103).
TEST_F(JointsRun, ElementPrints) {
    ASSERT_EQ(run("QOR\nPRINTELM 1 -10. -10. -60. 10. 10. 5.\nPRINTELM 6 1 1 -60 10 80 90\n"
                  "PRINTELM 7 3 1 2\nPRINTELM 1 100 100 100 101 101 101\n",
                  "t_joint.fem"),
              0)
        << file("run1.out");
    for (const char* name : {"Element_Print1", "Element_Print2", "Element_Print3", "Element_Print7"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(matches_golden(file(name), expected(name)));
    }
    ASSERT_EQ(run("QOR\nNODESET 1 10 7 100 103\nPRINTELM 8 1 0 10\n", "t_joint.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("Element_Print8"), expected("Element_Print8")));
}

// The node print of the T joint, and the vortex table of beam 101.
TEST_F(JointsRun, NodePrintAndVortexTable) {
    ASSERT_EQ(run("QOR\nPRINTNOD\n", "t_joint.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(print_after_banner(), expected("t_nodes.out")));
    ASSERT_EQ(run("QOR\nVORTEX\n", "vortex.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(print_after_banner(), expected("vortex.out")));
}

struct JointRefusal {
    const char* records;   // after QOR
    const char* model;
    const char* terminal;  // answers to the joint prompts
    std::vector<std::string> lines;  // the print file from the failing routine on
};

// Each refusal: exit code 1, the lines of the failing routines in the print
// file, no structure file.
TEST_F(JointsRun, Refusals) {
    const std::vector<JointRefusal> cases = {
        {"CHJOINT 0", "t_joint.fem", "",
         {"", "  *** ERROR IN PROSEL ***", "", "", "   Error during read of *CHJOINT *  input: ",
          "   Illegal node number         :          0"}},
        {"SELECT 1.0\nWRIJOINT", "t_joint.fem", "",
         {"", "  *** ERROR IN PROSEL ***", "", "", "   Error during read of *SELECT  *  input: ",
          "   Too few parameters given      :          1"}},
        {"MKPRETUB 0", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROMKP *", "", "", "   Error during processing of *MKPRETUB* input ",
          "   Illegal Node number specified:          0"}},
        {"MKPRETUB 100 999", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROMKP *", "", "", "   Error during processing of *MKPRETUB* input ",
          "   Nonexistent Node number specified:        999"}},
        {"JNTCLASS", "flat_brace.fem", "100\n3\n",
         {"", "  *** ERROR IN COOSHE ***", "      The angle of inclination of actual brace is too small",
          "     Chord node   =      1", "     Brace number =      3", "", "  *** ERROR IN JntScf_Class ***", "", "",
          " * ERROR   IN ROUTINE Pro_Jnt_class *"}},
        {"JNTCLASS", "t_joint.fem", "100\n3\n999\n",
         {"", "", " * ERROR   IN ROUTINE Pro_Jnt_class *", "", "", "   Illegal Node number specified:        999"}},
        {"JNTCLASS", "t_joint.fem", "node 100\n",
         {"", "", " * ERROR   IN ROUTINE Pro_Jnt_class *", "", "", "   Illegal Node number specified: node 100"}},
        {"JNTCLASS", "t_joint.fem", "100\n777\n",
         {"", "", " * ERROR   IN ROUTINE Pro_Jnt_class *", "", "", "   Illegal Elem number specified:        777"}},
        {"JNTCLASS", "t_joint.fem", "100\n1\n",
         {"", "  *** ERROR IN JntScf_Class ***", "", "", " Elem         1 is a chord, not a brace, at Node       100", "",
          "", " * ERROR   IN ROUTINE Pro_Jnt_class *"}},
        {"PRINTELM 7 3 999", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROPRI *", "", "", "   Error during processing of *PRINTELM* input ",
          "   Illegal Element number specified:        999"}},
        {"PRINTELM 8 1 0 77", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROPRI *", "", "", "   Error during processing of *PRINTELM* input ",
          "   Illegal Node Set                :         77"}},
        {"PRINTELM 0 1", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROPRI *", "", "", "   Error during read of \"PRINTELM\" input ",
          "   Record : PRINTELM 0 1",
          "   Option 0 is none: 1, 2, 4, 5 regions (-1, -2, -4, -5, -6 outside them), 3 and -3 element numbers, 6 "
          "beams of a section type, 7 and -7 a section table, 8 member ends at a node set"}},
        {"PRINTELM 6 1 1", "t_joint.fem", "",
         {"", "", " * ERROR   IN ROUTINE PROPRI *", "", "", "   Error during processing of *PRINTELM* input ",
          "   Too few parameters given      :          3"}},
    };
    for (const JointRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        ASSERT_EQ(run(std::string("QOR\n") + c.records + "\n", c.model, c.terminal), 1) << file("run1.out");
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        const std::string out = print_after_banner();
        EXPECT_NE(out.find(expected), std::string::npos) << out;
    }
}

// The tables that hold a fixed number of values refuse a record that does
// not fit: 201 sizes, or a PRINTELM record longer than NEL + 100.
TEST_F(JointsRun, RecordsTooLongForTheirTables) {
    std::string sizes = "SELECT";
    for (int k = 1; k <= 201; ++k) sizes += " 1.0";
    ASSERT_EQ(run("QOR\n" + sizes + "\n", "t_joint.fem"), 1);
    EXPECT_NE(print_after_banner().find("   Error during read of *SELECT  *  input: \n"
                                        "   Too many parameters given      :        201\n"),
              std::string::npos)
        << print_after_banner();
    std::string list = "PRINTELM 3";
    for (int k = 1; k <= 103; ++k) list += " 1";
    ASSERT_EQ(run("QOR\n" + list + "\n", "t_joint.fem"), 1);
    EXPECT_NE(print_after_banner().find("   Error during processing of *PRINTELM* input \n"
                                        "   Too many parameters given      :        104\n"),
              std::string::npos)
        << print_after_banner();
}

}  // namespace
}  // namespace korvane
