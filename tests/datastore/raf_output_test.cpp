#include "datastore/raf_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/raf.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::TempDir;

constexpr int kRafOutputLun = kRafFile;

// The MFP entry of a key and the words of its data.
struct Entry {
    Word first, type, alloc, written;
};

class RafOutput : public ::testing::Test {
protected:
    void SetUp() override {
        set_clock_for_tests(ClockTime{2026, 3, 5, 9, 7, 2});
        unit_capture(kPrint);
        std::fill(iw.begin(), iw.end(), 7777);  // old data that must not reach the file
        int ierr = 0;
        open_main_work_array(iw, static_cast<std::int64_t>(iw.size()), kPrint, ierr);
        std::int64_t p = 0;
        ARBOOK(iw, "MSTRU", p, kMstruWords, "STRU", "IN", kPrint, ierr);
        mstru = iw.subspan(static_cast<std::size_t>(p - 1), kMstruWords);
        STROPN(mstru, kMstruWords, 1, 1, kPrint, ierr);
        PTSTRU(mstru, "NEL", 2, kPrint, ierr);
        PTSTRU(mstru, "NMA", 1, kPrint, ierr);
        PTSTRU(mstru, "LUNRAF", kRafOutputLun, kPrint, ierr);
        RAF_RESET(ierr);
        RAFINI(kPrint);
        path = dir.file("model.raf");
        RAFNEW(kRafOutputLun, path, "NEW", 1000, ierr);
        ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    }
    void TearDown() override {
        int ierr = 0;
        RAFCLS(kRafOutputLun, ierr);
        unit_close_all();
        set_clock_for_tests(std::nullopt);
    }

    std::int64_t book(std::string_view name, std::int64_t len, std::string_view cls, std::string_view type) {
        std::int64_t p = 0;
        int ierr = 0;
        ARBOOK(iw, name, p, len, cls, type, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name << unit_take(kPrint);
        return p;
    }

    // The file as written so far: a new file is written under a temporary
    // name beside its own until it is closed whole.
    std::string written() const {
        for (const auto& f : std::filesystem::directory_iterator(dir.file(""))) {
            if (f.path().filename().string().starts_with("model.raf")) return TempDir::read(f.path().string());
        }
        return {};
    }
    std::vector<Word> words() {
        const std::string bytes = written();
        std::vector<Word> w(bytes.size() / 4);
        std::memcpy(w.data(), bytes.data(), w.size() * 4);
        return w;
    }
    Entry entry(const std::vector<Word>& w, int key) {
        const std::size_t at = 2 * 128 + static_cast<std::size_t>(key - 1) * 4;
        return {w[at], w[at + 1], w[at + 2], w[at + 3]};
    }
    std::vector<Word> data(const std::vector<Word>& w, int key, std::size_t nwords) {
        const auto from = w.begin() + (entry(w, key).first - 1) * 128;
        return {from, from + static_cast<std::ptrdiff_t>(nwords)};
    }

    WorkArray wa{400000};
    IntArray iw = wa.words();
    IntArray mstru;
    TempDir dir;
    std::string path;
    const std::array<std::string, 3> title{};
};

TEST_F(RafOutput, StructureArraysGoUnderTheirKeysWithTheDirectory) {
    const std::int64_t pc = book("TCOORD", 6, "STRU", "RE");
    const std::int64_t pn = book("MNPEX", 2, "STRU", "IN");
    book("MSCRA2", 5, "SKIP", "IN");       // never stored
    book("U", 4, "POST", "RE");            // not structure
    const std::int64_t pe = book("MELEX", 3, "S+PO", "IN");
    for (int k = 1; k <= 6; ++k) rw_set(iw, pc + k - 1, 0.5 * k);
    iw_at(iw, pn) = 11;
    iw_at(iw, pn + 1) = 22;
    for (int k = 0; k < 3; ++k) iw_at(iw, pe + k) = 100 + k;

    int ierr = 0;
    RAFWRI(iw, RealView(iw), title, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    EXPECT_EQ(unit_take(kPrint), "");
    EXPECT_EQ(GTSTRU(mstru, "MXGLPR", kPrint, ierr), 15);
    EXPECT_EQ(GTSTRU(mstru, "MXELRE", kPrint, ierr), 16);
    EXPECT_EQ(GTSTRU(mstru, "MXSTEP", kPrint, ierr), 10);
    EXPECT_EQ(GTSTRU(mstru, "MXZYB", kPrint, ierr), 6);
    EXPECT_EQ(GTSTRU(mstru, "IPXVER", kPrint, ierr), 727);

    const auto w = words();
    // Directory arrays first, then the model arrays in the order of booking.
    EXPECT_EQ(entry(w, 101).alloc, 20);  // NUMRAF
    EXPECT_EQ(entry(w, 102).alloc, 2030);  // KEYRAF
    EXPECT_EQ(entry(w, 103).alloc, 406);   // IARRNM
    EXPECT_EQ(entry(w, 104).alloc, kMstruWords);
    const Entry tc = entry(w, 105);
    EXPECT_EQ(tc.type, kRafSingle);
    EXPECT_EQ(tc.alloc, 6);
    const auto tcw = data(w, 105, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::bit_cast<float>(tcw[k]), 0.5f * (k + 1));
    EXPECT_EQ(entry(w, 106).type, kRafInteger);
    EXPECT_EQ(data(w, 106, 2), (std::vector<Word>{11, 22}));
    // MSCRA2 (SKIP) and U (POST) take no structure key.
    EXPECT_EQ(data(w, 107, 3), (std::vector<Word>{100, 101, 102}));
    // The result frame: MGLRES .. RELPA from key 108 on, all cleared.
    const auto mg = data(w, 108, 150);
    for (int k = 1; k <= 150; ++k) {
        const bool one = k == 1 || k == 2 || k == 3 || k == 9 || k == 10;
        EXPECT_EQ(mg[static_cast<std::size_t>(k - 1)], one ? 1 : 0) << k;
    }
    const std::array<std::pair<int, int>, 8> frame{
        {{109, 1}, {110, 1}, {111, 1}, {112, 1}, {113, 1}, {114, 1}, {115, 6}, {116, 32}}};
    for (auto [key, n] : frame) {
        EXPECT_EQ(entry(w, key).alloc, n) << key;
        const auto d = data(w, key, static_cast<std::size_t>(n));
        EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](Word x) { return x == 0; })) << key;
    }
    EXPECT_EQ(entry(w, 117).first, 0);
    // The header records the highest key.
    EXPECT_EQ(written().substr(132, 8), "     116");
}

