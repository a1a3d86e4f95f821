// Helpers of the structure-file writer tests: output captured on a memory
// unit and compared as whole lines.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/reals.h"

namespace korvane::testing {

// The unit of the structure file, LPUQOR as the driver sets it.
inline constexpr int kOut = kQorFile;

// Lines joined with their line ends, as a unit receives them.
inline std::string text(std::initializer_list<std::string_view> lines) {
    std::string t;
    for (std::string_view l : lines) {
        t += l;
        t += '\n';
    }
    return t;
}

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Captures the output unit for the time of a test.
class QorUnit : public ::testing::Test {
protected:
    void SetUp() override { unit_capture(kOut); }
    void TearDown() override { unit_close(kOut); }
    std::string out() { return unit_take(kOut); }
};

}  // namespace korvane::testing
