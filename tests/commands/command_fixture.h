// A main work array as the driver leaves it before the command steps: the
// parameter store, the record store booked first, then a small model booked
// by hand (nodes, two-node or longer elements, one load case).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "commands/proses.h"
#include "datastore/named_arrays.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "support/main_array.h"
#include "workers/element_lists.h"

namespace korvane::testing {

struct CommandModel : MainArray {
    static constexpr std::int64_t kStore = 4000;

    CommandModel() : MainArray(400000) {
        for (std::string_view name : {"MNUMB", "MFIRST", "MLAST"}) book(name, kIdentifierSlots);
        book("SCRTCH", kStore, "RE");
        unit_capture(kPrint);
        unit_capture(kTerminalOut);
    }
    ~CommandModel() {
        unit_take(kPrint);
        unit_take(kTerminalOut);
    }

    // Books an array cleared (the work array is not cleared on booking).
    std::int64_t book(std::string_view name, std::int64_t len, std::string_view type = "IN") {
        const std::int64_t pos = MainArray::book(name, len, type);
        if (type == "RE") {
            const RealView r = reals(name);
            for (std::int64_t k = 1; k <= r.size(); ++k) r.set(k, 0.0);
        } else {
            for (Word& w : ints(name)) w = 0;
        }
        return pos;
    }

    IntArray index(std::string_view name) { return ints(name); }
    RealView store() { return reals("SCRTCH"); }

    // Appends one record to the store (and its end mark).
    void record(std::string_view name, std::initializer_list<double> values) {
        std::vector<double> v(values);
        int ierr = 0;
        PUTREC(name, v, static_cast<int>(v.size()), next, {store(), index("MNUMB"), index("MFIRST"), index("MLAST")},
               kStore, ierr);
        ASSERT_EQ(ierr, 0) << name;
        store().set(next, 0.0);
        store().set(next + 1, 0.0);
    }

    // Nodes with external ids IDS; elements by their internal node lists,
    // external ids 101, 102, ...; NLDCS load cases of zero loads.
    void model(std::initializer_list<Word> node_ids,
               std::initializer_list<std::initializer_list<Word>> elements, int nldcs = 1,
               int mxelnp = 4) {
        const auto nnp = static_cast<std::int64_t>(node_ids.size());
        const auto nel = static_cast<std::int64_t>(elements.size());
        std::int64_t nwords = 0;
        for (const auto& e : elements) nwords += static_cast<std::int64_t>(e.size());
        put({{"NNP", static_cast<std::int32_t>(nnp)},
             {"NEL", static_cast<std::int32_t>(nel)},
             {"NLDCS", nldcs},
             {"MXELNP", mxelnp},
             {"NWMNPC", static_cast<std::int32_t>(nwords)}});
        book("MNPEX", nnp);
        book("NBOUN", 6 * nnp);
        book("MNELNP", nnp);
        book("MELNP", nnp * mxelnp);
        book("TCOORD", 3 * nnp, "RE");
        book("CONLOA", 6 * nnp * nldcs, "RE");
        book("MELEX", nel);
        book("MELTYP", nel);
        book("MPMNPC", nel + 1);
        book("MNPC", std::max<std::int64_t>(nwords, 1));
        book("MELFIX", std::max<std::int64_t>(nwords, 1));
        std::int64_t i = 0;
        for (Word id : node_ids) ints("MNPEX")[static_cast<std::size_t>(i++)] = id;
        std::int64_t e = 0;
        std::int64_t w = 0;
        ints("MPMNPC")[0] = 1;
        for (const auto& el : elements) {
            ints("MELEX")[static_cast<std::size_t>(e)] = static_cast<Word>(101 + e);
            ints("MELTYP")[static_cast<std::size_t>(e)] = el.size() == 2 ? 15 : 24;
            for (Word n : el) ints("MNPC")[static_cast<std::size_t>(w++)] = n;
            ints("MPMNPC")[static_cast<std::size_t>(++e)] = static_cast<Word>(w + 1);
        }
        RealView c = reals("CONLOA");
        for (std::int64_t k = 1; k <= c.size(); ++k) c.set(k, 0.0);
    }

    // Runs the command steps; returns the status.
    int run() {
        int ierr = 0;
        const IntArray mfirst = index("MFIRST");
        const IntArray mlast = index("MLAST");
        PROSES(iw, RealView(iw), mfirst, mlast, store(), mstru(), kPrint, ierr);
        return ierr;
    }

    std::vector<Word> words(std::string_view name) {
        const auto s = ints(name);
        return {s.begin(), s.end()};
    }

    std::int64_t next = 1;
};

}  // namespace korvane::testing
