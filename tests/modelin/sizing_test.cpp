#include "modelin/sizing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modelin/qor_sizing.h"
#include "modelin/switches.h"
#include "support/lines.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::Params;
using testing::Store;
using testing::take_lines;

class SizingTest : public testing::PrintCaptured {
protected:
    static int seskey(Store& s, Params& p) {
        int ierr = 0;
        SESKEY(p.words, s.mnumb, s.view(), s.mfirst, s.mlast, kPrint, ierr);
        return ierr;
    }
};

// A SESAM store: four nodes, elements of every counted kind (types that the
// sizing rewrites among them), materials, two GPIPE records of one id, loads
// and refinement, and the control records that add to the model.
Store sesam_store() {
    Store s;
    for (int i = 1; i <= 4; ++i) s.add("GNODE", {100.0 + i, double(i)});
    s.add("GELMNT1", {1, 1, 15, 0, 1, 2});
    s.add("GELMNT1", {2, 2, 10, 0, 2, 3});
    s.add("GELMNT1", {3, 3, 24, 0, 1, 2, 3, 4});
    s.add("GELMNT1", {4, 4, 60, 0, 1, 2, 3, 4});
    s.add("GELMNT1", {5, 5, 3, 0, 2, 3, 4});
    s.add("GELMNT1", {6, 6, 59, 0, 1, 3, 4});
    s.add("GELMNT1", {7, 7, 18, 0, 4});
    s.add("GELMNT1", {8, 8, 70, 0, 1, 2, 3, 4});
    s.add("GELMNT1", {9, 9, 181, 0, 3});
    s.add("GELMNT1", {10, 10, 491, 0, 1, 4});
    s.add("MISOSEL", {1, 2.1e11});
    s.add("MSHGLSP", {2});
    s.add("MGSPRNG", {3});
    s.add("GPIPE", {5, 0.4, 0.5});
    s.add("GPIPE", {5, 0.4, 0.5});
    s.add("GBOX", {6, 1, 1});
    s.add("BGRAV", {1, 0, 0, -9.81});
    s.add("BNLOAD", {2, 0, 1});
    s.add("BNLOAD", {1, 0, 1});
    s.add("BELOAD1", {3, 0, 1});
    s.add("REFINE", {4});
    s.add("REFINE", {6, 1, 2});
    s.add("GUNIVEC", {1, 0, 0, 1});
    s.add("BNTRCOS", {1, 1, 0, 0, 0, 1, 0, 0, 0, 1});
    s.add("GECCEN", {1, 0, 0, 1});
    s.add("GECCEN", {2, 0, 0, 1});
    s.add("BNMASS", {1, 1});
    s.add("BELFIX", {1, 1});
    s.add("GIMPER", {1, 1, 0.001, 0.001});
    s.add("GROUPDEF", {1, 2, 3});
    s.add("GROUPDEF", {2, 4, 5});
    s.add("TDSETNAM", {1});
    s.add("CONNECT", {1, 2});
    s.add("CHJOINT", {1, 2, 3});
    s.add("CHJOINT", {4, 5});
    s.add("WRIJOINT", {1});
    s.add("REMOVE", {2});
    s.add("COMBLOAD", {9, 1, 1.0});
    s.add("NODESET", {1, 101});
    s.add("MEMBER", {1, 0, 5, 7, 8});
    return s;
}

TEST_F(SizingTest, SesamStoreCounts) {
    Store s = sesam_store();
    Params p;
    ASSERT_EQ(seskey(s, p), 0);
    EXPECT_TRUE(take_lines(kPrint).empty());
    struct Expect {
        const char* name;
        std::int32_t value;
    };
    const Expect expected[] = {
        {"INPQOR", 0},  {"NNP", 4},       {"NBEAM", 3},     {"NSPRNG", 2},     {"NSHL4", 2},
        {"NSHL3", 2},   {"NEL70", 1},     {"NQUAD", 0},     {"NMA", 6 + 1},    {"NSCHAR", 1},
        {"NGE", 2},     {"NLDCS", 3}, {"NELZON", 13},   {"NNPZON", 13},    {"NLC", 1},
        {"NTRANS", 1},  {"NECC", 2},      {"NNPMAS", 1},    {"NBLFIX", 1},     {"MXELNP", 7},
        {"NEL", 10 + 1}, {"NWMNPC", 52 + 2}, {"NIMPG", 10 + 1 + 13}, {"MXEGR", 0},
        {"MXGRUP", 3},  {"NwMMGNOD", 12}, {"NwMMGRUP", 7},  {"NwMEGR", 33},    {"nSesSet", 1},
        {"nJoint", 2},  {"iJntWrit", 1},  {"iRemGrup", 1},  {"iRemEcc", 0},    {"nNSet", 1},
        {"NwMNSET", 17}, {"nMembImp", 2}, {"NELConn", 1},   {"NMAConn", 1},    {"NWMPPD", 1},
        {"iShriBou", 1}, {"iWodSpri", 1},
    };
    for (const Expect& e : expected) EXPECT_EQ(p[e.name], e.value) << e.name;
    // The rewritten element types: 10 to 15, 60 to 24, 3 and 59 to 25.
    const std::int64_t first = s.mfirst[29];  // GELMNT1 is identifier 30
    std::vector<double> types;
    for (std::int64_t q = first; q != 0;) {
        types.push_back(s.value(q, 3));
        NXTREC(30, s.mfirst, s.mlast, s.view(), q);
    }
    EXPECT_EQ(types, (std::vector<double>{15, 15, 24, 24, 25, 25, 18, 70, 181, 491}));
}

