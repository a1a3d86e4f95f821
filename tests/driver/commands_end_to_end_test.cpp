// The command steps run by the real program on a small Pelix structure
// file: free nodes removed with the loads they carried, fatigue joints,
// internal element numbers and id offsets, seen in the written structure
// file (checked by hand) and on the terminal.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;
using testing::run_korvane;

namespace fs = std::filesystem;

const fs::path kData = KORVANE_DATA_DIR;

class CommandRun : public ::testing::Test {
protected:
    // Runs the program on the control file CTL and the structure file
    // e2e/commands_model.fem with result prefix run1; returns the exit code.
    int run(const std::string& ctl) {
        fs::copy_file(kData / "e2e" / ctl, dir_.file("ctl.fem"), fs::copy_options::overwrite_existing);
        fs::copy_file(kData / "e2e" / "commands_model.fem", dir_.file("model.fem"),
                      fs::copy_options::overwrite_existing);
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, "1");
    }
    std::string file(const std::string& name) const { return TempDir::read(dir_.file(name)); }

    TempDir dir_;
};

TEST_F(CommandRun, FreeNodesFatigueJointsAndInternalElementNumbers) {
    ASSERT_EQ(run("commands_ctl.fem"), 0) << file("run1.out");
    // Node 4 (no element) is gone with its load; beams 12 and 13 start at
    // the fatigue joint 3; the elements are numbered 1, 2, 3.
    EXPECT_EQ(file("run1_qor.fem"), TempDir::read((kData / "e2e" / "expected" / "commands_qor.fem").string()));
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
