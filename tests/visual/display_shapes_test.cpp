// Every shape of the display mesh on one element: the nodes and polygons it
// appends, within the room the sizing gives it, and the same counts read
// back by VTK's MOVIE.BYU reader from the file WRMOVI writes.
#include "visual/display_shapes.h"
#include "visual/ls_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/byu_reader.h"
#include "support/lines.h"
#include "support/temp_dir.h"
#include "visual/movie_byu.h"
#include "visual/plate_shapes.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

// The display mesh over vectors of the test's own.
struct Mesh {
    explicit Mesh(std::int64_t n, std::int64_t p, std::int64_t e)
        : expcoo(3 * n, 0.0), eta(n, 0.0), yzloc(2 * n, 0.0), vrtxpr(n, -7.0), mnpcex(e, 0), mpnpcx(p + 1, 0),
          mastel(n, 0) {
        dm.expcoo = RealView(std::span<double>(expcoo));
        dm.eta = RealView(std::span<double>(eta));
        dm.yzloc = RealView(std::span<double>(yzloc));
        dm.vrtxpr = RealView(std::span<double>(vrtxpr));
        dm.mnpcex = mnpcex;
        dm.mpnpcx = mpnpcx;
        dm.mastel = mastel;
        mpnpcx[0] = 1;
    }
    std::vector<double> expcoo, eta, yzloc, vrtxpr;
    std::vector<Word> mnpcex, mpnpcx, mastel;
    DisplayMesh dm;
};

// Nodes 1..8 at the corners of a unit cube: a member from node 1 (0,0,0)
// to node 2 (1,0,0) with the local axes along the global ones, and the
// corners of the shells and the solid.
ShapeCall element(std::vector<double>& cro, std::vector<Word>& mesh) {
    ShapeCall call;
    call.iel = 1;
    call.label = 101;
    call.lpu = kPrint;
    const double cube[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 3; ++k) call.xe[static_cast<std::size_t>(3 * n + k)] = cube[n][k];
    call.t = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    call.cro = RealView(std::span<double>(cro));
    call.mesh = mesh;
    return call;
}

struct ShapeCase {
    std::string name;
    std::vector<double> cro;  // CRO(1), CRO(2), ...
    std::vector<Word> mesh;   // m1 .. m5
    long nodes, polygons;
    std::vector<Word> mesh_after{};  // the mesh row after the dispatch, when checked
};

std::vector<double> row(std::initializer_list<std::pair<int, double>> entries) {
    std::vector<double> r(40, 0.0);
    for (const auto& [k, v] : entries) r[static_cast<std::size_t>(k - 1)] = v;
    return r;
}

// An angle: points (0,0), (0.2,0), (0,0.2); segments 1-2 and 1-3, 0.01 thick.
const std::vector<double> kAngle = row({{1, 4},     {5, 3},     {6, 2},     {7, 0},     {8, 0},    {9, 0.2},
                                        {10, 0},    {11, 0},    {12, 0.2},  {13, 0.01}, {14, 0.01}, {15, 1},
                                        {16, 2},    {17, 1},    {18, 3}});

// A composite of a pipe (D 0.5, wall 0.02) and an I-profile (0.6 high,
// flanges 0.3): component pointers 7, 12, 20 from value 2 on.
const std::vector<double> kComposite = row({{1, 14},   {5, 2},     {6, 7},     {7, 12},   {8, 20},   {11, 1},
                                            {12, 1},   {13, 0.46}, {14, 0.5},  {15, 0.02}, {16, 2},  {17, 2},
                                            {18, 0.6}, {19, 0.02}, {20, 0.3},  {21, 0.02}, {22, 0.3}, {23, 0.012}});

