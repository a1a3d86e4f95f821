#include "datastore/model_access.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "datastore/element_placement_view.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/lines.h"
#include "support/main_array.h"

namespace korvane {
namespace {

using testing::kPrint;

// A main work array with the parameter store, as the driver opens it.
struct AccessStore : testing::MainArray {
    AccessStore() : MainArray(40000) {}
};

// Handles are checked when they are made: these hold at compile time.
static_assert(arr::MELEX.slot == 13);
static_assert(arr::TCOORD.width.fixed == 3);
static_assert(arr::TMAPA.width.param == "MXMAPR");
static_assert(prm::MergStru.name() == "MergStru");
static_assert(arr::TCRGEO.type == "DP" && arr::TMAPA.type == "RE");
static_assert(StoreClass("SCRA").text() == "SCRA");

// The read-only face hands out nothing to write through: no writable look-up,
// no booking, freeing, clearing or put, no words of the work array; its
// look-ups and the element placement give views that refuse a write. (A
// Model has them all, so that these concepts are seen to hold where they
// should.)
template <class M>
concept ChangesTheModel = requires(const M& m) { m.writable(arr::MELTYP); } ||
                          requires(const M& m) { m.writable_rows(arr::TCOORD); } ||
                          requires(const M& m) { m.words(arr::TCOORD); } || requires(const M& m) { m.iw(); } ||
                          requires(const M& m) { m.book(arr::MELTYP, 1, StoreClass("SKIP")); } ||
                          requires(const M& m) { m.release(arr::MELTYP); } ||
                          requires(const M& m) { m.clear(arr::MELTYP); } || requires(const M& m) { m.put(prm::NNP, 1); } ||
                          requires(const M& m) { m.put_real(prm::Z_Mud, 0.0); };
template <class M>
concept EachChange = requires(const M& m) {
    m.writable(arr::MELTYP)[0] = 1;
    m.writable(arr::TCOORD).set(1, 0.0);
    m.writable_rows(arr::TCOORD).set(1, 1, 0.0);
    m.words(arr::TCOORD);
    m.iw();
    m.book(arr::MELTYP, 1, StoreClass("SKIP"));
    m.release(arr::MELTYP);
    m.clear(arr::MELTYP);
    m.put(prm::NNP, 1);
    m.put_real(prm::Z_Mud, 0.0);
};
template <class V>
concept WritableInts = requires(V v) { v[0] = 1; };
template <class V>
concept WritableReals = requires(V v) { v.set(1, 0.0); };
template <class V>
concept WritableIntRows = requires(V v) { v(1, 1) = 1; };
template <class V>
concept WritableRealRows = requires(V v) { v.set(1, 1, 0.0); };
static_assert(EachChange<Model> && ChangesTheModel<Model>);
static_assert(!ChangesTheModel<ModelReader>);
static_assert(!WritableInts<decltype(std::declval<const ModelReader&>().array(arr::MELTYP))>);
static_assert(!WritableReals<decltype(std::declval<const ModelReader&>().array(arr::TCOORD))>);
static_assert(!WritableRealRows<decltype(std::declval<const ModelReader&>().rows(arr::TCOORD))>);
static_assert(!WritableIntRows<decltype(std::declval<const ModelReader&>().rows(arr::MNPC))>);
static_assert(WritableInts<IntArray> && WritableReals<RealView> && WritableRealRows<RealRows> && WritableIntRows<IntRows>);
static_assert(!WritableInts<decltype(ElementPlacement::mnpc)> && !WritableInts<decltype(ElementPlacement::melecc)>);
static_assert(!WritableReals<decltype(ElementPlacement::tcoord)> && !WritableReals<decltype(ElementPlacement::ecc)>);

TEST(ModelAccess, ArraysRowsAndParameters) {
    AccessStore s;
    s.book("MELEX", 4, "IN");
    s.book("TMAPA", 6, "RE");
    int st = 0;
    Model m(s.iw, kPrint, st);
    m.put(prm::MXMAPR, 3);
    m.put(prm::NNP, 12);
    EXPECT_EQ(m.count(prm::NNP), 12);
    EXPECT_EQ(m.count(prm::NEL), 0);  // not yet in the store

    const IntArray melex = m.writable(arr::MELEX);
    ASSERT_EQ(melex.size(), 4U);
    melex[3] = 77;
    EXPECT_EQ(m.writable(arr::MELEX, 4)[3], 77);
    EXPECT_THROW(m.writable(arr::MELEX, 5), std::out_of_range);

    const RealRows tmapa = m.writable_rows(arr::TMAPA);
    EXPECT_EQ(tmapa.width(), 3);
    EXPECT_EQ(tmapa.rows(), 2);
    tmapa.set(2, 1, 2.5);
    EXPECT_EQ(m.writable(arr::TMAPA)[4], 2.5);
    EXPECT_EQ(tmapa.row(2)[1], 2.5);

    m.put_real(prm::Z_Mud, -0.25);
    EXPECT_EQ(m.real_param(prm::Z_Mud), -0.25);
    EXPECT_EQ(st, 0);
}

TEST(ModelAccess, ScratchIsBookedAndReleased) {
    AccessStore s;
    int st = 0;
    Model m(s.iw, kPrint, st);
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, 10);
    EXPECT_EQ(mscra.size(), 10U);
    EXPECT_TRUE(m.booked(arr::MSCRA));
    const RealView tscra = scratch.book(arr::TSCRA, 4);
    EXPECT_EQ(tscra.size(), 4);
    EXPECT_TRUE(scratch.book(arr::MSCRA2, -3).empty());  // below 0: none
    scratch.release();
    EXPECT_FALSE(m.booked(arr::MSCRA));
    EXPECT_EQ(st, 0);
}

// A routine of the usual shape: scratch booked through a Scratch, a failure
// part way (FAIL_EARLY) or the checked release at the end.
void scratch_user(IntArray iw, bool fail_early, int& ierr) {
    int st = 0;
    const Model m(iw, kPrint, st);
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, 10);
    const RealView tscra = scratch.book(arr::TSCRA, 4, "STRU");
    if (!m.ok() || mscra.size() != 10U || tscra.size() != 4) return fail_set(kPrint, "USER", ierr);
    if (fail_early) return fail_set(kPrint, "USER", ierr);
    scratch.release();
    EXPECT_FALSE(m.booked(arr::MSCRA));
    EXPECT_FALSE(m.booked(arr::TSCRA));
    if (!m.ok()) fail_set(kPrint, "USER", ierr);
}

