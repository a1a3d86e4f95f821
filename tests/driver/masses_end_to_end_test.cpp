// Masses, mass reports, fire protection and label files through the real
// program, on the small models of e2e/masses/: one pipe beam of ten metres
// (D 1.0, T 0.01, steel of 7850 kg/m3) at z = -5 with a node mass of 1000
// at its second node; the same beam fixed at node 1; two beams with end
// masses; a cross of beams with a heavy node mass at its centre. Expected
// files checked by hand; a report of the print file is compared from its
// first line to its last. Every refusal ends the run with exit code 1, the
// lines of the failing routine, no structure file.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;

const std::string kMassesDir = "e2e/masses/";

class MassesRun : public testing::ProgramRun {
protected:
    // Runs the program on the model MODEL of e2e/masses/ with the control
    // records TEXT after a heading; the exit code.
    int run(const std::string& text, const std::string& model = "model.fem") {
        for (const char* f : {"run1_qor.fem", "run1_nodemass.fem", "run1_buoyancy.txt", "run1_equipment.fem",
                              "Korvane_Masses_for_Genie.js", "Mass_Ouside_Box.kvl", "Hpa.kvl",
                              "boundary_conditions.kvl"})
            std::remove(dir_.file(f).c_str());
        dir_.write("ctl.fem", "HEAD    masses\n        second\n        third\n" + text + "\n");
        copy(kMassesDir + model, "model.fem");
        return run_program("1", "ctl\nmodel\n\nrun1\n").code;
    }
    ::testing::AssertionResult golden(const std::string& text, const std::string& expected) const {
        return matches_golden(text, data_path(kMassesDir + "expected/" + expected));
    }
    // The lines of the print file from the first line that begins with
    // FIRST to the first line after it that begins with LAST, both included.
    std::string report(const std::string& first, const std::string& last) const {
        const std::string out = file("run1.out");
        const std::size_t from = out.find("\n" + first);
        if (from == std::string::npos) return "(no line " + first + ")";
        const std::size_t to = out.find("\n" + last, from + 1 + first.size());
        if (to == std::string::npos) return "(no line " + last + ")";
        return out.substr(from + 1, out.find('\n', to + 1) - from);
    }
};

TEST_F(MassesRun, MassCentreOfGravityAndRotationalMasses) {
    ASSERT_EQ(run("PRINTMAS 2"), 0) << file("run1.out");
    // 10 · π/4 (1 - 0.98²) · 7850 = 2441.489 and the node mass 1000; half the
    // beam's mass at each end puts the centre at x = 2220.7 · 10 / 3441.5;
    // about y and z 1220.7 · 6.453² + 2220.7 · 3.547²; none about x.
    EXPECT_TRUE(golden(report("====", "===="), "printmas2.txt"));
}

// One mass report per run: a second PRINTMAS record is told, not carried out.
TEST_F(MassesRun, ASecondMassReportIsToldNotMade) {
    ASSERT_EQ(run("PRINTMAS 2\nPRINTMAS 3"), 0) << file("run1.out");
    const std::string warning =
        "   *** Warning: 1 further PRINTMAS record(s) passed over: one mass report (type 2, the first "
        "record's) per run\n";
    EXPECT_NE(file("run1.out").find(warning), std::string::npos) << file("run1.out");
    EXPECT_NE(file("stdout.txt").find(warning), std::string::npos);
    EXPECT_TRUE(golden(report("====", "===="), "printmas2.txt"));
}

TEST_F(MassesRun, MassVolumeAndNetBuoyancyPerMaterial) {
    ASSERT_EQ(run("PRINTMAS 1"), 0) << file("run1.out");
    // Volume 10 · 3.14159/4 · 1.0², net buoyancy (7.854 · 1025 - 2441.489)
    // · 0.00981 = 55.023 kN.
    EXPECT_TRUE(golden(report(" ----", " ===="), "printmas1.txt"));
}

