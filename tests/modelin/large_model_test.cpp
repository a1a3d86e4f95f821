// Sizing and booking of the largest models the input allows (999,999 nodes
// and 999,999 elements), in both formats: nothing in them may grow with the
// square of the model.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "modelin/booking.h"
#include "modelin/sizing.h"
#include "support/main_array.h"
#include "support/sanitizers.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::MainArray;
using testing::Store;
using testing::take_lines;

// Under the sanitizers a tenth of it (the instrumented run of the full size
// took minutes of the CI's time): tables of hundreds of thousands of words
// still, on which a step that grew with the square of the model would take
// hours; the plain build books the full size.
constexpr int kItems = testing::kUnderSanitizers ? 99999 : 999999;

class LargeModelTest : public testing::PrintCaptured {
protected:
    // Sizes the store and books the model in a work array of its own; returns
    // the seconds it took.
    static double size_and_book(Store& s, MainArray& m) {
        m.put({{"MXGEPR", 99}, {"MXMAPR", 158}, {"MXTPEL", 3}, {"MXADPR", 3}, {"MXHYDP", 7},
               {"MXICEGPR", 40}, {"MXWLDLIN", 3}, {"MxSoilXD", 20}, {"MxSprDmp", 1}});
        const auto start = std::chrono::steady_clock::now();
        int ierr = 0;
        SESKEY(m.mstru(), s.mnumb, s.view(), s.mfirst, s.mlast, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        SESMAN(m.iw, RealView(m.iw), m.mstru(), kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(take_lines(kPrint).empty());
        return took.count();
    }
};

TEST_F(LargeModelTest, StructureFile) {
    Store s(14 * (kItems + 1));
    for (int i = 1; i <= kItems; ++i) s.add("NODE", {double(i), double(i), 0.0, 0.0});
    for (int e = 1; e <= kItems; ++e)
        s.add("BEAM", {double(e), double(e), double(e == kItems ? 1 : e + 1), 1, 1});
    s.add("ELASTIC", {1, 2.1e11}).add("PIPE", {1, 0.5, 0.02}).add("NODELOAD", {1, 1, 0, 0, 1});
    MainArray m(200 * (kItems + 1));
    const double seconds = size_and_book(s, m);
    std::printf("structure file of %d nodes and elements: %.2f s\n", kItems, seconds);
    EXPECT_EQ(m.get("NNP"), kItems);
    EXPECT_EQ(m.get("NEL"), kItems);
    EXPECT_EQ(m.get("MXELNP"), 2);
    EXPECT_EQ(m.length("MPMNPC"), kItems + 1);
    EXPECT_EQ(m.length("CONLOA"), 6 * kItems);
}

TEST_F(LargeModelTest, SesamFile) {
    Store s(25 * (kItems + 1) / 2);
    for (int i = 1; i <= kItems; ++i) s.add("GNODE", {double(i), double(i)});
    for (int e = 1; e <= kItems; ++e)
        s.add("GELMNT1", {double(e), double(e), 15, 0, double(e), double(e == kItems ? 1 : e + 1)});
    s.add("MISOSEL", {1}).add("GPIPE", {1, 0.4, 0.5}).add("BNLOAD", {1, 1, 1});
    MainArray m(200 * (kItems + 1));
    const double seconds = size_and_book(s, m);
    std::printf("SESAM file of %d nodes and elements: %.2f s\n", kItems, seconds);
    EXPECT_EQ(m.get("NNP"), kItems);
    EXPECT_EQ(m.get("NEL"), kItems);
    EXPECT_EQ(m.get("NWMNPC"), 2 * kItems);
    EXPECT_EQ(m.length("MELNP"), 2 * kItems);
}

}  // namespace
}  // namespace korvane
