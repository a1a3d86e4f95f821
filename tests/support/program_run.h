// Runs the real program in a test's directory, the way an engineer would:
// answers piped in from answers.txt, the terminal kept in stdout.txt and
// stderr.txt. Only the tests that know the program's path (KORVANE_EXE)
// include this.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace korvane::testing {

// The exit code of `korvane ARGS` run in DIR, or -1 when it did not exit.
inline int run_korvane(const TempDir& dir, std::string_view args) {
    const std::string cmd = "cd '" + dir.file("") + "' && '" + KORVANE_EXE + "' " + std::string(args) +
                            " < answers.txt > stdout.txt 2> stderr.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvane::testing
