// The decoders of one superelement file: ids shifted by the superelement's
// offset, placement of nodes and vectors, the checks and their lines.
#include "modelin/superelement_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sesam_support.h"

namespace korvane {
namespace {

using testing::card;
using testing::kPrint;
using testing::Lines;
using testing::SesamStore;
using testing::take_lines;

// One superelement file in a store of its own, its window the whole file.
struct OneFile {
    OneFile(const std::string& text, std::int64_t s, std::int64_t mulsub = 100000) {
        unit_capture(kPrint);
        EXPECT_EQ(store.read(card("IDENT", {1, static_cast<double>(s), 3, 0}) + text), 0);
        first.assign(store.mfirst().size(), 0);
        last.assign(store.mlast().size(), 0);
        w.recs = store.recs();
        w.mfirst = first;
        w.mlast = last;
        w.number = s;
        w.start = 1;
        std::int64_t p = 1;
        while (store.recs()[p] != 0.0) p += static_cast<std::int64_t>(store.recs()[p + 1]) + 2;
        w.end = p - 1;
        w.id_offset = s * mulsub;
    }
    void narrow(std::initializer_list<std::string_view> names) {
        for (std::string_view name : names) {
            int st = 0;
            SUBFIR(w.recs, first, last, name, w.number, w.start, w.end, kPrint, st);
            EXPECT_EQ(st, 0) << name;
        }
    }
    SesamStore store;
    std::vector<Word> first, last;
    SuperWindow w;
};

TEST(SuperelementRecords, NodesArePlacedAndChecked) {
    const std::string nodes = card("GNODE", {7, 1, 6, 0}) + card("GNODE", {9, 2, 6, 0}) +
                              card("GCOORD", {1, 1, 0, 0}) + card("GCOORD", {2, 0, 2, 0});
    struct Case {
        int isutra;
        std::vector<double> expected;
    };
    // An identity rotation and the translation (10, 0, 0): x + t with
    // SUBTRANS, x - t without.
    for (const Case& c : {Case{1, {11, 0, 0, 10, 2, 0}}, Case{0, {-9, 0, 0, -10, 2, 0}}}) {
        OneFile f(nodes, 3);
        f.narrow({"GNODE", "GCOORD"});
        f.w.place.t[0] = 10;
        f.w.isutra = c.isutra;
        f.w.node_offset = 1;  // one node of an earlier superelement
        std::vector<Word> mnpex(4, 0);
        std::vector<double> x(12, 9.990000098173686e20);
        std::int64_t count = 0;
        int ierr = 0;
        read_superelement_nodes(f.w, 4, mnpex, std::span<double>(x), count, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(mnpex, (std::vector<Word>{0, 300007, 300009, 0}));
        EXPECT_EQ(std::vector<double>(x.begin() + 3, x.begin() + 9), c.expected);
    }
    // A turned superelement: R·x takes its rows from the stored columns.
    {
        OneFile f(nodes, 1);
        f.narrow({"GNODE", "GCOORD"});
        const double rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
        std::copy(rz, rz + 9, f.w.place.r);
        f.w.isutra = 1;
        std::vector<Word> mnpex(2, 0);
        std::vector<double> x(6, 9.990000098173686e20);
        std::int64_t count = 0;
        int ierr = 0;
        read_superelement_nodes(f.w, 2, mnpex, std::span<double>(x), count, kPrint, ierr);
        EXPECT_EQ(x, (std::vector<double>{0, -1, 0, 2, 0, 0}));
    }
    struct Bad {
        std::string text;
        Lines lines;
    };
    const Bad bad[] = {
        // Coordinates given twice, even equal ones.
        {nodes + card("GCOORD", {1, 1, 0, 0}),
         {"", "  *** ERROR IN SUBNO1 ***", "", "", "   Error during read of \"GCOORD  \" input ",
          "   Doubly defined coordinate for node :     100007", "   Internal node number               :          1",
          "   Record : GCOORD 1 1 0 0"}},
        // An internal number beyond the file's GNODE count.
        {card("GNODE", {7, 1, 6, 0}) + card("GNODE", {9, 3, 6, 0}),
         {"", "  *** ERROR IN SUBNO1 ***", "", "", "   Error during read of \"GNODE   \" input ",
          "   Incorrect internal node number:          3", "   for node with external number :          9",
          "   Record : GNODE 9 3 6 0"}},
        // A node without coordinates is refused, not placed at the unset mark.
        {card("GNODE", {7, 1, 6, 0}) + card("GNODE", {9, 2, 6, 0}) + card("GCOORD", {2, 0, 2, 0}),
         {"", "  *** ERROR IN SUBNO1 ***", "", "", "   Line(s) \"GCOORD  \"  missing",
          "   for node with external number :     100007"}},
        {card("GNODE", {7, 1, 6, 0}) + card("GNODE", {8, 1, 6, 0}),
         {"", "  *** ERROR IN SUBNO1 ***", "", "", "   Error during read of \"GNODE   \" input ",
          "   Internal node number defined twice    :          1",
          "   External number, (second time occur.) :          8", "   Record : GNODE 8 1 6 0"}},
    };
    for (const Bad& b : bad) {
        OneFile f(b.text, 1);
        f.narrow({"GNODE", "GCOORD"});
        std::vector<Word> mnpex(4, 0);
        std::vector<double> x(12, 9.990000098173686e20);
        std::int64_t count = 0;
        int ierr = 0;
        read_superelement_nodes(f.w, 4, mnpex, std::span<double>(x), count, kPrint, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint), b.lines) << b.text;
    }
}

TEST(SuperelementRecords, MaterialsAndGeometries) {
    OneFile f(card("MISOSEL", {7, 2.1e11, 0.3, 7850, 0.05, 1.2e-5, 0, 9}) +
                  card("MISOSEL", {8, 2.1e11, 0.3, 7850, 0.05, 1.2e-5, 1, 3.55e8}) +
                  card("GPIPE", {4, 0.5, 0.6, 0.05}) + card("GBEAMG", {4, 0, 1, 2, 3}) +
                  card("GBEAMG", {5, 0, 1, 2, 3}),
              3);
    f.narrow({"MISOSEL", "MGSPRNG", "MISOPL", "GPIPE", "GIORH", "GBOX", "GBEAMG", "GELTH"});
    std::vector<Word> mexmat(3, 0), matyp(3, 0);
    std::vector<double> tmapa(3 * 8, -1.0);
    std::int64_t count = 0;
    int ierr = 0;
    read_superelement_materials(f.w, {3, 8, mexmat, matyp, std::span<double>(tmapa)}, 1, count, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mexmat, (std::vector<Word>{0, 300007, 300008}));
    EXPECT_EQ(matyp, (std::vector<Word>{0, 10, 1}));
    // Elastic: values 2 to 6, the density in word 4; elastic-plastic: the
    // yield stress in word 3.
    EXPECT_EQ(std::vector<double>(tmapa.begin() + 8, tmapa.begin() + 16),
              (std::vector<double>{2.1e11, 0.3, 0, 7850, 1.2e-5, 0, 0, 0}));
    EXPECT_EQ(std::vector<double>(tmapa.begin() + 16, tmapa.begin() + 24),
              (std::vector<double>{2.1e11, 0.3, 3.55e8, 7850, 1.2e-5, 1, 3.55e8, 0}));

    // The general beam section beside the pipe of the same number is passed
    // over; the other one is kept.
    std::vector<Word> mexgeo(3, 0), mgetyp(3, 0);
    std::vector<double> tcrgeo(3 * 11, 0.0);
    read_superelement_geometries(f.w, {3, 11, mexgeo, mgetyp, std::span<double>(tcrgeo)}, 0, count, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(mexgeo, (std::vector<Word>{300004, 300005, 0}));
    EXPECT_EQ(mgetyp, (std::vector<Word>{1, 4, 0}));
    EXPECT_EQ(tcrgeo[0], 0.5);
    EXPECT_EQ(tcrgeo[11], 1.0);

    // A pipe whose wall reaches its radius, refused at reading.
    OneFile thick(card("GPIPE", {4, 0.0, 0.6, 0.3}), 3);
    thick.narrow({"GPIPE", "GIORH", "GBOX", "GBEAMG", "GELTH"});
    read_superelement_geometries(thick.w, {3, 11, mexgeo, mgetyp, std::span<double>(tcrgeo)}, 0, count, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "", " * ERROR   IN ROUTINE SUBGE1 * ", "", "",
                     " * Illegal geometry parameter(s) in GPIPE for geo-no:          4",
                     "   Outer diameter DY:        0.6   Wall thickness T:        0.3",
                     "   A pipe needs DY above 0, T above 0 and T below DY/2", "   Record : GPIPE 4 0 0.6 0.3"}));
    ierr = 0;

