#include "driver/sescon.h"

#include <gtest/gtest.h>

#include <vector>

#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "support/banners.h"
#include "support/lines.h"

namespace korvane {
namespace {

TEST(Driver, FixedUnitsAndLimits) {
    std::vector<Word> mstru(kMstruWords, 0);
    int ierr = 0;
    STROPN(mstru, kMstruWords, 1, 1, 0, ierr);
    PTSTRU(mstru, "NHDLIN", 2, 0, ierr);
    ASSERT_EQ(ierr, 0);
    TitleLines title = {"x", "y", "z"};
    INISES(mstru, title, testing::kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(title[0], std::string(72, ' '));
    EXPECT_EQ(title[1], std::string(72, ' '));
    EXPECT_EQ(title[2], "z");  // only NHDLIN lines are blanked
    const std::pair<const char*, int> expected[] = {
        {"LPU", 17},     {"LTI", 5},       {"LTO", 6},       {"LRU1", 7},      {"LRU2", 8},
        {"LRU3", 9},     {"LUNRAF", 10},   {"LUNOUT", 15},   {"LPUS80", 21},   {"LUNMOV", 22},
        {"LPUQOR", 23},  {"LPUPFR", 24},   {"LPUPLX", 25},   {"LPUFEM", 27},   {"MXGEPR", 99},
        {"MXMAPR", 158}, {"MXTPEL", 3},    {"MXADPR", 3},    {"MXHYDP", 7},    {"MXICEGPR", 40},
        {"MXBLDPRP", 201}, {"MXBLDGEN", 10}, {"NBLDPROP", 30}, {"MXWLDLIN", 3}, {"MXSOILXD", 20},
        {"MXSPRDMP", 1}, {"MXICNSET", 32}};
    for (const auto& [name, value] : expected) EXPECT_EQ(GTSTRU(mstru, name, 0, ierr), value) << name;
    // A store without room for the parameters fails with the routine's line.
    std::vector<Word> small(40, 0);
    STROPN(small, 40, 1, 1, 0, ierr);
    ASSERT_EQ(ierr, 0);
    unit_capture(testing::kPrintStandIn);
    unit_capture(kTerminalOut);  // the name table reports its own overflow there
    INISES(small, title, testing::kPrintStandIn, ierr);
    unit_close(kTerminalOut);
    EXPECT_EQ(ierr, -1);
    EXPECT_TRUE(unit_take(testing::kPrintStandIn).ends_with("\n  *** ERROR IN INISES ***\n"));
    unit_close(testing::kPrintStandIn);
}

TEST(Driver, Banners) {
    const std::vector<std::string> b = startup_banner(510);
    ASSERT_EQ(b.size(), 37u);
    EXPECT_EQ(b[0], std::string(54, ' '));
    EXPECT_EQ(b[1], std::string(49, ' '));
    EXPECT_EQ(b[36], std::string(54, ' '));
    EXPECT_EQ(b[2], std::string(11, ' ') + std::string(56, '*'));
    EXPECT_EQ(b[35], b[2]);
    for (std::size_t k = 3; k < 35; ++k) {
        EXPECT_EQ(b[k].size(), 67u) << k;
        EXPECT_EQ(b[k].substr(0, 12), std::string(11, ' ') + "*") << k;
        EXPECT_EQ(b[k].back(), '*') << k;
    }
    EXPECT_EQ(b[7], std::string(11, ' ') + "*" + std::string(21, ' ') + "Version 510" +
                        std::string(22, ' ') + "*");
    EXPECT_EQ(end_banner(true).back(),
              testing::kCompletedLine);
    EXPECT_EQ(end_banner(false),
              (std::vector<std::string>{"", "", "", std::string(testing::kFailedLine)}));
}

}  // namespace
}  // namespace korvane
