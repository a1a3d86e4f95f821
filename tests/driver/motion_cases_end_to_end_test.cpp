// A load case that holds nothing but a prescribed motion (a support
// settlement of node 2 by 0.01 m in x, case 2) is a load case of the model:
// from a structure file, from a SESAM interface file (a BNDISPL card) and
// from the control file, with one or more superelement files. Every
// written structure file is read back into the same records (run_korvane).
// The expected files were written by hand from the record layouts.
#include <gtest/gtest.h>

#include <string>

#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;
using testing::read_data;
using testing::same_text;

class MotionCases : public testing::ProgramRun {
protected:
    // Runs CONTROL on the model MODEL (a file of tests/data) with result
    // prefix run1.
    testing::ProgramResult convert(const std::string& control, const std::string& model) {
        dir_.write("ctl.fem", control);
        copy(model, "model.fem");
        return run_program("1", "ctl\nmodel\n\nrun1\n");
    }
    // The print file holds no line of a record passed over or a case
    // skipped.
    void expect_nothing_skipped() const {
        const std::string out = file("run1.out");
        EXPECT_FALSE(contains(out, "record not used")) << out;
        EXPECT_FALSE(contains(out, "without a number")) << out;
    }
};

// The structure file of the report: the NODEDISP of case 2 comes back with
// its value, node 2 keeps its prescribed x (written 1, the NODEDISP record
// marking it again when read), and no load block skips a case.
TEST_F(MotionCases, StructureFileCaseOfAMotionAlone) {
    const testing::ProgramResult r = convert("QOR\n", "e2e/motion_cases/motion_only.fem");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    EXPECT_TRUE(same_text(file("run1_qor.fem"), read_data("e2e/motion_cases/motion_only_qor.fem")));
    expect_nothing_skipped();
}

// The same model as a SESAM interface file: node 2 prescribed in x by its
// BNBCD code 2, and the BNDISPL card of case 2 its only content.
TEST_F(MotionCases, SesamBndisplCaseAlone) {
    const testing::ProgramResult r = convert("QOR\n", "e2e/motion_cases/bndispl_only.fem");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    EXPECT_TRUE(same_text(file("run1_qor.fem"), read_data("e2e/motion_cases/bndispl_only_qor.fem")));
    expect_nothing_skipped();
}

// A NODEDISP of the control file in a case of its own (case 3, node 3, z by
// -0.05) beside the BNDISPL of case 2: both are BNDISPL cards of the SESAM
// load file, case 3 first (the control file's records are met before the
// SESAM cards), node 3 with the code 2 in z on its BNBCD card. The SESAM
// files read back hold both motions.
TEST_F(MotionCases, ControlFileMotionIntoSesamAndBack) {
    const testing::ProgramResult r = convert("SESAM\nNODEDISP 3 3 3 -0.05\n", "e2e/motion_cases/bndispl_only.fem");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    expect_nothing_skipped();
    EXPECT_TRUE(same_text(file("run1_sesam_load.fem"),
                          read_data("e2e/motion_cases/control_motion_sesam_load.fem")));
    EXPECT_TRUE(contains(file("run1_sesam.fem"),
                         "BNBCD     0.30000000E+01  0.60000000E+01  0.00000000E+00  0.00000000E+00\n"
                         "          0.20000000E+01  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"));

    std::string model = file("run1_sesam.fem");
    model.insert(model.rfind("IEND"), file("run1_sesam_load.fem"));
    dir_.write("back.fem", model);
    dir_.write("ctlq.fem", "QOR\n");
    ASSERT_EQ(run_program("1", "ctlq\nback\n\nrun2\n").code, 0) << file("run2.out");
    const std::string qor = file("run2_qor.fem");
    EXPECT_TRUE(contains(qor, "\n NODEDISP          3         3         3   -5.00000E-02\n"
                              " NODEDISP          2         2         1    1.00000E-02\n"))
        << qor;
}

// Superelements: a NODEDISP of the control file in a case no superelement
// loads (case 4, node 100001 of superelement 1, z by 0.02) is written; a
// BNDISPL card in a superelement file, whose node number is that file's own,
// is refused on the print file and the terminal, naming the superelement.
TEST_F(MotionCases, SuperelementsControlMotionAndRefusedCard) {
    copy("e2e/super_top.fem", "top.fem");
    for (const char* s : {"supt1.fem", "supt2.fem", "supt3.fem"}) copy(std::string("e2e/") + s, s);
    dir_.write("ctl.fem", "CSUBSTRU 1\nSUBTRANS 1\nQOR\nNODEDISP 4 100001 3 0.02\n");
    testing::ProgramResult r = run_program("1", "ctl\ntop\n\nrun1\nsup\n");
    ASSERT_EQ(r.code, 0) << file("run1.out");
    expect_nothing_skipped();
    EXPECT_TRUE(contains(file("run1_qor.fem"), "\n NODEDISP          4    100001         3    2.00000E-02\n"))
        << file("run1_qor.fem");

    std::string sub = read_data("e2e/supt1.fem");
    sub.insert(sub.rfind("IEND"), "BNDISPL   5.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                                  "          2.00000000E+00  6.00000000E+00  1.00000000E-02  0.00000000E+00\n"
                                  "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n");
    dir_.write("supt1.fem", sub);
    r = run_program("1", "ctl\ntop\n\nrun2\nsup\n");
    EXPECT_EQ(r.code, 1);
    const std::string why =
        "\n\n   Error during read of *BNDISPL *  input: \n"
        "   Card of the file of superelement :          1\n"
        "   (its node is numbered within that file: prescribe the motion\n"
        "    in the control file with NODEDISP, NODEVELO or NODEACC)\n";
    EXPECT_TRUE(contains(file("run2.out"), "\n  *** ERROR IN SUBLOA ***\n" + why)) << file("run2.out");
    EXPECT_TRUE(contains(r.out, why)) << r.out;
}

}  // namespace
}  // namespace korvane
