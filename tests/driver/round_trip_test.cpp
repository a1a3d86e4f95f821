// Round trips through the real program: a file written by one of the two
// native writers, read back and written again, gives the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::read_data;
using testing::run_korvane;
using testing::same_text;

constexpr const char* kToStructure = "' Round trip: Pelix structure file out\nQOR\n";
constexpr const char* kToSesam = "' Round trip: SESAM interface file out\nSESAM\n";

// The real SESAM files without superelements the reader takes whole.
constexpr const char* kRealSesam[] = {"freesif_assembly_T1.FEM", "freesif_assembly_T2.FEM",
                                      "freesif_assembly_T3.FEM", "freesif_test01_2ndord_linstat_T1.FEM"};

constexpr const char* kIllegalCase = "# Illegal Load case no:     0";
constexpr const char* kSkipping = "# Skipping case no    :";

class RoundTrip : public testing::ProgramRun {
protected:
    // Runs the program with CONTROL as the control file and MODEL as the
    // model file; the outputs are named after PREFIX. The exit code.
    int run(const std::string& control, const std::string& model, const std::string& prefix) {
        dir_.write("ctl.fem", control);
        dir_.write("model.fem", model);
        dir_.write("answers.txt", "ctl\nmodel\n\n" + prefix + "\n");
        return run_korvane(dir_, "20");
    }

    // The SESAM model PREFIX wrote, with its load file put back before the
    // IEND card, as one interface file for the reader.
    std::string sesam_with_loads(const std::string& prefix) const {
        std::string model = file(prefix + "_sesam.fem");
        const std::size_t iend = model.rfind("IEND");
        EXPECT_NE(iend, std::string::npos);
        if (iend == std::string::npos) return model;
        return model.insert(iend, file(prefix + "_sesam_load.fem"));
    }
};

// The structure file carries no date or time (its HEAD record holds only the
// run's heading, blank here), so the two files are compared whole.
TEST_F(RoundTrip, StructureFileToStructureFile) {
    for (const char* source : {"e2e/platform.fem", "e2e/qor_model.fem", "e2e/expected/sesam_small_qor.fem",
                               "e2e/qor/expected/split_whole_qor.fem"}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(run(kToStructure, read_data(source), "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        ASSERT_EQ(run(kToStructure, first, "second"), 0) << file("second.out");
        EXPECT_TRUE(same_text(file("second_qor.fem"), first));
        EXPECT_EQ(file("stderr.txt"), "");
    }
}

// Two of the files have a load case that only BELLO2 records use, which the
// reader does not read: it counts no such case, so no empty load case (a
// column of case number 0) reaches the first structure file, and the two
// files are the same.
TEST_F(RoundTrip, SesamToStructureFileToStructureFile) {
    for (const char* source : kRealSesam) {
        SCOPED_TRACE(source);
        ASSERT_EQ(run(kToStructure, read_data(source), "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        ASSERT_EQ(run(kToStructure, first, "second"), 0) << file("second.out");
        EXPECT_EQ(first.find(kIllegalCase), std::string::npos);
        EXPECT_EQ(first.find(kSkipping), std::string::npos);
        EXPECT_TRUE(same_text(file("second_qor.fem"), first));
    }
}

// The SESAM writer puts the loads in a file of their own; each run reads the
// model back with its load file put before IEND. The files carry no date or
// time (the IDENT card holds only numbers), so they are compared whole.
TEST_F(RoundTrip, SesamToSesamToSesam) {
    for (const char* source : kRealSesam) {
        SCOPED_TRACE(source);
        ASSERT_EQ(run(kToSesam, read_data(source), "first"), 0) << file("first.out");
        ASSERT_EQ(run(kToSesam, sesam_with_loads("first"), "second"), 0) << file("second.out");
        ASSERT_EQ(run(kToSesam, sesam_with_loads("second"), "third"), 0) << file("third.out");
        EXPECT_TRUE(same_text(file("third_sesam.fem"), file("second_sesam.fem")));
        EXPECT_TRUE(same_text(file("third_sesam_load.fem"), file("second_sesam_load.fem")));
        EXPECT_EQ(file("stderr.txt"), "");
    }
}

// The structure file TEXT without its group records (the last block of the
// file, each group after two empty lines).
std::string without_groups(const std::string& text) {
    std::size_t cut = text.size();
    for (const char* start : {"\n\n\n Name  Group", "\n\n\n#Name  Group", "\n\n\n GroupDef"})
        cut = std::min(cut, text.find(start));
    return cut == std::string::npos || cut == text.size() ? text : text.substr(0, cut + 1);
}

// SESAM -> structure file -> SESAM -> structure file: the two structure
// files are the same, but for the groups the first one has from the SESAM
// sets (the SESAM writer writes no set records).
TEST_F(RoundTrip, SesamToStructureFileToSesamToStructureFile) {
    for (const char* source : kRealSesam) {
        SCOPED_TRACE(source);
        ASSERT_EQ(run(kToStructure, read_data(source), "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        ASSERT_EQ(run(kToSesam, first, "mid"), 0) << file("mid.out");
        ASSERT_EQ(run(kToStructure, sesam_with_loads("mid"), "second"), 0) << file("second.out");
        EXPECT_TRUE(same_text(file("second_qor.fem"), without_groups(first)));
        EXPECT_EQ(file("stderr.txt"), "");
    }
}

}  // namespace
}  // namespace korvane
