// The readers of the structure file, the SESAM interface file and ABAQUS
// input on small decks, each row one fault or one value that used to reach
// the model changed or be dropped without its place: the real program's
// exit code, the lines that name the file, the line and what is wrong (on
// the terminal and on the print file alike), or what the written model
// holds. The format tests' rows: what each format is taken for, and the
// refusal of a file no test recognises.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/data.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace korvane {
namespace reader_findings_tests {

namespace fs = std::filesystem;
using testing::TempDir;

// TEXT with the first occurrence of FROM replaced by TO (FROM must occur).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Row {
    const char* name;
    std::string model;    // model.fem
    int code;
    std::string both;     // a block of the terminal and of the print file ("" for none)
    std::string written;  // a block of the structure file written ("" for none)
    std::string not_on_terminal = {};
};

struct RowRun {
    int code = -1;
    std::string terminal, print_file, model;
};

RowRun run_row(const TempDir& dir, const std::string& control, const std::string& answers, const Row& row) {
    for (const char* f : {"run1.out", "run1_qor.fem"}) fs::remove(dir.file(f));
    dir.write("ctl.fem", control);
    dir.write("model.fem", row.model);
    dir.write("answers.txt", answers);
    RowRun r;
    r.code = testing::run_korvane(dir, "");
    r.terminal = TempDir::read(dir.file("stdout.txt")) + TempDir::read(dir.file("stderr.txt"));
    r.print_file = TempDir::read(dir.file("run1.out"));
    r.model = TempDir::read(dir.file("run1_qor.fem"));
    return r;
}

void check_rows(const std::string& control, const std::string& answers, const std::vector<Row>& rows) {
    TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RowRun r = run_row(dir, control, answers, row);
        EXPECT_EQ(r.code, row.code) << r.terminal;
        if (!row.both.empty()) {
            EXPECT_NE(r.terminal.find(row.both), std::string::npos) << r.terminal;
            EXPECT_NE(r.print_file.find(row.both), std::string::npos) << r.print_file;
        }
        if (!row.written.empty()) {
            EXPECT_NE(r.model.find(row.written), std::string::npos) << r.model;
        }
        if (!row.not_on_terminal.empty()) {
            EXPECT_EQ(r.terminal.find(row.not_on_terminal), std::string::npos) << r.terminal;
        }
    }
}

// ---- The structure file

