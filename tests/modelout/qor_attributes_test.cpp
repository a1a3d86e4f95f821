#include "modelout/qor_attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/model_codes.h"
#include "tests/modelout/qor_support.h"

namespace korvane {
namespace {

using testing::blanks;
using testing::kOut;
using testing::Reals;
using testing::text;

class QorAttributes : public testing::QorUnit {};

// Geometries 1 and 3 are wing profiles of the blade layout (word 1 = 17);
// geometry 4 is one as its WINGPROF record gives it (word 1 = 12, the beam
// properties from word 12 on): no blade data, no record for beam 16.
TEST_F(QorAttributes, BladeElementsOfWingBeams) {
    std::vector<Word> melex{11, 12, 13, 14, 15, 16}, meltyp{15, 15, 15, 15, 24, 15},
        melgeo{1, 0, 2, 3, 1, 4}, mgetyp{6, 1, 6, 6};
    Reals tcrgeo(64);
    const auto set = [&](int g, int k, double v) {
        tcrgeo.v[static_cast<std::size_t>(16 * (g - 1) + k - 1)] = v;
    };
    set(1, 1, 17.0);
    set(3, 1, 17.0);
    set(4, 1, 12.0);
    set(1, 13, 2.5);
    set(3, 13, 1.49);
    for (int k : {10, 11, 12, 14, 15, 16}) set(1, k, 0.5 * k);
    for (int k : {10, 11, 12, 13, 14, 15, 16}) set(4, k, 1.0);
    int ierr = 0;
    kwrbladelm(6, melex, meltyp, melgeo, {.n = 4, .width = 16, .types = mgetyp, .rows = tcrgeo}, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'            Elem ID iBlade Radius   R_Elem   XiMean   Twist   PA_to_AC  StruOffZ",
        " BLADELEM        11     3    5.000    5.500    6.000    7.000    7.500    8.000",
        " BLADELEM        14     1    0.000    0.000    0.000    0.000    0.000    0.000",
    }));
}

TEST_F(QorAttributes, ElementTransformationsHeadingAtEveryChange) {
    std::vector<Word> melex{21, 22, 23, 24, 25}, meltrans{-1000002, 5, -7, -1000001, 0},
        mnpex{1, 2, 3, 4, 50};
    int ierr = 0;
    KWR_ElmTr(5, melex, {}, meltrans, mnpex, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string main = "'            Type      MstElm  ListType   SpriElm";
    const std::string node = "'            Type      Node    ListType        ID ";
    EXPECT_EQ(out(), text({
        "'", main, " ElmTrans   MainBeam       22  ZeroSpri       21",
        "'", node, " ElmTrans   GlobNode       50  Elem           22",
        " ElmTrans   LocNode         7  Elem           23",
        "'", main, " ElmTrans   MainBeam       21  ZeroSpri       24",
    }));
    std::vector<Word> none(5, 0);
    KWR_ElmTr(5, melex, {}, none, mnpex, kOut, ierr);
    EXPECT_EQ(out(), "");
}

TEST_F(QorAttributes, HingesOfTwoNodeElements) {
    std::vector<Word> melex{31, 32, 33, 34, 35};
    std::vector<Word> mpmnpc{1, 3, 5, 8, 9, 11};
    std::vector<Word> melfix{111111, 111000, 11, 111111, 0, 0, 0, 0, 111111, 111111};
    int ierr = 0;
    KWRFIX(5, melfix, {}, mpmnpc, melex, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'               End 1            End 2        Elem ID",
        " BEAMHING    1 1 1 1 1 1      1 1 1 0 0 0          31",
        " BEAMHING    0 0 0 0 1 1      1 1 1 1 1 1          32",
    }));
}

// A connection through a transformation (2) is written as a connection (1)
// and counted; an element connected everywhere after that gets no record.
TEST_F(QorAttributes, FixationsThroughATransformationAreWrittenConnected) {
    std::vector<Word> melex{41, 42, 43};
    std::vector<Word> mpmnpc{1, 3, 5, 7};
    std::vector<Word> melfix{222000, 111111, 222222, 222222, 111000, 111111};
    int ierr = 0;
    WrittenLosses losses;
    KWRFIX(3, melfix, {}, mpmnpc, melex, kOut, ierr, &losses);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'               End 1            End 2        Elem ID",
        " BEAMHING    1 1 1 0 0 0      1 1 1 1 1 1          41",
        " BEAMHING    1 1 1 0 0 0      1 1 1 1 1 1          43",
    }));
    EXPECT_EQ(losses.count(loss::kFixationTransformed), 2);
}

TEST_F(QorAttributes, FloodedMembersAscendingSixToALine) {
    std::vector<Word> melex{9, 3, 7, 1, 5, 8, 2, 4}, melfld{1, 1, 1, 1, 1, 1, 1, 2};
    std::vector<Word> ranks(8), ids(8);
    int ierr = 0;
    KWRFLD(8, {.melfld = melfld, .melex = melex}, ranks, ids, kOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'             Elem ID_1 Elem ID_2 Elem_ID_3 ...... ",
        " FLOODED             1         2         3         5         7         8",
        " FLOODED             9",
    }));
    std::vector<Word> only2{0, 0, 0, 0, 0, 0, 0, 2}, none(8, 0);
    KWRFLD(8, {.melfld = only2, .melex = melex}, ranks, ids, kOut, ierr);
    EXPECT_EQ(out(), text({"'", "'             Elem ID_1 Elem ID_2 Elem_ID_3 ...... "}));
    KWRFLD(8, {.melfld = none, .melex = melex}, ranks, ids, kOut, ierr);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(ierr, 0);
}

// A zero-length beam is written as a comment and a removed element not at
// all: a hinge, a flood flag or an element transformation naming either
// would not read back, so none is written and each is counted. Element 4
// is a spring whose main beam is the zero-length beam 2.
TEST_F(QorAttributes, AttributesOfElementsTheFileDoesNotHoldAreLeftOut) {
    std::vector<Word> melex{51, 52, 53, 54}, meltyp{elt::kBeam, elt::kZeroLengthBeam, elt::kRemoved, elt::kBeam};
    std::vector<Word> mpmnpc{1, 3, 5, 7, 9};
    std::vector<Word> melfix{111000, 111111, 111000, 111111, 111000, 111111, 111111, 111111};
    std::vector<Word> melfld{1, 1, 1, 0}, meltrans{0, 0, 0, -1000002}, mnpex{1, 2};
    std::vector<Word> ranks(4), ids(4);
    int ierr = 0;
    WrittenLosses losses;
    KWRFIX(4, melfix, meltyp, mpmnpc, melex, kOut, ierr, &losses);
    KWRFLD(4, {.melfld = melfld, .melex = melex, .meltyp = meltyp}, ranks, ids, kOut, ierr, &losses);
    KWR_ElmTr(4, melex, meltyp, meltrans, mnpex, kOut, ierr, &losses);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(out(), text({
        "'", "'               End 1            End 2        Elem ID",
        " BEAMHING    1 1 1 0 0 0      1 1 1 1 1 1          51",
        "'", "'             Elem ID_1 Elem ID_2 Elem_ID_3 ...... ",
        " FLOODED            51",
    }));
    EXPECT_EQ(losses.count(loss::kUnwrittenAttributes), 2 + 2 + 1);
}

}  // namespace
}  // namespace korvane
