#include "foreign/abaqus/abaqus_nodes.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/text_utils.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/foreign_frame.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "Tolvek_NODE";
constexpr std::int64_t kMaxNodes = 200'000;
constexpr std::int64_t kMaxNodeSets = 10'000;
// A generated set line holds at most this many labels (a longer range is
// refused rather than walked label by label).

std::string trimmed_value(const std::string& value, int nv) {
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

// The value of a parameter of the keyword line found last ("" when absent
// or blank); HAS tells whether it was there.
std::string parameter(AbaqusScan& scan, std::string_view pname, bool& has, int lru, int lto, int& st) {
    std::string value;
    int nv = -1;
    ABAGTPAR(scan, pname, value, nv, lru, lto, st);
    has = nv >= 0;
    return trimmed_value(value, nv);
}

std::string parameter(AbaqusScan& scan, std::string_view pname, int lru, int lto, int& st) {
    bool has = false;
    return parameter(scan, pname, has, lru, lto, st);
}

std::string label_text(std::int64_t label) { return fmt::int_field(label, 8); }

// ---- Node sets ----

struct NodeSets {
    std::vector<std::vector<Word>> members;  // by set number - 1: internal node indices
    aba::NameIndex names;
    std::int64_t used = 0;  // members of all sets
    std::int64_t room = 0;  // the most members the work space can hold
};

constexpr std::string_view kNoRoom = "The node sets hold more members than the work space has room for";

// Appends the node of LABEL to SET, or warns that there is none.
void add_label(std::vector<Word>& set, std::int64_t label, const aba::LabelIndex& nodes, int lto,
               int lpu) {
    const std::int64_t node = nodes.find(label);
    if (node == 0) {
        aba::warn(lto, lpu, " Undefined Node:" + label_text(label));
        return;
    }
    set.push_back(static_cast<Word>(node));
}

// Reads the node lines of a "*NODE" block (already read by the node pass)
// into SET.
bool read_node_block(AbaqusScan& scan, std::vector<Word>& set, const aba::LabelIndex& nodes, bool& at_end, int lru,
                     int lto, int& st) {
    std::vector<double> vals;
    std::string text;
    for (;;) {
        int nval = 0;
        Tolvek_RDLINE(scan, nval, vals, text, lru, lto, st);
        if (st != 0) return false;
        if (nval < 0) {
            at_end = true;
            return true;
        }
        if (nval == 0) {
            if (text[0] == '*') {
                aba_step_back(scan);
                return true;
            }
            continue;
        }
        std::int64_t label = 0;
        if (whole_word(vals[0], label) && nodes.find(label) > 0)
            set.push_back(static_cast<Word>(nodes.find(label)));
    }
}

// ---- Boundary conditions ----

struct NamedBoundary {
    std::string_view name;
    std::array<int, 6> fixed;
};

constexpr NamedBoundary kNamedBoundaries[] = {
    {"ENCASTRE", {1, 1, 1, 1, 1, 1}}, {"PINNED", {1, 1, 1, 0, 0, 0}},
    {"XSYMM", {1, 0, 0, 0, 1, 1}},    {"YSYMM", {0, 1, 0, 1, 0, 1}},
    {"ZSYMM", {0, 0, 1, 1, 1, 0}},    {"XASYMM", {0, 1, 1, 1, 0, 0}},
    {"YASYMM", {1, 0, 1, 0, 1, 0}},   {"ZASYMM", {1, 1, 0, 0, 0, 1}},
};

// Reads the boundary blocks into NBOUN. ST is stepped on failure.
void read_boundaries(AbaqusScan& scan, IntArray iwx, aba::FileFacts& facts, int lru, int lto, int lpu, int& st) {
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nnset = m.count(prm::nNSet);
    const IntArray nboun = m.writable(arr::NBOUN, 6 * nnp);
    const ConstIntArray mnpex = m.array(arr::MNPEX, nnp);
    const ConstIntArray store = m.array(arr::ICNSET);
    const ConstIntArray mpmnset = m.array(arr::MPMNSET, nnset + 1);
    const ConstIntArray mnset = m.array(arr::MNSET);
    if (st != 0) return;
    // Cleared by the memory system, which leaves words never written as
    // they are (zero).
    m.clear(arr::NBOUN);
    const aba::LabelIndex nodes(mnpex, nnp);
    const aba::NameIndex sets(store);

    ABA_OPEN(scan, lru, lto, st);
    if (st != 0) return;
    bool step_seen = false;
    std::int64_t blocks = 0;
    std::int64_t lines = 0;
    std::vector<MixedItem> items;
    std::string text;
    std::vector<std::int64_t> targets;
    bool at_end = false;
    while (!at_end) {
        int n = 1;
        ABAGETID(scan, "*", n, "Forward", lru, lto, st);
        if (st != 0 || n == 0) break;
        const std::string_view name = keyword_line(scan).keyword;
        const std::string keyword = keyword_line(scan).items.front();
        if (name == "*STEP") {
            if (blocks > 0) break;
            step_seen = true;
            continue;
        }
        if (name != "*BOUNDARY") continue;
        aba::mark_keyword_read(scan, facts);
        ++blocks;
        for (;;) {
            int nitem = 0;
            const BlockLine next = next_block_line(scan, nitem, items, text, lru, lto, st);
            if (next == BlockLine::Failed) return;
            // The file's end ends the block, as it does a load or a set
            // block: a deck of model data alone may end in its boundaries.
            if (next == BlockLine::FileEnd) at_end = true;
            if (next != BlockLine::Data) break;
            const std::int64_t line = aba_line_number(scan);
            if (nitem < 2)
                return aba::refuse(scan, lru, line, "A boundary line names a node or node set and a degree of freedom",
                                   lto, lpu, st);
            // The nodes: the members of a set, or one label (looked up below).
            targets.clear();
            std::int64_t first_label = 0;
            const bool by_label = !items[0].is_text();
            if (!by_label) {
                std::string set;
                const std::int32_t k = sets.find_first(aba::set_references(facts, items[0].text, line), set);
                if (k <= 0 || k > nnset)
                    return aba::refuse(scan, lru, line, "No node set of the name " + set, lto, lpu, st);
                for (std::int64_t j = iw_at(mpmnset, k); j < iw_at(mpmnset, k + 1); ++j)
                    targets.push_back(iw_at(mnset, j));
                if (!targets.empty()) first_label = iw_at(mnpex, targets.front());
            } else if (!aba::whole_label(scan, items[0].value, "node label", line, first_label, lru, lto, lpu, st)) {
                return;
            }
            // The degrees of freedom.
            std::array<int, 6> fixed{};
            if (items[1].is_text()) {
                const auto it = std::find_if(std::begin(kNamedBoundaries), std::end(kNamedBoundaries),
                                             [&](const NamedBoundary& b) { return b.name == items[1].text; });
                if (it == std::end(kNamedBoundaries))
                    return aba::refuse(scan, lru, line, "Unknown boundary type " + items[1].text, lto, lpu, st);
                fixed = it->fixed;
            } else {
                std::int64_t d = 0;
                std::int64_t last = 0;
                if (!aba::whole_label(scan, items[1].value, "degree of freedom", line, d, lru, lto, lpu, st)) return;
                if (d < 1) {
                    aba::read_head(lpu, keyword);
                    aba::value_line(lpu, "   Illegal Degree of Freedom :", d);
                    aba::value_line(lpu, "   Specified for node        :", first_label);
                    return aba::refuse(scan, lru, line,
                                       "A degree of freedom below 1: " + std::to_string(d) + " (1 to 6 are read)", lto,
                                       lpu, st);
                }
                last = d;
                for (std::size_t k = 2; k < items.size(); ++k)
                    if (items[k].is_text())
                        return aba::refuse(scan, lru, line, "A value that is no number: " + items[k].text, lto, lpu,
                                           st);
                if (nitem >= 3 &&
                    !aba::whole_label(scan, items[2].value, "degree of freedom", line, last, lru, lto, lpu, st))
                    return;
                if (d > 6 || last > 6) return aba::refuse(scan, lru, line, "A degree of freedom above 6", lto, lpu, st);
                if (last < d)
                    return aba::refuse(scan, lru, line, "The last degree of freedom comes before the first", lto, lpu,
                                       st);
                for (std::int64_t k = d; k <= last; ++k) fixed[static_cast<std::size_t>(k - 1)] = 1;
                if (nitem >= 4 && !items[3].is_text() && items[3].value != 0.0)
                    aba::warn(lto, lpu,
                              " Boundary value not 0 in line " + std::to_string(line) +
                                  ": the degree(s) are fixed");
            }
            if (by_label) {
                // A label that never was a node is refused with its line, as
                // the loads refuse theirs.
                if (first_label < 1)
                    return aba::refuse(scan, lru, line, "An illegal node number: " + std::to_string(first_label), lto,
                                       lpu, st);
                const std::int64_t node = nodes.find(first_label);
                if (node == 0)
                    return aba::refuse(scan, lru, line, "No node of the label " + std::to_string(first_label), lto, lpu,
                                       st);
                targets.push_back(node);
            }
            for (const std::int64_t node : targets)
                for (std::size_t k = 0; k < 6; ++k)
                    if (fixed[k] != 0) iw_at(nboun, 6 * (node - 1) + static_cast<std::int64_t>(k) + 1) = 1;
            ++lines;
        }
        if (step_seen) break;  // the first block stands inside a step: it is the only one
    }
    if (st != 0) return;
    aba::progress(lto, "");
    aba::progress(lto, "   " + fmt::int_field(lines, 8) + " lines with boundary data read ");
    aba::progress(lto, "");
}

}  // namespace

