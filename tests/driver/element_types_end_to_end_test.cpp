// Element transformations and spring limits through the real program, on
// the small models of e2e/elmtypes/: model.fem has beam 11 (nodes 1-2) and
// beam 12 (nodes 2-5, node 5 on node 2) on material 1, a beam 13 of 0.04
// (nodes 3-4) and beam 14 (nodes 2-3) on material 7; bearing.fem has one
// beam on a bearing material; friction.fem a beam on a bearing and one
// on a friction material; weld.fem a quadrilateral and a triangle on one
// seam; hinges.fem two beams with hinges; eccentric.fem two beams with
// end offsets; tapered.fem a refined cone. Expected files checked by hand. Every refusal
// ends the run with exit code 1, the lines of the failing routine and no
// structure file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;

const std::string kElementTypesDir = "e2e/elmtypes/";

class ElementTypesRun : public testing::ProgramRun {
protected:
    // Runs the program on MODEL of e2e/elmtypes/ (or a file of the run's
    // directory) with the control records TEXT after a heading; the exit code.
    int run(const std::string& text, const std::string& model = "model.fem", bool copied = true) {
        for (const char* f : {"run1_qor.fem", "run1_hin2elm_loads.fem"}) std::remove(dir_.file(f).c_str());
        dir_.write("ctl.fem", "HEAD    element types\n        second\n        third\n" + text + "\n");
        if (copied) copy(kElementTypesDir + model, "model.fem");
        return run_program("1", "ctl\nmodel\n\nrun1\n").code;
    }
    ::testing::AssertionResult golden(const std::string& text, const std::string& expected) const {
        return matches_golden(text, data_path(kElementTypesDir + "expected/" + expected));
    }
    // The lines of TEXT that begin with PREFIX, sorted.
    static std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// The tolerance 0.1 makes beam 13 (0.04) a zero-length spring with beam 12
// (length 0): both move to the block after the beams. Material 7 gives 13
// and 14 their first node; 12 takes its axes from main beam 11.
TEST_F(ElementTypesRun, TransformationsAndShortBeamsBecomingSprings) {
    ASSERT_EQ(run("QOR\nELMTRANS 2 0.1\nELMTRANS 0 1 2 7\nELMTRANS 3 11 5 12"), 0) << file("run1.out");
    const std::string written = file("run1_qor.fem");
    EXPECT_TRUE(golden(written, "elmtrans_qor.fem"));
    // Read back and written again: the same transformations.
    dir_.write("model.fem", written);
    ASSERT_EQ(run("QOR", "model.fem", false), 0) << file("run1.out");
    const std::vector<std::string> again = lines_with(file("run1_qor.fem"), " ElmTrans");
    EXPECT_EQ(again, lines_with(written, " ElmTrans"));
    EXPECT_EQ(again.size(), 3u);
}

// The tolerance 7 makes beam 14 (5 m) a zero-length spring beside 12 (0 m)
// and 13 (0.04 m); beam 11 (10 m, its axes by node 3) stays a beam. Read
// with the default tolerance, the file would make 14 a beam again: it
// gives a tolerance above 5 and not above 10 (each 4E-5 clear), of the
// fewest digits: 6. Read back (and checked against the model as written,
// as every run here is), it is the same model and written again the same
// file. Beam 14 then joined to node 1 (CHG_ELEM, after the
// transformations) is a spring of 11.18 m beside the beam of 10 m: no
// tolerance parts them, none is written, and the spring that the file
// gives back as a beam is told.
TEST_F(ElementTypesRun, SpringsLongerThanTheDefaultToleranceReadBackAsSprings) {
    const std::string records = "QOR\nELMTRANS 2 7\nELMTRANS 0 1 2 7\nELMTRANS 1 3 1 11\nELMTRANS 3 11 5 12";
    ASSERT_EQ(run(records), 0) << file("run1.out");
    const std::string written = file("run1_qor.fem");
    EXPECT_TRUE(golden(written, "tolerance_qor.fem"));
    dir_.write("model.fem", written);
    ASSERT_EQ(run("QOR", "model.fem", false), 0) << file("run1.out");
    EXPECT_EQ(file("run1_qor.fem"), written);

    ASSERT_EQ(run(records + "\nCHG_ELEM 1 14 1 3"), 0) << file("run1.out");
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " ElmTrans   Tolerance"), std::vector<std::string>{});
    EXPECT_EQ(lines_with(file("run1.out"), "   Zero-length springs and beams"),
              std::vector<std::string>{"   Zero-length springs and beams no tolerance tells apart       :         1"});
}

