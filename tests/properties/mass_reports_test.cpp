// The mass reports: the report per material and the centre of gravity on
// a model in a work array, node masses in a box, beam-end masses turned
// into element masses, and the buoyancy of members at and across the water
// level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "properties/beam_end_masses.h"
#include "properties/buoyancy_report.h"
#include "properties/mass_model.h"
#include "properties/mass_report.h"
#include "properties/region_masses.h"
#include "support/lines.h"
#include "support/main_array.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::MassModel;
using testing::take_lines;
using testing::view;

// The model in a work array of its own, as the report finds it.
struct ReportArray : testing::MainArray {
    explicit ReportArray(MassModel& m, int ipri) : MainArray(200000) {
        put({{"NEL", static_cast<std::int32_t>(m.nel())},
             {"NNP", static_cast<std::int32_t>(m.nnp())},
             {"NMA", static_cast<std::int32_t>(m.matyp.size())},
             {"MXMAPR", MassModel::kMatWords},
             {"MXGEPR", MassModel::kGeoWords},
             {"iPriMass", ipri}});
        ints_of("MELMAT", m.melmat);
        ints_of("MELGEO", m.melgeo);
        ints_of("MELTYP", m.meltyp);
        ints_of("MNPC", m.mnpc);
        ints_of("MPMNPC", m.mpmnpc);
        ints_of("MELECC", m.melecc);
        ints_of("MATYP", m.matyp);
        ints_of("MGETYP", m.mgetyp);
        std::vector<Word> mexmat;
        for (std::size_t k = 1; k <= m.matyp.size(); ++k) mexmat.push_back(static_cast<Word>(10 * k));
        ints_of("MEXMAT", mexmat);
        reals_of("TNMASS", m.tnmass);
        reals_of("TCOORD", m.tcoord);
        reals_of("TMAPA", m.tmapa);
        reals_of("TCRGEO", m.tcrgeo);
        reals_of("ECC", m.ecc);
        reals_of("X_ELMASS", m.x_elmass);
    }
    void ints_of(std::string_view name, const std::vector<Word>& v) {
        book(name, std::max<std::int64_t>(std::ssize(v), 1));
        std::copy(v.begin(), v.end(), ints(name).begin());
    }
    void reals_of(std::string_view name, const std::vector<double>& v) {
        book(name, std::max<std::int64_t>(std::ssize(v), 1), "RE");
        for (std::size_t k = 0; k < v.size(); ++k) reals(name).set(static_cast<std::int64_t>(k + 1), v[k]);
    }
};

class MassReports : public testing::PrintAndTerminalCaptured {};

// A node mass of 100 at (2, 0, 0), a beam of material type 12 from (0, 0, 0)
// to (4, 0, 0) of area 0.01 and density 1000 (mass 40), a spring.
MassModel frame() {
    MassModel m;
    m.node(1, 0, 0, 0);
    m.node(2, 4, 0, 0);
    m.node(3, 2, 0, 0);
    m.tnmass[12] = 100.0;
    m.material(12, 1000.0);
    m.material(5, 0.0);
    m.geometry(4, {0.01});
    m.element(1, 15, {1, 2}, 1, 1);
    m.element(2, 18, {3}, 2, 0);
    return m;
}

