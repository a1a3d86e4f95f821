// A main work array opened as the driver opens it, with the parameter store
// MSTRU booked and opened, for the tests of the routines that take the work
// array: the model input, the command steps, the export. An array booked by
// hand is not cleared, as the work array is not cleared on booking.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/lines.h"

namespace korvane::testing {

struct MainArray {
    explicit MainArray(std::int64_t n) : wa(n), iw(wa.words()) { open(n); }
    // The same with every word set to FILL before the array is opened, for a
    // test that must see that nothing is read before it is written.
    MainArray(std::int64_t n, Word fill) : wa(n), iw(wa.words()) {
        std::fill(iw.begin(), iw.end(), fill);
        open(n);
    }
    IntArray mstru() {
        int ierr = 0;
        const std::int64_t pos = ARGTIP(iw, "MSTRU", kPrint, ierr);
        return iw.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(kMstruWords));
    }
    void put(std::string_view name, std::int32_t v) {
        int ierr = 0;
        PTSTRU(mstru(), name, v, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
    }
    void put(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
        for (const auto& [name, v] : values) put(name, v);
    }
    std::int32_t get(std::string_view name) {
        int ierr = 0;
        return GTSTRU(mstru(), name, kPrint, ierr);
    }
    // Length in elements of a booked array (-1 when the name is unknown).
    std::int64_t length(std::string_view name) const { return DMSINQ(iw, name, 1); }
    // The integer words of a booked array.
    std::span<Word> ints(std::string_view name) {
        int ierr = 0;
        const std::int64_t pos = ARGTIP(iw, name, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return iw.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(length(name)));
    }
    RealView reals(std::string_view name) {
        int ierr = 0;
        const std::int64_t pos = ARGTIP(iw, name, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return RealView(iw, pos, length(name));
    }
    // Books an array (for tests that build the model arrays by hand).
    std::int64_t book(std::string_view name, std::int64_t len, std::string_view type = "IN") {
        std::int64_t pos = 0;
        int ierr = 0;
        ARBOOK(iw, name, pos, len, "STRU", type, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        return pos;
    }

    WorkArray wa;
    IntArray iw;

private:
    void open(std::int64_t n) {
        int ierr = 0;
        open_main_work_array(iw, n, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        std::int64_t pos = 0;
        ARBOOK(iw, "MSTRU", pos, kMstruWords, "STRU", "IN", kPrint, ierr);
        STROPN(mstru(), kMstruWords, 1, 1, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        put("NWIW", static_cast<std::int32_t>(n));
    }
};

}  // namespace korvane::testing
