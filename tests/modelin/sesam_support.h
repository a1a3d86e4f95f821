// SESAM interface files for the tests of the SESAM reader: cards written in
// the real layout (name in columns 1-8, four values in 16-column fields,
// continuation lines), read into a record store of the test's own by the
// record reader, the counts put into MSTRU by hand, the model arrays booked
// by SESMAN.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "modelin/booking.h"
#include "support/main_array.h"
#include "support/test_record_stores.h"

namespace korvane::testing {

// One card: NAME with its values, four to a line.
inline std::string card(std::string_view name, const std::vector<double>& values) {
    std::string s(name);
    s.resize(8, ' ');
    int k = 0;
    for (double v : values) {
        if (k > 0 && k % 4 == 0) s += "\n        ";
        char buf[32];
        std::snprintf(buf, sizeof buf, "%16.8E", v);
        s += buf;
        ++k;
    }
    return s + "\n";
}
inline std::string card(std::string_view name, std::initializer_list<double> values) {
    return card(name, std::vector<double>(values));
}

// A record store read from SESAM text: the store of the record reader,
// seen the way the SESAM tests use it.
class SesamStore {
public:
    explicit SesamStore(std::size_t capacity = 200000) : store_(static_cast<std::int64_t>(capacity)) {}

    // Reads TEXT as one file; returns READIN's status.
    int read(std::string_view text) { return store_.read(text); }
    RealView recs() { return store_.view(); }
    std::vector<Word>& mfirst() { return store_.mfirst; }
    std::vector<Word>& mlast() { return store_.mlast; }
    int count(std::string_view name) const { return store_.count(name); }

private:
    TextStore store_;
};

// A model booked for a SESAM store: the counts from the store's records
// (what the sizing pass counts, generously), then SESMAN.
struct SesamModel {
    explicit SesamModel(std::int64_t words = 4'000'000) : m(words) {
        m.put({{"MXGEPR", 99}, {"MXMAPR", 158}, {"MXTPEL", 3}, {"MXADPR", 3}, {"MXHYDP", 7},
               {"MXICEGPR", 40}, {"MXBLDPRP", 201}, {"MXBLDGEN", 10}, {"NBLDPROP", 30},
               {"MXWLDLIN", 3}, {"MxSoilXD", 20}, {"MxSprDmp", 1}, {"IDPROG", 10}});
    }
    // The counts of the store, then the booking. EXTRA overrides a count.
    void book(SesamStore& s, const std::vector<std::pair<std::string_view, std::int32_t>>& extra = {}) {
        const auto n = [&](std::string_view name) { return s.count(name); };
        const int nel = n("GELMNT1");
        m.put({{"NNP", n("GNODE")},
               {"NEL", nel},
               {"NMA", n("MISOSEL") + n("MISOPL") + n("AMATRIX") + 4 * n("MSHGLSP") +
                           n("MGSPRNG") + n("MGDAMP") + n("MISOIEP") + n("MREF") + n("MGMASS") +
                           n("MATERIAL")},
               {"NGE", n("GPIPE") + n("GBOX") + n("GIORH") + n("GBEAMG") + n("GELTH") +
                           n("GLSEC") + n("GCHAN") + n("GBARM") + n("GUSYI")},
               {"NLC", n("GUNIVEC")},
               {"NTRANS", n("BNTRCOS")},
               {"NECC", n("GECCEN")},
               {"NBLFIX", n("BELFIX")},
               {"NWMNPC", 8 * nel},
               {"MXELNP", 8},
               {"NLDCS", 6}});
        for (const auto& [name, v] : extra) m.put(name, v);
        int ierr = 0;
        SESMAN(m.iw, RealView(m.iw), m.mstru(), kPrint, ierr);
        ASSERT_EQ(ierr, 0);
    }
    MainArray m;
};

}  // namespace korvane::testing
