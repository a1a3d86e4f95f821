// Small record stores built record by record, and a parameter store, for the
// tests of the sizing passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "datastore/parameter_store.h"
#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane::testing {

struct Store {
    explicit Store(std::int64_t capacity = 20000)
        : recs(static_cast<std::size_t>(capacity), 0.0), mnumb(570), mfirst(570), mlast(570) {}

    // Appends one record; the store stays closed by its zero end mark.
    Store& add(std::string_view name, const std::vector<double>& values) {
        int ierr = 0;
        PUTREC(name, values, static_cast<int>(values.size()), next, view(), mnumb, mfirst, mlast,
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
