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

}  // namespace
}  // namespace korvane
