#include "foreign/abaqus/abaqus_loads.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "foreign/foreign_frame.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "Tolvek_LOAD";

void unknown_load(const AbaqusScan& scan, aba::FileFacts& facts, std::string_view keyword, int lto, int lpu) {
    for (const int u : {lto, lpu}) {
        if (u <= 0 || (u == lpu && lpu == lto)) continue;
        aba::read_head(u, keyword);
        aba::line(u, "   Unknown Load ");
    }
    // The line is named among the lines not read, with its number.
    std::string kind(keyword.substr(0, keyword.find_last_not_of(' ') + 1));
    aba::note_passed_over(facts, kind + " data of a load not read", aba_line_number(scan));
}

// A count in five columns; one too large for them keeps all its digits
// after a blank, so that it never runs into the text before it.
std::string count_field(std::int64_t n) {
    if (n <= 99'999) return fmt::int_field(n, 5);
    std::string field(1, ' ');
    field += std::to_string(n);
    return field;
}

void totals(int lto, std::int64_t entries, std::int64_t blocks, std::string_view keyword) {
    aba::progress(lto, "");
    aba::progress(lto, "Total" + count_field(entries) + " lines with " + std::string(keyword) +
                           " load data read ");
    aba::progress(lto, "and  " + count_field(blocks) + " different  " + std::string(keyword) +
                           " cases    ");
    aba::progress(lto, "");
}

// ---- The state of the pass ----

// An element with a line load: its internal number (0: none), its label,
// and whether the line gave the label itself.
struct Loaded {
    std::int64_t element;
    std::int64_t label;
    bool by_label;
};

// The elements a load line names: the members j = FIRST .. LAST - 1 of an
// element set (MEGR), or the one element of the label the line gives. Walked
// where they stand, so that a set of the whole model costs no list of its
// own.
struct LoadTargets {
    ConstIntArray megr, melex;
    std::int64_t first = 0, last = 0;
    std::optional<Loaded> one;  // the element of the label given
    // F(Loaded) for each in turn, until F returns false; false then.
    template <class F>
    bool each(F f) const {
        if (one) return f(*one);
        for (std::int64_t j = first; j < last; ++j) {
            const std::int64_t e = iw_at(megr, j);
            if (!f(Loaded{e, iw_at(melex, e), false})) return false;
        }
        return true;
    }
};

// What the load blocks fill and refer to, and the line being read.
struct LoadPass {
    LoadPass(const Model& model, AbaqusScan& file_scan, aba::FileFacts& file_facts)
        : m(model), scan(file_scan), facts(file_facts) {}
    const Model& m;
    AbaqusScan& scan;
    aba::FileFacts& facts;
    int lru = 0, lto = 0, lpu = 0;
    std::int64_t n = 0;  // load cases counted
    std::int64_t c = 0;  // load cases started
    std::int64_t nnp = 0, nel = 0, nnset = 0;
    IntArray mexloa;
    RealView conloa, disloa, volmlo;
    ConstIntArray mnpex, melex, mnpc, mpmnpc, melspl, mpmnset, mnset;
    aba::NameIndex node_sets;
    aba::LabelIndex nodes, elements;
    std::unordered_map<std::int64_t, std::int64_t> middles;  // skipped middle-node label -> beam
    ConstIntArray idle;                                             // labels of the idle nodes, sorted (MNPIDL)
    std::int64_t left_out = 0;                                 // load components on idle nodes
    // The element groups, looked up at the first load on a set.
    bool groups_read = false;
    std::int64_t neset = 0;
    aba::NameIndex groups;
    ConstIntArray mpmegr, megr;
    // The data line read last and the entries of the block kind.
    std::vector<MixedItem> items;
    std::string text;
    std::int64_t entries = 0;
    // The line of the keyword that started each load case, in case order.
    std::vector<std::int64_t> case_lines;
    // The gravity lines of the block being read.
    struct Gravity {
        std::int64_t lines = 0;       // GRAV lines of the block
        std::int64_t first_line = 0;  // the first of them
        std::string first_on;         // what the first names ("the element set B")
        double vector[3] = {0, 0, 0}; // g times the direction, of the first
        bool whole = false;           // a line without a set: the whole model
        std::vector<char> covered;    // per element (1-based): loaded by a line
        std::int64_t held = 0;        // elements covered
    } gravity;
};

// The handler of one data line (NITEM items in p.items) of a load block
// whose keyword line was KEYWORD: false after a failure with its detail
// lines (ST stepped by a refusal).
using LoadLine = bool (*)(LoadPass& p, std::string_view keyword, int nitem, int& st);

// ---- Concentrated loads ----

// The nodes a "*CLOAD" line names in TARGETS: the labels of the members of a
// node set, or the one label it gives (LABEL). False after a refusal.
bool load_nodes(LoadPass& p, int nitem, std::int64_t line, std::vector<std::int64_t>& targets, bool& by_set,
                std::int64_t& label, int& st) {
    targets.clear();
    by_set = false;
    label = 0;
    if (nitem == 3 && p.items[0].is_text()) {
        std::string set;
        const std::int32_t k = p.node_sets.find_first(aba::set_references(p.facts, p.items[0].text, line), set);
        if (k <= 0 || k > p.nnset) {
            aba::refuse(p.scan, p.lru, line, "No node set of the name " + set, p.lto, p.lpu, st);
            return false;
        }
        for (std::int64_t j = iw_at(p.mpmnset, k); j < iw_at(p.mpmnset, k + 1); ++j)
            targets.push_back(iw_at(p.mnpex, iw_at(p.mnset, j)));
        by_set = true;
        return true;
    }
    if (!aba::whole_label(p.scan, p.items[0].value, "node label", line, label, p.lru, p.lto, p.lpu, st)) return false;
    targets.push_back(label);
    return true;
}

// Whether the items of the line from FIRST (0-based) on are numbers; the
// line is refused at the first that is not.
bool numbers_after(LoadPass& p, std::size_t first, std::int64_t line, int& st) {
    for (std::size_t k = first; k < p.items.size(); ++k) {
        if (!p.items[k].is_text()) continue;
        aba::refuse(p.scan, p.lru, line, "A value that is no number: " + p.items[k].text, p.lto, p.lpu, st);
        return false;
    }
    return true;
}

// A "*CLOAD" line: a node label or node-set name, a degree of freedom and a
// magnitude, set in CONLOA of the current case.
bool concentrated_load_line(LoadPass& p, std::string_view keyword, int nitem, int& st) {
    const std::int64_t line = aba_line_number(p.scan);
    if (nitem < 3) {
        unknown_load(p.scan, p.facts, keyword, p.lto, p.lpu);
        return true;
    }
    // A value after the magnitude has no meaning on the line: it may be a
    // second load written on the same line, so the line is refused rather
    // than read in part.
    if (nitem > 3) {
        aba::refuse(p.scan, p.lru, line,
                    "Values after the magnitude: a *CLOAD line holds a node or node set, a degree of freedom and a "
                    "magnitude",
                    p.lto, p.lpu, st);
        return false;
    }
    // Every value after the node a number: a magnitude that is no number
    // (NAN) is no load, never a load of 0.
    if (!numbers_after(p, 1, line, st)) return false;
    std::vector<std::int64_t> targets;
    bool by_set = false;
    std::int64_t label = 0;
    if (!load_nodes(p, nitem, line, targets, by_set, label, st)) return false;
    std::int64_t d = 0;
    if (!aba::whole_label(p.scan, p.items[1].value, "degree of freedom", line, d, p.lru, p.lto, p.lpu, st))
        return false;
    if (d < 1) {
        aba::read_head(p.lpu, keyword);
        aba::value_line(p.lpu, "   Illegal Degree of Freedom :", d);
        aba::value_line(p.lpu, "   Specified for node        :", by_set && !targets.empty() ? targets[0] : label);
        aba::refuse(p.scan, p.lru, line, "A degree of freedom below 1: " + std::to_string(d) + " (1 to 6 are read)",
                    p.lto, p.lpu, st);
        return false;
    }
    if (d > 6) {
        aba::refuse(p.scan, p.lru, line, "A degree of freedom above 6", p.lto, p.lpu, st);
        return false;
    }
    const double f = p.items[2].value;
    const std::int64_t base = 6 * p.nnp * (p.c - 1);
    for (const std::int64_t t : targets) {
        if (t < 1) {
            aba::refuse(p.scan, p.lru, line, "An illegal node number: " + std::to_string(t), p.lto, p.lpu, st);
            return false;
        }
        const std::int64_t node = p.nodes.find(t);
        if (node > 0) {
            p.conloa.set(base + 6 * (node - 1) + d, f);
        } else if (const auto mid = p.middles.find(t); mid != p.middles.end()) {
            const std::int64_t e = mid->second;
            for (std::int64_t j = iw_at(p.mpmnpc, e); j < iw_at(p.mpmnpc, e + 1); ++j)
                p.conloa.set(base + 6 * (iw_at(p.mnpc, j) - 1) + d, f / 2.0);
            aba::warn(p.lto, p.lpu, "Load in" + fmt::int_field(t, 8) + " moved to beam ends");
        } else if (std::binary_search(p.idle.begin(), p.idle.end(), t)) {
            // A node of the file that no element uses: the load acts on
            // nothing the model holds.
            ++p.left_out;
            continue;
        } else {
            aba::refuse(p.scan, p.lru, line, "No node of the label " + std::to_string(t), p.lto, p.lpu, st);
            return false;
        }
        ++p.entries;
    }
    return true;
}

// ---- Distributed loads ----

bool load_elements(LoadPass& p, std::int64_t line, LoadTargets& on, int& st);

// What a GRAV line's first item names, for the messages.
std::string gravity_target(const LoadPass& p) {
    return p.items[0].is_text() ? "the element set " + p.items[0].text
                                : "the element " + std::to_string(static_cast<long long>(p.items[0].value));
}

// The elements a GRAV line names (an element set or a label in its first
// item) marked as carrying the block's gravity. The second half of a split
// beam goes with the first. False after a refusal.
bool cover_gravity_elements(LoadPass& p, std::int64_t line, int& st) {
    LoadTargets on;
    if (!load_elements(p, line, on, st)) return false;
    LoadPass::Gravity& g = p.gravity;
    if (g.covered.empty()) g.covered.assign(static_cast<std::size_t>(p.nel) + 2, 0);
    auto mark = [&](std::int64_t e) {
        char& c = g.covered[static_cast<std::size_t>(e)];
        g.held += c == 0 ? 1 : 0;
        c = 1;
    };
    on.each([&](const Loaded& l) {
        if (l.element <= 0 || l.element > p.nel) return true;
        mark(l.element);
        if (iw_at(p.melspl, l.element) != 0) mark(l.element + 1);
        return true;
    });
    return true;
}

// The gravity of a block is the load case's, on the whole model: a block
// may give it on several element sets (as one line per property set), but
// all its GRAV lines give one vector, and together they load every element.
// A block that gives it on part of the model only is refused at its end,
// naming its first GRAV line (it was taken for the whole model's on a set,
// and not read on a label). False after a refusal.
bool gravity_block_ends(LoadPass& p, int& st) {
    LoadPass::Gravity& g = p.gravity;
    const bool partial = g.lines > 0 && !g.whole && g.held < p.nel;
    const LoadPass::Gravity done = std::move(g);
    g = LoadPass::Gravity{};
    if (!partial) return true;
    std::string on = done.first_on;
    if (done.lines > 1) on += " and " + std::to_string(done.lines - 1) + " more GRAV line(s)";
    aba::refuse(p.scan, p.lru, done.first_line,
                "GRAV on " + on + ", " + std::to_string(done.held) + " of the " + std::to_string(p.nel) +
                    " elements: a load case's gravity acts on the whole model",
                p.lto, p.lpu, st);
    return false;
}

// Gravity on the whole model: a set name (or an empty first field, as
// modellers write it), GRAV..., g and the direction, into VOLMLO. False
// when the line is no gravity line; REFUSED after a refusal.
bool gravity_line(LoadPass& p, int nitem, bool& refused, int& st) {
    const std::vector<MixedItem>& items = p.items;
    const bool named = nitem >= 6 && items[1].is_text() && items[1].text.starts_with("GRAV");
    const bool unnamed = nitem == 5 && items[0].is_text() && items[0].text.starts_with("GRAV");
    if (!named && !unnamed) return false;
    const std::size_t g_at = named ? 2 : 1;
    const std::int64_t line = aba_line_number(p.scan);
    // g and its direction are the last values of the line: one more is
    // refused rather than passed over.
    if (named && nitem > 6) {
        aba::refuse(p.scan, p.lru, line, "Values after the direction of GRAV: g and three direction components end the line",
                    p.lto, p.lpu, st);
        refused = true;
        return true;
    }
    // g and the direction: numbers, never a text read as 0.
    if (!numbers_after(p, g_at, line, st)) {
        refused = true;
        return true;
    }
    const double g = items[g_at].value;
    const double vector[3] = {g * items[g_at + 1].value, g * items[g_at + 2].value, g * items[g_at + 3].value};
    LoadPass::Gravity& grav = p.gravity;
    if (grav.lines > 0 && (vector[0] != grav.vector[0] || vector[1] != grav.vector[1] || vector[2] != grav.vector[2])) {
        aba::refuse(p.scan, p.lru, line,
                    "GRAV other than on line " + std::to_string(grav.first_line) +
                        " of the same block: a load case's gravity is one vector on the whole model",
                    p.lto, p.lpu, st);
        refused = true;
        return true;
    }
    if (named && !cover_gravity_elements(p, line, st)) {
        refused = true;
        return true;
    }
    if (grav.lines == 0) {
        grav.first_line = line;
        grav.first_on = named ? gravity_target(p) : "the whole model";
        for (std::size_t k = 0; k < 3; ++k) grav.vector[k] = vector[k];
    }
    ++grav.lines;
    grav.whole = grav.whole || unnamed;
    for (std::size_t k = 1; k <= 3; ++k)
        p.volmlo.set(3 * (p.c - 1) + static_cast<std::int64_t>(k), vector[k - 1]);
    ++p.entries;
    return true;
}

// The elements a line load names in ON: the members of an element set, or
// the element of the label it gives. False after a failure (ST stepped).
bool load_elements(LoadPass& p, std::int64_t line, LoadTargets& on, int& st) {
    on = LoadTargets{};
    if (p.items[0].is_text()) {
        if (!p.groups_read) {
            p.neset = p.m.count(prm::NESET);
            p.groups = aba::NameIndex(p.m.array(aba::ICESET));
            p.mpmegr = p.m.array(arr::MPMEGR, p.neset + 1);
            p.megr = p.m.array(arr::MEGR);
            if (st != 0) return false;
            p.groups_read = true;
        }
        std::string set;
        const std::int32_t k = p.groups.find_first(aba::set_references(p.facts, p.items[0].text, line), set);
        if (k <= 0 || k > p.neset) {
            aba::refuse(p.scan, p.lru, line, "No element set of the name " + set, p.lto, p.lpu, st);
            return false;
        }
        on.megr = p.megr;
        on.melex = p.melex;
        on.first = iw_at(p.mpmegr, k);
        on.last = iw_at(p.mpmegr, k + 1);
        return true;
    }
    std::int64_t label = 0;
    if (!aba::whole_label(p.scan, p.items[0].value, "element label", line, label, p.lru, p.lto, p.lpu, st))
        return false;
    // Both halves of a split beam carry the load of its label.
    on.one = Loaded{p.elements.find(label), label, true};
    return true;
}

// A "*DLOAD" line: gravity, or a uniform line load on an element or an
// element set, set in DISLOA of the current case at both ends.
bool distributed_load_line(LoadPass& p, std::string_view keyword, int nitem, int& st) {
    const std::int64_t line = aba_line_number(p.scan);
    bool refused = false;
    if (gravity_line(p, nitem, refused, st)) return !refused;
    if (nitem != 3) {
        unknown_load(p.scan, p.facts, keyword, p.lto, p.lpu);
        return true;
    }
    if (!p.items[1].is_text() && !numbers_after(p, 1, line, st)) return false;
    if (p.items[1].is_text() && !numbers_after(p, 2, line, st)) return false;
    LoadTargets on;
    if (!load_elements(p, line, on, st)) return false;
    std::int64_t k = 0;
    if (p.items[1].is_text()) {
        // The load types of a uniform line load in the global directions;
        // any other type (a pressure P, a local P1, a user load PXNU) means
        // something the line load of the model does not hold.
        const std::string& dir = p.items[1].text;
        k = dir == "PX" ? 1 : dir == "PY" ? 2 : dir == "PZ" ? 3 : 0;
        if (k == 0) {
            aba::refuse(p.scan, p.lru, line,
                        "A load type the reader does not take: " + dir + " (it takes PX, PY, PZ and GRAV)", p.lto,
                        p.lpu, st);
            return false;
        }
    } else if (!aba::whole_label(p.scan, p.items[1].value, "direction", line, k, p.lru, p.lto, p.lpu, st)) {
        return false;
    }
    const double f = p.items[2].value;
    const std::int64_t base = 6 * p.nel * (p.c - 1);
    auto load = [&](std::int64_t e) {
        p.disloa.set(base + 6 * (e - 1) + k, f);
        p.disloa.set(base + 6 * (e - 1) + k + 3, f);
        ++p.entries;
    };
    return on.each([&](const Loaded& l) {
        const std::int64_t e = l.element;
        if (e == 0) {
            aba::refuse(p.scan, p.lru, line, "No element of the label " + std::to_string(l.label), p.lto, p.lpu, st);
            return false;
        }
        if (k < 1 || k > 3) {
            aba::read_head(p.lpu, keyword);
            aba::value_line(p.lpu, "   Illegal Degree of Freedom :", k);
            aba::value_line(p.lpu, "   Specified for elem        :", l.label);
            aba::refuse(p.scan, p.lru, line, "A direction other than 1, 2 or 3: " + std::to_string(k), p.lto,
                        p.lpu, st);
            return false;
        }
        load(e);
        if (l.by_label && iw_at(p.melspl, e) != 0) load(e + 1);
        return true;
    });
}

// ---- The blocks ----

// Every block of KEYWORD ("*CLOAD" or "*DLOAD") from the current position
// on: each starts the next load case, its data lines go to DATA_LINE; the
// totals of the kind are written at the end. False after a failure (ST
// stepped, or the cases outnumber those counted).
bool read_load_blocks(LoadPass& p, std::string_view keyword, LoadLine data_line, int& st) {
    p.entries = 0;
    std::int64_t blocks = 0;
    bool at_end = false;
    while (!at_end) {
        const bool found = next_keyword(p.scan, keyword, p.lru, p.lto, st);
        if (st != 0) return false;
        if (!found) break;
        const std::string block = keyword_line(p.scan).items.front();
        p.case_lines.push_back(keyword_line(p.scan).line);
        aba::mark_keyword_read(p.scan, p.facts);
        ++blocks;
        ++p.c;
        if (p.c > p.n) return false;
        iw_at(p.mexloa, p.c) = static_cast<Word>(p.c);
        for (;;) {
            int nitem = 0;
            const BlockLine next = next_block_line(p.scan, nitem, p.items, p.text, p.lru, p.lto, st);
            if (next == BlockLine::Failed) return false;
            if (next == BlockLine::FileEnd) at_end = true;
            if (next != BlockLine::Data) break;
            if (!data_line(p, block, nitem, st)) return false;
        }
        if (!gravity_block_ends(p, st)) return false;
    }
    totals(p.lto, p.entries, blocks, keyword);
    return true;
}

// The data lines of every block of KEYWORD from the current position on,
// as read_load_blocks would hand them to its line handler; -1 after a read
// failure (ST stepped).
std::int64_t count_load_lines(AbaqusScan& scan, aba::FileFacts& facts, std::string_view keyword, int lru, int lto,
                              int& st) {
    std::vector<MixedItem> items;
    std::string text;
    std::int64_t lines = 0;
    bool at_end = false;
    while (!at_end) {
        const bool found = next_keyword(scan, keyword, lru, lto, st);
        if (st != 0) return -1;
        if (!found) break;
        aba::mark_keyword_read(scan, facts);  // its lines are counted as not decoded
        for (;;) {
            int nitem = 0;
            const BlockLine next = next_block_line(scan, nitem, items, text, lru, lto, st);
            if (next == BlockLine::Failed) return -1;
            if (next == BlockLine::FileEnd) at_end = true;
            if (next != BlockLine::Data) break;
            ++lines;
        }
    }
    return lines;
}

// Every load block is a load case of its own, the concentrated ones first.
// ABAQUS loads a step with all the blocks in it, and keeps a step's loads
// in the later steps unless a block says OP=NEW: the load cases read are
// the blocks, not the steps. Where the two differ the user is told, once
// per step that holds more than one block, and once where loads stand in
// more than one step. False after a read failure (ST stepped).
bool tell_steps(const LoadPass& p, int& st) {
    std::vector<std::int64_t> steps;  // the lines of the *STEP keywords
    ABA_OPEN(p.scan, p.lru, p.lto, st);
    while (st == 0 && next_keyword(p.scan, "*STEP", p.lru, p.lto, st)) steps.push_back(keyword_line(p.scan).line);
    if (st != 0) return false;
    if (steps.empty()) return true;
    // The cases of each step (0: before the first step), by their lines.
    std::vector<std::vector<std::int64_t>> of_step(steps.size() + 1);
    for (std::size_t k = 0; k < p.case_lines.size(); ++k) {
        const auto at = std::upper_bound(steps.begin(), steps.end(), p.case_lines[k]) - steps.begin();
        of_step[static_cast<std::size_t>(at)].push_back(static_cast<std::int64_t>(k) + 1);
    }
    std::size_t loaded = 0;
    for (std::size_t s = 1; s < of_step.size(); ++s) {
        const std::vector<std::int64_t>& cases = of_step[s];
        if (!cases.empty()) ++loaded;
        if (cases.size() < 2) continue;
        std::string list;
        for (const std::int64_t c : cases) {
            if (!list.empty()) list += ", ";
            list += std::to_string(c);
        }
        aba::warn(p.lto, p.lpu,
                  " *** The step on line " + std::to_string(steps[s - 1]) + " loads load cases " + list +
                      " together (one case per *CLOAD or *DLOAD block): COMBLOAD makes the step's loading");
    }
    if (loaded > 1)
        aba::warn(p.lto, p.lpu,
                  " *** Loads stand in " + std::to_string(loaded) +
                      " steps: each load case holds its own block only, not the loads a step keeps from the steps "
                      "before it");
    return true;
}

// What the loads refer to: the nodes, elements, middle nodes and node sets.
bool look_up_targets(LoadPass& p, int& st) {
    const ModelReader& m = p.m;
    p.nnset = m.count(prm::nNSet);
    p.mnpex = m.array(arr::MNPEX, p.nnp);
    p.melex = m.array(arr::MELEX, p.nel);
    p.mnpc = m.array(arr::MNPC);
    p.mpmnpc = m.array(arr::MPMNPC, p.nel + 1);
    const ConstIntArray melmid = m.array(aba::MELMID, p.nel);
    p.melspl = m.array(aba::MELSPL, p.nel);
    p.mpmnset = m.array(arr::MPMNSET, p.nnset + 1);
    p.mnset = m.array(arr::MNSET);
    p.node_sets = aba::NameIndex(m.array(arr::ICNSET));
    p.idle = m.array(aba::MNPIDL);
    if (st != 0) return false;
    p.nodes = aba::LabelIndex(p.mnpex, p.nnp);
    p.elements = aba::LabelIndex(p.melex, p.nel);
    for (std::int64_t e = 1; e <= p.nel; ++e)
        if (iw_at(melmid, e) != 0) p.middles.emplace(iw_at(melmid, e), e);
    return true;
}

}  // namespace