// Scratch is freed on the early way out as on the normal one: the free
// space is what it was, the status carries the routine's own failure only.
TEST(ModelAccess, ScratchIsFreedOnEveryWayOut) {
    AccessStore s;
    const std::int64_t free_before = ARSPAC(s.iw);
    for (const bool fail_early : {false, true}) {
        int ierr = 0;
        scratch_user(s.iw, fail_early, ierr);
        EXPECT_EQ(ierr, fail_early ? -1 : 0) << fail_early;
        int st = 0;
        const Model m(s.iw, kPrint, st);
        EXPECT_FALSE(m.booked(arr::MSCRA)) << fail_early;
        EXPECT_FALSE(m.booked(arr::TSCRA)) << fail_early;
        EXPECT_EQ(ARSPAC(s.iw), free_before) << fail_early;
    }
}

// One kept array freed early, the others kept; an array handed on by keep()
// outlives the Scratch; release() on a failed status frees nothing and
// leaves the arrays to the destructor.
TEST(ModelAccess, ScratchReleasesOneKeepsOrDefers) {
    AccessStore s;
    const std::int64_t free_before = ARSPAC(s.iw);
    int st = 0;
    const Model m(s.iw, kPrint, st);
    {
        Scratch scratch(m);
        scratch.book(arr::MSCRA, 10);
        scratch.book(arr::MSCRA2, 4);
        scratch.release(arr::MSCRA);
        EXPECT_FALSE(m.booked(arr::MSCRA));
        EXPECT_TRUE(m.booked(arr::MSCRA2));
        st = -1;
        scratch.release();  // nothing through a failed status
        EXPECT_TRUE(m.booked(arr::MSCRA2));
    }
    EXPECT_FALSE(m.booked(arr::MSCRA2));
    EXPECT_EQ(ARSPAC(s.iw), free_before);
    st = 0;
    {
        Scratch scratch(m);
        scratch.book(arr::MSCRA, 10);
        scratch.keep();
    }
    EXPECT_TRUE(m.booked(arr::MSCRA));
    m.release(arr::MSCRA);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(ARSPAC(s.iw), free_before);
}

// A Model whose status has failed books nothing, and the Scratch then has
// nothing to free.
TEST(ModelAccess, ScratchKeepsNoFailedBooking) {
    AccessStore s;
    const std::int64_t free_before = ARSPAC(s.iw);
    int st = -1;
    const Model m(s.iw, kPrint, st);
    {
        Scratch scratch(m);
        EXPECT_TRUE(scratch.book(arr::MSCRA, 10).empty());
    }
    EXPECT_EQ(st, -1);
    EXPECT_EQ(ARSPAC(s.iw), free_before);
}

