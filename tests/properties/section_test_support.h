// Shared fixtures of the section-property tests: rows and vectors as a
// caller's own reals, and the print unit captured in memory.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "datastore/work_array.h"

namespace korvane::testing_support {

inline constexpr int kPrintUnit = 17;

// A geometry row or property vector of n reals, the first ones given.
struct Reals {
    std::vector<double> v;
    Reals(std::size_t n, std::initializer_list<double> init) : v(n, 0.0) {
        std::size_t i = 0;
        for (double x : init) v.at(i++) = x;
    }
    RealView view() { return RealView(std::span<double>(v)); }
    operator RealView() { return view(); }
    // Slot k, 1-based.
    double operator()(std::size_t k) const { return v.at(k - 1); }
};

// Relative comparison for values computed by hand to six or more digits.
inline void expect_rel(double actual, double expected, double rel, const std::string& what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * rel + 1e-300) << what;
}

// The print unit captured for a test.
class PrintUnit : public ::testing::Test {
protected:
    void SetUp() override { unit_capture(kPrintUnit); }
    void TearDown() override { unit_close(kPrintUnit); }
    static std::vector<std::string> printed() {
        std::vector<std::string> lines;
        std::istringstream in(unit_take(kPrintUnit));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace korvane::testing_support
