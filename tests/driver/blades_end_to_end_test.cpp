// Blade generation through the real program: one blade element of 60 m
// (z 2 to 62 above the hub node 9001 at the origin) divided in four beams,
// and the refusals of a missing hub and property and of a BLADEGEN record
// on a beam.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::matches_golden;
using testing::run_korvane;
namespace fs = std::filesystem;

const fs::path kBlades = testing::data_path("e2e/blades");

class BladeRun : public testing::ProgramRun {
protected:
    int run(const std::string& model) {
        copy(kBlades / "ctl_blade.fem", "ctl.fem");
        copy(kBlades / model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun\n");
        return run_korvane(dir_, "1");
    }
};

// T = (0, 0.375, 0.75, 0.8889, 1): new nodes at z 24.5, 47 and 55.333,
// ids 3000000 + internal number, as are the four beams, their materials,
// wing profiles and local axes. First beam (z 2 .. 24.5, R = 62): relative
// radii 0.0323 and 0.3952, mean 0.2137 at mean distance 13.25; width 3.903
// at its root with slope (2.8145 - 3.903) / 22.5 = -0.048; twist slope
// -3.629 / 22.5 = -0.161; density (600 - 500 rm) / (0.5 - 0.4 rm) = 1190;
// angle 90 - 5 + 7.863 - 1 = 91.863 degrees about the blade axis.
TEST_F(BladeRun, OneBladeBecomesFourGradedBeams) {
    ASSERT_EQ(run("blade.fem"), 0) << file("run.out");
    EXPECT_TRUE(matches_golden(file("run_qor.fem"), kBlades / "expected" / "blade_qor.fem"));
    EXPECT_EQ(file("stderr.txt"), "");
}

TEST_F(BladeRun, RefusalsStopTheRunWithoutAStructureFile) {
    struct Case {
        const char* model;
        const char* lines;
    };
    const Case cases[] = {
        {"blade_nohub.fem",
         "\nHUB node undefined!\n\nMissing Data for property:Mass     For Blade :  1\n\n\n"
         " * ERROR   IN ROUTINE PROSES *\n"},
        {"blade_notblade.fem",
         "  *** ERROR IN Pro_BladGen   ***\n\n\n   Error during read of \"BLADEGEN\" input \n"
         "   Nonexisting  element number           :          1\n\n\n * ERROR   IN ROUTINE PROSES *\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.model), 1) << c.model;
        EXPECT_NE(file("run.out").find(c.lines), std::string::npos) << file("run.out");
        EXPECT_FALSE(exists("run_qor.fem")) << c.model;
    }
}

// A beam of a generated blade as a structure file gives it: the shaped wing
// profile 5 and the blade data of beam 7 (BLADELEM) come back whole, the
// data in the record's own columns (I9 id, I6 blade, 6F9.3). Blade data for
// a beam on a pipe is refused with the element's id.
TEST_F(BladeRun, BladeDataOfABeamReadBack) {
    const std::string model =
        "NODE 1 0. 0. 2.\nNODE 2 0. 0. 24.5\nPIPE 1 0.5 0.02\n"
        "WINGPROF 5 Shaped 3.903 -0.048 0.357 0.336 -0.161 1.0 0.3\n"
        "   4.145E-01 1.615E+00 8.077E-01 8.077E-01 2.423E+00 1.615E+00 1.615E+00 5.0E-01 5.0E-01\n"
        "MATERIAL 1 Elastic 2.1E11 0.3 0. 7850. 1.2E-5\n"
        "BLADELEM 7 1 63.0 13.25 0.214 7.863 0.1 0.2\n";
    struct Case {
        const char* beam;
        int code;
        const char* line;  // in the structure file, or in the print file when refused
    };
    const Case cases[] = {
        {"BEAM 7 1 2 1 5\n", 0, " BLADELEM         7     1   63.000   13.250    0.214    7.863    0.100    0.200\n"},
        {"BEAM 7 1 2 1 1\n", 1, "   Error during read of *BLADELEM*  input: \n   Element is no beam on a WINGPROF  :          7\n"},
    };
    copy(kBlades / "ctl_blade.fem", "ctl.fem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.beam);
        std::filesystem::remove(dir_.file("run_qor.fem"));
        dir_.write("model.fem", model + c.beam);
        dir_.write("answers.txt", "ctl\nmodel\n\nrun\n");
        ASSERT_EQ(run_korvane(dir_, "1"), c.code) << file("run.out");
        const std::string where = c.code == 0 ? file("run_qor.fem") : file("run.out");
        EXPECT_NE(where.find(c.line), std::string::npos) << where;
        EXPECT_EQ(exists("run_qor.fem"), c.code == 0);
    }
}

}  // namespace
}  // namespace korvane
