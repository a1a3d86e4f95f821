#include "foreign/abaqus_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/units.h"
#include "foreign/structure_file.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using namespace korvane::testing;

TEST(AbaqusLineCount, CountsKeywordLinesWhateverTheirCase) {
    const std::string lf =
        "** model\n"
        "*NODE, NSET=ALL\n"
        "1, 0., 0., 0.\n"
        "*ELSET, ELSET=A\n"
        "1\n"
        "   *elset,elset=b\n"         // indented, lower case
        "** *ELSET in a comment\n"
        "**ELSET\n"
        ")*ELSET skipped by the reader\n"
        "! *ELSET\n"
        "*ELSETX\n"                   // begins with the key
        "*Beam Section, elset=a, material=steel, section=pipe\n"
        "*BEAM  SECTION\n"            // two blanks: another keyword
        "*BEAM SECTION,ELSET=B\n";
    std::string crlf;
    for (char c : lf) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    struct Case {
        const char* key;
        int count;
    };
    const Case cases[] = {
        {"*ELSET", 3}, {"*ELSET   ", 3}, {"*elset", 3}, {"*BEAM SECTION", 2},
        {"*NODE", 1},  {"*STEP", 0},     {"   ", 0},    {"", 0},
    };
    TempDir dir;
    for (const std::string& text : {lf, crlf}) {
        open_structure_text(dir, text);
        for (const Case& c : cases) {
            int ierr = 0;
            EXPECT_EQ(ABAKWCNT(c.key, kStructureUnit, kTerminalOut, ierr), c.count)
                << '"' << c.key << '"' << (text == crlf ? " CRLF" : "");
            EXPECT_EQ(ierr, 0);
            EXPECT_EQ(next_line(), "** model");  // left at the top
            unit_rewind(kStructureUnit);
        }
    }
    unit_close_all();
}

TEST(AbaqusLineCount, RealFiles) {
    struct Case {
        const char* file;
        int elset;
        int beam_section;
    };
    const Case cases[] = {
        {"ccx_b31.inp", 0, 1},
        {"ccx_beamlin.inp", 1, 2},  // keywords in lower case
        {"fedem_Krum-bjelke.FEM", 0, 0},
        {"sim_Structure1.std", 0, 0},
    };
    for (const Case& c : cases) {
        open_structure(data_path(c.file));
        int ierr = 0;
        EXPECT_EQ(ABAKWCNT("*ELSET", kStructureUnit, kTerminalOut, ierr), c.elset) << c.file;
        EXPECT_EQ(ABAKWCNT("*BEAM SECTION", kStructureUnit, kTerminalOut, ierr), c.beam_section) << c.file;
        EXPECT_EQ(ierr, 0);
    }
    unit_close_all();
}

TEST(AbaqusLineCount, NoUnitOrAnUnreadableUnit) {
    int ierr = 0;
    EXPECT_EQ(ABAKWCNT("*ELSET", 0, kTerminalOut, ierr), 0);
    EXPECT_EQ(ierr, 0);

    // Nothing is open on unit 9: the failed read ends the count with an error.
    unit_capture(kTerminalOut);
    EXPECT_EQ(ABAKWCNT("*ELSET", 9, kTerminalOut, ierr), 0);
    EXPECT_EQ(ierr, -1);
    EXPECT_NE(unit_take(kTerminalOut).find(" *** ERROR DURING READING OF LINE"), std::string::npos);
    unit_close_all();
}

TEST(AbaqusLineCount, PassStartRewindsTheFile) {
    TempDir dir;
    open_structure_text(dir, "*NODE\n1, 0, 0, 0\n");
    EXPECT_EQ(next_line(), "*NODE");
    int ierr = 0;
    ABA_OPEN(kStructureUnit, kTerminalOut, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(next_line(), "*NODE");
    ABA_OPEN(0, kTerminalOut, ierr);  // nothing to do
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(next_line(), "1, 0, 0, 0");
    unit_close_all();
}

}  // namespace
}  // namespace korvane
