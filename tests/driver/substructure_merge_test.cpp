#include "driver/substructure_merge.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "datastore/lists.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "driver/sescon.h"
#include "modelin/booking.h"
#include "records/record_store.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::Lines;

// The print unit, under the name of the routines' argument.
constexpr int kMergeLpu = testing::kPrint;

using testing::split_lines;

IntArray mstru_of(IntArray iw) {
    int ierr = 0;
    const std::int64_t p = ARGTIP(iw, "MSTRU", kMergeLpu, ierr);
    return iw.subspan(static_cast<std::size_t>(p - 1), kMstruWords);
}
void put(IntArray iw, std::string_view name, std::int64_t v) {
    int ierr = 0;
    PTSTRU(mstru_of(iw), name, static_cast<Word>(v), kMergeLpu, ierr);
    ASSERT_EQ(ierr, 0);
}
std::int64_t get(IntArray iw, std::string_view name) {
    int ierr = 0;
    return GTSTRU(mstru_of(iw), name, kMergeLpu, ierr);
}
IntArray ints(IntArray iw, std::string_view name) {
    int ierr = 0;
    const std::int64_t p = ARGTIP(iw, name, kMergeLpu, ierr);
    const std::int64_t n = ARSIZE(iw, name, kMergeLpu, ierr);
    EXPECT_EQ(ierr, 0) << name;
    return iw.subspan(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n));
}
RealView reals(IntArray iw, std::string_view name) {
    int ierr = 0;
    const std::int64_t p = ARGTIP(iw, name, kMergeLpu, ierr);
    const std::int64_t n = ARSIZE(iw, name, kMergeLpu, ierr);
    EXPECT_EQ(ierr, 0) << name;
    return RealView(iw, p, n);
}
std::vector<Word> first(IntArray iw, std::string_view name, std::int64_t n) {
    const IntArray a = ints(iw, name);
    return {a.begin(), a.begin() + n};
}
std::vector<double> first_reals(IntArray iw, std::string_view name, std::int64_t n) {
    const RealView v = reals(iw, name);
    std::vector<double> out;
    for (std::int64_t k = 1; k <= n; ++k) out.push_back(v[k]);
    return out;
}

// Opens a work array as the driver does: data store, parameter store, the
// fixed units and limits.
void open_model(IntArray iw) {
    int ierr = 0;
    open_main_work_array(iw, static_cast<std::int64_t>(iw.size()), kMergeLpu, ierr);
    std::int64_t p = 0;
    ARBOOK(iw, "MSTRU", p, kMstruWords, "STRU", "IN", kMergeLpu, ierr);
    STROPN(mstru_of(iw), kMstruWords, 1, 1, kMergeLpu, ierr);
    TitleLines title;
    INISES(mstru_of(iw), title, kMergeLpu, ierr);
    ASSERT_EQ(ierr, 0);
}

// A small sub-model: beams along its nodes, one pipe geometry and one
// material, node loads by external case number.
struct SubModel {
    std::vector<std::array<double, 3>> nodes;
    std::vector<Word> node_ids;
    std::vector<std::array<Word, 2>> beams;
    std::vector<Word> beam_ids;
    Word material_id = 1;
    Word geometry_id = 1;
    // (external case, node index, fz)
    std::vector<std::array<double, 3>> loads;
    std::vector<Word> cases;
    std::int64_t mxgepr = 0;  // 0: the usual row width
};

