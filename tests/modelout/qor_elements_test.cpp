#include "modelout/qor_elements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/modelout/qor_support.h"

namespace korvane {
namespace {

using testing::blanks;
using testing::kOut;
using testing::Reals;
using testing::text;

constexpr std::string_view kBeamCaption =
    "'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2";
constexpr std::string_view kShellCaption =
    "'            Elem ID     np1      np2      np3      np4    mater   geom      ec1    ec2    ec3    ec4 ";

// A small model: nodes 1..n with ids 100 + i, two materials (11, 12), two
// geometries (31, 32), one unit vector (41), two eccentricities (51, 52)
// and one node transformation (61). Elements are added one by one.
struct ElementModel {
    std::vector<Word> meltyp, melmat, melgeo, melloc, melex, mnpc, melecc, mpmnpc{1};
    std::vector<Word> mnpex, mexgeo{31, 32}, mexmat{11, 12}, mexecc{51, 52}, mexloc{41},
        mextra{61};
    Reals tcoord{0.0};

    explicit ElementModel(int nnodes) {
        for (int i = 1; i <= nnodes; ++i) mnpex.push_back(100 + i);
        tcoord = Reals(static_cast<std::size_t>(3 * nnodes));
    }
    void add(Word type, Word id, std::vector<Word> nodes, Word mat, Word geo, Word loc = 0,
             std::vector<Word> eccs = {}) {
        meltyp.push_back(type);
        melex.push_back(id);
        melmat.push_back(mat);
        melgeo.push_back(geo);
        melloc.push_back(loc);
        eccs.resize(nodes.size(), 0);
        mnpc.insert(mnpc.end(), nodes.begin(), nodes.end());
        melecc.insert(melecc.end(), eccs.begin(), eccs.end());
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
    }
    int write(std::int64_t is82q4 = 0, std::int64_t iaddex = 0) {
        const auto nel = static_cast<std::int64_t>(melex.size());
        std::vector<Word> ids(melex.size()), ranks(melex.size());
        int ierr = 0;
        const ElementRecordArrays a{nel,    static_cast<std::int64_t>(mnpex.size()),
                              meltyp, melmat, melgeo, melecc, melloc, mnpc, mpmnpc, melex,
                              mnpex,  mexgeo, mexmat, mexecc, mexloc, mextra, tcoord};
        KWRELM(a, ids, ranks, is82q4, iaddex, kOut, ierr);
        return ierr;
    }
};

class QorElements : public testing::QorUnit {};

TEST_F(QorElements, BlocksInTheirOrderRecordsById) {
    ElementModel m(10);
    m.add(15, 20, {1, 2}, 1, 1);                // five fields
    m.add(15, 10, {3, 4}, 2, 2, 1);             // with a local system: six
    m.add(491, 15, {2, 3}, 1, 1, 0, {1, 0});    // with an eccentricity: eight
    m.add(-15, 30, {1, 1}, 1, 1);               // zero length
    m.add(18, 40, {5}, 2, 0, 1);                // transformation, not a unit vector
    m.add(24, 50, {1, 2, 3, 4}, 1, 2, 0, {0, 2, 0, 0});
    m.add(25, 60, {5, 6, 7}, 1, 1);
    m.add(112, 65, {1}, 1, 1);                  // no block: a warning
    m.add(49, 70, {8, 9}, 1, 1);
    m.add(70, 80, {1, 2, 3, 4, 5}, 2, 0);
    m.add(9999, 90, {6, 7}, 1, 1);              // removed: known, not written
    m.add(9, 95, {1, 2, 3, 4}, 2, 1, 0, {1, 0, 0, 2});
    EXPECT_EQ(m.write(), 0);
    EXPECT_EQ(out(), text({
        "",
        "#  WARNING from KWRELM: Elements missing !",
        "",
        "'", kBeamCaption,
        " BEAM            10      103      104       12       32      41",
        " BEAM            15      102      103       11       31       0      51       0",
        " BEAM            20      101      102       11       31",
        "'", "' *** Warning ! Beams with Zero Length ****", kBeamCaption,
        "#BEAM            30      101      101       11       31",
        "'", "'            Elem ID     np1   material    lcoor   ecc1  ",
        " SPRNG2GR        40      105       12       61",
        "'", kShellCaption,
        " MEMBRANE        95      101      102      103      104       12       31     51      0      0     52",
        "'", kShellCaption,
        " QUADSHEL        50      101      102      103      104       11       32",
        blanks(44) + "        0       52        0        0",
        "'", "'            Elem ID    np1     np2     np3  mater geom ec1 ec2 ec3 ",
        " TRISHELL        60      105      106      107       11       31",
        "'", "'            Elem ID     nnod       np1 .... np_nnod",
        " SUPERELM        80        5",
        blanks(30) + "      101      102      103      104",
        blanks(30) + "      105",
        "'            Mater. ID ",
        blanks(10) + "       12",
        "'", "'",
        "'       --------------------------------------------",
        "'       ----  Z e r o  L e n g t h  S p r i n g s --",
        "'       ----   (Bearing, PlastSpri or MREF)     ----",
        "'       --------------------------------------------",
        "'", kBeamCaption,
        " BEAM            70      108      109       11       31",
    }));
}

TEST_F(QorElements, OneLargeIdSwitchesToTheWideLayouts) {
    ElementModel m(4);
    m.mnpex[1] = 100000000;
    m.add(15, 20, {1, 2}, 1, 1, 1);
    m.add(25, 21, {1, 2, 3}, 1, 1, 0, {0, 0, 2});
    EXPECT_EQ(m.write(), 0);
    EXPECT_EQ(out(), text({
        "'", kBeamCaption,
        " BEAM             20       101 100000000        11        31        41",
        "'", "'            Elem ID    np1     np2     np3  mater geom ec1 ec2 ec3 ",
        " TRISHELL         21       101 100000000       103        11        31         0         0        52",
    }));
    // A solid has one layout: the id cannot be written and the writer fails.
    m.add(21, 22, {1, 2, 3, 4, 1, 2, 3, 4}, 1, 0);
    EXPECT_EQ(m.write(), -1);
    const std::string got = out();
    EXPECT_NE(got.find("   Number too wide for its field in record: SOLID8  Id:          22\n\n"
                       "  *** ERROR IN KWRELM ***\n"),
              std::string::npos)
        << got;
    // Material ids from 1,000,000 on switch as well; solids keep their layout.
    ElementModel n(8);
    n.mexmat[0] = 1000000;
    n.add(18, 5, {1}, 1, 0);
    n.add(21, 6, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 0);
    EXPECT_EQ(n.write(), 0);
    EXPECT_EQ(out(), text({
        "'", "'            Elem ID     np1   material    lcoor   ecc1  ",
        " SPRNG2GR          5       101   1000000",
        "'", "'       Elem ID     np1    np2    np3    np4    np5    np6    np7    np8   mater",
        " SOLID8        6    101    102    103    104    105    106    107    108      12",
    }));
}

// Six-node triangles, type 26 or the structure file's own (25 of six
// nodes), keep every node in a TRISH6 record (the corners, then the
// mid-sides, as the model holds them); a triangle of three nodes stays a
// TRISHELL. With eccentricities the six ids follow on a continuation line;
// a large id takes the wide layout.
TEST_F(QorElements, SixNodeTrianglesKeepEveryNode) {
    static constexpr std::string_view kTri6 =
        "'            Elem ID    np1      np2      np3      np4      np5      np6    mater     geom ";
    ElementModel m(8);
    m.add(26, 12, {1, 2, 3, 4, 5, 6}, 1, 1);
    m.add(25, 11, {1, 2, 3, 4, 5, 6}, 2, 2, 0, {1, 0, 0, 0, 0, 2});
    m.add(25, 13, {1, 3, 7}, 1, 1);
    EXPECT_EQ(m.write(), 0);
    EXPECT_EQ(out(), text({
        "'", "'            Elem ID    np1     np2     np3  mater geom ec1 ec2 ec3 ",
        " TRISHELL        13      101      103      107       11       31",
        "'", kTri6,
        " TRISH6          11      101      102      103      104      105      106       12       32",
        blanks(44) + "       51        0        0        0        0       52",
        " TRISH6          12      101      102      103      104      105      106       11       31",
    }));
    m.mnpex[5] = 100000000;
    EXPECT_EQ(m.write(), 0);
    const std::string wide = out();
    EXPECT_NE(wide.find(" TRISH6           12       101       102       103       104       105 100000000        11        31\n"),
              std::string::npos)
        << wide;
}

// The nodes the records name: an eight-node shell on its corners names no
// mid-side node, split it names them all; a zero-length beam (a comment)
// and an element of no block name none.
TEST_F(QorElements, NodesTheRecordsName) {
    ElementModel m(12);
    m.add(28, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1);
    m.add(-15, 2, {9, 10}, 1, 1);
    m.add(112, 3, {11}, 1, 1);
    m.add(15, 4, {12, 1}, 1, 1);
    const ElementRecordArrays a{4, 12, m.meltyp, m.melmat, m.melgeo, m.melecc, m.melloc, m.mnpc, m.mpmnpc, m.melex,
                          m.mnpex, m.mexgeo, m.mexmat, m.mexecc, m.mexloc, m.mextra, m.tcoord};
    const auto named = [&](std::int64_t is82q4) {
        std::vector<int> nodes;
        const std::vector<bool> used = written_element_nodes(a, is82q4);
        for (std::size_t n = 1; n < used.size(); ++n)
            if (used[n]) nodes.push_back(static_cast<int>(n));
        return nodes;
    };
    EXPECT_EQ(named(0), (std::vector<int>{1, 3, 5, 7, 12}));
    EXPECT_EQ(named(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 12}));
    EXPECT_EQ(named(2), (std::vector<int>{1, 12}));
}

// Two eight-node quadrilaterals in the xy plane, mid-side nodes 2 and 6
// lifted: centre (1, 1, 0.4).
ElementModel eight_node_pair() {
    ElementModel m(50);
    for (int i = 0; i < 50; ++i) m.mnpex[static_cast<std::size_t>(i)] = i + 1;
    const double xyz[8][3] = {{0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}, {2, 1, 0},
                              {2, 2, 0}, {1, 2, 0.3}, {0, 2, 0}, {0, 1, 0}};
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < 3; ++j) m.tcoord.v[static_cast<std::size_t>(3 * k + j)] = xyz[k][j];
    m.add(28, 2, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, 0, {1, 0, 0, 0, 0, 0, 0, 0});
    m.add(28, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 2, 2);
    return m;
}

