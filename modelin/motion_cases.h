// The load cases that prescribed motions name. A case may hold nothing but
// the motion of some nodes (a support settlement, a shaking table): it is a
// load case of the model all the same, so the readers give it a column after
// the cases of the load records, and the motion decoder and every writer
// find it there.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"

namespace korvane {

// The records that prescribe motions, in the order the motion decoder takes
// them within a case.
inline constexpr RecordId kMotionRecords[] = {"NODEDISP", "NODEVELO", "NODEACC",
                                              "SOILDISP", "SOILACC",  "BNDISPL"};

// The load-case number of motion record R: its value 1 (0 for a record
// without values).
inline std::int64_t motion_case(const StoredRecord& r) { return r.n() >= 1 ? r.i64(1) : 0; }

// Calls FN(keyword, record) for every motion record, keyword by keyword in
// the order above and each in store order. Stops at the first call that
// returns false; false then.
template <class Fn>
bool for_each_motion_record(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, Fn&& fn) {
    bool ok = true;
    for (RecordId name : kMotionRecords) {
        walk_records(name, mfirst, mlast, recs, [&](const StoredRecord& r) {
            ok = fn(name.name(), r);
            return ok;
        });
        if (!ok) return false;
    }
    return true;
}

}  // namespace korvane