TEST_F(SizingTest, SesamGeometryIdsCountOnceUnlessSubstructured) {
    Store s = sesam_store();
    s.add("CSUBSTRU", {1});
    Params p;
    ASSERT_EQ(seskey(s, p), 0);
    EXPECT_EQ(p["NGE"], 3);
    EXPECT_EQ(p["MXELNP"], 14);
}

// The switch that gives refined tapered members geometries of their own
// acts for SESAM input: it is decoded before the refinement is sized. Three
// beams, REFINE 4 then 6 on two of them: 13 new elements, 3 + 13 zone
// geometries on top of the 3 geometry records of a substructured model.
TEST_F(SizingTest, SesamRefinementGeometriesCountWhenTheSwitchIsOn) {
    struct Case {
        const char* what;
        bool substructured, switch_on;
        std::int32_t nge;
    };
    const Case cases[] = {
        {"switch on", true, true, 3 + 16},
        {"switch off", true, false, 3},
        {"distinct ids only without CSUBSTRU", false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s = sesam_store();
        if (c.substructured) s.add("CSUBSTRU", {1});
        if (c.switch_on) s.add("SWITCHES", {300, 308, 1});
        Params p;
        ASSERT_EQ(seskey(s, p), 0);
        EXPECT_EQ(p["iConRefn"], c.switch_on ? 1 : 0);
        EXPECT_EQ(p["NELZON"], 13);
        EXPECT_EQ(p["NGE"], c.nge);
    }
}

TEST_F(SizingTest, SesamWithoutMaterialsOrWithAnIllegalType) {
    {
        Store s;
        s.add("GNODE", {1, 1});
        s.add("GPIPE", {1, 0.4, 0.5});
        Params p;
        EXPECT_EQ(seskey(s, p), -1);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"", "  *** ERROR IN SesamKey ***", "      NO  MATERIALS SPECIFIED ",
                         "      LEAVING SesamKey", "", "", "", "", "  *** ERROR IN SESKEY ***"}));
    }
    {
        Store s;
        s.add("GNODE", {1, 1});
        s.add("GELMNT1", {1, 1, 33, 0, 1});
        Params p;
        EXPECT_EQ(seskey(s, p), -1);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"*ERROR* in routine ", "SesamK", "Illegal ELEM.-type value ",
                         "Illegal value     =        33", "", "  *** ERROR IN SesamKey ***", "",
                         "  *** ERROR IN SESKEY ***"}));
    }
}

TEST_F(SizingTest, MixedInputNamesTheFirstSesamIdentifierInItsOrder) {
    Store s;
    s.add("BNLOAD", {1, 1, 1}).add("GNODE", {1, 1});
    int ierr = 0;
    QORMIX(s.mnumb, kPrint, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    const Lines lines = take_lines(kPrint);
    ASSERT_EQ(lines.size(), 14U);  // on the print unit and again on the terminal unit
    EXPECT_EQ(lines[5], "   Data given under SESAM identifier:  *GNODE* ");
    EXPECT_EQ(lines[7], "   QOR   identifier(s)              :  *NODE* ");
    EXPECT_EQ(lines[11], lines[5]);
}

TEST_F(SizingTest, MixedFormatsAreRejected) {
    {
        Store s;
        s.add("NODE", {1, 0, 0, 0}).add("GNODE", {1, 1});
        Params p;
        EXPECT_EQ(seskey(s, p), -1);
        EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN SESKEY ***", "",
                                             "  *SESAM* format and *QOR* format are mixed! "}));
    }
    {
        Store s;
        s.add("NODE", {1, 0, 0, 0}).add("BNLOAD", {1, 1, 1}).add("BNMASS", {1, 1});
        Params p;
        EXPECT_EQ(seskey(s, p), -1);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"", "  *** ERROR IN QORMIX ***", "", "",
                         "   QOR and SESAM input are mixed !!            ",
                         "   Data given under SESAM identifier:  *BNLOAD* ",
                         "   must be given under                        ",
                         "   QOR   identifier(s)              :  *NODELOAD* ", "   Record : BNLOAD 1 1 1", "",
                         "  *** ERROR IN QORKEY ***", "", "  *** ERROR IN SESKEY ***"}));
    }
}

