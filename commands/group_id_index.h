// The groups by their ids for commands that look up many group ids: what
// GRPFIN gives (the first group i of 1..N that has members and whose
// IOWN(IPTR(i)) is the id; 0 for none or an id <= 0), from a table made once
// instead of a pass over the groups for each id.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "datastore/lists.h"
#include "datastore/work_array.h"

namespace korvane {

class GroupIdIndex {
public:
    GroupIdIndex(ConstIntArray iptr, ConstIntArray iown, std::int64_t n) {
        n = std::min(n, static_cast<std::int64_t>(iptr.size()) - 1);
        first_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
        for (std::int64_t i = 1; i <= n; ++i) {
            if (NINLST(i, iptr) < 1) continue;
            const std::int64_t p = iw_at(iptr, i);
            if (p < 1 || p > static_cast<std::int64_t>(iown.size())) continue;
            first_.emplace(iw_at(iown, p), i);  // the first group of an id stays
        }
    }
    std::int64_t find(std::int64_t id) const {
        if (id <= 0) return 0;
        const auto it = first_.find(id);
        return it == first_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<std::int64_t, std::int64_t> first_;
};

}  // namespace korvane
