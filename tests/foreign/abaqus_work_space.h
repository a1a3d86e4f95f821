// The private work space of the ABAQUS reader, opened as the frame opens it
// (a memory system of 203 array numbers without clearing on booking, named
// arrays without a fixed list, a parameter store MSTRU of 610 words), with
// an ABAQUS file on the structure unit and the passes run up to a stage.
// The print unit (kPrint) and the terminal stand-in (kTerminalStandIn, the
// reader's LTO) are captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include <cstdio>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "foreign/abaqus_check.h"
#include "foreign/abaqus_elements.h"
#include "foreign/abaqus_loads.h"
#include "foreign/abaqus_materials.h"
#include "foreign/abaqus_nodes.h"
#include "foreign/abaqus_scan.h"
#include "foreign/abaqus_sections.h"
#include "foreign/abaqus_support.h"
#include "foreign/structure_file.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane::testing {

// The passes in their order.
enum class Stage { Check, Nodes, Materials, Sections, Elements, Removal, Groups, Loads };

class AbaqusWorkSpace : public ::testing::Test {
protected:
    // Room for the fixed scratch arrays of the section pass and a small model.
    static constexpr std::int64_t kWords = 12'000'000;
    static constexpr int kLto = kTerminalStandIn;
    static constexpr int kLru = kStructureUnit;

    AbaqusWorkSpace() : wa_(kWords), ws_(wa_.words()) {}

    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kLto);
        open_work_space();
        aba::file_facts() = aba::FileFacts{};
    }
    // Opens the private work space afresh (every run starts on an empty one).
    void open_work_space() {
        int ierr = 0;
        DMSOPN_32(ws_, kWords, -203, 0, kPrint, ierr);
        ARINIT(ws_, {}, 8, 200, 1, kPrint, ierr);
        std::int64_t pos = 0;
        ARBOOK(ws_, "MSTRU", pos, 610, "STRU", "IN", kPrint, ierr);
        STROPN(ws_.subspan(static_cast<std::size_t>(pos - 1), 610), 610, 1, 1, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
    }
    void TearDown() override {
        aba::file_facts() = aba::FileFacts{};
        unit_close_all();
    }

    // Writes the ABAQUS file and opens it on the structure unit.
    void file(std::string_view text) { open_structure_text(dir_, text); }

    // Runs the passes up to and including LAST, as the reader runs them
    // (each after the restart of the file); the status. LOADS: the answer to
    // the load question.
    int run(Stage last, bool loads = true) {
        open_work_space();
        int ierr = 0;
        const RealView rw(ws_);
        auto step = [&](Stage s, auto&& pass) {
            if (ierr != 0 || static_cast<int>(s) > static_cast<int>(last)) return false;
            pass();
            return true;
        };
        step(Stage::Check, [&] { check_abaqus_input(kLru, kLto, kPrint, ierr); });
        step(Stage::Nodes, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_NODE(ws_, rw, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Materials, [&] {
            start(ierr);
            if (ierr == 0) A_MAT(ws_, rw, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Sections, [&] {
            start(ierr);
            if (ierr == 0) A_PROP(ws_, rw, kLru, lti_, kLto, kPrint, ierr);
        });
        step(Stage::Elements, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_ELEM(ws_, rw, kLru, lti_, kLto, kPrint, ierr);
        });
        step(Stage::Removal, [&] { A_RMNODE(ws_, rw, kLto, kPrint, ierr); });
        step(Stage::Groups, [&] {
            start(ierr);
            if (ierr == 0) A_ELMGRP(ws_, rw, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Loads, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_LOAD(ws_, rw, loads ? -1 : 0, kLru, kLto, kPrint, ierr);
        });
        return ierr;
    }

    // The questions answered on the terminal: LTI 5 reads these lines.
    void answers(const std::string& text) {
        answers_ = text;
        in_ = fmemopen(answers_.data(), answers_.size(), "r");
        unit_set_terminal_input(in_);
        lti_ = kTerminalIn;
    }
    ~AbaqusWorkSpace() override {
        if (in_ != nullptr) {
            unit_set_terminal_input(nullptr);
            std::fclose(in_);
        }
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
    // Row I (1-based) of width W of a real array.
    std::vector<double> row(RealArrayName a, std::int64_t i, std::int64_t w) {
        const std::vector<double> all = reals(a);
        const auto from = static_cast<std::ptrdiff_t>((i - 1) * w);
        return {all.begin() + from, all.begin() + from + w};
    }
    // The members of list K of a pointer list as labels (through LABELS).
    std::vector<Word> members(IntArrayName ptr, IntArrayName memb, IntArrayName labels, std::int64_t k) {
        const std::vector<Word> p = ints(ptr);
        const std::vector<Word> m = ints(memb);
        const std::vector<Word> l = ints(labels);
        std::vector<Word> out;
        for (Word j = p[static_cast<std::size_t>(k - 1)]; j < p[static_cast<std::size_t>(k)]; ++j)
            out.push_back(l[static_cast<std::size_t>(m[static_cast<std::size_t>(j - 1)] - 1)]);
        return out;
    }
    std::vector<Word> node_set(std::int64_t k) { return members(arr::MPMNSET, arr::MNSET, arr::MNPEX, k); }
    std::vector<Word> group(std::int64_t k) { return members(arr::MPMEGR, arr::MEGR, arr::MELEX, k); }
    bool booked(std::string_view name) const { return DMSINQ(ws_, name, 3) > 0; }

    Lines print() { return take_lines(kPrint); }
    Lines terminal() { return take_lines(kLto); }

    WorkArray wa_;
    IntArray ws_;
    TempDir dir_;
    int lti_ = 0;
    std::string answers_;
    std::FILE* in_ = nullptr;

private:
    static void start(int& ierr) { ABA_OPEN(kLru, kLto, ierr); }
};

}  // namespace korvane::testing
