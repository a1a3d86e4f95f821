#include "foreign/sacs_support.h"

#include "datastore/fortran_format.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/expression.h"

namespace korvane {
namespace sacs {

ReaderData& reader_data() {
    static ReaderData data;
    return data;
}

std::string& listing_prefix() {
    static std::string prefix;
    return prefix;
}

std::string group_key(std::string_view name) {
    std::string k(trimmed(name.substr(0, std::min<std::size_t>(name.size(), 8))));
    UPCASE(k);
    return k;
}

double CardFields::real(int first, int last) {
    const std::string_view f = card_columns(card_, first, last);
    if (is_blank(f)) return 0.0;
    std::string t(trimmed(f));
    // A leading blank inside the field ends nothing: "1 .5" is no number.
    double v = 0.0;
    if (!t.empty() && t.back() == '.' && t.size() > 1) {
        // "10." is a number
    }
    if (decimal_value(t, v)) return v;
    if (bad_first_ == 0) {
        bad_first_ = first;
        bad_last_ = last;
    }
    return 0.0;
}

int CardFields::digit(int column) {
    const std::string_view f = card_columns(card_, column, column);
    if (f.empty() || f[0] == ' ') return 0;
    if (f[0] >= '0' && f[0] <= '9') return f[0] - '0';
    if (bad_first_ == 0) bad_first_ = bad_last_ = column;
    return 0;
}

void CardFields::report(int lpu, std::string_view what) const {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error during read of " + std::string(what) + " input ");
    unit_write_line(lpu, "   Not a number in columns " + std::to_string(bad_first_) + "-" + std::to_string(bad_last_) +
                             " : " + std::string(card_columns(card_, bad_first_, bad_last_)));
    unit_write_line(lpu, "   Input Line           : " + card_.substr(0, 80));
}

void warn_cards_after(int lu, std::string_view key, std::string_view except, int lto, int lpu) {
    std::int64_t n = 0;
    std::string card;
    while (read_sacs_card(lu, card) == 0) {
        if (card[0] == '*') continue;
        if (card.compare(0, key.size(), key) != 0) continue;
        if (!except.empty() && card.compare(0, except.size(), except) == 0) continue;
        ++n;
    }
    if (n == 0) return;
    const std::string line = "   Warning: " + std::to_string(n) + " " + std::string(trimmed(key)) +
                             " card(s) after the first block not read";
    out(lto, line);
    out(lpu, line);
}

CaseHeader read_case_header(const std::vector<std::string>& cards, std::size_t& i, std::string_view label,
                            std::string_view open, std::string_view body, std::string& title, std::int64_t& nlb) {
    while (i < cards.size()) {
        const std::string& c = cards[i++];
        if (!c.empty() && c[0] == '*') continue;
        if (card_columns(c, 1, 6) == label) {
            ++nlb;
            title = std::string(card_columns(c, 11, 72));
            title.resize(72, ' ');
            continue;
        }
        if (card_columns(c, 1, 6) == open) {
            --i;
            return CaseHeader::Dropped;
        }
        const std::string_view k4 = card_columns(c, 1, 4);
        if (k4 == "CURR" || k4 == "WIND" || k4 == "WAVE" || k4 == body || k4 == "DEAD") {
            --i;
            return CaseHeader::Body;
        }
    }
    return CaseHeader::End;
}

void routine_line(int lpu, std::string_view routine) {
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, "  *** ERROR IN " + std::string(routine));
    unit_write_line(lpu, "");
}

void out(int unit, std::string_view text) {
    if (unit > 0) unit_write_line(unit, text);
}

}  // namespace sacs
}  // namespace korvane
