// Page counts of the work array's memory for the tests of its page advice:
// which plain pages of a large page the system has given memory to.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane::testing {

inline constexpr std::int64_t kPlainPageWords = 1024;                // 4096 bytes
inline constexpr std::int64_t kLargePageWords = 512 * kPlainPageWords;  // 2 MiB

// The first word of IW on a large-page boundary (IW must hold one).
inline Word* first_large_page(IntArray iw) {
    const auto into = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(iw.data()) %
                                                (kLargePageWords * sizeof(Word)) / sizeof(Word));
    return iw.data() + (into == 0 ? 0 : kLargePageWords - into);
}

// The plain pages in of the large page from FROM; -1 where the system does
// not tell.
inline std::int64_t plain_pages_in(const Word* from) {
    const fresh::UntouchedPages pages(from, kLargePageWords);
    std::int64_t in = 0;
    for (std::int64_t k = 0; k < kLargePageWords; k += kPlainPageWords)
        in += pages.untouched(from + k, kPlainPageWords) ? 0 : 1;
    return pages.known() ? in : -1;
}

}  // namespace korvane::testing
