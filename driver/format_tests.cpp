#include "driver/format_tests.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "datastore/units.h"
#include "records/control_records.h"
#include "records/free_format.h"

// The card tests of the foreign readers.
#include "foreign/abaqus_scan.h"
#include "foreign/sacs_cards.h"
#include "foreign/staad_commands.h"

namespace korvane {
namespace {

bool upper_letter(char c) { return c >= 'A' && c <= 'Z'; }
char fold(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string pad(std::string_view s, std::size_t width) {
    std::string out(s.substr(0, std::min(s.size(), width)));
    out.resize(width, ' ');
    return out;
}

// One pass over the file on LUN: the first items of its lines are tested
// against NAMES; found[k] tells whether some line begins with NAMES[k]. The
// pass ends early once DONE says that the answer is known. The file is left
// rewound.
template <std::size_t N, class Done>
std::array<bool, N> scan_first_items(int lun, const std::array<std::string_view, N>& names,
                                     Done done) {
    std::array<bool, N> found{};
    int status = 0;
    INIFII(lun, -1, status);
    if (status == 0) {
        std::array<std::string, N> keys;
        for (std::size_t k = 0; k < N; ++k) keys[k] = pad(names[k], 16);
        std::string item;
        // Lines whose first item can find nothing new are passed over where
        // the unit holds them: a line that begins with a digit, a sign or a
        // point has no item that begins with a letter, and a word (looked
        // at as FIIWRD and FIITXT take it) that is no name or a name found
        // already changes nothing. Any other line is read and looked at.
        const bool letter_names = std::all_of(names.begin(), names.end(), [](std::string_view s) {
            return !s.empty() && s.size() < 16 && upper_letter(s[0]) &&
                   std::all_of(s.begin(), s.end(), [](char c) { return upper_letter(c) || (c >= '0' && c <= '9'); });
        });
        auto take = [&](std::string_view raw) {
            const char* t = raw.data();
            const char* const stop = t + raw.size();
            while (t != stop && (*t == ' ' || *t == '\t')) ++t;
            if (t == stop) return false;
            const char c = *t;
            if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') return true;
            if (!upper_letter(fold(c))) return false;
            const char* const word = t;
            while (t != stop && (upper_letter(fold(*t)) || (*t >= '0' && *t <= '9'))) ++t;
            if (t - word > 32 || (t != stop && *t != ' ' && *t != '\t')) return false;
            // The word's first 16 characters, folded and blank padded, equal
            // a name's key exactly when the word is that name folded: a name
            // is shorter than 16 and holds no blank, the word neither.
            const auto length = static_cast<std::size_t>(t - word);
            for (std::size_t k = 0; k < N; ++k) {
                if (found[k] || names[k].size() != length) continue;
                std::size_t i = 0;
                while (i < length && fold(word[i]) == names[k][i]) ++i;
                if (i == length) return false;
            }
            return true;
        };
        for (;;) {
            if (letter_names) {
                FIIRL2_TAKING(take);
            } else {
                FIIRL2();
            }
            if (FIISTA() != 0 || FIIEOD()) break;
            if (!first_item(item)) continue;
            for (std::size_t k = 0; k < N; ++k)
                if (item == keys[k]) found[k] = true;
            if (done(found)) break;
        }
    }
    unit_rewind(lun);
    FIISET(0, 13);
    return found;
}

}  // namespace

bool SNFSES(int lun) {
    static constexpr std::array<std::string_view, 2> kNames = {"GNODE", "GELMNT1"};
    const auto found = scan_first_items(lun, kNames, [](const auto& f) { return f[0] || f[1]; });
    return found[0] || found[1];
}

bool SNFQOR(int lun) {
    static constexpr std::array<std::string_view, 6> kNames = {"NODE",     "BEAM",     "QUADSHEL",
                                                               "TRISHELL", "SPRNG2GR", "MEMBRANE"};
    auto answer = [](const std::array<bool, 6>& f) {
        return f[0] && std::any_of(f.begin() + 1, f.end(), [](bool b) { return b; });
    };
    return answer(scan_first_items(lun, kNames, answer));
}

bool SNFABA(int lun, int lto) {
    int status = 0;
    const int elsets = ABAKWCNT(pad("*ELSET", 13), lun, lto, status);
    const int sections = ABAKWCNT(pad("*BEAM SECTION", 14), lun, lto, status);
    const int shells = ABAKWCNT(pad("*SHELL SECTION", 14), lun, lto, status);
    return status == 0 && elsets + sections + shells > 0;
}

bool SNFSAC(int lun) {
    for (std::string_view key : {"SECT", "GRUP", "LOADCN"})
        if (SACFNDKEY(pad(key, 8), lun) != 0) return true;
    return false;
}

bool SNFSTD(int lun) {
    return STAD_CMDCHK(pad("JOINT", 13), pad("COORDINATES", 13), 5, 3, lun) != 0 ||
           STAD_CMDCHK(pad("MEMBER", 13), pad("INCIDENCES", 13), 3, 3, lun) != 0;
}

}  // namespace korvane
