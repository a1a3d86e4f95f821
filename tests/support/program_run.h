// Runs the real program in a test's directory, the way an engineer would:
// answers piped in from answers.txt, the terminal kept in stdout.txt and
// stderr.txt. Only the tests that know the program's path (KORVANE_EXE)
// include this.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "support/data.h"
#include "support/golden.h"
#include "support/structure_records.h"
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

// The exit code of `korvane ARGS` run in DIR with ANSWERS (a file of DIR)
// piped in, the terminal in OUT and standard error in ERR, or -1 when it
// did not exit. PROGRAM is the program run: the tests of this support
// hand it a stand-in of their own.
inline int run_korvane_with(const TempDir& dir, std::string_view args, std::string_view answers,
                            std::string_view out, std::string_view err, std::string_view program = KORVANE_EXE) {
    const std::string cmd = "cd " + shell_quoted(dir.file("")) + " && " + shell_quoted(program) + " " +
                            std::string(args) + " < " + std::string(answers) + " > " + std::string(out) + " 2> " +
                            std::string(err);
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The structure files (named *_qor.fem) of DIR with the times they were
// last written.
using StructureFiles = std::vector<std::pair<std::filesystem::path, std::filesystem::file_time_type>>;
inline StructureFiles structure_files(const TempDir& dir) {
    StructureFiles found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir.file(""), ec)) {
        if (entry.is_regular_file() && entry.path().filename().string().ends_with("_qor.fem"))
            found.emplace_back(entry.path(), entry.last_write_time());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// A structure file the program wrote is a model it reads back: converted
// once more to a structure file (with the same work-array size ARGS), it
// gives the same records.
inline void expect_read_back(const std::filesystem::path& written, std::string_view args) {
    // A file this test process has read back already (the same bytes and
    // work-array size) is not read back again; one that failed is, and fails
    // again.
    static std::unordered_set<std::size_t> done;
    const std::string bytes = TempDir::read(written.string());
    const std::size_t key = std::hash<std::string>{}(std::string(args) + '\n' + bytes);
    if (done.contains(key)) return;
    const TempDir back;
    std::filesystem::copy_file(written, back.file("model.fem"));
    back.write("ctl.fem", "' read back\nQOR\n");
    back.write("answers.txt", "ctl\nmodel\n\nback\n");
    const int code = run_korvane_with(back, args, "answers.txt", "stdout.txt", "stderr.txt");
    EXPECT_EQ(code, 0) << written.filename() << " does not read back:\n" << TempDir::read(back.file("back.out"));
    if (code != 0) return;
    const ::testing::AssertionResult same =
        same_text(structure_records(TempDir::read(back.file("back_qor.fem"))), structure_records(bytes));
    EXPECT_TRUE(same) << written.filename() << " reads back into another model";
    if (same) done.insert(key);
}

// The exit code of `korvane ARGS` run in DIR with answers.txt piped in, or
// -1 when it did not exit. Every structure file a run that succeeded wrote
// is read back (expect_read_back) by the program itself, whatever PROGRAM
// ran.
inline int run_korvane(const TempDir& dir, std::string_view args, std::string_view program = KORVANE_EXE) {
    const StructureFiles before = structure_files(dir);
    const int code = run_korvane_with(dir, args, "answers.txt", "stdout.txt", "stderr.txt", program);
    if (code != 0) return code;
    // The files the run wrote: new ones and those written again.
    for (const auto& file : structure_files(dir))
        if (!std::binary_search(before.begin(), before.end(), file)) expect_read_back(file.first, args);
    return code;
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
    // Runs COMMAND in the run's directory; its exit code (-1 when it did
    // not exit).
    int shell(const std::string& command) const {
        const std::string cmd = "cd " + shell_quoted(dir_.file("")) + " && " + command;
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir dir_;
};

}  // namespace korvane::testing
