// A structure file read into a booked model: the record store from a text,
// the counts put into MSTRU by hand (generous upper bounds, as the sizing
// pass gives them), the model arrays booked by SESMAN.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "modelin/booking.h"
#include "modelin/qor_reader.h"
#include "modelin/qor_records.h"
#include "support/main_array.h"
#include "support/test_record_stores.h"

namespace korvane::testing {

struct QorModel {
    // Counts of TEXT's records; EXTRA_NODES and EXTRA_ELEMENTS raise the load
    // strides NNPLOA and NELLOA above the counts.
    // WORDS is the size of the work array, CAPACITY that of the record store.
    explicit QorModel(std::string_view text, std::int64_t extra_nodes = 0,
                      std::int64_t extra_elements = 0, std::int64_t work_words = 4000000,
                      std::int64_t capacity = 20000)
        : store(text, capacity), model(work_words) {
        const auto n = [&](std::string_view name) {
            return count_records(KEYIDX(name), store.mfirst, store.mlast, store.view());
        };
        struct Words {
            std::string_view name;
            std::int64_t nodes;
        };
        static constexpr Words kElements[] = {
            {"BEAM", 2},     {"SPRNG2GR", 1}, {"MEMBRANE", 4}, {"QUADSHEL", 4}, {"TRISHELL", 3},
            {"TRISH6", 6},   {"SOLID8", 8},   {"SUPERELM", 0}, {"BUOYELEM", 1}, {"BUOYELM4", 4},
            {"LINESPRI", 4}, {"BLADE", 2},    {"HYDBODY1", 1}, {"HYDBODY2", 2}, {"HYDBODY3", 3},
            {"VESSEL", 2},   {"EQUIP_4N", 4}, {"EQUIP_1N", 1}, {"EQUIP_2N", 2}};
        std::int64_t nel = 0, words = 0;
        for (const Words& w : kElements) {
            nel += n(w.name);
            if (w.nodes > 0) {
                words += w.nodes * n(w.name);
            } else {
                walk_records(KEYIDX(w.name), store.mfirst, store.mlast, store.view(),
                             [&](const StoredRecord& r) {
                                 words += std::max<std::int64_t>(r.i64(2), 0);
                                 return true;
                             });
            }
        }
        std::int64_t nma = 0;
        for (std::string_view name : {"ELASTIC", "HYPELAST", "ELPLCURV", "AMATRIX", "MATERIAL",
                                      "SPRIDIAG", "SPRIFULL", "LSMAT", "HBODYDAT", "MISOIEP", "MREF"})
            nma += n(name);
        std::int64_t nge = 0;
        for (std::string_view name :
             {"PIPE", "BOX", "IHPROFIL", "PLTHICK", "GBEAMG", "LSECTION", "GENBEAM", "ARBITOPN",
              "BUOYGEO", "LSGEO", "BAR", "COMPOSIT", "LSBEAM", "WINGPROF", "GEOMETRY"})
            nge += n(name);
        std::set<std::int64_t> cases;
        for (std::string_view name : {"GRAVITY", "SHELPRES", "PRESSURE", "SHELLOAD", "BEAMLOAD",
                                      "NODELOAD", "LOAFIELD"})
            walk_records(KEYIDX(name), store.mfirst, store.mlast, store.view(),
                         [&](const StoredRecord& r) {
                             cases.insert(r.i64(1));
                             return true;
                         });
        const std::int64_t nnp = n("NODE");
        const bool arbitrary = n("ARBITOPN") + n("SURFARBI") > 0;
        model.put({{"MXGEPR", arbitrary ? 1000 : 99}, {"MXMAPR", 158}, {"MXTPEL", 3},
                   {"MXADPR", 3}, {"MXHYDP", 7}, {"MXICEGPR", 40}, {"MXBLDPRP", 201},
                   {"MXBLDGEN", 10}, {"NBLDPROP", 30}, {"MXWLDLIN", 3}, {"MxSoilXD", 20},
                   {"MxSprDmp", 1}, {"NWMPPD", 1}, {"IDPROG", 10}, {"iForm", 9}});
        const auto i32 = [](std::int64_t v) { return static_cast<std::int32_t>(v); };
        model.put({{"NNP", i32(nnp)}, {"NEL", i32(nel)}, {"NMA", i32(nma)}, {"NGE", i32(nge)},
                   {"NECC", i32(n("ECCENT"))}, {"NLC", i32(n("UNITVEC"))},
                   {"NTRANS", i32(n("NODTRANS"))}, {"NLDCS", i32(cases.size())},
                   {"NWMNPC", i32(words)}, {"MXELNP", 12},
                   {"NNPLOA", i32(nnp + extra_nodes)}, {"NELLOA", i32(nel + extra_elements)},
                   {"NNPZON", i32(extra_nodes)}, {"NELZON", i32(extra_elements)}});
    }

    // Books the arrays (SESMAN) and reads the model (QORSTR).
    int read() {
        int ierr = 0;
        SESMAN(model.iw, RealView(model.iw), model.mstru(), kPrint, ierr);
        EXPECT_EQ(ierr, 0) << "booking";
        if (ierr != 0) return ierr;
        QORSTR(model.iw, RealView(model.iw), store.mfirst, store.mlast, store.view(),
               model.mstru(), 1, kPrint, ierr);
        return ierr;
    }

    TextStore store;
    MainArray model;
};

}  // namespace korvane::testing
