// The command steps run by the real program on a small Pelix structure
// file: free nodes removed with the loads they carried, fatigue joints,
// internal element numbers and id offsets, seen in the written structure
// file (checked by hand) and on the terminal.
#include <gtest/gtest.h>

#include <string>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;
using testing::run_korvane;

class CommandRun : public testing::ProgramRun {
protected:
    // Runs the program on the control file CTL and the structure file
    // e2e/commands_model.fem with result prefix run1; returns the exit code.
    int run(const std::string& ctl) {
        copy("e2e/" + ctl, "ctl.fem");
        copy("e2e/commands_model.fem", "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, "1");
    }
};

TEST_F(CommandRun, FreeNodesFatigueJointsAndInternalElementNumbers) {
    ASSERT_EQ(run("commands_ctl.fem"), 0) << file("run1.out");
    // Node 4 (no element) is gone with its load; beams 12 and 13 start at
    // the fatigue joint 3; the elements are numbered 1, 2, 3.
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), data_path("e2e/expected/commands_qor.fem")));
    EXPECT_NE(file("stdout.txt").find("\nX_loss for lcase   1 =   5.000E+00\n"
                                      "Y_loss for lcase   1 =   0.000E+00\n"
                                      "Z_loss for lcase   1 =  -2.500E+00\n"),
              std::string::npos);
}

TEST_F(CommandRun, IdOffsetsShiftTheWrittenIds) {
    ASSERT_EQ(run("commands_offset.fem"), 0) << file("run1.out");
    const std::string qor = file("run1_qor.fem");
    for (const char* line : {" NODE           1001", " NODE           1004", " BEAM           511     1001     1002",
                             " NODELOAD          1      1004"}) {
        EXPECT_NE(qor.find(line), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace korvane
