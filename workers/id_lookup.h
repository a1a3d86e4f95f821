// Looking up an id given as a 64-bit number (a value of an input record) in
// an index of the model's 32-bit ids: a value beyond the 32-bit range is no
// id of the model.
#pragma once

#include <cstdint>
#include <limits>

#include "datastore/lists.h"
#include "datastore/work_array.h"

namespace korvane {

// The position of ID in INDEX; 0 when it is not there or does not fit 32 bits.
inline std::int64_t find_id(const IdPositionIndex& index, std::int64_t id) {
    if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) return 0;
    return index.find(static_cast<Word>(id));
}

}  // namespace korvane
