// The structure-file reader with refinement zones: the parent map it finds
// booked, and the line loads of the parts with and without room for the
// saved end points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/units.h"
#include "modelin/booking.h"
#include "modelin/qor_reader.h"
#include "qor_model_fixture.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::QorModel;
using testing::take_lines;

constexpr const char* kBeam =
    "NODE 1 0. 0. 0.\nNODE 2 10. 0. 0.\nELASTIC 3 2.1E11 0.3 7850. 1.2E-5\nPIPE 11 0.5 0.02\n"
    "BEAM 7 1 2 3 11\nADDMBEAM 1 2 3 7\nBEAMLOAD 1 7 0 0 -2 0 0 -6\nREFINE 2 7\n";

// Books the model with room for NELZON parts, fills all but FREE words of the
// work array when FREE is not negative, and reads it.
int read(QorModel& q, std::int64_t free, std::int32_t nelzon = 1) {
    const std::int32_t nel = q.model.get("NEL"), nnp = q.model.get("NNP");
    q.model.put({{"NELZON", nelzon}, {"NNPZON", nelzon}, {"NELLOA", nel + nelzon},
                 {"NNPLOA", nnp + nelzon}, {"NWMNPC", q.model.get("NWMNPC") + 2 * nelzon}});
    int ierr = 0;
    SESMAN(q.model.iw, RealView(q.model.iw), q.model.mstru(), kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    if (free >= 0) {
        std::int64_t pos = 0;
        ARBOOK(q.model.iw, "SCRTCH", pos, ARSPAC(q.model.iw) - free, "SKIP", "IN", kPrint, ierr);
        EXPECT_EQ(ierr, 0);
    }
    QORSTR(q.model.iw, RealView(q.model.iw), q.store.mfirst, q.store.mlast, q.store.view(),
           q.model.mstru(), 1, kPrint, ierr);
    return ierr;
}

std::vector<double> loads(QorModel& q) {
    const RealView a = q.model.reals("DISLOA");
    std::vector<double> out;
    for (std::int64_t k = 1; k <= 12; ++k) out.push_back(a[k]);
    return out;
}

TEST(QorRefinementTest, PartsTakeTheLoadOverTheirOwnLength) {
    unit_capture(kPrint);
    QorModel q(kBeam);
    ASSERT_EQ(read(q, -1), 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(q.model.get("NEL"), 2);
    EXPECT_EQ(q.model.get("NNP"), 3);
    // The parent map that SESMAN booked is used, and stays.
    const auto mparnt = q.model.ints("MPARNT");
    EXPECT_EQ(std::vector<Word>(mparnt.begin(), mparnt.begin() + 2), (std::vector<Word>{0, 1}));
    EXPECT_EQ(loads(q), (std::vector<double>{0, 0, -2, 0, 0, -4, 0, 0, -4, 0, 0, -6}));
    const RealView adma = q.model.reals("ADMA");
    EXPECT_EQ((std::vector<double>{adma[4], adma[5], adma[6]}), (std::vector<double>{1, 2, 3}));
    // The work arrays are gone.
    EXPECT_LE(DMSINQ(q.model.iw, "TSCRA", 3), 0);
    EXPECT_LE(DMSINQ(q.model.iw, "MSCRA", 3), 0);
    unit_close(kPrint);
}

TEST(QorRefinementTest, WithoutRoomForTheEndPointsThePartsGetCopies) {
    unit_capture(kPrint);
    QorModel q(kBeam);
    ASSERT_EQ(read(q, 12), 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(loads(q), (std::vector<double>{0, 0, -2, 0, 0, -6, 0, 0, -2, 0, 0, -6}));
    unit_close(kPrint);
}

TEST(QorRefinementTest, ShellsAndRepeatedIdsTakeRoomButMakeNothing) {
    unit_capture(kPrint);
    // The sizing counts a part for every id given; the shell is not split
    // and beam 7 is split once.
    QorModel q(std::string(kBeam) +
               "NODE 3 0. 5. 0.\nNODE 4 5. 5. 0.\nPLTHICK 12 0.01\nQUADSHEL 300 1 2 4 3 3 12\n"
               "REFINE 2 7 7 300\n");
    ASSERT_EQ(read(q, -1, 4), 0) << ::testing::PrintToString(take_lines(kPrint));
    EXPECT_EQ(q.model.get("NEL"), 3);
    EXPECT_EQ(q.model.get("NNP"), 5);
    EXPECT_EQ(q.model.get("NELZON"), 1);
    EXPECT_EQ(q.model.get("NNPZON"), 1);
    const auto melex = q.model.ints("MELEX");
    EXPECT_EQ(std::vector<Word>(melex.begin(), melex.begin() + 3), (std::vector<Word>{7, 300, 702}));
    // The loads of the shell rows and of the part are in place after the
    // rows are laid out again with NEL rows per case.
    EXPECT_EQ(loads(q), (std::vector<double>{0, 0, -2, 0, 0, -4, 0, 0, 0, 0, 0, 0}));
    unit_close(kPrint);
}

}  // namespace
}  // namespace korvane
