// The added masses of MK_ADDMA: the hydrodynamic diameter with marine
// growth, the coefficients by height and by element, the surface and the
// sea bed, the warnings of negative masses, and the refusals.
#include "properties/added_masses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "properties/mass_model.h"
#include "properties/model_units.h"
#include "support/lines.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::MassModel;
using testing::view;

// Two horizontal pipe beams (D 1.0) at z = -5 and z = +5, a vertical one
// from -1 to +3, and a shell.
struct Hydro {
    MassModel m;
    std::vector<double> adma, twlhyd;
    Hydro() {
        m.node(1, 0, 0, -5);
        m.node(2, 10, 0, -5);
        m.node(3, 0, 0, 5);
        m.node(4, 10, 0, 5);
        m.node(5, 0, 10, -1);
        m.node(6, 0, 10, 3);
        m.material(10, 7850);
        m.geometry(1, {0.98, 1.0, 0.01});
        m.geometry(10, {0.01});
        m.element(101, 15, {1, 2}, 1, 1);
        m.element(102, 15, {3, 4}, 1, 1);
        m.element(103, 15, {5, 6}, 1, 1);
        m.element(201, 24, {1, 2, 4, 3}, 1, 2);
        adma.assign(12, 0.0);
        adma[0] = 7.0;  // read with the model: kept
        adma[1] = 1.0;
        twlhyd.assign(28, 9.0);
    }
    AddedMassArrays arrays() {
        AddedMassArrays a;
        a.nel = m.nel();
        a.mxadpr = 3;
        a.mxgepr = MassModel::kGeoWords;
        a.mxhydp = 7;
        a.adma = view(adma);
        a.tcrgeo = view(m.tcrgeo);
        a.twlhyd = view(twlhyd);
        a.tcoord = view(m.tcoord);
        a.ecc = view(m.ecc);
        a.melgeo = m.melgeo;
        a.mgetyp = m.mgetyp;
        a.melex = m.melex;
        a.mnpc = m.mnpc;
        a.mpmnpc = m.mpmnpc;
        a.melecc = m.melecc;
        a.meltyp = m.meltyp;
        return a;
    }
    double field(int e, int k) const { return twlhyd[static_cast<std::size_t>(7 * (e - 1) + k - 1)]; }
    double added(int e, int k) const { return adma[static_cast<std::size_t>(3 * (e - 1) + k - 1)]; }
};

class AddedMasses : public testing::PrintAndTerminalCaptured {
protected:
    int run(Hydro& h, testing::Store& s) {
        int ierr = 0;
        mk_AddMa(s.view(), s.mfirst, s.mlast, params.words, h.arrays(), kPrint, ierr);
        return ierr;
    }
    testing::Params params;
};

TEST_F(AddedMasses, BeamsBelowTheSurface) {
    Hydro h;
    testing::Store s;
    s.add("MK_ADDMA", {0.0});
    ASSERT_EQ(run(h, s), 0);
    const double m = 3.14159 / 4 * 1025.0;
    EXPECT_EQ(h.added(1, 1), 7.0);
    EXPECT_NEAR(h.added(1, 2), 1.0 + m, 1e-9);
    EXPECT_NEAR(h.added(1, 3), m, 1e-9);
    // Above the surface: no diameter, no mass; crossing it with the mean
    // height at +1: no mass, though its diameter stands.
    EXPECT_EQ(h.field(2, 1), 0.0);
    EXPECT_EQ(h.added(2, 3), 0.0);
    EXPECT_EQ(h.field(3, 1), 1.0);
    EXPECT_EQ(h.added(3, 3), 0.0);
    // The fields of a beam and of a shell.
    EXPECT_EQ(h.field(1, 2), 0.7);
    EXPECT_EQ(h.field(1, 3), 2.0);
    EXPECT_EQ(h.field(1, 6), 0.98);
    EXPECT_EQ(h.field(4, 1), -1e-6);
    EXPECT_EQ(h.field(4, 3), 0.0);
    EXPECT_EQ(params.real("RhoWat"), 1025.0);
    EXPECT_EQ(params.real("Cm"), 2.0);
}

