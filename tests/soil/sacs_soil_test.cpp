// The soil cards of a SACS pile-soil input read back: the files of a small
// soil of three lateral layers, a soil whose cards end the file, the
// failures of a card, and the curve routines one case at a time.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "soil/sacs_soil.h"
#include "support/data.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::TempDir;

constexpr int kCards = 8;

// A card with TEXT from column COL on (pieces in order).
std::string card(std::initializer_list<std::pair<int, std::string>> pieces) {
    std::string c;
    for (const auto& [col, text] : pieces) {
        if (c.size() < static_cast<std::size_t>(col - 1)) c.resize(static_cast<std::size_t>(col - 1), ' ');
        c.replace(static_cast<std::size_t>(col - 1), text.size(), text);
    }
    return c;
}

const std::string kPy = card({{1, "SOIL         P-Y "}, {18, "  0.00  0.00 10.00  0.01 20.00  0.05"}});
std::string location(const std::string& top) { return card({{1, "SOIL         SLOC"}, {22, " 3"}, {24, top}}); }

// Three lateral layers with tops 0, 5 and 12, bottoms blank, the same P-Y
// curve in each.
const std::string kSoil = "SOIL\n" + card({{1, "SOIL LATERAL HEAD  3"}, {40, " SL01"}}) + "\n" + location("  0.00") +
                          "\n" + kPy + "\n" + location("  5.00") + "\n" + kPy + "\n" + location(" 12.00") + "\n" + kPy +
                          "\n";

class SacsSoil : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    void TearDown() override {
        unit_set_terminal_input(nullptr);
        if (answers_ != nullptr) std::fclose(answers_);
        unit_close(kCards);
        unit_close(kPrint);
        unit_close(kTerminalOut);
    }
    // Reads the SACS file TEXT with ANSWERS typed.
    SacsSoilResult read(const std::string& text, const std::string& answers, int& ierr, bool& failed) {
        dir_.write("model.inp", text);
        EXPECT_EQ(unit_open_text(kCards, dir_.file("model.inp"), OpenStatus::Old), 0);
        answers_ = std::tmpfile();
        std::fputs(answers.c_str(), answers_);
        std::rewind(answers_);
        unit_set_terminal_input(answers_);
        SacsSoilResult r;
        read_sacs_soil(kCards, kTerminalOut, kPrint, r, ierr, failed);
        return r;
    }
    std::string path(const std::string& name) const { return dir_.file(name); }
    std::string file(const std::string& name) const { return TempDir::read(dir_.file(name)); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir_.file(name)); }

    TempDir dir_;
    std::FILE* answers_ = nullptr;
};

Lines lines_of(const std::string& text) { return testing::split_lines(text); }

// The lines of TEXT from the one equal to FIRST on, COUNT of them.
Lines block_of(const Lines& all, const std::string& first, std::size_t count) {
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k] == first) return Lines(all.begin() + static_cast<std::ptrdiff_t>(k),
                                          all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), k + count)));
    return {};
}
Lines block(const std::string& text, const std::string& first, std::size_t count) {
    return block_of(lines_of(text), first, count);
}

const Lines kCurve1001 = {" ELPLCURV      1001",
                          "                            -2.00000E+06   -5.00000E-04",
                          "                            -1.00000E+06   -1.00000E-04",
                          "                             0.00000E+00    0.00000E+00",
                          "                             1.00000E+06    1.00000E-04",
                          "                             2.00000E+06    5.00000E-04"};

