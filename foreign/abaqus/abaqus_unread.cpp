#include "foreign/abaqus/abaqus_unread.h"

#include <string_view>
#include <unordered_map>

#include "datastore/units.h"
#include "foreign/abaqus/abaqus_keywords.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"

namespace korvane {
namespace {

// The kinds in the order of their first line, found by name.
class Kinds {
public:
    void add(const std::string& kind, std::int64_t line) {
        const auto [it, fresh] = at_.emplace(kind, kinds_.size());
        if (fresh) kinds_.push_back({kind, {}});
        kinds_[it->second].lines.push_back(line);
    }
    std::vector<LinesNotRead> take() { return std::move(kinds_); }

private:
    std::unordered_map<std::string, std::size_t> at_;
    std::vector<LinesNotRead> kinds_;
};

// The kind of the keyword line of name NAME.
std::string keyword_kind(const std::string& name) {
    if (name == "*") return "* (an empty keyword line)";
    if (aba::format_keyword(name).empty()) return name + " (no keyword of the format)";
    return name;
}

// Line numbers shown on the terminal, and on one line of the print file.
constexpr std::size_t kOnTheTerminal = 10;
constexpr std::size_t kPerPrintLine = 12;
// The width of the kind's column.
constexpr std::size_t kKindWidth = 38;

// The head of the line of kind K: its name and count.
std::string head(const LinesNotRead& k) {
    std::string line = "     " + k.kind;
    if (line.size() < 5 + kKindWidth) line.resize(5 + kKindWidth, ' ');
    line += ' ' + std::to_string(k.lines.size()) + " line(s): ";
    return line;
}

// The numbers LINES[FIRST, LAST) separated by ", ".
std::string numbers(const std::vector<std::int64_t>& lines, std::size_t first, std::size_t last) {
    std::string out;
    for (std::size_t k = first; k < last; ++k) {
        if (k > first) out += ", ";
        out += std::to_string(lines[k]);
    }
    return out;
}

}  // namespace

std::vector<LinesNotRead> lines_not_read(AbaqusScan& scan, const aba::FileFacts& facts, int lru, int lto, int& ierr) {
    Kinds kinds;
    if (lru < 1) return {};
    int st = 0;
    ABA_OPEN(scan, lru, lto, st);
    while (st == 0) {
        int n = 1;
        ABAGETID(scan, "*", n, "Forward", lru, lto, st);
        if (st != 0 || n == 0) break;
        const KeywordLine& kw = keyword_line(scan);
        if (!aba::marked_read(facts, kw.line)) kinds.add(keyword_kind(kw.name), kw.line);
    }
    if (st != 0) {
        --ierr;
        return {};
    }
    for (const auto& [kind, line] : facts.passed_over) kinds.add(kind, line);
    return kinds.take();
}

void list_lines_not_read(AbaqusScan& scan, const aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr) {
    const std::vector<LinesNotRead> kinds = lines_not_read(scan, facts, lru, lto, ierr);
    if (kinds.empty()) return;
    std::int64_t total = 0;
    for (const LinesNotRead& k : kinds) total += static_cast<std::int64_t>(k.lines.size());
    const std::string title = " *** Lines not read: " + std::to_string(total) + " line(s) of " +
                              std::to_string(kinds.size()) + " kind(s), a keyword line with its data lines";
    for (const int unit : {lto, lpu}) {
        if (unit <= 0 || (unit == lto && lto == lpu)) continue;
        const bool terminal = unit == lto;
        unit_write_line(unit, "");
        unit_write_line(unit, title);
        for (const LinesNotRead& k : kinds) {
            const std::string first = head(k);
            const std::size_t n = k.lines.size();
            if (terminal) {
                const std::size_t shown = std::min(n, kOnTheTerminal);
                std::string line = first + numbers(k.lines, 0, shown);
                if (shown < n) line += ", ... (all on the print file)";
                unit_write_line(unit, line);
                continue;
            }
            for (std::size_t from = 0; from < n; from += kPerPrintLine) {
                const std::string lead = from == 0 ? first : std::string(first.size(), ' ');
                unit_write_line(unit, lead + numbers(k.lines, from, std::min(n, from + kPerPrintLine)) +
                                          (from + kPerPrintLine < n ? "," : ""));
            }
        }
    }
}

}  // namespace korvane
