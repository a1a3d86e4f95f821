// The private work space of the STAAD reader (reader_work_space.h), with a
// STAAD file on the structure unit and the passes run through; the load and
// swap questions are answered on a terminal of their own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datastore/units.h"
#include "foreign/staad/staad_reader.h"
#include "foreign/structure_file.h"
#include "support/reader_work_space.h"

namespace korvane::testing {

class StaadWorkSpace : public ReaderWorkSpace {
protected:
    StaadWorkSpace() : ReaderWorkSpace(4'000'000) {}

    // Reads TEXT as a STAAD file with the answers (loads, swap); the status.
    // INDEX_LINES false: the line reader reads every line.
    int read(std::string_view text, std::string answers = "y\nn\n", bool index_lines = true) {
        open_structure_text(dir_, text);
        unit_take(kPrint);
        unit_take(kLto);
        open_work_space();
        answer(std::move(answers));
        int ierr = 0;
        FrameContext c;
        c.lti = kTerminalIn;
        c.lto = kLto;
        c.lpu = kPrint;
        c.lru = kLru;
        staad_passes(ws_, RealView(ws_), c, index_lines, ierr);
        return ierr;
    }
};

// Values compared within a relative REL.
inline void expect_near(const std::vector<double>& got, const std::vector<double>& want, const std::string& what,
                        double rel = 1e-9) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], want[k], rel * (1.0 + std::abs(want[k]))) << what << " value " << k + 1;
}

}  // namespace korvane::testing
