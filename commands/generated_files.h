// Generated model data that a command writes for the user to include in a
// later run: a file named by the result prefix and a fixed suffix, written
// whole once the command has succeeded (a command that fails leaves no
// such file behind).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "datastore/model_access.h"

namespace korvane {

// The result prefix: the text of ICRPRE up to its last non-blank character
// (empty after a failed look-up, which M counts).
std::string result_prefix(const ModelReader& m);

// Writes LINES to the file NAME on UNIT (opened whether it exists or not,
// written from its start) and closes the unit. A file that cannot be opened:
// "   File: " and its name, then the routine line of ROUTINE; IERR
// decremented.
void write_generated_file(const std::string& name, int unit, std::span<const std::string> lines,
                          std::string_view routine, int lpu, int& ierr);

}  // namespace korvane
