#include "datastore/page_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace korvane {

void copy_pages(const Word* src, Word* dst, std::int64_t n) noexcept {
    constexpr std::int64_t kPageWords = fresh::kPlainPage / sizeof(Word);
    static constexpr Word kZeros[kPageWords] = {};
    if (n <= 0) return;
    const auto zero = [](const Word* p, std::int64_t len) {
        return std::memcmp(p, kZeros, static_cast<std::size_t>(len) * sizeof(Word)) == 0;
    };
    const fresh::UntouchedPages src_pages(src, n);
    std::optional<fresh::UntouchedPages> dst_pages;
    const auto target_zero = [&](const Word* p, std::int64_t len) {
        if (!dst_pages) dst_pages.emplace(dst, n);
        return dst_pages->untouched(p, len) || zero(p, len);
    };
    // Words up to the target's next page boundary first.
    const auto into_page =
        static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(dst) % fresh::kPlainPage / sizeof(Word));
    std::int64_t len = kPageWords - into_page;
    for (std::int64_t k = 0; k < n; k += len, len = kPageWords) {
        len = std::min(len, n - k);
        const auto bytes = static_cast<std::size_t>(len) * sizeof(Word);
        if (src_pages.untouched(src + k, len)) {
            // Zeros to copy: only a target holding data needs them.
            if (!target_zero(dst + k, len)) std::memset(dst + k, 0, bytes);
            continue;
        }
        if (zero(src + k, len) && target_zero(dst + k, len)) continue;
        std::memmove(dst + k, src + k, bytes);
    }
}

}  // namespace korvane
