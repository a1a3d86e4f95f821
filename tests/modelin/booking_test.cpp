#include "modelin/booking.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::MainArray;
using testing::take_lines;

class BookingTest : public testing::PrintCaptured {
protected:
    // The start-up row widths of the driver.
    static void widths(MainArray& m) {
        m.put({{"MXGEPR", 99}, {"MXMAPR", 158}, {"MXTPEL", 3}, {"MXADPR", 3}, {"MXHYDP", 7},
               {"MXICEGPR", 40}, {"MXBLDPRP", 201}, {"MXBLDGEN", 10}, {"NBLDPROP", 30},
               {"MXWLDLIN", 3}, {"MxSoilXD", 20}, {"MxSprDmp", 1}});
    }
    static int book(MainArray& m) {
        int ierr = 0;
        SESMAN(m.iw, RealView(m.iw), m.mstru(), kPrint, ierr);
        return ierr;
    }
};

TEST_F(BookingTest, SmallModelLengthsAndStartValues) {
    MainArray m(400000);
    widths(m);
    m.put({{"NNP", 12}, {"NEL", 10}, {"NMA", 2}, {"NGE", 3}, {"NLC", 1}, {"NTRANS", 1},
           {"NECC", 2}, {"NLDCS", 2}, {"NIMPG", 1}, {"NWMNPC", 24}, {"MXELNP", 4},
           {"NNPZON", 3}, {"NELZON", 3}, {"MXGRUP", 2}, {"NwMEGR", 20}, {"NwMMGNOD", 24},
           {"NwMMGRUP", 5}, {"nNSet", 1}, {"NwMNSET", 15}, {"nUsrPart", 1}, {"NWMPPD", 1}});
    ASSERT_EQ(book(m), 0);
    EXPECT_TRUE(take_lines(kPrint).empty());

    const std::int64_t nnp_b = 15, nel_b = 13;
    struct Len {
        const char* name;
        std::int64_t len;
    };
    const Len lens[] = {
        {"MNPEX", nnp_b},      {"MELNP", 4 * nnp_b},   {"MELTYP", nel_b + 1},
        {"MNPC", 24},          {"MELFIX", 24},         {"MPMNPC", 14},
        {"MELPAS", 0},         {"MEXGEO", 3},          {"MEXMAT", 2},
        {"NBOUN", 6 * nnp_b},  {"MEXECC", 2},          {"ICLOTY", 160},
        {"MLOTYP", 2 * nel_b}, {"MPMPPD", 3},          {"MEXLOC", 1},
        {"MEXTRA", 1},         {"MEXFIX", 0},          {"ICEGR", 80},
        {"MPMEGR", 3},         {"ICNSET", 82},         {"MPMNSET", 2},
        {"MELPART", nel_b + 1}, {"MPARTINF", 10},      {"ICPARTID", 40},
        {"MSUBNO", 1},         {"TCOORD", 3 * nnp_b},  {"TCRGEO", 297},
        {"TMAPA", 316},        {"ECC", 18},            {"CONLOA", 6 * nnp_b * 2},
        {"DISLOA", 12 * nel_b}, {"VOLMLO", 6},         {"TEMPLO", 3 * nel_b * 2},
        {"TNMASS", 6 * nnp_b}, {"TIMPER", 5},          {"MPILE", 0},
        {"SPRDMP", 0},         {"BLADPROP", 0},        {"MELWELD", nel_b},
    };
    for (const Len& l : lens) EXPECT_EQ(m.length(l.name), l.len) << l.name;

    // Start values: cleared, except the fixations and the first pointers.
    const auto fix = m.ints("MELFIX");
    EXPECT_TRUE(std::all_of(fix.begin(), fix.end(), [](Word w) { return w == 111111; }));
    for (const char* name : {"MPMEGR", "MPMGRP", "MPGNOD"}) {
        EXPECT_EQ(m.ints(name)[0], 1) << name;
        EXPECT_EQ(m.ints(name)[1], 0) << name;
    }
    for (const char* name : {"MNELNP", "MELNP", "NBOUN", "MNPMRG", "MPMNPC"}) {
        const auto w = m.ints(name);
        EXPECT_TRUE(std::all_of(w.begin(), w.end(), [](Word x) { return x == 0; })) << name;
    }
    const RealView xyz = m.reals("TCOORD");
    for (std::int64_t i = 1; i <= xyz.size(); ++i) EXPECT_EQ(xyz[i], 0.0);
    // Reals take two words, integers one.
    EXPECT_EQ(DMSINQ(m.iw, "TCRGEO", 2), 2);
    EXPECT_EQ(DMSINQ(m.iw, "MPILE", 2), 1);
    // The zero-on-allocate flag is back to the main array's setting.
    EXPECT_EQ(DMSPAR(m.iw, 3), 1);
}