// A structure file: nodes, beams (one to a node that is not there), shells,
// a material, geometries (one tapered pipe) and loads.
Store qor_store() {
    Store s;
    s.add("NODE", {1, 0, 0, 0}).add("NODE", {2, 1, 0, 0}).add("NODE", {3, 2, 0, 0});
    s.add("NODE", {5, 2, 1, 0});
    s.add("BEAM", {10, 1, 2, 1, 1}).add("BEAM", {11, 2, 3, 1, 1}).add("BEAM", {12, 3, 99, 1, 1});
    s.add("QUADSHEL", {20, 1, 2, 3, 5, 1, 2});
    s.add("TRISHELL", {21, 1, 2, 99, 1, 2});
    s.add("ELASTIC", {1, 2.1e11, 0.3, 7850});
    s.add("PIPE", {1, 0.5, 0.02, 0, 0, 0.3});
    s.add("PIPE", {3, 0.5, 0.02, 0, 0, 0.0});
    s.add("PIPE", {4, 0.5, 0.02, 0, 0});
    s.add("PLTHICK", {2, 0.01});
    s.add("NODELOAD", {1, 2, 0, 0, -1});
    s.add("NODELOAD", {1, 3, 0, 0, -1});
    s.add("BEAMLOAD", {7, 10, 0, 0, -1});
    s.add("GRAVITY", {3, 0, 0, -9.81});
    return s;
}

TEST_F(SizingTest, StructureFileCounts) {
    Store s = qor_store();
    Params p;
    ASSERT_EQ(seskey(s, p), 0);
    EXPECT_TRUE(take_lines(kPrint).empty());
    struct Expect {
        const char* name;
        std::int32_t value;
    };
    const Expect expected[] = {
        {"INPQOR", 1}, {"NNP", 4},     {"NBEAM", 3},   {"NSHL4", 1},   {"NSHL3", 1},
        {"NEL", 5},    {"NMA", 1},     {"NGE", 4},     {"NLDCS", 3},   {"MXLDCX", 7},
        {"NWMNPC", 13}, {"MXELNP", 4}, {"NELLOA", 5},  {"NNPLOA", 4},  {"nCones", 1},
        {"NQUAD8", 0}, {"NELZON", 0},  {"NWMPPD", 1},  {"MXGEPR", 0},  {"iDoubNod", 0},
    };
    for (const Expect& e : expected) EXPECT_EQ(p[e.name], e.value) << e.name;
}

TEST_F(SizingTest, StructureFileNodesGivenTwice) {
    {
        Store s = qor_store();
        s.add("NODE", {2, 0, 0, 0});
        Params p;
        EXPECT_EQ(seskey(s, p), -1);
        const Lines lines = take_lines(kPrint);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6),
                  (Lines{"", "  *** ERROR IN QORNPX ***", "", "",
                         "   Error during read of \"NODE\" input ",
                         "   Doubly defined node                :          2"}));
    }
    {
        Store s = qor_store();
        s.add("NODE", {2, 0, 0, 0});
        s.add("SWITCHES", {31, 1});
        Params p;
        ASSERT_EQ(seskey(s, p), 0);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{"", "   *** WARNING **  Doubly defined node  :          2"}));
        EXPECT_EQ(p["NNP"], 5);
        EXPECT_EQ(p["iDoubNod"], 1);
    }
}

