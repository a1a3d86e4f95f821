#include "driver/control_keywords.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "support/lines.h"
#include "support/temp_dir.h"

namespace korvane {
namespace {

using testing::TempDir;

constexpr int kLun = kControlFile;
// The terminal and the print file, under the names of the routines' arguments.
constexpr int kLto = kTerminalOut;
constexpr int kLpu = testing::kPrint;

// A control file read into a store of its own, then decoded.
class ControlKeywords : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kLto);
        unit_capture(kLpu);
        // Values decoded by an earlier run stay for the process: start from 0.
        decode("ID_ADD_A 0\nPRINTMAS 0\nQOR 0 -3 0\n");
    }
    void TearDown() override { unit_close_all(); }

    // Reads and decodes the control text; returns CTRSES's status.
    int decode(std::string_view text) {
        recs_.assign(5000, 0.0);
        mnumb_.assign(kIdentifierSlots, 0);
        mfirst_.assign(kIdentifierSlots, 0);
        mlast_.assign(kIdentifierSlots, 0);
        mstru_.assign(kMstruWords, 0);
        int ierr = 0;
        STROPN(mstru_, kMstruWords, 1, 1, kLpu, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(unit_open_text(kLun, dir_.write("ctl.fem", text), OpenStatus::Old), 0);
        std::int64_t next = 1;
        int nlines = 0;
        READIN("ctl.fem", {RealView(std::span<double>(recs_)), mnumb_, mfirst_, mlast_}, next, {kLun, kLto, 1}, nlines,
               kLpu, ierr);
        unit_close(kLun);
        EXPECT_EQ(ierr, 0);
        title_ = {std::string(72, ' '), std::string(72, ' '), std::string(72, ' ')};
        CTRSES(mnumb_, mfirst_, RealView(std::span<double>(recs_)), mstru_, title_, keep_, iprint_, kLpu,
               ierr);
        return ierr;
    }

    int get(std::string_view name) {
        int ierr = 0;
        const int v = GTSTRU(mstru_, name, kLpu, ierr);
        EXPECT_EQ(ierr, 0);
        return v;
    }

    TempDir dir_;
    std::vector<double> recs_;
    std::vector<Word> mnumb_, mfirst_, mlast_, mstru_;
    TitleLines title_;
    int iprint_ = -1;
    InheritedKeywords keep_;
};

TEST_F(ControlKeywords, DefaultsWithoutKeywords) {
    ASSERT_EQ(decode("LIMITMOD 1 2\n"), 0);
    const std::map<std::string, int> expected = {
        {"IPRINT", 0}, {"IFORM", 0},    {"ICHECK", 1},   {"IHISUB", 0},   {"NSTIFF", 0},
        {"MULSUB", 100000}, {"ITMERG", 0}, {"IADDEX", 0}, {"ILOFIL", 0},  {"ISUTRA", 0},
        {"IDPROG", 10}, {"ISEVER", 100}, {"IT2PLX", 0},  {"IDADDN", 0},   {"IDADDL", 0},
        {"MergStru", 0}, {"ISHRPR", 0},  {"KeepLoad", 0}, {"IVTFPART", 0}, {"IFPILE", 0},
        {"iViewFem", 0}, {"iPriMass", 0}, {"iGeoForm", 0}, {"iBCLabel", 0}, {"ISLT01", 0}};
    for (const auto& [name, value] : expected) EXPECT_EQ(get(name), value) << name;
    EXPECT_EQ(iprint_, 0);
    EXPECT_EQ(title_[0], std::string(72, ' '));
}

TEST_F(ControlKeywords, RulesOfTheKeywords) {
    struct Case {
        std::string_view text;
        std::map<std::string, int> expected;
    };
    const Case cases[] = {
        {"CPRINT -3 -7\n", {{"IPRINT", 0}, {"ICHECK", 1}}},
        {"CPRINT 7 0\nCPRINT 2 2\n", {{"IPRINT", 7}, {"ICHECK", 0}}},
        {"TOLMERGE 0.0005\n", {{"ITMERG", 500}}},
        {"TOLMERGE 0\n", {{"ITMERG", 1}}},
        {"TOLMERGE\n", {{"ITMERG", 1}}},
        {"TOLMERGE 0.0000025\n", {{"ITMERG", 3}}},
        {"ID_ADD_A 1000\nID_ADD_N 5\n",
         {{"IDADDN", 5}, {"IDADDE", 1000}, {"IDADDM", 1000}, {"IDADDG", 1000}, {"IDADDX", 1000},
          {"IDADDL", 1000}}},
        {"VTF 1 2\nMOVBYU 1\n", {{"IVTFPART", 1}, {"iViewFem", 2}, {"IFORM", 14}}},
        {"MOVBYU 4\n", {{"iViewFem", 4}, {"IFORM", 6}}},
        {"QOR 0 101\n", {{"iBCLabel", 1}, {"iGeoForm", 0}, {"IFORM", 9}}},
        {"QOR 0 -3 5\n", {{"iBCLabel", 0}, {"iGeoForm", 5}}},
        {"QOR 0 -3\n", {{"iBCLabel", 0}, {"iGeoForm", 0}}},
        {"PRINTMAS\n", {{"iPriMass", 1}}},
        {"PRINTMAS 4\n", {{"iPriMass", 4}}},
        {"SESAM\nQOR\n", {{"IFORM", 9}}},
        {"QOR\nSESAM\n", {{"IFORM", 9}}},
        {"VTF\nABAQUS\n", {{"IFORM", 14}}},
        {"TIRM\n", {{"IFORM", 11}}},
        {"KOLUN\nIW_INC\n", {{"IFORM", 15}}},
        {"CSUBSTRU 2\nSUBSTIFF 1\nSUBSTIFF 2\nSUBSMULT 7\n",
         {{"IHISUB", 2}, {"NSTIFF", 2}, {"MULSUB", 7}}},
        {"ID_ADD 3\nLOADFILE\nSUBTRANS -4\nTAML2PLX\nMERGSTRU\nSHRIPROP 2\nKEEPLOAD\nGEN_PILE\n",
         {{"IADDEX", 3}, {"ILOFIL", 1}, {"ISUTRA", 0}, {"IT2PLX", 1}, {"MergStru", 1},
          {"ISHRPR", 2}, {"KeepLoad", 1}, {"IFPILE", 1}}},
        {"IOP_STRU 6\n", {{"ISLT01", 6}}},
        {"IOP_STRU\nIOP_STRU\n", {{"ISLT01", 2}}},
        {"CPRINT 2.5\n", {{"IPRINT", 3}}},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_EQ(decode(c.text), 0) << c.text;
        for (const auto& [name, value] : c.expected) EXPECT_EQ(get(name), value) << c.text << name;
    }
}

