// Records that change the model's geometry or spread loads while it is
// read, run through the real program on small structure files: beams split
// by refinement zones with their loads, hinges, flooding and masses; curved
// members bowed by BANANA (a straight member, members ending at a joint of
// three beams, a closed ring); a load field applied by geometry and by
// element list. The written structure files are checked by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::data_path;
using testing::matches_golden;
using testing::run_korvane;

class RefinementRun : public testing::ProgramRun {
protected:
    // Runs the program on e2e/control_qor.fem and the structure file MODEL
    // of e2e/ with result prefix run1; returns the exit code.
    int run(const std::string& model) {
        copy("e2e/control_qor.fem", "ctl.fem");
        copy("e2e/" + model, "model.fem");
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        return run_korvane(dir_, "1");
    }
    // The expected file NAME of tests/data/e2e/expected.
    static std::filesystem::path expected(const std::string& name) { return data_path("e2e/expected/" + name); }
};

// Beam 12 (0..10 along x, partial load -10 from 2 to 7, imperfection group
// of shape 0, angle 180, amplitude 0.001) and the eccentric beam 20 (ends
// 0.5 and 0.3 above its nodes, load -2 to -6, hinged at end 2, flooded,
// with added masses) are split in two. New node 1201 lies at mid-span,
// raised by 0.001·10·sin(90°) = 0.01; node 2001 lies between the eccentric
// end points, at z 0.4. The partial load is first the linear load with the
// same consistent end forces (-6.7125, -3.2875), then taken at the ends of
// the halves (-5.0 at mid-span); the linear load of beam 20 gives -2, -4
// and -4, -6. Beam 20 keeps its first eccentricity, part 2002 takes the
// second and the hinge; both carry the flooding and the added masses.
TEST_F(RefinementRun, BeamsSplitWithTheirLoadsHingesAndMasses) {
    ASSERT_EQ(run("refine_beams.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), expected("refine_beams_qor.fem")));
    EXPECT_EQ(file("stderr.txt"), "");
}

// The same two beams from a SESAM interface file (with the imperfection
// group and the REFINE record as cards): the parts keep the loads, as from
// the structure file.
TEST_F(RefinementRun, SesamBeamsSplitWithTheirLoads) {
    ASSERT_EQ(run("refine_sesam.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), expected("refine_sesam_qor.fem")));
}

// The straight member of beams 1-4 (length 8) bows by 0.008·sin(45°),
// 0.008 and 0.008·sin(135°) at its inner nodes; beams 101, 102 and 103, 104
// meet beam 105 at node 103, so they form two members of length 2 whose
// middle nodes rise by 0.002; the ring of 50 beams (a walk that comes back
// to its start) is left as it is.
TEST_F(RefinementRun, CurvedMembersBowTheirInnerNodes) {
    ASSERT_EQ(run("refine_banana.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), expected("refine_banana_qor.fem")));
}

// Field value 3 on shell 500 (0..2 × 0..1.5), applied by geometry to the
// four selected shells of a 2 × 2 mesh of unit shells and to beam 600:
// shells 1 and 2 lie wholly on it (shell 2 turned over: -3), shells 3 and 4
// with half their corners (1.5); the beam lies half on it and takes, with
// beam factor 2, six times the linear load of a unit load along z over its
// first half (7.68231, -1.68231). Case 11 applies 5 to shells 1 and 4 by
// element list, then removes it from shell 4. Shell 500 itself is not
// selected and keeps nothing.
TEST_F(RefinementRun, LoadFieldsOnShellsAndABeam) {
    ASSERT_EQ(run("refine_loafield.fem"), 0) << file("run1.out");
    EXPECT_TRUE(matches_golden(file("run1_qor.fem"), expected("refine_loafield_qor.fem")));
}

// A load field that names an element that is no shell of three or four
// nodes as a field element, and a definition whose load type is not -1.
TEST_F(RefinementRun, LoadFieldFaults) {
    struct Case {
        const char* records;
        const char* tail;
    };
    const Case cases[] = {
        {"LOAFIELD 12 1 -1 -1 1 600\nLOAFIELD 12 2 10 0.01\n",
         "*** ERROR IN LOA_0403 ***\n\n  *** ERROR IN Pro_LoaField_2  ***\n\n"
         "  *** ERROR IN Pro_LoaField_1  ***\n\n  *** ERROR IN Pro_LoaField  ***\n"
         "   Record : LOAFIELD 12 2 10 0.01 (line 37 of model.fem)\n\n  *** ERROR IN QORLOA ***\n"},
        {"LOAFIELD 12 1 -2 -1 1 500\nLOAFIELD 12 2 1 500\n",
         "\n  *** ERROR IN Pro_LoaField_1  ***\n"
         "   Illegal Load Type                     :         -2\n\n"
         "  *** ERROR IN Pro_LoaField  ***\n   Record : LOAFIELD 12 2 1 500 (line 37 of model.fem)\n\n"
         "  *** ERROR IN QORLOA ***\n"},
        {"LOAFIELD 1 1 -1 -1 1 500\n",
         "\n  *** ERROR IN Pro_LoaField  ***\n   Error during read of \"LOAFIELD\" input \n"
         "   LoaField already defined for loadcase :          1\n"
         "   Record : LOAFIELD 1 1 -1 -1 1 500 (line 36 of model.fem)\n\n  *** ERROR IN QORLOA ***\n"},
    };
    const std::string model = testing::read_data("e2e/refine_loafield.fem");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        dir_.write("model.fem", "");
        copy("e2e/control_qor.fem", "ctl.fem");
        dir_.write("model.fem", model + c.records);
        dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
        EXPECT_EQ(run_korvane(dir_, "1"), 1);
        const std::string out = file("run1.out");
        EXPECT_NE(out.find(std::string(c.tail) + "*** ERROR IN QORSTR ***\n"), std::string::npos)
            << out;
    }
}

// Beams 12 and 20 named for no parts, then beam 12 for four: the room
// the records ask for is that of the last record of each beam (three
// parts more), not less; three new nodes at 2.5, 5 and 7.5 along beam 12,
// none on beam 20.
// A numbering record whose ids (from 1 on) are those of the model's nodes
// is refused, its REFINE records named with their lines.
TEST_F(RefinementRun, RoomAndIdsOfTheParts) {
    std::string model = testing::read_data("e2e/refine_beams.fem");
    const std::string last = "REFINE 2 12 20\n";
    ASSERT_TRUE(model.ends_with(last));
    model.resize(model.size() - last.size());
    copy("e2e/control_qor.fem", "ctl.fem");
    dir_.write("answers.txt", "ctl\nmodel\n\nrun1\n");
    dir_.write("model.fem", model + "REFINE 0 12 20\nREFINE 4 12\n");
    ASSERT_EQ(run_korvane(dir_, "1"), 0) << file("run1.out");
    const std::string written = file("run1_qor.fem");
    for (const char* node : {" NODE           1201        2.50000", " NODE           1202        5.00000",
                             " NODE           1203        7.50000", " BEAM          1204     1203        2"})
        EXPECT_NE(written.find(node), std::string::npos) << node << "\n" << written;
    EXPECT_EQ(written.find(" NODE           1204"), std::string::npos) << written;
    EXPECT_EQ(written.find(" NODE           2001"), std::string::npos) << written;

    dir_.write("model.fem", model + "REFINE -987 1\nREFINE 2 12\n");
    EXPECT_EQ(run_korvane(dir_, "1"), 1);
    EXPECT_NE(file("run1.out").find(" * Multiple occurence of external node number *\n"
                                    "   Record : REFINE -987 1 (line 22 of model.fem)\n"
                                    "   Record : REFINE 2 12 (line 23 of model.fem)\n"),
              std::string::npos)
        << file("run1.out");
}

}  // namespace
}  // namespace korvane
