// Every writer of the output table leaves the model it writes as it was: a
// model read in this process is written by each writer in turn, read anew
// for each, and its summary and the words of every array it holds are the
// same after the writer as before. The two decks hold what writers used to
// change in the model they wrote: node ids of five digits (the SACS joint
// names have four), an eccentricity of no offset (the structure file and
// PREFRAME write it as none), a beam of no length from a node to itself
// (the structure file writes it as a comment) and an L-section.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/main_array_names.h"
#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/raf.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "driver/control_keywords.h"
#include "driver/formats.h"
#include "fuzz/fuzz_entries.h"
#include "properties/model_summary.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

constexpr int kWriterPrint = 64;  // the print unit the writers are given, in memory
const std::filesystem::path kLeaveData = KORVANE_DATA_DIR;

// The model as a writer finds it: its summary, its counts and row widths,
// and the words of every named array with storage, by name. The parameter
// store itself is left out: the display and RAF writers keep sizes of
// their own in it.
struct ModelState {
    std::string summary;
    std::vector<std::int64_t> counts;
    std::map<std::string, std::vector<Word>> arrays;
};

constexpr Param kModelCounts[] = {prm::NNP,    prm::NEL,    prm::NMA,    prm::NGE,    prm::NECC,
                                  prm::NLC,    prm::NTRANS, prm::NLDCS,  prm::NWMNPC, prm::MXGEPR,
                                  prm::MXMAPR, prm::MXELNP, prm::NELGRP, prm::MXADPR, prm::IDPROG};

ModelState state_of(IntArray iw) {
    ModelState s;
    int st = 0;
    const ModelReader m(iw, kWriterPrint, st);
    s.summary = summary_text(summarize_model(m, SummaryStage::Written), "written");
    for (const Param p : kModelCounts) s.counts.push_back(m.count(p));
    EXPECT_EQ(st, 0) << unit_take(kWriterPrint);
    for (const std::string_view name : kMainArrayNames) {
        if (name.empty() || name == "MSTRU") continue;
        const IntArray words = stored_words(iw, name);
        if (!words.empty()) s.arrays[std::string(name)].assign(words.begin(), words.end());
    }
    return s;
}

// Where AFTER differs from BEFORE, array by array (the first word that
// differs of each); empty when it does not. Arrays a writer books and
// leaves are its own, not the model's.
std::string model_changes(const ModelState& before, const ModelState& after) {
    std::string out;
    for (std::size_t k = 0; k < before.counts.size(); ++k)
        if (after.counts[k] != before.counts[k])
            out += "count " + std::to_string(k + 1) + " of the list changed (" + std::to_string(before.counts[k]) +
                   " -> " + std::to_string(after.counts[k]) + ")\n";
    for (const auto& [name, words] : before.arrays) {
        const auto it = after.arrays.find(name);
        if (it == after.arrays.end()) {
            out += name + " freed\n";
            continue;
        }
        const std::vector<Word>& now = it->second;
        if (now == words) continue;
        std::size_t k = 0;
        while (k < words.size() && k < now.size() && words[k] == now[k]) ++k;
        out += name + " word " + std::to_string(k + 1) + " of " + std::to_string(words.size()) + " changed";
        if (k < words.size() && k < now.size())
            out += " (" + std::to_string(words[k]) + " -> " + std::to_string(now[k]) + ")";
        out += "\n";
    }
    return out;
}

std::string read_deck(std::string_view name) { return testing::TempDir::read((kLeaveData / "e2e" / name).string()); }

// What writer F did to the model of DECK, read anew: the lines of its
// failure (empty when it wrote), and the changes of the model (empty when
// there are none).
struct WriterRun {
    std::string failure;
    std::string changes;
    bool summary_kept = false;
};

WriterRun write_deck(const OutputFormat& f, std::string_view deck) {
    WriterRun out;
    // The model read by a run of its own that writes nothing; the work
    // array keeps it.
    WorkArray work(fuzz::kModelWords, BookedWritesOnly{});
    if (fuzz::run_model_file(read_deck(deck), "' no output\n", fuzz::kModelWords, &work) != 0) {
        out.failure = "the deck does not read";
        return out;
    }
    const IntArray iw = work.words();
    // The run's end left the work array its size in use: the writer gets
    // the whole of it back.
    EXPECT_TRUE(DMSUPD(iw, fuzz::kModelWords));
    const ModelState before = state_of(iw);
    EXPECT_GT(before.arrays.size(), 10U);

    unit_capture(kTerminalOut);
    // The RAF file is opened by the run that asks for it.
    if (f.routine == "RAFWRI") {
        int st = 0;
        open_run_raf_file("NEW", fuzz::ScratchDir::get().file("writers.raf"), 1000, kRafFile, kTerminalOut,
                          kWriterPrint, st);
        EXPECT_EQ(st, 0);
    }
    const TitleLines title = {std::string(72, ' '), std::string(72, ' '), std::string(72, ' ')};
    int ierr = 0;
    {
        // In the run's directory: the MOVIE.BYU writer writes a file of its
        // own where it runs.
        struct InRunDirectory {
            const std::filesystem::path here = std::filesystem::current_path();
            InRunDirectory() {
                std::filesystem::current_path(std::filesystem::path(fuzz::ScratchDir::get().file("")).parent_path());
            }
            InRunDirectory(const InRunDirectory&) = delete;
            InRunDirectory& operator=(const InRunDirectory&) = delete;
            ~InRunDirectory() { std::filesystem::current_path(here); }
        } in_run_directory;
        write_output(f, iw, RealView(iw), title, kWriterPrint, ierr);
    }
    const std::string terminal = unit_take(kTerminalOut);
    unit_close(kTerminalOut);
    for (const int u : {10, 15, 21, 22, 23, 24, 25, 71}) unit_discard(u);
    if (ierr != 0) out.failure = unit_take(kWriterPrint) + terminal + "(status " + std::to_string(ierr) + ")";
    unit_take(kWriterPrint);

    const ModelState after = state_of(iw);
    out.summary_kept = after.summary == before.summary;
    out.changes = model_changes(before, after);
    return out;
}

class WritersLeaveModel : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { unit_capture(kWriterPrint); }
    void TearDown() override { unit_close(kWriterPrint); }
};

// Every writer writes the frame; those whose file holds a beam of no length
// and an L-section write the second deck too. Whether it wrote or refused,
// the model is as it was.
TEST_P(WritersLeaveModel, SummaryAndArraysAsBefore) {
    const OutputFormat* f = output_format(GetParam());
    ASSERT_NE(f, nullptr);
    const bool beams = f->routine == "QORWRI" || f->routine == "SESAM";
    for (const std::string_view deck : {"writers_leave_model.fem", "writers_leave_model_beams.fem"}) {
        const WriterRun run = write_deck(*f, deck);
        if (deck == "writers_leave_model.fem" || beams) {
            EXPECT_EQ(run.failure, "") << f->routine << " on " << deck;
        }
        EXPECT_TRUE(run.summary_kept) << f->routine << " on " << deck;
        EXPECT_EQ(run.changes, "") << f->routine << " on " << deck;
    }
}

// Every format with a writer.
std::vector<int> written_formats() {
    std::vector<int> out;
    for (const OutputFormat& f : output_formats())
        if (f.write != nullptr) out.push_back(f.iform);
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WritersLeaveModel, ::testing::ValuesIn(written_formats()),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name(output_format(info.param)->routine);
                             for (char& c : name)
                                 if (c == ' ' || c == '_') c = 'x';
                             return name;
                         });

}  // namespace
}  // namespace korvane
