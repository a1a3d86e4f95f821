#include "modelout/sesam_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/units.h"
#include "sesam_fixture.h"
#include "support/temp_dir.h"

namespace korvane::testing {
namespace {

constexpr std::string_view ALL = "0.12345600E+06";

class SesamWriterTest : public PrintCaptured {
protected:
    void TearDown() override {
        unit_close(kSesamUnit);
        PrintCaptured::TearDown();
    }

    // Runs SESAM on the model with the files in the temporary directory.
    void write(SesamArray& main) {
        main.prefix(dir.file("model"));
        SESAM(ModelReader(main.iw, kPrint, ierr));
        unit_close(kSesamUnit);
    }
    Lines model_file() const { return split_lines(TempDir::read(dir.file("model_sesam.fem"))); }
    Lines load_file() const { return split_lines(TempDir::read(dir.file("model_sesam_load.fem"))); }
    bool exists(std::string_view name) const { return std::filesystem::exists(dir.file(name)); }

    TempDir dir;
    int ierr = 0;
};

// A beam on an eccentricity with a local system, a spring to ground through
// a node transformation, one pipe, an isotropic and a spring material, a
// fixed node, a node mass, an added mass and one load case.
Model small_model() {
    Model m;
    m.node(1001, 0, 0, 0, {1, 1, 1, 1, 1, 1});
    m.node(1002, 10, 0, 0);
    m.node(1003, 10, 0, -5, {5, 5, 5, 5, 5, 5});
    m.element(1, 15, {1, 2}, 1, 1, 1, {1, 1});
    m.element(2, 18, {3}, 2, 0, 1);
    m.geometry(1, 1, {0.9, 1.0, 0.05, 2.0, 2.0});
    m.material(1, 1, {2.1e11, 0.3, 3.55e8, 7850, 1.2e-5});
    m.material(2, 5, {});
    for (int k : {1, 8, 15, 22, 29, 36}) m.tmapa[static_cast<std::size_t>(m.mxmapr + k - 1)] = 1.0e6;
    m.eccentricity(3, {0, 0, 0.5});
    m.local_system(7, 0, 0, 1);
    m.transformation(8, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    m.tnmass[6] = m.tnmass[7] = m.tnmass[8] = 100.0;
    m.adma[1] = m.adma[2] = 50.0;
    m.load_cases({1});
    m.node_load(1, 2, 3) = -1000.0;
    m.line_load(1, 1, 3) = -10.0;
    m.line_load(1, 1, 6) = -10.0;
    m.gravity(1, 3) = -9.81;
    return m;
}

TEST_F(SesamWriterTest, ModelFileAndLoadFileOfASmallModel) {
    // Longer files of the same names are overwritten from their start.
    const std::string junk(20000, 'x');
    dir.write("model_sesam.fem", junk + "\n" + junk + "\n");
    dir.write("model_sesam_load.fem", junk + "\n");
    SesamArray main;
    main.load(small_model());
    write(main);
    EXPECT_EQ(ierr, 0);
    // Nothing is left out: the added mass, (0, 50, 50) per length, goes to
    // a BEMASS1 card of two points, at 0 and at the beam's 10 m between its
    // eccentric ends, which the reader integrates to 500 and divides by 10.
    EXPECT_EQ(take_lines(kPrint), Lines{});
    const std::string_view E6 = "0.10000000E+07", C = "0.10000000E+03", A = "0.50000000E+02";
    EXPECT_EQ(model_file(),
              (Lines{
                  "IDENT     0.10000000E+01  0.10000000E+01  0.00000000E+00  0.00000000E+00",
                  "GNODE     0.10010000E+04  0.10000000E+01  0.60000000E+01  0.12345600E+06",
                  card("GNODE", {"0.10020000E+04", N2, N6, ALL}),
                  card("GNODE", {"0.10030000E+04", N3, N6, ALL}),
                  card("GCOORD", {N1, Z, Z, Z}),
                  card("GCOORD", {N2, "0.10000000E+02", Z, Z}),
                  card("GCOORD", {N3, "0.10000000E+02", Z, "-0.50000000E+01"}),
                  card("GELMNT1", {N1, N1, "0.15000000E+02", Z}),
                  card("", {N1, N2, Z, Z}),
                  card("GELMNT1", {N2, N2, "0.18000000E+02", Z}),
                  card("", {N3, Z, Z, Z}),
                  card("GELREF1", {N1, N1, Z, Z}),
                  card("", {Z, Z, Z, Z}),
                  card("", {N1, Z, N3, N7}),
                  card("GELREF1", {N2, N2, Z, Z}),
                  card("", {Z, Z, Z, Z}),
                  card("", {Z, Z, Z, N8}),
                  card("GPIPE", {N1, "0.90000000E+00", N1, "0.50000000E-01"}),
                  card("", {N2, N2, Z, Z}),
                  card("", {Z, Z, Z, Z}),
                  card("GUNIVEC", {N7, Z, Z, N1}),
                  card("GECCEN", {N3, Z, Z, "0.50000000E+00"}),
                  card("MISOSEL", {N1, "0.21000000E+12", "0.30000000E+00", "0.78500000E+04"}),
                  card("", {Z, "0.12000000E-04", N1, "0.35500000E+09"}),
                  card("MGSPRNG", {N2, N6, E6, Z}),
                  card("", {Z, Z, Z, Z}),
                  card("", {E6, Z, Z, Z}),
                  card("", {Z, E6, Z, Z}),
                  card("", {Z, E6, Z, Z}),
                  card("", {E6, Z, E6}),
                  card("BNBCD", {N1, N6, N1, N1}),
                  card("", {N1, N1, N1, N1}),
                  card("BNTRCOS", {N8, N1, Z, Z}),
                  card("", {Z, N1, Z, Z}),
                  card("", {Z, N1, Z, Z}),
                  card("BNMASS", {N2, N6, C, C}),
                  card("", {C, Z, Z, Z}),
                  card("BEMASS1", {Z, N1, Z, N2}),
                  card("", {N10, Z, N10, Z}),
                  card("", {A, A, Z, A}),
                  card("", {A, Z, Z, Z}),
                  "IEND      0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00",
              }));
    EXPECT_EQ(load_file(), (Lines{
                               card("BNLOAD", {N1, N1, Z, Z}),
                               card("", {N2, N6, Z, Z}),
                               card("", {"-0.10000000E+04", Z, Z, Z}),
                               card("BELOAD1", {N1, Z, Z, Z}),
                               card("", {N1, Z, Z, N6}),
                               card("", {Z, Z, Z, "-0.10000000E+02"}),
                               card("", {Z, Z, "-0.10000000E+02", Z}),
                               card("BGRAV", {N1, Z, Z, Z}),
                               card("", {Z, Z, "-0.98100000E+01", Z}),
                           }));
}

// A file of IDENT and IEND alone is a file the reader refuses as no model:
// a model of nothing gets no file, and the run says so.
TEST_F(SesamWriterTest, AnEmptyModelGetsNoFile) {
    SesamArray main;
    main.load(Model{}, 0);
    write(main);
    EXPECT_EQ(ierr, 0);
    EXPECT_FALSE(exists("model_sesam.fem"));
    EXPECT_FALSE(exists("model_sesam_load.fem"));
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "   No SESAM file written: the model holds no node, element, material or geometry"}));
}

