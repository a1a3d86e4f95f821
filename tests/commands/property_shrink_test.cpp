// The merging of duplicate property rows: the marks against the pairwise
// rule, the renumbering, the table shrinker, the eccentricity repair and
// the step with every table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "commands/limit_fixture.h"
#include "commands/property_shrink.h"
#include "datastore/geometry.h"
#include "support/lines.h"
#include "workers/row_shrink.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::LimitModel;
using testing::Lines;
using testing::take_lines;

RealView shrink_view(std::vector<double>& v) { return RealView(std::span<double>(v)); }

// The marks of the rule as written: every pair, in order.
std::vector<Word> pairwise_marks(std::vector<double>& t, std::int64_t w, std::int64_t n, double tol,
                                 const std::vector<Word>& types) {
    std::vector<Word> mark(static_cast<std::size_t>(n), 0);
    const RealView r = shrink_view(t);
    for (std::int64_t i = 1; i <= n; ++i)
        for (std::int64_t j = i + 1; j <= n; ++j) {
            if (mark[static_cast<std::size_t>(j - 1)] != 0) continue;
            if (!types.empty() && types[static_cast<std::size_t>(i - 1)] != types[static_cast<std::size_t>(j - 1)])
                continue;
            if (VEQTOL(r.from(w * (i - 1) + 1).first(w), r.from(w * (j - 1) + 1).first(w), w, tol) == 1)
                mark[static_cast<std::size_t>(j - 1)] = static_cast<Word>(i);
        }
    return mark;
}

