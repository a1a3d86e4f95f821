#include "records/line_splitters.h"

#include <algorithm>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/expression.h"

namespace korvane {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

struct Lists {
    std::span<int> ityp;
    std::span<double> rval;
    std::span<std::string> text;
    std::size_t room() const { return std::min({ityp.size(), rval.size(), text.size()}); }
};

// Stores one classified word; false when the lists are full.
bool store(int& nw, const Lists& l, std::string_view word, std::size_t max_word) {
    int kind = 0;
    double value = 0.0;
    word = word.substr(0, max_word);
    WRDNUM(word, static_cast<int>(word.size()), kind, value);
    if (kind == 0) return true;
    if (static_cast<std::size_t>(nw) >= l.room()) return false;
    const auto k = static_cast<std::size_t>(nw);
    ++nw;
    l.ityp[k] = kind;
    if (kind == 1) l.rval[k] = std::round(value);
    if (kind == 2) l.rval[k] = value;
    if (kind == 3) l.text[k] = std::string(word);
    return true;
}

void too_many(std::string_view routine, std::size_t room, int& ierr) {
    fmt::LineBuilder()
        .slash()
        .text("   Too many items on the line; the lists hold :")
        .i(static_cast<std::int64_t>(room), 8)
        .write(kTerminalOut);
    fail(kTerminalOut, routine, ierr);
}

void split(int& nw, const Lists& l, std::string_view line, int& ierr, bool remark,
           std::string_view routine) {
    const std::size_t max_word = remark ? 80 : 256;
    nw = 0;
    const auto end = static_cast<std::size_t>(LENCHR(line));
    std::size_t i = 0;
    while (i < end) {
        while (i < end && line[i] == ' ') ++i;
        if (i >= end) break;
        const std::size_t start = i;
        while (i < end && line[i] != ' ') {
            if (remark && line[i] == '!') {
                // The word being scanned is dropped; the remark is the last item.
                if (static_cast<std::size_t>(nw) >= l.room()) return too_many(routine, l.room(), ierr);
                const auto k = static_cast<std::size_t>(nw);
                ++nw;
                l.ityp[k] = 3;
                l.rval[k] = 0.0;
                l.text[k] = std::string(line.substr(i, std::min<std::size_t>(80, end - i)));
                return;
            }
            ++i;
        }
        if (!store(nw, l, line.substr(start, i - start), max_word))
            return too_many(routine, l.room(), ierr);
    }
}

}  // namespace

void LINWRD(int& nw, std::span<int> ityp, std::span<double> rval, std::span<std::string> text,
            std::string_view line, int& ierr) {
    split(nw, Lists{ityp, rval, text}, line, ierr, false, "LINWRD");
}

void LINNUM(int& nw, std::span<int> ityp, std::span<double> rval, std::span<std::string> text,
            std::string_view line, int& ierr) {
    split(nw, Lists{ityp, rval, text}, line, ierr, true, "LINNUM");
}

void WRDNUM(std::string_view word, int nlen, int& itype, double& value) {
    value = 0.0;
    itype = 0;
    if (nlen < 1) return;
    const std::string_view w = trimmed(word.substr(0, static_cast<std::size_t>(nlen)));
    if (w.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(w.size());

    const auto minus = std::count(w.begin(), w.end(), '-');
    const auto plus = std::count(w.begin(), w.end(), '+');
    itype = 3;
    if (plus > 2 || minus > 2 || plus == n || minus == n) return;
    if ((plus > 1 || minus > 1) && n < 5) return;
    const auto points = std::count(w.begin(), w.end(), '.');
    if (points > 1) return;
    if (std::all_of(w.begin(), w.end(), is_digit)) {
        double v = 0.0;
        if (!decimal_value(w, v)) return;
        itype = 1;
        value = v;
        return;
    }
    const bool legal = std::all_of(w.begin(), w.end(), [](char c) {
        const char u = upper(c);
        return is_digit(u) || u == '.' || u == 'E' || u == '-' || u == '+';
    });
    if (!legal) return;
    const char c0 = w[0];
    const bool signed_start = c0 == '+' || c0 == '-';
    const bool point_digit = c0 == '.' && w.size() >= 2 && is_digit(w[1]);
    if (!signed_start && !point_digit) {
        if (!is_digit(c0)) return;
        if (points == 0) {
            bool has_exponent = false;
            for (std::size_t k = 0; k + 1 < w.size(); ++k) {
                if (upper(w[k]) == 'E' &&
                    (w[k + 1] == '+' || w[k + 1] == '-' || is_digit(w[k + 1]))) {
                    has_exponent = true;
                    break;
                }
            }
            if (!has_exponent) return;
        }
    }
    double v = 0.0;
    if (!decimal_value(w, v)) return;
    itype = 2;
    value = v;
}

}  // namespace korvane