TEST_F(MassesRun, NodeMassFiles) {
    const auto without_date = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    ASSERT_EQ(run("PRINTMAS 3"), 0) << file("run1.out");
    EXPECT_EQ(file("run1_nodemass.fem").rfind("' Date : ", 0), 0u);
    EXPECT_TRUE(golden(without_date(file("run1_nodemass.fem")), "nodemass3.fem"));
    ASSERT_EQ(run("PRINTMAS 4"), 0) << file("run1.out");
    // The read-in block, then half the beam's mass at each of its nodes.
    EXPECT_TRUE(golden(without_date(file("run1_nodemass.fem")), "nodemass4.fem"));
    ASSERT_EQ(run("PRINTMAS 12"), 0) << file("run1.out");
    EXPECT_TRUE(exists("run1_nodemass.fem"));
    EXPECT_EQ(file("run1_nodemass.fem"), "");
}

TEST_F(MassesRun, BuoyancyBalanceAndTheFloatingLevel) {
    ASSERT_EQ(run("PRINTMAS 5 1 0."), 0) << file("run1.out");
    // Fully submerged at the level 0: 10 · 0.7853975 · 1025 = 8050.3 of
    // water against 2441.5 of steel and the node mass: it floats. The
    // horizontal beam is all or nothing, so the search takes its 150 steps.
    EXPECT_TRUE(golden(file("run1_buoyancy.txt"), "buoyancy.txt"));
    EXPECT_TRUE(golden(report("     #  Number of Nodes", "#   Z_mean"), "buoyancy_summary.txt"));
    std::size_t steps = 0;
    for (std::size_t at = 0; (at = file("stdout.txt").find(" BuoyNet &  Z_Surf: ", at)) != std::string::npos; ++at)
        ++steps;
    EXPECT_EQ(steps, 150u);
}

TEST_F(MassesRun, AddedMassOfABeamBelowTheSurface) {
    ASSERT_EQ(run("QOR\nMK_ADDMA 0."), 0) << file("run1.out");
    // π/4 · 1.0² · 1025 · (2.0 - 1) = 805.03 in Y and Z.
    EXPECT_TRUE(golden(file("run1_qor.fem"), "addma_qor.fem"));
}

TEST_F(MassesRun, ALineLoadBecomesNodeMassesOrElementMass) {
    ASSERT_EQ(run("QOR\nBEAMLOAD 10 101 0. 0. 1. 0. 0. 3.\nLOA2MASS 1. 10 3"), 0) << file("run1.out");
    // 10 (1/3 + 3/6) = 8.333 to node 1, 10 (1/6 + 3/3) = 11.667 to node 2;
    // the load is gone.
    EXPECT_TRUE(golden(file("run1_qor.fem"), "loa2mass_qor.fem"));
    ASSERT_EQ(run("QOR\nBEAMLOAD 10 101 0. 0. 1. 0. 0. 3.\nLOA2MASS 1. 10 3 1"), 0) << file("run1.out");
    // (1 + 3) / 2 = 2 per metre.
    EXPECT_TRUE(golden(file("run1_qor.fem"), "loa2mass_element_qor.fem"));
}

TEST_F(MassesRun, APointMassOnTheTwoNearestBeamNodes) {
    ASSERT_EQ(run("QOR\nMAP_MASS 2 5. 0. -5. 2000."), 0) << file("run1.out");
    // Both nodes 5 away: 1000 each, the centre at (5, 0, -5).
    EXPECT_TRUE(golden(file("run1_qor.fem"), "map_mass_qor.fem"));
    EXPECT_TRUE(golden(file("Korvane_Masses_for_Genie.js"), "map_mass.js"));
    EXPECT_FALSE(exists("Mass_Ouside_Box.kvl"));
}

TEST_F(MassesRun, ABoxWithoutNodesSendsItsMassToTheNearestBeamNode) {
    ASSERT_EQ(run("QOR\nMAP_MASS -3 20. 20. 20. 30. 30. 30. 500."), 0) << file("run1.out");
    EXPECT_TRUE(golden(file("Mass_Ouside_Box.kvl"), "outside_box.kvl"));
    EXPECT_NE(file("run1.out").find("\n\n\n No nodes inside box: (   20.0   20.0   20.0),(   30.0   30.0   30.0)\n"
                                    " Mass       500.0 with COG            :   25.0   25.0   25.0\n"
                                    " is sent to Node:         2 with coord:   10.0    0.0   -5.0\n"),
              std::string::npos)
        << file("run1.out");
    EXPECT_NE(file("run1_qor.fem").find(" NODEMASS          2              1.50000E+03\n"), std::string::npos);
}

