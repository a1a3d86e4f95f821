#include "datastore/message_output.h"

#include <algorithm>

#include "datastore/text_utils.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::int64_t kHeaderWords = 10;  // the text starts at word 11
constexpr std::int32_t kBlankCode = 32;
constexpr std::int32_t kLineFeed = 10;

// Word k (1-based) of the buffer.
std::int32_t& word(std::span<std::int32_t> iu, std::int64_t k) {
    return iu[static_cast<std::size_t>(k - 1)];
}

// The last word of the buffer's text area, or 0 when IU is no message
// buffer. The capacity in word 2 is trusted only as far as the array goes.
std::int64_t buffer_end(std::span<std::int32_t> iu) {
    if (iu.size() < static_cast<std::size_t>(kHeaderWords)) return 0;
    if (word(iu, 1) != kMessageBufferMark || word(iu, 2) <= 100) return 0;
    return std::min<std::int64_t>(word(iu, 2), static_cast<std::int64_t>(iu.size()));
}

void store(std::span<std::int32_t> iu, std::int64_t end, int icode, std::string_view text) {
    const std::int32_t status = word(iu, 3);
    const bool start = (icode < 0 && status >= 0) || (icode > 0 && status == 0);
    const bool append = (icode < 0 && status < 0) || (icode > 0 && status > 0);
    if (!start && !append) return;

    std::int64_t next = word(iu, 5);
    const bool positions_ok = word(iu, 4) == kHeaderWords + 1 && next >= kHeaderWords + 1 &&
                              next <= end + 1;
    const bool fresh = start || !positions_ok;
    if (fresh) {
        // A new text: every word of the area reads as a blank behind it.
        for (std::int64_t k = kHeaderWords + 1; k <= end; ++k) word(iu, k) = kBlankCode;
        word(iu, 4) = static_cast<std::int32_t>(kHeaderWords + 1);
        next = kHeaderWords + 1;
    }
    if (start) word(iu, 3) = icode;

    bool cut = false;
    auto put = [&](std::int32_t code) {
        if (next > end) {
            cut = true;
            return;
        }
        word(iu, next++) = code;
    };
    if (!fresh) put(kLineFeed);
    const auto n = static_cast<std::size_t>(LENCHR(text));
    for (std::size_t i = 0; i < n && !cut; ++i) put(static_cast<unsigned char>(text[i]));
    word(iu, 5) = static_cast<std::int32_t>(next);
    if (cut) word(iu, 3) = kMessageBufferFull;
}

void fetch(std::span<std::int32_t> iu, std::int64_t end, std::string& text) {
    const std::int64_t first = word(iu, 4);
    const std::int64_t next = word(iu, 5);
    std::string stored;
    if (first >= kHeaderWords + 1 && next >= first && next <= end + 1) {
        stored.reserve(static_cast<std::size_t>(next - first));
        for (std::int64_t k = first; k < next; ++k)
            stored.push_back(static_cast<char>(static_cast<unsigned char>(word(iu, k) & 0xFF)));
    }
    set_text(text, stored);
}

void message(std::span<std::int32_t> iu, int icode, std::string_view text, std::string* out,
             std::string_view mode) {
    if (iu.empty()) return;
    if (iu[0] >= 1) {
        put_message_line(iu[0], icode, text, mode);
        return;
    }
    const std::int64_t end = buffer_end(iu);
    if (end == 0 || mode.empty()) return;
    const char m = mode[0];
    if (m == 'S' || m == 's') {
        store(iu, end, icode, text);
    } else if ((m == 'F' || m == 'f') && out != nullptr) {
        fetch(iu, end, *out);
    }
}

}  // namespace

void put_message_line(int unit, int /*icode*/, std::string_view text, std::string_view /*mode*/) {
    if (unit <= 0) return;
    unit_write_line(unit, text.substr(0, static_cast<std::size_t>(LENCHR(text))));
}

void put_message_line(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode) {
    message(iu, icode, text, &text, mode);
}

void put_message_line(std::span<std::int32_t> iu, int icode, std::string_view text,
                      std::string_view mode) {
    message(iu, icode, text, nullptr, mode);
}

void TXTOUT(int unit, int icode, std::string_view text, std::string_view mode) {
    put_message_line(unit, icode, text, mode);
}

void TXTOUT(std::span<std::int32_t> iu, int icode, std::string& text, std::string_view mode) {
    put_message_line(iu, icode, text, mode);
}

void TXTOUT(std::span<std::int32_t> iu, int icode, std::string_view text, std::string_view mode) {
    put_message_line(iu, icode, text, mode);
}

}  // namespace korvane