const std::vector<ShapeCase> kShapes = {
    {"cone defaults", row({{1, 1}, {2, 0.25}, {3, 0.25}, {4, 0.02}}), {0, 0, 0, 0, 0}, 32, 16, {2, 8, 0, 0, 0}},
    {"cone 3 intervals", row({{1, 1}, {2, 0.25}, {3, 0.25}}), {3, 8, 0, 0, 0}, 32, 16},
    {"cone 1 interval", row({{1, 1}, {2, 0.25}, {3, 0.1}}), {1, 5, 0, 0, 0}, 16, 8},
    {"cone in the LS mesh", row({{1, 1}, {2, 0.25}, {3, 0.25}, {4, 0.2}, {17, 60}, {20, 4}}), {2, 16, 0, 0, 0}, 32, 16},
    {"cone at ring positions", row({{1, 1}, {2, 0.25}, {3, 0.25}}), {2, 8, 0, 0, -99}, 24, 16},
    {"cone in three pieces", row({{1, 1}, {2, 0.5}, {3, 0.25}, {17, 0.3}, {18, 0.7}}), {9, 12, 0, 0, 0}, 120, 72},
    {"box defaults", row({{1, 3}, {2, 0.5}, {3, 0.5}, {4, 0.3}, {5, 0.5}, {6, 0.5}, {7, 0.3}}), {0, 0, 0, 0, 0}, 24, 8,
     {2, 1, 1, 1, 0}},
    {"box top in three", row({{1, 3}, {2, 0.5}, {3, 0.5}, {4, 0.3}, {5, 0.5}, {6, 0.5}, {7, 0.3}}), {2, 1, 3, 1, 0}, 32,
     12},
    {"box at stations", row({{1, 3}, {2, 0.5}, {3, 0.5}, {4, 0.3}, {5, 0.5}, {6, 0.5}, {7, 0.3}}), {2, 1, 1, 1, -99}, 12,
     8},
    {"I-profile defaults", row({{1, 2}, {2, 0.3}, {3, 0.3}, {4, 0.6}, {5, 0.3}, {6, 0.3}, {7, 0.6}}), {0, 0, 0, 0, 0}, 24,
     10, {2, 1, 2, 2, 0}},
    {"I-profile top flange in four", row({{1, 2}, {2, 0.3}, {3, 0.3}, {4, 0.6}, {5, 0.3}, {6, 0.3}, {7, 0.6}}),
     {2, 1, 4, 2, 0}, 32, 14},
    {"L-section", row({{1, 6}, {2, 0.2}, {3, 0.15}, {4, 0.2}, {5, 0.15}, {9, 0.3}}), {0, 0, 0, 0, 0}, 12, 4,
     {2, 1, 1, 0, 0}},
    {"L-section divided", row({{1, 6}, {2, 0.2}, {3, 0.15}, {4, 0.2}, {5, 0.15}}), {1, 2, 3, 0, 0}, 4 + 2 * 2 + 2 * 1 + 4,
     5},
    {"line", row({{1, 8}}), {4, 0, 0, 0, 0}, 5, 4},
    {"angle as an open section", kAngle, {0, 0, 0, 0, 0}, 12, 4, {2, 0, 0, 0, 0}},
    {"angle at stations", kAngle, {2, 0, 0, 0, -99}, 9, 4},
    {"angle with segments in 2 and 3", kAngle, {2, 2030000, 0, 0, 0}, 24, 10},
    {"circular bar", row({{1, 13}, {5, 1}, {6, 0.2}}), {0, 0, 0, 0, 0}, 32 + 3 * 40, 16 + 3 * 32},
    {"rectangular bar", row({{1, 13}, {5, 2}, {6, 0.3}, {7, 0.2}}), {2, 2, 3, 0, 0}, 48 + 3 * 12, 20 + 3 * 6},
    {"composite of a pipe and an I-profile", kComposite, {0, 0, 0, 0, 0}, 32 + 52, 16 + 24, {2, 8, 2, 2, 0}},
    {"soil disc", row({{1, 480}, {2, 2.0}, {5, 1}, {9, 1}, {13, 1}}), {0, 0, 0, 0, 0}, 24, 16, {2, 8, 0, 0, 0}},
    {"soil disc without a diameter", row({{1, 480}}), {0, 0, 0, 0, 0}, 0, 0},
    {"spud can", row({{1, 181}, {2, 10.0}, {3, 2.0}, {4, 1}, {8, 1}, {12, 1}}), {0, 0, 0, 0, 0}, 32 + 32, 24 + 16},
    {"constant wing", row({{1, 9}, {3, 1}, {4, 2.0}, {5, 0.12}}), {1, 1, 0, 0, 0}, 32, 16},
    {"constant wing in threes", row({{1, 9}, {3, 1}, {4, 2.0}, {5, 0.12}}), {1, 3, 0, 0, 0}, 96, 48},
    {"tapered wing", row({{1, 9}, {3, 2}, {4, 2.0}, {5, 0.1}, {6, 0.12}, {8, 10}}), {0, 0, 0, 0, 0}, 48, 32,
     {2, 1, 0, 0, 0}},
    {"wing of option 3", row({{1, 9}, {3, 3}}), {0, 0, 0, 0, 0}, 0, 0},
    {"ice floe", row({{1, 15}, {2, 1}, {3, 20.0}, {4, 2.0}}), {0, 0, 0, 0, 0}, 34, 48, {2, 16, 0, 0, 0}},
    {"spring", row({{1, 10}}), {0, 0, 0, 0, 0}, 72, 64},
    {"sphere defaults", row({{1, 11}, {2, 2.0}}), {0, 0, 0, 0, 0}, 56, 48},
    {"pontoon", row({{1, 12}, {2, 3.0}}), {0, 0, 0, 0, 0}, 8, 6},
    {"membrane 3 x 2", row({{1, 20}}), {3, 2, 0, 0, 0}, 12, 6},
    {"eight-node shell", row({{1, 28}}), {0, 0, 0, 0, 0}, 4, 1, {1, 1, 0, 0, 0}},
    {"triangle", row({{1, 25}}), {0, 0, 0, 0, 0}, 3, 1},
    {"triangle in three", row({{1, 25}}), {1, 2, 0, 0, 0}, 7, 3},
    {"solid", row({{1, kCodeSolid}}), {0, 0, 0, 0, 0}, 24, 6},
    {"vessel form 1", row({{1, 16}, {2, 1}}), {0, 0, 0, 0, 0}, 14, 13, {2, 16, 0, 0, 0}},
    {"vessel form 2", row({{1, 16}, {2, 2}, {3, 100}}), {0, 0, 0, 0, 0}, 3228, 3121},
    {"vessel form 3", row({{1, 16}, {2, 3}}), {0, 0, 0, 0, 0}, 328, 240},
    {"vessel form 7", row({{1, 16}, {2, 7}}), {0, 0, 0, 0, 0}, 0, 0},
    {"four-node equipment form 1", row({{1, 150}, {2, 1}}), {0, 0, 0, 0, 0}, 282, 266},
    {"four-node equipment form 4", row({{1, 150}, {2, 4}}), {0, 0, 0, 0, 0}, 8, 6},
    {"four-node equipment form 2", row({{1, 150}, {2, 2}}), {0, 0, 0, 0, 0}, 0, 0},
    {"one-node equipment", row({{1, 151}}), {0, 0, 0, 0, 0}, 146, 128},
    {"two-node equipment", row({{1, 152}, {3, 0.5}}), {0, 0, 0, 0, 0}, 146, 128},
    {"no shape (code 5)", row({{1, 5}}), {0, 0, 0, 0, 0}, 0, 0},
};

