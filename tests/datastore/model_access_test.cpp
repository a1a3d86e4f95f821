#include "datastore/model_access.h"

#include <gtest/gtest.h>

#include <string>

#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;

// A main work array with the parameter store, as the driver opens it.
struct Store : testing::MainArray {
    Store() : MainArray(40000) {}
};

// Handles are checked when they are made: these hold at compile time.
static_assert(arr::MELEX.slot == 13);
static_assert(arr::TCOORD.width.fixed == 3);
static_assert(arr::TMAPA.width.param == "MXMAPR");
static_assert(prm::MergStru.name() == "MergStru");

TEST(ModelAccess, ArraysRowsAndParameters) {
    Store s;
    s.book("MELEX", 4, "IN");
    s.book("TMAPA", 6, "RE");
    int st = 0;
    Model m(s.iw, kPrint, st);
    m.put(prm::MXMAPR, 3);
    m.put(prm::NNP, 12);
    EXPECT_EQ(m.count(prm::NNP), 12);
    EXPECT_EQ(m.count(prm::NEL), 0);  // not yet in the store

    const IntArray melex = m.array(arr::MELEX);
    ASSERT_EQ(melex.size(), 4U);
    melex[3] = 77;
    EXPECT_EQ(m.array(arr::MELEX, 4)[3], 77);
    EXPECT_THROW(m.array(arr::MELEX, 5), std::out_of_range);

    const RealRows tmapa = m.rows(arr::TMAPA);
    EXPECT_EQ(tmapa.width(), 3);
    EXPECT_EQ(tmapa.rows(), 2);
    tmapa.set(2, 1, 2.5);
    EXPECT_EQ(m.array(arr::TMAPA)[4], 2.5);
    EXPECT_EQ(tmapa.row(2)[1], 2.5);

    m.put_real(prm::Z_Mud, -0.25);
    EXPECT_EQ(m.real_param(prm::Z_Mud), -0.25);
    EXPECT_EQ(st, 0);
}

TEST(ModelAccess, ScratchIsBookedAndReleased) {
    Store s;
    int st = 0;
    Model m(s.iw, kPrint, st);
    const IntArray mscra = m.book_scratch(arr::MSCRA, 10);
    EXPECT_EQ(mscra.size(), 10U);
    EXPECT_TRUE(m.booked(arr::MSCRA));
    const RealView tscra = m.book_scratch(arr::TSCRA, 4);
    EXPECT_EQ(tscra.size(), 4);
    m.release(arr::TSCRA);
    m.release(arr::MSCRA);
    EXPECT_FALSE(m.booked(arr::MSCRA));
    EXPECT_EQ(st, 0);
}

TEST(ModelAccess, AFailedLookUpStepsTheStatusOnceAndStopsLaterLookUps) {
    Store s;
    unit_capture(kPrint);
    int st = 0;
    Model m(s.iw, kPrint, st);
    EXPECT_TRUE(m.array(arr::TCOORD).size() == 0);  // never booked
    EXPECT_EQ(st, -1);
    unit_take(kPrint);
    // Later calls do nothing and write nothing.
    EXPECT_TRUE(m.array(arr::MELEX).empty());
    EXPECT_EQ(m.count(prm::NNP), 0);
    m.put(prm::NNP, 3);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close_all();
}

TEST(ModelAccess, AValueBeyondAWordIsRefusedNotWrapped) {
    Store s;
    unit_capture(kPrint);
    int st = 0;
    Model m(s.iw, kPrint, st);
    m.put(prm::NNP, 5);
    m.put(prm::NNP, std::int64_t{1} << 31);
    EXPECT_EQ(st, -1);
    const std::string text = unit_take(kPrint);
    EXPECT_NE(text.find("   Value too large for the parameter NNP:           2147483648\n"), std::string::npos)
        << text;
    int st2 = 0;
    EXPECT_EQ(Model(s.iw, kPrint, st2).count(prm::NNP), 5);
    unit_close_all();
}

}  // namespace
}  // namespace korvane
