// Round trips between the two native formats through the real program:
// structure file -> SESAM -> structure file loses exactly what the SESAM
// file has no card for; models the SESAM file cannot describe are refused
// when read back; and SESAM -> structure file -> SESAM -> structure file
// keeps everything but three things the structure file cannot carry. The
// SESAM load file is read back as the additional file of the dialogue.
#include <gtest/gtest.h>

#include <string>

#include "support/banners.h"
#include "support/golden.h"
#include "support/lines.h"
#include "support/program_run.h"

namespace korvane {
namespace {

using testing::contains;
using testing::run_korvane;
using testing::same_text;
using testing::kFailedBanner;

constexpr const char* kToStructure = "' Round trip: Pelix structure file out\nQOR\n";
constexpr const char* kToSesam = "' Round trip: SESAM interface file out\nSESAM\n";

// One value in E16.8 as the SESAM writer writes it; whole numbers only.
std::string e16_8(int v) {
    if (v == 0) return "  0.00000000E+00";
    // |v| = 0.dddddddd x 10^e.
    const std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
    std::string mantissa = digits;
    mantissa.resize(8, '0');
    const std::size_t e = digits.size();  // below 100
    const std::string exponent{static_cast<char>('0' + e / 10), static_cast<char>('0' + e % 10)};
    std::string field = std::string(v < 0 ? "-" : "") + "0." + mantissa + "E+" + exponent;
    field.insert(0, 16 - field.size(), ' ');
    return field;
}

// The lines of a SESAM card: four values a line, 0.0 padded.
std::string card(const std::string& ident, std::initializer_list<int> values) {
    std::string text;
    int k = 0;
    for (int v : values) {
        if (k % 4 == 0) {
            if (k > 0) text += '\n';
            std::string head = k == 0 ? ident : "";
            head.resize(8, ' ');
            text += head;
        }
        text += e16_8(v);
        ++k;
    }
    for (; k % 4 != 0; ++k) text += e16_8(0);
    return text + '\n';
}

class SesamRoundTrip : public testing::ProgramRun {
protected:
    // Runs the program with the control text, the model file MODEL and the
    // additional file ADDITIONAL (names without ".fem" of files in the test
    // directory; blank for none). The outputs are named after PREFIX.
    int run(const std::string& control, const std::string& model, const std::string& additional,
            const std::string& prefix) {
        dir_.write("ctl.fem", control);
        dir_.write("answers.txt", "ctl\n" + model + "\n" + additional + "\n" + prefix + "\n");
        return run_korvane(dir_, "2");
    }
    void put(const std::string& name, const std::string& text) { dir_.write(name, text); }
    // A file of tests/data/e2e/sesam.
    static std::string data(const std::string& name) { return testing::read_data("e2e/sesam/" + name); }

