// Fire protection: the thickness of every geometry and the sums per
// geometry and per group (PRIPFP), and the thickness labels of assigned
// beams (Pro_HpA).
#include "commands/fire_protection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/lines.h"
#include "support/reals.h"
#include "support/temp_dir.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::view;

// Geometries: a pipe (D 1, T 0.01), an I-profile, a general beam, a plate;
// beams of 10 m on the first three, a shell on the plate; group 7 holds the
// pipe beam.
struct FireFrame {
    std::vector<double> tcrgeo, tcoord{0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0};
    std::vector<Word> mexgeo{1, 2, 3, 4}, mgetyp{1, 2, 4, 10};
    std::vector<Word> melex{101, 102, 103, 104}, meltyp{15, 15, 15, 24}, melgeo{1, 2, 3, 4};
    std::vector<Word> mnpc{1, 2, 2, 3, 3, 4, 1, 2, 3, 4}, mpmnpc{1, 3, 5, 7, 11};
    std::vector<Word> melmat{1, 1, 1, 1}, mexmat{1};
    std::vector<Word> mpmegr{1, 2}, megr{1}, mpmgrp{1, 2}, mmgrup{7}, icegr;
    FireFrame() {
        tcrgeo.assign(80, 0.0);
        tcrgeo[1] = 1.0;
        tcrgeo[2] = 0.01;
        const double ih[] = {0.5, 0.01, 0.2, 0.02, 0.3, 0.03};
        for (int k = 0; k < 6; ++k) tcrgeo[static_cast<std::size_t>(20 + k)] = ih[k];
        tcrgeo[40] = 0.01;
        tcrgeo[60] = 0.01;
        for (char ch : std::string("Legs")) icegr.push_back(ch);
        icegr.resize(40, ' ');
    }
    FireProtectionModel report() {
        FireProtectionModel m;
        m.nge = 4;
        m.mxgepr = 20;
        m.nel = 4;
        m.nelgrp = 1;
        m.mxicegpr = 40;
        m.mexgeo = mexgeo;
        m.mgetyp = mgetyp;
        m.melgeo = melgeo;
        m.mnpc = mnpc;
        m.mpmnpc = mpmnpc;
        m.icegr = icegr;
        m.mpmegr = mpmegr;
        m.megr = megr;
        m.mmgrup = mmgrup;
        m.mpmgrp = mpmgrp;
        m.tcrgeo = view(tcrgeo);
        m.tcoord = view(tcoord);
        return m;
    }
    HpaModel labels() {
        HpaModel h;
        h.ids.nel = 4;
        h.ids.nge = 4;
        h.ids.nma = 1;
        h.ids.melex = melex;
        h.ids.mexmat = mexmat;
        h.ids.melmat = melmat;
        h.ids.mexgeo = mexgeo;
        h.ids.melgeo = melgeo;
        h.ids.groups = {1, mpmegr, megr, mpmgrp, mmgrup};
        h.mxgepr = 20;
        h.meltyp = meltyp;
        h.mgetyp = mgetyp;
        h.tcrgeo = view(tcrgeo);
        return h;
    }
};

class FireProtection : public testing::PrintCaptured {
protected:
    void SetUp() override {
        PrintCaptured::SetUp();
        here_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.file(""));
    }
    void TearDown() override {
        std::filesystem::current_path(here_);
        PrintCaptured::TearDown();
    }
    int labels(FireFrame& f, const std::vector<std::vector<double>>& records) {
        testing::Store s;
        for (const auto& r : records) s.add("HPARATIO", r);
        std::vector<Word> mscra(4, 0);
        int ierr = 0;
        Pro_HpA(s.view(), s.mfirst, s.mlast, f.labels(), mscra, kPrint, ierr);
        return ierr;
    }
    std::string file() const { return testing::TempDir::read(dir_.file(kHpaLabelFile)); }
    std::filesystem::path here_;
    testing::TempDir dir_;
};

TEST_F(FireProtection, ThicknessesAndSums) {
    FireFrame f;
    testing::Reals table{50, 5, 150, 15};
    int ierr = 0;
    PRIPFP(f.report(), 2, table, kPrint, ierr);
    ASSERT_EQ(ierr, 0);
    const Lines lines = testing::take_lines(kPrint);
    // The pipe: Hp/A 101.0 interpolates to 10.1; the I-profile: 1.98 / A =
    // 1.98 / 0.0175 = 113.1 to 11.3; the general beam: -1 interpolates to
    // -0.1, taken as 0; the plate: 0 stays 0.
    EXPECT_EQ(lines[5], "       1      Pipe     101.010      10.101");
    EXPECT_EQ(lines[6], "       2      I/H      113.143      11.314");
    EXPECT_EQ(lines[7], "       3      Gen       -1.000       0.000");
    EXPECT_EQ(lines[8], "       4      Plat       0.000       0.000");
    // Used geometries: the general beam has its length but no surface, the
    // plate no two-node element.
    EXPECT_EQ(lines[19], "       1      Pipe   101.0   10.101    10.0    31.4   317.3    61.3    58.6");
    EXPECT_EQ(lines[20], "       2      I/H    113.1   11.314    10.0    19.8   224.0    38.7    41.4");
    EXPECT_EQ(lines[22], "   Sum :                                       51.2   541.4");
    // The group, its sums and its geometry record.
    EXPECT_EQ(lines[26], " Group :           7  Legs            ");
    EXPECT_EQ(lines[32], "       1      Pipe   101.0   10.101    10.0    31.4   317.3   100.0   100.0");
    EXPECT_EQ(lines[34], "   Sum :                                       31.4   317.3");
    EXPECT_EQ(lines.back(), " PIPE             1       1.000       0.010");
}