TEST_F(MassesRun, FireProtectionThicknessPerGeometry) {
    ASSERT_EQ(run("HPARATIO 0. 0. 100. 10. 300. 20."), 0) << file("run1.out");
    // Hp/A = π D / A = 101.010; the table at 101.010 gives 10.051.
    EXPECT_TRUE(golden(report("  ----", "   Sum :"), "hparatio.txt"));
}

TEST_F(MassesRun, FireProtectionLabels) {
    ASSERT_EQ(run("HPARATIO -1 1 1001 60 550 50 50. 10. 150. 20.\nHPARATIO -2 1 1 101"), 0) << file("run1.out");
    // 10 + (101.0 - 50) / 100 · 10 = 15.1.
    EXPECT_TRUE(golden(file("Hpa.kvl"), "hpa.kvl"));
}

TEST_F(MassesRun, BoundaryConditionLabels) {
    ASSERT_EQ(run("QOR 0 101", "fixed.fem"), 0) << file("run1.out");
    EXPECT_EQ(file("boundary_conditions.kvl"),
              " BeginLabel\n Heading  Boundary Conditions\n NodeLabel       1 Node        1 :  1 1 1 1 1 1\n"
              " EndLabel\n");
    ASSERT_EQ(run("QOR", "fixed.fem"), 0) << file("run1.out");
    EXPECT_FALSE(exists("boundary_conditions.kvl"));
}

TEST_F(MassesRun, GroupMasses) {
    ASSERT_EQ(run("GROUPDEF 5 1 101\nPRINTMAS 6 1 5"), 0) << file("run1.out");
    // The group holds the beam: 2441.5 of the element mass (100 %), 70.9 %
    // of the total; its nodes carry the node mass of 1000.
    EXPECT_TRUE(golden(report("     -----", " ====="), "group_masses.txt"));
}

TEST_F(MassesRun, NodeMassesInABox) {
    ASSERT_EQ(run("PRINTMAS 7 71 1 2\nPRINTMAS 7 72 9. -1. -6. 11. 1. -4.\nPRINTMAS 7 72 -1. -1. -6. 1. 1. -4."), 0)
        << file("run1.out");
    EXPECT_NE(file("run1.out").find("\n\n\n     Node1        Node2          Mass    \n"
                                    "         1            2        1.000E+03\n"
                                    "\n\n        X1        Y1        Z1        X2        Y2        Z2          Mass    \n"
                                    "     9.000    -1.000    -6.000    11.000     1.000    -4.000        1.000E+03\n"
                                    "\n\n        X1        Y1        Z1        X2        Y2        Z2          Mass    \n"
                                    "    -1.000    -1.000    -6.000     1.000     1.000    -4.000        0.000E+00\n"),
              std::string::npos)
        << file("run1.out");
}

TEST_F(MassesRun, BeamEndMassesBecomeElementMasses) {
    ASSERT_EQ(run("QOR\nPRINTMAS 8", "ends.fem"), 0) << file("run1.out");
    // Beam 101: 20 / 110 = 0.18, so 110 / 5 = 22 per metre and its end
    // masses are gone; beam 102: 50 / 125 = 0.4 is too different.
    EXPECT_TRUE(golden(file("run1_qor.fem"), "ends_qor.fem"));
    EXPECT_NE(file("stdout.txt").find("\n Processing:       102 , nHit=  2\n Mass1 and 2 too different:\n"
                                      "  Mass-1  :      100.0\n  Mass-2  :      150.0\n  dM      :       50.0\n"
                                      "  AvgMass :      125.0\n  dM/Avg  :       0.40\n  MaxDiff :       0.20\n"),
              std::string::npos)
        << file("stdout.txt");
}

TEST_F(MassesRun, EquipmentOverACrossOfBeams) {
    ASSERT_EQ(run("QOR\nPRINTMAS 9", "grid.fem"), 0) << file("run1.out");
    // Node 100: 25000 is Beer. Its four arms end at 103 (three pipes, found
    // by searching further), 202, 302 and 401 (a box beam stops the pipe
    // arm); node 201 lies on a beam line and keeps its mass. The model is
    // not changed.
    EXPECT_TRUE(golden(file("run1_equipment.fem"), "equipment.fem"));
    EXPECT_NE(file("stdout.txt").find(" processing node:       100\n      Searching further for end-node...\n"),
              std::string::npos);
    EXPECT_NE(file("run1_qor.fem").find(" NODEMASS        100              2.50000E+04\n"), std::string::npos);
}