    // The SESAM file MODEL and its load file read back and written as a
    // structure file named after PREFIX. The exit code.
    int sesam_to_structure(const std::string& model, const std::string& prefix) {
        return run(kToStructure, model + "_sesam", model + "_sesam_load", prefix);
    }
};

// What the SESAM file loses on purpose, with the lines of the first
// structure file that the second one lacks. The blocks of the structure
// file start with a line "'" and a caption; a block that loses all its
// records loses its caption too. Groups, node sets, parts, element
// transformations and blade data have no card either, but a structure file
// that holds them stops at their handlers, which this version does not have
// yet, so the fixture cannot hold them.
struct Loss {
    const char* what;
    const char* where;
    const char* lines;
};

constexpr Loss kLosses[] = {
    {"geometry without a section card (buoyancy, LS, bar, composite, vessel, tanks, wing "
     "profile, arbitrary section)",
     "not written by the SESAM writer, with a warning",
     "'            Geom ID     Type      Diam or Depth  Model \n"
     " BUOYGEO         18     Sphere        2.000         1\n"
     "'\n"},
    {"material without a card (any type but 1, 10, 5 and 2: here a reference and an equipment "
     "material)",
     "not written by the SESAM writer",
     "'            Mat  ID          S P R I N G    R E F S.\n"
     " MREF             9        3        0        3        0        0        0\n"
     "'\n"
     "'            Mat  ID  MaTyp       Mass \n"
     " MATERIAL         8  Equipment   1.000E+03\n"
     "'\n"},
    {"added mass of a beam",
     "written as a one-point BEMASS1 card, which the SESAM reader integrates to 0",
     "'             Add Mass_X     Add Mass_Y     Add Mass_Z      Elem_ID    \n"
     " AddmBeam     1.00000E+00    2.00000E+00    3.00000E+00       100\n"
     "'\n"},
    {"extra element mass", "no card",
     "'              XtraMass        ListTyp    Elem_ID    \n"
     " X_ElMass     7.50000E+00       Elem         100\n"
     "'\n"},
    {"end fixations (hinges)", "GELREF1 is written without fixations",
     "'               End 1            End 2        Elem ID\n"
     " BEAMHING    1 1 1 1 1 1      1 1 1 0 0 0         102\n"
     "'\n"},
    {"flooded members", "no card",
     "'             Elem ID_1 Elem ID_2 Elem_ID_3 ...... \n"
     " FLOODED           100       101\n"
     "'\n"},
    {"node load whose components' squares sum below 1.0E-30 (likewise line loads; surface "
     "loads below 1.0E-10, gravity below 1.0E-20)",
     "not written by the SESAM writer",
     " NODELOAD          1         5    1.00000E-16    0.00000E+00    0.00000E+00\n"},
    {"shell load given as a load vector (and a load case that holds nothing else)",
     "not written by the SESAM writer, with a warning",
     " ShelLoad          3  0.0000E+00  0.0000E+00 -5.0000E+01 Elem        300\n"},
};

TEST_F(SesamRoundTrip, StructureFileLosesOnlyWhatSesamHasNoCardFor) {
    put("model.fem", data("round_trip.fem"));
    ASSERT_EQ(run(kToStructure, "model", "", "first"), 0) << file("first.out");
    const std::string first = file("first_qor.fem");
    ASSERT_EQ(run(kToSesam, "first_qor", "", "mid"), 0) << file("mid.out");
    ASSERT_EQ(sesam_to_structure("mid", "second"), 0) << file("second.out");

    std::string expected = first;
    for (const Loss& loss : kLosses) {
        SCOPED_TRACE(loss.what);
        // The fixture holds it, once.
        const std::size_t at = expected.find(loss.lines);
        ASSERT_NE(at, std::string::npos) << loss.where;
        EXPECT_EQ(expected.find(loss.lines, at + 1), std::string::npos);
        expected.erase(at, std::string(loss.lines).size());
    }
    EXPECT_TRUE(same_text(file("second_qor.fem"), expected));

    // The SESAM writer names what it leaves out.
    const std::string mid = file("mid.out");
    EXPECT_TRUE(contains(mid, "   No SESAM section card for geometry type   11, geometry left out :"
                              "        18\n"))
        << mid;
    EXPECT_TRUE(contains(mid, "   Surface loads given as load vectors left out, load case         3,"
                              " elements:         1\n"))
        << mid;
    EXPECT_EQ(file("stderr.txt"), "");
}

// Without its load file the SESAM model comes back without loads: the
// loads of the round trip above travel in the load file.
TEST_F(SesamRoundTrip, LoadsTravelInTheLoadFile) {
    put("model.fem", data("round_trip.fem"));
    ASSERT_EQ(run(kToSesam, "model", "", "mid"), 0) << file("mid.out");
    ASSERT_EQ(run(kToStructure, "mid_sesam", "", "alone"), 0) << file("alone.out");
    const std::string alone = file("alone_qor.fem");
    EXPECT_FALSE(contains(alone, " NODELOAD ")) << alone;
    EXPECT_FALSE(contains(alone, " GRAVITY ")) << alone;
    ASSERT_EQ(sesam_to_structure("mid", "loaded"), 0) << file("loaded.out");
    const std::string loaded = file("loaded_qor.fem");
    EXPECT_TRUE(contains(loaded, " NODELOAD          1         6    0.00000E+00    0.00000E+00"
                                 "   -1.00000E+03\n"))
        << loaded;
    EXPECT_TRUE(contains(loaded, " GRAVITY           1  0.0000E+00  0.0000E+00 -9.8100E+00\n"))
        << loaded;
}

// An element the SESAM file cannot describe is written all the same, and
// reading the file back refuses it: the round-trip fixtures leave such
// elements out.
TEST_F(SesamRoundTrip, ElementsTheSesamFileCannotDescribeAreRefusedWhenReadBack) {
    struct Case {
        const char* what;
        const char* record;
        const char* error;
    };
    const Case cases[] = {
        {"element type not in the SESAM table", "EQUIP_1N 400 6 8 18\n",
         "Illegal ELEM.-type value \nIllegal value     =       151\n"},
        {"material without a card", "BEAM 107 3 5 9 11\n",
         "   Error return from  *EXTINT*         \n"
         "   Incorrect material number for element       :        107\n"
         "   Material number                             :          9\n"},
        {"geometry without a card", "BEAM 107 3 5 3 18\n",
         "   Error return from  *EXTINT*         \n"
         "   Incorrect geometry number for element       :        107\n"
         "   Geometry number                             :         18\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("model.fem", data("round_trip.fem") + c.record);
        ASSERT_EQ(run(kToSesam, "model", "", "mid"), 0) << file("mid.out");
        EXPECT_EQ(sesam_to_structure("mid", "back"), 1);
        const std::string out = file("back.out");
        EXPECT_TRUE(contains(out, c.error)) << out;
        EXPECT_TRUE(out.ends_with(kFailedBanner)) << out;
    }
}

// SESAM -> structure file -> SESAM -> structure file: the two structure
// files are the same.
TEST_F(SesamRoundTrip, SesamToStructureFileAndBackKeepsTheModel) {
    put("source_sesam.fem", data("round_trip_sesam.fem"));
    put("source_sesam_load.fem", "");
    ASSERT_EQ(sesam_to_structure("source", "first"), 0) << file("first.out");
    const std::string first = file("first_qor.fem");
    ASSERT_EQ(run(kToSesam, "first_qor", "", "mid"), 0) << file("mid.out");
    ASSERT_EQ(sesam_to_structure("mid", "second"), 0) << file("second.out");
    EXPECT_TRUE(same_text(file("second_qor.fem"), first));
    EXPECT_TRUE(contains(first, " NODELOAD          1        30")) << first;
}

// The three things of a SESAM file that do not survive the structure file:
// a beam's distributed mass comes back as 0 (the SESAM writer gives it one
// point); boundary codes 2 and 3, and fixations through a transformation
// (digit 2), are written into the structure file, whose reader refuses
// them.
TEST_F(SesamRoundTrip, ExpectedDifferencesOfSesamThroughTheStructureFile) {
    const std::string base = data("round_trip_sesam.fem");
    const std::size_t iend = base.rfind("IEND");
    ASSERT_NE(iend, std::string::npos);
    const auto before_iend = [&](const std::string& cards) {
        return base.substr(0, iend) + cards + base.substr(iend);
    };
    const auto replaced = [&](const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        std::string t = text;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        return t;
    };

    // BEMASS1: two points 10 apart, (1, 2, 3) per length at both.
    {
        SCOPED_TRACE("BEMASS1");
        put("source_sesam.fem", before_iend(card("BEMASS1", {0, 1, 0, 2, 10, 0, 10, 1, 2, 3, 1, 2, 3})));
        put("source_sesam_load.fem", "");
        ASSERT_EQ(sesam_to_structure("source", "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        const std::string addm =
            "'             Add Mass_X     Add Mass_Y     Add Mass_Z      Elem_ID    \n"
            " AddmBeam     1.00000E+01    2.00000E+01    3.00000E+01       100\n"
            "'\n";
        ASSERT_TRUE(contains(first, addm)) << first;
        ASSERT_EQ(run(kToSesam, "first_qor", "", "mid"), 0) << file("mid.out");
        EXPECT_TRUE(contains(file("mid_sesam.fem"),
                             card("BEMASS1", {0, 1, 0, 1, 1, 0, 1, 10, 20, 30})));
        ASSERT_EQ(sesam_to_structure("mid", "second"), 0) << file("second.out");
        EXPECT_TRUE(same_text(file("second_qor.fem"), replaced(first, addm, "")));
    }

    struct Refused {
        const char* what;
        std::string model;
        const char* record;  // in the first structure file
        const char* error;
    };
    const Refused refused[] = {
        {"BNBCD codes 2 and 3",
         replaced(base, card("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}), card("BNBCD", {1, 6, 1, 1, 1, 2, 3, 1})),
         " NODE             10        0.00000        0.00000        0.00000   1 1 1 2 3 1\n",
         "  *** ERROR IN QORNOD ***\n\n\n"
         "   Error during read of \"NODE\" input \n"
         "   Illegal Boundary Condition for node:         10\n"
         "   Degree of Freedom                  :          4\n"
         "   Boundary Code                      :          2\n"},
        {"BELFIX through a transformation",
         replaced(before_iend(card("BELFIX", {7, 1, 1, 0, 1, 1, 1, 0, 0, 0})),
                  card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}),
                  card("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, 1, 7, 0, 0})),
         " BEAMHING    2 2 2 0 0 0      2 2 2 0 0 0         100\n",
         "  *** ERROR IN QORFIX ***\n\n\n"
         "   Error during read of *BEAMHING*  input: \n"
         "   Illegal Fixation Code for DOF no :          1\n"},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        put("source_sesam.fem", r.model);
        put("source_sesam_load.fem", "");
        ASSERT_EQ(sesam_to_structure("source", "first"), 0) << file("first.out");
        const std::string first = file("first_qor.fem");
        EXPECT_TRUE(contains(first, r.record)) << first;
        EXPECT_EQ(run(kToSesam, "first_qor", "", "mid"), 1);
        const std::string out = file("mid.out");
        EXPECT_TRUE(contains(out, r.error)) << out;
        EXPECT_TRUE(out.ends_with(kFailedBanner)) << out;
    }
}

}  // namespace
}  // namespace korvane
