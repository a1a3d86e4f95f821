// The real program reading SESAM interface files and writing the model as a
// Pelix structure file: a small model of the card kinds the reader takes,
// files written by other programs, and files the reader refuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;
using testing::run_korvane;
namespace fs = std::filesystem;

const fs::path kData = KORVANE_DATA_DIR;

constexpr const char* kCompleted =
    "\n\n\n  ========  K O R V A N E   O P E R A T I O N S     C O M P L E T E D    ========\n";

struct Result {
    int code = -1;
    std::string out;
    std::string err;
};

std::string blank_dates(std::string text) {
    static const std::regex kTime("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(text, kTime, "        ");
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class SesamInput : public ::testing::Test {
protected:
    void copy(const fs::path& from, const std::string& name) {
        fs::copy_file(from, dir_.file(name), fs::copy_options::overwrite_existing);
    }
    // Runs the program on the control file and the model file with a work
    // array of MILLIONS million words.
    Result run(const std::string& millions) {
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        Result r;
        r.code = run_korvane(dir_, millions);
        r.out = TempDir::read(dir_.file("stdout.txt"));
        r.err = TempDir::read(dir_.file("stderr.txt"));
        return r;
    }
    std::string print_file() const { return blank_dates(TempDir::read(dir_.file("run1.out"))); }
    std::string expected(const std::string& name) const {
        return blank_dates(TempDir::read((kData / "e2e" / "expected" / name).string()));
    }

    TempDir dir_;
};

TEST_F(SesamInput, SmallModelBecomesAStructureFile) {
    copy(kData / "e2e" / "control_sesam.fem", "ctl.fem");
    copy(kData / "e2e" / "sesam_small.fem", "model.fem");
    const Result r = run("2");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(print_file(), expected("sesam_small.out"));
    EXPECT_EQ(blank_dates(TempDir::read(dir_.file("run1_qor.fem"))), expected("sesam_small_qor.fem"));
}

TEST_F(SesamInput, FilesOfOtherProgramsAreRead) {
    copy(kData / "e2e" / "control_sesam.fem", "ctl.fem");
    struct Case {
        const char* file;
        int nodes;
    };
    for (const Case& c : {Case{"freesif_assembly_T1.FEM", 12}, Case{"freesif_assembly_T2.FEM", 589},
                          Case{"freesif_assembly_T3.FEM", 125},
                          Case{"freesif_test01_2ndord_linstat_T1.FEM", 1094}}) {
        SCOPED_TRACE(c.file);
        copy(kData / c.file, "model.fem");
        const Result r = run("20");
        EXPECT_EQ(r.code, 0);
        const std::string out = print_file();
        EXPECT_TRUE(out.ends_with(kCompleted)) << out;
        EXPECT_FALSE(contains(out, "ERROR")) << out;
        // Every node reaches the structure file.
        const std::string qor = TempDir::read(dir_.file("run1_qor.fem"));
        int nodes = 0;
        for (std::size_t at = qor.find("\n NODE "); at != std::string::npos; at = qor.find("\n NODE ", at + 1))
            ++nodes;
        EXPECT_EQ(nodes, c.nodes);
    }
}

TEST_F(SesamInput, ExcerptOfALargerModelFailsInTheNodes) {
    copy(kData / "e2e" / "control_sesam.fem", "ctl.fem");
    copy(kData / "fedem_Krum-bjelke.FEM", "model.fem");
    const Result r = run("2");
    EXPECT_EQ(r.code, 1);
    const std::string out = print_file();
    EXPECT_TRUE(contains(out, "\n  *** ERROR IN PRONOD ***\n\n\n"
                              "   Error during read of \"GNODE\" input \n"
                              "   Incorrect internal node number:         10\n"
                              "   for node with external number :         10\n"))
        << out;
    EXPECT_TRUE(out.ends_with(" * ERROR   IN ROUTINE PROSTR *\n\n\n\n"
                              "  ========  K O R V A N E   O P E R A T I O N S     F A I L E D    ========\n"))
        << out;
}

TEST_F(SesamInput, ElementWithoutMaterialFails) {
    copy(kData / "e2e" / "control_sesam.fem", "ctl.fem");
    std::string model = TempDir::read((kData / "e2e" / "sesam_small.fem").string());
    const std::string ref = "GELREF1   2.00000000E+00  1.00000000E+00";
    const std::size_t at = model.find(ref);
    ASSERT_NE(at, std::string::npos);
    model.replace(at, ref.size(), "GELREF1   2.00000000E+00  0.00000000E+00");
    dir_.write("model.fem", model);
    const Result r = run("2");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(print_file().ends_with(
        "\n\n * ERROR   in routine PROELM - Incorrect material no.       0\n"
        "   Element no. =        2\n\n\n * ERROR   IN ROUTINE PROSTR *\n\n\n\n"
        "  ========  K O R V A N E   O P E R A T I O N S     F A I L E D    ========\n"))
        << print_file();
}

}  // namespace
}  // namespace korvane
