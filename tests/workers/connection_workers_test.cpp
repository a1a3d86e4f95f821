// The workers of CONNECT: hub springs added to the model arrays (with their
// bearing materials reused), and the checks and numbering of connection
// models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"
#include "workers/connection_models.h"
#include "workers/node_element_index.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

constexpr std::int64_t kMxmapr = 8;

// Two pipes end to end (elements 1, 2 from node 1 to 2 and 3 to 4), an
// I-profile (element 3, nodes 5 to 6) and a pipe from 6 (element 4), with
// room for four more elements and materials.
struct Frame {
    std::vector<double> xyz{0, 0, 0, 10, 0, 0, 10.2, 0, 0, 20, 0, 0, 0, 5, 0, 10, 5, 0, 20, 5, 0};
    std::vector<Word> mnpex{1, 2, 3, 4, 5, 6, 7};
    std::vector<Word> melex{101, 102, 103, 104, 0, 0, 0, 0}, meltyp{15, 15, 15, 15, 0, 0, 0, 0};
    std::vector<Word> mnpc{1, 2, 3, 4, 5, 6, 6, 7, 0, 0, 0, 0, 0, 0, 0, 0}, mpmnpc{1, 3, 5, 7, 9, 9, 9, 9, 9};
    std::vector<Word> melgeo{1, 1, 2, 3, 0, 0, 0, 0}, melmat = std::vector<Word>(8, 0),
        melloc = std::vector<Word>(8, 0), meltrans = std::vector<Word>(8, 0);
    std::vector<Word> melecc = std::vector<Word>(16, 0), melfix = std::vector<Word>(16, 111111);
    std::vector<Word> mexmat{11, 0, 0, 0, 0}, matyp{10, 0, 0, 0, 0};
    std::vector<double> tmapa = std::vector<double>(5 * kMxmapr, 0.0);
    std::vector<Word> mgetyp{1, 2, 1};
    std::vector<double> tcrgeo{0, 1.0, 0.05, 0, 0, 0.5, 0.01, 0.2, 0.02, 0.3, 0, 1.002, 0.05, 0, 0};
    NodeElementIndex at{mnpc, mpmnpc, 4, 7};

    ConnectModel model() {
        ConnectModel m;
        m.melex = melex;
        m.meltrans = meltrans;
        m.meltyp = meltyp;
        m.mnpc = mnpc;
        m.mpmnpc = mpmnpc;
        m.melgeo = melgeo;
        m.melmat = melmat;
        m.melloc = melloc;
        m.melecc = melecc;
        m.melfix = melfix;
        m.mexmat = mexmat;
        m.matyp = matyp;
        m.tmapa = RealView(std::span<double>(tmapa));
        m.mxmapr = kMxmapr;
        m.mgetyp = mgetyp;
        m.mnpex = mnpex;
        m.tcrgeo = RealView(std::span<double>(tcrgeo));
        m.mxgepr = 5;
        m.nge = 3;
        m.nnp = 7;
        m.tcoord = RealView(std::span<double>(xyz));
        m.at = &at;
        return m;
    }
    std::vector<double> material(std::int64_t k) const {
        return {tmapa.begin() + (k - 1) * kMxmapr, tmapa.begin() + (k - 1) * kMxmapr + 7};
    }
};

class ConnectionWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    void TearDown() override {
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
};

TEST_F(ConnectionWorkers, HubSpringsAndTheirMaterials) {
    Frame f;
    ConnectModel m = f.model();
    ConnectCounters n{4, 7, 1, 3, 4, 1};
    BearingMaterials bearings(m, 1);
    int ierr = 0;
    // Code 111000 with the default factor: 1e10 three times, then 0.
    CONHUB(n, {2, 3, 1, 1, 111000, 44000000, 0.0, 0.0}, m, bearings, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(f.melex[4], 44000005);
    EXPECT_EQ(f.meltyp[4], 495);
    EXPECT_EQ(std::vector<Word>(f.mnpc.begin() + 8, f.mnpc.begin() + 10), (std::vector<Word>{2, 3}));
    EXPECT_EQ(f.mpmnpc[5], 11);
    EXPECT_EQ(f.melgeo[4], 1);
    EXPECT_EQ(f.meltrans[4], -1000001);
    EXPECT_EQ(f.melmat[4], 2);
    EXPECT_EQ(f.mexmat[1], 44000002);
    EXPECT_EQ(f.matyp[1], 18);
    EXPECT_EQ(f.material(2), (std::vector<double>{1.0, 1e10, 1e10, 1e10, 0, 0, 0}));
    // The same code again: the next position, the same material.
    CONHUB(n, {3, 2, 2, 1, 111000, 44000000, 1.0e-7, 0.0}, m, bearings, kPrint, ierr);
    EXPECT_EQ(f.melex[5], 44000006);
    EXPECT_EQ(f.melmat[5], 2);
    EXPECT_EQ(f.mexmat[2], 0);
    EXPECT_EQ(n.model_nel, 6);
    EXPECT_EQ(n.model_nma, 2);
    // Code 0: six soft stiffnesses; a soft value of 1e-6 or less is 0.
    CONHUB(n, {2, 3, 1, 1, 0, 0, 5.0, 250.0}, m, bearings, kPrint, ierr);
    EXPECT_EQ(f.material(3), (std::vector<double>{1.0, 250, 250, 250, 250, 250, 250}));
    EXPECT_EQ(f.melex[6], 7);
    EXPECT_EQ(f.mexmat[2], 3);
    // An element that is not a beam: nothing.
    f.meltyp[1] = 24;
    const ConnectCounters before = n;
    CONHUB(n, {3, 4, 2, 1, 111111, 0, 0.0, 0.0}, m, bearings, kPrint, ierr);
    EXPECT_EQ(n.model_nel, before.model_nel);
    ASSERT_EQ(ierr, 0);
    // Room for one more element, then none.
    f.meltyp[1] = 15;
    CONHUB(n, {3, 4, 2, 1, 100000, 0, 0.0, 0.0}, m, bearings, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    CONHUB(n, {3, 4, 2, 1, 100000, 0, 0.0, 0.0}, m, bearings, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"   No room in array MELEX                : " "         8",
                                         "*** ERROR IN CONHUB ***"}));
}