TEST_F(QorElements, EightNodeShellsWholeOrSplit) {
    ElementModel m = eight_node_pair();
    EXPECT_EQ(m.write(0), 0);
    EXPECT_EQ(out(), text({
        "'", kShellCaption,
        " QUADSHEL         1        1        3        5        7       12       32",
        " QUADSHEL         2        1        3        5        7       11       31",
        blanks(44) + "       51        0        0        0",
    }));

    EXPECT_EQ(m.write(1, 1000), 0);
    EXPECT_EQ(out(), text({
        "'", kShellCaption,
        "",
        " NODE           1051          1.000          1.000          0.400",
        "",
        " QUADSHEL      1001        1        2     1051        8       11       31",
        " QUADSHEL      1002        2        3        4     1051       11       31",
        " QUADSHEL      1003     1051        4        5        6       11       31",
        " QUADSHEL      1004        8     1051        6        7       11       31",
        "",
        " NODE           1052          1.000          1.000          0.400",
        "",
        " QUADSHEL      1005        1        2     1052        8       12       32",
        " QUADSHEL      1006        2        3        4     1052       12       32",
        " QUADSHEL      1007     1052        4        5        6       12       32",
        " QUADSHEL      1008        8     1052        6        7       12       32",
    }));

    EXPECT_EQ(m.write(2), 0);
    EXPECT_EQ(out(), text({
        "'", kShellCaption,
        "# WARNING from KWRELM: 8-node shells not written, iS82Q4 =         2",
    }));
}