class DisplayShapes : public testing::PrintCaptured {};

TEST_F(DisplayShapes, EveryShapeFitsItsSizeAndReadsBackThroughVtk) {
    testing::TempDir dir;
    std::vector<std::string> files;
    std::vector<std::pair<long, long>> counts;
    for (const ShapeCase& c : kShapes) {
        SCOPED_TRACE(c.name);
        std::vector<double> cro = c.cro;
        std::vector<Word> mesh = c.mesh;
        ShapeCall call = element(cro, mesh);
        const std::array<std::int64_t, 5> stored{mesh[0], mesh[1], mesh[2], mesh[3], mesh[4]};
        const ShapeSize size = shape_size(static_cast<int>(cro[0]), stored, call);
        Mesh m(size.nodes, size.polygons, size.entries);
        int ierr = 0;
        append_element_shape(m.dm, call, ierr);
        ASSERT_EQ(ierr, 0) << unit_take(kPrint);
        EXPECT_EQ(m.dm.node - 1, c.nodes);
        EXPECT_EQ(m.dm.npoly - 1, c.polygons);
        if (!c.mesh_after.empty()) {
            EXPECT_EQ(mesh, c.mesh_after);
        }
        for (std::int64_t k = 0; k < m.dm.node - 1; ++k) EXPECT_EQ(m.mastel[static_cast<std::size_t>(k)], 1) << k;
        if (c.nodes == 0) continue;
        const std::string path = dir.file("shape" + std::to_string(files.size()) + ".mg");
        ASSERT_EQ(unit_open_text(40, path, OpenStatus::Unknown), 0);
        const std::vector<Word> part = {1, static_cast<Word>(c.polygons)};
        WRMOVI(1, part, m.dm.node - 1, m.dm.npoly - 1, m.dm.expcoo, m.mnpcex, m.mpnpcx, 40);
        unit_close(40);
        files.push_back(path);
        counts.emplace_back(c.nodes, c.polygons);
    }
    EXPECT_EQ(testing::byu_counts(files), counts);
    EXPECT_TRUE(take_lines(kPrint).empty());
}

