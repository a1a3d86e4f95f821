// The merge of sub-structures run by the real program with piped answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/banners.h"
#include "support/golden.h"
#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;
using testing::data_path;
using testing::matches_golden;
namespace fs = std::filesystem;
using testing::kFailedBanner;


class MergeRun : public testing::ProgramRun {
protected:
    // Runs the program in the test's folder; returns its exit code.
    int run(const std::string& answers, const char* size = "1") {
        const testing::ProgramResult r = run_program(size, answers);
        out_ = r.out;
        return r.code;
    }

    std::string out_;
};

TEST_F(MergeRun, SubStructureWithoutAnyFileFails) {
    copy("e2e/control_merge.fem", "ctl.fem");
    EXPECT_EQ(run("ctl\n\n\nrun1\nsub/\n"), 1);
    EXPECT_TRUE(contains(out_, "Substru.  file  prefix  : \n\n Processing Sub_Structure No. :     4\n"));
    EXPECT_TRUE(file("run1.out").ends_with(
        "   No control file and no structure file of the sub-structure:\n   sub/ctr4.fem\n"
        "   sub/t4.fem\n\n  *** ERROR IN Mrg000 ***\n   Record : MERGSTRU (line 5 of ctl.fem)\n" + kFailedBanner));
}

// A merge with nothing to merge is refused on both outputs, naming the
// record that asked for it.
TEST_F(MergeRun, MergeWithoutSubStructuresNamesItsRecord) {
    dir_.write("ctl.fem", "QOR\nMERGSTRU\n");
    EXPECT_EQ(run("ctl\n\n\nrun1\n"), 1);
    const std::string told = "   MERGSTRU without SUB_STRU records\n";
    const std::string record = "   Record : MERGSTRU (line 2 of ctl.fem)\n";
    EXPECT_TRUE(contains(out_, told)) << out_;
    EXPECT_TRUE(contains(out_, record)) << out_;
    EXPECT_TRUE(contains(file("run1.out"), told + "\n  *** ERROR IN Mrg000 ***\n" + record)) << file("run1.out");
}

TEST_F(MergeRun, SubStructureIsReadFromItsStructureFileAlone) {
    copy("e2e/control_merge.fem", "ctl.fem");
    fs::create_directories(dir_.file("sub"));
    copy("e2e/platform.fem", "sub/t4.fem");
    run("ctl\n\n\nrun1\nsub/\n");
    EXPECT_TRUE(contains(out_, "reading  file  sub/t4.fem  line"));
    EXPECT_FALSE(contains(file("run1.out"), "No control file and no structure file"));
}

// Two copies of one frame, the second moved 5 along x by its SUB_STRU
// record: ids offset by 100000 and 200000, the node where the two meet
// merged, one model written under the top-level heading.
TEST_F(MergeRun, TwoFramesMergedIntoOneStructureFile) {
    copy("e2e/merge/control.fem", "ctl.fem");
    fs::create_directories(dir_.file("sub"));
    copy("e2e/merge/t1.fem", "sub/t1.fem");
    copy("e2e/merge/t2.fem", "sub/t2.fem");
    copy("e2e/merge/ctr2.fem", "sub/ctr2.fem");
    const int code = run("ctl\n\n\nrun1\nsub/\n", "2");
    // Every step of this run is built: a step reported missing is a failure.
    ASSERT_FALSE(contains(out_, "is not available in this version of Korvane")) << out_;
    EXPECT_EQ(code, 0) << out_;
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), data_path("e2e/expected/merge_qor.fem")));
    EXPECT_TRUE(contains(file("run1.out"), "\n    200002          100003\n"));
    EXPECT_TRUE(contains(out_, "  Merging Nodes with dist < 0.0002\n"));
}

// Two copies of a shell with a pressure varying over it (case 1) and a
// load vector (case 2): each keeps its kind in the merged model, the
// pressure its four corners (the kinds were not merged: the pressure became
// a load vector of its first three corners).
TEST_F(MergeRun, SurfaceLoadsKeepTheirKinds) {
    copy("e2e/merge/control.fem", "ctl.fem");
    fs::create_directories(dir_.file("sub"));
    const std::string shell =
        "NODE 1 0. 0. 0.\nNODE 2 1. 0. 0.\nNODE 3 1. 1. 0.\nNODE 4 0. 1. 0.\n"
        "MISOIEP 7 2.1E11 0.3 355E6 7850.\nPLTHICK 3 0.02\nQUADSHEL 301 1 2 3 4 7 3\n"
        "PRESSURE 1 301 10. 20. 30. 40.\nSHELLOAD 2 0. 0. -5. 1 301\n";
    dir_.write("sub/t1.fem", shell);
    dir_.write("sub/t2.fem", shell);
    copy("e2e/merge/ctr2.fem", "sub/ctr2.fem");
    ASSERT_EQ(run("ctl\n\n\nrun1\nsub/\n", "2"), 0) << out_;
    EXPECT_TRUE(contains(file("run1_qor.fem"),
                         "Press4\n"
                         " PRESSURE          1    100301  1.0000E+01  2.0000E+01  3.0000E+01  4.0000E+01\n"
                         " PRESSURE          1    200301  1.0000E+01  2.0000E+01  3.0000E+01  4.0000E+01\n"
                         " ShelLoad          2  0.0000E+00  0.0000E+00 -5.0000E+00 Elem     100301\n"
                         " ShelLoad          2  0.0000E+00  0.0000E+00 -5.0000E+00 Elem     200301\n"))
        << file("run1_qor.fem");
}

}  // namespace
}  // namespace korvane
