// Runs the real program in a test's directory, the way an engineer would:
// answers piped in from answers.txt, the terminal kept in stdout.txt and
// stderr.txt. Only the tests that know the program's path (KORVANE_EXE)
// include this.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "support/data.h"
#include "support/temp_dir.h"

namespace korvane::testing {

// TEXT quoted for the shell.
inline std::string shell_quoted(std::string_view text) {
    std::string q = "'";
    for (char c : text) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

// The exit code of `korvane ARGS` run in DIR with answers.txt piped in, or
// -1 when it did not exit.
inline int run_korvane(const TempDir& dir, std::string_view args) {
    const std::string cmd = "cd " + shell_quoted(dir.file("")) + " && " + shell_quoted(KORVANE_EXE) + " " +
                            std::string(args) + " < answers.txt > stdout.txt 2> stderr.txt";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a run gave: the exit code, the terminal and standard error.
struct ProgramResult {
    int code = -1;
    std::string out;
    std::string err;
};

// A test that runs the program in a directory of its own.
class ProgramRun : public ::testing::Test {
protected:
    // Copies a file into the run's directory as NAME: FROM is a file of
    // tests/data ("e2e/platform.fem") or an absolute path.
    void copy(const std::filesystem::path& from, const std::string& name) const {
        std::filesystem::copy_file(data_path(from.string()), dir_.file(name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Runs `korvane ARGS` with ANSWERS typed at the prompts.
    ProgramResult run_program(std::string_view args, std::string_view answers) const {
        dir_.write("answers.txt", answers);
        ProgramResult r;
        r.code = run_korvane(dir_, args);
        r.out = file("stdout.txt");
        r.err = file("stderr.txt");
        return r;
    }
    // The bytes of a file of the run's directory (empty when there is none).
    std::string file(const std::string& name) const { return TempDir::read(dir_.file(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_.file(name)); }

    TempDir dir_;
};

}  // namespace korvane::testing
