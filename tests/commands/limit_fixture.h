// A small model for the limiting and compaction tests: the command model of
// command_fixture.h with every array those commands read or compact booked
// and cleared (properties, masses, element and load rows).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <vector>

#include "commands/command_fixture.h"
#include "commands/model_limit.h"
#include "workers/element_lists.h"

namespace korvane::testing {

struct LimitModel : CommandModel {
    static constexpr int kMxgepr = 4, kMxmapr = 8;

    // NODES as (id, x, y, z); ELEMENTS by internal node lists (ids 101, ...,
    // beams for two nodes, shells for more), all of geometry 1 and material
    // 1; NLDCS load cases.
    void build(std::initializer_list<std::array<double, 4>> nodes,
               std::initializer_list<std::initializer_list<Word>> elements, int nldcs = 1, int mxelnp = 4) {
        std::vector<std::vector<Word>> lists;
        for (const auto& e : elements) lists.emplace_back(e);
        build(std::vector<std::array<double, 4>>(nodes), lists, nldcs, mxelnp);
    }
    // The same from lists made at run time.
    void build(const std::vector<std::array<double, 4>>& nodes, const std::vector<std::vector<Word>>& elements,
               int nldcs = 1, int mxelnp = 4) {
        const auto nnp = static_cast<std::int64_t>(nodes.size());
        const auto nel = static_cast<std::int64_t>(elements.size());
        std::int64_t nw = 0;
        for (const auto& e : elements) nw += static_cast<std::int64_t>(e.size());
        put({{"NNP", static_cast<std::int32_t>(nnp)},
             {"NEL", static_cast<std::int32_t>(nel)},
             {"NLDCS", nldcs},
             {"MXELNP", mxelnp},
             {"NWMNPC", static_cast<std::int32_t>(nw)},
             {"MXGEPR", kMxgepr},
             {"MXMAPR", kMxmapr},
             {"iShriBou", 1}});
        for (std::string_view a : {"MNPEX", "MNELNP"}) book(a, nnp);
        book("NBOUN", 6 * nnp);
        book("MELNP", nnp * mxelnp);
        book("TCOORD", 3 * nnp, "RE");
        book("TNMASS", 6 * nnp, "RE");
        book("CONLOA", 6 * nnp * nldcs, "RE");
        for (std::string_view a : {"MELEX", "MELTYP", "MELGEO", "MELMAT", "MELLOC", "MELTRANS", "MPARNT", "MELPART",
                                   "MELFLD"})
            book(a, nel);
        book("MPMNPC", nel + 1);
        for (std::string_view a : {"MNPC", "MELECC", "MELFIX"}) book(a, std::max<std::int64_t>(nw, 1));
        book("X_ELMASS", nel, "RE");
        book("DISLOA", 6 * nel * nldcs, "RE");
        book("SURLOA", 6 * nel * nldcs, "RE");
        book("MLOTYP", nel * nldcs);
        std::int64_t i = 0;
        for (const auto& n : nodes) {
            ints("MNPEX")[static_cast<std::size_t>(i)] = static_cast<Word>(n[0]);
            for (int a = 1; a <= 3; ++a) reals("TCOORD").set(3 * i + a, n[static_cast<std::size_t>(a)]);
            ++i;
        }
        std::int64_t e = 0, w = 0;
        ints("MPMNPC")[0] = 1;
        for (const auto& el : elements) {
            ints("MELEX")[static_cast<std::size_t>(e)] = static_cast<Word>(101 + e);
            ints("MELTYP")[static_cast<std::size_t>(e)] = el.size() == 2 ? 15 : 24;
            ints("MELGEO")[static_cast<std::size_t>(e)] = 1;
            ints("MELMAT")[static_cast<std::size_t>(e)] = 1;
            for (Word n : el) {
                ints("MNPC")[static_cast<std::size_t>(w)] = n;
                ints("MELFIX")[static_cast<std::size_t>(w++)] = 111111;
            }
            ints("MPMNPC")[static_cast<std::size_t>(++e)] = static_cast<Word>(w + 1);
        }
        properties(1, 1, 0, 0, 0);
        rebuild();
    }
    // The property tables: NGE pipes (1.0, 0.02; ids 1, 2, ...), NMA elastic
    // materials, NECC eccentricities, NLC local axes, NTRANS transformations,
    // each with room for 4 rows.
    void properties(int nge, int nma, int necc, int nlc, int ntrans) {
        put({{"NGE", nge}, {"NMA", nma}, {"NECC", necc}, {"NLC", nlc}, {"NTRANS", ntrans}});
        for (auto [ids, types, rows, width] :
             {std::tuple{"MEXGEO", "MGETYP", "TCRGEO", kMxgepr}, std::tuple{"MEXMAT", "MATYP", "TMAPA", kMxmapr},
              std::tuple{"MEXECC", "", "ECC", 9}, std::tuple{"MEXLOC", "", "ZLOC", 3},
              std::tuple{"MEXTRA", "", "RNTRAN", 9}}) {
            if (properties_booked) break;  // booked once
            book(ids, 4);
            if (*types != '\0') book(types, 4);
            book(rows, 4 * width, "RE");
        }
        properties_booked = true;
        for (int g = 1; g <= nge; ++g) {
            ints("MEXGEO")[static_cast<std::size_t>(g - 1)] = g;
            ints("MGETYP")[static_cast<std::size_t>(g - 1)] = 1;
            reals("TCRGEO").set(kMxgepr * (g - 1) + 2, 1.0);
            reals("TCRGEO").set(kMxgepr * (g - 1) + 3, 0.02);
        }
        for (int k = 1; k <= nma; ++k) {
            ints("MEXMAT")[static_cast<std::size_t>(k - 1)] = k;
            ints("MATYP")[static_cast<std::size_t>(k - 1)] = 10;
            reals("TMAPA").set(kMxmapr * (k - 1) + 1, 2.1e11);
        }
    }
    // MNELNP and MELNP from the node lists.
    void rebuild() {
        int ierr = 0;
        MKELNP(ints("MNPC"), ints("MPMNPC"), get("NEL"), get("NNP"), {get("MXELNP"), ints("MNELNP"), ints("MELNP")},
               ints("MELEX"), ints("MNPEX"), -kPrint, ierr);
        EXPECT_EQ(ierr, 0);
    }
    int limit() {
        int ierr = 0;
        LIMSTR(iw, store(), index("MFIRST"), index("MLAST"), kPrint, ierr);
        return ierr;
    }
    std::vector<Word> first(std::string_view name, std::int64_t n) {
        const auto s = ints(name);
        return {s.begin(), s.begin() + n};
    }
    std::vector<double> first_reals(std::string_view name, std::int64_t n) {
        std::vector<double> v;
        for (std::int64_t k = 1; k <= n; ++k) v.push_back(reals(name)[k]);
        return v;
    }
    void set_real(std::string_view name, std::int64_t k, double v) { reals(name).set(k, v); }
    bool properties_booked = false;

    Word& word(std::string_view name, std::int64_t k) { return ints(name)[static_cast<std::size_t>(k - 1)]; }
};

}  // namespace korvane::testing