TEST_F(SesamWriterTest, NoLoadFileWhenNoloadIsOne) {
    SesamArray main;
    main.load(small_model());
    main.put("NOLOAD", 1);
    write(main);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(model_file().back(),
              "IEND      0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00");
    EXPECT_FALSE(exists("model_sesam_load.fem"));
}

TEST_F(SesamWriterTest, ACardThatCannotBeWrittenFailsTheWriterWithTheChainOfRoutines) {
    Model m = small_model();
    m.mnpex[0] = 123456789;
    SesamArray main;
    main.load(m);
    write(main);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"   Id with more than eight significant digits in card GNODE   :   123456789", "",
                     "  *** ERROR IN SWGNOD ***", "", "  *** ERROR IN SESWRT ***",
                     "   The SESAM file holds ids of at most eight significant digits: node 123456789 has more",
                     "   Give INT_NPNO in the control file: the ids of that kind become 1, 2, 3, ... in the model's "
                     "order",
                     "", "", " * ERROR   IN ROUTINE SESAM  *"}));
    // What was written stays; there is no IEND and no load file.
    EXPECT_EQ(model_file(),
              (Lines{"IDENT     0.10000000E+01  0.10000000E+01  0.00000000E+00  0.00000000E+00"}));
    EXPECT_FALSE(exists("model_sesam_load.fem"));
}

TEST_F(SesamWriterTest, ALoadThatCannotBeWrittenFailsAfterTheModelFile) {
    Model m = small_model();
    m.gravity(1, 1) = 1.0e100;
    SesamArray main;
    main.load(m);
    write(main);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"   Value with a three-digit exponent in card BGRAV   : value   5 of the card",
                     "   First value of the card :           1", "", "  *** ERROR IN SWBGRA ***", "", "",
                     " * ERROR   IN ROUTINE SESAM  *"}));
    EXPECT_EQ(model_file().size(), 42u);
    EXPECT_EQ(load_file().size(), 7u);  // the node and line loads
}

