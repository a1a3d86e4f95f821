// Whole outputs compared: a written file or a captured unit against the text
// it must hold (same_text), or against its expected file of tests/data,
// checked by hand against the record layouts (matches_golden). Both compare
// byte by byte and, on a difference, name the first line that differs with
// both texts in quotes, so trailing blanks and line ends show.
//
// An expected file is compared after blanking only the date and time texts
// that the program takes from the clock: times hh:mm:ss and dates yy-mm-dd,
// each standing alone (not part of a longer run of digits), become blanks of
// the same width in both texts. Nothing else is blanked: the version date of
// the start-up banner (2022-05-01) is compared as it stands.
//
// Rewriting expected files on purpose: with KORVANE_REWRITE_GOLDEN=1 in the
// environment, matches_golden writes the output as the expected file instead
// of comparing, and the test says on its output that it rewrote the file. A
// file that already matches is left untouched, so a run with the switch on a
// tree whose tests pass changes no file. Run the tests concerned, e.g.
//
//     KORVANE_REWRITE_GOLDEN=1 ctest --test-dir build -R QorGolden
//
// then read the diff of tests/data line by line, against the record layouts,
// before committing it. The switch is never set in CI; where the environment
// says it is CI (CI set), it is refused and the test fails.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "support/temp_dir.h"

namespace korvane::testing {

inline constexpr const char* kRewriteGoldenSwitch = "KORVANE_REWRITE_GOLDEN";

namespace golden_detail {

inline bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Whether TEXT holds at AT two digits, SEP, two digits, SEP, two digits, with
// no digit right before or after.
inline bool clock_text_at(std::string_view text, std::size_t at, char sep) {
    if (at + 8 > text.size()) return false;
    if (at > 0 && digit(text[at - 1])) return false;
    if (at + 8 < text.size() && digit(text[at + 8])) return false;
    for (std::size_t k = 0; k < 8; ++k) {
        const char c = text[at + k];
        if (k == 2 || k == 5 ? c != sep : !digit(c)) return false;
    }
    return true;
}

// A line for a report: in quotes, with control characters written out.
inline std::string shown(std::string_view line) {
    std::string s = "\"";
    for (char c : line) {
        if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
            s += buf;
        } else {
            s += c;
        }
    }
    return s + "\"";
}

// The line of TEXT that starts at AT: its text without the line end,
// whether there is one, whether it has its line end, where the next starts.
struct Line {
    std::string_view text;
    bool exists = false;
    bool ended = false;
    std::size_t next = 0;
};
inline Line line_at(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {{}, false, false, at};
    const std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) return {text.substr(at), true, false, text.size()};
    return {text.substr(at, nl - at), true, true, nl + 1};
}

inline bool rewrite_switch_set() {
    const char* v = std::getenv(kRewriteGoldenSwitch);
    return v != nullptr && *v != '\0' && std::string_view(v) != "0";
}

}  // namespace golden_detail

// TEXT with its date and time texts blanked.
inline std::string blank_dates(std::string text) {
    for (std::size_t at = 0; at + 8 <= text.size(); ++at) {
        if (golden_detail::clock_text_at(text, at, ':') || golden_detail::clock_text_at(text, at, '-')) {
            text.replace(at, 8, 8, ' ');
            at += 7;
        }
    }
    return text;
}

// Success when ACTUAL and EXPECTED are the same bytes; else the first line
// that differs.
inline ::testing::AssertionResult same_text(std::string_view actual, std::string_view expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t at_a = 0, at_e = 0;
    for (std::size_t line = 1;; ++line) {
        const golden_detail::Line a = golden_detail::line_at(actual, at_a);
        const golden_detail::Line e = golden_detail::line_at(expected, at_e);
        if (!a.exists && !e.exists) break;
        if (a.exists != e.exists || a.text != e.text || a.ended != e.ended) {
            auto r = ::testing::AssertionFailure();
            r << "the texts differ at line " << line << ":\n  expected: "
              << (e.exists ? golden_detail::shown(e.text) : std::string("(end of text)"))
              << "\n  actual:   " << (a.exists ? golden_detail::shown(a.text) : std::string("(end of text)"));
            if (a.exists && e.exists && a.text == e.text)
                r << "\n  (" << (a.ended ? "the expected" : "the actual") << " line has no line end)";
            r << "\n  (" << actual.size() << " bytes written, " << expected.size() << " expected)";
            return r;
        }
        at_a = a.next;
        at_e = e.next;
    }
    return ::testing::AssertionFailure() << "the texts differ";  // not reached: equal lines, equal texts
}

// Success when ACTUAL matches the expected file EXPECTED_PATH after blanking
// the date and time texts in both; with the rewrite switch set, writes
// ACTUAL as the expected file instead (see the top of this file).
inline ::testing::AssertionResult matches_golden(std::string_view actual,
                                                 const std::filesystem::path& expected_path) {
    namespace fs = std::filesystem;
    const bool exists = fs::is_regular_file(expected_path);
    const std::string expected = exists ? TempDir::read(expected_path.string()) : std::string();
    if (golden_detail::rewrite_switch_set()) {
        if (std::getenv("CI") != nullptr)
            return ::testing::AssertionFailure()
                   << kRewriteGoldenSwitch << " is set in CI: expected files are rewritten only by hand";
        if (exists && blank_dates(std::string(actual)) == blank_dates(expected)) {
            std::cout << "[ GOLDEN   ] " << expected_path.string() << " matches; left as it is\n";
            return ::testing::AssertionSuccess();
        }
        // Written beside it and renamed over it, so that a test reading the
        // file meanwhile sees the old or the new file whole.
        fs::create_directories(expected_path.parent_path());
        const fs::path part = expected_path.string() + ".part";
        {
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
            if (!out)
                return ::testing::AssertionFailure() << "cannot write " << part.string();
        }
        std::error_code ec;
        fs::rename(part, expected_path, ec);
        if (ec) return ::testing::AssertionFailure() << "cannot rename " << part.string() << ": " << ec.message();
        std::cout << "[ GOLDEN   ] rewrote " << expected_path.string() << "\n";
        ::testing::Test::RecordProperty("rewrote", expected_path.string());
        return ::testing::AssertionSuccess();
    }
    if (!exists)
        return ::testing::AssertionFailure() << "no expected file " << expected_path.string() << " ("
                                             << kRewriteGoldenSwitch << "=1 writes it)";
    ::testing::AssertionResult r = same_text(blank_dates(std::string(actual)), blank_dates(expected));
    if (!r) return ::testing::AssertionFailure() << "the output differs from " << expected_path.string()
                                                 << " (date and time texts blanked): " << r.message();
    return r;
}

}  // namespace korvane::testing
