// The merge of sub-structures run by the real program with piped answers.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

const fs::path kData = KORVANE_DATA_DIR;

constexpr const char* kFailed =
    "\n\n\n  ========  K O R V A N E   O P E R A T I O N S     F A I L E D    ========\n";

class MergeRun : public ::testing::Test {
protected:
    void copy(const std::string& from, const std::string& name) {
        fs::copy_file(kData / from, dir_.file(name), fs::copy_options::overwrite_existing);
    }
    // Runs the program in the test's folder; returns its exit code.
    int run(const std::string& answers) {
        dir_.write("answers.txt", answers);
        const std::string cmd = "cd '" + dir_.file("") + "' && '" + std::string(KORVANE_EXE) +
                                "' 1 < answers.txt > stdout.txt 2> stderr.txt";
        const int status = std::system(cmd.c_str());
        out_ = TempDir::read(dir_.file("stdout.txt"));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string file(const std::string& name) const { return TempDir::read(dir_.file(name)); }

    TempDir dir_;
    std::string out_;
};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(MergeRun, SubStructureWithoutAnyFileFails) {
    copy("e2e/control_merge.fem", "ctl.fem");
    EXPECT_EQ(run("ctl\n\n\nrun1\nsub/\n"), 1);
    EXPECT_TRUE(contains(out_, "Substru.  file  prefix  : \n\n Processing Sub_Structure No. :     4\n"));
    EXPECT_TRUE(file("run1.out").ends_with(
        "   No control file and no structure file of the sub-structure:\n   sub/ctr4.fem\n"
        "   sub/t4.fem\n\n  *** ERROR IN Mrg000 ***\n" + std::string(kFailed)));
}

TEST_F(MergeRun, SubStructureIsReadFromItsStructureFileAlone) {
    copy("e2e/control_merge.fem", "ctl.fem");
    fs::create_directories(dir_.file("sub"));
    copy("e2e/platform.fem", "sub/t4.fem");
    run("ctl\n\n\nrun1\nsub/\n");
    EXPECT_TRUE(contains(out_, "reading  file  sub/t4.fem  line"));
    EXPECT_FALSE(contains(file("run1.out"), "No control file and no structure file"));
}

}  // namespace
}  // namespace korvane
