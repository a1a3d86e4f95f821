#include "foreign/staad_commands.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/control_records.h"
#include "records/free_format.h"

namespace korvane {
namespace {

// Room of the item lists with which the command search reads UNIT lines.
constexpr std::size_t kSearchItems = 10'000;

std::string padded(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, std::min(s.size(), width)));
    out.resize(width, ' ');
    return out;
}

// The first n characters of a and b (blank padded) are the same.
bool same_start(std::string_view a, std::string_view b, int n) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::max(n, 0)); ++i) {
        const char ca = i < a.size() ? a[i] : ' ';
        const char cb = i < b.size() ? b[i] : ' ';
        if (ca != cb) return false;
    }
    return true;
}

// The text of the item at the cursor when it is a word or another text item
// (the cursor moves past it); false for a number, a comment or the end of
// the line.
bool text_at_cursor(std::string& text, int width) {
    if (FIIWRD()) {
        text = FIITXT(width);
        return true;
    }
    if (FIINX2()) {
        text = FIIRST(width);
        return true;
    }
    return false;
}

// The failure of STAD_RDMIX: its routine line has no closing stars, and an
// empty line ends it.
void rdmix_error(int lpu, int& ierr, int room = -1) {
    text_line(lpu, "");
    text_line(lpu, "  *** ERROR IN STAD_RDMIX");
    if (room >= 0) detail_line(lpu, "   More items on the line than room for  :", room);
    text_line(lpu, "");
    --ierr;
}

}  // namespace

void STAD_OPEN(int lu, int lpu, int& ierr) {
    if (lu < 1) return;
    unit_rewind(lu);
    int ier = 0;
    FIIOPN(132, 8, lu, lpu, lpu > 0 ? -lpu : -1, ier);
    if (ier != 0) {
        fail(lpu, "STAD_OPEN", ierr);
        return;
    }
    FIISET(1, 12);
    FIISC1('*');
    FIISCH(' ', 3);
    FIISET(lu, 1);
    FIIREW();
}

void STAD_FNDCMD(std::string_view cmd1, int& len1, std::string_view cmd2, int len2,
                 std::span<std::string> units, std::string_view /*direction*/, int lu, int lpu,
                 int& ierr) {
    if (lu < 1) return;
    const auto unknown = [&] {
        unit_write_line(lpu, "");
        unit_write_line(lpu, std::string("  *** Unknown identificator: ")
                                 .append(cmd1.substr(0, static_cast<std::size_t>(LENCHR(cmd1)))));
        --ierr;
    };
    std::vector<int> kinds;
    std::vector<double> values;
    std::vector<std::string> texts;

    std::string word;
    std::string second;
    for (;;) {
        word.assign(kStadTextWidth, ' ');
        FIIRL2();
        if (FIIEOD()) {
            len1 = 0;
            return;
        }
        if (FIISTA() != 0) return unknown();
        if (FIIEOL()) continue;
        if (!text_at_cursor(word, kStadTextWidth)) continue;

        if (word.compare(0, 4, "UNIT") == 0) {
            if (texts.empty()) {
                kinds.resize(kSearchItems);
                values.resize(kSearchItems);
                texts.resize(kSearchItems);
            }
            FIIBCK();
            int nitem = kStadAllItems;
            std::string first;
            int ier = 0;
            STAD_RDMIX(nitem, kinds, values, texts, first, lu, lpu, ier);
            if (ier != 0) return unknown();
            Stad_Units(nitem, texts, units, lpu, ier);
            if (ier != 0) return unknown();
        }

        if (!same_start(cmd1, word, len1)) continue;
        if (len2 <= 0) return;
        if (FIIEOL()) continue;
        if (!text_at_cursor(second, std::max(len2, 32))) continue;
        if (same_start(cmd2, second, len2)) return;
    }
}

void STAD_RDMIX(int& nitem, std::span<int> kinds, std::span<double> values,
                std::span<std::string> texts, std::string& first_word, int lu, int lpu, int& ierr) {
    first_word.assign(kStadTextWidth, ' ');
    const bool all_items = nitem == kStadAllItems;
    if (lu < 1) return;
    const std::size_t room = std::min({kinds.size(), values.size(), texts.size()});

    FIIRL3();
    if (FIISTA() != 0) return rdmix_error(lpu, ierr);
    std::size_t c = 0;
    for (;;) {
        if (FIIEOD()) {
            nitem = -1;
            return;
        }
        if (FIIEOL()) {
            // A last item "-" continues the line on the next one.
            if (c >= 1 && same_start(texts[c - 1], "- ", 2)) {
                texts[c - 1].assign(kStadTextWidth, ' ');
                kinds[c - 1] = 0;
                --c;
                FIIRL3();
                if (FIISTA() != 0) return rdmix_error(lpu, ierr);
                continue;
            }
            nitem = static_cast<int>(c);
            return;
        }
        int kind = 3;
        double value = 0.0;
        std::string text;
        if (!next_mixed_item(kStadTextWidth, kind, value, text)) {
            nitem = static_cast<int>(c);  // a comment ends the line
            return;
        }
        if (c == room) return rdmix_error(lpu, ierr, static_cast<int>(room));
        kinds[c] = kind;
        values[c] = value;
        texts[c] = std::move(text);
        ++c;
        if (!all_items && kinds[0] == 3) {
            first_word = texts[0];
            nitem = 0;
            return;
        }
    }
}

void Stad_Units(int nitem, std::span<const std::string> texts, std::span<std::string> units, int lpu,
                int& ierr) {
    if (nitem < 1 || texts.empty() || !same_start(texts[0], "UNIT", 4))
        return fail_set(lpu, "Stad_Units", ierr);
    const auto choose = [](std::string_view item, std::string& word,
                           std::span<const std::array<std::string_view, 2>> table) {
        for (const auto& [start, value] : table) {
            if (same_start(item, start, 2)) {
                word = padded(value, kStadUnitWidth);
                return;
            }
        }
    };
    static constexpr std::array<std::array<std::string_view, 2>, 4> kLength = {
        {{"ME", "METER"}, {"MM", "MM"}, {"CM", "CM"}, {"IN", "INCHE"}}};
    static constexpr std::array<std::array<std::string_view, 2>, 4> kForce = {
        {{"NE", "NEWTON"}, {"KN", "KN"}, {"MN", "MN"}, {"KG", "KG"}}};
    if (nitem >= 2 && texts.size() >= 2 && !units.empty()) choose(texts[1], units[0], kLength);
    if (nitem >= 3 && texts.size() >= 3 && units.size() >= 2) choose(texts[2], units[1], kForce);
}

int STAD_CMDCHK(std::string_view word1, std::string_view word2, int len1, int len2, int lu) {
    if (lu < 1) return 0;
    int ierr = 0;
    STAD_OPEN(lu, 0, ierr);
    if (ierr != 0) return 0;
    FIIREW();
    std::array<std::string, 5> units = {padded("METER", kStadUnitWidth), padded("KN", kStadUnitWidth),
                                        padded("KG", kStadUnitWidth), padded("S", kStadUnitWidth),
                                        padded("", kStadUnitWidth)};
    int found = len1;
    STAD_FNDCMD(word1, found, word2, len2, units, "Forward", lu, 0, ierr);
    FIIREW();
    return ierr == 0 && found != 0 ? -1 : 0;
}

}  // namespace korvane
