// Shared fixtures of the section-property tests: rows and vectors as a
// caller's own reals, and the print unit captured in memory.
//
// Reals here is a row of fixed length with its first values given
// (Reals geo(99, {0.9, 1.0}); Reals prop{20, {}} is 20 zeros), unlike the
// list of values of support/reals.h: the two stay apart on purpose.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/lines.h"

namespace korvane::testing_support {

// A geometry row or property vector of n reals, the first ones given.
struct Reals {
    std::vector<double> v;
    Reals(std::size_t n, std::initializer_list<double> init) : v(n, 0.0) {
        std::size_t i = 0;
        for (double x : init) v.at(i++) = x;
    }
    RealView view() { return RealView(std::span<double>(v)); }
    operator RealView() { return view(); }
    operator ConstRealView() const { return ConstRealView(std::span<const double>(v)); }
    // Slot k, 1-based.
    double operator()(std::size_t k) const { return v.at(k - 1); }
};

// Relative comparison for values computed by hand to six or more digits.
inline void expect_rel(double actual, double expected, double rel, const std::string& what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel + 1e-300) << what;
}

// The print unit captured for a test, and the lines it received.
class PrintUnit : public ::korvane::testing::PrintCaptured {
protected:
    static ::korvane::testing::Lines printed() { return ::korvane::testing::take_lines(::korvane::testing::kPrint); }
};

}  // namespace korvane::testing_support
