#include "export/sacs_labels.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <unordered_set>

#include "datastore/text_utils.h"

namespace korvane {
namespace {

constexpr std::string_view kMemberGroup = "MEMBER GROUP ";

// The text of the character words of ROW, a code below 32 or above 126
// read as a blank, its trailing blanks cut.
std::string text_of(ConstIntArray row) {
    std::string t;
    for (const Word c : row) t += c >= 32 && c <= 126 ? static_cast<char>(c) : ' ';
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

// The SACS group name each element was read under (its element group
// " Member Group <name>"): per element, the index into NAMES, -1 for none
// or for an element under two.
std::vector<std::int64_t> deck_group_of(const ModelReader& m, const xport::ModelView& v, std::vector<std::string>& names) {
    std::vector<std::int64_t> of(static_cast<std::size_t>(v.nel) + 1, -1);
    const std::int64_t nelgrp = m.count(prm::NELGRP), width = m.count(prm::MXICEGPR);
    if (nelgrp < 1 || width < 1 || !m.booked(arr::MPMEGR) || !m.booked(arr::MEGR) || !m.booked(arr::ICEGR)) return of;
    const ConstIntArray mpmegr = m.array(arr::MPMEGR), megr = m.array(arr::MEGR), icegr = m.array(arr::ICEGR);
    if (!m.ok() || ssize_of(mpmegr) < nelgrp + 1 || ssize_of(icegr) < nelgrp * width) return of;
    std::vector<char> twice(of.size(), 0);
    for (std::int64_t g = 1; g <= nelgrp; ++g) {
        const std::string t(trimmed(text_of(icegr.subspan(static_cast<std::size_t>((g - 1) * width),
                                                            static_cast<std::size_t>(width)))));
        // The structure file gives its NAME records back upper-cased.
        std::string head = t.substr(0, std::min(t.size(), kMemberGroup.size()));
        for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (head != kMemberGroup) continue;
        const std::string name(trimmed(t.substr(kMemberGroup.size())));
        if (name.empty() || name.size() > 3 || name.find(' ') != std::string::npos) continue;
        const auto at = static_cast<std::int64_t>(names.size());
        names.push_back(name);
        for (std::int64_t p = iw_at(mpmegr, g); p < iw_at(mpmegr, g + 1) && p <= ssize_of(megr); ++p) {
            const Word e = iw_at(megr, p);
            if (e < 1 || e > v.nel) continue;
            auto& mine = of[static_cast<std::size_t>(e)];
            if (mine >= 0 && mine != at) twice[static_cast<std::size_t>(e)] = 1;
            mine = at;
        }
    }
    for (std::size_t e = 0; e < of.size(); ++e)
        if (twice[e] != 0) of[e] = -1;
    return of;
}

}  // namespace

SacsGroupLabels::SacsGroupLabels(const ModelReader& m, const xport::ModelView& v, std::int64_t ngroup, ConstIntArray melprp,
                                 const std::vector<char>& written, const std::vector<char>& groups) {
    labels_.assign(static_cast<std::size_t>(ngroup) + 1, std::string());
    std::vector<std::string> names;
    const std::vector<std::int64_t> of = deck_group_of(m, v, names);
    // Per group, the one name all its members were read under (-1: none,
    // -2: more than one).
    std::vector<std::int64_t> name(labels_.size(), -1);
    for (std::int64_t e = 1; e <= v.nel; ++e) {
        if (written[static_cast<std::size_t>(e)] == 0) continue;
        auto& n = name[static_cast<std::size_t>(iw_at(melprp, e))];
        const std::int64_t mine = of[static_cast<std::size_t>(e)];
        if (mine < 0) {
            n = -2;
        } else if (n == -1) {
            n = mine;
        } else if (n != mine) {
            n = -2;
        }
    }
    // A name is a label where one group alone takes it.
    std::map<std::string, std::int64_t> takers;
    for (std::int64_t g = 1; g <= ngroup; ++g)
        if (groups[static_cast<std::size_t>(g)] != 0 && name[static_cast<std::size_t>(g)] >= 0)
            ++takers[names[static_cast<std::size_t>(name[static_cast<std::size_t>(g)])]];
    std::unordered_set<std::string> taken;
    for (std::int64_t g = 1; g <= ngroup; ++g) {
        const std::int64_t n = name[static_cast<std::size_t>(g)];
        if (groups[static_cast<std::size_t>(g)] == 0 || n < 0) continue;
        const std::string& text = names[static_cast<std::size_t>(n)];
        if (takers[text] != 1) continue;
        labels_[static_cast<std::size_t>(g)] = (text + "   ").substr(0, 3);
        taken.insert(labels_[static_cast<std::size_t>(g)]);
    }
    std::int64_t number = 0;
    for (std::int64_t g = 1; g <= ngroup; ++g) {
        if (groups[static_cast<std::size_t>(g)] == 0 || !labels_[static_cast<std::size_t>(g)].empty()) continue;
        std::string label;
        do {
            const xport::Line l = xport::Line().i(++number, 3, "group label", 3);
            if (!l.ok()) {
                xport::report(l.refusal("GRUP"));
                ok_ = false;
                return;
            }
            label = l.str();
        } while (taken.contains(label));
        labels_[static_cast<std::size_t>(g)] = label;
        ++numbered_;
    }
}

std::vector<std::string> load_case_titles(const ModelReader& m, std::int64_t nldcs) {
    std::vector<std::string> titles(static_cast<std::size_t>(std::max<std::int64_t>(nldcs, 0)));
    if (nldcs < 1 || !m.booked(arr::ICLOTY)) return titles;
    const ConstIntArray icloty = m.array(arr::ICLOTY);
    if (!m.ok()) return titles;
    for (std::int64_t c = 1; c <= nldcs && 80 * c <= ssize_of(icloty); ++c) {
        std::string t = text_of(icloty.subspan(static_cast<std::size_t>(80 * (c - 1)), 80));
        titles[static_cast<std::size_t>(c - 1)] = std::move(t);
    }
    return titles;
}

}  // namespace korvane
