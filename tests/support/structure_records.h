// A structure file as the model it holds: its records, compared without
// the layout a writer gives them, and the fields a writer could not fill.
// Used by the tests (support/program_run.h reads back every structure file
// a run writes) and by the fuzz targets of the readers; no test framework
// here.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::testing {

// One word of a record as the reader takes it: a number by its value (the
// decimals a layout gives, 0.600 or 0.60000 or 6.000E-01, are the layout's
// and not the model's: the same value reads back whatever the layout),
// any other word upper-cased.
inline std::string record_word(std::string_view word) {
    double v = 0.0;
    const char* const end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, v);
    if (ec == std::errc() && ptr == end && !word.starts_with('+')) {
        if (v == 0.0) v = 0.0;  // -0.000 is 0
        char buf[32];
        const auto out = std::to_chars(buf, buf + sizeof buf, v);
        return std::string(buf, out.ptr);
    }
    std::string up(word);
    for (char& c : up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return up;
}

// Whether WORDS (as structure_records gives them) are the Name line of a
// group that carries the name the reader gives a group written without
// one ("Element Group no" and its id): both files read into the same name.
inline bool default_group_name(std::string_view words) {
    constexpr std::string_view kName = "NAME GROUP ";
    if (!words.starts_with(kName)) return false;
    words.remove_prefix(kName.size());
    const std::size_t gap = words.find(' ');
    if (gap == std::string_view::npos) return false;
    return words.substr(gap + 1) == std::string("ELEMENT GROUP NO ").append(words.substr(0, gap));
}

// The records of a structure file as the reader sees them, sorted: a
// record is a line beginning with a keyword and the lines of numbers that
// continue it, its words as record_word gives them. Left out: the heading
// (the HEAD record's three lines, the run's and not the model's), comment
// lines (') and warning lines (#), which tell what a writer left out. The
// order of the records is not compared: the reader takes each kind of
// record wherever it stands, and a writer puts a block where its kind
// falls (zero-length springs written as beams come back as beams, among
// the beams).
inline std::string structure_records(const std::string& text) {
    std::vector<std::string> kept;
    std::size_t at = 0;
    for (int line = 0; at < text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view l(text.data() + at, end - at);
        at = end + 1;
        if (line < 3 || l.starts_with('#') || l.starts_with('\'')) continue;
        std::string words;
        std::size_t p = 0;
        while (p < l.size()) {
            while (p < l.size() && (l[p] == ' ' || l[p] == '\r' || l[p] == '\t')) ++p;
            const std::size_t q = std::min(l.find_first_of(" \r\t", p), l.size());
            if (q > p) words.append(words.empty() ? "" : " ").append(record_word(l.substr(p, q - p)));
            p = q;
        }
        if (words.empty()) continue;
        if (default_group_name(words)) continue;
        const bool continues = !kept.empty() && !std::isalpha(static_cast<unsigned char>(words[0]));
        if (continues)
            kept.back().append(" | ").append(words);
        else
            kept.push_back(words);
    }
    std::sort(kept.begin(), kept.end());
    std::string all;
    for (const std::string& k : kept) all.append(k).append("\n");
    return all;
}

// The line number (1-based) of the first record line of a structure file
// that holds a field of asterisks (a number too wide for its field), 0 when
// none does. The heading (the first HEAD_LINES lines: 3 in a whole file, 0
// in a file of soil records), comments (') and warnings (#) are not records;
// a Name record's text is the model's own and may hold any character.
inline std::int64_t asterisk_line(std::string_view text, std::int64_t head_lines = 3) {
    std::int64_t line = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view l = text.substr(at, end - at);
        at = end + 1;
        ++line;
        if (line <= head_lines || l.find('*') == std::string_view::npos) continue;
        const std::size_t first = l.find_first_not_of(" \t");
        if (first == std::string_view::npos || l[first] == '#' || l[first] == '\'') continue;
        std::string keyword(l.substr(first, std::min(l.find_first_of(" \t", first), l.size()) - first));
        for (char& c : keyword) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword == "NAME") continue;
        return line;
    }
    return 0;
}

// Whether TEXT holds what the program's format recognition looks for in a
// structure file: a NODE record and a record of one of the element kinds
// BEAM, QUADSHEL, TRISHELL, SPRNG2GR or MEMBRANE (the first word of a line,
// in any case). A model without them (geometries and materials alone,
// nodes without elements) is written, but not recognised when read again.
inline bool recognised_as_structure_file(std::string_view text) {
    bool node = false, element = false;
    std::size_t at = 0;
    while (at < text.size() && !(node && element)) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view l = text.substr(at, end - at);
        at = end + 1;
        const std::size_t first = l.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        l.remove_prefix(first);
        std::string word(l.substr(0, std::min(l.find_first_of(" \t\r"), l.size())));
        for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (word == "NODE") node = true;
        if (word == "BEAM" || word == "QUADSHEL" || word == "TRISHELL" || word == "SPRNG2GR" || word == "MEMBRANE")
            element = true;
    }
    return node && element;
}

}  // namespace korvane::testing
