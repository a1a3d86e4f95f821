// Wood springs through the real program: two wood beams in line meeting a
// steel beam at node 2, with a line load on the second wood beam; and the
// refusals of an undefined spring option and of a wood section other than
// pipe, I/H profile or box.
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

const fs::path kWood = testing::data_path("e2e/wood");

class WoodRun : public testing::ProgramRun {
protected:
    int run(const std::string& control, const std::string& model) {
        copy(kWood / control, "ctl.fem");
        copy(kWood / model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun\n");
        return run_korvane(dir_, "1");
    }
};

// Beam 1 (node 1 alone, node 2 with three beams): halves 1 (1 - 10005) and
// 10004 (10006 - 10007), the middle spring 10005 of set 1 (MREF 10004) and
// a set-2 spring 10006 (MREF 10011) from the new end node 10007 to node 2.
// Beam 2 then finds two beams at node 2 (itself and the steel beam, at 90
// degrees): a set-2 spring 10008 from node 2 to its new node 10008, halves
// 2 (10008 - 10009) and 10007 (10010 - 3), middle spring 10009. Capacity of
// the axial curves f A = 2.0E7 x 0.017593 = 3.51858E+05 (at half the force
// in tension in set 2, tension factor 0.5); bending P = f Iy / (D / 2) =
// 2.31054E+04. The line load (-100, -300) becomes (-100, -200) and (-200,
// -300). Ids 10000 + number.
TEST_F(WoodRun, WoodBeamsBecomeElasticHalvesWithSprings) {
    ASSERT_EQ(run("ctl_wood.fem", "frame.fem"), 0) << file("run.out");
    EXPECT_TRUE(matches_golden(file("run_qor.fem"), kWood / "expected" / "frame_wood_qor.fem"));
    EXPECT_EQ(file("stderr.txt"), "");
}

// The same with plastic springs (iWodSpri 2): materials 10003 elastic,
// 10004 set 1 and 10005 set 2, each with linear stiffness 1.0E+10 and the
// degrees of freedom 1, 5 and 6 at d = P / K, P, 10 d, 1.02 P and 100 d (set
// 2 soft in bending: d = 2.311 for dof 5 and 6).
TEST_F(WoodRun, PlasticSpringOption) {
    ASSERT_EQ(run("ctl_wood_option2.fem", "frame.fem"), 0) << file("run.out");
    EXPECT_TRUE(matches_golden(file("run_qor.fem"), kWood / "expected" / "frame_wood_option2_qor.fem"));
}

TEST_F(WoodRun, RefusalsStopTheRunWithoutAStructureFile) {
    struct Case {
        const char* control;
        const char* model;
        const char* lines;
    };
    const Case cases[] = {
        {"ctl_wood_option3.fem", "frame.fem",
         "   Illegal wood spring option iWodSpri    :          3\n*** ERROR IN mod_0411 ***\n"
         "*** ERROR IN Wood00 ***\n\n\n * ERROR   IN ROUTINE PROSES *\n"},
        {"ctl_wood.fem", "frame_plate.fem",
         "   Wood beam geometry not pipe, I/H or box:          1\n*** ERROR IN mod_0411 ***\n"
         "*** ERROR IN Wood00 ***\n\n\n * ERROR   IN ROUTINE PROSES *\n"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(c.control, c.model), 1) << c.control;
        EXPECT_NE(file("run.out").find(c.lines), std::string::npos) << file("run.out");
        EXPECT_FALSE(exists("run_qor.fem")) << c.control;
    }
}

}  // namespace
}  // namespace korvane