TEST(ReaderFindings, StructureFile) {
    const std::string model = testing::read_data("e2e/qor_model.fem");
    const std::vector<Row> rows = {
        // A misspelt identifier: its record (the load of case 7 on node 3)
        // is not read, named with its file and line, and counted.
        {"unknown identifier", replaced(model, "NODELOAD 3 7", "NODELAOD 3 7"), 0,
         "      on line 42 of model.fem: the record is not read\n", ""},
        {"unknown identifiers counted", replaced(replaced(model, "NODELOAD 3 7", "NODELAOD 3 7"), "BEAMLOAD", "BNLAOD"),
         0, "\n *** model.fem: 2 record(s) of unknown identifiers not read (each named above)\n", ""},
        // A quadrilateral with a repeated corner is a degenerate triangle:
        // refused.
        {"shell with a repeated corner", replaced(model, "QUADSHEL 300 3 4 5 6", "QUADSHEL 300 3 4 4 6"), 1,
         "   Shell element 300 (QUADSHEL, line 30 of model.fem) names corner node 4 twice\n"
         "   A shell needs distinct corners: a triangle is an element of a three-node type\n",
         ""},
        // A beam of zero length is read and named; the structure file
        // writes it as a comment.
        {"beam on one node", replaced(model, "BEAM 101 2 3 3 11", "BEAM 101 2 2 3 11"), 0,
         " *** Beam element 101 (BEAM, line 27 of model.fem): both ends on node 2, a beam of zero length\n",
         "' *** Warning ! Beams with Zero Length ****"},
        {"beam between two nodes at one point",
         replaced(replaced(model, "NODE 7 9. 9. 9.", "NODE 7 9. 9. 9.\nNODE 8 0. 0. 0."), "BEAM 101 2 3 3 11",
                  "BEAM 101 2 8 3 11"),
         0, " *** Beam element 101 (BEAM, line 28 of model.fem): its ends (nodes 2 and 8) at one point, a beam of "
            "zero length\n",
         ""},
        // Its eccentricities (0.1 along x at end 1, 0.2 along y at end 2)
        // part the ends of a beam on one node: it has a length.
        {"beam on one node, eccentric ends", replaced(model, "BEAM 101 2 3 3 11", "BEAM 101 2 2 3 11 0 2 1"), 0,
         "", "", "a beam of zero length"},
        // MISOIEP 3 takes the slot of ELASTIC 3: its values are the
        // material's.
        {"elastic modulus zero", replaced(model, "MISOIEP 3 2.1E11", "MISOIEP 3 0."), 0,
         " *** Warning: material 3 (MISOIEP, line 17 of model.fem): elastic modulus 0 not above zero; read as given\n"
         "     used by element(s): 100 101 102 300\n",
         ""},
        // A density below zero would give its elements a mass of the wrong
        // sign: refused.
        {"density below zero", replaced(model, "355E6 7850.", "355E6 -7850."), 1,
         " *** Material 3 (MISOIEP, line 17 of model.fem): density -7850 is below 0: its elements would have a mass "
         "of the wrong sign\n     used by element(s): 100 101 102 300\n",
         ""},
        // A pipe given word by word (DI, D, T) is written as PIPE (D, T):
        // one that record would refuse is refused, used or not; one whose
        // inner diameter is D - 2T is read.
        {"pipe row whose wall fills it", replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 1 0 3 4"), 1,
         "   Illegal geometry parameter(s) for   geometry number:        201\n"
         "   pipe: wall thickness T 4 is more than half the outer diameter D (3): the wall fills the pipe\n"
         "   Record : GEOMETRY 201 1 0 3 4 (line 24 of model.fem)\n",
         ""},
        {"pipe row beside its inner diameter",
         replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 1 2 3 0.1"), 1,
         "   pipe: wall thickness T 0.1 is not within one per cent of half the difference of the diameters (0.5)\n",
         ""},
        {"pipe row", replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 1 1.12 1.2 0.04"), 0, "", ""},
        // An L-section row is written as LSECTION (H, Tw, B, Tf), an LS
        // row as LSGEO (kind 1 only): refused as those records would be.
        {"L-section row of negative height",
         replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 5 0.15 0.01 0 0 -0.3 0.02 0.02"), 1,
         "   Record : GEOMETRY 201 5 0.15 0.01 0 0 -0.3 0.02 0.02 (line 24 of model.fem)\n", ""},
        {"LS row of kind 3", replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 12 3 1 1 1 1"), 1,
         "   Illegal type:        3 for   geometry number:        201\n"
         "   Record : GEOMETRY 201 12 3 1 1 1 1 (line 24 of model.fem)\n",
         ""},
        // The curved members' imperfection group (1000001) given by
        // GIMPER too: the BANANA record is named with its line.
        {"curved members' group given twice",
         replaced(model, "PLTHICK 12 0.01",
                  "PLTHICK 12 0.01\nGIMPER 1000001 1 0.001 0.001 0.001 0.001\nBANANA 0.002 90"),
         1,
         "   Imperfection is doubly defined    :    1000001\n"
         "   Record : BANANA 0.002 90 (line 25 of model.fem)\n",
         ""},
        // A superelement's node count beyond the values of its record
        // would size the model for nodes that are not there.
        {"superelement node count beyond its record",
         replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nSUPERELM 500 99 1 2 3 3"), 1,
         "      Superelement node count beyond its record: 99 given, 4 value(s) after it\n"
         "   Record : SUPERELM 500 99 1 2 3 3 (line 24 of model.fem)\n",
         ""},
        // A load case number beyond 32 bits is refused at its record.
        {"load case beyond 32 bits", replaced(model, "NODELOAD 3 7", "NODELOAD 2147483648 7"), 1,
         "      Load case number beyond 32 bits: 2147483648\n"
         "   Record : NODELOAD 2147483648 7 0 0 -1000 (line 42 of model.fem)\n",
         ""},
        {"L-section row", replaced(model, "PLTHICK 12 0.01", "PLTHICK 12 0.01\nGEOMETRY 201 5 0.15 0.01 0 0 0.3 0.02 0.02"),
         0, "", ""},
        // Corner pressures that differ stay apart (they were written as
        // their mean).
        {"pressure varying over a shell",
         replaced(model, "PRESSURE 2 300 100\nSHELPRES 2 HYDRO 1025 1 15 1 300", "PRESSURE 2 300 10. 20. 30. 40."),
         0, "", " PRESSURE          2       300  1.0000E+01  2.0000E+01  3.0000E+01  4.0000E+01\n"},
        // A pressure on the spring: no surface to act on. Passed over,
        // named (it was held, then dropped by the next reading).
        {"pressure on a spring", replaced(model, "PRESSURE 2 300 100", "PRESSURE 2 300 100\nPRESSURE 2 200 1000."), 0,
         "  Warning !  Pressures on elements that are no shells or membranes, passed over:         1 (the first "
         "PRESSURE of case 2 on element 200, line 46 of model.fem)\n",
         ""},
    };
    check_rows("QOR\n", "ctl\nmodel\n\nrun1\n", rows);
}

// ---- The SESAM interface file

TEST(ReaderFindings, SesamFile) {
    const std::string model = testing::read_data("e2e/sesam_small.fem");
    // A beam on node 3 alone (element 14, internal 4) with its references.
    const std::string beam = "GELMNT1   1.40000000E+01  4.00000000E+00  1.50000000E+01  0.00000000E+00\n"
                             "          3.00000000E+00  3.00000000E+00\n";
    const std::string refs = "GELREF1   4.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                             "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                             "          1.00000000E+01  0.00000000E+00  0.00000000E+00  0.00000000E+00\n";
    const std::string first_refs = "GELREF1   1.00000000E+00";
    const std::string bnbcd = "BNBCD     1.00000000E+00";
    // 1 per length from 0 to 2 along beam 11 (internal 1) of length 10:
    // 2 on the beam, 0.2 per length.
    const std::string bemass1 = "BEMASS1   0.00000000E+00  1.00000000E+00  0.00000000E+00  2.00000000E+00\n"
                                "          1.00000000E+01  0.00000000E+00  2.00000000E+00  1.00000000E+00\n"
                                "          0.00000000E+00  0.00000000E+00  1.00000000E+00  0.00000000E+00\n"
                                "          0.00000000E+00\n";
    const std::string iend = "IEND      0.00000000E+00";
    const std::string beltemp = "BELTEMP   2.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                                "          1.00000000E+00\n";
    const std::vector<Row> rows = {
        {"misspelt first line", replaced(model, "IDENT     1.0", "IDNET     1.0"), 0,
         "      on line 1 of model.fem: the record is not read\n", ""},
        {"misspelt node load", replaced(model, "BNLOAD", "BNLAOD"), 0,
         "      on line 61 of model.fem: the record is not read\n", ""},
        {"misspelt node mass", replaced(model, "BNMASS", "BNMSAS"), 0,
         "      on line 51 of model.fem: the record is not read\n", ""},
        {"shell with a repeated corner",
         replaced(model, "          1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00",
                  "          1.00000000E+00  2.00000000E+00  2.00000000E+00  4.00000000E+00"),
         1,
         "   Shell element 12 (GELMNT1, line 31 of model.fem) names corner node 102 twice\n"
         "   A shell needs distinct corners: a triangle is an element of a three-node type\n",
         ""},
        {"beam on one node", replaced(replaced(model, first_refs, beam + first_refs), bnbcd, refs + bnbcd), 0,
         " *** Beam element 14 (GELMNT1, line 37 of model.fem): both ends on node 103, a beam of zero length\n", ""},
        // Beam 11's end 1 is eccentric by 0.25: on one node it is no beam
        // of zero length.
        {"beam on one node, eccentric end",
         replaced(model, "          1.00000000E+00  2.00000000E+00\nGELMNT1   1.3",
                  "          1.00000000E+00  1.00000000E+00\nGELMNT1   1.3"),
         0, "", "", "a beam of zero length"},
        {"elastic modulus zero",
         replaced(model, "MISOSEL   1.00000000E+00  2.10000000E+11", "MISOSEL   1.00000000E+00  0.00000000E+00"), 0,
         " *** Warning: material 1 (MISOSEL, line 9 of model.fem): elastic modulus 0 not above zero; read as given\n"
         "     used by element(s): 11 12 13\n",
         ""},
        {"density below zero", replaced(model, "3.00000000E-01  7.85000000E+03", "3.00000000E-01 -7.85000000E+03"), 1,
         " *** Material 1 (MISOSEL, line 9 of model.fem): density -7850 is below 0: its elements would have a mass "
         "of the wrong sign\n     used by element(s): 11 12 13\n",
         ""},
        // An eccentricity numbered 0 is refused with its record and line.
        {"eccentricity number zero",
         replaced(model, "GECCEN    1.00000000E+00", "GECCEN    0.00000000E+00"), 1,
         " * ERROR   IN ROUTINE PROECC - INCORRECT ECCENTRICITY NO.\n"
         "   Record : GECCEN 0 0 0 0.25 (line 20 of model.fem)\n",
         ""},
        {"mass on part of a beam", replaced(model, iend, bemass1 + iend), 0, "",
         " AddmBeam     2.00000E-01    0.00000E+00    0.00000E+00        11\n"},
        // Line loads and element temperatures are not read: counted per
        // load case.
        // Corner pressures that differ stay apart (they were written as
        // their mean); on the spring 13 (internal 3) a pressure has no
        // surface to act on: not read, named.
        {"pressure varying over a shell",
         replaced(model, "1.00000000E+02  1.00000000E+02  1.00000000E+02  1.00000000E+02",
                  "1.00000000E+02  2.00000000E+02  3.00000000E+02  4.00000000E+02"),
         0, "", " PRESSURE          2        12  1.0000E+02  2.0000E+02  3.0000E+02  4.0000E+02\n"},
        {"pressure on a spring",
         replaced(model, "          2.00000000E+00  4.00000000E+00  0.00000000E+00  0.00000000E+00\n          1.00000000E+02",
                  "          3.00000000E+00  4.00000000E+00  0.00000000E+00  0.00000000E+00\n          1.00000000E+02"),
         0,
         "  Warning !  BEUSLO pressures on elements that are no shells or membranes, not read:         1 (the first "
         "of case 2 on element 13, line 68 of model.fem)\n",
         ""},
        {"cards not read", replaced(model, iend, beltemp + iend), 0,
         " * Warning in routine SESLOA - BELLO2 records not read:         1\n"
         "   Load case 2: 1 BELLO2 line loads not read\n"
         " * Warning in routine SESLOA - BELTEMP records not read:         1\n"
         "   Load case 2: 1 BELTEMP element temperatures not read\n",
         ""},
    };
    check_rows("QOR\n", "ctl\nmodel\n\nrun1\n", rows);
}

// ---- ABAQUS input

const std::string kAbaqusDeck =
    "*Heading\n"                                                        // 1
    " a cantilever of two beams\n"                                      // 2
    "*Node, nset=All\n"                                                 // 3
    "1, 0., 0., 0.\n"                                                   // 4
    "2, 1., 0., 0.\n"                                                   // 5
    "3, 2.D0, 0., 0.\n"                                                 // 6
    "*Element, type=B31, elset=Beams\n"                                 // 7
    "1, 1, 2\n"                                                         // 8
    "2, 2, 3\n"                                                         // 9
    "*Material, name=Steel\n"                                           // 10
    "*Elastic\n"                                                        // 11
    "2.1e11, 0.3\n"                                                     // 12
    "*Density\n"                                                        // 13
    "7850.\n"                                                           // 14
    "*Beam Section, elset=Beams, material=Steel, section=PIPE\n"        // 15
    "0.5, 0.02\n"                                                       // 16
    "0., 0., -1.\n"                                                     // 17
    "*Boundary\n"                                                       // 18
    "1, 1, 6\n"                                                         // 19
    "*Step, name=Load\n"                                                // 20
    "*Static\n"                                                         // 21
    "1., 1., 1e-05, 1.\n"                                               // 22
    "*Cload\n"                                                          // 23
    "3, 2, -1000.\n"                                                    // 24
    "*Dload\n"                                                          // 25
    "1, PY, -20.\n"                                                     // 26
    "*End Step\n";                                                      // 27

TEST(ReaderFindings, AbaqusInput) {
    const std::string& deck = kAbaqusDeck;
    const std::vector<Row> rows = {
        // x = 2 read from 2.D0, with no word about it.
        {"Fortran D exponent in a node set's block", deck, 0, "",
         " NODE              3        2.00000        0.00000        0.00000\n", "Unknown parameter"},
        {"degree of freedom 0", replaced(deck, "3, 2, -1000.", "3, 0, -1000."), 1,
         "   Not read: 3, 0, -1000. (line 24 of model.fem)\n   A degree of freedom below 1: 0 (1 to 6 are read)\n", ""},
        {"unknown load type", replaced(deck, "1, PY, -20.", "1, PQ, -20."), 1,
         "   Not read: 1, PQ, -20. (line 26 of model.fem)\n"
         "   A load type the reader does not take: PQ (it takes PX, PY, PZ and GRAV)\n",
         ""},
        {"element of one node", replaced(deck, "2, 2, 3\n", "2, 2\n"), 1,
         "   Not read: 2, 2 (line 9 of model.fem)\n   Element 2 gives 1 node(s); a B31 element has 2\n", ""},
        {"material misspelt", replaced(deck, "material=Steel", "material=Steal"), 1,
         "   Not read: *Beam Section, elset=Beams, material=Steal, section=PIPE (line 15 of model.fem)\n"
         "   MATERIAL=STEAL names no *MATERIAL of the file\n",
         ""},
        {"material defined twice",
         replaced(deck, "*Beam Section", "*Material, name=STEEL\n*Density\n1.\n*Beam Section"), 1,
         "   Not read: *Material, name=STEEL (line 15 of model.fem)\n"
         "   A second *MATERIAL of the name STEEL (the first on line 10)\n",
         ""},
        {"beam on one node", replaced(deck, "2, 2, 3\n", "2, 2, 2\n"), 0,
         " *** Beam 2 (line 9 of model.fem): both ends on node 2, a beam of zero length\n", ""},
        {"shell with a repeated corner",
         replaced(deck, "*Material,",
                  "*Element, type=S4R, elset=Plate\n300, 1, 2, 2, 3\n*Shell Section, elset=Plate, material=Steel\n"
                  "0.01\n*Material,"),
         1,
         "   Not read: 300, 1, 2, 2, 3 (line 11 of model.fem)\n"
         "   Shell element 300 names corner node 2 twice: a shell needs distinct corners (a triangle is an element "
         "of a three-node type)\n",
         ""},
        {"material without *ELASTIC", replaced(deck, "*Elastic\n2.1e11, 0.3\n", ""), 0,
         " *** Warning: material STEEL (*MATERIAL on line 10 of model.fem): no *ELASTIC, elastic modulus 0; read as "
         "given\n     used by element(s): 1 2\n",
         ""},
        // Named by the reader, then refused with the model's other
        // materials (by its number, its keyword line and the file).
        {"density below zero", replaced(deck, "7850.", "-7850."), 1,
         " *** Material 1 (*MATERIAL, line 10 of model.fem): density -7850 is below 0: its elements would have a mass of the wrong "
         "sign\n     used by element(s): 1 2\n",
         ""},
    };
    check_rows("QOR\n", "ctl\nmodel\nrun1\ny\ny\ny\n", rows);
}

// ---- The format tests

TEST(ReaderFindings, FormatsAreRecognisedOrTheFileRefused) {
    const std::string& deck = kAbaqusDeck;
    const std::vector<Row> rows = {
        // Blanks in a keyword are not significant: read as ABAQUS input.
        {"*BEAM  SECTION", replaced(deck, "*Beam Section", "*Beam  Section"), 0, "",
         " NODE              3        2.00000        0.00000        0.00000\n", "Additional fil"},
        // Cut inside its *ELEMENT block: ABAQUS input, whose reader finds
        // its elements without a section.
        {"deck cut inside *ELEMENT", deck.substr(0, deck.find("*Material")), 1, "", "", "Additional fil"},
        {"no format", "a text that is no model\n1 2 3\n", 1, "", "", "Result    file  prefix"},
    };
    check_rows("QOR\n", "ctl\nmodel\nrun1\ny\ny\ny\n", rows);

    TempDir dir;
    const RowRun cut = run_row(dir, "QOR\n", "ctl\nmodel\nrun1\ny\ny\ny\n", rows[1]);
    EXPECT_NE(cut.terminal.find(" ELSET missing for elem:       1\n"), std::string::npos) << cut.terminal;
    const RowRun none = run_row(dir, "QOR\n", "ctl\nmodel\nrun1\n", rows[2]);
    EXPECT_NE(none.terminal.find(
                  "\n *** The format of model.fem is not recognised: no format test found what it looks for\n"
                  "     SESAM interface file: a line whose first item is GNODE or GELMNT1\n"
                  "     Pelix structure file: a line whose first item is NODE, and one whose first item is an element "
                  "record (BEAM, QUADSHEL, TRISHELL, ..., VESSEL, EQUIP_1N)\n"
                  "     ABAQUS input: a keyword line *ELSET, *BEAM SECTION or *SHELL SECTION, or *NODE and *ELEMENT "
                  "with TYPE=\n"
                  "     SACS input: a line beginning with SECT, GRUP or LOADCN in column 1\n"
                  "     STAAD input: the command JOINT COORDINATES or MEMBER INCIDENCES\n"),
              std::string::npos)
        << none.terminal;
}

}  // namespace reader_findings_tests
}  // namespace korvane
