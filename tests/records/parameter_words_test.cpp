#include "records/parameter_words.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "datastore/units.h"
#include "reader_support.h"
#include "records/free_format.h"

namespace korvane {
namespace {

struct Expected {
    const char* identifier;
    int position;
    const char* word;
    int value;
};

// Every word of the table with the number it stands for: the number a
// command handler or reader acts on where one does, the program's own choice
// where nothing reads it. Words spelled as the writers and generators write
// them are upper-cased and cut to 8 characters.
constexpr Expected kExpected[] = {
    // Structure-file refinement: the numbering-offset marker.
    {"REFINE", 1, "IDREFINE", -987},
    // Analysis-program records written by the generators.
    {"ACTIVELM", 1, "TIME", 1},
    {"TIMEHIST", 2, "CONSTINC", 1},
    {"TIMEHIST", 2, "POINTS", 2},
    {"DYNRES_E", 1, "MULTFORC", 1},
    {"BEAMTYPE", 1, "RISER", 1},
    {"BEAMTYPE", 1, "LENCONTR", 2},
    {"BEAMTYPE", 2, "ELEMENT", 1},
    {"BEAMTYPE", 2, "MATERIAL", 2},
    {"DAMAGE", 1, "LENGTHCO", 1},
    {"DAMAGE", 4, "MATERIAL", 2},
    {"NONHYDRO", 1, "GEOMETRY", 3},
    // Soil materials: soil and load types as the soil report names them.
    {"API_SOIL", 2, "SOFTCLAY", 1},
    {"API_SOIL", 2, "STIFCLAY", 2},
    {"API_SOIL", 2, "SAND", 3},
    {"API_SOIL", 2, "SILT", 4},
    {"API_SOIL", 3, "STATIC", 1},
    {"API_SOIL", 3, "CYCLIC", 2},
    {"DISCSOIL", 2, "CLAY", 1},
    {"DISCSOIL", 2, "SAND", 2},
    {"DISCSOIL", 3, "STATIC", 1},
    {"DISCSOIL", 3, "CYCLIC", 2},
    // Shell loads: list kinds 1 element, 2 material, 3 geometry; pressure
    // kind 2 constant (the load-type code it becomes), 3 hydrostatic.
    {"SHELLOAD", 5, "ELEMENT", 1},
    {"SHELLOAD", 5, "MATERIAL", 2},
    {"SHELPRES", 2, "CONS", 2},
    {"SHELPRES", 2, "HYDRO", 3},
    {"SHELPRES", 4, "ELEMENT", 1},
    {"SHELPRES", 4, "MATERIAL", 2},
    {"SHELPRES", 4, "GEOMETRY", 3},
    {"SHELPRES", 6, "ELEMENT", 1},
    {"SHELPRES", 6, "MATERIAL", 2},
    {"SHELPRES", 6, "GEOMETRY", 3},
    // Geometry kinds: the geometry type code.
    {"BUOYGEO", 2, "SPHERE", 1},
    {"BUOYGEO", 2, "PONTOON", 4},
    {"LSGEO", 2, "DEFAULT", 1},
    {"WINGPROF", 2, "STRAIGHT", 1},
    {"WINGPROF", 2, "SHAPED", 2},
    {"GEOMETRY", 2, "VESSEL", 16},
    {"GEOMETRY", 2, "TANKHORI", 19},
    {"GEOMETRY", 2, "TANKVERT", 20},
    {"GEOMETRY", 2, "PIPEINPI", 21},
    // Group kinds 1 elements, 2 materials, 3 geometries, 5 groups.
    {"GROUPDEF", 2, "ELEMENT", 1},
    {"GROUPDEF", 2, "MATERIAL", 2},
    {"GROUPDEF", 2, "GEOMETRY", 3},
    {"GROUPDEF", 2, "GROUP", 5},
    // Material kinds: the material type code.
    {"MATERIAL", 2, "PLASTIC", 1},
    {"MATERIAL", 2, "ELASTIC", 10},
    {"MATERIAL", 2, "COMPS", 12},
    {"MATERIAL", 2, "TENSS", 13},
    {"MATERIAL", 2, "FRIC", 15},
    {"MATERIAL", 2, "BEARING", 18},
    {"MATERIAL", 2, "SSCURVE", 19},
    {"MATERIAL", 2, "RAO", 20},
    {"MATERIAL", 2, "LOADELEM", 21},
    {"MATERIAL", 2, "CURVE", 23},
    {"MATERIAL", 2, "EQUIPMEN", 24},
    {"MATERIAL", 2, "PLSPRI", 26},
    {"MATERIAL", 2, "PLCURVE", 27},
    {"MATERIAL", 2, "WOOD", 29},
    // Bearing kind 1 (linear); friction kinds 1 tension, 2 compression,
    // 3 symmetric.
    {"MATERIAL", 3, "LIN", 1},
    {"MATERIAL", 3, "TENS", 1},
    {"MATERIAL", 3, "COMP", 2},
    {"MATERIAL", 3, "SYMM", 3},
    // Element transformation: modes and selections of its handler.
    {"ELMTRANS", 1, "LOCNODE", 0},
    {"ELMTRANS", 1, "GLOBNODE", 1},
    {"ELMTRANS", 1, "TOLERANC", 2},
    {"ELMTRANS", 1, "MAINBEAM", 3},
    {"ELMTRANS", 3, "ELEMENT", 1},
    {"ELMTRANS", 3, "MATERIAL", 2},
    {"ELMTRANS", 3, "GEOMETRY", 3},
    {"ELMTRANS", 3, "ALL", 4},
    {"ELMTRANS", 3, "ZEROSPRI", 5},
    // Part elements: list types of the part handler.
    {"PARTELEM", 2, "ELEMENT", 1},
    {"PARTELEM", 2, "MATERIAL", 2},
    {"PARTELEM", 2, "GEOMETRY", 3},
    {"PARTELEM", 2, "ALL", 4},
    // Switches: group 31 switch 1 (doubly defined nodes) and the program's
    // own group 300 with its switches 301 to 308.
    {"SWITCHES", 1, "NODE", 31},
    {"SWITCHES", 1, "KORVANE", 300},
    {"SWITCHES", 2, "DOUBLY", 1},
    {"SWITCHES", 2, "SHRIBOU", 301},
    {"SWITCHES", 2, "MESHQ4", 302},
    {"SWITCHES", 2, "DOUBELM", 303},
    {"SWITCHES", 2, "DELNONS", 304},
    {"SWITCHES", 2, "S82Q4", 305},
    {"SWITCHES", 2, "WOODSW", 306},
    {"SWITCHES", 2, "WODSPRI", 307},
    {"SWITCHES", 2, "CONREFN", 308},
    {"SWITCHES", 3, "ON", 1},
    {"SWITCHES", 3, "OFF", 0},
    // Pile options: keywords 1 scale factors, 3 cyclic soil, 4 damping,
    // 5 soil rate; sub-options 1 P-Y, 2 T-Z, 3 Q-Z, 4 pile ids.
    {"PILEOPT", 1, "SCALE", 1},
    {"PILEOPT", 1, "SOILCYC", 3},
    {"PILEOPT", 1, "DAMPING", 4},
    {"PILEOPT", 1, "SOILRATE", 5},
    {"PILEOPT", 3, "PY", 1},
    {"PILEOPT", 3, "TZ", 2},
    {"PILEOPT", 3, "QZ", 3},
    {"PILEOPT", 3, "PILES", 4},
    // Extra element masses: list kind 1 (elements).
    {"X_ELMASS", 2, "ELEMENT", 1},
    // Node sets: set kind 1, list type 7 (node ids).
    {"NODESET", 1, "DEFINE", 1},
    {"NODESET", 3, "NODE", 7},
};

TEST(ParameterWords, TableHoldsExactlyTheListedWords) {
    std::set<std::tuple<std::string, int, std::string, int>> want;
    for (const auto& e : kExpected) want.insert({e.identifier, e.position, e.word, e.value});
    std::set<std::tuple<std::string, int, std::string, int>> got;
    for (const WordSlot& s : parameter_word_table())
        for (const ParameterWord& w : s.words)
            got.insert({std::string(s.name), s.position, std::string(w.word), w.value});
    EXPECT_EQ(got, want);
}

TEST(ParameterWords, EveryWordCanBeChosen) {
    // No word of a position is the leading part of another word there.
    for (const WordSlot& s : parameter_word_table()) {
        for (const ParameterWord& a : s.words)
            for (const ParameterWord& b : s.words)
                if (&a != &b) {
                    EXPECT_FALSE(ABBRMT(a.word, b.word))
                        << s.name << " " << s.position << ": " << a.word << " begins " << b.word;
                }
        for (const ParameterWord& a : s.words) {
            int ierr = 0;
            EXPECT_EQ(CPar2N(s.identifier, a.word, s.position, ierr), a.value) << a.word;
            EXPECT_EQ(ierr, 0) << a.word;
        }
    }
}

// Lines the program's writers and generators put into structure files and
// generated model data: read back, every word among the values must be known.
TEST(ParameterWords, WrittenRecordsReadBack) {
    std::map<std::string, int> ids;
    for (const WordSlot& s : parameter_word_table()) ids[std::string(s.name)] = s.identifier;
    const char* lines[] = {
        " MATERIAL         7  Elastic  2.100E+11  3.000E-01  0.000E+00  7.850E+03  1.200E-05",
        " MATERIAL         8  CompS    1.000E+00",
        " MATERIAL         9  Bearing Lin   1.000E+09  1.000E+09  1.000E+09",
        " Material        10   Bear   Lin   0   1e9  1e9",
        " MATERIAL        11  LoadElem ",
        " MATERIAL        12  Equipment  1.000E+03",
        " Material        13     Equip     1.00000E+03 ! Orig Mass in Node:       5",
        " MATERIAL        14   Fric  Comp    0.300  1.000E+06       1       3",
        " MATERIAL        15   Fric  Tens    0.300  1.000E+06       1       3",
        " MATERIAL        16   Fric  Symm    0.300  1.000E+06       1       3",
        " MATERIAL        17   RAO          10         4         1",
        " MATERIAL        18   PlSpri       3  1.000E+06",
        " MATERIAL        19  Plastic  2.10E+11 0.3  1.0E+09  0  0 ! HalfPipe",
        " Material        20  TensS   3  1.0E+06 0    0    0  3.0E+06 0.01  0.01   ! Pull",
        " BUOYGEO          3     Sphere        2.000         1",
        " BUOYGEO          4     Pontoon       2.000         1         1",
        " WINGPROF         5 Straight    1.000   0.200   0.100   0.000   0.000",
        " WINGPROF         6 Shaped      1.000   0.100   0.200   0.100   5.000   0.000   0.000",
        " GEOMETRY         7    Vessel       1     100.000  20.000  10.000",
        " GEOMETRY         8    TankHoriz       1",
        " Geometry         9     TankHoriz      1      ! Orig Mass in Node:       5",
        " GEOMETRY        10    TankVert        2",
        " ElmTrans   MainBeam        11  ZeroSpri        12",
        " ElmTrans   GlobNode        13  Elem            14",
        " ElmTrans   LocNode          1  Elem            15",
        " ElmTrans   Tolerance  5.000E-02",
        " ElmTrans   Loc   1     Material       16 ! Centre Spring",
        " ElmTrans      Loc       1      Mat           17        18",
        " ElmTrans   LocNode   1        Mat          19",
        " X_ElMass  1.50000E+03       Elem          20",
        " ShelLoad          1  1.0000E+00  0.0000E+00  0.0000E+00 Elem         21",
        " ShelPres          1     Cons   1.0000E+03    Elem         22",
        " GroupDef           3  Elem ",
        " GroupDef          4  Group",
        " NodeSet   Define           5  Node ",
        " PartElem         6      Elem  ",
        " PartElem         7      Mat           23",
        " BeamType   Riser       Element        24 ! OffSet Element",
        " BeamType   Riser       Mat            25 ! Spokes",
        " BeamType   LenControl  Element        26 ! Pull   Element",
        " BeamType  Riser Mat        27",
        " NonHydro  Geo           28        29  !  Skip HydroCalc",
        " Switches  Node  Doubly  ON ",
        " Damage  LengthControl   1.000   2.000     Mat         30",
        " Dynres_E  MultForce       1     156",
        " ActivElm   Time 10.0  ",
        " TimeHist         1  ConstInc       0.50000",
        " TimeHist         2  Points   ",
        " REFINE  IdRefine        1000",
    };
    for (const char* line : lines) {
        testing::read_text(line);
        std::string identifier;
        if (FIIWRD()) {
            identifier = FIITXT(8);
        } else {
            ASSERT_TRUE(FIINX2()) << line;
            identifier = FIIRST(8);
        }
        while (!identifier.empty() && identifier.back() == ' ') identifier.pop_back();
        ASSERT_TRUE(ids.count(identifier)) << line;
        const int icmd = ids[identifier];
        int position = 0;
        int ierr = 0;
        while (!FIIEOL()) {
            ++position;
            if (FIIINT() || FIIREA()) continue;
            std::string word;
            if (FIIWRD()) {
                word = FIITXT(8);
            } else if (FIINX2()) {
                word = FIIRST(8);
            } else {
                break;  // a remark
            }
            CPar2N(icmd, word, position, ierr);
        }
        EXPECT_EQ(ierr, 0) << line;
    }
}

class ParameterWordsReport : public ::testing::Test {
protected:
    void SetUp() override { unit_capture(kTerminalOut); }
    void TearDown() override { unit_close(kTerminalOut); }
};

TEST_F(ParameterWordsReport, AbbreviationsAndCase) {
    const int material = 438;
    int ierr = 0;
    EXPECT_EQ(CPar2N(material, "Elastic", 2, ierr), 10);
    EXPECT_EQ(CPar2N(material, "el", 2, ierr), 10);
    EXPECT_EQ(CPar2N(material, "EQUIPMENTS", 2, ierr), 24);  // cut to 8 first
    EXPECT_EQ(CPar2N(material, "  loadelem  ", 2, ierr), 21);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(unit_take(kTerminalOut), "");
}

TEST_F(ParameterWordsReport, Ambiguous) {
    int ierr = 0;
    EXPECT_EQ(CPar2N(438, "PL", 2, ierr), 0);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kTerminalOut),
              "\n"
              "   Ambiguous Parameter : PL       . Add more characters.\n"
              "   Select among the following parameters:             \n"
              "                    PLASTIC \n"
              "                    PLSPRI  \n"
              "                    PLCURVE \n"
              "\n"
              "  *** ERROR IN CPar2N  ***\n");
}

