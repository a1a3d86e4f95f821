// Groups through the command steps: every GROUPDEF kind, the nodes of the
// groups and GROUPNOD, the names, SESAM element sets, the refusals, and the
// ready-made GroupDef records of MKGROUP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/groupdef_print.h"
#include "sets_fixture.h"

namespace korvane {
namespace {

using testing::error_lines;
using testing::kPrint;
using testing::Lines;
using testing::SetsModel;
using testing::take_lines;

const std::string kGroupHeading = "   Error during read of \"GROUPDEF\" input ";

struct KindCase {
    const char* record;  // the GROUPDEF record of group 7 (after earlier records)
    std::vector<Word> elements;
    const char* name;    // its default name
};

TEST(Groups, EveryKind) {
    const KindCase cases[] = {
        {"GROUPDEF 7 1 102 101 102", {102, 101, 102}, "Element Group no        7"},
        {"GROUPDEF 7 2 8 7", {103, 104, 101, 102, 105}, "Material Group no        7"},
        {"GROUPDEF 7 3 4 4", {102, 104, 105, 102, 104, 105}, "Geometry Group no        7"},
        {"GROUPDEF 7 4 0", {}, "Coordinate Group no        7"},
        {"GROUPDEF 1 1 105\nGROUPDEF 7 5 1 1", {105, 105}, "Group of Groups no        7"},
        {"GROUPDEF 7 6 101 105 2", {101, 103, 105}, "Generated Element Group no        7"},
        {"GROUPDEF 7 6 105 101 -2 102 102 1", {105, 103, 101, 102}, "Generated Element Group no        7"},
        {"GROUPDEF 7 6 105 101 2", {}, "Generated Element Group no        7"},
        {"GROUPDEF 7 7 4 7 4 8", {102, 105, 104}, "Geo.And.Mat Group no        7"},
        {"GROUPDEF 7 8 4 7", {104}, "Geo.Not.Mat Group no        7"},
        {"GROUPDEF 7 9 7 4", {101}, "Mat.Not.Geo Group no        7"},
        {"GROUPDEF 7 21 0 0 0 0 10 0 0", {101, 102}, ""},
        {"GROUPDEF 7 21 0 0 0 0 10 0 0 0 0 0 20 0 0 0", {101, 101, 102, 102}, ""},
        {"GROUPDEF 7 22 -1 -1 -1 11 11 1", {101, 102, 103, 104}, ""},
        {"GROUPDEF 7 22 -1 -1 -1 11 11 1 6 -1 -1 8 1 1", {101, 102, 102, 103, 104}, ""},
        {"GROUPDEF 7 24 0 10 20", {101, 102}, ""},
        {"GROUPDEF 7 25 101 2 103", {101, 102, 103}, ""},
        {"GROUPDEF 7 25 101 1 103 105", {101, 105}, ""},
        {"NODESET 1 1 7 10 50 20\nGROUPDEF 7 26 1", {101, 102}, ""},
    };
    for (const KindCase& c : cases) {
        SetsModel m;
        m.control(std::string(c.record) + "\n");
        m.prepare();
        ASSERT_EQ(m.run(), 0) << c.record << "\n" << unit_take(kPrint);
        unit_take(kPrint);
        const std::int32_t g = m.get("NELGRP");
        EXPECT_EQ(m.get("NGRUP"), g);
        EXPECT_EQ(m.members("MPMEGR", "MEGR", g, "MELEX"), c.elements) << c.record;
        EXPECT_EQ(m.row_name("ICEGR", g), c.name) << c.record;
        EXPECT_EQ(m.row_name("ICGRUP", g), c.name) << c.record;
    }
}

TEST(Groups, DefiningValuesNodesAndGroupnod) {
    SetsModel m;
    m.control("GROUPDEF 7 1 102 101\n"
              "GROUPDEF 8 22 -1 -1 -1 11 11 1\n"
              "GROUPNOD 7 60 60 10\n"
              "GROUPNOD 7 30\n"         // a second record of group 7: not used
              "GROUPNOD 99 10\n"        // no group 99
              "NAME GROUP 7 Legs and braces\n"
              "NAME GR 8 A_very_long_first_word_of_the_name second word third\n");
    m.prepare();
    ASSERT_EQ(m.run(), 0);
    // The long name's words are read whole and the name cut at the 40
    // characters a group name holds, the cut told.
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  Warning !  GROUPNOD record not used, Group ID   :         7", "",
                                         "  Warning !  GROUPNOD record not used, Group ID   :        99",
                                         "  Warning !  NAME GR 8: name cut to 40 characters: "
                                         "A_VERY_LONG_FIRST_WORD_OF_THE_NAME SECON"}));
    EXPECT_EQ(m.words("MPMGRP"), (std::vector<Word>{1, 5, 13}));
    EXPECT_EQ(std::vector<Word>(m.ints("MMGRUP").begin(), m.ints("MMGRUP").begin() + 12),
              (std::vector<Word>{7, 1, 102, 101, 8, 22, -1, -1, -1, 11, 11, 1}));
    // The nodes of the elements, each once, then the GROUPNOD nodes as given.
    EXPECT_EQ(m.members("MPGNOD", "MMGNOD", 1, "MNPEX"), (std::vector<Word>{50, 20, 10, 60, 60, 10}));
    EXPECT_EQ(m.members("MPGNOD", "MMGNOD", 2, "MNPEX"), (std::vector<Word>{10, 50, 20, 30, 40}));
    EXPECT_EQ(m.row_name("ICEGR", 1), "LEGS AND BRACES");
    EXPECT_EQ(m.row_name("ICEGR", 2), "A_VERY_LONG_FIRST_WORD_OF_THE_NAME SECON");
    EXPECT_EQ(m.row_name("ICGRUP", 1), "Element Group no        7");
}