TEST_F(QorElements, SplitIdsMustBeFree) {
    ElementModel m = eight_node_pair();
    // Sub-elements 1..8 would take the ids of the two elements.
    EXPECT_EQ(m.write(1, 0), -1);
    EXPECT_EQ(out(), text({"   Generated element id already used by an element    :           1",
                           "", "  *** ERROR IN KWRELM ***"}));
    // Centre nodes 51, 52 clash with a node of id 52.
    m.mnpex[5] = 52;
    EXPECT_EQ(m.write(1, 100), 0);
    out();
    EXPECT_EQ(m.write(1, 0), -1);
    EXPECT_EQ(out(), text({"   Generated centre node id already used by a node    :          52",
                           "", "  *** ERROR IN KWRELM ***"}));
}

TEST_F(QorElements, SplitOfAFlatCornerSetFails) {
    ElementModel m = eight_node_pair();
    for (double& c : m.tcoord.v) c = 0.0;  // no axes from coincident corners
    EXPECT_EQ(m.write(1, 100), -1);
    const std::string got = out();
    EXPECT_NE(got.find("*** ERROR IN MOD_0206 ***\n\n  *** ERROR IN KWRELM ***\n"),
              std::string::npos)
        << got;
}

TEST_F(QorElements, BadReferencesAndRepeatedIdsFail) {
    ElementModel m(3);
    m.add(15, 7, {1, 9}, 1, 1);  // node 9 is not in the model
    EXPECT_EQ(m.write(), -1);
    EXPECT_EQ(out(), text({"'", kBeamCaption,
                           "   Reference outside the model in record: BEAM  Id:           7", "",
                           "  *** ERROR IN KWRELM ***"}));
    ElementModel r(3);
    r.add(15, 7, {1, 2}, 1, 1);
    r.add(15, 7, {2, 3}, 1, 1);  // equal ids leave a rank empty
    EXPECT_EQ(r.write(), -1);
    EXPECT_EQ(out(), text({"'", kBeamCaption, " BEAM             7      101      102       11       31",
                           "", "  *** ERROR IN KWRELM ***"}));
}

}  // namespace
}  // namespace korvane