TEST(DuplicateRows, TheSTAADExample) {
    unit_capture(kPrint);
    for (const int lpu : {0, kPrint}) {
        std::vector<double> t{1, 2, 1, 2.0000005, 3, 4};
        std::vector<Word> refs{1, 2, 3}, types{1, 1, 1}, ids{11, 12, 13}, mark(3), map(3);
        std::int64_t n = 3;
        int ierr = 0;
        shrink_table_rows({shrink_view(t), 2, types, ids}, n, 1.0e-6, 3, refs, {mark, map}, lpu, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(refs, (std::vector<Word>{1, 1, 2}));
        EXPECT_EQ(ids, (std::vector<Word>{11, 13, 0}));
        EXPECT_EQ(mark, (std::vector<Word>{0, 1, 0}));
        EXPECT_EQ(map, (std::vector<Word>{1, 1, 2}));
        EXPECT_EQ(t, (std::vector<double>{1, 2, 3, 4, 0, 0}));
    }
    EXPECT_EQ(unit_take(kPrint), "");
}

// Rows 1, 2, 3 where 2 equals 1 and 3 equals 2 but not 1: a chain ending at
// row 1; rows of another type never merge; no duplicate, nothing changes.
TEST(DuplicateRows, ChainsTypesAndNothingToMerge) {
    unit_capture(kPrint);
    struct Case {
        std::vector<double> t;
        std::vector<Word> types;
        std::vector<Word> marks, refs_after, ids_after;
        std::int64_t n_after;
    };
    const Case cases[] = {
        {{1.0, 1.0000008, 1.0000016}, {10, 10, 10}, {0, 1, 2}, {1, 1, 1, 0}, {11, 0, 0}, 1},
        // Equal numbers, another type: an elastic material and a spring stay two.
        {{5.0, 5.0, 5.0}, {10, 5, 10}, {0, 0, 1}, {1, 2, 1, 0}, {11, 12, 0}, 2},
        // Opposite signs and a zero against a tiny value are never equal; two
        // values below 1e-99 count as zeros.
        {{-2.0, 2.0, 0.0, 1.0e-120, 1.0e-98}, {0, 0, 0, 0, 0}, {0, 0, 0, 3, 0}, {1, 2, 3, 0}, {11, 12, 13, 15, 0}, 4},
    };
    for (const Case& c : cases) {
        std::vector<double> t = c.t;
        const auto n0 = static_cast<std::int64_t>(t.size());
        std::vector<Word> types = c.types, ids, mark(t.size()), map(t.size());
        for (std::int64_t k = 1; k <= n0; ++k) ids.push_back(static_cast<Word>(10 + k));
        std::vector<Word> refs{1, 2, 3, 0};
        std::int64_t n = n0;
        int ierr = 0;
        shrink_table_rows({shrink_view(t), 1, types, ids}, n, 1.0e-6, 4, refs, {mark, map}, kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(mark, c.marks);
        EXPECT_EQ(n, c.n_after);
        EXPECT_EQ(refs, c.refs_after);
        EXPECT_EQ(ids, c.ids_after);
    }
    // Nothing marked: the lists stay as they are.
    std::vector<double> t{1, 2, 3};
    std::vector<Word> refs{3, 2, 1}, types{0, 0, 0}, ids{7, 8, 9}, mark(3), map(3, -5);
    std::int64_t n = 3;
    int ierr = 0;
    shrink_table_rows({shrink_view(t), 1, types, ids}, n, 1.0e-6, 3, refs, {mark, map}, kPrint, ierr);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(refs, (std::vector<Word>{3, 2, 1}));
    EXPECT_EQ(ids, (std::vector<Word>{7, 8, 9}));
    EXPECT_EQ(map, (std::vector<Word>(3, -5)));
    EXPECT_EQ(unit_take(kPrint), "");
}

TEST(DuplicateRows, NoToleranceIsRefused) {
    unit_capture(kPrint);
    for (const double tol : {0.0, -1.0e-6, std::numeric_limits<double>::quiet_NaN()}) {
        std::vector<double> t{1, 1};
        std::vector<Word> refs{2}, types{0, 0}, ids{1, 2}, mark(2, 7), map(2);
        std::int64_t n = 2;
        int ierr = -1;
        shrink_table_rows({shrink_view(t), 1, types, ids}, n, tol, 1, refs, {mark, map}, kPrint, ierr);
        EXPECT_EQ(ierr, -2);
        EXPECT_EQ(n, 2);
        EXPECT_EQ(mark, (std::vector<Word>{7, 7}));
        EXPECT_EQ(refs, (std::vector<Word>{2}));
        EXPECT_EQ(take_lines(kPrint), (Lines{"", "  *** ERROR IN MKSKP3 ***", "", "", " * ERROR   IN ROUTINE ShriPrp01 *"}));
    }
}

// The sorted search gives the marks of the pairwise rule: rows of three
// values drawn from few levels, each nudged by up to a few tolerances, with
// zeros, tiny values, signs, values that are no number, two types; and a
// tolerance of 1 or more, where opposite signs can be equal.
TEST(DuplicateRows, TheSearchGivesThePairwiseMarks) {
    std::mt19937_64 rng(17);
    const double levels[] = {0.0, 1.0, -1.0, 2.5, 1.0e-100, 1.0e-99, 1000.0, 1.0e5};
    std::uniform_int_distribution<int> level(0, 7), nudge(-4, 4), oddity(0, 60), type(0, 1);
    for (const double tol : {1.0e-6, 1.0e-3, 0.3, 1.0, 2.5}) {
        std::int64_t marked = 0, chained = 0;
        for (int round = 0; round < 20; ++round) {
            const std::int64_t n = 150, w = 3;
            std::vector<double> t;
            std::vector<Word> types;
            for (std::int64_t i = 0; i < n; ++i) {
                types.push_back(type(rng));
                for (std::int64_t k = 0; k < w; ++k) {
                    double x = levels[level(rng)] * (1.0 + 0.4 * tol * nudge(rng));
                    const int odd = oddity(rng);
                    if (odd == 0) x = std::numeric_limits<double>::quiet_NaN();
                    if (odd == 1) x = std::numeric_limits<double>::infinity();
                    if (odd == 2) x = -0.0;
                    t.push_back(x);
                }
            }
            const std::vector<Word> expect = pairwise_marks(t, w, n, tol, types);
            std::vector<Word> mark(static_cast<std::size_t>(n));
            int ierr = 0;
            mark_duplicate_rows(shrink_view(t), w, n, tol, mark, kPrint, ierr, types);
            EXPECT_EQ(ierr, 0);
            ASSERT_EQ(mark, expect) << "tolerance " << tol << ", round " << round;
            for (std::int64_t j = 1; j <= n; ++j) {
                const Word k = mark[static_cast<std::size_t>(j - 1)];
                marked += k != 0;
                chained += k != 0 && mark[static_cast<std::size_t>(k - 1)] != 0;
            }
        }
        // Duplicates and chains did occur.
        EXPECT_GT(marked, 100) << tol;
        EXPECT_GT(chained, 0) << tol;
    }
}

// One row per element of a large model (as the STAAD reader merges its
// materials): 999,999 rows of five values from seven materials, each also
// written a hair apart; and 100,000 distinct eccentricities that all have
// ex = 0. A search comparing every pair would not end.
TEST(DuplicateRows, LargeTables) {
    constexpr std::int64_t n = 999999;
    std::vector<double> t;
    t.reserve(5 * n);
    for (std::int64_t i = 0; i < n; ++i) {
        const double k = static_cast<double>(i % 7), hair = i % 2 == 0 ? 1.0 : 1.0 + 2.0e-7;
        for (const double v : {2.1e11 * (1 + k) * hair, 0.3, 3.55e8, 7850.0 + k, 1.2e-5}) t.push_back(v);
    }
    std::vector<Word> refs(static_cast<std::size_t>(n)), types(static_cast<std::size_t>(n), 1), ids(refs.size()),
        mark(refs.size()), map(refs.size());
    for (std::int64_t i = 0; i < n; ++i) refs[static_cast<std::size_t>(i)] = ids[static_cast<std::size_t>(i)] = static_cast<Word>(i + 1);
    std::int64_t rows = n;
    int ierr = 0;
    shrink_table_rows({shrink_view(t), 5, types, ids}, rows, 1.0e-6, n, refs, {mark, map}, 0, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(rows, 7);
    EXPECT_EQ(std::vector<Word>(ids.begin(), ids.begin() + 8), (std::vector<Word>{1, 2, 3, 4, 5, 6, 7, 0}));
    for (std::int64_t i = 0; i < n; i += 99991) EXPECT_EQ(refs[static_cast<std::size_t>(i)], i % 7 + 1) << i;

    constexpr std::int64_t m = 150000;
    std::vector<double> ecc;
    for (std::int64_t k = 0; k < m; ++k) {
        const double d = static_cast<double>(k % 100000 + 1);
        for (const double v : {0.0, 0.001 * d, -0.002 * d, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}) ecc.push_back(v);
    }
    std::vector<Word> emark(static_cast<std::size_t>(m));
    mark_duplicate_rows(shrink_view(ecc), 9, m, 1.0e-6, emark, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    for (std::int64_t k = 0; k < m; ++k)
        ASSERT_EQ(emark[static_cast<std::size_t>(k)], k < 100000 ? 0 : k - 100000 + 1) << k;
}

TEST(DuplicateRows, ARowKeptIsNeverMarked) {
    std::vector<double> t{4, 4, 4};
    std::vector<Word> mark(3);
    const std::vector<char> keep{0, 1, 0};
    int ierr = 0;
    mark_duplicate_rows(shrink_view(t), 1, 3, 1.0e-6, mark, kPrint, ierr, {}, keep);
    EXPECT_EQ(mark, (std::vector<Word>{0, 0, 1}));
}

TEST(DuplicateRows, ReferencesRenumbered) {
    // Rows 2 and 4 are duplicates of 1 and 3; a reference below 1 becomes
    // 0, one beyond the table stays.
    const std::vector<Word> mark{0, 1, 0, 3, 2};
    std::vector<Word> map(5), refs{5, 4, 3, 2, 1, 0, -3, 9};
    int ierr = 0;
    renumber_row_references(refs, 8, 5, mark, map, kPrint, ierr);
    EXPECT_EQ(map, (std::vector<Word>{1, 1, 2, 2, 1}));
    EXPECT_EQ(refs, (std::vector<Word>{1, 2, 2, 1, 1, 0, 0, 9}));
    std::vector<Word> untouched(5, 0);
    renumber_row_references(refs, 0, 5, mark, untouched, kPrint, ierr);
    EXPECT_EQ(untouched, std::vector<Word>(5, 0));
}

// Beams 101 (11-12), 102 (12-13), 103 (13-14) along x.
void three_beams(LimitModel& m) {
    m.build({{11, 0, 0, 0}, {12, 1, 0, 0}, {13, 2, 0, 0}, {14, 3, 0, 0}}, {{1, 2}, {2, 3}, {3, 4}});
}

void eccentricity(LimitModel& m, int row, double ex, double ey, double ez) {
    m.set_real("ECC", 9 * (row - 1) + 1, ex);
    m.set_real("ECC", 9 * (row - 1) + 2, ey);
    m.set_real("ECC", 9 * (row - 1) + 3, ez);
}

int repair(LimitModel& m) {
    int ierr = 0;
    Repair_Ecc({.nnp = m.get("NNP"), .mnpex = m.ints("MNPEX"), .tcoord = m.reals("TCOORD")},
               {.melex = m.ints("MELEX"),
                .mnpc = m.ints("MNPC"),
                .mpmnpc = m.ints("MPMNPC").first(4),
                .melecc = m.ints("MELECC"),
                .ecc = m.reals("ECC")},
               {m.get("MXELNP"), m.ints("MNELNP"), m.ints("MELNP")}, m.ints("MEXECC"), 9, kPrint, ierr);
    return ierr;
}

// Node 12: both beam ends offset by (0, 0, 0.5) (two rows of one vector
// within 1e-4) moves up; node 13: beam 103 has no offset there, stays.
TEST(EccentricityRepair, NodesWhoseEndsAllAgreeMove) {
    LimitModel m;
    three_beams(m);
    m.properties(1, 1, 3, 0, 0);
    eccentricity(m, 1, 0, 0, 0.5);
    eccentricity(m, 2, 0, 0, 0.50002);
    eccentricity(m, 3, 0.2, 0, 0);
    // MELECC: 101 (0, 1), 102 (2, 3), 103 (0, 0).
    m.word("MELECC", 2) = 1;
    m.word("MELECC", 3) = 2;
    m.word("MELECC", 4) = 3;
    EXPECT_EQ(repair(m), 0);
    EXPECT_EQ(take_lines(kPrint), (Lines{"", " ... Cheking for ECC-Repair...", "",
                                         " Coords For Node:        12 updated",
                                         "             dX =       0.000",
                                         "             dY =       0.000",
                                         "             dZ =       0.500",
                                         " Eccs for Elem  :       101 End  2 removed",
                                         " Eccs for Elem  :       102 End  1 removed",
                                         "",
                                         "   1  Coords updated",
                                         ""}));
    EXPECT_EQ(m.first("MELECC", 6), (std::vector<Word>{0, 0, 0, 3, 0, 0}));
    EXPECT_DOUBLE_EQ(m.reals("TCOORD")[6], 0.50002);  // the last element's vector
    EXPECT_EQ(m.reals("TCOORD")[9], 0.0);
}

TEST(EccentricityRepair, NoNodeMoves) {
    LimitModel m;
    three_beams(m);
    m.properties(1, 1, 2, 0, 0);
    eccentricity(m, 1, 0, 0, 0.5);
    eccentricity(m, 2, 0, 0, 0.6);
    m.word("MELECC", 2) = 1;  // 101 at 12
    m.word("MELECC", 3) = 2;  // 102 at 12: another vector
    m.word("MELECC", 4) = 1;  // 102 at 13; 103 there has none
    EXPECT_EQ(repair(m), 0);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", " ... Cheking for ECC-Repair...", "", "", " No   Coords updated", ""}));
    EXPECT_EQ(m.first("MELECC", 6), (std::vector<Word>{0, 1, 2, 1, 0, 0}));
}

std::string shrink_joined(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += "\n" + l;
    return s;
}

int shrink_properties(LimitModel& m) {
    int ierr = 0;
    run_property_shrink(m.iw, RealView(m.iw), m.store(), m.index("MFIRST"), m.index("MLAST"), kPrint, ierr);
    return ierr;
}

// SHRIPROP 10 on three beams: materials 1 and 2 equal (3 a reference
// material naming 2), geometries 1 and 3 equal, eccentricity rows 1 and 2
// equal, local axes 1 and 2 equal while beam 103 is a spring to ground whose
// word names transformation 2, which stays.
TEST(PropertyShrink, EveryTableMerged) {
    LimitModel m;
    three_beams(m);
    m.properties(3, 3, 2, 2, 2);
    m.set_real("TMAPA", LimitModel::kMxmapr + 1, 2.1e11 * (1.0 + 1.0e-7));
    m.word("MATYP", 3) = 3;
    m.set_real("TMAPA", 2 * LimitModel::kMxmapr + 1, 2.0);
    m.set_real("TCRGEO", LimitModel::kMxgepr + 2, 0.6);  // geometry 2 another pipe
    eccentricity(m, 1, 0, 0.3, 0);
    eccentricity(m, 2, 0, 0.3, 0);
    m.set_real("ZLOC", 1, 1.0);
    m.set_real("ZLOC", 4, 1.0);
    for (int k = 1; k <= 3; ++k) {
        m.word("MELMAT", k) = k;
        m.word("MELGEO", k) = k;
        m.word("MELLOC", k) = 2;
        m.word("MEXLOC", k) = 20 + k;
    }
    m.word("MELTYP", 3) = 18;
    m.word("MELECC", 1) = 2;
    m.word("MELECC", 6) = 1;
    m.put("ISHRPR", 10);
    ASSERT_EQ(shrink_properties(m), 0) << shrink_joined(take_lines(kPrint));
    EXPECT_EQ(m.get("NMA"), 2);
    EXPECT_EQ(m.first("MEXMAT", 3), (std::vector<Word>{1, 3, 0}));
    EXPECT_EQ(m.first("MATYP", 2), (std::vector<Word>{10, 3}));
    EXPECT_EQ(m.reals("TMAPA")[LimitModel::kMxmapr + 1], 1.0);  // names material 1 now
    EXPECT_EQ(m.first("MELMAT", 3), (std::vector<Word>{1, 1, 2}));
    EXPECT_EQ(m.get("NGE"), 2);
    EXPECT_EQ(m.first("MEXGEO", 3), (std::vector<Word>{1, 2, 0}));
    EXPECT_EQ(m.first("MELGEO", 3), (std::vector<Word>{1, 2, 1}));
    EXPECT_EQ(m.get("NECC"), 1);
    EXPECT_EQ(m.first("MELECC", 6), (std::vector<Word>{1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(m.get("NLC"), 1);
    EXPECT_EQ(m.first("MEXLOC", 2), (std::vector<Word>{21, 0}));
    EXPECT_EQ(m.first("MELLOC", 3), (std::vector<Word>{1, 1, 2}));
    const Lines terminal = take_lines(kTerminalOut);
    const Lines banners{"", " =======================================", "  Shrinking Materials  within tol :0.000001",
                        " ---------------------------------------", "", "", " =======================================",
                        "  Shrinking Geometries within tol :0.000001", " ---------------------------------------", "",
                        "", " =======================================", "  Checking For SurPlus Eccs ....        ",
                        " ---------------------------------------", "", "", " =======================================",
                        "  Shrinking Eccentr.   within tol :0.000001", " ---------------------------------------", "",
                        "", " =======================================", "  Shrinking Local_Coor within tol :0.000001",
                        " ---------------------------------------", ""};
    EXPECT_EQ(terminal, banners);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", " ... Cheking for ECC-Repair...", "", "", " No   Coords updated", ""}));
}

// One table at a time; a value asking for nothing does nothing; a material
// of a soil layer keeps its row when piles are made.
TEST(PropertyShrink, OneTableAtATime) {
    for (const int ishrpr : {1, 2, 3, 6}) {
        LimitModel m;
        three_beams(m);
        m.properties(2, 2, 0, 0, 0);
        m.word("MELMAT", 2) = 2;
        m.word("MELGEO", 2) = 2;
        m.put("ISHRPR", ishrpr);
        ASSERT_EQ(shrink_properties(m), 0);
        EXPECT_EQ(m.get("NMA"), ishrpr == 2 ? 1 : 2) << ishrpr;
        EXPECT_EQ(m.get("NGE"), ishrpr == 3 ? 1 : 2) << ishrpr;
        EXPECT_EQ(take_lines(kTerminalOut).size(), ishrpr == 2 || ishrpr == 3 ? 5u : 0u);
    }
    for (const int npile : {0, 1}) {
        LimitModel m;
        three_beams(m);
        m.properties(1, 3, 0, 0, 0);
        m.put({{"ISHRPR", 2}, {"NPILE", npile}});
        m.record("SOILCHAR", {7, 1, -50, 1, 1, 1, 0, -10, 2, 0, 0});
        ASSERT_EQ(shrink_properties(m), 0);
        EXPECT_EQ(m.get("NMA"), npile == 1 ? 2 : 1) << npile;
        EXPECT_EQ(m.first("MEXMAT", 2), (std::vector<Word>{1, npile == 1 ? 2 : 0}));
    }
}

}  // namespace
}  // namespace korvane
