// Page counts of the work array's memory for the tests of its page advice:
// which plain pages of a large page the system has given memory to, and
// which advice the process gave for a page.
#pragma once

#include <cstdint>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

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

// The page advice the process has given, as the system keeps it for each
// stretch of its memory (read once, from /proc/self/smaps on Linux): what
// the program asked for, whatever the system then granted. Large: large
// pages wanted; Plain: no large pages; None: no advice; Unknown: the system
// does not tell, or the address lies in no stretch it listed.
enum class PageAdvice { Unknown, None, Large, Plain };
inline std::ostream& operator<<(std::ostream& out, PageAdvice a) {
    constexpr const char* kNames[] = {"unknown", "no advice", "large pages", "plain pages"};
    return out << kNames[static_cast<int>(a)];
}

class PageAdviceMap {
public:
    PageAdviceMap() {
        std::ifstream in("/proc/self/smaps");
        std::string line;
        while (std::getline(in, line)) {
            std::uintptr_t begin = 0, end = 0;
            if (stretch_of(line, begin, end)) {
                stretches_.push_back({begin, end, PageAdvice::None});
            } else if (line.starts_with("VmFlags:") && !stretches_.empty()) {
                const std::string flags = line.substr(8) + " ";
                if (flags.find(" hg ") != std::string::npos) stretches_.back().advice = PageAdvice::Large;
                if (flags.find(" nh ") != std::string::npos) stretches_.back().advice = PageAdvice::Plain;
            }
        }
    }
    bool known() const { return !stretches_.empty(); }
    PageAdvice at(const void* p) const {
        const auto a = reinterpret_cast<std::uintptr_t>(p);
        for (const Stretch& s : stretches_)
            if (s.begin <= a && a < s.end) return s.advice;
        return PageAdvice::Unknown;
    }

private:
    struct Stretch {
        std::uintptr_t begin, end;
        PageAdvice advice;
    };
    // A line "begin-end perms ..." that opens a stretch (hexadecimal bounds).
    static bool stretch_of(std::string_view line, std::uintptr_t& begin, std::uintptr_t& end) {
        const std::size_t dash = line.find('-'), blank = line.find(' ');
        if (dash == 0 || dash == std::string_view::npos || blank == std::string_view::npos || dash > blank) return false;
        const auto hex = [](std::string_view t, std::uintptr_t& v) {
            if (t.empty()) return false;
            v = 0;
            for (const char c : t) {
                const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
                if (d < 0) return false;
                v = v * 16 + static_cast<std::uintptr_t>(d);
            }
            return true;
        };
        return hex(line.substr(0, dash), begin) && hex(line.substr(dash + 1, blank - dash - 1), end);
    }
    std::vector<Stretch> stretches_;
};

}  // namespace korvane::testing
