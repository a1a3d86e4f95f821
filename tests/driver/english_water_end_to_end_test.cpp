// Sea water and gravity in a model that stays in feet and pounds-force: the
// English deck of two tubes (24 x 1 inch steel of 490 lbf/ft3, one vertical
// from z = 0 to 20 ft, one horizontal of 10.5 ft at z = 20 ft), through the
// buoyancy balance of PRINTMAS 5 and the added masses of MK_ADDMA. In this
// system masses are weights and gravity is 1.0, so sea water is 1025 kg/m3
// x 0.3048^3 / 0.45359237 = 63.98866 lbf/ft3 and a buoyancy force equals
// its displaced weight. The metric counterparts (1025 kg/m3, 9.81) are the
// cases of masses_end_to_end_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;

// Material, wishbones, hinges, hinge defaults, loads, ids, wide format.
constexpr const char* kSacsAnswers = "n\ny\ny\n\ny\nn\nn\n";

class EnglishWater : public testing::ProgramRun {
protected:
    testing::ProgramResult run(const std::string& control) {
        dir_.write("ctl.fem", control);
        copy("sacs/english_two.fem", "jacket.fem");
        return run_program("", std::string("ctl\njacket\nrun1\n") + kSacsAnswers);
    }
};

// By hand, pi taken as 3.14159 as the balance takes it: outer area
// 3.14159/4 x 2^2 = 3.142 ft2, inner 3.14159/4 x (2 - 2/12)^2 = 2.640 ft2;
// steel area pi/4 (4 - 3.3611) = 0.50178 ft2 weighing 20 x 0.50178 x 490 =
// 4917.465 lb and 10.5 x 0.50178 x 490 = 2581.669 lb. At the water level
// 10 ft half the vertical tube is under water: 20 x 3.14159 x 63.98866 x
// 0.5 = 2010.261 lb of water, centre at 5 ft; its buoyancy force is the
// same number in lbf (gravity 1.0, not 9.81). The centre of gravity
// (4917.465 x 10 + 2581.669 x 20) / 7499.135 = 13.443 ft.
TEST_F(EnglishWater, BuoyancyBalanceInFeetAndPounds) {
    const testing::ProgramResult r = run("QOR\nPRINTMAS 5 1 10.\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(file("run1_buoyancy.txt"),
              "#  Lengths and heights in ft, areas in ft2, masses in lb\n"
              "#  Elem      Length    A_Out     A_Int     MasInt  MassStru  MasTot    BuMass      Z_Bott    Z_top     "
              "Z_Mean \n"
              "   10002    20.000     3.142     2.640     0.000  4917.465  4917.465  2010.261     0.000    20.000    "
              "10.000\n"
              "   20003    10.500     3.142     2.640     0.000  2581.669  2581.669     0.000    20.000    20.000    "
              "20.000\n");
    const std::string out = file("run1.out");
    EXPECT_TRUE(contains(out,
                         "     #  Heights in ft, masses in lb, buoyancy forces in lbf\n"
                         "     #  Mean water level           :    10.000\n"
                         "     #  CoG                        :    13.443\n"
                         "     #  CoB                        :     5.000\n"
                         "     #  CoB relative to CoG        :    -8.443\n"
                         "     #  Total Struct  Mass         :  7499.135\n"
                         "     #  Total Nodal   Mass         :     0.000\n"
                         "     #  Total Ballast Mass         :     0.000\n"
                         "     #  Total Mass (incl ballast)  :  7499.135\n"
                         "     #  Total Buoyancy (mass)      :  2010.261\n"
                         "     #  Net   Buoyancy (mass)      : -5488.873\n"
                         "\n"
                         "     #      .... Sinks    :(         \n"
                         "     #      .... Unstable :(         \n"
                         "\n"
                         "\n"
                         "#   Z_mean    Z_Buoy   FluidDens  MassInt     MassStru   MassTot     BuMass      Buforce      "
                         "Z_Rel     ZB_Rel   \n"
                         "    20.000    20.000     0.000   0.000E+00   2.582E+03   2.582E+03   0.000E+00   0.000E+00    "
                         "10.000    10.000\n"
                         "    10.000     5.000     0.000   0.000E+00   4.917E+03   4.917E+03   2.010E+03   2.010E+03     "
                         "0.000    -5.000\n"))
        << out;
    // Wholly under water the tubes displace 30.5 x 3.14159 x 63.98866 =
    // 6131.297 lb, still less than their weight: after its 150 steps of
    // 0.1 ft the search ends at 25 ft, the structure sinking.
    EXPECT_TRUE(contains(out,
                         "     #  Mean water level           :    25.000\n"
                         "     #  CoG                        :    13.443\n"
                         "     #  CoB                        :    13.443\n"
                         "     #  CoB relative to CoG        :     0.000\n"
                         "     #  Total Struct  Mass         :  7499.135\n"
                         "     #  Total Nodal   Mass         :     0.000\n"
                         "     #  Total Ballast Mass         :     0.000\n"
                         "     #  Total Mass (incl ballast)  :  7499.135\n"
                         "     #  Total Buoyancy (mass)      :  6131.297\n"))
        << out;
}

// Added mass per foot without a water density: 3.14159/4 x 2^2 x 63.98866
// x (2 - 1) = 201.026 lbf/ft on both tubes, both below the surface at 25 ft
// (1025 would have made it 3220.1, sixteen times too much).
TEST_F(EnglishWater, AddedMassOfSeaWaterInPoundsPerFoot) {
    const testing::ProgramResult r = run("QOR\nMK_ADDMA 25.\n");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(contains(file("run1_qor.fem"),
                         " AddmBeam     0.00000E+00    2.01026E+02    2.01026E+02     10002\n"
                         " AddmBeam     0.00000E+00    2.01026E+02    2.01026E+02     20003\n"))
        << file("run1_qor.fem");
}

}  // namespace
}  // namespace korvane
