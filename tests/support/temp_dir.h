// A fresh directory for the files of one test, removed afterwards. Tests run
// in parallel processes, so every test gets a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

namespace korvane::testing {

class TempDir {
public:
    TempDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "korvane_test";
        if (info != nullptr) name += std::string("_") + info->test_suite_name() + "_" + info->name();
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(std::string_view name) const { return (path_ / name).string(); }

    // Writes the bytes of text to the file and returns its path.
    std::string write(std::string_view name, std::string_view text) const {
        const std::string p = file(name);
        std::ofstream out(p, std::ios::binary);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        return p;
    }

    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path path_;
};

// Makes a directory the working directory of the test process for the time
// of a scope, for routines that create files under names of their own. The
// working directory of the test programs is shared by all of them while
// ctest runs them in parallel: no test writes there.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const TempDir& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir.file(""));
    }
    ~WorkingDirectory() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path old_;
};

// Sets (or, given nullptr, removes) an environment variable for the time of
// a scope.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            had_ = true;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (had_) {
            ::setenv(name_.c_str(), old_.c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

// Makes a directory the system's temporary directory (TMPDIR, where scratch
// files go) for the time of a scope, so that a test can count the files
// there without seeing those of the tests that run beside it.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(const TempDir& dir) : tmpdir_("TMPDIR", dir.file("").c_str()) {}

private:
    ScopedEnvironment tmpdir_;
};

}  // namespace korvane::testing