TEST_F(SizingTest, LoadCasesUpToTheirLimit) {
    for (int count : {10001, 10002}) {
        Store s(200000);
        s.add("NODE", {1, 0, 0, 0}).add("PIPE", {1, 0.5, 0.02});
        for (int c = 1; c <= count; ++c) s.add("NODELOAD", {double(c), 1, 0, 0, 1});
        Params p;
        const int ierr = seskey(s, p);
        if (count == 10001) {
            EXPECT_EQ(ierr, 0);
            EXPECT_EQ(p["NLDCS"], 10001);
        } else {
            EXPECT_EQ(ierr, -1);
            EXPECT_EQ(take_lines(kPrint),
                      (Lines{"", "  *** ERROR IN QORKEY ***", "      Too many LoadCases. Max =     10001",
                             "   Record : NODELOAD 10002 1 0 0 1", "", "  *** ERROR IN SESKEY ***"}));
        }
    }
}

TEST_F(SizingTest, ACountBeyond32BitsFailsTheSizing) {
    Store s;
    s.add("GNODE", {1, 1}).add("GNODE", {2, 2});
    for (int e = 1; e <= 5; ++e) s.add("GELMNT1", {double(e), double(e), 15, 0, 1, 2});
    s.add("MISOSEL", {1}).add("GPIPE", {1, 0.4, 0.5});
    s.add("REFINE", {2.0e9});
    Params p;
    EXPECT_EQ(seskey(s, p), -1);
    const Lines lines = take_lines(kPrint);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "      Count too large for NELZON :           9999999995"),
              lines.end());
    EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
              (Lines{"", "  *** ERROR IN SesamKey ***", "", "  *** ERROR IN SESKEY ***"}));
    EXPECT_EQ(p["NELZON"], 0);  // nothing stored
}

TEST_F(SizingTest, RefinementZones) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> refine;
        std::int64_t nelzon, ngezon;
    };
    const Case cases[] = {
        {"every beam in four", {{4}}, 30, 40},
        {"then two listed beams in six", {{4}, {6, 17, 21}}, 34, 44},
        {"the numbering record is passed over", {{-987, 5000}, {3}}, 20, 30},
        {"no refinement", {}, 0, 0},
        {"fewer than one part makes nothing", {{0}}, 0, 10},
        // A record of fewer parts takes no room back: a later record may
        // split the same beams again (17 in ten: nine parts more).
        {"listed beams in fewer parts than every beam", {{4}, {2, 17, 21}}, 30, 40},
        {"a beam in none, then in ten", {{0, 17, 21}, {10, 17}}, 9, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        for (const auto& r : c.refine) s.add("REFINE", r);
        std::int64_t nelzon = -1, nnpzon = -1, ngezon = -1;
        int ierr = 0;
        ZONSIZ(s.view(), s.mfirst, s.mlast, 10, nelzon, nnpzon, ngezon, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(nelzon, c.nelzon);
        EXPECT_EQ(nnpzon, c.nelzon);
        EXPECT_EQ(ngezon, c.ngezon);
    }
}

TEST_F(SizingTest, SuperelementNodes) {
    std::vector<std::int32_t> count(5, 0);
    std::vector<double> nodes{1, 2, 3, 4};
    std::int64_t nwords = 7, nmat = 0;
    int ierr = 0;
    count_superelement_element_nodes(RealView(nodes), 8, count, nwords, nmat, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(nwords, 11);
    EXPECT_EQ(count, (std::vector<std::int32_t>{1, 1, 1, 1, 0}));
    count_superelement_element_nodes(RealView(nodes), 4, count, nwords, nmat, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN GEKEY1 ***", "", "",
                                         "   Too few parameters given for substructure element "}));
    nodes[2] = 0;
    ierr = 0;
    count_superelement_element_nodes(RealView(nodes), 8, count, nwords, nmat, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint).back(), "   Illegal node number for substructure element ");
}