void Tolvek_NODE(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, aba::FileFacts& facts, int lru, int lto, int lpu,
                 int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };

    // The node lines into scratch.
    const Model m(iwx, lpu, st);
    Scratch held(m);
    const IntArray labels = held.book(arr::MSCRA, kMaxNodes, "SCRA");
    const RealView xyz = held.book(arr::TSCRA, 3 * kMaxNodes, "SCRA");
    if (st != 0) return failed();
    aba::LabelIndex seen;
    std::int64_t nnp = 0;
    std::vector<DataField> fields;
    std::string text;
    ABA_OPEN(scan, lru, lto, st);
    bool more = st == 0 && next_keyword(scan, "*NODE", lru, lto, st);
    if (more) aba::mark_keyword_read(scan, facts);
    while (more && st == 0) {
        int nf = 0;
        read_fields(scan, nf, fields, text, lru, lto, st);
        if (st != 0) break;
        if (nf < 0) {
            // Node data must end in a keyword line: a file that ends inside
            // them is taken as cut short.
            aba::refuse(scan, lru, aba_line_number(scan), "The file ends inside a *NODE block: is it cut short?", lto,
                        lpu, st);
            break;
        }
        if (nf == 0) {
            if (text[0] == '*') {
                aba_step_back(scan);
                more = next_keyword(scan, "*NODE", lru, lto, st);
                if (more) aba::mark_keyword_read(scan, facts);
            }
            continue;
        }
        // A node line: a label and up to three coordinates (and a normal),
        // every one a number; a value that is no number is never passed
        // over, nor read as 0.
        const std::int64_t line = aba_line_number(scan);
        std::int64_t label = 0;
        if (!aba::numbers_only(scan, fields, line, lru, lto, lpu, st) ||
            !aba::label_field(scan, fields[0], "node label", line, label, lru, lto, lpu, st) ||
            !aba::id_label(scan, label, "node label", line, lru, lto, lpu, st))
            break;
        if (nnp >= kMaxNodes) {
            aba::read_head(lpu, "*NODE");
            aba::line(lpu, "   Number of nodes exceeds limit.       ");
            aba::value_line(lpu, "   Limit                          :", kMaxNodes);
            --st;
            break;
        }
        if (!seen.add(label, nnp + 1)) {
            aba::refuse(scan, lru, line, "Node " + std::to_string(label) + " is defined twice", lto, lpu, st);
            break;
        }
        // The normal a node line may give after its coordinates (fields 5
        // to 7) is not read: named with the line.
        if (fields.size() > 4) aba::note_passed_over(facts, "*NODE normal (fields 5-7)", line);
        ++nnp;
        iw_at(labels, nnp) = static_cast<Word>(label);
        for (std::int64_t k = 1; k <= 3; ++k) {
            const auto at = static_cast<std::size_t>(k);
            xyz.set(3 * (nnp - 1) + k, at < fields.size() ? fields[at].value : 0.0);
        }
    }
    if (st != 0) return failed();
    aba::progress(lto, "");
    aba::progress(lto, "   " + fmt::int_field(nnp, 8) + " lines with node data read ");
    aba::progress(lto, "");

    // The node arrays.
    const IntArray mnpex = m.book(arr::MNPEX, nnp, "STRU");
    m.book(arr::NBOUN, 6 * nnp, "STRU");
    const RealView tcoord = m.book(arr::TCOORD, 3 * nnp, "STRU");
    if (st != 0) return failed();
    for (std::int64_t k = 1; k <= nnp; ++k) {
        iw_at(mnpex, k) = iw_at(labels, k);
        for (std::int64_t j = 1; j <= 3; ++j) tcoord.set(3 * (k - 1) + j, xyz[3 * (k - 1) + j]);
    }
    held.release();
    m.put(prm::NNP, nnp);
    if (st != 0) return failed();

    // The node sets.
    ABA_OPEN(scan, lru, lto, st);
    if (st == 0) A_NSETSTG(scan, iwx, rwx, facts, lru, lto, lpu, st);
    if (st == 0) ABA_OPEN(scan, lru, lto, st);
    if (st != 0) return failed();

    // The boundary conditions.
    read_boundaries(scan, iwx, facts, lru, lto, lpu, st);
    if (st != 0) return failed();
}

