// The structure file of the format tests: a text (or a file of tests/data)
// opened on unit 8, as the file dialogue leaves it for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "datastore/units.h"
#include "support/temp_dir.h"

namespace korvane::testing {

inline constexpr int kStructureUnit = 8;

// Path of a file of tests/data.
inline std::string data_file(std::string_view name) {
    const char* dir = std::getenv("KORVANE_TEST_DATA");
    std::string base = dir != nullptr ? dir : "tests/data";
    return base + "/" + std::string(name);
}

// Opens the file on the structure unit.
inline void open_structure(const std::string& path) {
    unit_close(kStructureUnit);
    ASSERT_EQ(unit_open_text(kStructureUnit, path, OpenStatus::Old), 0) << path;
}

// Writes text to a file of dir and opens it on the structure unit.
inline void open_structure_text(const TempDir& dir, std::string_view text) {
    open_structure(dir.write("structure.fem", text));
}

// The next line of the structure unit ("<end>" at its end).
inline std::string next_line() {
    std::string line;
    const int rc = unit_read_line(kStructureUnit, line);
    return rc == 0 ? line : rc == kIoEnd ? std::string("<end>") : "<error " + std::to_string(rc) + ">";
}

}  // namespace korvane::testing
