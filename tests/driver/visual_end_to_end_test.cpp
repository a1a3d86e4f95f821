// The display writers through the real program: MOVIE.BYU ("movbyu.mg") in
// every display mode and VTF ("run1.vtf") as element blocks and as face
// sets, on small structure files of tests/data/e2e/visual: one pipe beam
// (pipe.fem) and a pipe, a box beam, a quadrilateral and a triangular
// shell and a spring to ground (mixed.fem), a stiffened panel beside a plain
// plate (stiffened.fem) and a tube in the LS mesh (ls_tube.fem). Every MOVIE.BYU file is read back
// by VTK's reader; the expected files were checked by hand.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/byu_reader.h"
#include "support/golden.h"
#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;
using testing::run_korvane;

class VisualRun : public testing::ProgramRun {
protected:
    int run(const std::string& ctl, const std::string& model) {
        dir_.write("ctl.fem", ctl);
        copy("e2e/visual/" + model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, "2");
    }
    static std::filesystem::path expected(const std::string& name) {
        return data_path("e2e/visual/expected/" + name);
    }
    std::string first_lines(const std::string& name, int n) const {
        const std::string text = file(name);
        std::size_t at = 0;
        for (int k = 0; k < n && at != std::string::npos; ++k) at = text.find('\n', at + 1);
        return text.substr(0, at == std::string::npos ? text.size() : at + 1);
    }
};

// The pipe in the four display modes: the counts line, the parts, and what
// VTK reads. Mode 3 joins the two mid-length rings (24 nodes); mode 0 keeps
// them (32); mode 2 adds the member line (two nodes, one polygon); mode 1 is
// the finite-element mesh, the beam as a two-node polygon.
TEST_F(VisualRun, MovieByuOfAPipeInEveryDisplayMode) {
    struct Mode {
        std::string value;
        std::string head;  // the counts line and the part lines
        std::pair<long, long> vtk;
    };
    const Mode modes[] = {
        {" 3", "       1      24      16      64\n       1      16\n", {24, 16}},
        {"", "       1      32      16      64\n       1      16\n", {32, 16}},
        {" 2", "       1      34      17      66\n       1      17\n", {34, 17}},
        {" 1", "       1       2       1       2\n       1       1\n", {2, 1}},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE("MOVBYU" + m.value);
        ASSERT_EQ(run("MOVBYU" + m.value + "\n", "pipe.fem"), 0) << file("stdout.txt");
        EXPECT_EQ(first_lines("movbyu.mg", 2), m.head);
        EXPECT_EQ(testing::byu_counts(dir_.file("movbyu.mg")), m.vtk);
        const std::string mode = m.value.empty() ? "0" : m.value.substr(1);
        EXPECT_TRUE(testing::contains(file("stdout.txt"), "\n *** Mov Option:          " + mode + "\n\n"));
        EXPECT_EQ(testing::contains(file("stdout.txt"), " IOPLin=1\n"), mode == "2");
    }
    ASSERT_EQ(run("MOVBYU 3\n", "pipe.fem"), 0);
    EXPECT_TRUE(matches_golden(file("movbyu.mg"), expected("pipe_mode3.mg")));
}

// The mixed model without merging: one part per drawn element (the spring
// to ground is not drawn), each read back by VTK.
TEST_F(VisualRun, MovieByuOfMixedElementsOnePartEach) {
    ASSERT_EQ(run("MOVBYU\n", "mixed.fem"), 0) << file("stdout.txt");
    // Pipe 32 nodes 16 polygons, box 24 and 8, quadrilateral 4 and 1,
    // triangle 3 and 1.
    EXPECT_EQ(first_lines("movbyu.mg", 5),
              "       4      63      26     103\n       1      16\n      17      24\n      25      25\n"
              "      26      26\n");
    EXPECT_EQ(testing::byu_counts(dir_.file("movbyu.mg")), (std::pair<long, long>{63, 26}));
}

// A stiffened panel (its geometry's second value above 1) draws nothing:
// its part is empty, and the print file gives the count; the plain plate
// beside it is drawn.
TEST_F(VisualRun, StiffenedPanelsDrawNothingWithAWarning) {
    ASSERT_EQ(run("MOVBYU\n", "stiffened.fem"), 0) << file("stdout.txt");
    EXPECT_EQ(first_lines("movbyu.mg", 3), "       2       4       1       4\n       1       0\n       1       1\n");
    EXPECT_EQ(testing::byu_counts(dir_.file("movbyu.mg")), (std::pair<long, long>{4, 1}));
    EXPECT_TRUE(testing::contains(file("run1.out"), "\n   Stiffened panels not drawn:         1\n"));
}