TEST_F(RafOutput, FreedArrayIsWrittenAsZerosAndTakesNoStorage) {
    const std::int64_t pn = book("MNPEX", 300, "STRU", "IN");
    book("ZLOC", 10, "STRU", "RE");
    std::fill_n(iw.begin() + (pn - 1), 300, 5);
    int ierr = 0;
    ARFREE(iw, "MNPEX", "NOCLEAN", kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const std::int64_t used = ARSPAC(iw);
    ARSTOR(iw, RealView(iw), kStoreStructure, 0, kRafOutputLun, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kPrint);
    EXPECT_EQ(ARSPAC(iw), used);
    EXPECT_EQ(DMSINQ(iw, "MNPEX", 3), 0);
    const auto w = words();
    const Entry e = entry(w, 105);
    EXPECT_EQ(e.alloc, 300);
    EXPECT_EQ(e.type, kRafInteger);
    const auto d = data(w, 105, 300);
    EXPECT_TRUE(std::all_of(d.begin(), d.end(), [](Word x) { return x == 0; }));
    EXPECT_EQ(entry(w, 106).type, kRafSingle);
}

TEST_F(RafOutput, StoringTwiceOverwritesAndANewArrayBreaksTheCounters) {
    const std::int64_t pn = book("MNPEX", 2, "STRU", "IN");
    int ierr = 0;
    ARSTOR(iw, RealView(iw), kStoreStructure, 0, kRafOutputLun, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const Entry before = entry(words(), 105);
    iw_at(iw, pn) = 9;
    ARSTOR(iw, RealView(iw), kStoreStructure, 0, kRafOutputLun, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const auto w = words();
    EXPECT_EQ(entry(w, 105).first, before.first);
    EXPECT_EQ(data(w, 105, 1), std::vector<Word>{9});

    book("MELEX", 2, "STRU", "IN");
    ARSTOR(iw, RealView(iw), kStoreStructure, 0, kRafOutputLun, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(testing::split_lines(unit_take(kPrint)),
              (Lines{"**** ERROR IN ARSTOR        ****", "**** ERROR IN *NUMRAF* data ****"}));
}

TEST_F(RafOutput, InstructionErrors) {
    int ierr = 0;
    ARSTOR(iw, RealView(iw), "**Store everything       *", 0, kRafOutputLun, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(testing::split_lines(unit_take(kPrint)), (Lines{"**** UNKNOWN INSTRUCTON **", "**Store everything       *"}));

    ierr = 0;
    ARSTOR(iw, RealView(iw), kOverrideBackup, 0, kRafOutputLun, kPrint, ierr);
    EXPECT_EQ(ierr, -1);  // the unknown instruction took the backup already
    EXPECT_EQ(testing::split_lines(unit_take(kPrint)),
              (Lines{"**** ERROR IN ARSTOR        ****", "**** Backup of *NUMRAF* already done!  ****"}));
}

TEST_F(RafOutput, PutFailureNamesTheArrayAndTheWriter) {
    book("MNPEX", 2, "STRU", "IN");
    int ierr = 0;
    RAFCLS(kRafOutputLun, ierr);
    unit_take(kPrint);
    ierr = 0;
    RAFWRI(iw, RealView(iw), title, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const Lines lines = testing::split_lines(unit_take(kPrint));
    ASSERT_GE(lines.size(), 6u);
    const Lines tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail, (Lines{"**** ERROR IN ARSTOR *****", " ERROR DURING STORING OF ARRAY: ", "MSTRU   ",
                           "", "", " * ERROR   IN ROUTINE RAFWRI *"}));
}

}  // namespace
}  // namespace korvane
