#include "modelin/qor_geometry_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "properties/arbitrary_sections.h"
#include "properties/l_sections.h"
#include "support/lines.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;
using testing::TextStore;

using QorGeometriesTest = testing::PrintCaptured;

struct Geometries {
    Geometries(std::int64_t nge, std::int64_t mxgepr)
        : mxgepr(mxgepr),
          mexgeo(static_cast<std::size_t>(nge), 9),
          mgetyp(static_cast<std::size_t>(nge), 9),
          tcrgeo(static_cast<std::size_t>(nge * mxgepr), 9.0) {}
    int read(std::string_view text) {
        TextStore s(text);
        int ierr = 0;
        QORGEO({s.view(), s.mfirst, s.mlast}, {static_cast<std::int64_t>(mexgeo.size()), mxgepr, mexgeo, mgetyp, rows()},
               1, mexmat, used, kPrint, ierr);
        return ierr;
    }
    int surfaces(std::string_view text) {
        msutyp = mgetyp;
        tsugeo = tcrgeo;
        TextStore s(text);
        int ierr = 0;
        QORSUR({s.view(), s.mfirst, s.mlast}, static_cast<std::int64_t>(mexgeo.size()), mxgepr, mexgeo, msutyp,
               RealView(std::span<double>(tsugeo)), kPrint, ierr);
        return ierr;
    }
    RealView rows() { return RealView(std::span<double>(tcrgeo)); }
    RealView row_view(std::int64_t g) { return rows().from((g - 1) * mxgepr + 1); }
    std::vector<double> row(std::int64_t g, std::int64_t n, const std::vector<double>& t) const {
        const auto b = t.begin() + (g - 1) * mxgepr;
        return std::vector<double>(b, b + n);
    }
    std::vector<double> row(std::int64_t g, std::int64_t n) const { return row(g, n, tcrgeo); }

    std::int64_t mxgepr;
    std::vector<Word> mexgeo, mgetyp, msutyp;
    std::vector<double> tcrgeo, tsugeo;
    std::vector<Word> mexmat{1};
    std::int64_t used = 0;
};