TEST_F(MassReports, MaterialsWithoutMassAndTheCentreOfAllElements) {
    MassModel m = frame();
    ReportArray a(m, 1);
    int ierr = 0;
    Pri_Mass(a.iw, "run1", kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const Lines one = take_lines(kPrint);
    ASSERT_EQ(one.size(), 13u);
    // Material 10 (type 12) has the beam's mass, its volume 0 (a general
    // beam has no outer area); material 20 (springs) nothing.
    EXPECT_EQ(one[5], "      10         40.000          0.000         -0.392");
    EXPECT_EQ(one[6], "      20          0.000          0.000          0.000");
    EXPECT_EQ(one[11], " Total :        140.000          0.000         -0.392");
    // Report 2 lists no material of type 1 or 10, but the centre of gravity
    // takes the beam: (40 · 2 + 100 · 2) / 140.
    ReportArray b(m, 2);
    Pri_Mass(b.iw, "run1", kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const Lines two = take_lines(kPrint);
    EXPECT_EQ(two[4], "------------------------------");
    EXPECT_EQ(two[5], "   ElMass:          0.000");
    EXPECT_EQ(two[8], "   Total :        100.000");
    EXPECT_EQ(two[10], "   COG X :          2.000");
    // About y: 20 · 2² + 20 · 2².
    EXPECT_EQ(two[15], "   RotM Y:      1.600E+02");
}

TEST_F(MassReports, AShellWithoutAPlateEndsTheReport) {
    MassModel m = frame();
    m.node(4, 4, 4, 0);
    m.element(3, 24, {1, 2, 4}, 1, 1);
    ReportArray a(m, 1);
    int ierr = 0;
    Pri_Mass(a.iw, "run1", kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN dMas2Nmas ***", "", "  *** ERROR IN Pri_Mass  ***"}));
}

TEST_F(MassReports, NodeMassesInABoxSpannedByTwoNodes) {
    MassModel m;
    m.node(1, 0, 0, 0);
    m.node(2, 10, 0, 0);
    m.node(3, 5, 0.0005, 0);
    m.node(4, 5, 0.002, 0);
    for (int n = 1; n <= 4; ++n) m.tnmass[static_cast<std::size_t>(6 * (n - 1))] = n;
    m.tnmass[1] = 50.0;  // only term 1 counts
    testing::Store s;
    s.add("PRINTMAS", {7, 71, 1, 2});
    s.add("PRINTMAS", {1, 2, 3});
    s.add("PRINTMAS", {7, 71, 2, 1, 0.01});
    int ierr = 0;
    report_region_masses(s.view(), s.mfirst, s.mlast, m.nnp(), m.mnpex, view(m.tcoord), view(m.tnmass), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", "     Node1        Node2          Mass    ",
                                        "         1            2        6.000E+00", "", "",
                                        "     Node1        Node2          Mass    ",
                                        "         2            1        1.000E+01"}));
    // The first corner is taken as at most 1e30 for the lower bound and as
    // at least -1e30 for the upper.
    std::vector<double> box{3, 1e31, -1e31, 1, 2e31, -2e31};
    BBXUPD(view(box), 0.5);
    EXPECT_EQ(box, (std::vector<double>{0.5, 1e30 - 0.5, -2e31 - 0.5, 3.5, 2e31 + 0.5, -1e30 + 0.5}));
}

// Two beams of 5 m with their end masses, as the settings ask.
struct Ends {
    MassModel m;
    std::vector<Word> flags;
    Ends(double a, double b, double c) {
        m.node(1, 0, 0, 0);
        m.node(2, 5, 0, 0);
        m.node(3, 10, 0, 0);
        m.element(11, 15, {1, 2}, 0, 0);
        m.element(12, 15, {2, 3}, 0, 0);
        m.tnmass[0] = a;
        m.tnmass[6] = b;
        m.tnmass[12] = c;
        m.tnmass[13] = 7.0;
        flags.assign(2, -1);
    }
    int run(const std::vector<std::vector<double>>& records) {
        testing::Store s;
        for (const auto& r : records) s.add("PRINTMAS", r);
        int ierr = 0;
        beam_end_masses_to_elements({s.view(), s.mfirst, s.mlast},
                                    {m.nnp(), m.nel(), view(m.tcoord), m.melex, m.meltyp, m.mnpc, m.mpmnpc,
                                     view(m.x_elmass), view(m.tnmass)},
                                    flags, kPrint, ierr);
        return ierr;
    }
};

TEST_F(MassReports, BeamEndMassesToElementMasses) {
    // A chain through node 2: each beam takes the node's full mass into its
    // mean before the node is cleared.
    Ends chain(100, 120, 110);
    ASSERT_EQ(chain.run({{8}}), 0);
    EXPECT_EQ(chain.m.x_elmass, (std::vector<double>{110.0 / 5, 115.0 / 5}));
    EXPECT_EQ(chain.m.mass(3, 2), 0.0);
    // nHit 1: a mass at one end only; 1e9 is above the band.
    Ends one(100, 0, 1e9);
    ASSERT_EQ(one.run({{8, 1}}), 0);
    EXPECT_EQ(one.m.x_elmass, (std::vector<double>{50.0 / 5, 0.0}));
    EXPECT_EQ(one.m.mass(3), 1e9);
    // Too different: the warning on the terminal, nothing changed.
    Ends far(100, 150, 0);
    ASSERT_EQ(far.run({{8}}), 0);
    EXPECT_EQ(far.m.x_elmass[0], 0.0);
    EXPECT_EQ(take_lines(kTerminalOut),
              (Lines{"", " Processing:        11 , nHit=  2", " Mass1 and 2 too different:", "  Mass-1  :      100.0",
                     "  Mass-2  :      150.0", "  dM      :       50.0", "  AvgMass :      125.0",
                     "  dM/Avg  :       0.40", "  MaxDiff :       0.20"}));
    // A record of another type anywhere stops the command.
    Ends other(100, 120, 0);
    ASSERT_EQ(other.run({{8}, {7, 71, 1, 2}}), 0);
    EXPECT_EQ(other.m.x_elmass[0], 0.0);
    // A beam of no length keeps its masses.
    Ends zero(100, 120, 0);
    zero.m.tcoord[3] = 0.0;
    ASSERT_EQ(zero.run({{8}}), 0);
    EXPECT_EQ(zero.m.x_elmass[0], 0.0);
    EXPECT_EQ(zero.m.mass(1), 100.0);
    EXPECT_EQ(take_lines(kPrint), (Lines{" *** Warning: beam of zero length keeps its end masses, element:        11"}));
}

// A pipe (D 1, T 0.01) of density 1000 from (0, 0, Z1) to (10, 0, Z2).
struct Floating {
    MassModel m;
    std::vector<double> rows, work, srows;
    std::vector<Word> order;
    Floating(double z1, double z2) {
        m.node(1, 0, 0, z1);
        m.node(2, 10, 0, z2);
        m.material(10, 1000.0);
        m.geometry(1, {0.98, 1.0, 0.01});
        m.element(101, 15, {1, 2}, 1, 1);
        rows.assign(10, 0.0);
        work.assign(3, 0.0);
        srows.assign(30, 0.0);
        order.assign(3, 0);
    }
    BuoyancyArrays arrays() {
        BuoyancyArrays a;
        a.nel = m.nel();
        a.nnp = m.nnp();
        a.t = m.tables();
        a.meltyp = m.meltyp;
        a.melex = m.melex;
        a.tnmass = view(m.tnmass);
        return a;
    }
    double row(int k) const { return rows[static_cast<std::size_t>(k - 1)]; }
};

TEST_F(MassReports, TheSubmergedPartOfAMember) {
    const double full = 10 * 3.14159 * 0.25 * 1025;
    // At the water level: half submerged.
    Floating at(-2, -2);
    int ierr = 0;
    beam_buoyancy_rows(at.arrays(), view(at.rows), 10, -2.0, 0, "", kPrint, ierr);
    EXPECT_NEAR(at.row(7), full / 2, 1e-9);
    EXPECT_EQ(at.row(3), -2.0);
    // Across it: the share below, the buoyancy centre in its middle.
    Floating across(-3, 1);
    beam_buoyancy_rows(across.arrays(), view(across.rows), 10, 0.0, 0, "", kPrint, ierr);
    EXPECT_NEAR(across.row(7), std::hypot(10.0, 4.0) / 10 * full * 0.75, 1e-9);
    EXPECT_EQ(across.row(3), -1.5);
    // Contents of density 1025 fill the inner area.
    Floating full_of(-3, -3);
    full_of.rows[0] = 1025;
    beam_buoyancy_rows(full_of.arrays(), view(full_of.rows), 10, 0.0, 0, "", kPrint, ierr);
    EXPECT_NEAR(full_of.row(4), 10 * 0.98 * 0.98 * 3.14159 * 0.25 * 1025, 1e-9);
    EXPECT_EQ(ierr, 0);
    // The sums: mass, buoyancy.
    sum_mass_and_buoyancy(full_of.arrays(),
                          {view(full_of.rows), view(full_of.work), view(full_of.srows), full_of.order}, 10, 0.0, 0,
                          kPrint, ierr);
    EXPECT_NEAR(full_of.work[0], full_of.row(6), 1e-9);
    EXPECT_NEAR(full_of.work[1], full, 1e-9);
    EXPECT_TRUE(take_lines(kPrint).empty());
}

}  // namespace
}  // namespace korvane
