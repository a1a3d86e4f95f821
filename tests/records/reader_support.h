// Setting up the free-format reader on a text for tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "datastore/units.h"
#include "records/free_format.h"

namespace korvane::testing {

// Opens the reader on the in-memory source holding text (lines end at '\n'),
// with the record reader's settings unless told otherwise, and reads the
// first line.
inline void read_text(std::string_view text, int nchlin = 132, int ncmtch = 8) {
    int ierr = 0;
    FIIOPN(nchlin, ncmtch, kMemoryUnit, -1, -1, ierr);
    ASSERT_EQ(ierr, 0);
    ASSERT_TRUE(FIIMEM(text));
    FIIRL2();
}

// The items of the current line, each as kind:value, in the record reader's
// order of tests (integer, real, word, text item).
inline std::string items() {
    std::string out;
    for (;;) {
        if (FIIEOL()) break;
        if (!out.empty()) out += ' ';
        if (FIIINT()) {
            out += "I:" + std::to_string(FIIIVL());
        } else if (FIIREA()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "R:%.17g", FIIRVL());
            out += buf;
        } else if (FIIWRD()) {
            out += "W:" + fii().word;
        } else if (FIINX2()) {
            std::string t = FIIRST(132);
            while (!t.empty() && t.back() == ' ') t.pop_back();
            out += "T:" + t;
        } else {
            out += "C";
            break;
        }
    }
    return out;
}

}  // namespace korvane::testing