TEST_F(ParameterWordsReport, NotFoundListsThePosition) {
    int ierr = 0;
    EXPECT_EQ(CPar2N(422, "Wind", 2, ierr), 0);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kTerminalOut),
              "\n"
              "  *** ERROR IN CPar2N  ***\n"
              "\n"
              "   Parameter not found : WIND\n"
              "   Available parameters for item number   2 :\n"
              "\n"
              "   CONS    , with corresponding value:   2\n"
              "   HYDRO   , with corresponding value:   3\n");

    // Beyond the identifier's positions, or at a position without words: the
    // same report, listing nothing.
    EXPECT_EQ(CPar2N(422, "ELEM", 9, ierr), 0);
    EXPECT_EQ(CPar2N(422, "ELEM", 3, ierr), 0);
    EXPECT_EQ(ierr, -3);
    const std::string beyond =
        "\n  *** ERROR IN CPar2N  ***\n\n   Parameter not found : ELEM\n"
        "   Available parameters for item number   9 :\n\n";
    const std::string empty =
        "\n  *** ERROR IN CPar2N  ***\n\n   Parameter not found : ELEM\n"
        "   Available parameters for item number   3 :\n\n";
    EXPECT_EQ(unit_take(kTerminalOut), beyond + empty);

    EXPECT_EQ(CPar2N(60, "IDREF", 1, ierr), -987);
    EXPECT_EQ(CPar2N(60, "X", 1, ierr), 0);
    EXPECT_NE(unit_take(kTerminalOut).find("   IDREFINE, with corresponding value: ***\n"),
              std::string::npos);
}

