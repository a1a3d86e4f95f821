// Record stores of a test's own, as the file dialogue leaves them for the
// model readers and the command steps: built record by record (Store), or
// read from a text by the record reader (TextStore); and a parameter store
// of its own (Params). The index arrays have one slot per identifier.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "support/temp_dir.h"

namespace korvane::testing {

// Records put one by one.
struct Store {
    explicit Store(std::int64_t capacity = 20000)
        : recs(static_cast<std::size_t>(capacity), 0.0),
          mnumb(kIdentifierSlots),
          mfirst(kIdentifierSlots),
          mlast(kIdentifierSlots) {}

    // Appends one record; the store stays closed by its zero end mark.
    Store& add(std::string_view name, const std::vector<double>& values) {
        int ierr = 0;
        PUTREC(name, values, static_cast<int>(values.size()), next, {view(), mnumb, mfirst, mlast},
               static_cast<std::int64_t>(recs.size()), ierr);
        EXPECT_EQ(ierr, 0) << name;
        return *this;
    }
    Store& add(std::string_view name, std::initializer_list<double> values) {
        return add(name, std::vector<double>(values));
    }
    RealView view() { return RealView(recs); }
    // Value k of the record at position p.
    double value(std::int64_t p, std::int64_t k) const { return recs[static_cast<std::size_t>(p + k)]; }

    std::vector<double> recs;
    std::vector<Word> mnumb, mfirst, mlast;
    std::int64_t next = 1;
};

// Records read from a text by the record reader, as one file. The reader's
// reports go to a memory unit and are dropped.
struct TextStore {
    // An empty store of CAPACITY reals.
    explicit TextStore(std::int64_t capacity)
        : recs(static_cast<std::size_t>(capacity), 0.0),
          mnumb(kIdentifierSlots, 0),
          mfirst(kIdentifierSlots, 0),
          mlast(kIdentifierSlots, 0) {}
    // The records of TEXT in a store of CAPACITY reals; the text must read.
    explicit TextStore(std::string_view text, std::int64_t capacity = 20000) : TextStore(capacity) {
        EXPECT_EQ(read(text), 0) << "reading the records";
    }

    // Reads TEXT after the records already read; READIN's status.
    int read(std::string_view text) {
        constexpr int kLun = 31;
        constexpr int kReports = 63;
        const std::string path = dir_.write("records" + std::to_string(++files_) + ".fem", text);
        EXPECT_EQ(unit_open_text(kLun, path, OpenStatus::Old), 0);
        unit_capture(kReports);
        int ierr = 0;
        int nlines = 0;
        READIN("records.fem", {view(), mnumb, mfirst, mlast}, next, {kLun, 0, 1}, nlines, kReports, ierr);
        unit_close(kLun);
        unit_close(kReports);
        return ierr;
    }
    RealView view() { return RealView(std::span<double>(recs)); }
    // How many records of the identifier NAME were read.
    int count(std::string_view name) const {
        const int id = KEYIDX(name);
        return id > 0 ? mnumb[static_cast<std::size_t>(id - 1)] : 0;
    }

    std::vector<double> recs;
    std::vector<Word> mnumb, mfirst, mlast;
    std::int64_t next = 1;

private:
    TempDir dir_;
    int files_ = 0;
};

// A parameter store of its own (MSTRU), opened as the driver opens it.
struct Params {
    Params() : words(static_cast<std::size_t>(kMstruWords), 0) {
        int ierr = 0;
        STROPN(words, kMstruWords, 1, 1, 0, ierr);
        EXPECT_EQ(ierr, 0);
    }
    std::int32_t operator[](std::string_view name) const {
        int ierr = 0;
        return GTSTRU(words, name, 0, ierr);
    }
    void put(std::string_view name, std::int32_t v) {
        int ierr = 0;
        PTSTRU(words, name, v, 0, ierr);
    }
    double real(std::string_view name) const {
        int ierr = 0;
        return GTTSTR(words, name, 0, ierr);
    }
    std::vector<Word> words;
};

}  // namespace korvane::testing