TEST_F(DisplayShapes, PipeRingsAndBoxCornersAsTheSectionPlacesThem) {
    // Default pipe: the mid-length ring twice, at 0.499 and 0.501.
    std::vector<double> cro = row({{1, 1}, {2, 0.25}, {3, 0.25}});
    std::vector<Word> mesh = {0, 0, 0, 0, 0};
    ShapeCall call = element(cro, mesh);
    Mesh m(100, 100, 400);
    int ierr = 0;
    append_element_shape(m.dm, call, ierr);
    EXPECT_EQ(m.eta[8], static_cast<double>(0.499f));
    EXPECT_EQ(m.eta[16], static_cast<double>(0.501f));
    EXPECT_EQ(m.expcoo[3 * 8], m.expcoo[3 * 16]);   // same x of both mid rings
    EXPECT_DOUBLE_EQ(m.expcoo[3 * 8 + 1], 0.25);   // node 9 at local y = r
    EXPECT_EQ(m.vrtxpr[0], -7.0);                  // the default tube sets no vertex id
    // Box: the top corners of end 1 are nodes 2 and 3, of end 2 nodes 18, 19.
    std::vector<double> box = row({{1, 3}, {2, 0.4}, {3, 0.2}, {4, 0.3}, {5, 0.4}, {6, 0.2}, {7, 0.3}});
    std::vector<Word> bm = {0, 0, 0, 0, 0};
    ShapeCall bc = element(box, bm);
    Mesh b(100, 100, 400);
    append_element_shape(b.dm, bc, ierr);
    ASSERT_EQ(ierr, 0);
    const auto z = [&](int node) { return b.expcoo[static_cast<std::size_t>(3 * (node - 1) + 2)]; };
    const auto y = [&](int node) { return b.expcoo[static_cast<std::size_t>(3 * (node - 1) + 1)]; };
    EXPECT_DOUBLE_EQ(z(2), 0.15);
    EXPECT_DOUBLE_EQ(y(2), 0.1);
    EXPECT_DOUBLE_EQ(y(3), -0.1);
    EXPECT_DOUBLE_EQ(z(18), 0.15);
    EXPECT_DOUBLE_EQ(b.expcoo[3 * 17], 1.0);  // node 18 at end 2
    EXPECT_EQ(b.vrtxpr[0], 2.0);
    EXPECT_EQ(b.vrtxpr[4], 3.0);
}