TEST(Groups, SesamElementSets) {
    SetsModel m;
    m.control("TDSETNAM 4 3 107 0\n"
              "        Columns\n"
              "TDSETNAM 4 5 107 0\n"
              "        Nodes_only\n"
              "TDSETNAM 4 2 107 0\n"
              "        LD_beams\n"
              "GSETMEMB 8 2 1 2 0 3 4 5\n"
              "GSETMEMB 6 3 1 2 0 1\n"
              "GSETMEMB 6 5 1 1 0 2\n"   // a set of nodes adds no group
              "GSETMEMB 7 3 2 2 0 2 1\n"
              "GROUPDEF 9 1 101\n"
              "GROUPNOD 3 60\n"
              "NAME GROUP 2 Beams\n");
    m.prepare();
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{std::string(52, ' '), " ===================================================",
                     " = Element Group(s) decoded from TDSETNAM/GSETMEM. =",
                     " = Refer to the Group Id below in connection with  =",
                     " = input to Pelix.                                 =",
                     " ===================================================", std::string(52, ' '),
                     "           Group ID       Set Name", "                3          COLUMNS         ",
                     "                2          LD_BEAMS        "}));
    EXPECT_EQ(m.get("NELGRP"), 3);
    EXPECT_EQ(m.members("MPMEGR", "MEGR", 1, "MELEX"), (std::vector<Word>{101, 102, 101}));
    EXPECT_EQ(m.members("MPMEGR", "MEGR", 2, "MELEX"), (std::vector<Word>{103, 104, 105}));
    EXPECT_EQ(m.members("MPMEGR", "MEGR", 3, "MELEX"), (std::vector<Word>{101}));
    EXPECT_EQ(m.members("MPGNOD", "MMGNOD", 1, "MNPEX"), (std::vector<Word>{10, 50, 20, 60}));
    EXPECT_EQ(std::vector<Word>(m.ints("MPMGRP").begin(), m.ints("MPMGRP").begin() + 4),
              (std::vector<Word>{1, 2, 3, 6}));
    EXPECT_EQ(m.row_name("ICEGR", 1), "COLUMNS");
    EXPECT_EQ(m.row_name("ICEGR", 2), "BEAMS");
    EXPECT_EQ(m.row_name("ICGRUP", 1), "");
}

struct ErrorCase {
    const char* records;
    Lines details;
    std::string heading = kGroupHeading;
    std::string routine = "Pro_Grup";
};