// With the default tolerance (0.05 in single precision) beam 13 stays a
// beam (12, of length 0 without a transformation, is the commented-out
// zero-length beam); a later record clears every transformation.
TEST_F(ElementTypesRun, DefaultToleranceAndClearing) {
    ASSERT_EQ(run("QOR\nELMTRANS 0 2 1 13\nELMTRANS 1 3 1 14"), 0) << file("run1.out");
    // Beam 12, of no length between nodes 2 and 5, joins them and is written.
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " BEAM"),
              (std::vector<std::string>{" BEAM            11        1        2        1        1",
                                        " BEAM            12        2        5        1        1",
                                        " BEAM            13        3        4        7        1",
                                        " BEAM            14        2        3        7        1"}));
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " ElmTrans"),
              (std::vector<std::string>{" ElmTrans   GlobNode        3  Elem           14",
                                        " ElmTrans   LocNode         2  Elem           13"}));
    ASSERT_EQ(run("QOR\nELMTRANS 0 2 1 13\nELMTRANS 7 0 4"), 0) << file("run1.out");
    EXPECT_TRUE(lines_with(file("run1_qor.fem"), " ElmTrans").empty());
}

// After the transformations the beams take their types from their
// materials: on a bearing 495, on a friction material 494; both are written
// in the block of the zero-length springs.
TEST_F(ElementTypesRun, TypesByMaterialAreWritten) {
    ASSERT_EQ(run("QOR\nELMTRANS 0 1 1 21 22", "friction.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "friction_qor.fem"));
}

TEST_F(ElementTypesRun, BadRecordsAreRefused) {
    const struct {
        const char* record;
        std::vector<std::string> detail;
    } cases[] = {
        {"ELMTRANS 0 3 4", {"   Local node number exceeds 2           :          3"}},
        {"ELMTRANS 0 -3000000000 4", {"   Local node number exceeds 2           : **********"}},
        {"ELMTRANS 1 9 4", {"   Nonexistent Node ID                   :          9"}},
        {"ELMTRANS 3 11 1 12", {"   MainBeam-type works with ZeroSpri-type only. "}},
        {"ELMTRANS 3 99 5 12", {"   Illegal external element number       :         99"}},
        {"ELMTRANS 3 11 5 13", {"   MainBeam and ZeroSpri have no common nodes. "}},
        {"ELMTRANS 0 1 1 11 77", {"   Illegal external element number       :         77"}},
        {"ELMTRANS 0 1 2 0", {"   Illegal external Material ID          :          0"}},
        {"ELMTRANS 0 1 2 3", {"   Nonexsisting external Material ID     :          3"}},
        {"ELMTRANS 0 1 3 -1", {"   Illegal external Geometry ID          :         -1"}},
        {"ELMTRANS 0 1 3 2", {"   Nonexsisting external Geometry ID     :          2"}},
        {"ELMTRANS 0 1", {"   Too few parameters specified          :          1"}},
        {"ELMTRANS 3 11 5", {"   Too few parameters specified          :          2"}},
        {"ELMTRANS 0 1 3 1 1", {"   Too many elements specified           :          2"}},
        {"ELMTRANS 0 1 6 11", {"   Illegal Input Format Type             :          6"}},
        // A main beam that is its spring.
        {"ELMTRANS 3 12 5 12",
         {"   Record : ELMTRANS 3 12 5 12",
          "   Element 12 is both the main beam and the spring: the spring takes its axes from another element"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(run(std::string("QOR\n") + c.record), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::vector<std::string> want = {"  *** ERROR IN Pro_ElmTrans ***", "", "",
                                         "   Error during read of \"ELMTRANS\" input "};
        want.insert(want.end(), c.detail.begin(), c.detail.end());
        want.insert(want.end(), {"", "", " * ERROR   IN ROUTINE PROSES *"});
        const std::string out = file("run1.out");
        const std::size_t at = out.find(want.front());
        ASSERT_NE(at, std::string::npos) << out;
        std::string expected;
        for (const std::string& l : want) expected += l + "\n";
        EXPECT_EQ(out.substr(at, expected.size()), expected);
    }
}

// WELDLINE on weld.fem: quadrilateral 1 (10, 11, 12, 13, eccentricities 0,
// 1, 2, 0) and triangle 2 (14, 12, 11) share the seam 12-11. The quad is
// turned to (11, 12, 13, 10), its eccentricities moving along; the triangle
// holds both weld nodes too, so it is a weld element as well: turned to
// (12, 11, 14), and the quad's hot-element search warns about it.
TEST_F(ElementTypesRun, WeldLinesTurnTheirShells) {
    ASSERT_EQ(run("QOR\nWELDLINE 1 12 11", "weld.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "weld_qor.fem"));
    const std::string out = file("stdout.txt");
    // (After the last prompt, which ends without a line feed.)
    EXPECT_NE(out.find(" Rotate element :       1\n Rotate element :       2\n *** WARNING!, more than one HotElem "
                       "connected to elem:       2 . Skips later definitions.\n"),
              std::string::npos)
        << out;
}

TEST_F(ElementTypesRun, BadWeldLinesAreRefused) {
    const struct {
        const char* record;
        const char* head;
        const char* detail;
    } cases[] = {
        {"WELDLINE 1 12", "   Error during read of *WELDLINE*  input: ", "   Too few parameters given      :          2"},
        {"WELDLINE 2 12 11", "   Error during read of \"WELDLINE\" input ",
         "   Illegal ID List Type                  :          2"},
        {"WELDLINE 1 0 11", "   Error during read of *WELDLINE*  input: ", "   Illegal Node  ID number :          0"},
        {"WELDLINE 1 12 99", "   Error during read of *WELDLINE*  input: ",
         "   Nonexisiting  Node ID number :         99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(run(std::string("QOR\n") + c.record, "weld.fem"), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        const std::string want = std::string("\n  *** ERROR IN Pro_WeldLine ***\n\n\n") + c.head + "\n" + c.detail +
                                 "\n\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_NE(file("run1.out").find(want), std::string::npos) << file("run1.out");
    }
}

// HING2ELM on hinges.fem: beam 21 (nodes 1-2) released in its rotations at
// end 2, beam 22 (nodes 2-3) axially at end 1, node loads in cases 1 and 2.
// Beam 21 alone with the hinge stiffness 1e9 and the release stiffness 1e3:
// a new node 4 on node 2, spring 3 (2-4) on a new bearing 1e9 x 3, 1e3 x 3
// with its axes from its node 2, the beam's end on node 4, no BEAMHING left;
// the loads stay.
TEST_F(ElementTypesRun, AHingedEndBecomesASpring) {
    ASSERT_EQ(run("QOR\nHING2ELM 3 1.0E9\nHING2ELM 6 1.0E3\nHING2ELM 1 1 1 21", "hinges.fem"), 0)
        << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "hinge_qor.fem"));
    EXPECT_FALSE(exists("run1_hin2elm_loads.fem"));
}

// The spring's stiffness 1000 E A / L needs E: on a material of E = 0 and no
// hinge stiffness the run fails, naming the member and the material on the
// print file and the terminal, and writes no structure file; the hinge
// stiffness given needs none.
TEST_F(ElementTypesRun, NoHingeSpringFromAMaterialOfNoStiffness) {
    std::string model = testing::read_data(kElementTypesDir + "hinges.fem");
    model.replace(model.find("ELASTIC 1 2.1E11"), 16, "ELASTIC 1 0.");
    dir_.write("model.fem", model);
    EXPECT_EQ(run("QOR\nHING2ELM 1 1 1 21", "model.fem", false), 1);
    EXPECT_FALSE(exists("run1_qor.fem"));
    const std::string told = "\n   Hinge spring of member 21 not made: its material 1 has E = 0\n"
                             "   The spring's stiffness 1000 E A / L needs E > 0 and A > 0, or a hinge stiffness given\n";
    EXPECT_NE(file("run1.out").find(told + "*** ERROR IN MOD_0111 ***\n"), std::string::npos) << file("run1.out");
    EXPECT_NE(file("stdout.txt").find(told), std::string::npos) << file("stdout.txt");
    EXPECT_EQ(run("QOR\nHING2ELM 3 1.0E9\nHING2ELM 1 1 1 21", "model.fem", false), 0) << file("run1.out");
}

// Every beam, ids from 1000 on, and an expansion of 0.001 of beam 22's
// axially released end 1: the force 1e3 x 0.001 = 1 (the release stiffness
// of the spring's axial direction) pushes the two spring nodes apart.
TEST_F(ElementTypesRun, HingesOfEveryBeamWithAnExpansionLoad) {
    ASSERT_EQ(run("QOR\nHING2ELM 3 1.0E9\nHING2ELM 6 1.0E3\nHING2ELM 4 1000\nHING2ELM 1 1 4\n"
                  "HING2ELM 8 22 1 1 2 0.001",
                  "hinges.fem"),
              0)
        << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "hinges_all_qor.fem"));
    EXPECT_TRUE(golden(file("run1_hin2elm_loads.fem"), "hin2elm_loads.fem"));
    EXPECT_NE(file("run1.out").find("\n Expansion / contraction loads written to file : run1_hin2elm_loads.fem\n"),
              std::string::npos);
}

// A load case that fills its whole field would run into the node's: the
// conversion fails naming the beam, and no file is left.
TEST_F(ElementTypesRun, AnExpansionLoadCaseTooWideFails) {
    EXPECT_EQ(run("QOR\nHING2ELM 6 1.0E3\nHING2ELM 1 1 1 22\nHING2ELM 8 22 1 10000 3 0.001", "hinges.fem"), 1);
    EXPECT_FALSE(exists("run1_qor.fem"));
    EXPECT_FALSE(exists("run1_hin2elm_loads.fem"));
    EXPECT_NE(file("run1.out").find("   Id too wide for NodeLoad of element   :         22\n*** ERROR IN EXPCON ***\n"
                                    "*** ERROR IN MOD_0111 ***\n*** ERROR IN MOD_0110 ***\n\n\n"
                                    " * ERROR   IN ROUTINE PROSES *\n"),
              std::string::npos)
        << file("run1.out");
}

TEST_F(ElementTypesRun, BadHingeRecordsAreRefused) {
    const struct {
        const char* record;
        std::vector<std::string> detail;  // after the heading of the record
    } cases[] = {
        {"HING2ELM 7 99 1 1 2", {"   Nonexisting  element number           :         99"}},
        {"HING2ELM 7 21 7 1 2",
         {"   Illegal Degree of freedom             :          7",
          "   Specified for element                 :         21"}},
        {"HING2ELM 7 21 1 1", {"   Too few parameters specified          :          1"}},
        {"HING2ELM 8 21 1 1 2 3 4 5", {"   Too many parameters specified         :          5"}},
        {"HING2ELM 9 21", {"   Too few parameters specified          :          0"}},
        {"HING2ELM 10 1. 2.", {"   Too few parameters specified          :          1"}},
        {"HING2ELM 2 1",
         {"   Record : HING2ELM 2 1", "   Type 2 is none: 1 beams chosen, 3 to 6 settings, 7 to 10 per-element data"}},
        {"HING2ELM 1 1 2 21", {"   Record : HING2ELM 1 1 2 21", "   List kind 2 is none: 1 element ids, 4 every beam"}},
        {"HING2ELM 10 1. 1. 2. 3. 4.\nHING2ELM 10 1. 1. 2. 3. 4.",
         {"   Record : HING2ELM 10 1 1 2 3 4", "   A second curve: one type-10 record gives the curve"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(run(std::string("QOR\n") + c.record, "hinges.fem"), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::string want = "\n  *** ERROR IN Pro_Hin2Elm   ***\n\n\n   Error during read of \"HING2ELM\" input \n";
        for (const std::string& l : c.detail) want += l + "\n";
        want += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_NE(file("run1.out").find(want), std::string::npos) << file("run1.out");
    }
}

// ECC2ELM on eccentric.fem: beam 31 (nodes 1-2) with offsets (0, 0, 0.5)
// and (0, 0.25, 0), beam 32 (nodes 2-3) with 0.01 at end 1, a node load.
// With the tolerance 0.05 and the ids from 5000000: new nodes 5000004 at
// (0, 0, 0.5) and 5000005 at (4, 0.25, 0), stiff beams 5000003 (1 to the new
// node) and 5000004 (the new node to 2) on one general beam 5000002 (the
// pipe's section) and one material 5000002 (E 2.1e14, 0.3, 0, density 0);
// beam 32 only loses its short offset. The node load stays.
TEST_F(ElementTypesRun, EccentricitiesBecomeStiffBeams) {
    ASSERT_EQ(run("QOR\nECC2ELM 4 5000000\nECC2ELM 3 0.05\nECC2ELM 1 1 4", "eccentric.fem"), 0)
        << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "eccentric_qor.fem"));
    // Every beam but those at node 1, no tolerance, no id offset: beam 31
    // keeps its offsets; beam 32's 0.01 becomes node 4 and beam 3 (2 to 4)
    // on geometry and material 2.
    ASSERT_EQ(run("QOR\nECC2ELM 1 1 4\nECC2ELM 1 -1 -1 1", "eccentric.fem"), 0) << file("run1.out");
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " BEAM"),
              (std::vector<std::string>{" BEAM             3        2        4        2        2",
                                        " BEAM            31        1        2        1        1       0       1       2",
                                        " BEAM            32        4        3        1        1"}));
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " NODE              4"),
              (std::vector<std::string>{" NODE              4        4.01000        0.00000        0.00000"}));
}

// The id offset -1 makes new ids that the model has: node 3, material 1 and
// geometry 1 get 1001 instead, each reported.
TEST_F(ElementTypesRun, NewIdsCollidingWithTheModelAreRenumbered) {
    ASSERT_EQ(run("QOR\nECC2ELM 4 -1\nECC2ELM 3 0.05\nECC2ELM 1 1 1 31", "eccentric.fem"), 0)
        << file("run1.out");
    const std::string written = file("run1_qor.fem");
    EXPECT_EQ(lines_with(written, " NODE "),
              (std::vector<std::string>{" NODE              1        0.00000        0.00000        0.00000",
                                        " NODE              2        4.00000        0.00000        0.00000",
                                        " NODE              3        8.00000        0.00000        0.00000",
                                        " NODE              4        4.00000        0.25000        0.00000",
                                        " NODE           1001        0.00000        0.00000        0.50000"}));
    EXPECT_EQ(lines_with(written, " BEAM             2").front(),
              " BEAM             2        1     1001     1001     1001");
    EXPECT_NE(file("run1.out").find(" Doubly Def. ID:        3 New ID Generated:     1001\n\n"
                                    " Doubly Def. ID:        1 New ID Generated:     1001\n\n"
                                    " Doubly Def. ID:        1 New ID Generated:     1001\n"),
              std::string::npos)
        << file("run1.out");
}

TEST_F(ElementTypesRun, BadEccentricityRecordsAreRefused) {
    const struct {
        const char* record;
        std::vector<std::string> lines;  // before the routine line
        std::vector<std::string> after;  // after it: the record and what is wrong
    } cases[] = {
        {"ECC2ELM 2 1", {},
         {"   Record : ECC2ELM 2 1", "   Type 2 is none: 1 beams chosen, 3 the tolerance, 4 the id offset"}},
        {"ECC2ELM 1 1 2", {},
         {"   Record : ECC2ELM 1 1 2",
          "   List kind 2 is none: 1 element ids, -1 node ids (their elements), 4 every beam"}},
        {"ECC2ELM 1 1 1 77",
         {"  *** ERROR IN Pro_Elm2ElmNo ***", "", "", "   Error during read of *ECC2ELM *  input: ",
          "   Nonexistent Element     ID    :         77"},
         {}},
        {"ECC2ELM 1 1 -1 99",
         {"  *** ERROR IN Pro_Nod2NodNo ***", "", "", "   Error during read of *ECC2ELM *  input: ",
          "   Nonexistent Node        ID    :         99"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        EXPECT_EQ(run(std::string("QOR\n") + c.record, "eccentric.fem"), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::string want = "\n";
        for (const std::string& l : c.lines) want += l + "\n";
        want += (c.lines.empty() ? "" : "\n") + std::string("  *** ERROR IN Pro_Ecc2Elm   ***\n");
        if (!c.after.empty()) {
            want += "\n\n   Error during read of \"ECC2ELM \" input \n";
            for (const std::string& l : c.after) want += l + "\n";
        }
        want += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        EXPECT_NE(file("run1.out").find(want), std::string::npos) << file("run1.out");
    }
}

// tapered.fem: beam 31, a pipe from 1.0 to 2.0, refined into four. With
// the switch each segment gets its own stepped pipe (1.0-1.25, 1.25-1.5,
// 1.5-1.75, 1.75-2.0), geometries 2 to 5; without it all four share the cone.
TEST_F(ElementTypesRun, RefinedTaperedPipeGetsSteppedSections) {
    ASSERT_EQ(run("QOR\nSWITCHES 300 308 1", "tapered.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "tapered_qor.fem"));
    ASSERT_EQ(run("QOR", "tapered.fem"), 0) << file("run1.out");
    EXPECT_EQ(lines_with(file("run1_qor.fem"), " PIPE").size(), 1u);
}

// The bearing stiffnesses kept between 1e2 and 1e12: 1e13 and 2e12 come
// down, 10 and 0 go up, 5e11 and the limit 1e2 itself stay.
TEST_F(ElementTypesRun, SpringLimits) {
    ASSERT_EQ(run("QOR\nSWITCHES 151 152 154 1.0E12 1.0E2", "bearing.fem"), 0) << file("run1.out");
    EXPECT_TRUE(golden(file("run1_qor.fem"), "crazy_rig_qor.fem"));
    EXPECT_NE(file("stdout.txt").find("\n Checks for Crazy Rig   1.000E+12\n\n\n"), std::string::npos);
}

}  // namespace
}  // namespace korvane
