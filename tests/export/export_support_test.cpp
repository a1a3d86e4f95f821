// The lines of the export writers: numbers that do not fit their fields
// are faults named by record, field and value; load values keep the
// decimals their columns hold.
#include "export/export_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace korvane {
namespace {

using xport::Line;

TEST(ExportLine, FieldsThatFit) {
    Line l;
    l.text("JOINT ").i(42, 4, "joint name").x(1).f(-1.5, 7, 1, "coordinate").col(20).text("|");
    EXPECT_TRUE(l.ok());
    EXPECT_EQ(l.str(), "JOINT   42    -1.5 |");
    EXPECT_EQ(Line().i(7, 3, "group", 3).str(), "007");
    EXPECT_EQ(Line().e(1234.5, 12, 5, "v").str(), " 0.12345E+04");
    EXPECT_EQ(Line().e(1234.5, 12, 5, "v", 1).str(), " 1.23450E+03");
    // Comma-separated ids take the width they need.
    EXPECT_EQ(Line().id(1234567, 6).text(",").id(5, 6).str(), "1234567,     5");
}

TEST(ExportLine, TheDecimalsASevenColumnLoadHolds) {
    struct Case {
        double v;
        std::string text;
    };
    const Case cases[] = {
        {-0.049, "-0.0490"}, {0.049, "0.04900"}, {0.0, "0.00000"},   {-15.0, "-15.000"},
        {250.5, "250.500"},  {12345.6, "12345.6"}, {-1234.56, "-1234.6"},
    };
    for (const Case& c : cases) {
        const Line l = Line().f_most(c.v, 7, 5, "load");
        EXPECT_TRUE(l.ok()) << c.v;
        EXPECT_EQ(l.str(), c.text) << c.v;
    }
    const Line wide = Line().f_most(123456.7, 7, 5, "joint load");
    EXPECT_FALSE(wide.ok());
    EXPECT_EQ(wide.refusal("LOAD"), "   Number too wide for its field in record: LOAD  Field: joint load  Value: 123456.7");
}

TEST(ExportLine, Refusals) {
    struct Case {
        Line line;
        std::string refusal;
    };
    const Case cases[] = {
        {Line().i(10000, 4, "joint name"),
         "   Number too wide for its field in record: R  Field: joint name  Value: 10000"},
        {Line().i(12345678, 7, "section label", 7),
         "   Number too wide for its field in record: R  Field: section label  Value: 12345678"},
        {Line().f(1.0e9, 15, 5, "coordinate"),
         "   Number too wide for its field in record: R  Field: coordinate  Value: 1000000000"},
        {Line().e(1.0e100, 12, 5, "load", 1),
         "   Real of magnitude 1.0E+100 or more in record: R  Field: load  Value: 1E+100"},
        {Line().e(std::numeric_limits<double>::quiet_NaN(), 12, 5, "load"),
         "   Real that is not a number in record: R  Field: load  Value: NAN"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.line.ok()) << c.refusal;
        EXPECT_EQ(c.line.refusal("R"), c.refusal);
    }
    // The first fault is the one named.
    EXPECT_EQ(Line().i(100, 2, "first").i(100, 2, "second").refusal("R"),
              "   Number too wide for its field in record: R  Field: first  Value: 100");
}

}  // namespace
}  // namespace korvane