// Without a water density the water is sea water in the model's units: in
// a model in feet and pounds-force, whose masses are weights, 1025 kg/m3 x
// 0.3048^3 / 0.45359237 = 63.98866 lbf/ft3, so that a beam 1 ft across
// gets 3.14159/4 x 63.98866 x (2 - 1) = 50.2565 lbf per foot.
TEST_F(AddedMasses, TheDefaultWaterIsSeaWaterInTheModelsUnits) {
    Hydro h;
    testing::Store s;
    s.add("MK_ADDMA", {0.0});
    AddedMassArrays a = h.arrays();
    a.sea_water = units::system_of(units::kEnglish).sea_water;
    int ierr = 0;
    mk_AddMa(s.view(), s.mfirst, s.mlast, params.words, a, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(params.real("RhoWat"), 63.98866, 1e-4);  // a single-precision parameter
    EXPECT_NEAR(h.added(1, 3), 50.2565, 1e-4);
    // A density given is taken as it stands.
    Hydro given;
    testing::Store t;
    t.add("MK_ADDMA", {0.0, 1000.0, 64.0});
    a = given.arrays();
    a.sea_water = units::system_of(units::kEnglish).sea_water;
    mk_AddMa(t.view(), t.mfirst, t.mlast, params.words, a, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_NEAR(given.added(1, 3), 3.14159 / 4 * 64.0, 1e-9);
}

TEST_F(AddedMasses, GrowthAndCoefficientProfilesFromTheTopDown) {
    Hydro h;
    testing::Store s;
    // Growth 0.05 at the surface, 0.1 at -10: 0.075 at -5 on each end. Cm
    // 1.5 at 0 and 2.5 at -10: 2.0 at -5.
    s.add("MK_ADDMA", {0.0, 1000.0, 1000.0});
    s.add("M_GROWTH", {0.0, 0.05, -10.0, 0.1, 99.0});
    s.add("HYDRO_CM", {0.0, 1.5, -10.0, 2.5});
    s.add("HYD_CDCM", {0.9, 3.0, 101});
    ASSERT_EQ(run(h, s), 0);
    EXPECT_NEAR(h.field(1, 1), 1.15, 1e-12);
    EXPECT_EQ(h.field(1, 2), 0.9);
    EXPECT_EQ(h.field(1, 3), 3.0);
    EXPECT_NEAR(h.added(1, 3), 3.14159 / 4 * 1.15 * 1.15 * 1000.0 * 2.0, 1e-9);
    EXPECT_EQ(params.real("Cm"), 3.0);
}

TEST_F(AddedMasses, TheSeaBedBuoyancyAndFlooding) {
    Hydro h;
    testing::Store s;
    s.add("MK_ADDMA", {0.0, 4.0});
    s.add("BUOYANCY", {});
    s.add("FLOODED", {103});
    ASSERT_EQ(run(h, s), 0);
    // Beam 101 lies below the sea bed at -4.
    EXPECT_EQ(h.field(1, 1), 0.0);
    EXPECT_EQ(h.field(1, 5), 0.0);
    EXPECT_EQ(h.field(3, 5), 0.0);
    Hydro b;
    testing::Store t;
    t.add("MK_ADDMA", {0.0});
    t.add("BUOYANCY", {});
    ASSERT_EQ(run(b, t), 0);
    EXPECT_EQ(b.field(1, 5), 1.0);
    EXPECT_EQ(b.field(2, 5), 0.0);  // no diameter above the surface
}

TEST_F(AddedMasses, NegativeMassesAreReportedAndSetToZero) {
    Hydro h;
    testing::Store s;
    s.add("MK_ADDMA", {0.0, 1e10, -1025.0});
    ASSERT_EQ(run(h, s), 0);
    EXPECT_EQ(h.added(1, 3), 0.0);
    const std::string m = "     -805.03 for element:       101";
    EXPECT_EQ(testing::take_lines(kPrint),
              (testing::Lines{"* Negative Added Mass:" + m + ".  Check Cm!", "* Negative Hydro Mass:" + m + ".  Mass is set to Zero."}));
    EXPECT_EQ(testing::take_lines(kTerminalOut),
              (testing::Lines{"* Negative Added Mass:" + m + ".  Check Cm!", "* Negative Hydro Mass:" + m + ". Mass is Set to Zero."}));
}

TEST_F(AddedMasses, Refusals) {
    const auto star = [](const char* id) { return std::string("   Error during read of *") + id + "*  input: "; };
    const auto quoted = [](const char* id) { return std::string("   Error during read of \"") + id + "\" input "; };
    struct Case {
        std::vector<std::pair<const char*, std::vector<double>>> records;
        testing::Lines lines;
    };
    std::vector<double> many(202, 1.0);
    const Case cases[] = {
        {{{"MK_ADDMA", {}}}, {star("MK_ADDMA"), "   Too few parameters given      :          0"}},
        {{{"MK_ADDMA", {0}}, {"M_GROWTH", {0, 1, 2}}}, {star("M_GROWTH"), "   Too few parameters given      :          3"}},
        {{{"MK_ADDMA", {0}}, {"HYDRO_CM", many}}, {star("HYDRO_CM"), "   Number of points exceeds max of  :        100"}},
        {{{"MK_ADDMA", {0}}, {"HYD_CDCM", {0.7, 2, 101}}, {"HYD_CDCM", {1}}},
         {star("HYD_CDCM"), "   Too few parameters given      :          1"}},
        {{{"MK_ADDMA", {0}}, {"HYD_CDCM", {0.7, 2, -3}}}, {quoted("HYD_CDCM"), "   Illegal external number               :         -3"}},
        {{{"MK_ADDMA", {0}}, {"HYD_CDCM", {0.7, 2, 999}}}, {quoted("HYD_CDCM"), "   Nonexsisting external number          :        999"}},
        {{{"MK_ADDMA", {0}}, {"BUOYANCY", {}}, {"FLOODED", {201}}},
         {quoted("FLOODED "), "   Illegal element    type for element   :        201"}},
    };
    for (const Case& c : cases) {
        Hydro h;
        testing::Store s;
        for (const auto& [name, values] : c.records) s.add(name, values);
        EXPECT_EQ(run(h, s), -1);
        testing::Lines expected{"", "  *** ERROR IN mk_AddMa ***", "", ""};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(testing::take_lines(kPrint), expected);
        EXPECT_EQ(h.added(1, 3), 0.0);
    }
    // FLOODED records without BUOYANCY are not read.
    Hydro h;
    testing::Store s;
    s.add("MK_ADDMA", {0});
    s.add("FLOODED", {201});
    EXPECT_EQ(run(h, s), 0);
}

}  // namespace
}  // namespace korvane
