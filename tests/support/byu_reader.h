// Reads a MOVIE.BYU file back with VTK's vtkBYUReader (Debian's python3
// and python3-vtk9), for the tests of the display writers: the point and
// polygon counts VTK finds, or {-1, -1} when the reader could not run.
#pragma once

#include <cstdio>
#include <string>
#include <utility>

#include "support/data.h"

namespace korvane::testing {

inline std::string byu_quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::pair<long, long> byu_counts(const std::string& path) {
    const std::string cmd = "/usr/bin/python3 " + byu_quoted(data_path("visual/byu_counts.py").string()) + " " +
                            byu_quoted(path) + " 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return {-1, -1};
    long points = -1, polys = -1;
    if (std::fscanf(p, "%ld %ld", &points, &polys) != 2) points = polys = -1;
    pclose(p);
    return {points, polys};
}

}  // namespace korvane::testing