TEST_F(SizingTest, PilesAndSoil) {
    Store s;
    s.add("PILE", {1, 1, 2, 7, 1, 3}).add("PILE", {2, 3, 4, 7, 1, 3});
    s.add("PILEGEO", {3, 1, 1.0, 0.02, 0});
    // Format type 2, 21 values: 5 layers, and room for a generated profile.
    std::vector<double> soil(21, 1.0);
    soil[1] = 2;
    soil[2] = -80.0;
    s.add("SOILCHAR", soil);
    Params p;
    p.put("NWMNPC", 10);
    p.put("MXELNP", 4);
    int ierr = 0;
    sizing::PileRunning running;
    PILSIZ(p.words, s.mnumb, s.view(), s.mfirst, s.mlast, 1, running, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    struct Expect {
        const char* name;
        std::int32_t value;
    };
    const Expect expected[] = {
        {"NPILE", 2},   {"NNPPIL", 12}, {"NELPIL", 26}, {"NECPIL", 2},  {"NGEPIL", 3},
        {"MXSOIL", 32}, {"NTRPIL", 2},  {"NMAPIL", 67}, {"NSOIL", 2},   {"NLCPIL", 0},
        {"MXPILG", 5},  {"NWMNPC", 62}, {"MXELNP", 7},  {"NELLOA", 26}, {"NNPLOA", 12},
        {"MXMAPR", 37},
    };
    for (const Expect& e : expected) EXPECT_EQ(p[e.name], e.value) << e.name;
    EXPECT_DOUBLE_EQ(p.real("Z_Mud"), -80.0);

    // Format type 1 with 21 values has 3 layers, and no generated profile.
    Store s1;
    s1.add("PILE", {1, 1, 2, 7, 1, 3});
    soil[1] = 1;
    s1.add("SOILCHAR", soil);
    s1.add("PILEGEO", {3, 1, 1.0, 0.02, 0});
    PILSIZ(p.words, s1.mnumb, s1.view(), s1.mfirst, s1.mlast, 1, running, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p["NSOIL"], 1);
    EXPECT_EQ(p["MXSOIL"], 22);  // max(21, 5·3 + 6) + 1
    EXPECT_EQ(p["NNPPIL"], 4);   // (3 + 1) layers of one segment

    // A pipe bundle needs its pipe count; the record is named.
    s1.add("PILEGEO", {4, 2, 1.0, 0.02});
    PILSIZ(p.words, s1.mnumb, s1.view(), s1.mfirst, s1.mlast, 1, running, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN PILSIZ ***", "", "", "   Error during read of *PILEGEO *  input: ",
                     "   Too few parameters given      :          4", "   Record : PILEGEO 4 2 1 0.02"}));
}

TEST_F(SizingTest, PrescribedMotions) {
    Store s;
    s.add("NODEDISP", {4, 12, 123, 0.1, 0.2, 0.3});
    s.add("BNDISPL", {5, 1, 1, 1});
    s.add("VESSEL", {1, 2, 3});
    s.add("NODEACC", {4, 13, 1, 0.5});
    sizing::LoadCaseList list(10);
    Params p;
    int ierr = 0;
    PDISIZ(p.words, s.mnumb, s.view(), s.mfirst, s.mlast, 1, list, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p["NLDCS"], 2);
    EXPECT_EQ(p["MXLDCX"], 5);
    EXPECT_EQ(p["NWPRDI"], 5 + 8 + 8 + 3);
    EXPECT_EQ(p["NPDOF"], 3 + 6 + 6 + 1);
    EXPECT_EQ(p["NWMPPD"], 2 + 1 + 1 + 1);
    EXPECT_EQ(p["NTHINT"], 2);

    Store bad;
    bad.add("PILE", {1}).add("SOILCHAR", {1, 1, 0, 1, 1, 1}).add("SOILDISP", {3, 4, 1, 1});
    PDISIZ(p.words, bad.mnumb, bad.view(), bad.mfirst, bad.mlast, 1, list, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN PDISIZ ***", "", "", "   Error during read of *SOILDISP*  input: ",
                     "   Load Case Number                :          3",
                     "   Illegal Type                    :          4"}));
}

