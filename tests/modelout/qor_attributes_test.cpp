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

// The short-beam tolerance the file gives when the default (0.05) would not
// give back the model's types: above every zero-length spring written as a
// BEAM and not above any beam with a transformation, each 4E-5 clear, the
// decimal of the fewest digits, the smallest of them. Each element k runs
// from node 2k - 1 at (0, k, 0) to node 2k at (length, k, 0); material 1
// is elastic, 2 a friction material.
TEST_F(QorAttributes, ShortBeamToleranceGivesBackTheTypes) {
    struct Element {
        Word type;
        Word meltrans;  // 0: none; -(1000000 + k): the spring of main beam k
        Word melloc;    // -7: axes given by node 7
        Word mat;
        double length;
    };
    constexpr Word kSpring = elt::kTwoNodeSpring, kBeam = elt::kBeam;
    const std::string heading = "'            Type       Tolerance";
    struct Case {
        const char* what;
        std::vector<Element> elements;
        std::string expected;
        std::int64_t apart;  // the springs and beams counted as lost
    };
    const Case cases[] = {
        {"the default parts them", {{kSpring, -1, 0, 1, 0.04}, {kBeam, 3, 0, 1, 10.0}}, "", 0},
        // [5.00004, 7.0710278]: one digit gives 6.
        {"a spring of 5 below a beam of 5 sqrt 2",
         {{kSpring, -1, 0, 1, 5.0}, {kBeam, 3, 0, 1, 7.0710678}},
         text({"'", heading, " ElmTrans   Tolerance   6.000000E+00"}), 0},
        // No beam: up to twice the lower end, [5.00004, 10.00008]: 10.
        {"a spring alone", {{kSpring, -2, 0, 1, 5.0}}, text({"'", heading, " ElmTrans   Tolerance   1.000000E+01"}),
         0},
        // [0.30004, 0.30016]: 0.4, 0.31, 0.301 lie above it; 0.3001.
        {"a narrow gap", {{kSpring, -1, 0, 1, 0.3}, {kBeam, 3, 0, 1, 0.3002}},
         text({"'", heading, " ElmTrans   Tolerance   3.001000E-01"}), 0},
        // No spring: no beam is below 0.
        {"a beam below the default", {{kBeam, -1, 0, 1, 0.04}}, text({"'", heading, " ElmTrans   Tolerance   0.000000E+00"}),
         0},
        // A beam on a reference material stays a beam too: [0.01004,
        // 0.01996] holds 0.011, not 0.02.
        {"a reference beam", {{kSpring, -1, 0, 1, 0.01}, {elt::kReferenceBeam, 5, 0, 1, 0.02}},
         text({"'", heading, " ElmTrans   Tolerance   1.100000E-02"}), 0},
        // The spring of 0.5 reads back as a beam, the beam of 0.02 as a
        // spring; the beam of 0.3 as itself.
        {"no tolerance parts them",
         {{kSpring, -1, 0, 1, 0.5}, {kBeam, 3, 0, 1, 0.3}, {kBeam, 3, 0, 1, 0.02}}, "", 2},
        // Axes by a node, a friction material, no transformation, a main
        // beam the file does not hold (the zero-length beam 4): none of
        // them is looked at.
        {"elements the pass does not take",
         {{kSpring, -1, -7, 1, 5.0}, {kBeam, -1, 0, 2, 0.02}, {kSpring, 0, 0, 1, 5.0},
          {elt::kZeroLengthBeam, 0, 0, 1, 0.0}, {kSpring, -1000004, 0, 1, 5.0}},
         "", 0},
    };
    // Coordinates written to D decimals keep the tolerance 4 units of the
    // last clear: a spring of 5.0003 beside a beam of 5.0102 gives 5.01 in
    // [5.00034, 5.01016] with 5 decimals, 5.005 in [5.0043, 5.0062] (5.01
    // lies above it) with 3.
    const Case narrow = {"a spring of 5.0003 beside a beam of 5.0102",
                         {{kSpring, -1, 0, 1, 5.0003}, {kBeam, 3, 0, 1, 5.0102}}, "", 0};
    const auto tolerance_line = [&](const Case& c, int decimals) {
        std::vector<Word> meltyp, meltrans, melloc, melmat, mpmnpc{1}, mnpc, matyp{mat::kElastic, mat::kFriction};
        Reals tcoord(0);
        for (const Element& e : c.elements) {
            const double y = static_cast<double>(meltyp.size() + 1);
            meltyp.push_back(e.type);
            meltrans.push_back(e.meltrans);
            melloc.push_back(e.melloc);
            melmat.push_back(e.mat);
            const auto first = static_cast<Word>(mnpc.size() + 1);
            mnpc.insert(mnpc.end(), {first, static_cast<Word>(first + 1)});
            mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
            tcoord.v.insert(tcoord.v.end(), {0.0, y, 0.0, e.length, y, 0.0});
        }
        int ierr = 0;
        WrittenLosses losses;
        write_short_beam_tolerance({.nel = static_cast<std::int64_t>(meltyp.size()), .nma = 2, .meltyp = meltyp,
                                    .meltrans = meltrans, .melloc = melloc, .melmat = melmat, .matyp = matyp,
                                    .mpmnpc = mpmnpc, .mnpc = mnpc, .tcoord = tcoord.view(), .decimals = decimals},
                                   kOut, ierr, &losses);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(losses.count(loss::kSpringsAmongBeams), c.apart);
        return out();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tolerance_line(c, 5), c.expected);
    }
    EXPECT_EQ(tolerance_line(narrow, 5), text({"'", heading, " ElmTrans   Tolerance   5.010000E+00"}));
    EXPECT_EQ(tolerance_line(narrow, 3), text({"'", heading, " ElmTrans   Tolerance   5.005000E+00"}));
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