void Tolvek_LOAD(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, int decode, aba::FileFacts& facts, int lru, int lto,
                 int lpu, int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };
    const Model m(iwx, lpu, st);

    // The names of the node sets.
    aba::list_names(facts, m.array(arr::ICNSET), aba::kNodeSetListUnit, "_abq_nsets.txt", lpu, st);
    if (st != 0) return failed();

    // The load arrays.
    LoadPass p(m, scan, facts);
    p.lru = lru;
    p.lto = lto;
    p.lpu = lpu;
    const bool loads = decode != 0;
    if (loads) {
        p.n = keyword_count(scan, "*CLOAD", lru, lto, st);
        p.n += keyword_count(scan, "*DLOAD", lru, lto, st);
    }
    const std::int64_t n = p.n;
    p.nnp = m.count(prm::NNP);
    p.nel = m.count(prm::NEL);
    if (st != 0) return failed();
    p.mexloa = m.book(arr::MEXLOA, n, "STRU");
    p.conloa = m.book(arr::CONLOA, 6 * p.nnp * n, "STRU");
    p.disloa = m.book(arr::DISLOA, 6 * p.nel * n, "STRU");
    m.book(arr::SURLOA, 6 * p.nel * n, "STRU");
    p.volmlo = m.book(arr::VOLMLO, 3 * n, "STRU");
    if (st != 0) return failed();
    // Cleared by the memory system, which leaves words never written as
    // they are (zero).
    for (const ArrayName a : {ArrayName(arr::MEXLOA), ArrayName(arr::CONLOA), ArrayName(arr::DISLOA),
                              ArrayName(arr::SURLOA), ArrayName(arr::VOLMLO)})
        m.clear(a);
    if (st != 0) return failed();
    if (!loads) {
        // Nothing is left out without a word: the load lines not read.
        ABA_OPEN(scan, lru, lto, st);
        const std::int64_t clines = st == 0 ? count_load_lines(scan, facts, "*CLOAD", lru, lto, st) : -1;
        if (st == 0) ABA_OPEN(scan, lru, lto, st);
        const std::int64_t dlines = st == 0 ? count_load_lines(scan, facts, "*DLOAD", lru, lto, st) : -1;
        if (st != 0 || clines < 0 || dlines < 0) return failed();
        if (clines + dlines > 0) aba::warn(lto, lpu, loads_not_decoded(clines + dlines));
        return;
    }
    if (!look_up_targets(p, st)) return failed();

    // Concentrated loads, then distributed loads from the start of the file.
    ABA_OPEN(scan, lru, lto, st);
    if (st != 0) return failed();
    if (!read_load_blocks(p, "*CLOAD", concentrated_load_line, st)) return failed();
    if (p.left_out > 0)
        aba::warn(lto, lpu,
                  " *** Loads on idle nodes left out: " + std::to_string(p.left_out) + " load component(s)");
    ABA_OPEN(scan, lru, lto, st);
    if (st != 0) return failed();
    if (!read_load_blocks(p, "*DLOAD", distributed_load_line, st)) return failed();

    if (p.c != n) return failed();
    if (!tell_steps(p, st)) return failed();
    m.put(prm::NLDCS, n);
    if (st != 0) return failed();
}

}  // namespace korvane