// An array booked through a Scratch is freed on every way out of its
// scope, cleared or not: by release() through the model's status, or on
// scope exit, the caller's status untouched, when a failure leaves early;
// one never booked is left alone. No path writes a line.
TEST(ModelAccess, ScratchFreesOnEveryPathEitherWay) {
    unit_capture(kPrint);
    testing::MainArray main(200'000);
    struct Case {
        const char* name;
        bool book, release;
        int status_at_exit;  // the status when the scope is left
    };
    const Case cases[] = {
        {"released by the routine", true, true, 0},
        {"left early after a failure", true, false, -1},
        {"left early without a failure", true, false, 0},
        {"never booked", false, false, -1},
    };
    for (const Release how : {Release::NoClean, Release::Clean}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (how == Release::Clean ? ", CLEAN" : ", NOCLEAN");
            int st = 0;
            {
                const Model m(main.iw, kPrint, st);
                Scratch held(m, how);
                if (c.book) {
                    held.book(arr::MSCRA, 1'000, "SCRA");
                    ASSERT_EQ(st, 0) << name;
                    EXPECT_EQ(main.length("MSCRA"), 1'000) << name;
                }
                if (c.release) held.release();
                st = c.status_at_exit;
            }
            EXPECT_FALSE(Model(main.iw, kPrint, st).booked(arr::MSCRA)) << name;
            EXPECT_EQ(st, c.status_at_exit) << name;
            EXPECT_EQ(testing::take_lines(kPrint), testing::Lines{}) << name;
        }
    }
    unit_close(kPrint);
}

// The class is the caller's, the element type the handle's; the directory
// keeps both as the manager's own bookings would.
TEST(ModelAccess, BookingTakesTheClassAndTheTypeOfTheHandle) {
    AccessStore s;
    int st = 0;
    Model m(s.iw, kPrint, st);
    EXPECT_EQ(m.book(arr::MPSUB, 3, "SCRA").size(), 3U);
    const RealView tcrgeo = m.book(arr::TCRGEO, 4, "STRU");
    EXPECT_EQ(tcrgeo.size(), 4);
    EXPECT_EQ(m.book(arr::TZYB, 2, "POST").size(), 2);
    EXPECT_EQ(m.book(single_array("TCOORD"), 6, "STRU").size(), 6U);
    ASSERT_EQ(st, 0);
    const struct {
        std::string_view name;
        std::string_view cls;
        std::string_view type;
        int len;
    } cases[] = {{"MPSUB", "SKIP", "IN", 3},  // SCRA has the code of SKIP
                 {"TCRGEO", "STRU", "DP", 4},
                 {"TZYB", "POST", "RE", 2},
                 {"TCOORD", "STRU", "SP", 6}};
    for (const auto& c : cases) {
        ArrayKeys k;
        ARKEYS(s.iw, c.name, 0, k, kPrint, st);
        EXPECT_EQ(k.type, c.type) << c.name;
        EXPECT_EQ(k.len, c.len) << c.name;
        EXPECT_EQ(k.cls, c.cls) << c.name;
    }
    // The words of a real array are its view's words.
    tcrgeo.set(2, 1.5);
    const IntArray words = m.words(arr::TCRGEO);
    ASSERT_EQ(words.size(), 8U);
    EXPECT_EQ(rw_get(words, 2), 1.5);
    m.release(arr::TZYB);
    m.release(single_array("TCOORD"), Release::Clean);
    EXPECT_FALSE(m.booked(arr::TZYB));
    EXPECT_EQ(st, 0);
}

TEST(ModelAccess, AFailedLookUpStepsTheStatusOnceAndStopsLaterLookUps) {
    AccessStore s;
    unit_capture(kPrint);
    int st = 0;
    Model m(s.iw, kPrint, st);
    EXPECT_TRUE(m.writable(arr::TCOORD).size() == 0);  // never booked
    EXPECT_EQ(st, -1);
    unit_take(kPrint);
    // Later calls do nothing and write nothing.
    EXPECT_TRUE(m.writable(arr::MELEX).empty());
    EXPECT_EQ(m.count(prm::NNP), 0);
    m.put(prm::NNP, 3);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(unit_take(kPrint), "");
    unit_close_all();
}

TEST(ModelAccess, AValueBeyondAWordIsRefusedNotWrapped) {
    AccessStore s;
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
