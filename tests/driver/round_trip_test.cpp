// Round trips through the real program: a file written by one of the two
// native writers, read back and written again, gives the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>

#include "announced_losses.h"
#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::announced_losses;
using testing::read_data;
using testing::unannounced_differences;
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
    // The work array of every run, in millions of words: room for the
    // largest source (a run under the sanitizers costs more the larger its
    // array, and these tests run the program a few hundred times).
    static constexpr const char* kWords = "4";

    // Runs the program with CONTROL as the control file and MODEL as the
    // model file; the outputs are named after PREFIX. The exit code.
    int run(const std::string& control, const std::string& model, const std::string& prefix) {
        dir_.write("ctl.fem", control);
        dir_.write("model.fem", model);
        dir_.write("answers.txt", "ctl\nmodel\n\n" + prefix + "\n");
        return run_korvane(dir_, kWords);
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

    // Runs the program with CONTROL, the model file MODEL and the additional
    // file ADDITIONAL (names of files of the directory without ".fem"; blank
    // for none); the outputs are named after PREFIX. The exit code.
    int run_files(const std::string& control, const std::string& model, const std::string& additional,
                  const std::string& prefix) {
        dir_.write("ctl.fem", control);
        dir_.write("answers.txt", "ctl\n" + model + "\n" + additional + "\n" + prefix + "\n");
        return run_korvane(dir_, kWords);
    }

    // The announced losses of the print files of the runs PREFIXES.
    std::map<std::string, std::int64_t> announced(std::initializer_list<std::string> prefixes) const {
        std::map<std::string, std::int64_t> all;
        for (const std::string& p : prefixes)
            for (const auto& [kind, n] : announced_losses(file(p + ".out"))) all[kind] += n;
        return all;
    }
};

// The structure file carries no date or time (its HEAD record holds only the
// run's heading, blank here), so the two files are compared whole.
TEST_F(RoundTrip, StructureFileToStructureFile) {
    for (const char* source : {"e2e/platform.fem", "e2e/qor_model.fem", "e2e/expected/sesam_small_qor.fem",
                               "e2e/qor/expected/split_whole_qor.fem", "e2e/qor/bars.fem"}) {
        SCOPED_TRACE(source);
        ASSERT_EQ(run(kToStructure, read_data(source), "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        ASSERT_EQ(run(kToStructure, first, "second"), 0) << file("second.out");
        EXPECT_TRUE(same_text(file("second_qor.fem"), first));
        EXPECT_EQ(file("stderr.txt"), "");
    }
}

// Solid bars are written with ten digits of their dimensions, so that the
// beams on them find their geometries when the file is read back.
TEST_F(RoundTrip, SolidBarsAreWrittenWhole) {
    ASSERT_EQ(run(kToStructure, read_data("e2e/qor/bars.fem"), "first"), 0) << file("first.out");
    const std::string first = file("first_qor.fem");
    EXPECT_NE(first.find("\n BAR              7     1  5.000000000E-02\n BAR              8     2  3.000000000E-01  1.250000000E-05\n"),
              std::string::npos)
        << first;
    EXPECT_EQ(first.find("Geometries missing"), std::string::npos);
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

// Every golden input that the program reads as a model and every expected
// structure file it wrote, and the real SESAM files without superelements
// (written as a structure file first), each through a structure file read
// back (structure file -> structure file) and through the SESAM files read
// back with their load file as the additional file (structure file -> SESAM
// -> structure file). The second structure file equals the first but for
// the losses the writers announce on the print file, kind by kind and count
// by count (announced_losses.h). Files the program cannot read back are not
// here: the ABAQUS results whose sections were not converted (they name
// geometries that do not exist), control files, superelement assemblies.
TEST_F(RoundTrip, WhatIsLostOnTheWayIsAnnounced) {
    struct Source {
        const char* file;  // of tests/data
        bool sesam;        // a SESAM file: written as a structure file first
    };
    const Source sources[] = {
        {"freesif_assembly_T1.FEM", true},
        {"freesif_assembly_T2.FEM", true},
        {"freesif_assembly_T3.FEM", true},
        {"freesif_test01_2ndord_linstat_T1.FEM", true},
        {"e2e/platform.fem", false},
        {"e2e/qor_model.fem", false},
        {"e2e/commands_model.fem", false},
        {"e2e/sesam_small.fem", true},
        {"e2e/refine_banana.fem", false},
        {"e2e/refine_beams.fem", false},
        {"e2e/refine_loafield.fem", false},
        {"e2e/refine_sesam.fem", true},
        {"e2e/ringt1.fem", true},
        {"e2e/supt1.fem", true},
        {"e2e/supt2.fem", true},
        {"e2e/supt3.fem", true},
        {"e2e/sets/jacket.fem", false},
        {"e2e/merge/t1.fem", false},
        {"e2e/merge/t2.fem", false},
        {"e2e/qor/blocks.fem", false},
        {"e2e/qor/split.fem", false},
        {"e2e/qor/wide.fem", false},
        {"e2e/sesam/golden_model.fem", false},
        {"e2e/sesam/round_trip.fem", false},
        {"e2e/sesam/round_trip_sesam.fem", true},
        {"e2e/expected/commands_qor.fem", false},
        {"e2e/expected/merge_qor.fem", false},
        {"e2e/expected/refine_banana_qor.fem", false},
        {"e2e/expected/refine_beams_qor.fem", false},
        {"e2e/expected/refine_loafield_qor.fem", false},
        {"e2e/expected/refine_sesam_qor.fem", false},
        {"e2e/expected/sesam_small_qor.fem", false},
        {"e2e/expected/superelements_qor.fem", false},
        {"e2e/qor/expected/blocks_qor.fem", false},
        {"e2e/qor/expected/blocks_geo5_qor.fem", false},
        {"e2e/qor/expected/split_qor.fem", false},
        {"e2e/qor/expected/split_whole_qor.fem", false},
        {"e2e/qor/expected/wide_qor.fem", false},
        {"e2e/sets/expected/example_qor.fem", false},
        {"abaqus/expected/edgeload_qor.fem", false},
        {"abaqus/expected/modeller_jacket_qor.fem", false},
        {"abaqus/expected/crackIIcum_qor.fem", false},
    };
    int k = 0;
    for (const Source& source : sources) {
        SCOPED_TRACE(source.file);
        // Files of their own for every source: a writer that writes nothing
        // to a file must not find an earlier run's file there.
        const std::string s = "s" + std::to_string(++k);
        dir_.write(s + ".fem", read_data(source.file));
        if (source.sesam) dir_.write(s + "_load.fem", "");
        ASSERT_EQ(run_files(kToStructure, s, source.sesam ? s + "_load" : "", s + "first"), 0)
            << file(s + "first.out");
        const std::string first = file(s + "first_qor.fem");

        ASSERT_EQ(run_files(kToStructure, s + "first_qor", "", s + "again"), 0) << file(s + "again.out");
        EXPECT_EQ(unannounced_differences(first, file(s + "again_qor.fem"), announced({s + "again"})), "");

        ASSERT_EQ(run_files(kToSesam, s + "first_qor", "", s + "mid"), 0) << file(s + "mid.out");
        ASSERT_EQ(run_files(kToStructure, s + "mid_sesam", s + "mid_sesam_load", s + "second"), 0)
            << file(s + "second.out");
        EXPECT_EQ(unannounced_differences(first, file(s + "second_qor.fem"), announced({s + "mid", s + "second"})),
                  "");
        EXPECT_EQ(file("stderr.txt"), "");
    }
}

}  // namespace
}  // namespace korvane
