// The comparison of whole outputs: what is blanked, how a difference is
// reported, and what the rewrite switch does to an expected file.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::blank_dates;
using testing::matches_golden;
using testing::same_text;
using testing::ScopedEnvironment;
using testing::TempDir;

TEST(Golden, OnlyClockTextsAreBlanked) {
    struct Case {
        const char* text;
        const char* blanked;
    };
    const Case cases[] = {
        {" *** DODODU ERROR - 26-03-05 09:07:02 - Routine RAFNEW:",
         " *** DODODU ERROR -                   - Routine RAFNEW:"},
        {"09:07:02\n", "        \n"},
        {"           *                     2022-05-01                       *",
         "           *                     2022-05-01                       *"},  // the version date
        {"123:45:56 12:34:567 1-23-45", "123:45:56 12:34:567 1-23-45"},      // longer runs of digits
        {" NODE   1   -1.25000E-01  12-34", " NODE   1   -1.25000E-01  12-34"},
    };
    for (const Case& c : cases) EXPECT_EQ(blank_dates(c.text), c.blanked) << c.text;
}

TEST(Golden, TheFirstDifferingLineIsReported) {
    struct Case {
        const char* actual;
        const char* expected;
        const char* report;
    };
    const Case cases[] = {
        {"a\nb\nc\n", "a\nB\nc\n", "at line 2:\n  expected: \"B\"\n  actual:   \"b\""},
        {"a\nb \n", "a\nb\n", "at line 2:\n  expected: \"b\"\n  actual:   \"b \""},
        {"a\n", "a\nb\n", "at line 2:\n  expected: \"b\"\n  actual:   (end of text)"},
        {"a\nb", "a\nb\n", "at line 2:\n  expected: \"b\"\n  actual:   \"b\"\n  (the actual line has no line end)"},
        {"a\r\n", "a\n", "at line 1:\n  expected: \"a\"\n  actual:   \"a\\r\""},
    };
    for (const Case& c : cases) {
        const ::testing::AssertionResult r = same_text(c.actual, c.expected);
        ASSERT_FALSE(r) << c.actual;
        EXPECT_NE(std::string(r.message()).find(c.report), std::string::npos) << r.message();
    }
    EXPECT_TRUE(same_text("a\nb\n", "a\nb\n"));
    EXPECT_TRUE(same_text("", ""));
}

TEST(Golden, ComparedAfterBlankingAndMissingFilesFail) {
    const ScopedEnvironment no_rewrite(testing::kRewriteGoldenSwitch, nullptr);
    TempDir dir;
    const std::filesystem::path expected = dir.write("expected.out", "run at 10:11:12\nline 2\n");
    EXPECT_TRUE(matches_golden("run at 23:59:01\nline 2\n", expected));
    const ::testing::AssertionResult r = matches_golden("run at 23:59:01\nline two\n", expected);
    ASSERT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find("at line 2:\n  expected: \"line 2\"\n  actual:   \"line two\""),
              std::string::npos)
        << r.message();
    const ::testing::AssertionResult missing = matches_golden("x\n", dir.file("none.out"));
    ASSERT_FALSE(missing);
    EXPECT_NE(std::string(missing.message()).find("KORVANE_REWRITE_GOLDEN=1 writes it"), std::string::npos)
        << missing.message();
}

TEST(Golden, TheSwitchRewritesOnlyWhatDiffers) {
    const ScopedEnvironment rewrite(testing::kRewriteGoldenSwitch, "1");
    const ScopedEnvironment not_ci("CI", nullptr);
    TempDir dir;
    // Differing only in the time: left as it is, byte for byte.
    const std::string kept = dir.write("kept.out", "run at 10:11:12\n");
    EXPECT_TRUE(matches_golden("run at 23:59:01\n", kept));
    EXPECT_EQ(TempDir::read(kept), "run at 10:11:12\n");
    // Differing: written as the output is.
    const std::string changed = dir.write("changed.out", "old\n");
    EXPECT_TRUE(matches_golden("new at 23:59:01\n", changed));
    EXPECT_EQ(TempDir::read(changed), "new at 23:59:01\n");
    EXPECT_FALSE(std::filesystem::exists(changed + ".part"));
    // Missing: created.
    EXPECT_TRUE(matches_golden("first\n", dir.file("new/first.out")));
    EXPECT_EQ(TempDir::read(dir.file("new/first.out")), "first\n");
    // "0" or an empty value is no switch.
    {
        const ScopedEnvironment off(testing::kRewriteGoldenSwitch, "0");
        EXPECT_FALSE(matches_golden("other\n", changed));
        EXPECT_EQ(TempDir::read(changed), "new at 23:59:01\n");
    }
    // Refused in CI, the file untouched.
    const ScopedEnvironment ci("CI", "true");
    EXPECT_FALSE(matches_golden("other\n", changed));
    EXPECT_EQ(TempDir::read(changed), "new at 23:59:01\n");
}

}  // namespace
}  // namespace korvane