TEST_F(BookingTest, ConversionGrowthPilesBladesAndStiffeners) {
    struct Case {
        const char* what;
        std::initializer_list<std::pair<std::string_view, std::int32_t>> counts;
        std::int64_t nnp_b, nel_b, nma_b, nge_b, nwn_b, nwp_b, ntr_b, nlo_b, nxe_b;
    };
    const Case cases[] = {
        // One ECC2ELM record: every element may become three with two new nodes.
        {"ecc2elm", {{"nEcc2Elm", 1}}, 10 + 20, 30, 2 + 30, 3 + 30, 20 + 60, 31, 0, 0, 0},
        // With HING2ELM too, the second step starts from 30 elements.
        {"ecc2elm and hing2elm",
         {{"nEcc2Elm", 1}, {"nHin2Elm", 2}},
         10 + 20 + 60, 90, 2 + 30 + 540, 3 + 30 + 90, 20 + 60 + 180, 91, 0, 0, 0},
        // Three SUBSTIFF records: 600 element rows and 4800 node-list words.
        {"stiffeners", {{"NSTIFF", 3}}, 10, 610, 2, 3, 4820, 611, 0, 0, 0},
        // A given pointer count is kept when it is larger.
        {"pointer words", {{"NwMPMNPC", 50}, {"NELZON", 4}}, 10, 14, 2, 3, 20, 54, 0, 0, 0},
        // Piles: their element, transformation and local-axis room.
        {"piles",
         {{"NPILE", 2}, {"NTRPIL", 3}, {"NLCPIL", 1}, {"NELPIL", 40}, {"NNPPIL", 30},
          {"NMAPIL", 5}, {"NGEPIL", 2}, {"NECPIL", 8}},
         40, 50, 7, 5, 20, 51, 3, 1, 8},
        // Joint eccentricities only when they are written; model changes add two each.
        {"joints", {{"nJoint", 3}, {"iJntWrit", 1}, {"MXELNP", 6}, {"nChgMod", 2}},
         10, 10, 2, 3, 20, 11, 0, 2, 3 * 4 + 4},
        {"joints not written", {{"nJoint", 3}, {"MXELNP", 6}}, 10, 10, 2, 3, 20, 11, 0, 0, 0},
        {"blades",
         {{"NnpBlade", 7}, {"NelBlade", 7}, {"NgeBlade", 7}, {"NmaBlade", 7}, {"NLCBlade", 7}},
         17, 17, 9, 10, 20, 18, 0, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainArray m(400000);
        widths(m);
        m.put({{"NNP", 10}, {"NEL", 10}, {"NMA", 2}, {"NGE", 3}, {"NWMNPC", 20}, {"MXELNP", 2}});
        m.put(c.counts);
        ASSERT_EQ(book(m), 0);
        EXPECT_EQ(m.length("MNPEX"), c.nnp_b);
        EXPECT_EQ(m.length("MELEX"), c.nel_b);
        EXPECT_EQ(m.length("MEXMAT"), c.nma_b);
        EXPECT_EQ(m.length("MEXGEO"), c.nge_b);
        EXPECT_EQ(m.length("MNPC"), c.nwn_b);
        EXPECT_EQ(m.length("MPMNPC"), c.nwp_b);
        EXPECT_EQ(m.length("MEXTRA"), c.ntr_b);
        EXPECT_EQ(m.length("MEXLOC"), c.nlo_b);
        EXPECT_EQ(m.length("MEXECC"), c.nxe_b);
        EXPECT_EQ(m.length("MPILE"), 20 * m.get("NPILE"));
        EXPECT_EQ(m.length("SPRDMP"), m.get("NPILE") >= 1 ? c.nel_b : 0);
    }
}

TEST_F(BookingTest, ArraysOfLengthZeroAreFound) {
    MainArray m(200000);
    widths(m);
    m.put({{"NNP", 1}, {"NEL", 1}, {"NMA", 1}, {"NGE", 1}, {"NWMNPC", 2}, {"MXELNP", 2}});
    ASSERT_EQ(book(m), 0);
    for (const char* name : {"MEXFIX", "MEMBIMP", "MELPAS", "SPRDMP", "BLADGEN", "MEXLOA"}) {
        EXPECT_EQ(m.length(name), 0) << name;
        int ierr = 0;
        ARGTIP(m.iw, name, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
    }
}

TEST_F(BookingTest, TooSmallAWorkArrayReportsTheAvailableSpace) {
    MainArray m(60000);
    widths(m);
    m.put({{"NNP", 5000}, {"NEL", 5000}, {"NMA", 1}, {"NGE", 1}, {"NWMNPC", 10000},
           {"MXELNP", 4}, {"NLDCS", 3}});
    EXPECT_EQ(book(m), -1);
    const Lines lines = take_lines(kPrint);
    ASSERT_GE(lines.size(), 2U);
    EXPECT_EQ(lines[lines.size() - 2], " *** ERROR  IN   SESMAN ******");
    EXPECT_EQ(lines.back(), " Available  space  :      60000");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "*** ERROR IN ARBOOK ***"), lines.end());
    // The flag stays as the failing booking left it.
    EXPECT_EQ(DMSPAR(m.iw, 3), 0);
}

TEST_F(BookingTest, LengthsBeyondAnyWorkArrayFailWithoutWrapping) {
    // 2e9 load cases of 2e9 element rows: products far beyond 32 bits, and
    // a product of three that reaches the 64-bit limit.
    MainArray m(200000);
    widths(m);
    m.put({{"NNP", 2000000000}, {"NEL", 2000000000}, {"NLDCS", 2000000000},
           {"MXTPEL", 2000000000}, {"NMA", 1}, {"NGE", 1}, {"MXELNP", 2000000000},
           {"nEcc2Elm", 1}, {"nHin2Elm", 1}});
    EXPECT_EQ(book(m), -1);
    const Lines lines = take_lines(kPrint);
    EXPECT_EQ(lines.back(), " Available  space  :     200000");
    // Nothing was booked with a wrapped length.
    EXPECT_LE(std::max<std::int64_t>(m.length("MNPEX"), 0), 0);
}

TEST_F(BookingTest, DerivedRowsForTheReaders) {
    MainArray m(100000);
    m.put({{"NNP", 4}, {"NEL", 3}, {"NELZON", 2}, {"NNPZON", 2}, {"NPILE", 1}, {"NTRANS", 2}});
    int ierr = 0;
    const ModelRoom r = model_room(m.mstru(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(r.nnp, 6);
    EXPECT_EQ(r.nel, 5);
    EXPECT_EQ(r.nwp, 6);
    EXPECT_EQ(r.ntr, 3);
}

}  // namespace
}  // namespace korvane