TEST_F(ControlKeywords, SomeValuesLastForTheProcess) {
    ASSERT_EQ(decode("ID_ADD_A 1000\nPRINTMAS 3\nQOR 0 -3 7\n"), 0);
    ASSERT_EQ(decode("ID_ADD_E 4\n"), 0);
    EXPECT_EQ(get("IDADDN"), 1000);
    EXPECT_EQ(get("IDADDE"), 4);
    EXPECT_EQ(get("iPriMass"), 3);
    EXPECT_EQ(get("iGeoForm"), 7);
    // A QOR record without the form sets it back.
    ASSERT_EQ(decode("QOR\n"), 0);
    EXPECT_EQ(get("iGeoForm"), 0);
}

TEST_F(ControlKeywords, TitleLinesFromTheHeading) {
    ASSERT_EQ(decode("HEAD    First title line\n        Second\n        Third\nQOR\n"), 0);
    EXPECT_EQ(title_[0], "First title line" + std::string(56, ' '));
    EXPECT_EQ(title_[1], "Second" + std::string(66, ' '));
    EXPECT_EQ(title_[2], "Third" + std::string(67, ' '));
}

TEST_F(ControlKeywords, ValueBeyondTheIntegerRangeFails) {
    unit_take(kLpu);
    EXPECT_EQ(decode("CPRINT 1.0E12\n"), -1);
    EXPECT_EQ(unit_take(kLpu),
              "\n   Error during read of *CPRINT  *  input: \n"
              "   Value beyond the integer range, value no :   1\n"
              "\n  *** ERROR IN CTRSES ***\n");
    EXPECT_EQ(decode("TOLMERGE 5000\n"), -1);
}

// The keywords this program carries out are never named: those CTRSES
// decodes (CPRINT, GEN_PILE), those of the command steps (MERGELEM,
// MAKELOAD, WELDLINE; the pile data PILE and SOILCHAR; HOTSPOT) and of the
// model readers (SOLID8, BELLO2). PALMIR chooses an output that writes
// nothing.
TEST_F(ControlKeywords, WarningsForAnalysisKeywords) {
    ASSERT_EQ(decode("CPRINT 2\nCPRINT 3\nQOR\nPALMIR\nSTATIC\nGEN_PILE\nMERGELEM 24 1\nMAKELOAD 1 1 1. 0.\n"
                     "WELDLINE 1\nPILE 1\nSOILCHAR 1\nHOTSPOT 1\nSOLID8 1\nBELLO2 1\n"),
              0);
    unit_take(kLto);
    unit_take(kLpu);
    int ierr = 0;
    CHKNDECOD(mnumb_, kLto, kLpu, ierr);
    EXPECT_EQ(ierr, 0);
    const std::string expected =
        "   Command \"STATIC  \" is not decoded by Korvane \n"
        "   Command \"PALMIR  \" is not decoded by Korvane \n";
    EXPECT_EQ(unit_take(kLpu), expected);
    EXPECT_EQ(unit_take(kLto), expected);
    CHKNDECOD(mnumb_, 0, -1, ierr);
    EXPECT_EQ(unit_take(kLpu), "");
}

TEST(AnalysisKeywords, EveryNamedSlotIsAnIdentifier) {
    int empty = 0;
    for (std::string_view k : kAnalysisKeywords) {
        if (k == kZeroSlot) {
            ++empty;
            continue;
        }
        EXPECT_GT(KEYIDX(k), 0) << k;
    }
    EXPECT_EQ(empty, 4);
    EXPECT_EQ(kAnalysisKeywords.front(), "CPELIX");
    EXPECT_EQ(kAnalysisKeywords.back(), "BLINDP2");
}

}  // namespace
}  // namespace korvane
