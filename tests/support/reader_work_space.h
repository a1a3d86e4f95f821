// The private work space of a model reader, opened as the frame opens it (a
// memory system of 203 array numbers without clearing on booking, named
// arrays without a fixed list, a parameter store MSTRU of 610 words), and
// the reads of its parameters and arrays through the typed model access.
// The print unit (kPrint) and the terminal stand-in (kTerminalStandIn, the
// reader's LTO) are captured; questions are answered on a terminal of their
// own (answer()).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane::testing {

class ReaderWorkSpace : public ::testing::Test {
protected:
    static constexpr int kLto = kTerminalStandIn;
    static constexpr int kLru = kStructureUnit;

    explicit ReaderWorkSpace(std::int64_t words) : words_(words), wa_(words), ws_(wa_.words()) {}
    ~ReaderWorkSpace() override { close_answers(); }

    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kLto);
    }
    void TearDown() override {
        close_answers();
        unit_close_all();
    }

    // Opens the private work space afresh (every run starts on an empty one).
    void open_work_space() {
        int ierr = 0;
        DMSOPN_32(ws_, words_, -203, 0, kPrint, ierr);
        ARINIT(ws_, {}, 8, 200, 1, kPrint, ierr);
        std::int64_t pos = 0;
        ARBOOK(ws_, "MSTRU", pos, 610, "STRU", "IN", kPrint, ierr);
        STROPN(ws_.subspan(static_cast<std::size_t>(pos - 1), 610), 610, 1, 1, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
    }

    // The questions answered on the terminal (kTerminalIn reads these lines).
    void answer(std::string text) {
        close_answers();
        answers_ = std::move(text);
        in_ = fmemopen(answers_.data(), answers_.size(), "r");
        unit_set_terminal_input(in_);
    }

    // A parameter of the private MSTRU.
    std::int64_t count(Param p) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const std::int64_t v = m.count(p);
        EXPECT_EQ(st, 0) << p.name();
        return v;
    }
    // The words of an integer array and the values of a real array.
    std::vector<Word> ints(IntArrayName a) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const IntArray v = m.writable(a);
        EXPECT_EQ(st, 0) << a.name;
        return {v.begin(), v.end()};
    }
    std::vector<double> reals(RealArrayName a) {
        int st = 0;
        const Model m(ws_, kPrint, st);
        const RealView v = m.writable(a);
        EXPECT_EQ(st, 0) << a.name;
        std::vector<double> out;
        for (std::int64_t k = 1; k <= v.size(); ++k) out.push_back(v[k]);
        return out;
    }
    // Row I (1-based) of width W of an array.
    std::vector<double> row(RealArrayName a, std::int64_t i, std::int64_t w) { return slice(reals(a), i, w); }
    std::vector<Word> row(IntArrayName a, std::int64_t i, std::int64_t w) { return slice(ints(a), i, w); }

    Lines print() { return take_lines(kPrint); }
    Lines terminal() { return take_lines(kLto); }

    const std::int64_t words_;
    WorkArray wa_;
    IntArray ws_;
    TempDir dir_;

private:
    template <typename T>
    static std::vector<T> slice(const std::vector<T>& all, std::int64_t i, std::int64_t w) {
        const auto from = static_cast<std::ptrdiff_t>((i - 1) * w);
        return {all.begin() + from, all.begin() + from + w};
    }
    void close_answers() {
        if (in_ == nullptr) return;
        unit_set_terminal_input(nullptr);
        std::fclose(in_);
        in_ = nullptr;
    }

    std::string answers_;
    std::FILE* in_ = nullptr;
};

}  // namespace korvane::testing
