// The elements of a pile and the materials of its springs, on the model of
// pile_fixture.h: the chain of beams and springs of one pipe (generate_pile_pipe), its
// groups (make_pipe_groups), and the reference materials and curve copies of the
// springs (make_spring_materials, make_spring_material_set).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/text_utils.h"
#include "pile_fixture.h"
#include "soil/pile_nodes.h"
#include "soil/spring_materials.h"
#include "support/lines.h"

namespace korvane {
namespace {

using piletest::PileFixture;
using testing::kPrint;
using testing::Lines;
using testing::split_lines;

// One pile from (0, 0, HEAD) to (0, 0, -25) in three layers (0..-10,
// -10..-20, -20..-40) of the curve materials 21, 22, 23 in each, on a pipe
// of 1.0 x 0.025.
class OnePile : public ::testing::Test {
protected:
    PileFixture f{1, 1};
    std::vector<double> axes = std::vector<double>(12, 0.0);
    std::vector<double> pend;
    SpringLevels lev;
    PipeRequest rq;

    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    void TearDown() override {
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
    static Lines print() { return split_lines(unit_take(kPrint)); }

    // The pile with its head at HEAD and its springs of TYPE; the status of
    // pile_spring_levels and generate_pile_pipe.
    // Without CANDIDATES no pipe geometry is offered for the beams.
    int make(double head, Word type = 48, std::int64_t imperfection = 0, bool candidates = true) {
        f.profile(1, {-1, 1, 0, 1, 1, 1, 0, -10, 21, 22, 0, -10, -20, 21, 22, 0, -20, -40, 21, 22, 23});
        const std::int64_t h = f.node(0, 0, head), t = f.node(0, 0, -25);
        int st = 0;
        f.m.add_pipe(1.0, 0.025, st);
        const double geo[] = {1, 1, 1.0, 0.025};
        for (int k = 0; k < 4; ++k) f.s.geo_column(1).set(k + 1, geo[k]);
        pend = {0, 0, head, 0, 0, -25};
        const Word no_axis[] = {0};
        beam_axes_from_ends(1, no_axis, f.m.zloc, RealView(pend), RealView(axes), kPrint, st);
        pile_spring_levels(f.s.mxsoil, f.s.soil_column(1), RealView(pend), lev, kPrint, st);
        if (st != 0) return st;
        rq.p1 = RealView(pend).first(3);
        rq.p2 = RealView(pend).from(4);
        rq.itrans = 1;
        rq.head = h;
        rq.material = 1;
        rq.spring_type = type;
        rq.imperfection = imperfection;
        rq.geo_first = candidates ? 1 : 2;
        rq.geo_last = f.m.nge;
        rq.geo_column = 1;
        rq.pile_id = 901;
        rq.mat_rows = f.t.mat_rows(1);
        rq.geo_rows = f.t.geo_rows(1);
        rq.transform = RealView(axes).first(9);
        (void)t;
        generate_pile_pipe(f.m, f.s, lev, rq, st);
        return st;
    }
};

TEST_F(OnePile, BeamsAndSpringsDownToTheTip) {
    ASSERT_EQ(make(0), 0);
    // Nodes 3..6 at -5, -15, -22.5, -25; beam, spring, beam, spring, ...
    EXPECT_EQ(f.m.nnp, 6);
    EXPECT_EQ(f.m.nel, 8);
    const double z[] = {-5, -15, -22.5, -25};
    for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(f.m.x(3 + k, 3), z[k]);
    EXPECT_EQ(std::vector<Word>(f.meltyp.begin(), f.meltyp.begin() + 8), (std::vector<Word>{15, 48, 15, 48, 15, 48, 15, 48}));
    // The springs carry their layer until their materials are made.
    EXPECT_EQ(std::vector<Word>(f.melmat.begin(), f.melmat.begin() + 8), (std::vector<Word>{1, 1, 1, 2, 1, 3, 1, -3}));
    EXPECT_EQ(std::vector<Word>(f.melgeo.begin(), f.melgeo.begin() + 8), (std::vector<Word>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(std::vector<Word>(f.melloc.begin(), f.melloc.begin() + 8), (std::vector<Word>{0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(std::vector<Word>(f.mnpc.begin(), f.mnpc.begin() + 12),
              (std::vector<Word>{1, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6}));
    EXPECT_EQ(std::vector<Word>(f.msoiln.begin(), f.msoiln.begin() + 6), (std::vector<Word>{0, 0, 901, 901, 901, 901}));
    EXPECT_EQ(std::vector<Word>(f.melex.begin(), f.melex.begin() + 3), (std::vector<Word>{1, 2, 3}));
}

TEST_F(OnePile, AMovingGroundGivesAFixedGroundNodeAtEachLevel) {
    ASSERT_EQ(make(0, 49), 0);
    EXPECT_EQ(f.m.nnp, 10);
    EXPECT_DOUBLE_EQ(f.m.x(4, 3), -5.005);
    EXPECT_EQ(std::vector<Word>(f.nboun.begin() + 18, f.nboun.begin() + 24), (std::vector<Word>(6, 1)));
    // Spring 2 from ground node 4 to pile node 3, with the beam's geometry.
    EXPECT_EQ(f.meltyp[1], 49);
    EXPECT_EQ(std::vector<Word>(f.mnpc.begin() + 2, f.mnpc.begin() + 4), (std::vector<Word>{4, 3}));
    EXPECT_EQ(f.melgeo[1], 1);
    // The next beam from pile node 3 on.
    EXPECT_EQ(std::vector<Word>(f.mnpc.begin() + 4, f.mnpc.begin() + 6), (std::vector<Word>{3, 5}));
    EXPECT_EQ(std::vector<Word>(f.msoiln.begin(), f.msoiln.begin() + 4), (std::vector<Word>{0, 0, -901, 901}));
}

TEST_F(OnePile, AnImperfectPileBowsItsNodes) {
    f.mimpty[0] = 0;
    f.timper[0] = 90;     // direction
    f.timper[1] = 0.001;  // amplitude, relative to the length
    ASSERT_EQ(make(0, 48, 1), 0);
    // Half a sine over the 25 m: at -15 (x = 0.6) the bow is 0.025 sin(0.6 pi)
    // across the pile, along its second axis (-1, 0, 0).
    EXPECT_NEAR(f.m.x(4, 1), -0.025 * std::sin(0.6 * 3.14159f), 1e-6);
    EXPECT_NEAR(f.m.x(4, 2), 0.0, 1e-6);
}

TEST_F(OnePile, ABeamWithoutAGeometryOfItsDiameterIsRefused) {
    EXPECT_EQ(make(0, 48, 0, false), -1);
    EXPECT_EQ(print(), (Lines{" * ERROR   IN ROUTINE PILS02 *", "   No pipe geometry of the pile's diameter and wall thickness.",
                              "   Pile ID                                :        901",
                              "   Z coordinate of the pile beam          :       -2.500"}));
}

TEST_F(OnePile, AHeadInTheMiddleOfALayerIsRefused) {
    EXPECT_EQ(make(-5), -1);
    EXPECT_EQ(print(), (Lines{" * ERROR   IN ROUTINE PILS02 *",
                              "   Pile Head Node is located in the exact centre of a soil layer.",
                              "   Occurs for Layer no                    :          1",
                              "   Z coordinate of Pile head node         :       -5.000", "",
                              "   Move PileHead closer to Top or Bottom of the Soil Layer.                  "}));
}

TEST(PileGroups, NamesOfAPileAndOfAPipeOfABundle) {
    PileFixture f;
    for (int k = 0; k < 4; ++k) {
        int st = 0;
        f.m.add_element(k % 2 == 0 ? 15 : 48, {1, 2}, {}, 1, 1, 0, 0, st);
    }
    Word id = 40;
    int ierr = 0;
    make_pipe_groups(1, 1, 2, 7, 1, f.m, id, kPrint, ierr);
    make_pipe_groups(2, 3, 4, 12, 8, f.m, id, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const auto name = [&](int g) {
        std::string s(40, ' ');
        int st = 0;
        INT2CH(s, std::span<const Word>(f.icegr).subspan(static_cast<std::size_t>(40 * (g - 1)), 40), 40, 0, st);
        return s.substr(0, static_cast<std::size_t>(LENCHR(s)));
    };
    EXPECT_EQ(name(1), "Pile        7");
    EXPECT_EQ(name(2), "Soil along Pile        7");
    EXPECT_EQ(name(3), "Pipe no 02 of pile group      12");
    EXPECT_EQ(name(4), "Soil along pipe 02 of pile group      12");
    // Members and ids: after the largest id in use.
    EXPECT_EQ(std::vector<Word>(f.mpmegr.begin(), f.mpmegr.begin() + 5), (std::vector<Word>{1, 2, 3, 4, 5}));
    EXPECT_EQ(std::vector<Word>(f.megr.begin(), f.megr.begin() + 4), (std::vector<Word>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<Word>(f.mmgrup.begin(), f.mmgrup.begin() + 4), (std::vector<Word>{41, 42, 43, 44}));
    EXPECT_EQ(f.m.ngrp, 4);
}

// The springs of one pile on a profile of format type 1 with curve
// materials 21 (P-Y), 22 (T-Z) and 23 (Q-Z), each of two points (1000 N at
// 0.01 m, 2000 N at 0.1 m).
class SpringMaterials : public ::testing::Test {
protected:
    PileFixture f{1, 1};
    SpringLevels lev;

    void SetUp() override {
        unit_capture(kPrint);
        for (Word id = 21; id <= 23; ++id) f.material(id, 2, {4, 0, 0, 0, 0, 0, 0, 2, 1000, 0.01, 2000, 0.1});
        lev.thklay = {10, 10, 5};
    }
    void TearDown() override { unit_close(kPrint); }

    // A beam on a pipe of D x T and a spring of layer code LAYER; make_spring_materials
    // for them with the profile's factors F_FAC, D_REF and the inclination.
    int springs(Word layer, double d, double t, double ffac, double fincl, std::initializer_list<double> qz_head = {}) {
        f.profile(1, {-1, 1, 0, 1.0, ffac, 1, 0, -10, 21, 22, 0, -10, -20, 21, 22, 0, -20, -40, 21, 22, 23});
        if (qz_head.size() > 0) {
            std::int64_t k = 1;
            for (const double v : qz_head) f.m.material(3).set(k++, v);
        }
        int st = 0;
        const std::int64_t g = f.m.add_pipe(d, t, st);
        f.m.add_element(15, {1, 2}, {}, 1, g, 0, 0, st);
        f.m.add_element(48, {2}, {}, layer, 0, 1, 0, st);
        SpringRequest rq;
        rq.ifirst = 1;
        rq.ilast = 2;
        rq.idbase = 12345000;
        rq.levels = &lev;
        rq.soil = 1;
        rq.fincl = fincl;
        rq.pileid = 1234567;
        make_spring_materials(f.m, f.s, rq, st);
        return st;
    }
    // Material M: its id and values K..K+N-1.
    std::vector<double> values(std::int64_t m, std::int64_t k, std::int64_t n) {
        std::vector<double> v;
        for (std::int64_t i = k; i < k + n; ++i) v.push_back(f.m.material(m)[i]);
        return v;
    }
};

TEST_F(SpringMaterials, AReferenceAndItsCopiesForASpringOfLayerThree) {
    ASSERT_EQ(springs(3, 1.0, 0.025, 1.0, 1.0), 0);
    // Reference base + 30, P-Y copy base + 31, T-Z copy base + 32.
    EXPECT_EQ(std::vector<Word>(f.mexmat.begin() + 3, f.mexmat.begin() + 6),
              (std::vector<Word>{12345030, 12345031, 12345032}));
    EXPECT_EQ(f.melmat[1], 4);
    // T-Z copy, P-Y copy twice; diameter, thickness and 4 without end bearing.
    EXPECT_EQ(values(4, 1, 9), (std::vector<double>{6, 5, 5, 0, 0, 0, 1.0, 5, 4}));
    // Forces times the thickness used (5, the tip layer cut at the tip).
    EXPECT_EQ(values(5, 9, 4), (std::vector<double>{5000, 0.01, 10000, 0.1}));
    EXPECT_EQ(std::vector<Word>(f.mel2pi.begin(), f.mel2pi.begin() + 4), (std::vector<Word>{1234567, 3, 1234567, 3}));
}

TEST_F(SpringMaterials, ForceFactorsAndTheInclination) {
    // F_fac -2 doubles the P-Y curve only; the pile at 45 degrees adds
    // the square root of 2 to P-Y and T-Z.
    ASSERT_EQ(springs(1, 1.0, 0.025, -2.0, std::sqrt(2.0)), 0);
    EXPECT_DOUBLE_EQ(values(5, 9, 1)[0], 1000 * 2 * 10 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(values(6, 9, 1)[0], 1000 * 10 * std::sqrt(2.0));
}

TEST_F(SpringMaterials, TheTipSpringWithEndBearingMadeForAnotherPile) {
    // A Q-Z curve made for D0 = 1 (plugged) on a pile of D = 2: forces
    // times 4; the reference: the Q-Z copy first, the tip T-Z copy fourth.
    ASSERT_EQ(springs(-3, 2.0, 0.05, 1.0, 1.0, {2, -9999, 1, 1.0, 0.025}), 0);
    EXPECT_EQ(std::vector<Word>(f.mexmat.begin() + 3, f.mexmat.begin() + 6),
              (std::vector<Word>{12345040, 12345043, 12345044}));
    EXPECT_EQ(values(4, 1, 9), (std::vector<double>{5, 0, 0, 6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(values(5, 1, 5), (std::vector<double>{2, -9999, 1, 2.0, 0.05}));
    EXPECT_EQ(values(5, 9, 2), (std::vector<double>{4000, 0.01}));
    // The tip T-Z: times D / D_ref and the thickness 5.
    EXPECT_EQ(values(6, 9, 1), (std::vector<double>{1000 * 2 * 5}));
    EXPECT_EQ(f.mel2pi[3], -3);
}

TEST_F(SpringMaterials, TheTipSpringWithoutEndBearingHasNoCurve) {
    ASSERT_EQ(springs(-1, 1.0, 0.025, 1.0, 1.0), 0);
    EXPECT_EQ(f.m.nma, 4);
    EXPECT_EQ(f.mexmat[3], 12345020);
    EXPECT_EQ(values(4, 1, 9), (std::vector<double>{0, 0, 0, 0, 0, 0, 1.0, 10, 4}));
}

TEST_F(SpringMaterials, ACurveOfAnotherTypeIsRefused) {
    f.matyp[0] = 1;
    EXPECT_EQ(springs(1, 1.0, 0.025, 1.0, 1.0), -1);
    EXPECT_EQ(split_lines(unit_take(kPrint)),
              (Lines{" * ERROR   IN ROUTINE PILS04 *", "   Illegal Soil Material Type             :         21",
                     " * ERROR   IN ROUTINE PILS03 *"}));
}

}  // namespace
}  // namespace korvane