TEST_F(ParameterWordsReport, Failures) {
    int ierr = 0;
    EXPECT_EQ(CPar2N(131, "X", 1, ierr), 0);      // NODE takes no words
    EXPECT_EQ(CPar2N(438, "   ", 2, ierr), 0);    // blank
    EXPECT_EQ(CPar2N(438, "A\tB", 2, ierr), 0);   // not a printable name
    EXPECT_EQ(CPar2N(0, "X", 1, ierr), 0);
    EXPECT_EQ(ierr, -4);
    std::string want;
    for (int k = 0; k < 4; ++k) want += "\n  *** ERROR IN CPar2N  ***\n";
    EXPECT_EQ(unit_take(kTerminalOut), want);
}

TEST(ParameterWordsSearch, WildcardAndPlainSearch) {
    const ParameterWord with_wildcard[] = {{"ALPHA", 5}, {"", 0}, {"BETA", 6}};
    int status = 9;
    EXPECT_EQ(PARFND(with_wildcard, "ALPHA", -1, status), 0);  // the wildcard ends the walk
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PARFND(with_wildcard, "ANYTHING", -1, status), 0);
    EXPECT_EQ(status, 0);
    const ParameterWord plain[] = {{"ALPHA", 5}, {"ALPHABET", 7}};
    EXPECT_EQ(PARFND(plain, "GAMMA", -1, status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(PARFND(plain, "ALPHA", -1, status), 0);  // an exact match has no precedence
    EXPECT_EQ(status, 1);
    EXPECT_EQ(PARFND(plain, "ALPHAB", -1, status), 7);
    EXPECT_EQ(status, 0);

    EXPECT_TRUE(ABBRMT(" AB ", "ABC"));
    EXPECT_FALSE(ABBRMT("", "ABC"));
    EXPECT_FALSE(ABBRMT("ABCD", "ABC"));
    EXPECT_FALSE(ABBRMT("ab", "ABC"));
}

}  // namespace
}  // namespace korvane
