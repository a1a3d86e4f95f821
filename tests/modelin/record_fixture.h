// A record store read from a text by the record reader, as the file dialogue
// leaves it for the model readers: the records of the text, the index arrays
// and views of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "datastore/units.h"
#include "datastore/work_array.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "support/temp_dir.h"

namespace korvane::testing {

inline constexpr int kRecordUnit = 31;

struct TextStore {
    // Reads TEXT into a store of CAPACITY reals.
    explicit TextStore(std::string_view text, std::int64_t capacity = 20000)
        : recs(static_cast<std::size_t>(capacity), 0.0),
          mnumb(kIdentifierSlots, 0),
          mfirst(kIdentifierSlots, 0),
          mlast(kIdentifierSlots, 0) {
        TempDir dir;
        const std::string path = dir.write("records.fem", text);
        unit_close(kRecordUnit);
        EXPECT_EQ(unit_open_text(kRecordUnit, path, OpenStatus::Old), 0);
        std::int64_t next = 1;
        int nlines = 0;
        int ierr = 0;
        READIN("records.fem", mnumb, mfirst, mlast, next, view(), 1, nlines, -1, -1, kRecordUnit,
               ierr);
        EXPECT_EQ(ierr, 0) << "reading the records";
        unit_close(kRecordUnit);
    }
    RealView view() { return RealView(std::span<double>(recs)); }

    std::vector<double> recs;
    std::vector<Word> mnumb, mfirst, mlast;
};

}  // namespace korvane::testing