TEST(Groups, Refusals) {
    const std::string old = "   Error during read of *GROUPDEF*  input: ";
    const ErrorCase cases[] = {
        {"GROUPDEF 7 1", {"   Too few parameters specified          :          1"}},
        {"GROUPDEF 7 1 101\nGROUPDEF 7 1 102", {"   Doubly Defined Group ID               :          7"}},
        {"GROUPDEF 7 5 8\nGROUPDEF 8 1 101", {"   Nonexsisting Group ID                 :          8"}},
        {"GROUPDEF 7 5 -8", {"   Illegal external Group    ID          :         -8"}},
        {"GROUPDEF 7 1 101 109", {"   Illegal external element number       :        109"}},
        {"GROUPDEF 7 6 101 109 1", {"   Illegal external element number       :        106"}},
        {"GROUPDEF 7 6 101 103 0", {"   Increment 0 in the From-to-inc list   :          0"}},
        {"GROUPDEF 7 6 101 103", {"   Too few parameters in the From-to-inc list "}},
        {"GROUPDEF 7 2 0", {"   Illegal external Material ID          :          0"}},
        {"GROUPDEF 7 2 9", {"   Nonexsisting external Material ID     :          9"}},
        {"GROUPDEF 7 3 -1", {"   Illegal external Geometry ID          :         -1"}},
        {"GROUPDEF 7 3 5", {"   Nonexsisting external Geometry ID     :          5"}},
        {"GROUPDEF 7 7 5 0", {"   Illegal external Material ID          :          0"}},
        {"GROUPDEF 7 7 5 9", {"   Nonexsisting external Geometry ID     :          5"}},
        {"GROUPDEF 7 9 9 5", {"   Nonexsisting external Material ID     :          9"}},
        {"GROUPDEF 7 7 4", {"   Too few parameters specified          :          2"}},
        {"GROUPDEF 7 8 4 7 4", {"   Too few parameters specified          :          4"}},
        {"GROUPDEF 7 21 0 0 0 1 1", {"   Too few parameters specified          :          6"}},
        {"GROUPDEF 7 21 0 0 0 1 1 1 2 2 2 3",
         {"   Too few parameters specified          :         12", "   Expected number of param              :         15"}},
        {"GROUPDEF 7 22 0 0 0 1 1",
         {"   Too few parameters specified          :          7", "   Expected number of param              :          8"}},
        {"GROUPDEF 7 22 0 0 0 1 1 1 2 2 2",
         {"   Too few parameters specified          :         11", "   Expected number of param              :         14"}},
        {"GROUPDEF 7 24 0 10", {"   Too few parameters specified          :          3"}},
        {"GROUPDEF 7 24 0 10 77", {"   Illegal external node    number       :         77"}, old},
        {"GROUPDEF 7 25 101 1", {"   Too few parameters specified          :          3"}},
        {"GROUPDEF 7 25 101 1 999", {"   Illegal external element number       :        999"}},
        {"GROUPDEF 7 26 0", {"   Illegal nSet  ID number :          0"}, old},
        {"GROUPDEF 7 26 4", {"   Nonexisiting  nSet ID number :          4"}, old},
        {"GROUPDEF 7 10 1", {"   Illegal Input Format Type             :         10"}},
        {"GROUPDEF 7 1 101\nGROUPNOD 7", {"   Too few parameters specified          :          0"},
         "   Error during read of \"GROUPNOD\" input "},
        {"GROUPDEF 7 1 101\nGROUPNOD 7 10 0", {"   Illegal external node    number       :          0"},
         "   Error during read of *GROUPNOD*  input: "},
        {"GROUPDEF 7 1 101\nNAME GROUP 6 X",
         {"   Nonexsisting Group ID                 :          6", "   Record : NAME GROUP 6 X (line 2 of ctl.fem)", "", "  *** ERROR IN Pro_Grup ***"},
         "   Error during read of \"NAME            \" input ", "Pro_Name_Grup"},
        {"NAME GROUP 6 X",
         {"   Nonexsisting Group ID                 :          6", "   Record : NAME GROUP 6 X (line 1 of ctl.fem)", "", "  *** ERROR IN Pro_Grup ***"},
         "   Error during read of \"NAME            \" input ", "Pro_Name_Grup"},
        {"NAME GROUP",
         {"   Too few parameters specified          :          0", "   Record : NAME GROUP (line 1 of ctl.fem)", "", "  *** ERROR IN Pro_Grup ***"},
         "   Error during read of \"NAME            \" input ", "Pro_Name_Grup"},
        {"TDSETNAM 4 3 107 0\n  Deck\nGSETMEMB 5 3 1 2\n",
         {"   Too few parameters specified          :          3", "   Record : GSETMEMB 5 3 1 2"},
         "   Error during read of \"GSETMEMB\" input ",
         "Pro_SesSet"},
        // A set named twice became two groups of one id, which the
        // structure file written from them refused; the second is named
        // with its line.
        {"TDSETNAM 4 3 107 0\n  Deck\nTDSETNAM 4 3 107 0\n  Top\nGSETMEMB 6 3 1 2 0 1\n",
         {"   Set reference given twice          :          3", "   Record : TDSETNAM 4 3 107 0 TOP (line 3 of ctl.fem)"},
         "   Error during read of \"TDSETNAM\" input ",
         "Pro_SesSet"},
        {"TDSETNAM 4 3 107 0\n  Deck\nGSETMEMB 8 3 1 2 0 1 6 2\n",
         {"   Element outside the model, Set / Elem :          3         6", "   Record : GSETMEMB 8 3 1 2 0 1 6 2"},
         "   Error during read of \"GSETMEMB\" input ", "Pro_SesSet"},
    };
    for (const ErrorCase& c : cases) {
        SetsModel m;
        m.control(std::string(c.records) + "\n");
        m.prepare();
        EXPECT_EQ(m.run(), -1) << c.records;
        Lines expected = error_lines(c.routine, c.heading, c.details);
        if (c.routine == "Pro_SesSet") expected.insert(expected.end() - 3, {"", "  *** ERROR IN Pro_Grup ***"});
        EXPECT_EQ(take_lines(kPrint), expected) << c.records;
    }
}

