// The label files: the boundary-condition block, element labels with their
// value formats, and node labels written in three stages.
#include "properties/label_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "support/reals.h"

namespace korvane {
namespace {

using testing::Lines;
using testing::take_lines;

constexpr int kLabels = 71;

class LabelFiles : public ::testing::Test {
protected:
    void SetUp() override { unit_capture(kLabels); }
    void TearDown() override { unit_close(kLabels); }
};

TEST_F(LabelFiles, BoundaryConditionsCountCodesOtherThanFourAndNine) {
    const std::vector<Word> ids{11, 12, 13, 14, 15};
    const std::vector<Word> codes{9, 9, 9, 9, 9, 9,  // a removed node
                                  4, 0, 0, 0, 0, 0,  // a code of 4 alone
                                  2, 0, 0, 0, 0, 0,  // a SESAM code
                                  0, 0, 0, 0, 0, 0,  // free
                                  1, 1, 1, 0, 0, 4};
    int ierr = 0;
    BCLABW(5, codes, ids, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels), (Lines{" BeginLabel", " Heading  Boundary Conditions",
                                          " NodeLabel      13 Node       13 :  2 0 0 0 0 0",
                                          " NodeLabel      15 Node       15 :  1 1 1 0 0 4", " EndLabel"}));
    BCLABW(0, {}, {}, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels), (Lines{" BeginLabel", " Heading  Boundary Conditions", " EndLabel"}));
    EXPECT_EQ(ierr, 0);
}

TEST_F(LabelFiles, ElementLabelsInTheirFormats) {
    const std::vector<Word> ids{101, 102};
    testing::Reals values{101.04, 15.06, -2.5, 1234.5678};
    int ierr = 0;
    WRLABL(" Profile: x", ids, 2, 1, "Hp/A & Thick:", values, 2, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels), (Lines{" BeginLabel", " Heading  Profile: x",
                                          " ElementLabel       101  Hp/A & Thick:  :    101.0    15.1",
                                          " ElementLabel       102  Hp/A & Thick:  :     -2.5  1234.6", " EndLabel"}));
    WRLABL("   ", ids, 1, 2, "", values, 2, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels), (Lines{" BeginLabel", " Heading xx",
                                          " ElementLabel       101  ElementValue  :    101.04    15.06", " EndLabel"}));
    WRLABL("h", ids, 1, 3, "k", values, 1, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels)[2], " ElementLabel       101  k  :    101.040");
}

TEST_F(LabelFiles, NodeLabelsInThreeStages) {
    const std::vector<Word> ids{7, 8};
    const std::vector<std::string> texts{" Mass:   5.000E+02 . Node:         7", "    "};
    int ierr = 0;
    NDVLAB(" Masses outside Equipment Boxes", ids, 0, texts, 1, kLabels, ierr);
    NDVLAB("", ids, 0, texts, 2, kLabels, ierr);
    NDVLAB("", ids, 2, texts, 2, kLabels, ierr);
    NDVLAB("", ids, 2, texts, 4, kLabels, ierr);
    NDVLAB("", ids, 0, texts, 3, kLabels, ierr);
    EXPECT_EQ(take_lines(kLabels), (Lines{" BeginLabel", " Heading  Masses outside Equipment Boxes",
                                          " NodeLabel         7   Mass:   5.000E+02 . Node:         7",
                                          " NodeLabel         8  NodeValue", " EndLabel"}));
}

}  // namespace
}  // namespace korvane