TEST_F(QorGeometriesTest, GeometryRowsWordByWord) {
    Geometries g(19, 1000);
    ASSERT_EQ(g.read("GEOMETRY 18 VESSEL 1 100 20 10\n"
                     "WINGPROF 17 SHAPED 1 2 3 4 5 6 7 11 12 13 14 16 17 18 19 20\n"
                     "WINGPROF 16 STRAIGHT 1 2 3 4 5 7\n"
                     "LSBEAM 15 1 0.6 0.03 9 0 0 0 0 0 0\n"
                     "LSBEAM 19 3 0 0 0 0 0 0 0 0 0\n"
                     "COMPOSIT 14 2 1 1 1 4\n"
                     "BAR 13 2 0.1 0.2\n"
                     "LSGEO 12 DEFAULT 1 2 3\n"
                     "BUOYGEO 11 PONTOON 4 2 3\n"
                     "BUOYGEO 10 SPHERE 2.5 3\n"
                     "ARBITOPN 9 3 2 0 0 1 0 1 1 1 2 0.01 2 3 0.02\n"
                     "PLTHICK 8 0.01\n"
                     "GENBEAM 7 1 2 3 4 5 6 7 8 9\n"
                     "GBEAMG 6 0 1 2 3 4 5 6 7 8 9 10\n"
                     "LSECTION 5 0.3 0.02\n"
                     "BOX 4 0.4 0.01 0.02 0.03 0.3\n"
                     "IHPROFIL 3 0.5 0.01 0.2 0.02 0.3 0.03\n"
                     "PIPE 2 0.5 0.02 1 1 0 0.3\n"
                     "PIPE 1 0.5 0.02\n"),
              0)
        << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_TRUE(take_lines(kPrint).empty());
    EXPECT_EQ(g.used, 19);
    EXPECT_EQ(g.mexgeo, (std::vector<Word>{2, 1, 3, 4, 5, 6, 7, 8, 9, 11, 10, 12, 13, 14, 15, 19,
                                           17, 16, 18}));
    EXPECT_EQ(g.mgetyp, (std::vector<Word>{1, 1, 2, 3, 5, 4, 4, 10, 9, 11, 11, 12, 13, 14, 1, 3, 6,
                                           6, 16}));
    EXPECT_EQ(g.row(1, 11), (std::vector<double>{0.46, 0.5, 0.02, 1, 1, 0, 0.3, 1.0, 0.02, 0.02, 0}));
    EXPECT_EQ(g.row(2, 11), (std::vector<double>{0.46, 0.5, 0.02, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.row(3, 7), (std::vector<double>{0.5, 0.01, 0.2, 0.02, 0.3, 0.03, 0}));
    EXPECT_EQ(g.row(4, 6), (std::vector<double>{0.4, 0.01, 0.02, 0.03, 0.3, 0}));
    // L-section: B = H and Tf = Tw when not given; the flange on the first side.
    EXPECT_EQ(g.row(5, 8), (std::vector<double>{0.29, 0.01, 0.01, 0.01, 0.3, 0.02, 0.02, 0}));
    std::array<double, 4> centre{};
    int st = 0;
    LSCPRP(g.row_view(5), RealView(std::span<double>(centre)), kPrint, st);
    EXPECT_EQ(g.row(5, 12)[8], centre[0]);
    EXPECT_EQ(g.row(5, 12)[11], centre[3]);
    // Word 13: the negated principal-axis angle of the section (slot 12 of
    // its property vector), 45 degrees for equal legs.
    std::array<double, 20> prop{};
    CROUSI(g.row_view(5), RealView(std::span<double>(prop)), kPrint, st);
    EXPECT_EQ(g.row(5, 13)[12], prop[11]);
    EXPECT_NEAR(std::fabs(prop[11]), 0.7854, 1e-4);
    EXPECT_EQ(g.row(6, 12), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    EXPECT_EQ(g.row(7, 12), (std::vector<double>{1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 0, 0}));
    EXPECT_EQ(g.row(8, 2), (std::vector<double>{0.01, 0}));
    EXPECT_EQ(g.row(9, 15), (std::vector<double>{3, 2, 0, 0, 1, 0, 1, 1, 0.01, 0.02, 1, 2, 2, 3, 0}));
    EXPECT_EQ(g.row(10, 5), (std::vector<double>{4, 4, 2, 3, 0}));
    EXPECT_EQ(g.row(11, 4), (std::vector<double>{1, 2.5, 3, 0}));
    EXPECT_EQ(g.row(12, 6), (std::vector<double>{1, 1, 2, 3, -99, 0}));
    EXPECT_EQ(g.row(13, 4), (std::vector<double>{2, 0.1, 0.2, 0}));
    // Composite: a pipe and a box, each with its material's internal number.
    EXPECT_EQ(g.row(14, 19), (std::vector<double>{2, 7, 12, 19, 0, 0, 1, 1, 0.46, 0.5, 0.02, 1, 3,
                                                  0.4, 0.01, 0.02, 0.03, 0.3, 0}));
    EXPECT_EQ(g.row(15, 8), (std::vector<double>{0.54, 0.6, 0.03, 0, 0, 0, 9, 0}));
    EXPECT_EQ(g.row(16, 4), (std::vector<double>{0, 0, 0, 0}));
    // Wing profiles: word 1 the position of the first beam property.
    EXPECT_EQ(g.row(17, 22), (std::vector<double>{12, 2, 1, 2, 3, 4, 5, 6, 7, 0, 0, 11, 12, 13, 14,
                                                  0, 16, 17, 18, 19, 20, 0}));
    EXPECT_EQ(g.row(18, 20), (std::vector<double>{10, 1, 1, 2, 3, 4, 5, 7, 0, 1, 2, 3, 4, 0, 5, 6,
                                                  7, 8, 9, 0}));
    EXPECT_EQ(g.row(19, 5), (std::vector<double>{1, 100, 20, 10, 0}));
}

TEST_F(QorGeometriesTest, OutlineWithoutSegmentsReadsBack) {
    Geometries g(1, 1000);
    ASSERT_EQ(g.read("ARBITOPN 1 2 0 0.5 0 -0.5 0.25\n"), 0);
    std::vector<double> p(400), t(200);
    std::vector<Word> nod(400);
    std::int64_t np = 0, ns = 0;
    ARBSTO(g.row_view(1), RealView(std::span<double>(p)), RealView(std::span<double>(t)), nod, np,
           ns, 2);
    EXPECT_EQ(np, 2);
    EXPECT_EQ(ns, 0);
    EXPECT_EQ(std::vector<double>(p.begin(), p.begin() + 4), (std::vector<double>{0.5, 0, -0.5, 0.25}));
}

TEST_F(QorGeometriesTest, GeometryErrors) {
    struct Case {
        const char* text;
        Lines tail;
    };
    const Case cases[] = {
        {"PIPE 1 0.5\n",
         {"   Error during read of *PIPE    *  input: ", "   Too few parameters given      :          2",
          "   For geometry ID               :          1"}},
        {"PIPE 0 0.5 0.02\n",
         {"   Error during read of *PIPE    *  input: ", "   Illegal geometry ID number    :          0"}},
        {"PIPE 1 0.04 0.02\n",
         {"   Error during read of *PIPE    *  input: ",
          "   Illegal geometry parameter(s) for   geometry number:          1"}},
        {"PIPE 1 0.5 0.02\nBOX 1 1 1 1 1 1\n",
         {"   Error during read of *BOX     *  input: ", "   Geometry is doubly defined    :          1"}},
        {"GENBEAM 1 1 2\n",
         {"   Error during read of *GENBEAM *  input: ", "   Too few parameters given      :          3",
          "   For geometry ID               :          1"}},
        {"BUOYGEO 1 2 1\n",
         {"   Error during read of *BUOYGEO *  input: ",
          "   Illegal type:        2 for   geometry number:          1"}},
        {"COMPOSIT 1 5 1 1\n",
         {"   Error during read of *COMPOSIT*  input: ", "   Number of Components Exeeds Max ( 4 )"}},
        {"PIPE 1 0.5 0.02\nCOMPOSIT 2 1 9 1\n",
         {"   Error during read of *COMPOSIT*  input: ", "   Nonexisting material ID       :          9"}},
        {"PIPE 1 0.5 0.02\nCOMPOSIT 2 1 1 7\n",
         {"   Error during read of *COMPOSIT*  input: ", "   Nonexisting geometry ID       :          7"}},
        {"PIPE 1 0.5 0.02\nWINGPROF 2 STRAIGHT 1 2 3 4 5 1\n",
         {"   Error during read of *WINGPROF*  input: ", "   Property ref:        1 is not GENBEAM",
          "   Check geometry number:          2"}},
        {"ARBITOPN 1 201 1\n",
         {"   Error during read of *ARBITOPN*  input: ", "   Too many nodes specified      :        201",
          "   Max number avaialble          :        200", "   For geometry ID               :          1"}},
        {"ARBITOPN 1 3 100\n",
         {"   Error during read of *ARBITOPN*  input: ", "   Too many lines specified      :        100",
          "   Max number avaialble          :         99", "   For geometry ID               :          1"}},
        {"ARBITOPN 1 3 2 0 0 1 0 1 1 1 2 0.01\n",
         {"   Error during read of *ARBITOPN*  input: ", "   Too few parameters given      :         12",
          "   For geometry ID               :          1"}},
        {"ARBITOPN 1 3 2 0 0 1 0 1 1 1 2 0.01 2 3 0.02 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
         {"   Error during read of *ARBITOPN*  input: ", "   Space exceeded.  Needed space :         31",
          "                    Available    :         30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Geometries g(3, 30);
        EXPECT_EQ(g.read(c.text), -1);
        Lines expected = {"", "  *** ERROR IN QORGEO ***", "", ""};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(take_lines(kPrint), expected);
    }
    // A component without a size: the composite stops in Comp_StoGeo.
    Geometries g(3, 30);
    EXPECT_EQ(g.read("GENBEAM 1 1 2 3 4 5 6 7 8 9\nCOMPOSIT 2 1 1 1\n"), -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN Comp_StoGeo ***", "", "  *** ERROR IN QORGEO ***", "", "",
                     "   Error during read of *COMPOSIT*  input: "}));
}

TEST_F(QorGeometriesTest, SurfaceGeometries) {
    Geometries g(2, 1000);
    ASSERT_EQ(g.read("BOX 4 0.4 0.01 0.02 0.03 0.3\nPIPE 1 0.5 0.02\n"), 0);
    ASSERT_EQ(g.surfaces("SURFPIPE 4 1.0 0.05\n"), 0);
    EXPECT_EQ(g.msutyp, (std::vector<Word>{1, 1}));
    EXPECT_EQ(g.row(2, 4, g.tsugeo), (std::vector<double>{0.9, 1.0, 0.05, 0}));
    EXPECT_EQ(g.row(2, 3), (std::vector<double>{0.4, 0.01, 0.02}));  // the structure stays a box
    EXPECT_EQ(g.row(1, 3, g.tsugeo), g.row(1, 3));

    struct Case {
        const char* text;
        Lines tail;
    };
    std::string many = "SURFARBI 1 21 1";
    for (int k = 0; k < 45; ++k) many += " 1";
    many += "\n";
    const Case cases[] = {
        {"SURFIH 99 1 1 1 1 1 1\n",
         {"   Error during read of *SURFIH  *  input: ", "   Nonexisting Geo ID            :         99"}},
        {"SURFBOX 1 1 1\n",
         {"   Error during read of *SURFBOX *  input: ", "   Too few parameters given      :          3",
          "   For geometry ID               :          1"}},
        {many.c_str(),
         {"   Error during read of *SURFARBI*  input: ", "   Too many nodes specified      :         21",
          "   Max number avaialble          :         20", "   For geometry ID               :          1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(g.surfaces(c.text), -1);
        Lines expected = {"", "  *** ERROR IN QORSUR ***", "", ""};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(take_lines(kPrint), expected);
    }
}

}  // namespace
}  // namespace korvane
