#include "foreign/abaqus/abaqus_check.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foreign/abaqus/abaqus_keywords.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"

namespace korvane {
namespace {

// The last line of a block that is not ended.
constexpr std::int64_t kEndless = std::numeric_limits<std::int64_t>::max();

// The keywords whose data some pass of the reader reads.
constexpr std::string_view kDataRead[] = {"*NODE",    "*ELEMENT", "*NSET",    "*ELSET",   "*BOUNDARY",
                                          "*CLOAD",   "*DLOAD",   "*DENSITY", "*ELASTIC", "*PLASTIC",
                                          "*EXPANSION"};

bool one_of(std::span<const std::string_view> keys, std::string_view keyword) {
    return !keyword.empty() && std::find(keys.begin(), keys.end(), keyword) != keys.end();
}

// The keyword of a line whose data some pass of the reader reads.
bool data_is_read(const KeywordLine& kw) {
    return one_of(kDataRead, kw.keyword) || one_of(aba::kBeamSections, kw.keyword) ||
           one_of(aba::kShellSections, kw.keyword);
}

bool has_parameter(AbaqusScan& scan, std::string_view pname, int lru, int lto, int& ierr) {
    std::string value;
    int nv = -1;
    ABAGTPAR(scan, pname, value, nv, lru, lto, ierr);
    return nv >= 0;
}

std::string parameter(AbaqusScan& scan, std::string_view pname, int lru, int lto, int& ierr) {
    std::string value;
    int nv = -1;
    ABAGTPAR(scan, pname, value, nv, lru, lto, ierr);
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

// Whether the line after the keyword line is a data line (comment lines
// passed over); the reader is left on the keyword line's data.
bool data_follows(AbaqusScan& scan, int lru, int lto, int& ierr) {
    std::vector<double> vals;
    std::string text;
    for (;;) {
        int nval = 0;
        Tolvek_RDLINE(scan, nval, vals, text, lru, lto, ierr);
        if (ierr != 0 || nval < 0) return false;
        if (nval > 0) return true;
        if (text[0] == '*') {
            aba_step_back(scan);
            return false;
        }
    }
}

// The line number of the first data line from the reader's place up to the
// next keyword line (which is stepped back over, so that the next search
// finds it); 0 when there is none. Comment lines are no data lines.
std::int64_t next_data_line(AbaqusScan& scan, int lru, int lto, int& st) {
    std::vector<DataField> fields;
    std::string text;
    for (;;) {
        int nf = 0;
        read_fields(scan, nf, fields, text, lru, lto, st);
        if (st != 0 || nf < 0) return 0;
        if (nf > 0) return aba_line_number(scan);
        if (text[0] == '*') {
            aba_step_back(scan);
            return 0;
        }
    }
}

// Why the data lines under the keyword line KW belong to nothing the file
// means ("" when they belong to it): a name that is no keyword of the
// format (a misspelling, a lone "*"), or a keyword that takes no data lines.
std::string data_without_keyword(const KeywordLine& kw) {
    const std::string_view keyword = aba::format_keyword(kw.name);
    const std::string at = " (line " + std::to_string(kw.line) + ")";
    if (kw.name == "*") return "A data line under an empty keyword line *" + at + ": not read";
    if (keyword.empty()) return "A data line under " + kw.name + at + ", which is no keyword of the format: not read";
    if (aba::takes_no_data(keyword)) return "A data line under " + kw.name + at + ", which takes none: not read";
    return {};
}

// The keywords whose lines shape the names of the sets (the levels of the
// part, the instance and the assembly): read here.
bool level_keyword(std::string_view keyword) {
    static constexpr std::string_view kLevels[] = {"*PART",     "*END PART",    "*ASSEMBLY",
                                                   "*END ASSEMBLY", "*INSTANCE", "*END INSTANCE"};
    return one_of(kLevels, keyword);
}

}  // namespace

void check_abaqus_input(AbaqusScan& scan, aba::FileFacts& facts, int lru, int lto, int lpu, int& ierr) {
    if (lru < 1) return;
    const std::string prefix = facts.listing_prefix;
    facts = aba::FileFacts{};
    facts.listing_prefix = prefix;
    int st = 0;
    ABA_OPEN(scan, lru, lto, st);
    if (st != 0) {
        --ierr;
        return;
    }
    int parts = 0;
    int instances = 0;
    bool in_assembly = false;
    bool in_instance = false;
    std::string instance;
    // Data lines before the first keyword line belong to nothing.
    if (const std::int64_t data = next_data_line(scan, lru, lto, st); data > 0 && st == 0)
        return aba::refuse(scan, lru, data, "A data line before the first keyword line: not read", lto, lpu, ierr);
    for (;;) {
        int n = 1;
        ABAGETID(scan, "*", n, "Forward", lru, lto, st);
        if (st != 0) {
            --ierr;
            return;
        }
        if (n == 0) break;
        const KeywordLine& kw = keyword_line(scan);
        const std::int64_t at = kw.line;
        // The keyword the line means (its name whole or shortened, blanks
        // aside), never a keyword its name merely begins.
        const std::string_view name = kw.keyword;
        auto refused = [&](std::string_view why) { aba::refuse(scan, lru, at, why, lto, lpu, ierr); };
        if (const std::string why = data_without_keyword(kw); !why.empty()) {
            if (const std::int64_t data = next_data_line(scan, lru, lto, st); data > 0 && st == 0)
                return aba::refuse(scan, lru, data, why, lto, lpu, ierr);
            if (st != 0) {
                --ierr;
                return;
            }
        }
        if (level_keyword(name)) aba::mark_read(facts, at);

        if (name == "*INCLUDE") return refused("Included files are not read");
        for (std::string_view k : {"*NGEN", "*NFILL", "*NCOPY", "*ELGEN", "*ELCOPY"})
            if (name == k) return refused("Nodes and elements generated by the file are not read");
        if (data_is_read(kw) && has_parameter(scan, "INPUT=", lru, lto, st))
            return refused("Data in another file (INPUT=) are not read");
        if (name == "*NODE") {
            const std::string system = parameter(scan, "SYSTEM=", lru, lto, st);
            if (!system.empty() && system != "R")
                return refused("Nodes in a coordinate system other than SYSTEM=R are not read");
        }
        if (one_of(aba::kShellSections, name) && keyword_has_word(scan, "COMPOSITE"))
            return refused("Composite shell sections are not read");
        // OFFSET= puts a shell's reference surface off its middle surface
        // (SPOS, SNEG or a fraction of the thickness; Abaqus Keywords
        // Reference, *SHELL SECTION), and a *SYSTEM with its data line gives
        // the coordinates of the nodes after it in a system of their own:
        // neither is converted, and both were dropped without a word.
        if (one_of(aba::kShellSections, name)) {
            const std::string offset = parameter(scan, "OFFSET=", lru, lto, st);
            char* end = nullptr;
            const double fraction = std::strtod(offset.c_str(), &end);
            if (!offset.empty() && !(end != offset.c_str() && *end == '\0' && fraction == 0.0))
                return refused("Shells off their middle surface (OFFSET=" + offset + ") are not read");
        }
        if (name == "*SYSTEM" && data_follows(scan, lru, lto, st))
            return refused("Nodes in a *SYSTEM of their own are not read");
        // *TRANSFORM gives nodes local axes for their degrees of freedom
        // (Abaqus Keywords Reference, *TRANSFORM): their supports and loads
        // would be written in global axes, so the file is not converted.
        if (name == "*TRANSFORM")
            return refused("Nodes in local axes (*TRANSFORM) are not read: their supports and loads would act in "
                           "global axes");
        if (name == "*PART" && ++parts > 1) return refused("A model of more than one part is not read");
        // Where the part, the instance and the assembly stand: the levels
        // of the set names (an unended block runs to the end of the file).
        if (name == "*PART") facts.part_lines = {at, kEndless};
        if (name == "*END PART") facts.part_lines.last = at;
        if (name == "*ASSEMBLY") {
            in_assembly = true;
            facts.assembly = parameter(scan, "NAME=", lru, lto, st);
            if (facts.assembly.empty()) facts.assembly = "ASSEMBLY";
            facts.assembly_lines = {at, kEndless};
        }
        if (name == "*END ASSEMBLY") {
            in_assembly = false;
            facts.assembly_lines.last = at;
        }
        if (name == "*END INSTANCE") {
            in_instance = false;
            facts.instance_lines.last = at;
        }
        if (name == "*INSTANCE") {
            if (++instances > 1) return refused("A model of more than one instance is not read");
            instance = parameter(scan, "NAME=", lru, lto, st);
            facts.instance_lines = {at, kEndless};
            in_instance = true;
            if (data_follows(scan, lru, lto, st))
                return refused("An instance moved by a translation or rotation is not read");
        }
        if ((name == "*NODE" || name == "*ELEMENT") && in_assembly && !in_instance)
            return refused("Nodes and elements of the assembly outside its instance are not read");
        if (st != 0) {
            --ierr;
            return;
        }
    }
    facts.instance = instances == 1 ? instance : std::string();
    if (facts.instance.empty()) facts.instance_lines = {};
}

}  // namespace korvane