TEST_F(DisplayShapes, VesselsAndEquipmentScaleAndPlaceTheirTemplates) {
    auto extent = [](const Mesh& m, std::int64_t n, int k) {
        double lo = 1e30, hi = -1e30;
        for (std::int64_t i = 0; i < n; ++i) {
            lo = std::min(lo, m.expcoo[static_cast<std::size_t>(3 * i + k)]);
            hi = std::max(hi, m.expcoo[static_cast<std::size_t>(3 * i + k)]);
        }
        return std::pair<double, double>{lo, hi};
    };
    // Form 1 at its own size at end 1, and with length 102.5 half as long.
    for (const double length : {0.0, 102.5}) {
        std::vector<double> cro = row({{1, 16}, {2, 1}, {3, length}});
        std::vector<Word> mesh = {0, 0, 0, 0, 0};
        ShapeCall call = element(cro, mesh);
        Mesh m(50, 50, 200);
        int ierr = 0;
        append_element_shape(m.dm, call, ierr);
        const double f = length > 0 ? 0.5 : 1.0;
        EXPECT_EQ(extent(m, 14, 0), (std::pair<double, double>{-100 * f, 105 * f}));
        EXPECT_EQ(extent(m, 14, 2), (std::pair<double, double>{-10, 120}));
        EXPECT_EQ(m.vrtxpr[0], 3.0);
        EXPECT_EQ(m.eta[0], -100 * f);  // ETA: the scaled local x
    }
    // One-node equipment with height and diameter 0: 2.5 high and 2.0 wide
    // at node 1, in global axes.
    std::vector<double> cro = row({{1, 151}});
    std::vector<Word> mesh = {0, 0, 0, 0, 0};
    ShapeCall call = element(cro, mesh);
    call.t = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};  // a placement the equipment ignores
    Mesh m(200, 200, 800);
    int ierr = 0;
    append_element_shape(m.dm, call, ierr);
    EXPECT_EQ(extent(m, 146, 2), (std::pair<double, double>{0.0, 2.5}));
    EXPECT_NEAR(extent(m, 146, 0).second, 1.0, 1e-12);
    // Two-node equipment with CRO(4) = 3 sits 3 above the midpoint.
    std::vector<double> two = row({{1, 152}, {4, 3}});
    ShapeCall tc = element(two, mesh);
    Mesh t(200, 200, 800);
    append_element_shape(t.dm, tc, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(extent(t, 146, 0).first, 0.0, 1e-12);
    EXPECT_NEAR(extent(t, 146, 0).second, 1.0, 1e-12);
    EXPECT_NEAR(extent(t, 146, 2).first + extent(t, 146, 2).second, 6.0, 1e-12);
}

TEST_F(DisplayShapes, LsMeshGradesRingsAndSectorNodes) {
    // lenpla: 4 intervals, the first 0.05, the other three equal.
    std::vector<double> x(5, 0.0);
    int st = 0;
    lenpla(x, 0.0, 1.0, 4, 2, 0.2, kPrint, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(x[1], 0.05, 1e-12);
    for (int i = 2; i <= 4; ++i) EXPECT_NEAR(x[static_cast<std::size_t>(i)] - x[static_cast<std::size_t>(i - 1)], 0.95 / 3, 1e-12);
    // A graded division (Newton's method) ends on the length.
    std::vector<double> y(9, 0.0);
    lenpla(y, 30.0, 150.0, 8, 4, 0.2, kPrint, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(y[8], 180.0, 0.15);
    EXPECT_NEAR(y[1] - y[0], 0.2 * 150.0 / 8, 1e-9);
    // Numbers out of range.
    lenpla(y, 0.0, 1.0, 1, 2, 0.2, kPrint, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"     numbers out of range, nl=    1 ns=    1 fsh=   0.200000E+00", "",
                                         " *** error return from lenpla "}));
    // Three rings asked: the two about the patch; the sector's nodes on them -1.
    std::vector<double> cro = row({{1, 1}, {2, 0.25}, {3, 0.25}, {4, 0.2}, {17, 60}, {20, 4}});
    std::vector<Word> mesh = {2, 17, 0, 0, 0};  // 17 nodes: 13 outside the sector, one dropped
    ShapeCall call = element(cro, mesh);
    Mesh m(200, 200, 800);
    int ierr = 0;
    append_element_shape(m.dm, call, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(m.dm.node - 1, 32);
    EXPECT_EQ(m.eta[0], 0.4);
    EXPECT_EQ(m.eta[16], 0.6);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(m.vrtxpr[static_cast<std::size_t>(k)], k <= 4 ? -1.0 : 0.0) << k;
    // Fewer nodes than sector intervals.
    std::vector<Word> few = {2, 3, 0, 0, 0};
    ShapeCall bad = element(cro, few);
    append_element_shape(m.dm, bad, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN LSMesh_A1 ***", "*** Illegal Mesh Param ***", "",
                                         "  *** ERROR IN  CONE  ***", "", "  *** ERROR IN MOVEX1 ***"}));
}

