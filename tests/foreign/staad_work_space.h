// The private work space of the STAAD reader, opened as the frame opens it,
// with a STAAD file on the structure unit and the passes run through. The
// print unit (kPrint) and the terminal stand-in (kTerminalStandIn, the
// reader's LTO) are captured; the load and swap questions are answered on
// a terminal of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "foreign/staad_reader.h"
#include "foreign/structure_file.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane::testing {

class StaadWorkSpace : public ::testing::Test {
protected:
    static constexpr std::int64_t kWords = 4'000'000;
    static constexpr int kLto = kTerminalStandIn;
    static constexpr int kLru = kStructureUnit;

    StaadWorkSpace() : wa_(kWords), ws_(wa_.words()) {}

    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kLto);
    }
    void TearDown() override {
        if (in_ != nullptr) {
            unit_set_terminal_input(nullptr);
            std::fclose(in_);
            in_ = nullptr;
        }
        unit_close_all();
    }

    // Reads TEXT as a STAAD file with the answers (loads, swap); the status.
    int read(std::string_view text, std::string answers = "y\nn\n") {
        open_structure_text(dir_, text);
        unit_take(kPrint);
        unit_take(kLto);
        int ierr = 0;
        DMSOPN_32(ws_, kWords, -203, 0, kPrint, ierr);
        ARINIT(ws_, {}, 8, 200, 1, kPrint, ierr);
        std::int64_t pos = 0;
        ARBOOK(ws_, "MSTRU", pos, 610, "STRU", "IN", kPrint, ierr);
        STROPN(ws_.subspan(static_cast<std::size_t>(pos - 1), 610), 610, 1, 1, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        if (in_ != nullptr) {
            unit_set_terminal_input(nullptr);
            std::fclose(in_);
        }
        answers_ = std::move(answers);
        in_ = fmemopen(answers_.data(), answers_.size(), "r");
        unit_set_terminal_input(in_);
        FrameContext c;
        c.lti = kTerminalIn;
        c.lto = kLto;
        c.lpu = kPrint;
        c.lru = kLru;
        staad_passes(ws_, RealView(ws_), c, ierr);
        return ierr;
    }

    std::int64_t count(Param p) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const std::int64_t v = m.count(p);
        EXPECT_EQ(st, 0) << p.name();
        return v;
    }
    std::vector<Word> ints(IntArrayName a) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const IntArray v = m.array(a);
        EXPECT_EQ(st, 0) << a.name;
        return {v.begin(), v.end()};
    }
    std::vector<double> reals(RealArrayName a) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const RealView v = m.array(a);
        EXPECT_EQ(st, 0) << a.name;
        std::vector<double> out;
        for (std::int64_t k = 1; k <= v.size(); ++k) out.push_back(v[k]);
        return out;
    }
    // Row I (1-based) of width W of an array.
    std::vector<double> row(RealArrayName a, std::int64_t i, std::int64_t w) {
        const std::vector<double> all = reals(a);
        const auto from = static_cast<std::ptrdiff_t>((i - 1) * w);
        return {all.begin() + from, all.begin() + from + w};
    }
    std::vector<Word> row(IntArrayName a, std::int64_t i, std::int64_t w) {
        const std::vector<Word> all = ints(a);
        const auto from = static_cast<std::ptrdiff_t>((i - 1) * w);
        return {all.begin() + from, all.begin() + from + w};
    }

    Lines print() { return take_lines(kPrint); }
    Lines terminal() { return take_lines(kLto); }

    WorkArray wa_;
    IntArray ws_;
    TempDir dir_;
    std::string answers_;
    std::FILE* in_ = nullptr;
};

// Values compared within a relative REL.
inline void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& what,
                        double rel = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], rel * (1.0 + std::abs(want[k]))) << what << " value " << k + 1;
}

}  // namespace korvane::testing
