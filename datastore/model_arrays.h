#pragma once
// The model's named arrays and counts, found by name right before each use:
// an array moves whenever another is booked or freed, so no position is kept
// across a step.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/work_array.h"

namespace korvane {

// Arrays and the counts of MSTRU; a failed look-up leaves the caller's
// status negative (after the manager's own lines) and gives an empty array.
class ModelArrays {
public:
    ModelArrays(IntArray iw, IntArray mstru, int lpu, int& st) : iw_(iw), mstru_(mstru), lpu_(lpu), st_(st) {}

    bool ok() const { return st_ == 0; }

    IntArray ints(std::string_view name) {
        std::int64_t pos = 0, len = 0;
        if (!locate(name, pos, len) || len == 0) return {};
        return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    RealView reals(std::string_view name) {
        std::int64_t pos = 0, len = 0;
        if (!locate(name, pos, len) || len == 0) return {};
        return RealView(iw_, pos, len);
    }
    bool exists(std::string_view name) const { return DMSINQ(iw_, name, 3) > 0; }

    std::int64_t get(std::string_view name) {
        if (!ok()) return 0;
        return GTSTRU(mstru_, name, lpu_, st_);
    }
    void put(std::string_view name, std::int64_t value) {
        if (!ok()) return;
        PTSTRU(mstru_, name, static_cast<Word>(value), lpu_, st_);
    }

private:
    bool locate(std::string_view name, std::int64_t& pos, std::int64_t& len) {
        if (!ok()) return false;
        pos = ARGTIP(iw_, name, lpu_, st_);
        if (!ok()) return false;
        len = ARSIZE(iw_, name, lpu_, st_);
        return ok();
    }

    IntArray iw_;
    IntArray mstru_;
    int lpu_;
    int& st_;
};

// Arrays only, with a status of their own that turns non-zero once a
// look-up has failed.
class ArrayLookup {
public:
    ArrayLookup(IntArray iw, int lpu) : iw_(iw), lpu_(lpu) {}

    IntArray ints(std::string_view name) {
        const std::int64_t len = DMSINQ(iw_, name, 1);
        const std::int64_t pos = ARGTIP(iw_, name, lpu_, status_);
        if (status_ != 0 || pos < 1 || len < 0) return {};
        return iw_.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    RealView reals(std::string_view name) {
        const std::int64_t len = DMSINQ(iw_, name, 1);
        const std::int64_t pos = ARGTIP(iw_, name, lpu_, status_);
        if (status_ != 0 || pos < 1 || len < 0) return {};
        return RealView(iw_, pos, len);
    }
    int status() const { return status_; }

private:
    IntArray iw_;
    int lpu_;
    int status_ = 0;
};

}  // namespace korvane
