// The private work space of the ABAQUS reader (reader_work_space.h), with
// an ABAQUS file on the structure unit and the passes run up to a stage.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/units.h"
#include "foreign/abaqus/abaqus_check.h"
#include "foreign/abaqus/abaqus_elements.h"
#include "foreign/abaqus/abaqus_loads.h"
#include "foreign/abaqus/abaqus_materials.h"
#include "foreign/abaqus/abaqus_nodes.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_sections.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/structure_file.h"
#include "support/reader_work_space.h"

namespace korvane::testing {

// The passes in their order.
enum class Stage { Check, Nodes, Materials, Sections, Elements, Removal, Groups, Loads };

// The head of a failure line in the reader's layout: the keyword of the
// block in a field of 32.
inline std::string abaqus_error_head(std::string_view keyword) {
    std::string k(keyword);
    k.resize(32, ' ');
    return "   Error during read of *" + k + "*  input: ";
}

class AbaqusWorkSpace : public ReaderWorkSpace {
protected:
    // Room for the fixed scratch arrays of the section pass and a small model.
    AbaqusWorkSpace() : ReaderWorkSpace(12'000'000) {}

    void SetUp() override {
        ReaderWorkSpace::SetUp();
        open_work_space();
    }
    void TearDown() override {
        ReaderWorkSpace::TearDown();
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
        step(Stage::Check, [&] { check_abaqus_input(scan_, facts_, kLru, kLto, kPrint, ierr); });
        step(Stage::Nodes, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_NODE(scan_, ws_, rw, facts_, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Materials, [&] {
            start(ierr);
            if (ierr == 0) A_MAT(scan_, ws_, rw, facts_, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Sections, [&] {
            start(ierr);
            if (ierr == 0) A_PROP(scan_, ws_, rw, facts_, kLru, lti_, kLto, kPrint, ierr);
        });
        step(Stage::Elements, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_ELEM(scan_, ws_, rw, facts_, kLru, lti_, kLto, kPrint, ierr);
        });
        step(Stage::Removal, [&] { A_RMNODE(ws_, rw, kLto, kPrint, ierr); });
        step(Stage::Groups, [&] {
            start(ierr);
            if (ierr == 0) A_ELMGRP(scan_, ws_, rw, facts_, kLru, kLto, kPrint, ierr);
        });
        step(Stage::Loads, [&] {
            start(ierr);
            if (ierr == 0) Tolvek_LOAD(scan_, ws_, rw, loads ? -1 : 0, facts_, kLru, kLto, kPrint, ierr);
        });
        return ierr;
    }

    // The questions answered on the terminal: LTI 5 reads these lines.
    void answers(const std::string& text) {
        answer(text);
        lti_ = kTerminalIn;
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

    int lti_ = 0;
    // The facts of the file the passes of a test read, and their scan of it
    // (each pass start reads the file afresh), made afresh for each test.
    aba::FileFacts facts_;
    AbaqusScan scan_;

private:
    void start(int& ierr) { ABA_OPEN(scan_, kLru, kLto, ierr); }
};

}  // namespace korvane::testing