void A_NSETSTG(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, aba::FileFacts& facts, int lru, int lto, int lpu,
               int& ierr) {
    if (lru < 1) return;
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    if (st != 0) {
        --ierr;
        return;
    }
    const IntArray store = m.book(arr::ICNSET, aba::kNameStoreWords, "SCRA");
    if (st == 0) STROPN_32(store, aba::kNameStoreWords, 1, 1, lpu, st);
    const ConstIntArray mnpex = m.array(arr::MNPEX, nnp);
    if (st != 0) {
        --ierr;
        return;
    }
    const aba::LabelIndex nodes(mnpex, nnp);
    NodeSets sets;
    sets.room = ARSPAC(iwx);

    // A new set of the name (the failure lines of a name defined twice or
    // of too many sets).
    auto define = [&](const std::string& name, const std::string& keyword) -> std::int32_t {
        if (GTSTRU_32(store, name, lpu, st) != 0) {
            aba::plain_head(lpu, keyword);
            aba::line(lpu, "   Set is Doubly Defined : " + name);
            --st;
            return 0;
        }
        if (static_cast<std::int64_t>(sets.members.size()) + 1 > kMaxNodeSets) {
            aba::line(lpu, "");
            aba::line(lpu, "  *** Number of *NSET exceeds max of:" + fmt::int_field(kMaxNodeSets, 5));
            aba::line(lpu, "");
            --st;
            return 0;
        }
        sets.members.emplace_back();
        const auto k = static_cast<std::int32_t>(sets.members.size());
        PTSTRU_32(store, name, k, lpu, st);
        sets.names.add(name, k);
        return st == 0 ? k : 0;
    };

    std::unordered_set<std::int32_t> made_by_nodes;  // sets of "*NODE, NSET=" not yet given "*NSET" lines
    bool at_end = false;
    while (!at_end && st == 0) {
        int n = 1;
        ABAGETID(scan, "*", n, "Forward", lru, lto, st);
        if (st != 0 || n == 0) break;
        // The keyword line stays as found until the next search.
        const KeywordLine& kw = keyword_line(scan);
        if (kw.keyword == "*NODE") {
            const std::string name = aba::set_name(facts, parameter(scan, "NSET=", lru, lto, st), kw.line);
            if (name.empty()) continue;
            std::int32_t k = sets.names.find(name);
            if (k == 0) k = define(name, kw.items.front());
            if (k == 0) break;
            made_by_nodes.insert(k);
            std::vector<Word>& set = sets.members[static_cast<std::size_t>(k - 1)];
            const std::size_t before = set.size();
            read_node_block(scan, set, nodes, at_end, lru, lto, st);
            sets.used += static_cast<std::int64_t>(set.size() - before);
            continue;
        }
        if (kw.keyword != "*NSET") continue;
        const std::string name = aba::set_name(facts, parameter(scan, "NSET=", lru, lto, st), kw.line);
        if (name.empty()) {
            aba::warn(lto, lpu, " No NSET Name found under *NSET ");
            continue;  // its lines are passed over by the next search
        }
        aba::mark_keyword_read(scan, facts);
        aba::progress(lto, "  Decoding NSET : " + name);
        // A set that "*NODE, NSET=" made takes the members of one "*NSET" of
        // its name besides (ABAQUS adds them to the set); any other name
        // defined twice is refused.
        std::int32_t k = sets.names.find(name);
        if (k == 0 || made_by_nodes.erase(k) == 0) k = define(name, kw.items.front());
        if (k == 0) break;
        bool instance = false;
        parameter(scan, "INSTANCE=", instance, lru, lto, st);
        const bool generated = parameter(scan, "GENE", lru, lto, st) == "RATE";
        aba::progress(lto, generated ? " ... Generated Nodes" : " ... Node List");
        std::vector<Word> members = std::move(sets.members[static_cast<std::size_t>(k - 1)]);
        sets.used -= static_cast<std::int64_t>(members.size());
        const aba::SetLineRules rules{"node", kNoRoom, sets.members, sets.names, facts,
                                      sets.used, sets.room, 1, instance, generated};
        if (!aba::read_set_lines(
                scan, members, rules,
                [&](std::int64_t label) { add_label(members, label, nodes, lto, lpu); }, at_end, lru, lto, lpu, st))
            break;
        sets.used += static_cast<std::int64_t>(members.size());
        sets.members[static_cast<std::size_t>(k - 1)] = std::move(members);
    }
    if (st != 0) {
        ierr += st;
        return;
    }

    // The pointer list.
    std::int64_t nwords = 0;
    for (const std::vector<Word>& s : sets.members) nwords += static_cast<std::int64_t>(s.size());
    const auto nnset = static_cast<std::int64_t>(sets.members.size());
    const IntArray mpmnset = m.book(arr::MPMNSET, nnset + 1, "SCRA");
    const IntArray mnset = m.book(arr::MNSET, nwords, "SCRA");
    m.put(prm::nNSet, nnset);
    m.put(prm::NwMNSET, nwords);
    if (st != 0) {
        ierr += st;
        return;
    }
    std::int64_t p = 1;
    for (std::int64_t k = 1; k <= nnset; ++k) {
        iw_at(mpmnset, k) = static_cast<Word>(p);
        for (const Word node : sets.members[static_cast<std::size_t>(k - 1)]) iw_at(mnset, p++) = node;
    }
    iw_at(mpmnset, nnset + 1) = static_cast<Word>(p);
}

}  // namespace korvane
