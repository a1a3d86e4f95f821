#include "modelin/element_refs.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/lines.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

using ElementRefsTest = testing::PrintCaptured;

// Three elements: two beams (nodes 2 each) and a spring to ground.
struct Refs {
    std::vector<Word> melex{101, 102, 103};
    std::vector<Word> mpmnpc{1, 3, 5, 6};
    std::vector<Word> melmat{20, 10, 20};
    std::vector<Word> mexmat{10, 20};
    std::vector<Word> melgeo{0, 5, 6};
    std::vector<Word> mexgeo{6, 5};
    std::vector<Word> melecc{0, 31, 30, -1, 0};
    std::vector<Word> mexecc{30, 31};

    int elmref() {
        ElementReferences e;
        e.melmat = melmat;
        e.melgeo = melgeo;
        e.melecc = melecc;
        e.melex = melex;
        e.mpmnpc = mpmnpc;
        int ierr = 99;  // output only
        ELMREF(e, {2, 2, 2, mexmat, mexgeo, mexecc}, 5, 3, kPrint, ierr);
        return ierr;
    }
};

TEST_F(ElementRefsTest, ElmrefConvertsMaterialsGeometriesAndEccentricities) {
    Refs r;
    EXPECT_EQ(r.elmref(), 0);
    EXPECT_EQ(r.melmat, (std::vector<Word>{2, 1, 2}));
    EXPECT_EQ(r.melgeo, (std::vector<Word>{0, 2, 1}));
    EXPECT_EQ(r.melecc, (std::vector<Word>{0, 2, 1, -1, 0}));
    EXPECT_TRUE(take_lines(kPrint).empty());
}

TEST_F(ElementRefsTest, ElmrefNamesTheElementOfAFailingEntry) {
    struct Case {
        const char* what;
        void (*spoil)(Refs&);
        Lines tail;
    };
    const Case cases[] = {
        {"material", [](Refs& r) { r.melmat[1] = 77; },
         {"   Incorrect material number for element       :        102",
          "   Material number                             :         77"}},
        {"geometry", [](Refs& r) { r.melgeo[2] = 4; },
         {"   Incorrect geometry number for element       :        103",
          "   Geometry number                             :          4"}},
        // Entry 4 of the node lists belongs to the second element.
        {"eccentricity", [](Refs& r) { r.melecc[3] = 35; },
         {"   Incorrect eccentricity number for element   :        102",
          "   Eccentricity number                         :         35"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Refs r;
        c.spoil(r);
        EXPECT_EQ(r.elmref(), -1);
        const Lines lines = take_lines(kPrint);
        ASSERT_EQ(lines.size(), 7U);
        EXPECT_EQ(lines[0], " ***     Error in EXTINT       ***");
        EXPECT_EQ(lines[4], "   Error return from  *EXTINT*         ");
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()), c.tail);
    }
}

TEST_F(ElementRefsTest, Trax2iChoosesTransformationsForOneNodeElements) {
    // Types 11, 18, 48 and 181 refer to node transformations, the others to
    // local axes.
    std::vector<Word> meltyp{15, 11, 18, 48, 181, 24, 15};
    std::vector<Word> melloc{4, 4, 8, 8, 4, 0, 8};
    std::vector<Word> mexloc{8, 4};
    std::vector<Word> mextra{4, 8};
    int ierr = 0;
    TRAX2I(7, 2, 2, melloc, mexloc, meltyp, mextra, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(melloc, (std::vector<Word>{2, 1, 2, 2, 1, 0, 1}));

    std::vector<Word> melloc2{4, 9};
    TRAX2I(2, 2, 2, melloc2, mexloc, std::vector<Word>{15, 11}, mextra, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{" ***     Error in TRAX2I       ***",
                                         " External Node_Trans not found :          9",
                                         " Element Type                  :         11"}));
    std::vector<Word> melloc3{9};
    TRAX2I(1, 2, 2, melloc3, mexloc, std::vector<Word>{24}, mextra, kPrint, ierr);
    EXPECT_EQ(take_lines(kPrint)[1], " External Local Coor not found :          9");
}

TEST_F(ElementRefsTest, Trax2iIndexMatchesLinearSearch) {
    // Enough elements for the index; repeated external ids resolve to the first.
    std::vector<Word> meltyp(40, 15), melloc(40), mexloc{3, 5, 3, 9, 5};
    for (std::size_t e = 0; e < 40; ++e) melloc[e] = std::vector<Word>{3, 5, 9, 0}[e % 4];
    int ierr = 0;
    TRAX2I(40, 5, 0, melloc, mexloc, meltyp, {}, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    for (std::size_t e = 0; e < 40; ++e) EXPECT_EQ(melloc[e], (std::vector<Word>{1, 2, 4, 0}[e % 4]));
}

// Elements per node.
struct Lists {
    // Element 1: nodes 1 2; element 2: nodes 2 3; element 3: node 2 twice.
    std::vector<Word> mnpc{1, 2, 2, 3, 2, 2};
    std::vector<Word> mpmnpc{1, 3, 5, 7};
    std::vector<Word> melex{11, 12, 13};
    std::vector<Word> mnpex{71, 72, 73, 74};
    std::vector<Word> mnelnp = std::vector<Word>(4, 9);
    std::vector<Word> melnp = std::vector<Word>(16, 9);
};

TEST_F(ElementRefsTest, MkelnpBuildsFixedRows) {
    Lists l;
    int ierr = 0;
    MKELNP(l.mnpc, l.mpmnpc, 3, 3, {4, l.mnelnp, l.melnp}, l.melex, l.mnpex, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(l.mnelnp, (std::vector<Word>{1, 4, 1, 9}));
    EXPECT_EQ(std::vector<Word>(l.melnp.begin(), l.melnp.begin() + 12),
              (std::vector<Word>{1, 0, 0, 0, 1, 2, 3, 3, 2, 0, 0, 0}));
}

TEST_F(ElementRefsTest, MkelnpErrorsAndFreeNodes) {
    {
        Lists l;  // node 2 is used four times: a limit of 3 fails naming it
        int ierr = 0;
        MKELNP(l.mnpc, l.mpmnpc, 3, 3, {3, l.mnelnp, l.melnp}, l.melex, l.mnpex, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"", "  *** ERROR IN MKELNP ***", "", "",
                         "   Number of elements pr. node exceeds limit  ",
                         "   Limit                               3",
                         "   Calculated number of elem.          4",
                         "   Node causing the error             72"}));
    }
    {
        Lists l;
        l.mnpc[3] = 5;
        int ierr = 0;
        MKELNP(l.mnpc, l.mpmnpc, 3, 4, {4, l.mnelnp, l.melnp}, l.melex, l.mnpex, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN MKELNP ***", "", "",
                                             "   Element         12 connected to illegal node:          5"}));
    }
    {
        Lists l;  // node 4 has no element: reported with a positive unit only
        int ierr = 0;
        MKELNP(l.mnpc, l.mpmnpc, 3, 4, {4, l.mnelnp, l.melnp}, l.melex, l.mnpex, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"", "", "   No elements connected to node:         74"}));
        EXPECT_EQ(l.mnelnp, (std::vector<Word>{1, 4, 1, 0}));
        ierr = 0;
        MKELNP(l.mnpc, l.mpmnpc, 3, 4, {4, l.mnelnp, l.melnp}, l.melex, l.mnpex, -kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_TRUE(take_lines(kPrint).empty());
    }
}

}  // namespace
}  // namespace korvane
