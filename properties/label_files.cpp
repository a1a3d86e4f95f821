/*
 * Formats label blocks as text lines and sends them to a unit through TXTOUT. BCLABW and WRLABL
 * write a whole block in one call: head lines, a label per item, end line. NDVLAB writes one of
 * these stages per call, so its caller must go through modes 1, 2 and 3 in that order to get a
 * complete block. The item loops are bounded by the array lengths as well as by the given count,
 * so a count that is too large only ends the labels early.
 */
#include "properties/label_files.h"

#include <algorithm>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/message_output.h"

namespace korvane {
namespace {

// Each room is 256 less the fixed text in front: " BeginLabel", the line feed and " Heading " take
// 21 characters and leave 235; " NodeLabel" takes 10 and " ElementLabel" 13.
constexpr std::size_t kHeadRoom = 235;
constexpr std::size_t kNodeRoom = 246;
constexpr std::size_t kElementRoom = 243;

// TEXT without its trailing blanks.
std::string_view trimmed(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string cut(std::string text, std::size_t room) {
    if (text.size() > room) text.resize(room);
    return text;
}

void head_lines(std::string_view head, int iu) {
    std::string_view h = trimmed(head);
    if (h.empty()) h = "xx";
    TXTOUT(iu, 1, " BeginLabel\n Heading " + cut(std::string(h), kHeadRoom), "Store");
}

void end_line(int iu) { TXTOUT(iu, 1, " EndLabel", "Store"); }

}  // namespace

void BCLABW(std::int64_t nnp, ConstIntArray nboun, ConstIntArray mnpex, int iu, int& /*ierr*/) {
    head_lines(" Boundary Conditions", iu);
    const std::int64_t last = std::min({nnp, static_cast<std::int64_t>(mnpex.size()),
                                        static_cast<std::int64_t>(nboun.size()) / 6});
    for (std::int64_t i = 1; i <= last; ++i) {
        bool any = false;
        for (int k = 1; k <= 6; ++k) {
            const Word c = iw_at(nboun, 6 * (i - 1) + k);
            any = any || (c != 0 && c != 4 && c != 9);
        }
        // Codes 0 4 9 0 0 0 give no label; 0 4 1 0 0 0 give one, and it prints the 4 as well.
        if (!any) continue;
        const Word id = iw_at(mnpex, i);
        std::string text = " NodeLabel" + fmt::int_field(id, 8) + " Node " + fmt::int_field(id, 8) + " : ";
        for (int k = 1; k <= 6; ++k) text += fmt::int_field(iw_at(nboun, 6 * (i - 1) + k), 2);
        TXTOUT(iu, 1, text, "Store");
    }
    end_line(iu);
}

void WRLABL(std::string_view head, ConstIntArray ids, std::int64_t n, int ifmt, std::string_view key,
            ConstRealView values, std::int64_t nv, int iu, int& /*ierr*/) {
    head_lines(head, iu);
    std::string_view k = trimmed(key);
    if (k.empty()) k = "ElementValue";
    const int w = ifmt == 1 ? 8 : ifmt == 2 ? 9 : 10;
    const int d = ifmt == 1 ? 1 : ifmt == 2 ? 2 : 3;
    const std::int64_t shown = std::clamp<std::int64_t>(nv, 0, 9);
    const std::int64_t last = std::min(n, static_cast<std::int64_t>(ids.size()));
    for (std::int64_t i = 1; i <= last; ++i) {
        std::string text = fmt::int_field(iw_at(ids, i), 10) + "  " + std::string(k) + "  : ";
        for (std::int64_t j = 1; j <= shown; ++j) {
            // The stride is NV, not the number shown: with NV = 12, item 2 starts at value 13
            // although item 1 printed only values 1 to 9.
            const std::int64_t p = nv * (i - 1) + j;
            if (p > values.size()) break;
            text += fmt::fixed_field(values[p], w, d);
        }
        TXTOUT(iu, 1, " ElementLabel" + cut(std::move(text), kElementRoom), "Store");
    }
    end_line(iu);
}

void NDVLAB(std::string_view head, ConstIntArray ids, std::int64_t n, std::span<const std::string> texts,
            int mode, int iu, int& /*ierr*/) {
    if (mode == 1) return head_lines(head, iu);
    if (mode == 3) return end_line(iu);
    if (mode != 2) return;
    const std::int64_t last =
        std::min({n, static_cast<std::int64_t>(ids.size()), static_cast<std::int64_t>(texts.size())});
    for (std::int64_t i = 1; i <= last; ++i) {
        std::string_view t = trimmed(texts[static_cast<std::size_t>(i - 1)]);
        if (t.empty()) t = "NodeValue";
        // The ten-character id and the two blanks count towards the room, so 234 characters remain
        // for the item's own text.
        TXTOUT(iu, 1, " NodeLabel" + cut(fmt::int_field(iw_at(ids, i), 10) + "  " + std::string(t), kNodeRoom),
               "Store");
    }
}

}  // namespace korvane
