// Looking up an id given as a 64-bit number (a value of an input record) in
// an index of the model's 32-bit ids, built already or at the first look-up:
// a value beyond the 32-bit range is no id of the model.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "datastore/lists.h"
#include "datastore/work_array.h"

namespace korvane {

// The position of ID in INDEX; 0 when it is not there or does not fit 32 bits.
inline std::int64_t find_id(const IdPositionIndex& index, std::int64_t id) {
    if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) return 0;
    return index.find(static_cast<Word>(id));
}

// find_id over the first N ids of a list, indexed at the first look-up of an
// id that fits 32 bits (a list never searched is never indexed). N must not
// exceed the list.
class LazyIdIndex {
public:
    LazyIdIndex(ConstIntArray ids, std::int64_t n) : ids_(ids), n_(n) {}
    std::int64_t find(std::int64_t id) {
        if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) return 0;
        if (!index_) index_.emplace(ids_, n_);
        return index_->find(static_cast<Word>(id));
    }

private:
    ConstIntArray ids_;
    std::int64_t n_;
    std::optional<IdPositionIndex> index_;
};

}  // namespace korvane