    // A material given twice in one file.
    OneFile twice(card("MISOSEL", {7, 1, 0.3, 1}) + card("MISOSEL", {7, 1, 0.3, 1}), 1);
    twice.narrow({"MISOSEL"});
    read_superelement_materials(twice.w, {3, 8, mexmat, matyp, std::span<double>(tmapa)}, 0, count, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "", "   Error during read of  MISOSEL - input: ",
                     "   Material doubly defined  ( external no. )  :     100007",
                     "   Total number of materials                  :          3", "   Record : MISOSEL 7 1 0.3 1"}));
}

// Elements with their references: a three-node beam keeps its end nodes
// and takes its first node's local axes; a spring to ground marks its node
// with code 5, which a BNBCD code 0 keeps and a code 4 replaces.
TEST(SuperelementRecords, ElementsAndBoundaryCodes) {
    OneFile f(card("GELMNT1", {21, 1, 23, 0, 1, 2, 3}) + card("GELMNT1", {22, 2, 18, 0, 3}) +
                  card("GELREF1", {1, 5, 0, 0, 0, 0, 0, 0, -1, 0, -1, -1, 6, 6, 7, 0, 0, 2, 9, 9, 9}) +
                  card("GELREF1", {2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) +
                  card("BNBCD", {3, 6, 0, 0, 4, 0, 0, 0}),
              2);
    f.narrow({"GELMNT1", "GELREF1", "BNBCD"});
    f.w.node_offset = 10;
    f.w.elem_offset = 1;
    std::vector<Word> meltyp(3, 0), melmat(3, 0), melgeo(3, 0), melloc(3, 0), melex(3, 0), melecc(8, 0),
        mnpc(8, 0), mpmnpc(4, 0), nboun(6 * 13, 0);
    mpmnpc[0] = 1;
    mpmnpc[1] = 1;  // the earlier superelement's element has no nodes here
    ElementsRead read;
    int ierr = 0;
    const ElementArrays elements{meltyp, melmat, melgeo, melloc, melex, mnpc, mpmnpc, melecc};
    read_superelement_elements(f.w, 3, elements, nboun, 3, 8, read, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(read.count, 2);
    EXPECT_EQ(read.three_node_beams, 1);
    EXPECT_EQ(melex, (std::vector<Word>{0, 200021, 200022}));
    EXPECT_EQ(meltyp, (std::vector<Word>{0, 15, 18}));
    EXPECT_EQ(mpmnpc, (std::vector<Word>{1, 1, 3, 4}));
    EXPECT_EQ(std::vector<Word>(mnpc.begin(), mnpc.begin() + 3), (std::vector<Word>{11, 13, 13}));
    EXPECT_EQ(melmat, (std::vector<Word>{0, 200005, 200008}));
    // Geometry: the last of the per-node list; eccentricities of list
    // entries 1 and 3 (the list after the geometries); local axes of node 1.
    EXPECT_EQ(melgeo, (std::vector<Word>{0, 200007, 0}));
    EXPECT_EQ(std::vector<Word>(melecc.begin(), melecc.begin() + 2), (std::vector<Word>{0, 200002}));
    EXPECT_EQ(melloc, (std::vector<Word>{0, 200009, 0}));
    EXPECT_EQ(std::vector<Word>(nboun.begin() + 72, nboun.begin() + 78), (std::vector<Word>{5, 5, 5, 5, 5, 5}));
    read_superelement_boundary_codes(f.w, 3, nboun, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(std::vector<Word>(nboun.begin() + 72, nboun.begin() + 78), (std::vector<Word>{5, 5, 4, 5, 5, 5}));
}

// An element of a type the superelement reader does not take is refused
// with its internal number within the superelement, the record named.
TEST(SuperelementRecords, ElementOfAnUnknownTypeIsRefused) {
    OneFile f(card("GELMNT1", {21, 1, 99, 0, 1, 2}), 2);
    f.narrow({"GELMNT1", "GELREF1"});
    std::vector<Word> meltyp(2, 0), melmat(2, 0), melgeo(2, 0), melloc(2, 0), melex(2, 0), melecc(4, 0),
        mnpc(4, 0), mpmnpc(3, 0), nboun(6 * 2, 0);
    mpmnpc[0] = 1;
    ElementsRead read;
    int ierr = 0;
    const ElementArrays elements{meltyp, melmat, melgeo, melloc, melex, mnpc, mpmnpc, melecc};
    read_superelement_elements(f.w, 2, elements, nboun, 2, 4, read, kPrint, ierr);
    EXPECT_LT(ierr, 0);
    const Lines lines = take_lines(kPrint);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
              (Lines{"", "", " * ERROR   in routine SUBEL1 - Incorrect el. type no.",
                     "   Element no. (internal)  :        1", "   Element type no.        :       99"}));
}

// The load arrays of a model of one element of TYPE on nodes 1 to 4, with
// room for NLDCS load cases.
struct OneElementLoads {
    OneElementLoads(std::int64_t nldcs, Word type) : n(nldcs), meltyp{type} {
        const auto size = [&](std::int64_t per_case) { return static_cast<std::size_t>(per_case * nldcs); };
        tables = {std::vector<Word>(size(1), 0), std::vector<Word>(size(1), 0), std::vector<double>(size(24), 0.0),
                  std::vector<double>(size(6), 0.0), std::vector<double>(size(6), 0.0),
                  std::vector<double>(size(3), 0.0)};
    }
    LoadArrays arrays() {
        LoadArrays a;
        a.nldcs = n;
        a.nnp = a.node_rows = 4;
        a.nel = a.element_rows = 1;
        a.mexloa = tables.mexloa;
        a.mlotyp = tables.mlotyp;
        a.conloa = std::span<double>(tables.conloa);
        a.disloa = std::span<double>(tables.disloa);
        a.surloa = std::span<double>(tables.surloa);
        a.volmlo = std::span<double>(tables.volmlo);
        a.meltyp = meltyp;
        a.mnpc = mnpc;
        a.mpmnpc = mpmnpc;
        a.mnpmrg = mnpmrg;
        a.tcoord = std::span<double>(x);
        return a;
    }
    std::int64_t n;
    std::vector<Word> meltyp, mnpc = {1, 2, 3, 4}, mpmnpc = {1, 5}, mnpmrg = std::vector<Word>(4, 0);
    std::vector<double> x = std::vector<double>(12, 0.0);
    struct Tables {
        std::vector<Word> mexloa, mlotyp;
        std::vector<double> conloa, disloa, surloa, volmlo;
    } tables;
};

// The loads of a superelement: cases numbered as first met, a line load on
// a 4-node shell adds nothing, pressures of a value count that gives no
// corners are not read, with a count naming the first (they were passed
// over without a word), a second superelement's equal gravity is taken
// once.
TEST(SuperelementRecords, LoadsAddToTheirCases) {
    OneFile f(card("BNLOAD", {5, 0, 0, 0, 1, 6, 1, 2, 3, 4, 5, 6}) +
                  card("BELLO2", {6, 1, 0, 0, 1, 9, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                  card("BELOAD1", {5, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6}) +
                  card("BEUSLO", {5, -1, 0, 0, 1, 5, 0, 0, 1, 1, 1, 1, 1}) +
                  card("BGRAV", {6, 0, 0, 0, 0, 0, -9.81}),
              1);
    f.narrow({"BNLOAD", "BELLO2", "BELOAD1", "BEUSLO", "BGRAV", "BNWALO", "BEWALO1"});
    OneElementLoads l(3, 24);
    auto& [mexloa, mlotyp, conloa, disloa, surloa, volmlo] = l.tables;
    const LoadArrays a = l.arrays();
    int ierr = 0;
    read_superelement_loads(f.w, a, kPrint, ierr);
    ASSERT_EQ(ierr, 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"  Warning !  BEUSLO pressures of a value count that gives no corners (3, 4, 6 or 8; 12 in "
                     "global components), not read:         1 (the first of case 5 on element 1 with 5 values)"}));
    EXPECT_EQ(mexloa, (std::vector<Word>{5, 6, 0}));
    EXPECT_EQ(std::vector<double>(conloa.begin(), conloa.begin() + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(std::vector<double>(conloa.begin() + 24, conloa.begin() + 48), std::vector<double>(24, 0.0));
    EXPECT_EQ(std::vector<double>(disloa.begin(), disloa.begin() + 6), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(surloa, std::vector<double>(18, 0.0));
    EXPECT_EQ(std::vector<double>(volmlo.begin() + 3, volmlo.begin() + 6), (std::vector<double>{0, 0, -9.81}));
    // The same gravity again (another superelement): taken once; another
    // one cannot be told apart in the flat model.
    OneFile g(card("BGRAV", {6, 0, 0, 0, 0, 0, -9.81}), 2);
    g.narrow({"BGRAV"});
    read_superelement_loads(g.w, a, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(volmlo[5], -9.81);
    OneFile h(card("BGRAV", {6, 0, 0, 0, 0, 0, -10}), 3);
    h.narrow({"BGRAV"});
    read_superelement_loads(h.w, a, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", " * ERROR   IN ROUTINE SUBLO1 -                      ",
                                         "   Superelements give different gravity      ",
                                         "   Loadcase number                           :         6",
                                         "   Record : BGRAV 6 0 0 0 0 0 -10"}));
    OneFile u(card("BEUSLO", {7, 3, 0, 0, 1, 4, 0, 0, 1, 1, 1, 1}), 3);
    u.narrow({"BEUSLO"});
    ierr = 0;
    read_superelement_loads(u.w, a, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "", " * ERROR   IN ROUTINE SUBLO1 -                      ", std::string(47, ' '), "", "",
                     "   Error during read of *BEUSLO  *  input: ",
                     "   Loadcase number                           :         7",
                     "   Only lotyp=-1, non-conservative            ", "   normal pressure available                  ",
                     "   Record : BEUSLO 7 3 0 0 1 4 0 0 1 1 1 1"}));
}

// The pressures of a superelement's BEUSLO on its one element, each row
// read alone: the corners as the interface file's reader takes them
// (values 9 to 12; of eight, every second; of three, their mean fourth; the
// third components of twelve), kind 2 on a shell and 1 on a membrane; a
// beam has no surface for a pressure: not read, with a count naming the
// first (it was held, then written as a shell pressure).
TEST(SuperelementRecords, PressuresAtTheCornersByElement) {
    struct Case {
        const char* what;
        Word type;
        std::vector<double> beuslo;
        std::vector<double> row;  // words 1 to 4
        Word kind;
        Lines told;
    };
    const Case cases[] = {
        {"four on a shell", 24, {5, -1, 0, 0, 1, 4, 0, 0, 10, 20, 30, 40}, {10, 20, 30, 40}, 2, {}},
        {"eight on a shell", 28, {5, -1, 0, 0, 1, 8, 0, 0, 10, 15, 20, 25, 30, 35, 40, 25}, {10, 20, 30, 40}, 2, {}},
        {"three on a triangle", 25, {5, -1, 0, 0, 1, 3, 0, 0, 3, 6, 9}, {3, 6, 9, 6}, 2, {}},
        {"global components", 24, {5, 2, 0, 0, 1, 12, 0, 0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 40},
         {10, 20, 30, 40}, 2, {}},
        {"on a membrane", 9, {5, 1, 0, 0, 1, 4, 0, 0, 5, 6, 7, 8}, {5, 6, 7, 8}, 1, {}},
        {"on a beam", 15, {5, -1, 0, 0, 1, 4, 0, 0, 10, 20, 30, 40}, {0, 0, 0, 0}, 0,
         {"  Warning !  BEUSLO pressures on elements that are no shells or membranes, not read:         1 (the "
          "first of case 5 on element 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneFile f(card("BEUSLO", c.beuslo), 1);
        f.narrow({"BEUSLO"});
        OneElementLoads l(1, c.type);
        int ierr = 0;
        read_superelement_loads(f.w, l.arrays(), kPrint, ierr);
        ASSERT_EQ(ierr, 0) << ::testing::PrintToString(take_lines(kPrint));
        EXPECT_EQ(take_lines(kPrint), c.told);
        EXPECT_EQ(std::vector<double>(l.tables.surloa.begin(), l.tables.surloa.begin() + 4), c.row);
        EXPECT_EQ(l.tables.mlotyp[0], c.kind);
    }
}

// SUBBOUND records give every node within the tolerance of their plane
// their six codes, over the whole model; a short one is refused, named.
TEST(SuperelementRecords, BoundaryPlanes) {
    SesamStore store;
    unit_capture(kPrint);
    ASSERT_EQ(store.read(card("SUBBOUND", {1, 1, 1, 0, 0, 0, -0.01, 0, 0, 0, 1, 0, 0, 0, 1, 0})), 0);
    std::vector<Word> nboun(18, 9);
    std::vector<double> x = {5, 5, 0.005, 0, 0, 0.02, -3, 2, -0.0099};
    int ierr = 0;
    apply_subbound_planes(store.recs(), store.mfirst(), store.mlast(), nullptr, 3, nboun, std::span<double>(x), kPrint,
                          ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nboun, (std::vector<Word>{1, 1, 1, 0, 0, 0, 9, 9, 9, 9, 9, 9, 1, 1, 1, 0, 0, 0}));

    SesamStore short_one;
    ASSERT_EQ(short_one.read(card("SUBBOUND", {1, 1, 1, 0, 0, 0, 0.01, 0, 0, 0, 1, 0, 0, 0, 1})), 0);
    apply_subbound_planes(short_one.recs(), short_one.mfirst(), short_one.mlast(), nullptr, 3, nboun,
                          std::span<double>(x), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN SUBBO2 ***", "", "",
                                         "   Error during read of *SUBBOUND*  input: ",
                                         "   Too few parameters given      :         15",
                                         "   Record : SUBBOUND 1 1 1 0 0 0 0.01 0 0 0 1 0 ... (15 values)"}));
}

}  // namespace
}  // namespace korvane
