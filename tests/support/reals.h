// A test's own reals seen as the routines see the reals of the work array.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "datastore/work_array.h"

namespace korvane::testing {

// A vector of the test as a view (1-based, like the system's arrays).
inline RealView view(std::vector<double>& v) { return RealView(std::span<double>(v)); }

// Reals of a test: the values given, or N values X.
struct Reals {
    std::vector<double> v;
    Reals(std::initializer_list<double> x) : v(x) {}
    explicit Reals(std::size_t n, double x = 0.0) : v(n, x) {}
    RealView view() { return RealView(std::span<double>(v)); }
    operator RealView() { return view(); }
    operator ConstRealView() const { return ConstRealView(std::span<const double>(v)); }
};

}  // namespace korvane::testing