TEST_F(ConnectionWorkers, ConnectionModelChecks) {
    Frame f;
    const ConnectModel m = f.model();
    const struct {
        int iopt;
        std::int64_t n1, n2, nmis;
        bool ok;
    } cases[] = {
        {2, 2, 3, -1, true},   // 8 spokes
        {2, 2, 3, 24, true},   // 24 rows
        {2, 2, 3, 25, false},  // 25 rows
        {3, 2, 3, 5, false},   // a half-pipe needs six spokes
        {3, 2, 3, 6, true},
        {2, 6, 3, -1, false},  // node 6 is on two beams
        {2, 7, 3, -1, false},  // 7 is on a pipe of 1.002: 0.2 per cent apart
        {2, 5, 3, -1, false},  // node 5 is on the I-profile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n1 * 100 + c.nmis);
        ConnectionModel cm;
        cm.iopt = c.iopt;
        cm.icon = 1;
        cm.n1 = c.n1;
        cm.n2 = c.n2;
        cm.nmis = c.nmis;
        ConnectCounters n{4, 7, 1, 3, 4, 1};
        GeneratedData out;
        int ierr = 0;
        build_connection_model(cm, n, m, out, kPrint, ierr);
        EXPECT_EQ(ierr, c.ok ? 0 : -1);
        EXPECT_EQ(out.lines.empty(), !c.ok);
        EXPECT_EQ(take_lines(kPrint), c.ok ? Lines{} : Lines{"*** ERROR IN MOD_0182 ***"});
        take_lines(kTerminalOut);
    }
}

// Pipes of a diameter of 0.002: the spokes of a radius of 0.001 or less
// cannot be laid out, and the refusal names the pipes and their radius.
TEST_F(ConnectionWorkers, ThinPipesAreRefusedNamingTheirRadius) {
    Frame f;
    f.tcrgeo[1] = 0.002;
    const ConnectModel m = f.model();
    ConnectionModel cm;
    cm.icon = 1;
    cm.n1 = 2;
    cm.n2 = 3;
    EXPECT_EQ(connection_refusal(cm, m, kPrint),
              "The pipes 101 and 102 have the radius 0.001: a connection model takes a radius above 0.001");
    f.tcrgeo[1] = 0.0021;
    EXPECT_EQ(connection_refusal(cm, f.model(), kPrint), "");
    take_lines(kTerminalOut);
    take_lines(kPrint);
}

TEST_F(ConnectionWorkers, ConnectionsNumberOnFromEachOther) {
    Frame f;
    ConnectModel m = f.model();
    ConnectCounters n{4, 7, 1, 3, 4, 1};
    BearingMaterials bearings(m, 1);
    GeneratedData out;
    ConnectionModel cm;
    cm.n1 = 2;
    cm.n2 = 3;
    cm.idadd = 1000;
    int ierr = 0;
    for (std::int64_t icon : {1, 2}) {
        cm.icon = icon;
        build_connection_model(cm, n, m, out, kPrint, ierr);
        ASSERT_EQ(ierr, 0);
    }
    // Each perfect connection: 3 + 8 x 3 + 8 elements, 1 + 16 + 8 nodes,
    // 9 + 1 materials and 2 geometries.
    EXPECT_EQ(n.nel, 4 + 2 * 35);
    EXPECT_EQ(n.nnp, 7 + 2 * 25);
    EXPECT_EQ(n.nma, 1 + 2 * 10);
    EXPECT_EQ(n.nge, 3 + 2 * 2);
    EXPECT_NE(std::find(out.lines.begin(), out.lines.end(), "'  First generated Elem :      1040"), out.lines.end());
    EXPECT_NE(std::find(out.lines.begin(), out.lines.end(), "' ---  End  of  Connection:   2 ---"), out.lines.end());
    // A hub spring after them takes the next model position and the next id.
    CONHUB(n, {2, 3, 1, 1, 111111, 1000, 0.0, 0.0}, m, bearings, kPrint, ierr);
    EXPECT_EQ(f.melex[4], 1000 + 75);
    EXPECT_EQ(f.mexmat[1], 1000 + 22);
    // The file's ids are each defined once.
    std::vector<std::pair<int, std::int64_t>> ids;
    for (const GeneratedId& g : out.ids) ids.emplace_back(static_cast<int>(g.kind), g.id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(2 * (35 + 25 + 10 + 2)));
}

}  // namespace
}  // namespace korvane