TEST_F(SizingTest, Switches) {
    struct Case {
        const char* what;
        std::vector<std::vector<double>> records;
        std::vector<std::pair<const char*, std::int32_t>> expected;
        int ierr;
    };
    const Case cases[] = {
        {"defaults", {}, {{"iShriBou", 1}, {"iWodSpri", 1}, {"iDoubNod", 0}, {"iMeshQ4", 0}}, 0},
        {"304 with one value", {{300, 304, 1}}, {{"iDelNons", 1}, {"iDelRotM", 0}}, 0},
        {"304 with two values", {{300, 304, 1, 1}}, {{"iDelNons", 1}, {"iDelRotM", 1}}, 0},
        {"31 1 alone", {{31, 1}}, {{"iDoubNod", 1}}, 0},
        {"31 1 0", {{31, 1, 0}}, {{"iDoubNod", 0}}, 0},
        {"crazy rig", {{151, 152, 154, 2.5}}, {{"iCrazyRg", 1}}, 0},
        {"crazy rig without its value", {{151, 152, 154}}, {}, -1},
        {"302 without its value", {{300, 302}}, {}, -1},
        {"unknown group", {{999, 1}}, {{"iShriBou", 1}}, 0},
        {"the later record wins", {{300, 306, 1}, {300, 306, 0}}, {{"iWoodSW", 0}}, 0},
        {"207 at most 200", {{200, 207, 200}}, {}, -1},
        {"a record without values", {{}}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        for (const auto& r : c.records) s.add("SWITCHES", r);
        Params p;
        p.put("iShriBou", 77);
        int ierr = 0;
        Pro_Switches(s.view(), s.mfirst, s.mlast, p.words, s.mnumb, kPrint, ierr);
        EXPECT_EQ(ierr, c.ierr);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(p[name], value) << name;
        const Lines lines = take_lines(kPrint);
        if (c.ierr != 0) {
            EXPECT_EQ(p["iShriBou"], 77);  // nothing put
            ASSERT_GE(lines.size(), 2U);
            EXPECT_EQ(lines[1], "  *** ERROR IN Pro_Switches  ***");
        }
    }
    Store s;
    s.add("SWITCHES", {151, 152, 154, 2.5});
    Params p;
    int ierr = 0;
    Pro_Switches(s.view(), s.mfirst, s.mlast, p.words, s.mnumb, kPrint, ierr);
    EXPECT_DOUBLE_EQ(p.real("CrazyRig"), 2.5);
    EXPECT_DOUBLE_EQ(p.real("CrazySft"), 0.0);
    Store few;
    few.add("SWITCHES", {300, 302});
    Pro_Switches(few.view(), few.mfirst, few.mlast, p.words, few.mnumb, kPrint, ierr);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN Pro_Switches  ***", "", "",
                     "   Error during read of *SWITCHES*  input: ",
                     "   Too few parameters given      :          2", "   Record : SWITCHES 300 302"}));
}

TEST_F(SizingTest, MeshingWoodAndHinges) {
    Params p;
    p.put("iMeshQ4", 1);
    Store s;
    s.add("MESHQUAD", {3, 2});
    std::int64_t del = 0, dnp = 0;
    int ierr = 0;
    MQ4SIZ(p.words, s.mnumb, {s.view(), s.mfirst, s.mlast}, 1, 10, del, dnp, kPrint, ierr);
    EXPECT_EQ(del, 50);
    EXPECT_EQ(dnp, 120);
    s.add("MESHQUAD", {2, 2, 17});
    MQ4SIZ(p.words, s.mnumb, {s.view(), s.mfirst, s.mlast}, 1, 10, del, dnp, kPrint, ierr);
    EXPECT_EQ(del, 48);
    EXPECT_EQ(dnp, 117);
    EXPECT_EQ(ierr, 0);

    AddedItems wood;
    WoodSiz(0, 10, 2, 3, wood, 1, kPrint, ierr);
    EXPECT_EQ(wood.nodes, 40);
    EXPECT_EQ(wood.elements, 40);
    EXPECT_EQ(wood.materials, 422);

    // Beam 1 released at end 1; beam 2 released at end 1 too, but its node is a joint.
    Store h;
    h.add("BEAM", {1, 10, 20, 1, 1}).add("BEAM", {2, 20, 30, 1, 1}).add("CHJOINT", {20});
    h.add("BEAMHING", {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1});
    h.add("BEAMHING", {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2});
    std::int64_t nnph = 0, nelh = 0, nmah = 0;
    int iflag = 1;
    qorkey_h2e({h.view(), h.mfirst, h.mlast}, p.words, 1, nnph, nelh, nmah, iflag, kPrint, ierr);
    EXPECT_EQ(iflag, 1);
    EXPECT_EQ(nnph, 1);
    EXPECT_EQ(nelh, 1);
    EXPECT_EQ(nmah, 1);
}

TEST_F(SizingTest, BladesAndRaoMaterials) {
    Store s;
    s.add("BLADEGEN", {1, 4}).add("BLADEGEN", {2}).add("BLADEGEN", {3, 5});
    std::int64_t nelb = 0, nnpb = 0;
    int ierr = 0;
    BladSiz(s.view(), s.mfirst, s.mlast, 0, nelb, nnpb, kPrint, ierr);
    EXPECT_EQ(nelb, 13);  // the record without a count repeats the previous one
    EXPECT_EQ(nnpb, 13);

    Store r;
    r.add("MATERIAL", {1, 20, 2, 3}).add("MATERIAL", {2, 1, 7, 7});
    Params p;
    RAOSIZ(p.words, r.mnumb, r.view(), r.mfirst, r.mlast, 1, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(p["NwRaoRw"], 3 + 24 * 6 + 2000);
    EXPECT_EQ(p["nRAOPack"], 1);
}

}  // namespace
}  // namespace korvane
