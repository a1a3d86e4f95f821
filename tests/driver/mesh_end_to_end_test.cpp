// The mesh settings and the quad-shell refinement through the real program:
// two four-node shells side by side refined 2 x 3 (SWITCHES 300 302 1,
// MESHQUAD 2 3), and a mesh record refused.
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

const fs::path kMesh = testing::data_path("e2e/mesh");

class MeshRun : public testing::ProgramRun {
protected:
    int run(const std::string& control, const std::string& model) {
        copy(kMesh / control, "ctl.fem");
        copy(kMesh / model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun\n");
        return run_korvane(dir_, "1");
    }
};

// Shells 1 (x 0..1) and 2 (x 1..2), y 0..3, become six shells of 0.5 x 1
// each: the first keeps the parent's slot (ids 1000 + internal number), the
// others follow in order; the nodes of the common side x = 1 are shared
// (1014 and 1017 between the old corners 2 and 5), the corner copies join
// the old corners. The pressure of shell 1 is on all six of its parts, the
// node load stays on node 2.
TEST_F(MeshRun, TwoShellsSplitTwoByThreeSharingTheirSide) {
    ASSERT_EQ(run("ctl_mesh.fem", "shells.fem"), 0) << file("run.out");
    EXPECT_TRUE(matches_golden(file("run_qor.fem"), kMesh / "expected" / "shells_mesh_qor.fem"));
    EXPECT_EQ(file("stderr.txt"), "");
}

TEST_F(MeshRun, AMeshSettingBelowItsLeastValueIsRefused) {
    ASSERT_EQ(run("ctl_badmesh.fem", "shells.fem"), 1);
    EXPECT_NE(file("run.out").find("  *** ERROR IN PRMESH ***\n\n\n   Error during read of \"MESHPIPE\" input \n"
                                   "   Illegal mesh parameters specified !!!\n\n\n * ERROR   IN ROUTINE PROSES *\n"),
              std::string::npos)
        << file("run.out");
    EXPECT_FALSE(exists("run_qor.fem"));
}

}  // namespace
}  // namespace korvane
