#include <gtest/gtest.h>

#include <string>

#include "datastore/units.h"
#include "driver/format_tests.h"
#include "foreign/structure_file.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using namespace korvane::testing;

// ABAQUS input is recognised by an element set, a beam section or a shell
// section (the shells of a model without beams).
TEST(AbaqusFormat, RecognisedBySetsBeamSectionsAndShellSections) {
    struct Case {
        const char* text;
        bool abaqus;
    };
    const Case cases[] = {
        {"*NODE\n1, 0, 0, 0\n*ELSET, ELSET=A\n1\n", true},
        {"*NODE\n1, 0, 0, 0\n*Beam Section, elset=A, section=PIPE\n1, .1\n", true},
        {"*NODE\n1, 0, 0, 0\n*SHELL SECTION, ELSET=A\n.1\n", true},
        {"*NODE\n1, 0, 0, 0\n*shell section,elset=a\n.1\n", true},
        {"*NODE\n1, 0, 0, 0\n** *SHELL SECTION\n*SOLID SECTION, ELSET=A\n", false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        open_structure_text(dir, c.text);
        EXPECT_EQ(SNFABA(kStructureUnit, -1), c.abaqus) << c.text;
        EXPECT_EQ(next_line(), "*NODE") << c.text;  // left at the top
    }
    unit_close_all();
}

}  // namespace
}  // namespace korvane