TEST_F(SacsSoil, ThreeLateralLayersWithBlankBottoms) {
    int ierr = 0;
    bool failed = false;
    const SacsSoilResult r = read("GRUP A\nPSIOPT   MN\n" + kSoil + "GRUP X\n",
                                  path("raw.txt") + "\n" + path("curves.fem") + "\n\n", ierr, failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(r.iunit, 2);
    EXPECT_EQ(r.isoil, 1);
    // The bottoms 5, 12 and 22; the P-Y curve (0, 0), (10, 0.01), (20,
    // 0.05) without its origin, mirrored, times 1e5 and 0.01 ("MN"), in
    // each interval (the last below the last top: that layer's curve).
    const std::string curves = file("curves.fem");
    EXPECT_EQ(block(curves, " ELPLCURV      1001", 6), kCurve1001);
    EXPECT_EQ(block(curves, "#    0.00    5.00   12.00   22.00", 1).size(), 1u);
    EXPECT_EQ(block(curves, "                            0.00       -5.00      1001         0         0", 3),
              (Lines{"                            0.00       -5.00      1001         0         0",
                     "                           -5.00      -12.00      1002         0         0",
                     "                          -12.00      -22.00      1003         0         0"}));
    EXPECT_EQ(block(file("raw.txt"), "  Z Values Total:", 3), (Lines{"  Z Values Total:", "", "    0.00    5.00   12.00   22.00"}));
    const std::string term = unit_take(kTerminalOut);
    EXPECT_TRUE(testing::contains(term, " Number Properties for Soil SL01     :   1\n Data are specified in m/Newton units.\n"));
    EXPECT_FALSE(exists("layers.txt"));
}

TEST_F(SacsSoil, ASoilThatEndsTheFileAndTheLayerFile) {
    int ierr = 0;
    bool failed = false;
    const SacsSoilResult r = read("PSIOPT   ME\n" + kSoil,
                                  path("raw.txt") + "\n" + path("curves.fem") + "\n" + path("layers.txt") + "\n", ierr,
                                  failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(r.iunit, 3);
    // "ME": P-Y forces times 981, displacements times 0.01.
    const std::string layers = file("layers.txt");
    EXPECT_EQ(block(layers, " ELPLCURV      1002", 2),
              (Lines{" ELPLCURV      1002", "                            -1.96200E+04   -5.00000E-04"}));
    EXPECT_EQ(block(layers, "' Curve ID             :        1003", 4),
              (Lines{"' Curve ID             :        1003", "' Z_coord top  of layer:      12.000",
                     "' Z_coord bott of layer:      22.000", "' Thickness            :      10.000"}));
    // zlast 22: the scale 100 / 22, ticks at 0, 10, 20.
    EXPECT_EQ(block(layers, "'P-Y layers( 3)", 3),
              (Lines{"'P-Y layers( 3)",
                     "'|---------------------|-------------------------------|--------------------------------------------|",
                     "' 1001                  1002                            1003                                            0"}));
    EXPECT_EQ(block(layers, "'              1002       -5.00      -12.00   !        7.00", 1).size(), 1u);
    EXPECT_TRUE(layers.ends_with("'\n' --------------- e o f -------------------\n"));
}

// A stop word answered at either file question ends the run with code 0
// and its echo; no file is written.
TEST_F(SacsSoil, AStopWordAtAFileQuestionEndsTheRun) {
    const std::string at_first = " stop \n", at_third = path("raw.txt") + "\n" + path("curves.fem") + "\nQUIT\n";
    for (const std::string& answers : {at_first, at_third}) {
        int ierr = 0;
        bool failed = false;
        try {
            read("PSIOPT   ME\n" + kSoil, answers, ierr, failed);
            ADD_FAILURE() << answers;
        } catch (const RunStop& s) {
            EXPECT_EQ(s.exit_code, 0) << answers;
        }
        const std::string term = unit_take(kTerminalOut);
        EXPECT_TRUE(term.ends_with(answers.starts_with(" stop") ? " stop\n" : " QUIT\n")) << term;
        EXPECT_FALSE(exists("layers.txt"));
        unit_set_terminal_input(nullptr);
        std::fclose(answers_);
        answers_ = nullptr;
        unit_close_all();
        SetUp();
    }
}

// Piped answers, one for each file question in turn: a name that does not
// open fails the reading at once, the next answer (meant for the next
// question) left unused; the answers ending before the raw or the curve
// file opens fail it too, while the layer file is declined by them.
TEST_F(SacsSoil, FileQuestionsWithPipedAnswers) {
    const std::string raw = path("raw.txt"), curves = path("curves.fem"), nowhere = path("no/such.txt");
    const std::string piped = "   The answers are not typed at a terminal: the question is not asked again";
    const std::string refused = " *** " + nowhere + " cannot be opened for writing: No such file or directory";
    const Lines not_opened = {refused, "", "   Cannot open " + nowhere + ": No such file or directory", piped, "",
                              "  *** ERROR IN SAC_SOIL"};
    struct Case {
        const char* what;
        std::string answers;
        std::string terminal_end;  // from the question on
        Lines print;
        bool raw_written, curves_written;
    };
    const std::string raw_q = "Give output file for Raw SOIL Data:  ";
    const std::string curve_q = "Give output file for Pelix Data   :  ";
    const std::string layer_q = "File for soil curves, layer by layer:";
    const std::string not_opened_terminal = refused + "\n*** ERROR Opening File:" + nowhere + "\n\n   Cannot open " +
                                            nowhere + ": No such file or directory\n" + piped + "\n";
    const Case cases[] = {
        {"raw file refused", nowhere + "\n" + raw + "\n" + curves + "\n", raw_q + not_opened_terminal, not_opened,
         false, false},
        {"layer file refused", raw + "\n" + curves + "\n" + nowhere + "\n" + raw + "\n", layer_q + not_opened_terminal,
         not_opened, true, true},
        {"no answer for the curve file", raw + "\n", raw_q + curve_q + "\n",
         {"", "  *** ERROR IN SAC_SOIL", "   No more answers: no file could be opened"}, true, false},
    };
    for (const Case& c : cases) {
        int ierr = 0;
        bool failed = false;
        read("PSIOPT   MN\n" + kSoil, c.answers, ierr, failed);
        EXPECT_EQ(ierr, -1) << c.what;
        EXPECT_TRUE(failed) << c.what;
        const std::string term = unit_take(kTerminalOut);
        EXPECT_TRUE(term.ends_with(c.terminal_end)) << c.what << "\n" << term;
        EXPECT_EQ(lines_of(unit_take(kPrint)), c.print) << c.what;
        EXPECT_EQ(exists("raw.txt"), c.raw_written) << c.what;
        EXPECT_EQ(exists("curves.fem"), c.curves_written) << c.what;
        unit_set_terminal_input(nullptr);
        std::fclose(answers_);
        answers_ = nullptr;
        unit_close_all();
        std::filesystem::remove(raw);
        std::filesystem::remove(curves);
        SetUp();
    }
}

TEST_F(SacsSoil, ThePileSoilFileOfThePileExampleReadBack) {
    // The file the pile step writes for the example of the piles in soil:
    // its P-Y curve of layer 1, read with the "MN" factors (forces x 1e5,
    // displacements x 0.01), is the curve the pile step made, with the end
    // displacements Repair_P_d doubled (0.2 to 0.4 m).
    int ierr = 0;
    bool failed = false;
    const SacsSoilResult r =
        read(TempDir::read(testing::data_path("e2e/piles/expected/example_psi.inp")),
             path("raw.txt") + "\n" + path("curves.fem") + "\n" + path("layers.txt") + "\n", ierr, failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(r.iunit, 2);
    EXPECT_EQ(r.isoil, 1);
    EXPECT_EQ(block(file("layers.txt"), " ELPLCURV      1001", 10),
              (Lines{" ELPLCURV      1001",
                     "                            -1.50000E+05   -4.00000E-01",
                     "                            -1.50000E+05   -2.00000E-01",
                     "                            -1.08000E+05   -7.50000E-02",
                     "                            -7.50000E+04   -2.50000E-02",
                     "                             0.00000E+00    0.00000E+00",
                     "                             7.50000E+04    2.50000E-02",
                     "                             1.08000E+05    7.50000E-02",
                     "                             1.50000E+05    2.00000E-01",
                     "                             1.50000E+05    4.00000E-01"}));
    EXPECT_TRUE(testing::contains(unit_take(kTerminalOut), " Number Properties for Soil SL02     :   4\n"));
}

TEST_F(SacsSoil, NoSoilCardsNoQuestion) {
    int ierr = 0;
    bool failed = false;
    const SacsSoilResult r = read("PSIOPT   MN\nGRUP A\n", "", ierr, failed);
    EXPECT_FALSE(r.soil_cards);
    EXPECT_EQ(r.isoil, 0);
    EXPECT_EQ(unit_take(kTerminalOut), "");
}

// Each bad soil deck is refused: the card on the terminal and the print
// file, then the file, the line and what is wrong (the counts of the older
// lines where they apply), then the routine line on the print file.
TEST_F(SacsSoil, CardFailures) {
    struct Case {
        std::string cards;  // from line 1 on
        Lines said;         // from the error line on, the last naming the line
    };
    const std::string head1 = card({{1, "SOIL LATERAL HEAD  1"}, {40, " SL01"}});
    const std::string head3 = card({{1, "SOIL LATERAL HEAD  3"}, {40, " SL01"}});
    const std::string five = card({{1, "SOIL         SLOC"}, {22, " 5"}, {24, "  0.00"}});
    const std::string two_points = card({{1, "SOIL         P-Y "}, {18, "  0.00  0.00 10.00  0.01"}});
    const std::string big = card({{1, "SOIL         P-Y "}, {18, "  0.00  0.001.E100  0.01 20.00  0.05"}});
    const std::string none = card({{1, "SOIL         SLOC"}, {22, " 0"}, {24, "  0.00"}});
    const std::string laterl = card({{1, "SOIL LATERL HEAD  1"}, {40, " SL01"}});
    const std::string tab = "SOIL\tLATERAL HEAD  1                    SL01";
    const std::string x_count = card({{1, "SOIL LATERAL HEAD  x"}, {40, " SL01"}});
    const std::string at = "   " + path("model.inp") + ", line ";
    const Case cases[] = {
        // A second location card for a head card of one layer.
        {"SOIL\n" + head1 + "\n" + location("  0.00") + "\n" + kPy + "\n" + location("  5.00") + "\n",
         {"Error during read of following line:", location("  5.00"), "nLay =      1", "iLay =      2",
          at + "5: more layers than the head card gives"}},
        // A sixth point for a layer of 5: the card after two points (the
        // third force blank) continues with point 3.
        {"SOIL\n" + head1 + "\n" + five + "\n" + two_points + "\n" + kPy + "\n" + kPy + "\n",
         {"Error during read of following line:", kPy, "nPoint =      5", "iPoint =      6",
          at + "6: more points than the location card gives"}},
        // A layer count or a level that is no number.
        {"SOIL\n" + x_count + "\n",
         {"Error during read of following line:", x_count, at + "2: the layer count (columns 18-20) is no whole number"}},
        {"SOIL\n" + head1 + "\n" + location("  x.00") + "\n",
         {"Error during read of following line:", location("  x.00"),
          at + "3: a level (columns 24-29 or 30-35) is no number"}},
        // A head card of three layers followed by two (the levels of the
        // third would be 0 and 0).
        {"SOIL\n" + head3 + "\n" + location("  0.00") + "\n" + kPy + "\n" + location("  5.00") + "\n" + kPy + "\n",
         {"Error during read of following line:", "(head card of line 2)",
          at + "2: the head card gives 3 layers (columns 18-20), 2 follow"}},
        // Layer tops out of order (12 before 5), and a top given twice.
        {"SOIL\n" + head3 + "\n" + location("  0.00") + "\n" + kPy + "\n" + location(" 12.00") + "\n" + kPy +
             "\n" + location("  5.00") + "\n" + kPy + "\n",
         {"Error during read of following line:", location("  5.00"),
          at + "7: the layer top 5 does not lie below the top 12 of the layer before it"}},
        {"SOIL\n" + head3 + "\n" + location("  0.00") + "\n" + kPy + "\n" + location("  0.00") + "\n",
         {"Error during read of following line:", location("  0.00"),
          at + "5: the layer top 0 does not lie below the top 0 of the layer before it"}},
        // A misspelt family word.
        {"SOIL\n" + laterl + "\n" + location("  0.00") + "\n" + kPy + "\n",
         {"Error during read of following line:", laterl,
          at + "2: the soil family LATERL (columns 6-12) is none of LATERAL, TZAXIAL, BEARING and TORSION"}},
        // A layer without points, and one whose points do not follow.
        {"SOIL\n" + head1 + "\n" + none + "\n",
         {"Error during read of following line:", none, at + "3: a layer without points (columns 22-23)"}},
        {"SOIL\n" + head1 + "\n" + location("  0.00") + "\n",
         {"Error during read of following line:", "(location card of line 3)",
          at + "3: the layer gives 3 points (columns 22-23), 0 follow"}},
        // A tab character for the blanks of a card.
        {"SOIL\n" + tab + "\n",
         {"Error during read of following line:", tab,
          at + "2: a tab character in column 5: the card's columns cannot be told"}},
        // A force the raw listing (F12.3) cannot hold.
        {"SOIL\n" + head1 + "\n" + location("  0.00") + "\n" + big + "\n",
         {"Error during read of following line:", big,
          at + "4: Number too wide for its field in record: SOIL P-Y  Field: force (F12.3)  Value: 1e+100"}},
    };
    for (const Case& c : cases) {
        int ierr = 0;
        bool failed = false;
        read(c.cards + "GRUP X\n", path("raw.txt") + "\n" + path("curves.fem") + "\n", ierr, failed);
        EXPECT_EQ(ierr, -1) << c.cards;
        EXPECT_TRUE(failed) << c.cards;
        std::string expected;
        for (const std::string& l : c.said) expected += l + "\n";
        const std::string term = unit_take(kTerminalOut);
        EXPECT_TRUE(testing::contains(term, expected)) << term;
        Lines print = c.said;
        print.insert(print.end(), {"", "  *** ERROR IN SAC_SOIL", ""});
        EXPECT_EQ(lines_of(unit_take(kPrint)), print) << c.cards;
        unit_set_terminal_input(nullptr);
        std::fclose(answers_);
        answers_ = nullptr;
        unit_close(kCards);
        unit_close(kSoilRawUnit);
        unit_close(kSoilCurveUnit);
    }
}

// Lone carriage returns (the old line end of some editors) end lines as
// line feeds do: the soil of three layers reads the same.
TEST_F(SacsSoil, LoneCarriageReturnsEndLines) {
    std::string cr = "GRUP A\nPSIOPT   MN\n" + kSoil + "GRUP X\n";
    for (char& ch : cr)
        if (ch == '\n') ch = '\r';
    int ierr = 0;
    bool failed = false;
    read(cr, path("raw.txt") + "\n" + path("curves.fem") + "\n\n", ierr, failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(block(file("curves.fem"), " ELPLCURV      1001", 6), kCurve1001);
}

// Two soils one after the other under one SOIL card, as the pile step
// writes them: each is converted into a soil-curve file of its own.
TEST_F(SacsSoil, TwoSoilsUnderOneSoilCard) {
    const std::string head1 = card({{1, "SOIL LATERAL HEAD  1"}, {40, " SL01"}});
    const std::string head2 = card({{1, "SOIL LATERAL HEAD  1"}, {40, " SL02"}});
    const std::string py2 = card({{1, "SOIL         P-Y "}, {18, "  0.00  0.00 20.00  0.01 40.00  0.05"}});
    const std::string soils = "SOIL\n" + head1 + "\n" + location("  0.00") + "\n" + kPy + "\n" + head2 + "\n" +
                              location("  0.00") + "\n" + py2 + "\nEND\n";
    int ierr = 0;
    bool failed = false;
    const SacsSoilResult r = read("PSIOPT   MN\n" + soils,
                                  path("raw.txt") + "\n" + path("one.fem") + "\n" + path("two.fem") + "\n\n", ierr,
                                  failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(failed);
    EXPECT_EQ(r.isoil, 2);
    const std::string term = unit_take(kTerminalOut);
    EXPECT_TRUE(testing::contains(term, " Number Properties for Soil SL01     :   1\n")) << term;
    EXPECT_TRUE(testing::contains(term, " Number Properties for Soil SL02     :   1\n")) << term;
    // One layer (0 to 10): the curve of each soil, times 1e5 and 0.01.
    EXPECT_EQ(block(file("one.fem"), " ELPLCURV      1001", 6), kCurve1001);
    EXPECT_EQ(block(file("two.fem"), " ELPLCURV      1001", 6),
              (Lines{" ELPLCURV      1001", "                            -4.00000E+06   -5.00000E-04",
                     "                            -2.00000E+06   -1.00000E-04",
                     "                             0.00000E+00    0.00000E+00",
                     "                             2.00000E+06    1.00000E-04",
                     "                             4.00000E+06    5.00000E-04"}));
}

// Numbers of the soil cards as Fortran writes them: a level of 5.0+0 and
// the P-Y forces 1.0+1 and 2.0D1.
TEST_F(SacsSoil, FortranNumbersOnSoilCards) {
    const std::string py = card({{1, "SOIL         P-Y "}, {18, "  0.00  0.00 1.0+1  1.-2 2.0D1 5.0-2"}});
    const std::string soil = "SOIL\n" + card({{1, "SOIL LATERAL HEAD  2"}, {40, " SL01"}}) + "\n" +
                             location("  0.00") + "\n" + py + "\n" + location(" 5.0+0") + "\n" + py + "\nEND\n";
    int ierr = 0;
    bool failed = false;
    read("PSIOPT   MN\n" + soil, path("raw.txt") + "\n" + path("curves.fem") + "\n\n", ierr, failed);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(block(file("curves.fem"), " ELPLCURV      1001", 6), kCurve1001);
    EXPECT_EQ(block(file("raw.txt"), "  Z Values Total:", 3), (Lines{"  Z Values Total:", "", "    0.00    5.00   15.00"}));
}

TEST(SacsNumber, FieldsAsFortranWritesThem) {
    struct Case {
        const char* field;
        double value;
    };
    // Each value is the double nearest the decimal number.
    const Case good[] = {{"1.00-2", 1.00e-2}, {"2.5+3", 2.5e3},   {" 1.5D-2 ", 1.5e-2}, {"1.5d2", 150.0},
                         {"-3.25", -3.25},    {"+.5", 0.5},       {"10.", 10.0},        {"0.1", 0.1},
                         {"-7.5-1", -0.75},   {"1.2E+03", 1200.0}, {"2.-400", 0.0}};
    for (const Case& c : good) {
        double v = -99.0;
        EXPECT_TRUE(sacs_number(c.field, v)) << c.field;
        EXPECT_EQ(v, c.value) << c.field;
    }
    for (const char* bad : {"", "   ", "1 .5", "1.0E", "1.0-", "nan", "inf", "1e999", "1,5", "1.0E+-2", "--1",
                            "1.0x-2", "E5", "-", ".", "1.0-2-3", "1.0+D2"}) {
        double v = -99.0;
        EXPECT_FALSE(sacs_number(bad, v)) << bad;
        EXPECT_EQ(v, -99.0) << bad;
    }
}

TEST(SacsSoilCurves, LayerFixCompletionAndInterpolation) {
    // Blank bottoms close on the next top; the last gets top + 10.
    std::vector<double> layers = {0, 0, 5, 0, 12, 0};
    SOICRVFIX(layers, 3);
    EXPECT_EQ(layers, (std::vector<double>{0, 5, 5, 12, 12, 22}));
    // A Q-Z curve gets its two tension points.
    std::vector<double> qz = {5, 0.001, 8, 0.004};
    CURCHK(qz, "Q-Z");
    ASSERT_EQ(qz.size(), 8u);
    EXPECT_DOUBLE_EQ(qz[0], -8e-6);
    EXPECT_DOUBLE_EQ(qz[1], -4.0);
    EXPECT_DOUBLE_EQ(qz[2], -8e-6);
    EXPECT_DOUBLE_EQ(qz[3], -4e-9);
    // Halfway between a curve and its double.
    std::vector<double> out;
    CURINT({0.01, 10, 0.05, 20}, 0.0, {0.01, 20, 0.05, 40}, 10.0, out, 5.0);
    EXPECT_EQ(out, (std::vector<double>{15, 0.01, 30, 0.05}));
    // Equal depths: the first curve, as (force, displacement).
    CURINT({0.01, 10}, 5.0, {0.01, 20}, 5.0, out, 5.0);
    EXPECT_EQ(out, (std::vector<double>{10, 0.01}));
}

TEST(SacsSoilCurves, DepthSketch) {
    unit_capture(kPrint);
    int ierr = 0;
    // zlast 40: scale 2.5, ticks at columns 1, 25, 50, 75 and 100.
    SOILTX(" Depths [m]", {0, 10, 20, 30, 40}, {0, -10, -20, -30, -40}, 2.5, 100, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const Lines l = testing::split_lines(unit_take(kPrint));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[1], "'Depths [m]( 4)");
    std::string upper = "'" + std::string(100, '-');
    for (const int c : {1, 25, 50, 75, 100}) upper[static_cast<std::size_t>(c)] = '|';
    EXPECT_EQ(l[2], upper);
    // zlast 300: longer than 256 columns, left out.
    SOILTX(" Depths [m]", {0, 300}, {0, -300}, 1.0, 300, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