TEST_F(DisplayShapes, LimitsAndRoomFailWithTheirLines) {
    // An I-profile of 63 intervals has 512 section points: more than 500.
    std::vector<double> cro = row({{1, 2}, {2, 0.3}, {3, 0.3}, {4, 0.6}});
    std::vector<Word> mesh = {63, 1, 2, 2, 0};
    ShapeCall call = element(cro, mesh);
    Mesh m(1000, 1000, 4000);
    int ierr = 0;
    append_element_shape(m.dm, call, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN -IPROF-  ***", "", "", "   Too Refined Mesh.                   ",
                                         "   MXNOD has to be increased           ", "", "  *** ERROR IN MOVEX1 ***"}));
    // A sphere of 50 x 50 nodes: more than 2000.
    std::vector<double> sphere = row({{1, 11}, {2, 1.0}});
    std::vector<Word> sm = {49, 50, 0, 0, 0};
    ShapeCall sc = element(sphere, sm);
    ierr = 0;
    append_element_shape(m.dm, sc, ierr);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN  SPHERE***", "", "  Max Nodes Exceeded, MXNODE & actual:  2000  2500",
                                         "", "  *** ERROR IN MOVEX1 ***"}));
    // Three pieces asked for with 8 nodes per ring: at least 9 are needed.
    std::vector<double> three = row({{1, 1}, {2, 0.5}, {3, 0.25}, {17, 0.3}, {18, 0.7}});
    std::vector<Word> tm = {9, 8, 0, 0, 0};
    ShapeCall tc = element(three, tm);
    ierr = 0;
    append_element_shape(m.dm, tc, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"*** ERROR IN Cone_3Part     ***", "", "  *** ERROR IN  CONE  ***", "",
                                         "  *** ERROR IN MOVEX1 ***"}));
    // A pipe in a display mesh booked too small: the element is named.
    std::vector<double> pipe = row({{1, 1}, {2, 0.25}, {3, 0.25}});
    std::vector<Word> pm = {0, 0, 0, 0, 0};
    ShapeCall pc = element(pipe, pm);
    Mesh small(20, 20, 80);
    ierr = 0;
    append_element_shape(small.dm, pc, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(small.dm.node, 17);  // the first piece fitted, the second did not
    EXPECT_EQ(take_lines(kPrint), (Lines{"   Display mesh room exceeded by element       101", "", "  *** ERROR IN SUBCON ***",
                                         "", "  *** ERROR IN  CONE  ***", "", "  *** ERROR IN MOVEX1 ***"}));
}

// Each generator that runs out of display-mesh room names the element and
// then itself.
TEST_F(DisplayShapes, GeneratorsOutOfRoomNameTheElementAndThemselves) {
    struct Case {
        double code;
        const char* line;
    };
    const Case cases[] = {
        {2, "  *** ERROR IN -IPROF-  ***"},
        {3, "  *** ERROR IN B O X  ***"},
        {6, "  *** ERROR IN LSECT  ***"},
        {12, "  *** ERROR IN Pontoon ***"},
    };
    for (const Case& c : cases) {
        std::vector<double> cro = row({{1, c.code}, {2, 0.4}, {3, 0.02}, {4, 0.2}, {5, 0.03}, {6, 0.2}, {7, 0.03}});
        std::vector<Word> mesh = {0, 0, 0, 0, 0};
        ShapeCall call = element(cro, mesh);
        Mesh tiny(2, 1, 2);
        int ierr = 0;
        append_element_shape(tiny.dm, call, ierr);
        EXPECT_EQ(ierr, -1) << c.code;
        EXPECT_EQ(tiny.dm.node, 1) << c.code;
        EXPECT_EQ(take_lines(kPrint), (Lines{"   Display mesh room exceeded by element       101", "", c.line, "",
                                             "  *** ERROR IN MOVEX1 ***"}))
            << c.code;
    }
}

}  // namespace
}  // namespace korvane
