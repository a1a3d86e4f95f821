// Node sets, groups and parts through the real program: the example of a
// four-leg jacket (in the order of the file and in reverse), the element
// sets of a SESAM model turned into groups, and the refusals of bad input,
// each of which ends the run with exit code 1 and no structure file.
// Expected files checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/lines.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::blank_dates;
using testing::run_korvane;
using testing::TempDir;
namespace fs = std::filesystem;

const fs::path kSetsData = KORVANE_DATA_DIR;
const fs::path kSets = kSetsData / "e2e" / "sets";

constexpr const char* kSetsFailed =
    "\n\n\n  ========  K O R V A N E   O P E R A T I O N S     F A I L E D    ========\n";

class SetsRun : public ::testing::Test {
protected:
    // Runs the program on the control text CTL and the model file MODEL
    // (copied as model.fem) with result prefix run1; the exit code.
    int run(const std::string& ctl, const fs::path& model, const std::string& size = "2") {
        dir_.write("ctl.fem", ctl);
        fs::copy_file(model, dir_.file("model.fem"), fs::copy_options::overwrite_existing);
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, size);
    }
    std::string file(const std::string& name) const { return TempDir::read(dir_.file(name)); }
    bool exists(const std::string& name) const { return fs::exists(dir_.file(name)); }
    static std::string data(const fs::path& path) { return TempDir::read(path.string()); }

    TempDir dir_;
};

TEST_F(SetsRun, TheExample) {
    ASSERT_EQ(run(data(kSets / "example_ctl.fem"), kSets / "jacket.fem"), 0) << file("run1.out");
    // Set 10: the four mudline nodes, named; 11: 1001, 1002; 12: their union.
    // Group 7: 101, 102, named; group 8: 10, 15, 20. Part 5: every element,
    // transparency 100. Each mudline node: Fz = -250 in case 5.
    EXPECT_EQ(file("run1_qor.fem"), data(kSets / "expected" / "example_qor.fem"));
    // The node-set print and the GroupDef record of the elements 100 .. 199.
    EXPECT_EQ(blank_dates(file("run1.out")), blank_dates(data(kSets / "expected" / "example.out")));
    EXPECT_EQ(file("stderr.txt"), "");
}

TEST_F(SetsRun, TheExampleInReverseOrder) {
    ASSERT_EQ(run(data(kSets / "reverse_ctl.fem"), kSets / "jacket.fem"), 0) << file("run1.out");
    EXPECT_EQ(file("run1_qor.fem"), data(kSets / "expected" / "example_qor.fem"));
    EXPECT_EQ(blank_dates(file("run1.out")), blank_dates(data(kSets / "expected" / "example.out")));
}

// The structure file written by the example, read back: its node sets,
// groups, parts and their names come back from its own records. A name is
// made of the words and numbers of its NAME record, upper-cased.
TEST_F(SetsRun, TheWrittenFileReadBack) {
    ASSERT_EQ(run("QOR\n", kSets / "expected" / "example_qor.fem"), 0) << file("run1.out");
    std::string expected = data(kSets / "expected" / "example_qor.fem");
    const std::string name8 = "Generated Element Group no 8";
    ASSERT_NE(expected.find(name8), std::string::npos);
    expected.replace(expected.find(name8), name8.size(), "GENERATED ELEMENT GROUP NO 8");
    EXPECT_EQ(file("run1_qor.fem"), expected);
}

// The eight element sets of the SESAM file become groups numbered by their
// set references and named by their sets.
TEST_F(SetsRun, SesamElementSetsBecomeGroups) {
    ASSERT_EQ(run("QOR\n", kSetsData / "freesif_test01_2ndord_linstat_T1.FEM"), 0) << file("run1.out");
    const std::string qor = file("run1_qor.fem");
    const std::size_t groups = qor.find("\n\n\n Name  Group");
    ASSERT_NE(groups, std::string::npos);
    EXPECT_EQ(qor.substr(groups + 1), data(kSets / "expected" / "freesif_groups.fem"));
    EXPECT_EQ(blank_dates(file("run1.out")), blank_dates(data(kSets / "expected" / "freesif.out")));
}

struct SetRefusal {
    const char* records;         // after QOR
    std::vector<std::string> lines;  // the lines of the failure, PROSES's included
    std::vector<std::string> named;  // the records of the failing step, after PROSES's line
};

