// The files of tests/data: small models, control files and expected files
// checked by hand, and the real files written by other programs. Every test
// program knows the folder (KORVANE_DATA_DIR, set by tests/CMakeLists.txt),
// so a test finds them wherever it runs.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace korvane::testing {

// The path of a file of tests/data ("e2e/platform.fem").
inline std::filesystem::path data_path(std::string_view name) {
    return std::filesystem::path(KORVANE_DATA_DIR) / name;
}

// The bytes of a file of tests/data (empty when it cannot be read).
inline std::string read_data(std::string_view name) { return TempDir::read(data_path(name).string()); }

// TEXT with every line feed led by a carriage return (CR LF line ends).
inline std::string crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace korvane::testing