// A tube whose row asks for the LS mesh (sector 60 degrees in 4 intervals):
// the default 8 nodes per ring keep 2 on each side outside the sector (an
// even division), the 3 rings asked for become the 2 about the patch, the
// terminal shows the four LS values, and the node angles go to the trace.
TEST_F(VisualRun, LsTubeMeshAndItsTrace) {
    ASSERT_EQ(run("MOVBYU\n", "ls_tube.fem"), 0) << file("stdout.txt");
    EXPECT_EQ(first_lines("movbyu.mg", 2), "       1      16       8      32\n       1       8\n");
    EXPECT_EQ(testing::byu_counts(dir_.file("movbyu.mg")), (std::pair<long, long>{16, 8}));
    EXPECT_TRUE(testing::contains(file("stdout.txt"), "\n     60.00      0.00      0.00      4.00\n"));
    EXPECT_EQ(file("run1_lsmesh.txt"),
              "nCirc,Phi:  8\n -30.00 -15.00   0.00  15.00  30.00 105.00 180.00 255.00\n\nMPpiLS   :\n"
              "      1      1      1      1      1      0      0      0\n");
}

// A SESAM interface file (tests/data): its reader books the surface-geometry
// arrays without filling them, so the I-profiles of its 92 beams come from
// the ordinary geometries (10 polygons and 24 nodes each), not as lines.
// Its 6-node triangles are of a type the display does not draw.
TEST_F(VisualRun, MovieByuOfASesamModelDrawsItsProfiles) {
    dir_.write("ctl.fem", "MOVBYU\n");
    copy("freesif_assembly_T2.FEM", "model.fem");
    dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
    ASSERT_EQ(run_korvane(dir_, "2"), 0) << file("stdout.txt");
    EXPECT_EQ(first_lines("movbyu.mg", 1), "      92    2208     920    3680\n");
    EXPECT_EQ(testing::byu_counts(dir_.file("movbyu.mg")), (std::pair<long, long>{2208, 920}));
}

TEST_F(VisualRun, VtfOfTheFiniteElementMesh) {
    // One part per element: the beams, the spring (a block without element
    // lines), the quadrilateral and the triangle, each its own block.
    ASSERT_EQ(run("HEAD    Display of the mixed model\n        line two\n        line three\nVTF 0 1\n", "mixed.fem"), 0)
        << file("stdout.txt");
    EXPECT_TRUE(matches_golden(file("run1.vtf"), expected("mixed_elements.vtf")));
    // One part for the whole model: one block, a keyword line at each change.
    ASSERT_EQ(run("VTF 1 1\n", "mixed.fem"), 0);
    EXPECT_TRUE(matches_golden(file("run1.vtf"), expected("mixed_elements_one_part.vtf")));
}

TEST_F(VisualRun, VtfOfTheDisplayMeshWithDummyResults) {
    ASSERT_EQ(run("VTF 0 3\n", "pipe.fem"), 0) << file("stdout.txt");
    EXPECT_TRUE(matches_golden(file("run1.vtf"), expected("pipe_faces.vtf")));
    // Three parts of the mixed model: "Part" + 1, then "Part " + 2, 3, 4, and
    // the face-set list "1, 2, 3," then "4".
    ASSERT_EQ(run("VTF 0 0\n", "mixed.fem"), 0);
    const std::string vtf = file("run1.vtf");
    EXPECT_TRUE(testing::contains(vtf, "%NAME \"Part       1\"\n"));
    EXPECT_TRUE(testing::contains(vtf, "%NAME \"Part        2\"\n"));
    EXPECT_TRUE(testing::contains(vtf, "%INDEXEDFACESET\n       1,       2,       3,\n       4\n"));
    // One part: every polygon in one face set.
    ASSERT_EQ(run("VTF 1 0\n", "mixed.fem"), 0);
    EXPECT_TRUE(testing::contains(file("run1.vtf"), "%INDEXEDFACESET\n       1\n*RESULTS    30001\n"));
}

}  // namespace
}  // namespace korvane
