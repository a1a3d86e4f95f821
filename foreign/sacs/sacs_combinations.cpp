// The LCOMB cards of SACS input, listed on the print file as CombLoad
// records, as the STAAD reader lists its LOAD COMBINATION commands.
//
// The card as the published SACS input describes it: "LCOMB" in columns
// 1-5, the combination name in 7-10, then up to six pairs of a load-case
// name (4 columns) and its factor (6 columns) from column 12 on (12-15 and
// 16-21, 22-25 and 26-31, ... 62-65 and 66-71). Further LCOMB cards of the
// same name add pairs to the combination; a pair may name an earlier
// combination, whose pairs then enter times the factor. The word LCOMB
// alone on its card heads the combination cards, as decks write it.
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/text_utils.h"
#include "foreign/sacs/sacs_cards.h"
#include "foreign/sacs/sacs_loads.h"
#include "foreign/sacs/sacs_support.h"
#include "soil/sacs_soil.h"

namespace korvane {
namespace {

using fmt::fixed_field;
using fmt::int_field;
using sacs::out;
using sacs::out_both;

// A combination: its cards (with their lines) and its pairs in order.
struct Combination {
    std::string name;
    std::int64_t number = 0;
    std::vector<std::pair<std::int64_t, std::string>> cards;  // line, card
    std::vector<std::pair<std::int64_t, double>> pairs;       // case number, factor
};

// The key of a case or combination name: a name of digits and blanks is its
// number ("  12", "12  " and "0012" are one name); any other its text.
std::string name_key(std::string_view name) {
    std::string t(trimmed(name));
    if (!t.empty() && sacs::digits_or_blanks(name)) {
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "#" + string.
        std::string k(1, '#');
        k += std::to_string(sacs::digits_value(name));
        return k;
    }
    UPCASE(t);
    return t;
}

// A factor written with every digit it has: three decimals when they hold
// it, else six.
std::string factor_field(double f) {
    const double m = f * 1000.0;
    return fixed_field(f, 12, std::fabs(m - std::round(m)) < 1e-9 * std::max(1.0, std::fabs(m)) ? 3 : 6);
}

// The failure of a card: the lines on LPU, the status decremented.
bool refuse(SacsInput& in, int lpu, std::int64_t line, std::string_view card, const std::string& why, int& ierr) {
    in.note().at(line, card);
    out(in, lpu, "");
    out(in, lpu, "");
    out(in, lpu, "   Error during read of LCOMB input: " + why);
    out(in, lpu, "   Input Line           : " + std::string(card.substr(0, card.find_last_not_of(' ') + 1)));
    sacs::routine_line(in, lpu, "SAC_LOAD");
    --ierr;
    return false;
}

}  // namespace

bool sacs_load_combinations(const sacs::CaseCardList& cards, const std::vector<std::string>& case_names,
                            ConstIntArray mexloa, std::int64_t ilc, SacsInput& in, int lto, int lpu, int& ierr) {
    // The cases decoded, by name; the names of cases dropped for want of
    // loads are known too (their part is nothing).
    std::unordered_map<std::string, std::int64_t> case_of;
    std::int64_t top = 0;
    for (std::int64_t c = 0; c < ilc && static_cast<std::size_t>(c) < case_names.size(); ++c) {
        const std::int64_t number = mexloa[static_cast<std::size_t>(c)];
        case_of.emplace(name_key(case_names[static_cast<std::size_t>(c)]), number);
        top = std::max(top, number);
    }
    std::unordered_set<std::string> all_cases;
    for (std::size_t i = cards.next_with(0, "LOADCN"); i < cards.size(); i = cards.next_with(i + 1, "LOADCN"))
        all_cases.insert(name_key(card_columns(cards[i], 7, 10)));

    std::vector<Combination> combs;
    std::unordered_map<std::string, std::size_t> comb_of;
    std::int64_t empty_parts = 0;
    for (std::size_t i = cards.next_with(0, "LCOMB"); i < cards.size(); i = cards.next_with(i + 1, "LCOMB")) {
        std::string_view c = cards[i];
        const auto line = static_cast<std::int64_t>(i + 1);
        // The word alone heads the combination cards.
        if (is_blank(card_columns(c, 6, 72))) {
            cards.mark(i);
            continue;
        }
        const std::string_view name = card_columns(c, 7, 10);
        if (is_blank(name)) return refuse(in, lpu, line, c, "a combination without a name (columns 7-10)", ierr);
        cards.mark(i);
        const std::string key = name_key(name);
        if (case_of.contains(key) || all_cases.contains(key))
            return refuse(in, lpu, line, c, "the combination has the name of a load case", ierr);
        auto [it, fresh] = comb_of.try_emplace(key, combs.size());
        if (fresh) combs.push_back({std::string(trimmed(name)), 0, {}, {}});
        Combination& comb = combs[it->second];
        comb.cards.emplace_back(line, c);
        for (int k = 0; k < 6; ++k) {
            const int at = 12 + 10 * k;
            const std::string_view part = card_columns(c, at, at + 3);
            const std::string_view ftext = card_columns(c, at + 4, at + 9);
            if (is_blank(part) && is_blank(ftext)) continue;
            double factor = 0.0;
            if (is_blank(part) || !sacs_number(ftext, factor))
                return refuse(in, lpu, line, c,
                              "a pair in columns " + std::to_string(at) + "-" + std::to_string(at + 9) +
                                  " without a load case or a factor",
                              ierr);
            const std::string pkey = name_key(part);
            if (const auto cs = case_of.find(pkey); cs != case_of.end()) {
                comb.pairs.emplace_back(cs->second, factor);
            } else if (const auto cb = comb_of.find(pkey); cb != comb_of.end() && cb->second != it->second) {
                for (const auto& [number, f] : combs[cb->second].pairs) comb.pairs.emplace_back(number, f * factor);
            } else if (all_cases.contains(pkey)) {
                ++empty_parts;  // a case without loads: its part is nothing
            } else {
                return refuse(in, lpu, line, c,
                              "no load case or earlier combination has the name " + std::string(trimmed(part)), ierr);
            }
        }
    }
    if (combs.empty()) return true;
    // Numbers: a name of digits is its number; the others follow the
    // largest number of the cases and combinations.
    std::unordered_set<std::int64_t> taken;
    for (std::int64_t c = 0; c < ilc; ++c) taken.insert(mexloa[static_cast<std::size_t>(c)]);
    for (Combination& comb : combs) {
        if (!sacs::digits_or_blanks(comb.name)) continue;
        comb.number = sacs::digits_value(comb.name);
        if (comb.number < 1 || !taken.insert(comb.number).second)
            return refuse(in, lpu, comb.cards.front().first, comb.cards.front().second,
                          "the combination number " + std::to_string(comb.number) + " is taken", ierr);
        top = std::max(top, comb.number);
    }
    for (Combination& comb : combs)
        if (comb.number == 0) comb.number = ++top;
    for (const Combination& comb : combs) {
        out(in, lpu, "");
        for (const auto& card : comb.cards) {
            std::string comment(1, '\'');
            comment += card.second.substr(0, card.second.find_last_not_of(' ') + 1);
            out(in, lpu, comment);
        }
        out(in, lpu, " CombLoad" + int_field(comb.number, 8));
        for (const auto& [number, factor] : comb.pairs)
            out(in, lpu, "     " + int_field(number, 12) + factor_field(factor));
    }
    const std::string said = "   " + std::to_string(combs.size()) +
                             " LCOMB combination(s) listed on the print file as CombLoad records";
    out_both(in, lto, lpu, said);
    if (empty_parts > 0) {
        const std::string e = "   " + std::to_string(empty_parts) +
                              " LCOMB pair(s) name a load case without loads: left out";
        out(in, lto, e);
        out(in, lpu, e);
    }
    return true;
}

}  // namespace korvane