void build(IntArray iw, const SubModel& m) {
    open_model(iw);
    const auto nnp = static_cast<std::int64_t>(m.nodes.size());
    const auto nel = static_cast<std::int64_t>(m.beams.size());
    const auto nlc = static_cast<std::int64_t>(m.cases.size());
    put(iw, "NNP", nnp);
    put(iw, "NEL", nel);
    put(iw, "NBEAM", nel);
    put(iw, "NMA", 1);
    put(iw, "NGE", 1);
    put(iw, "NWMNPC", 2 * nel);
    put(iw, "MXELNP", 2);
    put(iw, "NLDCS", nlc);
    if (m.mxgepr > 0) put(iw, "MXGEPR", m.mxgepr);
    int ierr = 0;
    SESMAN(iw, RealView(iw), mstru_of(iw), kMergeLpu, ierr);
    ASSERT_EQ(ierr, 0) << unit_take(kMergeLpu);
    for (std::int64_t i = 0; i < nnp; ++i) {
        iw_at(ints(iw, "MNPEX"), i + 1) = m.node_ids[static_cast<std::size_t>(i)];
        for (int k = 0; k < 3; ++k) reals(iw, "TCOORD").set(3 * i + k + 1, m.nodes[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
    }
    for (std::int64_t e = 0; e < nel; ++e) {
        iw_at(ints(iw, "MELEX"), e + 1) = m.beam_ids[static_cast<std::size_t>(e)];
        iw_at(ints(iw, "MELTYP"), e + 1) = 15;
        iw_at(ints(iw, "MELMAT"), e + 1) = 1;
        iw_at(ints(iw, "MELGEO"), e + 1) = 1;
        iw_at(ints(iw, "MNPC"), 2 * e + 1) = m.beams[static_cast<std::size_t>(e)][0];
        iw_at(ints(iw, "MNPC"), 2 * e + 2) = m.beams[static_cast<std::size_t>(e)][1];
        iw_at(ints(iw, "MPMNPC"), e + 1) = static_cast<Word>(2 * e + 1);
    }
    iw_at(ints(iw, "MPMNPC"), nel + 1) = static_cast<Word>(2 * nel + 1);
    iw_at(ints(iw, "MEXMAT"), 1) = m.material_id;
    iw_at(ints(iw, "MATYP"), 1) = 1;
    iw_at(ints(iw, "MEXGEO"), 1) = m.geometry_id;
    iw_at(ints(iw, "MGETYP"), 1) = 1;
    reals(iw, "TCRGEO").set(1, 1.0);
    reals(iw, "TCRGEO").set(2, 0.02);
    reals(iw, "TCRGEO").set(3, 0.5);
    for (std::int64_t c = 0; c < nlc; ++c) iw_at(ints(iw, "MEXLOA"), c + 1) = m.cases[static_cast<std::size_t>(c)];
    for (const auto& l : m.loads) {
        std::int64_t c = 0;
        while (m.cases[static_cast<std::size_t>(c)] != static_cast<Word>(l[0])) ++c;
        const std::int64_t node = static_cast<std::int64_t>(l[1]);
        reals(iw, "CONLOA").set(6 * (c * nnp + node - 1) + 3, l[2]);
    }
    // The used size, as a sub-model run leaves it.
    DMSUPD(iw, static_cast<std::int64_t>(DMSPAR(iw, 4)) / 1000 * 1000 + 2000);
}

// A parent that holds the sub-models in its work space RWL, as the first
// reader pass leaves it.
struct Merge {
    explicit Merge(const std::vector<SubModel>& subs) {
        unit_capture(kMergeLpu);
        unit_capture(kTerminalOut);
        IntArray iw = wa.words();
        open_model(iw);
        const auto n = static_cast<std::int64_t>(subs.size());
        put(iw, "NSUBST", n);
        put(iw, "ITMERG", 1000);  // 0.001
        int ierr = 0;
        std::int64_t pos = 0;
        ARBOOK(iw, "MPSUB", pos, n + 1, "SCRA", "IN", kMergeLpu, ierr);
        const std::int64_t lrwl = ARSPAC(iw) / 4;
        std::int64_t prwl = 0;
        ARBOOK(iw, "RWL", prwl, lrwl, "SCRA", "DP", kMergeLpu, ierr);
        iw_at(ints(iw, "MPSUB"), 1) = 1;
        for (std::int64_t k = 1; k <= n; ++k) {
            const std::int64_t start = iw_at(ints(iw, "MPSUB"), k);
            IntArray sub = iw.subspan(static_cast<std::size_t>(2 * (prwl + start - 1) - 2), 400000);
            build(sub, subs[static_cast<std::size_t>(k - 1)]);
            const std::int64_t used = DMSPAR(sub, 5);
            iw_at(ints(iw, "MPSUB"), k + 1) = static_cast<Word>(start + used / 2);
            merge_one_sub_model(sub, iw, 1, kMergeLpu, ierr);
            EXPECT_EQ(ierr, 0) << unit_take(kMergeLpu);
        }
        SESMAN(iw, RealView(iw), mstru_of(iw), kMergeLpu, ierr);
        EXPECT_EQ(ierr, 0) << unit_take(kMergeLpu);
    }
    ~Merge() { unit_close_all(); }
    int run() {
        int ierr = 0;
        append_sub_models(wa.words(), RealView(wa.words()), kMergeLpu, ierr);
        return ierr;
    }
    IntArray iw() { return wa.words(); }
    WorkArray wa{3'000'000};
};

SubModel frame_a() {
    SubModel m;
    m.nodes = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    m.node_ids = {101, 102, 103};
    m.beams = {{1, 2}, {2, 3}};
    m.beam_ids = {11, 12};
    m.material_id = 1;
    m.geometry_id = 1;
    m.cases = {1};
    m.loads = {{1, 3, -5.0}};
    return m;
}
SubModel frame_b() {
    SubModel m;
    m.nodes = {{2, 0, 0.0004}, {2, 1, 0}};  // its first node meets node 103 of frame_a
    m.node_ids = {201, 202};
    m.beams = {{1, 2}};
    m.beam_ids = {21};
    m.material_id = 2;
    m.geometry_id = 2;
    m.cases = {2, 1};
    m.loads = {{1, 1, -3.0}, {2, 2, 7.0}};
    return m;
}

TEST(SubstructureMerge, TwoSubModelsAppendedShiftedAndJoined) {
    Merge m({frame_a(), frame_b()});
    ASSERT_EQ(m.run(), 0) << unit_take(kMergeLpu);
    IntArray iw = m.iw();
    EXPECT_EQ(get(iw, "NNP"), 4);
    EXPECT_EQ(get(iw, "NEL"), 3);
    EXPECT_EQ(get(iw, "NMA"), 2);
    EXPECT_EQ(get(iw, "NWMNPC"), 6);
    EXPECT_EQ(first(iw, "MNPEX", 4), (std::vector<Word>{101, 102, 103, 202}));
    EXPECT_EQ(first(iw, "MELEX", 3), (std::vector<Word>{11, 12, 21}));
    EXPECT_EQ(first(iw, "MELTYP", 3), (std::vector<Word>{15, 15, 15}));
    EXPECT_EQ(first(iw, "MPMNPC", 4), (std::vector<Word>{1, 3, 5, 7}));
    EXPECT_EQ(first(iw, "MNPC", 6), (std::vector<Word>{1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(first(iw, "MELMAT", 3), (std::vector<Word>{1, 1, 2}));
    EXPECT_EQ(first(iw, "MELGEO", 3), (std::vector<Word>{1, 1, 2}));
    EXPECT_EQ(first(iw, "MEXMAT", 2), (std::vector<Word>{1, 2}));
    EXPECT_EQ(first(iw, "MEXGEO", 2), (std::vector<Word>{1, 2}));
    EXPECT_EQ(first_reals(iw, "TCOORD", 12),
              (std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 1, 0}));
    // Case 1 of both sub-models is one case; the merged node carries both loads.
    EXPECT_EQ(get(iw, "NLDCS"), 2);
    EXPECT_EQ(first(iw, "MEXLOA", 2), (std::vector<Word>{1, 2}));
    const RealView conloa = reals(iw, "CONLOA");
    EXPECT_DOUBLE_EQ(conloa[6 * 2 + 3], -8.0);             // case 1, node 103
    EXPECT_DOUBLE_EQ(conloa[6 * (4 + 3) + 3], 7.0);        // case 2, node 202
    EXPECT_EQ(split_lines(unit_take(kMergeLpu)),
              (Lines{" ---------------------------------------",
                     " Size before merge       :          5",
                     " New size whole model    :          4", " ",
                     "      Node       is merged with ",
                     "       201             103", " ---------------------------------------"}));
}

TEST(SubstructureMerge, NarrowerGeometryRowsAreWidened) {
    SubModel a = frame_a();
    a.mxgepr = 40;
    Merge m({frame_b(), a});
    ASSERT_EQ(m.run(), 0) << unit_take(kMergeLpu);
    IntArray iw = m.iw();
    EXPECT_EQ(get(iw, "MXGEPR"), 99);
    const std::vector<double> rows = first_reals(iw, "TCRGEO", 2 * 99);
    for (std::size_t g = 0; g < 2; ++g) {
        EXPECT_EQ(rows[99 * g + 0], 1.0) << g;
        EXPECT_EQ(rows[99 * g + 1], 0.02) << g;
        EXPECT_EQ(rows[99 * g + 2], 0.5) << g;
        for (std::size_t k = 3; k < 99; ++k) EXPECT_EQ(rows[99 * g + k], 0.0) << g << " " << k;
    }
    EXPECT_EQ(first(iw, "MELGEO", 3), (std::vector<Word>{1, 2, 2}));
}

TEST(SubstructureMerge, EmptySubModelAddsNothing) {
    SubModel empty;
    empty.material_id = 3;
    empty.geometry_id = 3;
    Merge m({frame_a(), empty, frame_b()});
    ASSERT_EQ(m.run(), 0) << unit_take(kMergeLpu);
    IntArray iw = m.iw();
    EXPECT_EQ(get(iw, "NEL"), 3);
    EXPECT_EQ(first(iw, "MPMNPC", 4), (std::vector<Word>{1, 3, 5, 7}));
    EXPECT_EQ(first(iw, "MELMAT", 3), (std::vector<Word>{1, 1, 3}));  // the empty one has a material row
}

TEST(SubstructureMerge, CollidingIdsAreAnError) {
    SubModel b = frame_b();
    b.node_ids = {201, 102};
    Merge m({frame_a(), b});
    EXPECT_EQ(m.run(), -1);
    const Lines lines = split_lines(unit_take(kMergeLpu));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()),
              (Lines{"   Id used by two sub-structures in MNPEX :        102", "",
                     "  *** ERROR IN mrg100 ***"}));
}

TEST(SubstructureMerge, SubStructureRecords) {
    struct Case {
        std::vector<double> values;
        int ierr;
        std::vector<double> row;
    };
    const std::vector<Case> cases{
        {{7}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {{3, 2, 0, 0, 0, 3, 0, 0, 0, 4}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        // Rows as read, stored by columns; translation with 13 values.
        {{3, 0, -1, 0, 1, 0, 0, 0, 0, 1, 5, 6, 7}, 0, {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 6, 7}},
        {{3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6}, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {{3, 1, 0, 0, 0}, -1, {}},
        {{3, 1, 0, 0, 0, 1, 0, 0, 0, 0}, -1, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> recs(100, 0.0);
        std::vector<Word> mnumb(570), mfirst(570), mlast(570);
        std::int64_t ipos = 1;
        int ierr = 0;
        PUTREC("SUB_STRU", c.values, static_cast<int>(c.values.size()), ipos, {RealView(recs), mnumb, mfirst, mlast},
               100, ierr);
        std::vector<Word> msubst(2000);
        std::vector<double> tsubst(12);
        unit_capture(kMergeLpu);
        Pro_Sub_Stru(RealView(recs), mfirst, mlast, 1, msubst, RealView(tsubst), kMergeLpu, ierr);
        const Lines lines = split_lines(unit_take(kMergeLpu));
        EXPECT_EQ(ierr, c.ierr) << c.values.size();
        if (c.ierr == 0) {
            EXPECT_EQ(msubst[0], 3 + (c.values[0] == 7 ? 4 : 0));
            for (std::size_t k = 0; k < 12; ++k) EXPECT_NEAR(tsubst[k], c.row[k], 1e-12) << k;
        } else {
            ASSERT_GE(lines.size(), 6u);
            EXPECT_EQ(Lines(lines.begin(), lines.begin() + 5),
                      (Lines{"", "  *** ERROR IN Pro_Sub_Stru ***", "", "",
                             "   Error during read of *SUB_STRU*  input: "}));
        }
        if (c.values.size() == 5) {
            EXPECT_EQ(lines.back(), "   Too few parameters given      :          5");
        }
        if (c.values.size() == 10 && c.ierr != 0) {
            EXPECT_EQ(Lines(lines.end() - 4, lines.end()),
                      (Lines{"   Zero row(s) in trans_matix           ",
                             "                    1.000          0.000          0.000",
                             "                    0.000          1.000          0.000",
                             "                    0.000          0.000          0.000"}));
        }
    }
    unit_close_all();
}

TEST(SubstructureMerge, SmallRoutines) {
    std::vector<Word> p{1, 3, 5, 1, 4, kArCatEndMark};
    JNPLST(p, 5);
    EXPECT_EQ(std::vector<Word>(p.begin(), p.begin() + 4), (std::vector<Word>{1, 3, 5, 8}));

    std::vector<Word> ids{5, -5, 0, 7};
    int ierr = 0;
    MRG_SHIFTID(ids, 4, 100, kMergeLpu, ierr);
    EXPECT_EQ(ids, (std::vector<Word>{105, -105, 0, 107}));
    unit_capture(kMergeLpu);
    MRG_SHIFTID(ids, 4, 2'147'483'600, kMergeLpu, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(ids, (std::vector<Word>{105, -105, 0, 107}));  // unchanged

    std::vector<Word> melloc{1, 2, 0}, meltyp{15, 18, 15};
    ierr = 0;
    MRG_SHIFTLOC(3, 10, 20, melloc, meltyp, kMergeLpu, ierr);
    EXPECT_EQ(melloc, (std::vector<Word>{11, 22, 0}));

    std::vector<double> tmapa(2 * 6, 0.0);
    tmapa[0] = 1.2;
    tmapa[1] = 0.4;
    tmapa[6] = 3.0;
    std::vector<Word> matyp{3, 1};
    MRG_UpdMref(2, RealView(tmapa), 6, matyp, 10, kMergeLpu, ierr);
    EXPECT_EQ(tmapa[0], 11.0);
    EXPECT_EQ(tmapa[1], 0.4);
    EXPECT_EQ(tmapa[6], 3.0);

    // Loads: a case beyond the parent's room.
    std::vector<double> lp(6 * 2, 0.0), ls(6 * 1 * 2, 0.0);
    std::vector<Word> mexp{4}, mexs{4, 9}, idp{1, 2}, ids2{2};
    ls[2] = 1.0;
    ls[6 + 2] = 1.0;
    ierr = 0;
    mrg_load({2, 1, RealView(lp), idp}, mexp, {1, 2, RealView(ls), ids2}, mexs, kMergeLpu, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(lp[6 + 2], 1.0);
    EXPECT_EQ(split_lines(unit_take(kMergeLpu)).back(), "   Exceeding total number of loadcases:          2");
    unit_close_all();
}

TEST(SubstructureMerge, OwnIdOffsetsOnly) {
    WorkArray pw(200000), sw(200000);
    IntArray parent = pw.words();
    IntArray sub = sw.words();
    open_model(parent);
    open_model(sub);
    put(parent, "IDaddSub", 200000);
    put(parent, "ISUTRA", 1);
    int ierr = 0;
    std::int64_t p = 0;
    ARBOOK(sub, "MNUMB", p, kIdentifierSlots, "SKIP", "IN", kMergeLpu, ierr);
    for (int k = 0; k < kIdentifierSlots; ++k) iw_at(sub, p + k) = 0;
    iw_at(sub, p + KEYIDX("ID_ADD_N") - 1) = 1;
    put(sub, "IDADDN", 5000);
    put(sub, "IDADDE", 7000);  // the ID_ADD_A default of an earlier run: not its own
    set_sub_model_id_offsets(sub, parent, kMergeLpu, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(get(sub, "IDADDN"), 5000);
    EXPECT_EQ(get(sub, "IDADDE"), 200000);
    EXPECT_EQ(get(sub, "IDADDM"), 200000);
    EXPECT_EQ(get(sub, "IDaddGrp"), 200000);
    EXPECT_EQ(get(sub, "ISUTRA"), 1);
}

}  // namespace
}  // namespace korvane