TEST_F(FireProtection, TheTableRaisesThinCoatsToItsFirstThickness) {
    // A pipe of T 0.0345: Hp/A 30.0, which interpolates to 3.0 and is raised
    // to 5; extrapolated below 0 it is 0.
    FireFrame f;
    f.tcrgeo[2] = 0.0345;
    int ierr = 0;
    for (const auto& [pairs, thick] : {std::pair{std::vector<double>{50, 5, 150, 15}, "       5.000"},
                                       std::pair{std::vector<double>{40, 5, 50, 15}, "       0.000"}}) {
        std::vector<double> table = pairs;
        PRIPFP(f.report(), 2, view(table), kPrint, ierr);
        const Lines lines = testing::take_lines(kPrint);
        EXPECT_EQ(lines[5].substr(0, 30), "       1      Pipe      30.021");
        EXPECT_EQ(lines[5].substr(30), thick);
    }
}

TEST_F(FireProtection, ProfilesAssignedToBeams) {
    FireFrame f;
    // A three-sided factor asked for after the profiles (the I-profile's
    // 1.78 / 0.0175); a second -3 is not read. The open profile takes the I-profile only; the closed one the
    // pipe; the shell is passed over.
    ASSERT_EQ(labels(f, {{-1, 1, 1001, 60, 550, 50, 50, 10, 150, 20},
                         {-1, 2, 1002, 30, 500, 40, 100, 10, 200, 20},
                         {-2, 2, 1, 101, 102, 104},
                         {-2, 1, 3, 1, 2},
                         {-3},
                         {-3, 2}}),
              0);
    EXPECT_EQ(file(), " BeginLabel\n Heading  Profile:  Open   , Duration:  30, Temp:  500, Flux:   40\n"
                      " ElementLabel       102  Hp/A & Thick:  :    101.7    10.2\n EndLabel\n"
                      " BeginLabel\n Heading  Profile:  Closed , Duration:  60, Temp:  550, Flux:   50\n"
                      " ElementLabel       101  Hp/A & Thick:  :    101.0    15.1\n EndLabel\n");
    // A closed profile on the I-profile alone: a block without labels.
    ASSERT_EQ(labels(f, {{-1, 1, 1001, 60, 550, 50, 50, 10, 150, 20}, {-2, 1, 1, 102}}), 0);
    EXPECT_EQ(file(), " BeginLabel\n Heading  Profile:  Closed , Duration:  60, Temp:  550, Flux:   50\n EndLabel\n");
}

TEST_F(FireProtection, RefusedProfiles) {
    FireFrame f;
    std::vector<double> long_profile{-1, 1, 1001, 60, 550, 50};
    for (int k = 0; k < 101; ++k) long_profile.insert(long_profile.end(), {10.0 * k, 1.0 * k});
    std::vector<std::vector<double>> eleven;
    for (int k = 1; k <= 11; ++k) eleven.push_back({-1, static_cast<double>(k), 1001, 60, 550, 50, 50, 10, 150, 20});
    const std::string head = "   Error during read of *HPARATIO*  input: ";
    EXPECT_EQ(labels(f, {long_profile}), -1);
    EXPECT_EQ(testing::take_lines(kPrint),
              (Lines{"", "  *** ERROR IN Pro_HpA ***", "", "", head, "   Too many parameters given      :        208"}));
    EXPECT_EQ(labels(f, eleven), -1);
    EXPECT_EQ(testing::take_lines(kPrint),
              (Lines{"", "  *** ERROR IN Pro_HpA ***", "", "", "   Error during read of \"HPARATIO\" input ",
                     "   Record : HPARATIO -1 11 1001 60 550 50 50 10 150 20",
                     "   An 11th profile: at most 10 profiles (HPARATIO -1 records) are held"}));
    EXPECT_EQ(labels(f, {{-1, 1, 1001, 60, 550, 50, 50, 10, 150, 20}, {-2, 1, 9, 101}}), -1);
    const Lines lines = testing::take_lines(kPrint);
    EXPECT_EQ(lines.back(), "  *** ERROR IN Pro_HpA ***");
    EXPECT_EQ(file(), "");
}

}  // namespace
}  // namespace korvane
