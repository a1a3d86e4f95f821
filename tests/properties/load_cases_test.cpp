// The load-case services on small load arrays: the kinds carried over and
// checked, the merge with and without the first case, the surface values
// beyond the fourth, a refused command that changes nothing, and the
// removal of the shells.
#include <gtest/gtest.h>

#include <vector>

#include "datastore/units.h"
#include "properties/load_cases.h"
#include "properties/shell_removal.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::take_lines;

struct Captured {
    Captured() {
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    ~Captured() {
        unit_take(kPrint);
        unit_take(kTerminalOut);
    }
};

// One node and two elements per case, NLDCS cases numbered 10, 20, ...
struct Loads {
    explicit Loads(int nldcs)
        : mexloa(static_cast<std::size_t>(nldcs)), con(static_cast<std::size_t>(6 * nldcs)),
          dis(static_cast<std::size_t>(12 * nldcs)), sur(static_cast<std::size_t>(12 * nldcs)),
          vol(static_cast<std::size_t>(3 * nldcs)), kinds(static_cast<std::size_t>(2 * nldcs)) {
        for (int k = 0; k < nldcs; ++k) mexloa[static_cast<std::size_t>(k)] = 10 * (k + 1);
    }
    LoadCaseArrays arrays() {
        LoadCaseArrays a;
        a.nnp = 1;
        a.nel = 2;
        a.mexloa = IntArray(mexloa);
        a.conloa = RealView(std::span<double>(con));
        a.disloa = RealView(std::span<double>(dis));
        a.surloa = RealView(std::span<double>(sur));
        a.volmlo = RealView(std::span<double>(vol));
        a.mlotyp = IntArray(kinds);
        return a;
    }
    // Surface values of element e (1, 2) in case k (1-based).
    void surface(int k, int e, std::vector<double> v, Word kind) {
        for (std::size_t w = 0; w < v.size(); ++w) sur[static_cast<std::size_t>(12 * (k - 1) + 6 * (e - 1)) + w] = v[w];
        kinds[static_cast<std::size_t>(2 * (k - 1) + e - 1)] = kind;
    }
    std::vector<Word> mexloa;
    std::vector<double> con, dis, sur, vol;
    std::vector<Word> kinds;
};

LoadCombination combination(Word id, std::vector<std::pair<std::int64_t, double>> terms) {
    LoadCombination c;
    c.id = id;
    for (const auto& [k, f] : terms) c.terms.push_back({k, {f, f, f, f, f, f}});
    return c;
}

TEST(LoadCases, KindsCarriedOverAndChecked) {
    const Captured captured;
    Loads l(3);
    l.surface(1, 1, {1, 1, 1, 1, 7, 7}, 2);   // a constant pressure on element 1
    l.surface(2, 1, {2, 2, 2, 2}, 1);         // pressures at the nodes on element 1
    l.surface(3, 2, {0, 0, 5}, 0);            // a shell load on element 2
    const LoadCaseArrays a = l.arrays();
    int ierr = 0;
    check_combined_load_kinds(combination(1, {{1, 1.0}, {3, 1.0}}), a, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    check_combined_load_kinds(combination(1, {{3, 1.0}, {1, 1.0}, {2, 1.0}}), a, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint),
              (Lines{"", "  *** ERROR IN CMBLO2 ***", "", "", "   Error during merging loads",
                     "   Different load types. Check Load Case :         20",
                     "                          and  Load Case :         10"}));
    // Built: the kinds of the cases that load each element; a factor 0
    // leaves the kind 0; values 5 and 6 of a new case are 0.
    const std::vector<LoadCombination> combos = {combination(7, {{1, 2.0}, {3, 1.0}}), combination(8, {{2, 0.0}}),
                                                 combination(9, {{2, 1.0}})};
    combine_load_cases(combos, 3, a);
    EXPECT_EQ(l.mexloa, (std::vector<Word>{7, 8, 9}));
    EXPECT_EQ(l.kinds, (std::vector<Word>{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(std::vector<double>(l.sur.begin(), l.sur.begin() + 12),
              (std::vector<double>{2, 2, 2, 2, 0, 0, 0, 0, 5, 0, 0, 0}));
}

TEST(LoadCases, MergeWithAndWithoutTheFirstCase) {
    const Captured captured;
    for (const bool first : {true, false}) {
        Loads l(3);
        for (int k = 1; k <= 3; ++k) {
            l.con[static_cast<std::size_t>(6 * (k - 1))] = k;   // Fx = case index
            l.vol[static_cast<std::size_t>(3 * (k - 1) + 2)] = -k;
            l.surface(k, 2, {1.0 * k, 0, 0, 0, 9, 9}, 2);
        }
        std::int64_t nldcs = 3;
        int ierr = 0;
        const std::vector<std::int64_t> list = first ? std::vector<std::int64_t>{3, 1, 1}
                                                     : std::vector<std::int64_t>{3, 2, 3};
        merge_load_cases_into_first(nldcs, 99, list, l.arrays(), kPrint, ierr);
        EXPECT_EQ(ierr, 0);
        EXPECT_EQ(nldcs, 1);
        EXPECT_EQ(l.mexloa, (std::vector<Word>{99, 0, 0}));
        // Case 1 counts once, any other as often as it is listed.
        EXPECT_EQ(l.con[0], first ? 4.0 : 8.0);
        EXPECT_EQ(l.vol[2], first ? -4.0 : -8.0);
        EXPECT_EQ(l.con[6], 0.0);
        EXPECT_EQ(l.kinds, (std::vector<Word>{0, 2, 0, 0, 0, 0}));
        // The values 5 and 6 of the first case stay when it is listed.
        EXPECT_EQ(l.sur[10], first ? 9.0 : 0.0);
    }
    // A case outside the cases.
    Loads l(2);
    std::int64_t nldcs = 2;
    int ierr = 0;
    const std::vector<std::int64_t> bad{1, 3};
    merge_load_cases_into_first(nldcs, 99, bad, l.arrays(), kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(nldcs, 2);
    EXPECT_EQ(l.mexloa, (std::vector<Word>{10, 20}));
}

TEST(ShellRemoval, ShellsAndTheirOwnNodes) {
    const Captured captured;
    // Nodes 1-4; a beam 1-2 and a shell 1-2-3-4 (ids 7 and 8); elements
    // at the nodes in two slots each.
    std::vector<Word> mnelnp{2, 2, 1, 1}, melnp{1, 2, 1, 2, 2, 0, 2, 0}, melex{7, 8}, mnpex{1, 2, 3, 4};
    std::vector<Word> nboun(24, 0), meltyp{15, 24};
    int ierr = 0;
    RM2DEL({2, 4, 2, mnelnp, melnp, melex, mnpex, nboun, meltyp}, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(meltyp, (std::vector<Word>{15, 9999}));
    EXPECT_EQ(std::vector<Word>(nboun.begin(), nboun.begin() + 12), std::vector<Word>(12, 0));
    EXPECT_EQ(std::vector<Word>(nboun.begin() + 12, nboun.end()), std::vector<Word>(12, 9));
    EXPECT_EQ(take_lines(kPrint), (Lines{"   Element          8 of type    24 is removed  ",
                                         "   Node             3 is removed  ", "   Node             4 is removed  "}));
    // A node without elements stops the removal.
    mnelnp[1] = 0;
    meltyp[1] = 25;
    RM2DEL({2, 4, 2, mnelnp, melnp, melex, mnpex, nboun, meltyp}, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(take_lines(kPrint), (Lines{"   Element          8 of type    25 is removed  ", "",
                                         "  *** ERROR IN RM2DEL ***", "",
                                         "   No elements connected to node:          2"}));
}

}  // namespace
}  // namespace korvane