TEST_F(SesamWriterTest, AMissingArrayOrAFileThatCannotBeOpenedFails) {
    {
        SesamArray main;
        main.load(small_model());
        int status = 0;
        ARFREE(main.iw, "MEXTRA", "NOCLEAN", kPrint, status);
        ASSERT_EQ(status, 0);
        take_lines(kPrint);
        write(main);
        EXPECT_EQ(ierr, -1);
        const Lines lines = take_lines(kPrint);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"", "", " * ERROR   IN ROUTINE SESAM  *"}));
        EXPECT_FALSE(exists("model_sesam.fem"));
    }
    {
        SesamArray main;
        main.load(small_model());
        const std::string prefix = dir.file("no_such_folder/model");
        main.prefix(prefix);
        ierr = 0;
        SESAM(ModelReader(main.iw, kPrint, ierr));
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(take_lines(kPrint),
                  (Lines{" *** " + prefix + "_sesam.fem cannot be opened for writing: No such file or directory",
                         "   Cannot open the file : " + prefix + "_sesam.fem", "", "", " * ERROR   IN ROUTINE SESAM  *"}));
    }
}

// The stiffener connection writes its ring model through SESWRT on a unit of
// its own, from arrays of its own: 8-node shells, one plate thickness, one
// material, retained nodes.
TEST_F(SesamWriterTest, SeswrtWritesACompleteFileOnTheCallersUnit) {
    constexpr int kUnit = kStiffenerFile;
    unit_capture(kUnit);
    const std::vector<Word> mnpc = {1, 2, 3, 8, 6, 5, 4, 7};
    const std::vector<Word> mpmnpc = {1, 9};
    const std::vector<Word> mnpex = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<Word> melex = {1};
    const std::vector<Word> mgetyp = {10};
    std::vector<Word> nboun(48, 0);
    for (int k = 0; k < 18; ++k) nboun[static_cast<std::size_t>(k)] = 4;
    const std::vector<Word> melgeo = {1}, melmat = {1}, melecc(8, 0), melloc = {0};
    const std::vector<Word> mexmat = {1}, mexgeo = {1}, meltyp = {28}, matyp = {1};
    std::vector<double> tcoord(24, 0.0);
    for (int i = 0; i < 8; ++i) tcoord[static_cast<std::size_t>(3 * i)] = i;
    std::vector<double> tcrgeo = {0.02};
    std::vector<double> tmapa = {2.1e11, 0.3, 3.55e8, 7850, 1.2e-5};
    std::vector<double> none;
    auto view = [](std::vector<double>& v) { return RealView(std::span<double>(v)); };
    const SesamModel m{.nnp = 8, .nel = 1, .nma = 1, .nge = 1, .necc = 0, .nlc = 0,
                       .mxmapr = 5, .mxgepr = 1,
                       .mnpex = mnpex, .nboun = nboun, .tcoord = view(tcoord),
                       .melex = melex, .meltyp = meltyp, .mnpc = mnpc, .mpmnpc = mpmnpc,
                       .melmat = melmat, .melgeo = melgeo, .melecc = melecc, .melloc = melloc,
                       .mexmat = mexmat, .matyp = matyp, .mexgeo = mexgeo, .mgetyp = mgetyp,
                       .mexecc = {}, .mexloc = {}, .mextra = {},
                       .tmapa = view(tmapa), .tcrgeo = view(tcrgeo), .ecc = view(none),
                       .zloc = view(none), .melfix = {}, .meltrans = {}};
    SESWRT(m, kUnit, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    const Lines lines = take_lines(kUnit);
    ASSERT_EQ(lines.size(), 1u + 16u + 3u + 3u + 1u + 2u + 6u + 1u);
    EXPECT_EQ(lines.front(), "IDENT     0.10000000E+01  0.10000000E+01  0.00000000E+00  0.00000000E+00");
    EXPECT_EQ(lines[17], card("GELMNT1", {N1, N1, "0.28000000E+02", Z}));
    EXPECT_EQ(lines[19], card("", {"0.60000000E+01", "0.50000000E+01", "0.40000000E+01", N7}));
    EXPECT_EQ(lines[23], card("GELTH", {N1, "0.20000000E-01", Z, Z}));
    EXPECT_EQ(lines[24], card("MISOSEL", {N1, "0.21000000E+12", "0.30000000E+00", "0.78500000E+04"}));
    EXPECT_EQ(lines[26], card("BNBCD", {N1, N6, "0.40000000E+01", "0.40000000E+01"}));
    EXPECT_EQ(lines[30], card("BNBCD", {N3, N6, "0.40000000E+01", "0.40000000E+01"}));
    EXPECT_EQ(lines.back(), "IEND      0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00");
    EXPECT_TRUE(take_lines(kPrint).empty());
    unit_close(kUnit);
}

}  // namespace
}  // namespace korvane::testing
