// Reads a MOVIE.BYU file back with VTK's vtkBYUReader (Debian's python3
// and python3-vtk9), for the tests of the display writers: the point and
// polygon counts VTK finds, or {-1, -1} when the reader could not run.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/data.h"

namespace korvane::testing {

inline std::string byu_quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The counts of every file of PATHS, in order (fewer when the reader stopped).
inline std::vector<std::pair<long, long>> byu_counts(const std::vector<std::string>& paths) {
    std::string cmd = "/usr/bin/python3 " + byu_quoted(data_path("visual/byu_counts.py").string());
    for (const std::string& p : paths) cmd += " " + byu_quoted(p);
    cmd += " 2>/dev/null";
    std::vector<std::pair<long, long>> out;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return out;
    long points = 0, polys = 0;
    while (std::fscanf(p, "%ld %ld", &points, &polys) == 2) out.emplace_back(points, polys);
    pclose(p);
    return out;
}

inline std::pair<long, long> byu_counts(const std::string& path) {
    const auto counts = byu_counts(std::vector<std::string>{path});
    return counts.empty() ? std::pair<long, long>{-1, -1} : counts.front();
}

}  // namespace korvane::testing