struct MassRefusal {
    const char* records;
    std::vector<std::string> lines;  // the failing routines' lines, up to the PROSES line
};

TEST_F(MassesRun, Refusals) {
    const auto star = [](const char* id) { return std::string("   Error during read of *") + id + "*  input: "; };
    const auto quoted = [](const char* id) { return std::string("   Error during read of \"") + id + "\" input "; };
    const auto routine = [](const char* r) { return std::string("  *** ERROR IN ") + r + " ***"; };
    const std::string lo2mass = " * ERROR   IN ROUTINE Lo2Mass *";
    const std::string mapmass = " * ERROR   IN ROUTINE MapMass *";
    const MassRefusal cases[] = {
        // Loads to masses.
        {"LOA2MASS 0. 10 3", {"", lo2mass, "", "", quoted("LOA2MASS"), "   Illegal Acceleration:     0.000"}},
        {"LOA2MASS 1. 10 7", {"", lo2mass, "", "", quoted("LOA2MASS"), "   Illegal Direction   :         7"}},
        {"LOA2MASS 1. 99 3", {"", lo2mass, "", "", quoted("LOA2MASS"), "   Illegal Loadcase No :        99"}},
        {"LOA2MASS 1. 10", {"", lo2mass, "", "", quoted("LOA2MASS"), "   Too few parameters specified    "}},
        // Mass mapping.
        {"MAP_MASS -1 999", {"", mapmass, "", "", quoted("MAP_MASS"), "   Nonexistent node            :        999"}},
        {"MAP_MASS 2", {"", mapmass, "", "", quoted("MAP_MASS"), "   Too few parameters specified    "}},
        {"MAP_MASS 2 5. 0. -5.", {"", mapmass, "", "", quoted("MAP_MASS"), "   Too few parameters specified    "}},
        {"MAP_MASS -3 0. 0. 0. 1. 1. 1.", {"", mapmass, "", "", quoted("MAP_MASS"), "   Too few parameters specified    "}},
        {"MAP_MASS -4 1.",
         {"", mapmass, "", "", quoted("MAP_MASS"), "   Record : MAP_MASS -4 1",
          "   Kind -4 is none: -3 a box, -1 nodes that take no point mass, -2 passed over, 0 or more a point mass on "
          "that many nearest nodes"}},
        // Node masses in a box.
        {"PRINTMAS 7 71 1 999", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                 "   Illegal Node  t  ID        :        999"}},
        {"PRINTMAS 7 71", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                           "   Too few parameters given      :          2"}},
        {"PRINTMAS 7 72 0. 0. 0.", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                    "   Too few parameters given      :          5"}},
        {"PRINTMAS 7 73 1", {routine("Pro_PrintMas "), "", "", quoted("PRINTMAS"),
                             "   Illegal Keyword  Type                 :         73"}},
        // Buoyancy.
        {"PRINTMAS 5 1", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                          "   Too few parameters given      :          2"}},
        {"PRINTMAS 5 2 1025. 2 101", {routine("Pro_PrintMas "), "", "", quoted("PRINTMAS"),
                                      "   Illegal List Type                     :          2"}},
        {"PRINTMAS 5 2 1025. 1 999", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                      "   Illegal Element  ID number :        999"}},
        {"PRINTMAS 5 9 1.", {routine("Pro_PrintMas "), "", "", quoted("PRINTMAS"),
                             "   Illegal Keyword  Type                 :          9"}},
        // Group masses.
        {"PRINTMAS 6 1", {routine("Pri_Mass6_0 "), "", "", star("PRINTMAS"),
                          "   Too few parameters given      :          2"}},
        {"PRINTMAS 6 2 5", {routine("Pri_Mass6_0 "), "", "", quoted("PRINTMAS"),
                            "   Illegal Keyword  Type                 :          2"}},
        {"PRINTMAS 6 1 77",
         {routine("Pri_Mass6_0 "), "", "", quoted("PRINTMAS"), "   Record : PRINTMAS 6 1 77",
          "   Group 77 (value 3) is none of the model's element groups (GROUPDEF)"}},
        // Beam-end masses and equipment masses: a record without values.
        {"PRINTMAS 8\nPRINTMAS", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                  "   Too few parameters given      :          0"}},
        {"PRINTMAS 9\nPRINTMAS", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                  "   Too few parameters given      :          0"}},
        {"PRINTMAS 9 0. 77000000 10000. 50000. 999", {routine("Pro_PrintMas "), "", "", star("PRINTMAS"),
                                                     "   Illegal Node     ID           :        999"}},
        // Added masses.
        {"MK_ADDMA", {routine("mk_AddMa"), "", "", star("MK_ADDMA"), "   Too few parameters given      :          0"}},
        {"MK_ADDMA 0.\nM_GROWTH 0. 0.1 -10.", {routine("mk_AddMa"), "", "", star("M_GROWTH"),
                                                "   Too few parameters given      :          3"}},
        {"MK_ADDMA 0.\nHYD_CDCM 0.7", {routine("mk_AddMa"), "", "", star("HYD_CDCM"),
                                        "   Too few parameters given      :          1"}},
        {"MK_ADDMA 0.\nHYD_CDCM 0.7 2. 999", {routine("mk_AddMa"), "", "", quoted("HYD_CDCM"),
                                               "   Nonexsisting external number          :        999"}},
        {"MK_ADDMA 0.\nHYD_CDCM 0.7 2. 0", {routine("mk_AddMa"), "", "", quoted("HYD_CDCM"),
                                             "   Illegal external number               :          0"}},
        // Fire protection labels.
        {"HPARATIO -2 7 1 101", {routine("Pro_HpA"), "", "", star("HPARATIO"),
                                 "   Nonexisiting  HpA  ID number :          7"}},
        {"HPARATIO -1 1 1001 60 550", {routine("Pro_HpA"), "", "", star("HPARATIO"),
                                       "   Too few parameters given      :          5"}},
        {"HPARATIO -1 1 1001 60 550 50 50. 10. 150. 20.\nHPARATIO -2 1", {routine("Pro_HpA"), "", "", star("HPARATIO"),
                                                                          "   Too few parameters given      :          2"}},
        {"HPARATIO -1 1 1003 60 550 50 50. 10. 150. 20.\nHPARATIO -2 1 1 101",
         {routine("Pro_HpA"), "", "", quoted("HPARATIO"), "   Record : HPARATIO -2 1 1 101",
          "   Profile 1 has the kind 1003: 1001 closed (pipes and boxes) or 1002 open (I and L sections)"}},
    };
    // A profile of 101 pairs; eleven profiles.
    std::string long_profile = "HPARATIO -1 1 1001 60 550 50";
    for (int k = 0; k < 101; ++k) long_profile += " " + std::to_string(10 * k) + ". " + std::to_string(k) + ".";
    std::string eleven;
    for (int k = 1; k <= 11; ++k) eleven += "HPARATIO -1 " + std::to_string(k) + " 1001 60 550 50 50. 10. 150. 20.\n";
    std::vector<MassRefusal> all(std::begin(cases), std::end(cases));
    all.push_back({long_profile.c_str(), {routine("Pro_HpA"), "", "", star("HPARATIO"),
                                          "   Too many parameters given      :        208"}});
    all.push_back({eleven.c_str(),
                   {routine("Pro_HpA"), "", "", quoted("HPARATIO"), "   Record : HPARATIO -1 11 1001 60 550 50 50 10 150 20",
                    "   An 11th profile: at most 10 profiles (HPARATIO -1 records) are held"}});
    for (const MassRefusal& c : all) {
        SCOPED_TRACE(c.records);
        EXPECT_EQ(run(std::string("QOR\nBEAMLOAD 10 101 0. 0. 1. 0. 0. 3.\n") + c.records), 1);
        std::string expected;
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "\n\n * ERROR   IN ROUTINE PROSES *\n";
        const std::string out = file("run1.out");
        EXPECT_NE(out.find(expected), std::string::npos) << out;
        // The routine's lines come right after the echo of the control file.
        EXPECT_NE(out.find("\n" + c.lines.front() + "\n"), std::string::npos);
        EXPECT_FALSE(exists("run1_qor.fem"));
    }
}

}  // namespace
}  // namespace korvane
