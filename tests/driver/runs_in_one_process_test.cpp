// Runs of the program one after the other in one process, as the fuzz
// targets make them: what a run decodes or counts belongs to that run, so a
// run after another one gives what it gives as the first of the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fuzz/fuzz_entries.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

const std::filesystem::path kRunsData = KORVANE_DATA_DIR;

std::string structure_file_written() {
    return testing::TempDir::read(fuzz::ScratchDir::get().file("run_qor.fem"));
}

// ID_ADD_A of one control file is the default of the id offsets of a later
// control file of the same run (a sub-model of a merge); a new run starts
// without it.
TEST(RunsInOneProcess, IdOffsetOfAnEarlierRunIsNotInherited) {
    const std::string model = testing::TempDir::read((kRunsData / "e2e" / "commands_model.fem").string());
    ASSERT_EQ(fuzz::run_model_file(model, "QOR\n"), 0);
    const std::string plain = structure_file_written();
    ASSERT_NE(plain.find("\n NODE              1 "), std::string::npos) << plain;

    ASSERT_EQ(fuzz::run_model_file(model, "QOR\nID_ADD_A 1000\n"), 0);
    const std::string offset = structure_file_written();
    EXPECT_NE(offset.find("\n NODE           1001 "), std::string::npos) << offset;

    ASSERT_EQ(fuzz::run_model_file(model, "QOR\n"), 0);
    EXPECT_EQ(structure_file_written(), plain);
}

}  // namespace
}  // namespace korvane
