#include "records/numbered_messages.h"

#include <gtest/gtest.h>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

// The print unit captured.
using NumberedMessages = testing::PrintCaptured;

TEST_F(NumberedMessages, NothingForCodeZeroOrNoUnit) {
    PLXERR("R", 0, 0, 0, 0.0, 0.0, "x", 0, testing::kPrint);
    PLXERR("R", -100, 0, 0, 0.0, 0.0, "x", 0, 0);
    EXPECT_EQ(unit_take(testing::kPrint), "");
}

TEST_F(NumberedMessages, ErrorWithText) {
    PLXERR("LDTNOD_2", -100, 0, 0, 0.0, 0.0, "Too short element", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              " *** ERROR FROM THE   P E L I X - A M ***\n"
              "     Element data error\n"
              "    Too short element\n"
              "     Detected by routine -LDTNOD_2-\n");
}

TEST_F(NumberedMessages, IllegalNumber) {
    PLXERR("LDTNOD_2", -1, 5, 3, 0.0, 0.0, "ILLEGAL NO. OF NONSTRU ELEMENTS ", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              " *** ERROR FROM THE   P E L I X - A M ***\n"
              "\n"
              " *** ERROR return from  PELIX  error handling routine -PLXERR- ***\n"
              "     Illegal warning/error number ...      1\n");
}

TEST_F(NumberedMessages, WarningsWithValuesAndLabel) {
    PLXERR("SHIPIM", 111, 7, 0, 0.0, 0.0, "Bad ship no.", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              "  ** WARNING FROM THE   P E L I X - A M **\n"
              "     Error in SHIP IMPACT definition\n"
              "    Bad ship no.   7\n"
              "     Detected by routine -SHIPIM-\n");

    PLXERR("ELMCHK", 102, 0, 0, 1234.6, -0.5, "Ratio", 250, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              "  ** WARNING FROM THE   P E L I X - A M **\n"
              "     Element data error\n"
              "    Ratio   1.235E+03 /   -5.000E-01\n"
              "     Detected by routine -ELMCHK- called at or near label    250\n");

    PLXERR("RESTRT", -50, 12, 7, 0.0, 0.0, "", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              " *** ERROR FROM THE   P E L I X - A M ***\n"
              "     Error in restart specification\n"
              "     Cannot find load step :  12 /  7\n"
              "     Detected by routine -RESTRT-\n");

    PLXERR("ELMCHK", -103, 42, 3, 0.0, 0.0, "Failed", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              " *** ERROR FROM THE   P E L I X - A M ***\n"
              "     Element data error\n"
              "    Failed\n"
              "     Element number =      42   Failure mode =   3\n"
              "     Detected by routine -ELMCHK-\n");

    PLXERR("SOLVER", 200, 0, 0, 0.0, 0.0, "SKYSOL", 0, testing::kPrint);
    EXPECT_EQ(unit_take(testing::kPrint),
              "\n"
              "  ** WARNING FROM THE   P E L I X - A M **\n"
              "     Error return from routine  -SKYSOL-\n"
              "     Analysis aborted \n"
              "     Detected by routine -SOLVER-\n");
}

}  // namespace
}  // namespace korvane
