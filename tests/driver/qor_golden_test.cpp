// Golden files of the structure-file writer: small models run through the
// real program, the written files compared whole with files checked by hand
// against the record layouts. The structure file carries no date or time
// (its HEAD record holds only the control file's heading): blanking the
// date and time texts changes nothing in it.
//
// Fixtures in tests/data/e2e/qor/:
//   blocks.fem  every record kind the structure-file reader takes, compact
//               element layouts, five decimals in the nodes, geometries in
//               metres (three decimals, or five with QOR 0 -3 5);
//   wide.fem    a node id of 100,000,000 (wide element layouts), a
//               coordinate of 1.0E7 (four decimals), geometries in mm;
//   split.fem   a SESAM file with eight-node quadrilaterals, a six-node
//               triangle and a coordinate of 1.0E8 (three decimals).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::matches_golden;
using testing::run_korvane;
using testing::TempDir;
namespace fs = std::filesystem;

const fs::path kQor = testing::data_path("e2e/qor");

class QorGolden : public testing::ProgramRun {
protected:
    // Runs the program on the control file and model of tests/data/e2e/qor;
    // the outputs are named after "run". The exit code.
    int run(const std::string& control, const std::string& model) {
        copy(kQor / control, "ctl.fem");
        copy(kQor / model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun\n");
        return run_korvane(dir_, "5");
    }
    // The expected file NAME of tests/data/e2e/qor/expected.
    static fs::path expected(const std::string& name) { return kQor / "expected" / name; }
};

TEST_F(QorGolden, WholeFilesOfEveryBlockAndLayout) {
    struct Case {
        const char* control;
        const char* model;
        const char* structure;   // expected structure file
        const char* loads;       // expected load file, or nullptr: none written
    };
    const Case cases[] = {
        {"ctl_plain.fem", "blocks.fem", "blocks_qor.fem", nullptr},
        {"ctl_geo5.fem", "blocks.fem", "blocks_geo5_qor.fem", "blocks_geo5_qor_load.fem"},
        {"ctl_plain.fem", "wide.fem", "wide_qor.fem", nullptr},
        {"ctl_plain.fem", "split.fem", "split_whole_qor.fem", nullptr},
        {"ctl_split.fem", "split.fem", "split_qor.fem", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " with " + c.control);
        ASSERT_EQ(run(c.control, c.model), 0) << file("run.out");
        EXPECT_TRUE(matches_golden(file("run_qor.fem"), expected(c.structure)));
        if (c.loads != nullptr) {
            EXPECT_TRUE(matches_golden(file("run_qor_load.fem"), expected(c.loads)));
        } else {
            EXPECT_FALSE(exists("run_qor_load.fem"));
        }
        EXPECT_EQ(file("stderr.txt"), "");
        fs::remove(dir_.file("run_qor.fem"));
        fs::remove(dir_.file("run_qor_load.fem"));
    }
}

// The split file reads back: the surface load of a split shell is written
// for its four sub-elements, none refers to the shell's own id. Its corner
// pressures 100, 200, 300, 400 vary bilinearly over it: each sub-element
// takes them at its corners (a mid-side the mean of two corners, the
// centre 250), and they read back and are written again as they stand.
TEST_F(QorGolden, SplitShellsAndTheirLoadsReadBack) {
    ASSERT_EQ(run("ctl_split.fem", "split.fem"), 0) << file("run.out");
    const std::string split = file("run_qor.fem");
    EXPECT_EQ(split.find("Elem         11\n"), std::string::npos);
    dir_.write("again.fem", split);
    dir_.write("answers.txt", "ctl\nagain\n\nagain\n");
    copy(kQor / "ctl_plain.fem", "ctl.fem");
    ASSERT_EQ(run_korvane(dir_, "5"), 0) << file("again.out");
    const std::string again = file("again_qor.fem");
    for (const char* line : {" PRESSURE          1      1001  1.0000E+02  1.5000E+02  2.5000E+02  2.5000E+02\n",
                             " PRESSURE          1      1002  1.5000E+02  2.0000E+02  2.5000E+02  2.5000E+02\n",
                             " PRESSURE          1      1003  2.5000E+02  2.5000E+02  3.0000E+02  3.5000E+02\n",
                             " PRESSURE          1      1004  2.5000E+02  2.5000E+02  3.5000E+02  4.0000E+02\n"}) {
        EXPECT_NE(split.find(line), std::string::npos) << line;
        EXPECT_NE(again.find(line), std::string::npos) << line;
    }
}

// Offsets of a micrometre and less (tiny_offsets.fem), which five decimals
// would write as 0.00000 and the file would read back as no offset: 1E-06 m
// takes six decimals, (-1.2345678E-06, 0, -2E-09) the eleven its negative
// values leave room for with a blank before each (rounded, and counted).
// 1.0000001E-10 m reads back from twelve decimals as 1.0E-10, no offset:
// beam 101 is written without it (and without the zero vector at its other
// end, as before) and the loss is counted on the print file and the
// terminal. The file reads back into the same records (run_korvane).
TEST_F(QorGolden, OffsetsFiveDecimalsWriteAsNoneTakeMoreOrAreDropped) {
    ASSERT_EQ(run("ctl_plain.fem", "tiny_offsets.fem"), 0) << file("run.out");
    const std::string qor = file("run_qor.fem");
    const std::string heading = "'            Ecc-ID             Ex             Ey             Ez\n";
    const std::size_t at = qor.find(heading);
    ASSERT_NE(at, std::string::npos) << qor;
    EXPECT_EQ(qor.substr(at, qor.find("\n'\n", at) - at + 1),
              heading + " ECCENT            1          0.000          0.200          0.000\n"
                        " ECCENT            2       0.000001       0.000000       0.000000\n"
                        " ECCENT            5 -0.00000123457  0.00000000000 -0.00000000200\n");
    for (const char* beam : {" BEAM           100        1        2        3       11       0       1       2\n",
                             " BEAM           101        2        3        3       11\n",
                             " BEAM           102        3        4        3       11       0       5       0\n"})
        EXPECT_NE(qor.find(beam), std::string::npos) << beam << qor;
    const std::string counts = "   Eccentricities the ECCENT fields write as none (dropped)     :         1\n"
                               "   Eccentricities rounded (decimals)                            :         1\n";
    EXPECT_NE(file("run.out").find(counts), std::string::npos) << file("run.out");
    EXPECT_NE(file("stdout.txt").find(counts), std::string::npos) << file("stdout.txt");
}

// Five decimals are meant for sections in metres: a profile in millimetres
// does not fit its fields then. The run fails, naming the record on the
// print file and the terminal, and writes no structure file.
TEST_F(QorGolden, MillimetreProfileWithFiveDecimalsFails) {
    ASSERT_EQ(run("ctl_geo5.fem", "wide.fem"), 1);
    const std::string reason = "   Number too wide for its field in record: IHPROFIL  Id:          34\n";
    const std::string print = file("run.out");
    EXPECT_NE(print.find(reason + "\n\n * ERROR   IN ROUTINE QORWRI *\n"), std::string::npos) << print;
    EXPECT_NE(print.find(" *** run_qor.fem is not written\n"), std::string::npos) << print;
    EXPECT_NE(file("stdout.txt").find(reason), std::string::npos);
    EXPECT_FALSE(exists("run_qor.fem"));
    EXPECT_FALSE(exists("run_qor_load.fem"));
}

}  // namespace
}  // namespace korvane
