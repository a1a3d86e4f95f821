// SESAM interface files written by other programs, read into the model
// arrays; and an excerpt of a larger model, whose node numbers do not fit
// its node count.
#include <gtest/gtest.h>

#include <string>

#include "modelin/sesam_builder.h"
#include "sesam_support.h"
#include "support/data.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::SesamModel;
using testing::SesamStore;
using testing::take_lines;

using testing::read_data;

class SesamRealFiles : public testing::PrintCaptured {
protected:
    // Reads the file and builds the model; returns the status.
    int build(const std::string& name, SesamModel& sm, SesamStore& s) {
        const std::string text = read_data(name);
        EXPECT_FALSE(text.empty()) << name;
        EXPECT_EQ(s.read(text), 0);
        sm.book(s, {{"NLDCS", 10}, {"MXELNP", 12}});
        take_lines(kPrint);
        int ierr = 0;
        PROSTR(sm.m.iw, RealView(sm.m.iw), s.mfirst(), s.mlast(), s.recs(), sm.m.mstru(), kPrint,
               ierr);
        return ierr;
    }
};

TEST_F(SesamRealFiles, FilesWithoutSuperelementsRead) {
    struct Case {
        const char* file;
        int nnp, nel, nge, necc;
    };
    for (const Case& c : {Case{"freesif_assembly_T1.FEM", 12, 4, 1, 0},
                          Case{"freesif_assembly_T2.FEM", 589, 360, 3, 276},
                          Case{"freesif_assembly_T3.FEM", 125, 55, 5, 60},
                          Case{"freesif_test01_2ndord_linstat_T1.FEM", 1094, 612, 5, 552}}) {
        SCOPED_TRACE(c.file);
        SesamStore s(400000);
        SesamModel sm(8'000'000);
        EXPECT_EQ(build(c.file, sm, s), 0) << ::testing::PrintToString(take_lines(kPrint));
        EXPECT_EQ(sm.m.get("NNP"), c.nnp);
        EXPECT_EQ(sm.m.get("NEL"), c.nel);
        EXPECT_EQ(sm.m.get("NGE"), c.nge);
        EXPECT_EQ(sm.m.get("NECC"), c.necc);
        // Every element has its material and its nodes; beams their local axes.
        const auto meltyp = sm.m.ints("MELTYP");
        for (int e = 1; e <= c.nel; ++e) {
            EXPECT_GE(iw_at(sm.m.ints("MELMAT"), e), 1) << e;
            if (iw_at(meltyp, e) == 15) {
                EXPECT_GE(iw_at(sm.m.ints("MELLOC"), e), 1) << e;
            }
        }
    }
}

TEST_F(SesamRealFiles, ExcerptWithNodeNumbersBeyondItsNodesFails) {
    SesamStore s;
    SesamModel sm;
    EXPECT_EQ(build("fedem_Krum-bjelke.FEM", sm, s), -2);
    const Lines out = take_lines(kPrint);
    const Lines first = {"", "  *** ERROR IN PRONOD ***", "", "", "   Error during read of \"GNODE\" input ",
                         "   Incorrect internal node number:         10",
                         "   for node with external number :         10"};
    ASSERT_GE(out.size(), first.size());
    EXPECT_EQ(Lines(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first.size())), first);
    EXPECT_EQ(out.back(), " * ERROR   IN ROUTINE PROSTR *");
}

}  // namespace
}  // namespace korvane