TEST_F(SetsRun, Refusals) {
    const std::string nodeset = "   Error during read of *NODESET *  input: ";
    const std::string groupdef = "   Error during read of \"GROUPDEF\" input ";
    const SetRefusal cases[] = {
        {"NODESET 1 10 7 1001\nNODESET 1 10 7 1002",
         {"  *** ERROR IN Pro_NodeSet ***", "", "", nodeset, "   Doubly defined ID            :         10"},
         {"   Records of the failing step (Pro_NodeSet):", "   Record : NODESET 1 10 7 1001 (line 2 of ctl.fem)", "   Record : NODESET 1 10 7 1002 (line 3 of ctl.fem)"}},
        {"NODESET 1 12 31 10\nNODESET 1 10 7 1001",
         {"  *** ERROR IN Pro_NodeSet ***", "", "", nodeset, "   Nonexisting    ID            :         10"},
         {"   Records of the failing step (Pro_NodeSet):", "   Record : NODESET 1 12 31 10 (line 2 of ctl.fem)", "   Record : NODESET 1 10 7 1001 (line 3 of ctl.fem)"}},
        {"NODESET 1 10 7 1001 9999",
         {"  *** ERROR IN Pro_NodeSet ***", "", "", nodeset, "   Nonexisiting  Node ID number :       9999"},
         {"   Records of the failing step (Pro_NodeSet):", "   Record : NODESET 1 10 7 1001 9999 (line 2 of ctl.fem)"}},
        {"NODESET 1 10 41 100 1",
         {"  *** ERROR IN Pro_NodeSet ***", "", "", nodeset, "   Too few parameters given      :          5"},
         {"   Records of the failing step (Pro_NodeSet):", "   Record : NODESET 1 10 41 100 1 (line 2 of ctl.fem)"}},
        {"NODESET 1 10 4",
         {"  *** ERROR IN Pro_NodeSet ***", "", "", nodeset, "   Illegal List Type            :          4"},
         {"   Records of the failing step (Pro_NodeSet):", "   Record : NODESET 1 10 4 (line 2 of ctl.fem)"}},
        {"GROUPDEF 7 1 101\nGROUPDEF 7 1 102",
         {"  *** ERROR IN Pro_Grup ***", "", "", groupdef, "   Doubly Defined Group ID               :          7"},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 1 101 (line 2 of ctl.fem)", "   Record : GROUPDEF 7 1 102 (line 3 of ctl.fem)"}},
        {"GROUPDEF 7 3 9",
         {"  *** ERROR IN Pro_Grup ***", "", "", groupdef, "   Nonexsisting external Geometry ID     :          9"},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 3 9 (line 2 of ctl.fem)"}},
        {"GROUPDEF 7 6 10 20",
         {"  *** ERROR IN Pro_Grup ***", "", "", groupdef, "   Too few parameters in the From-to-inc list "},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 6 10 20 (line 2 of ctl.fem)"}},
        {"GROUPDEF 7 6 10 20 0",
         {"  *** ERROR IN Pro_Grup ***", "", "", groupdef, "   Increment 0 in the From-to-inc list   :          0"},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 6 10 20 0 (line 2 of ctl.fem)"}},
        {"GROUPDEF 7 11 10",
         {"  *** ERROR IN Pro_Grup ***", "", "", groupdef, "   Illegal Input Format Type             :         11"},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 11 10 (line 2 of ctl.fem)"}},
        {"GROUPDEF 7 1 101\nNAME GROUP 8 Deck",
         {"  *** ERROR IN Pro_Name_Grup ***", "", "", "   Error during read of \"NAME            \" input ",
          "   Nonexsisting Group ID                 :          8", "   Record : NAME GROUP 8 DECK (line 3 of ctl.fem)", "",
          "  *** ERROR IN Pro_Grup ***"},
         {"   Records of the failing step (Pro_Grup):", "   Record : GROUPDEF 7 1 101 (line 2 of ctl.fem)"}},
        {"PARTDATA 5 0 1\nPARTDATA 5 0 2",
         {"  *** ERROR IN Pro_Part ***", "", "", "   Error during read of \"PARTDATA\" input ",
          "   Doubly Defined Part ID                :          5"},
         {"   Records of the failing step (Pro_Part):", "   Record : PARTDATA 5 0 1 (line 2 of ctl.fem)", "   Record : PARTDATA 5 0 2 (line 3 of ctl.fem)"}},
        {"PARTDATA 5 0 1\nPARTELEM 6 4",
         {"  *** ERROR IN Pro_Part ***", "", "", "   Error during read of \"PARTELEM\" input ",
          "   Nonexsisting Part ID                  :          6"},
         {"   Records of the failing step (Pro_Part):", "   Record : PARTDATA 5 0 1 (line 2 of ctl.fem)", "   Record : PARTELEM 6 4 (line 3 of ctl.fem)"}},
        {"PARTDATA 5 0 1\nPARTELEM 5 7",
         {"  *** ERROR IN Pro_Part ***", "", "", "   Error during read of \"PARTELEM\" input ",
          "   Illegal ID List Type                  :          7"},
         {"   Records of the failing step (Pro_Part):", "   Record : PARTDATA 5 0 1 (line 2 of ctl.fem)", "   Record : PARTELEM 5 7 (line 3 of ctl.fem)"}},
        {"NODESET 1 10 7 1001\nNODELOAD 9 -4321 11 1 0 0 -1",
         {"  *** ERROR IN QorLoa_nSet ***", "", "", "   Error during read of *NODELOAD*  input: ",
          "   Nonexisting  Node Set ID    :         11"},
         {"   Records of the failing step (QorLoa_nSet):", "   Record : NODELOAD 9 -4321 11 1 0 0 -1 (line 3 of ctl.fem)", "   Record : NODELOAD 1 5001 0 0 -5000000 (line 224 of model.fem)"}},
        {"MKGROUP 1 100 0",
         {"  *** ERROR IN Pro_MkGrup ***", "", "", "   Error during read of \"MKGROUP \" input ",
          "   Illegal Indx                          :          0"},
         {"   Records of the failing step (Pro_MkGrup):", "   Record : MKGROUP 1 100 0 (line 2 of ctl.fem)"}},
        {"MKGROUP 1 0 1",
         {"  *** ERROR IN Pro_MkGrup ***", "", "", "   Error during read of \"MKGROUP \" input ",
          "   Divisor of the ids is 0               :          0"},
         {"   Records of the failing step (Pro_MkGrup):", "   Record : MKGROUP 1 0 1 (line 2 of ctl.fem)"}},
    };
    for (const SetRefusal& c : cases) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run(std::string("QOR\n") + c.records + "\n", kSets / "jacket.fem"), 1);
        EXPECT_FALSE(exists("run1_qor.fem"));
        std::string tail;
        for (const std::string& line : c.lines) tail += line + "\n";
        tail += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        for (const std::string& line : c.named) tail += line + "\n";
        EXPECT_TRUE(file("run1.out").ends_with(tail + kSetsFailed)) << file("run1.out");
        // The terminal points to the print file that holds the reasons.
        EXPECT_TRUE(testing::contains(file("stdout.txt"),
                                      "\n The reasons are in the print file run1.out\n" + std::string(kSetsFailed)))
            << file("stdout.txt");
    }
}

// A member of a SESAM element set outside the model's elements is refused,
// never used as an element number; the record is named with its line.
TEST_F(SetsRun, ASesamSetMemberOutsideTheModel) {
    std::string model = data(kSetsData / "freesif_test01_2ndord_linstat_T1.FEM");
    const std::string member = "GSETMEMB  1.30000000E+01  1.00000000E+00  1.00000000E+00  2.00000000E+00\n"
                               "          0.00000000E+00  1.11000000E+02";
    const std::size_t at = model.find(member);
    ASSERT_NE(at, std::string::npos);
    model.replace(at + member.size() - 14, 14, "9.11000000E+03");
    dir_.write("sesam.fem", model);
    EXPECT_EQ(run("QOR\n", dir_.file("sesam.fem")), 1);
    EXPECT_FALSE(exists("run1_qor.fem"));
    EXPECT_TRUE(file("run1.out").ends_with(std::string("  *** ERROR IN Pro_SesSet ***\n\n\n") +
                                           "   Error during read of \"GSETMEMB\" input \n"
                                           "   Element outside the model, Set / Elem :          1      9110\n"
                                           "   Record : GSETMEMB 13 1 1 2 0 9110 130 131 132 133 134 135 ... "
                                           "(13 values) (line 6987 of model.fem)\n"
                                           "\n  *** ERROR IN Pro_Grup ***\n\n\n * ERROR   IN ROUTINE PROSES *\n" +
                                           kSetsFailed))
        << file("run1.out");
}

// A generated plate of quadrilateral shells with beams along two edges: the
// node sets (a band, a band of shell nodes, a chain of beams), the groups
// (all elements by material, elements in two boxes, GROUPNOD nodes) and
// their sizes. The same control records on a plate of 999,999 nodes and
// elements pass in seconds; this smaller plate keeps the check in the tests.
TEST_F(SetsRun, AGeneratedPlate) {
    constexpr int nx = 241, ny = 251;  // nodes along x and y
    const auto id = [&](int i, int j) { return j * nx + i + 1; };
    std::string model = "HEAD    Generated plate with edge beams\n        for the node sets and groups\n        m\n";
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            model += "NODE " + std::to_string(id(i, j)) + " " + std::to_string(i) + ". " + std::to_string(j) + ". 0.\n";
    int e = 0;
    const auto beam = [&](int a, int b, int mat) {
        model += "BEAM " + std::to_string(++e) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                 std::to_string(mat) + " 1\n";
    };
    for (int i = 0; i + 1 < nx; ++i) beam(id(i, 0), id(i + 1, 0), 1);  // along y = 0
    for (int j = 0; j + 1 < ny; ++j) beam(id(0, j), id(0, j + 1), 1);  // along x = 0
    for (int j = 0; j + 1 < ny; ++j)
        for (int i = 0; i + 1 < nx; ++i)
            model += "QUADSHEL " + std::to_string(++e) + " " + std::to_string(id(i, j)) + " " +
                     std::to_string(id(i + 1, j)) + " " + std::to_string(id(i + 1, j + 1)) + " " +
                     std::to_string(id(i, j + 1)) + " 2 3\n";
    model += "PIPE 1 0.5 0.02\nPLTHICK 3 0.02\nELASTIC 1 2.1E11 0.3 7850.\nELASTIC 2 2.1E11 0.3 7850.\n";
    dir_.write("plate.fem", model);
    const std::string ctl = "QOR\n"
                            "NODESET 1 1 12 125. 0.5\n"
                            "NODESET 1 2 24 11 100. 0.5\n"
                            "NODESET 1 3 41 1 1 " + std::to_string(nx - 1) + "\n"
                            "GROUPDEF 1 2 1 2\n"
                            "GROUPDEF 2 22 -0.5 -0.5 -1 20.5 20.5 1 10 10 -1 50 50 1\n"
                            "GROUPNOD 1 1 2 3\n";
    ASSERT_EQ(run(ctl, dir_.file("plate.fem"), "40"), 0) << file("run1.out");
    const std::string out = file("run1.out");
    // x = 125: a row; x = 100 without the beam node; the beams up the edge x = 0.
    for (const int n : {nx, ny - 1, ny + 1}) {
        const std::string line = "     Number of nodes   : " + std::string(10 - std::to_string(n).size(), ' ') +
                                 std::to_string(n) + "\n";
        EXPECT_NE(out.find(line), std::string::npos) << n;
    }
    const std::string qor = file("run1_qor.fem");
    const auto members = [&](const std::string& heading) {
        const std::size_t at = qor.find(heading);
        EXPECT_NE(at, std::string::npos) << heading;
        std::size_t end = qor.find("\n\n", at);
        std::istringstream in(qor.substr(at + heading.size(), end - at - heading.size()));
        std::size_t n = 0;
        for (std::string w; in >> w;) ++n;
        return n;
    };
    EXPECT_EQ(members(" GroupDef            1  Elem \n"), static_cast<std::size_t>(e));
    // Box 1: 21 x 21 shells and 21 beams on each edge; box 2: 40 x 40 shells.
    EXPECT_EQ(members(" GroupDef            2  Elem \n"), std::size_t{21 * 21 + 2 * 21 + 40 * 40});
}

}  // namespace
}  // namespace korvane
