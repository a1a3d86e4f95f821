#include <gtest/gtest.h>

#include <vector>

#include "command_fixture.h"
#include "commands/id_offsets.h"

namespace korvane {
namespace {

using testing::CommandModel;
using testing::kPrint;
using testing::Lines;
using testing::take_lines;

struct OffsetModel : CommandModel {
    OffsetModel() {
        model({5, -5, 0}, {{1, 2}, {2, 3}});
        for (const char* name : {"MEXMAT", "MEXGEO", "MEXECC", "MEXLOC", "MEXTRA"}) book(name, 2);
        book("MPMGRP", 3);
        book("MMGRUP", 3);
        for (const char* name : {"MEXMAT", "MEXGEO", "MEXECC", "MEXLOC", "MEXTRA"}) {
            ints(name)[0] = 1;
            ints(name)[1] = 2;
        }
        put({{"NMA", 2}, {"NGE", 2}, {"NECC", 2}, {"NLC", 2}, {"NTRANS", 1}, {"NELGRP", 2}});
        // Group 1 has the values (7, 3), group 2 none.
        const std::vector<Word> mp{1, 3, 3};
        std::copy(mp.begin(), mp.end(), ints("MPMGRP").begin());
        ints("MMGRUP")[0] = 7;
        ints("MMGRUP")[1] = 3;
    }
    void apply(int& ierr) { mrg_AddID(iw, RealView(iw), kPrint, ierr); }
};

TEST(IdOffsets, EveryKindShiftedAwayFromZero) {
    OffsetModel m;
    m.put({{"IDaddN", 100}, {"IDaddE", 1000}, {"IDaddM", 10}, {"IDaddG", 20}, {"IDaddX", 30},
           {"IDaddL", 40}, {"IDaddGrp", -3}});
    int ierr = 0;
    m.apply(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.words("MNPEX"), (std::vector<Word>{105, -105, 0}));
    EXPECT_EQ(m.words("MELEX"), (std::vector<Word>{1101, 1102}));
    EXPECT_EQ(m.words("MEXMAT"), (std::vector<Word>{11, 12}));
    EXPECT_EQ(m.words("MEXGEO"), (std::vector<Word>{21, 22}));
    EXPECT_EQ(m.words("MEXECC"), (std::vector<Word>{31, 32}));
    EXPECT_EQ(m.words("MEXLOC"), (std::vector<Word>{41, 42}));
    EXPECT_EQ(m.words("MEXTRA"), (std::vector<Word>{41, 2}));  // NTRANS = 1
    EXPECT_EQ(m.words("MMGRUP"), (std::vector<Word>{4, 3, 0}));
}

TEST(IdOffsets, ZeroOffsetsChangeNothing) {
    OffsetModel m;
    int ierr = 0;
    m.apply(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(m.words("MNPEX"), (std::vector<Word>{5, -5, 0}));
    EXPECT_EQ(m.words("MELEX"), (std::vector<Word>{101, 102}));
}

TEST(IdOffsets, AnIdLeavingTheWordRangeShiftsNothing) {
    OffsetModel m;
    m.ints("MELEX")[1] = 2147483000;
    m.put({{"IDaddN", 100}, {"IDaddE", 1000}});
    int ierr = 0;
    m.apply(ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(m.words("MNPEX"), (std::vector<Word>{5, -5, 0}));
    EXPECT_EQ(take_lines(kPrint), (Lines{"", "", "   Id out of range after its offset :  2147483000 +        1000",
                                         "", "", " * ERROR   IN ROUTINE mrg_AddID *"}));
}

TEST(IdOffsets, RunThroughTheCommandSteps) {
    OffsetModel m;
    m.put("IDaddN", 100);
    EXPECT_EQ(m.run(), 0);
    EXPECT_EQ(m.words("MNPEX"), (std::vector<Word>{105, -105, 0}));
}

}  // namespace
}  // namespace korvane