// ---- MKGROUP ----

TEST(Groups, ReadyMadeGroupdefRecords) {
    SetsModel m;
    m.control("MKGROUP 1 100 1\n"
              "MKGROUP 2 4 2 1\n"   // materials 7 (7/4 = 1) and 8 (8/4 = 2)
              "MKGROUP 3 1 5 4\n"
              "MKGROUP 4 1 1\n");   // another kind prints nothing
    m.prepare();
    ASSERT_EQ(m.run(), 0);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "", " GroupDef      1 Elem ", "                             101",
                     "                             102", "                             103",
                     "                             104", "                             105", "", "",
                     " GroupDef      2 Mat  ", "                               8", "", "",
                     " GroupDef      1 Mat  ", "                               7", "", "",
                     " GroupDef      4 Geo  ", "                               4"}));
}

TEST(Groups, ReadyMadeGroupdefRefusals) {
    const std::string heading = "   Error during read of \"MKGROUP \" input ";
    const ErrorCase cases[] = {
        {"MKGROUP 1 100", {"   Too few parameters given      :          2"}, heading, "Pro_MkGrup"},
        {"MKGROUP 1 100 2 0", {"   Illegal Indx                          :          0"}, heading, "Pro_MkGrup"},
        {"MKGROUP 1 0 1", {"   Divisor of the ids is 0               :          0"}, heading, "Pro_MkGrup"},
    };
    for (const ErrorCase& c : cases) {
        SetsModel m;
        m.control(std::string(c.records) + "\n");
        m.prepare();
        EXPECT_EQ(m.run(), -1) << c.records;
        EXPECT_EQ(take_lines(kPrint), error_lines(c.routine, c.heading, c.details)) << c.records;
    }
}

TEST(Groups, QuotientSelection) {
    const std::vector<Word> ids{3000, 3999, 4000, 2999, -3500, 3500};
    std::vector<Word> out;
    int ierr = 0;
    SELIDDIV(ids, 1000, 3, out, 10, ierr);
    EXPECT_EQ(out, (std::vector<Word>{3000, 3999, 3500}));
    SELIDDIV(ids, -1000, 3, out, 10, ierr);
    EXPECT_EQ(out, (std::vector<Word>{-3500}));
    EXPECT_EQ(ierr, 0);
    SELIDDIV(ids, 1000, 3, out, 2, ierr);
    EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace korvane
