// The structure file of the format tests: a text (or a file of tests/data,
// support/data.h) opened on unit 8, as the file dialogue leaves it for them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "datastore/units.h"
#include "support/data.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane::testing {

inline constexpr int kStructureUnit = kStructureFile;

// Opens the file on the structure unit.
inline void open_structure(const std::filesystem::path& path) {
    unit_close(kStructureUnit);
    ASSERT_EQ(unit_open_text(kStructureUnit, path.string(), OpenStatus::Old), 0) << path;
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
