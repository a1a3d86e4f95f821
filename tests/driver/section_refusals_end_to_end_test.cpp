// A section or material that no structure can have is refused where the
// native readers read it, naming its record, the line, the section kind
// and the dimension, with nothing written; one that no element uses is read
// and counted, and so is a density of 0 (a dummy member). One table per
// reader: a small frame of two pipe beams and a shell, each row changing
// or adding a record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;

// The number of the line of TEXT on which NEEDLE begins.
int line_holding(const std::string& text, const std::string& needle) {
    const std::size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

std::string replaced_in(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct SectionRow {
    const char* what;
    std::string model;
    int code;
    std::string both;  // a block of the terminal and the print file
    // The record reader's refusal of a number is on the terminal alone (the
    // print file names the reader that stopped).
    bool on_print_file = true;
};

class SectionRefusals : public testing::ProgramRun {
protected:
    void check(const std::vector<SectionRow>& rows) {
        dir_.write("ctl.fem", "QOR\n");
        for (const SectionRow& row : rows) {
            SCOPED_TRACE(row.what);
            std::filesystem::remove(dir_.file("run1_qor.fem"));
            dir_.write("model.fem", row.model);
            const testing::ProgramResult r = run_program("1", "ctl\nmodel\n\nrun1\n");
            EXPECT_EQ(r.code, row.code) << r.out;
            EXPECT_TRUE(contains(r.out, row.both)) << r.out;
            if (row.on_print_file) {
                EXPECT_TRUE(contains(file("run1.out"), row.both)) << file("run1.out");
            }
            EXPECT_EQ(exists("run1_qor.fem"), row.code == 0);
        }
    }
};

// ---- The structure file

const std::string kShellFrame =
    "NODE 1 0. 0. 0. 1 1 1 1 1 1\n"
    "NODE 2 0. 0. 10.\n"
    "NODE 3 5. 0. 10.\n"
    "NODE 4 5. 5. 10.\n"
    "NODE 5 0. 5. 10.\n"
    "ELASTIC 1 2.1E11 0.3 7850.\n"
    "PIPE 1 0.5 0.02\n"
    "PLTHICK 2 0.01\n"
    "BEAM 1 1 2 1 1\n"
    "BEAM 2 2 3 1 1\n"
    "QUADSHEL 3 2 3 4 5 1 2\n";

// The frame with its beam 2 on geometry 3 given by RECORD.
std::string frame_with_beam_2_on(const std::string& record) {
    return replaced_in(kShellFrame, "BEAM 2 2 3 1 1", "BEAM 2 2 3 1 3") + record + "\n";
}

TEST_F(SectionRefusals, StructureFile) {
    const std::string used_by_shell = "\n     used by element(s): 3\n";
    const std::string used_by_beam = "\n     used by element(s): 2\n";
    const std::string thin = replaced_in(kShellFrame, "PLTHICK 2 0.01", "PLTHICK 2 0.");
    const std::string negative = replaced_in(kShellFrame, "PLTHICK 2 0.01", "PLTHICK 2 -0.01");
    const std::string box = frame_with_beam_2_on("BOX 3 0.3 0.2 0.02 0.02 0.3");
    const std::string profile = frame_with_beam_2_on("IHPROFIL 3 0.3 0.01 0.2 0.2 0.2 0.2");
    const std::string overflow = replaced_in(kShellFrame, "PLTHICK 2 0.01", "PLTHICK 2 1E300*1E300");
    const std::string density = replaced_in(kShellFrame, "0.3 7850.", "0.3 -7850.");
    const std::string huge = replaced_in(kShellFrame, "0.3 7850.", "0.3 1E300");
    const std::string unused = kShellFrame + "BOX 9 0.3 0.2 0.02 0.02 0.3\n";
    const std::string massless = replaced_in(kShellFrame, "0.3 7850.", "0.3 0.");
    const std::vector<SectionRow> rows = {
        {"a shell thickness of 0", thin, 1,
         " *** Geometry 2 (PLTHICK, line 8 of model.fem): plate thickness: thickness T 0 is 0 or below" +
             used_by_shell},
        {"a shell thickness of -0.01", negative, 1,
         " *** Geometry 2 (PLTHICK, line 8 of model.fem): plate thickness: thickness T -0.01 is 0 or below" +
             used_by_shell},
        {"side walls of 0.2 on a width of 0.3", box, 1,
         " *** Geometry 3 (BOX, line 12 of model.fem): box: side wall thickness TY 0.2 is half the width B (0.3) or "
         "more: the side walls fill the section" +
             used_by_beam},
        {"flanges of 0.2 and 0.2 on a height of 0.3", profile, 1,
         " *** Geometry 3 (IHPROFIL, line 12 of model.fem): I/H profile: web height H - TT - TB -0.10000000000000003 "
         "is 0 or below: the flanges (TT + TB = 0.4) overlap the height H (0.3)" +
             used_by_beam},
        // A value beyond the range of 8-byte reals never enters: the record
        // reader names it.
        {"a thickness that is no finite number", overflow, 1,
         "  *** Unknown parameter no 2      : 1E300*1E300\n      given under identificator   : PLTHICK \n"
         "      on line 8 of model.fem\n",
         false},
        {"a density below 0", density, 1,
         " *** Material 1 (ELASTIC, line 6 of model.fem): density -7850 is below 0: its elements would have a mass "
         "of the wrong sign\n     used by element(s): 1 2 3\n"},
        {"a density beyond the written fields", huge, 1,
         " *** Material 1 (ELASTIC, line 6 of model.fem): density 1e+300 is 1.0E+99 or more in magnitude: beyond "
         "what the fields of the written files hold\n     used by element(s): 1 2 3\n"},
        {"a shell on a pipe", replaced_in(kShellFrame, "QUADSHEL 3 2 3 4 5 1 2", "QUADSHEL 3 2 3 4 5 1 1"), 1,
         " *** Shells on geometry 1 (PIPE, line 7 of model.fem), one of the pipes: a shell takes its thickness from "
         "a plate thickness\n     shell element(s): 3\n     the first: QUADSHEL, line 11 of model.fem\n"},
        // A shell of geometry 0 names the record that gave it.
        {"a shell without a geometry", replaced_in(kShellFrame, "QUADSHEL 3 2 3 4 5 1 2", "QUADSHEL 3 2 3 4 5 1 0"), 1,
         " *** Shells without a geometry: a shell takes its thickness from a plate thickness\n     shell element(s): "
         "3\n     the first: QUADSHEL, line 11 of model.fem\n"},
        {"a box no element uses", unused, 0,
         " *** Boxes that no element uses with values no section can have: 1, read as given; the first, geometry 9 "
         "(BOX, line 12 of model.fem): box: side wall thickness TY 0.2 is half the width B (0.3) or more: the side "
         "walls fill the section\n"},
        {"a density of 0", massless, 0,
         " *** Materials of density 0, whose elements have no mass of their own: 1; the first, material 1 (ELASTIC, "
         "line 6 of model.fem)\n"},
    };
    check(rows);
}

// ---- The SESAM interface file

// A card: the name, four values to a line.
std::string sesam_card(const std::string& name, const std::vector<double>& values) {
    std::string out;
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (k % 4 == 0) {
            if (k > 0) out += "\n";
            std::string head = k == 0 ? name : "";
            head.resize(8, ' ');
            out += head;
        }
        char field[32];
        std::snprintf(field, sizeof field, "%16.8E", values[k]);
        out += field;
    }
    return out + "\n";
}

// The frame as a SESAM file: beams 1 and 2 on the pipe 1, the shell 3 on
// the thickness 2; MATERIAL, THICKNESS and GEOMETRY3 (a card for geometry
// 3, used by no element unless BEAM_2_GEOMETRY is 3) as given.
std::string sesam_shell_frame(const std::string& material, const std::string& thickness, const std::string& geometry3 = "",
                        double beam_2_geometry = 1) {
    std::string s = sesam_card("IDENT", {1, 1, 3, 0}) + material + sesam_card("GPIPE", {1, 0, 0.5, 0.02, 1, 1}) +
                    thickness + geometry3;
    const double xyz[5][3] = {{0, 0, 0}, {0, 0, 10}, {5, 0, 10}, {5, 5, 10}, {0, 5, 10}};
    for (int n = 1; n <= 5; ++n) {
        s += sesam_card("GNODE", {double(n), double(n), 6, 123456});
        s += sesam_card("GCOORD", {double(n), xyz[n - 1][0], xyz[n - 1][1], xyz[n - 1][2]});
    }
    s += sesam_card("GELMNT1", {1, 1, 15, 0, 1, 2}) + sesam_card("GELMNT1", {2, 2, 15, 0, 2, 3}) +
         sesam_card("GELMNT1", {3, 3, 24, 0, 2, 3, 4, 5});
    for (const auto& [element, geometry] : {std::pair{1.0, 1.0}, {2.0, beam_2_geometry}, {3.0, 2.0}})
        s += sesam_card("GELREF1", {element, 1, 0, 0, 0, 0, 0, 0, geometry, 0, 0, 0});
    return s + sesam_card("IEND", {0, 0, 0, 0});
}

std::string sesam_steel(double density) { return sesam_card("MISOSEL", {1, 2.1e11, 0.3, density, 0, 1.2e-5}); }
std::string sesam_plate(double t) { return sesam_card("GELTH", {2, t, 0}); }

TEST_F(SectionRefusals, SesamFile) {
    const std::string used_by_shell = "\n     used by element(s): 3\n";
    const std::string used_by_beam = "\n     used by element(s): 2\n";
    const auto at = [](const std::string& model, const std::string& card) {
        return std::to_string(line_holding(model, card)) + " of model.fem";
    };
    const std::string thin = sesam_shell_frame(sesam_steel(7850), sesam_plate(0.0));
    const std::string negative = sesam_shell_frame(sesam_steel(7850), sesam_plate(-0.01));
    const std::string box =
        sesam_shell_frame(sesam_steel(7850), sesam_plate(0.01), sesam_card("GBOX", {3, 0.3, 0.2, 0.02, 0.02, 0.3, 1, 1}), 3);
    const std::string profile =
        sesam_shell_frame(sesam_steel(7850), sesam_plate(0.01), sesam_card("GIORH", {3, 0.3, 0.01, 0.2, 0.2, 0.2, 0.2, 1, 1}), 3);
    const std::string overflow = replaced_in(thin, "GELTH     2.00000000E+00  0.00000000E+00", "GELTH     2.00000000E+00  1.00000000+400");
    const std::string density = sesam_shell_frame(sesam_steel(-7850), sesam_plate(0.01));
    const std::string huge = sesam_shell_frame(sesam_steel(1e300), sesam_plate(0.01));
    const std::string unused =
        sesam_shell_frame(sesam_steel(7850), sesam_plate(0.01), sesam_card("GBOX", {3, 0.3, 0.2, 0.02, 0.02, 0.3, 1, 1}));
    const std::string massless = sesam_shell_frame(sesam_steel(0), sesam_plate(0.01));
    const std::vector<SectionRow> rows = {
        {"a shell thickness of 0", thin, 1,
         " *** Geometry 2 (GELTH, line " + at(thin, "GELTH") + "): plate thickness: thickness T 0 is 0 or below" +
             used_by_shell},
        {"a shell thickness of -0.01", negative, 1,
         " *** Geometry 2 (GELTH, line " + at(negative, "GELTH") +
             "): plate thickness: thickness T -0.01 is 0 or below" + used_by_shell},
        {"side walls of 0.2 on a width of 0.3", box, 1,
         " *** Geometry 3 (GBOX, line " + at(box, "GBOX") +
             "): box: side wall thickness TY 0.2 is half the width B (0.3) or more: the side walls fill the section" +
             used_by_beam},
        // GIORH gives H, TY, BT, TT, BB, TB.
        {"flanges of 0.2 and 0.2 on a height of 0.3", profile, 1,
         " *** Geometry 3 (GIORH, line " + at(profile, "GIORH") +
             "): I/H profile: web height H - TT - TB -0.10000000000000003 is 0 or below: the flanges (TT + TB = 0.4) "
             "overlap the height H (0.3)" +
             used_by_beam},
        {"a thickness that is no finite number", overflow, 1,
         "  *** Unknown parameter no 2      : 1.00000000+400\n      given under identificator   : GELTH   \n"
         "      a number beyond the range of 8-byte reals (about 1.8E+308)\n      on line " +
             at(overflow, "GELTH") + "\n",
         false},
        {"a density below 0", density, 1,
         " *** Material 1 (MISOSEL, line " + at(density, "MISOSEL") +
             "): density -7850 is below 0: its elements would have a mass of the wrong sign\n"
             "     used by element(s): 1 2 3\n"},
        {"a density beyond the written fields", huge, 1,
         " *** Material 1 (MISOSEL, line " + at(huge, "MISOSEL") +
             "): density 1e+300 is 1.0E+99 or more in magnitude: beyond what the fields of the written files hold\n"
             "     used by element(s): 1 2 3\n"},
        // The structure file holds a pipe by DY and T: a DI within 1 % of
        // the wall (0.0201 against (0.5 - 0.46) / 2) is taken as DY - 2T.
        {"an inner diameter within one per cent of its wall",
         replaced_in(sesam_shell_frame(sesam_steel(7850), sesam_plate(0.01)),
                     sesam_card("GPIPE", {1, 0, 0.5, 0.02, 1, 1}), sesam_card("GPIPE", {1, 0.46, 0.5, 0.0201, 1, 1})),
         0,
         " *** GPIPE inner diameters taken as DY - 2T, as the structure file holds a pipe (each within 1 % of its "
         "wall): 1; the first, geometry 1: DI 0.46 taken as 0.4598\n"},
        {"a box no element uses", unused, 0,
         " *** Boxes that no element uses with values no section can have: 1, read as given; the first, geometry 3 "
         "(GBOX, line " +
             at(unused, "GBOX") +
             "): box: side wall thickness TY 0.2 is half the width B (0.3) or more: the side walls fill the section\n"},
        {"a density of 0", massless, 0,
         " *** Materials of density 0, whose elements have no mass of their own: 1; the first, material 1 (MISOSEL, "
         "line " +
             at(massless, "MISOSEL") + ")\n"},
    };
    check(rows);
}

// CHG_GEO and CHG_MAT give no element what a reader would refuse it: a
// section or material read as given because no element used it, or a
// geometry that is no plate thickness for a shell.
TEST_F(SectionRefusals, CommandsGiveNoElementWhatAReaderRefuses) {
    dir_.write("model.fem", kShellFrame + "BOX 9 0.3 0.2 0.02 0.02 0.3\nELASTIC 5 2.1E11 0.3 -7850.\n");
    const struct {
        const char* command;
        std::string lines;
    } rows[] = {
        {"CHG_GEO 9 1 2",
         "   Error during read of \"CHG_GEO \" input \n   Geometry no section can have          :          9\n"
         "   box: side wall thickness TY 0.2 is half the width B (0.3) or more: the side walls fill the section\n"},
        {"CHG_MAT 5 4",
         "   Error during read of \"CHG_MAT \" input \n   Material no model can hold            :          5\n"
         "   density -7850 is below 0: its elements would have a mass of the wrong sign\n"},
        {"CHG_GEO 1 1 3",
         "   Error during read of \"CHG_GEO \" input \n   Shell given no plate thickness, element:          3\n"},
        {"CHG_GEO 1 4",
         "   Error during read of \"CHG_GEO \" input \n   Shell given no plate thickness, element:          3\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        std::filesystem::remove(dir_.file("run1_qor.fem"));
        dir_.write("ctl.fem", std::string(row.command) + "\nQOR\n");
        const testing::ProgramResult r = run_program("1", "ctl\nmodel\n\nrun1\n");
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contains(r.out, row.lines)) << r.out;
        EXPECT_TRUE(contains(file("run1.out"), row.lines)) << file("run1.out");
        EXPECT_FALSE(exists("run1_qor.fem"));
    }
}

// A unit conversion that would make a section one no routine computes (a
// pipe of 5E+60: its properties beyond the range of numbers) is refused at
// its record, as the readers refuse such a section; the SESAM file, whose
// fields would hold the model, is not written.
TEST_F(SectionRefusals, AUnitConversionMakesNoSectionNoStructureCanHave) {
    dir_.write("model.fem", "NODE 1 0. 0. 0. 1 1 1 1 1 1\nNODE 2 0. 0. 10.\nELASTIC 1 2.1E11 0.3 7850.\n"
                            "PIPE 1 0.5 0.02\nBEAM 1 1 2 1 1\n");
    dir_.write("ctl.fem", "CONVUNIT 1e61 1e122 1e183\nSESAM\n");
    const testing::ProgramResult r = run_program("1", "ctl\nmodel\n\nrun1\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.out, "   Record : CONVUNIT 1e+61 1e+122 1e+183\n   Geometry 1 would become a section no "
                                "structure can have: pipe: outer diameter D 5e+60 is 1.0E+60 or more in magnitude: "
                                "the section's properties would be beyond the range of numbers\n"))
        << r.out;
    EXPECT_FALSE(exists("run1_sesam.fem"));
}

}  // namespace
}  // namespace korvane
