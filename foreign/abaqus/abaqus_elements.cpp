#include "foreign/abaqus/abaqus_elements.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_access.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "datastore/node_merge.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "foreign/abaqus/abaqus_principal_axes.h"
#include "foreign/abaqus/abaqus_scan.h"
#include "foreign/abaqus/abaqus_support.h"
#include "foreign/foreign_frame.h"
#include "modelin/booking.h"
#include "modelin/read_checks.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "Tolvek_ELEM";
constexpr std::string_view kGroupPass = "A_ELMGRP";
constexpr std::int64_t kMaxElements = 200'000;
constexpr std::int64_t kMaxGroups = 10'000;
constexpr std::int64_t kSecondHalf = 1'000'000;  // label offset of the second half of a split beam
constexpr std::int64_t kGroupNameWords = 40;  // MXICEGPR

// ---- Element types ----

struct ElementKind {
    std::string_view prefix;
    int code;
    int nodes_on_line;  // the nodes kept are the type's (type_facts)
    bool planar = false;  // a beam in a plane (B2x, PIPE2x)
};

// In the order of the tests; STRI6 before STRI, which it would match too.
constexpr ElementKind kKinds[] = {
    {"PIPE31", elt::kBeam, 2}, {"PIPE21", elt::kBeam, 2, true}, {"B31", elt::kBeam, 2},
    {"B33", elt::kBeam, 2}, {"B34", elt::kBeam, 2}, {"B21", elt::kBeam, 2, true},
    {"B23", elt::kBeam, 2, true}, {"B22", elt::kBeam, 2, true}, {"PIPE32", elt::kBeam, 3},
    {"PIPE22", elt::kBeam, 3, true}, {"B32", elt::kBeam, 3}, {"S4", elt::kQuadShell, 4},
    {"R3D4", elt::kQuadShell, 4}, {"S3", elt::kTriShell, 3}, {"STRI6", elt::kTriShell, 6},
    {"STRI", elt::kTriShell, 3}, {"S8", elt::kQuadShell, 8},
};

const ElementKind* kind_of(std::string_view type) {
    for (const ElementKind& k : kKinds)
        if (type.starts_with(k.prefix)) return &k;
    return nullptr;
}

// The TYPE= of the keyword line found last ("" when absent).
std::string parameter(const AbaqusScan& scan, std::string_view pname, bool& has, int lru, int lto, int& st) {
    std::string value;
    int nv = -1;
    ABAGTPAR(scan, pname, value, nv, lru, lto, st);
    has = nv >= 0;
    return nv > 0 ? value.substr(0, static_cast<std::size_t>(nv)) : std::string();
}

std::string parameter(const AbaqusScan& scan, std::string_view pname, int lru, int lto, int& st) {
    bool has = false;
    return parameter(scan, pname, has, lru, lto, st);
}

std::string label_text(std::int64_t label) { return fmt::int_field(label, 8); }

// ---- Element sets ----

// How a scan of the element sets reports: for the section sets of the
// element pass, or for the groups.
enum class SetScan { Sections, Groups };

struct ElementSets {
    std::vector<std::string> names;
    std::vector<std::vector<Word>> members;  // internal element indices
    aba::NameIndex index;                    // name -> set number
    std::int64_t used = 0;                   // members of all sets
    std::int64_t room = 0;                   // the most members the work space can hold
};

constexpr std::string_view kNoRoom = "The element sets hold more members than the work space has room for";

// The context of a scan.
struct SetScanContext {
    SetScan mode;
    const aba::LabelIndex& elements;
    ConstIntArray melspl;           // 1 at the first half of a split beam
    const aba::NameIndex* sections;  // Sections: the section sets
    IntArray iset;                  // Sections: the set number of every element
    int lru, lto, lpu;
    AbaqusScan& scan;
    aba::FileFacts& facts;
};

// Appends the element of LABEL (both halves of a split beam) to SET; an
// unknown label is passed over, with a warning when WARN.
void add_element(std::vector<Word>& set, std::int64_t label, const SetScanContext& c, bool warn) {
    const std::int64_t e = c.elements.find(label);
    if (e == 0) {
        if (warn) aba::warn(c.lto, c.lpu, " Undefined Elem:" + label_text(label));
        return;
    }
    set.push_back(static_cast<Word>(e));
    if (iw_at(c.melspl, e) != 0) set.push_back(static_cast<Word>(e + 1));
}

// The elements of an "*ELEMENT" block of a type the reader takes: the first
// number of each data line is an element label.
bool read_element_block(std::vector<Word>& set, const SetScanContext& c, bool& at_end, int& st) {
    std::vector<double> vals;
    std::string text;
    for (;;) {
        int nval = 0;
        double first = 0.0;
        read_first_number(c.scan, nval, first, vals, text, c.lru, c.lto, st);
        if (st != 0) return false;
        if (nval < 0) {
            at_end = true;
            return true;
        }
        if (nval == 0) {
            if (text[0] == '*') {
                aba_step_back(c.scan);
                return true;
            }
            continue;
        }
        std::int64_t label = 0;
        if (whole_word(first, label)) add_element(set, label, c, false);
    }
}

// Reads all element sets of the file in order into SETS. In the Sections
// mode every "*ELSET" of a section set's name gives its elements that set
// number in ISET, and the progress lines of the section step are written;
// in the Groups mode a name defined twice by "*ELSET" and too many sets
// fail. False after a failure (ST stepped).
bool scan_element_sets(ElementSets& sets, const SetScanContext& c, int& st) {
    const bool groups = c.mode == SetScan::Groups;
    auto define = [&](const std::string& name) {
        sets.names.push_back(name);
        sets.members.emplace_back();
        const auto k = static_cast<std::int32_t>(sets.names.size());
        sets.index.add(name, k);
        return k;
    };
    auto too_many = [&] {
        if (!groups || static_cast<std::int64_t>(sets.names.size()) + 1 <= kMaxGroups) return false;
        aba::line(c.lpu, "");
        aba::line(c.lpu, "  *** Number of *ELSET exceeds max of:" + fmt::int_field(kMaxGroups, 5));
        aba::line(c.lpu, "");
        --st;
        return true;
    };
    std::unordered_set<std::int32_t> made_by_elements;  // sets of "*ELEMENT, ELSET=" not yet given "*ELSET" lines
    bool at_end = false;
    while (!at_end) {
        int n = 1;
        ABAGETID(c.scan, "*", n, "Forward", c.lru, c.lto, st);
        if (st != 0) return false;
        if (n == 0) break;
        // The keyword line stays as found until the next search.
        const KeywordLine& kw = keyword_line(c.scan);
        if (kw.keyword == "*ELEMENT") {
            const std::string name = aba::set_name(c.facts, parameter(c.scan, "ELSET=", c.lru, c.lto, st), kw.line);
            if (name.empty()) continue;
            const ElementKind* kind = kind_of(parameter(c.scan, "TYPE=", c.lru, c.lto, st));
            std::int32_t k = sets.index.find(name);
            if (k == 0) {
                if (too_many()) return false;
                k = define(name);
            }
            made_by_elements.insert(k);
            std::vector<Word>& set = sets.members[static_cast<std::size_t>(k - 1)];
            const std::size_t before = set.size();
            if (kind != nullptr && !read_element_block(set, c, at_end, st)) return false;
            sets.used += static_cast<std::int64_t>(set.size() - before);
            continue;
        }
        if (kw.keyword != "*ELSET") continue;
        const std::string name = aba::set_name(c.facts, parameter(c.scan, "ELSET=", c.lru, c.lto, st), kw.line);
        if (name.empty()) {
            aba::warn(c.lto, c.lpu, groups ? " No ELSET Name found under *ELSET " : " No ELSET Name found under *ELEMENT ");
            continue;
        }
        aba::mark_keyword_read(c.scan, c.facts);
        aba::progress(c.lto, "  Decoding ELSET : " + name);
        std::int32_t section = 0;
        if (!groups) {
            section = c.sections->find(name);
            if (section <= 0) {
                aba::progress(c.lto, "Undefined ELSET: " + name);
                aba::progress(c.lto, "Skips this set ");
            }
        } else if (!made_by_elements.contains(sets.index.find(name))) {
            if (too_many()) return false;
            if (sets.index.find(name) != 0) {
                aba::error_line(c.lpu, kGroupPass);
                aba::plain_head(c.lpu, kw.items.front());
                aba::line(c.lpu, "   Set is Doubly Defined : " + name);
                --st;
                return false;
            }
        }
        const bool generated = parameter(c.scan, "GENE", c.lru, c.lto, st) == "RATE";
        const bool talk = groups || section > 0;
        if (talk) {
            aba::progress(c.lto, groups ? (generated ? " ... Generated Elems" : " ... Elem List")
                                        : (generated ? " ... Generated elements" : " ... Element List"));
        }
        // A set that "*ELEMENT, ELSET=" made takes the members of one
        // "*ELSET" of its name besides (ABAQUS adds them to the set).
        const std::int32_t made = sets.index.find(name);
        const bool adds = made != 0 && made_by_elements.erase(made) > 0;
        std::vector<Word> members;
        bool instance = false;
        parameter(c.scan, "INSTANCE=", instance, c.lru, c.lto, st);
        // A label of a split beam brings both its halves.
        const aba::SetLineRules rules{"element", kNoRoom, sets.members, sets.index, c.facts,
                                      sets.used, sets.room, 2, instance, generated};
        if (!aba::read_set_lines(
                c.scan, members, rules, [&](std::int64_t label) { add_element(members, label, c, talk); },
                at_end, c.lru, c.lto, c.lpu, st))
            return false;
        if (section > 0)
            for (const Word e : members) iw_at(c.iset, e) = section;
        if (adds) {
            sets.used += static_cast<std::int64_t>(members.size());
            std::vector<Word>& set = sets.members[static_cast<std::size_t>(made - 1)];
            set.insert(set.end(), members.begin(), members.end());
        } else if (sets.index.find(name) == 0) {
            sets.used += static_cast<std::int64_t>(members.size());
            sets.members[static_cast<std::size_t>(define(name) - 1)] = std::move(members);
        }
    }
    return true;
}

// A set is a set: an element that several lines (or "*ELEMENT, ELSET=" and
// an "*ELSET" of the same name) give twice is held once, in the place it
// was first given. A group listing an element twice would write it twice.
void hold_each_member_once(ElementSets& sets, std::int64_t nel) {
    std::vector<char> seen(static_cast<std::size_t>(std::max<std::int64_t>(nel, 0) + 1), 0);
    for (std::vector<Word>& set : sets.members) {
        std::size_t kept = 0;
        for (const Word e : set) {
            const auto i = static_cast<std::size_t>(e);
            if (i < seen.size() && seen[i] != 0) continue;
            if (i < seen.size()) seen[i] = 1;
            set[kept++] = e;
        }
        for (std::size_t k = 0; k < kept; ++k) {
            const auto i = static_cast<std::size_t>(set[k]);
            if (i < seen.size()) seen[i] = 0;
        }
        sets.used -= static_cast<std::int64_t>(set.size() - kept);
        set.resize(kept);
    }
}

// ---- Element pass scratch ----

// The element data of the pass, kept in the scratch array MSCRA (room for
// 200,000 elements): labels, node pointers, up to four nodes each, set
// numbers, type codes and middle-node labels.
struct ElementScratch {
    explicit ElementScratch(IntArray s)
        : labels(s.subspan(0, kMaxElements)),
          ptr(s.subspan(kMaxElements, kMaxElements + 1)),
          nodes(s.subspan(2 * kMaxElements + 1, 4 * kMaxElements)),
          sets(s.subspan(6 * kMaxElements + 1, kMaxElements)),
          types(s.subspan(7 * kMaxElements + 1, kMaxElements)),
          mids(s.subspan(8 * kMaxElements + 1, kMaxElements)) {}
    static constexpr std::int64_t kWords = 9 * kMaxElements + 1;
    IntArray labels, ptr, nodes, sets, types, mids;
};

// ---- Element pass ----

// The state of the element pass: the elements read so far (in the scratch
// array and beside it), the look-ups it needs and the counts of its summary.
struct ElementPass {
    ElementPass(IntArray scratch, const aba::LabelIndex& node_index, const aba::NameIndex& section_index,
                AbaqusScan& file_scan, aba::FileFacts& file_facts)
        : s(scratch), nodes(node_index), sections(section_index), scan(file_scan), facts(file_facts) {}
    ElementScratch s;
    const aba::LabelIndex& nodes;     // node label -> internal node
    const aba::NameIndex& sections;   // section set name -> set number
    AbaqusScan& scan;
    aba::FileFacts& facts;
    bool split = false;               // three-node beams become two beams
    std::vector<Word> split_first;    // 1 at the first half of a split beam
    std::vector<char> planar;         // 1 at a beam in a plane
    aba::LabelIndex labels;           // element label -> internal element
    std::int64_t nel = 0, beams = 0, tris = 0, quads = 0;
    std::int32_t block_set = 0;       // the set of the current "*ELEMENT" block
    bool block_planar = false;        // its elements are beams in a plane
    std::vector<DataField> fields;    // the data line read last
    std::string text;
    int lru = 0, lto = 0, lpu = 0;
    ConstRealView tcoord;                  // the node coordinates (x, y, z a node)
    ConstIntArray mnpex;              // the node labels

    // One element: its label, type, set, nodes and middle node.
    void store(std::int64_t label, int code, std::initializer_list<std::int64_t> ns, std::int64_t mid) {
        ++nel;
        iw_at(s.labels, nel) = static_cast<Word>(label);
        iw_at(s.types, nel) = code;
        iw_at(s.sets, nel) = block_set;
        iw_at(s.mids, nel) = static_cast<Word>(mid);
        std::int64_t p = iw_at(s.ptr, nel);
        for (const std::int64_t n : ns) iw_at(s.nodes, p++) = static_cast<Word>(n);
        iw_at(s.ptr, nel + 1) = static_cast<Word>(p);
        split_first.push_back(0);
        planar.push_back(block_planar ? 1 : 0);
    }
};

// The nodes of the data line of element LABEL: the internal nodes of its
// first ON_LINE node labels in EN. False after a failure with its own lines
// (IERR decremented); a refusal steps ST.
bool element_nodes(ElementPass& p, std::string_view keyword, std::int64_t label, int on_line,
                   std::array<std::int64_t, 8>& en, std::int64_t line, int& st, int& ierr) {
    for (int k = 0; k < on_line; ++k) {
        std::int64_t node_label = 0;
        if (!aba::label_field(p.scan, p.fields[static_cast<std::size_t>(k + 1)], "node label", line, node_label, p.lru,
                              p.lto, p.lpu, st))
            return true;
        const std::int64_t node = p.nodes.find(node_label);
        if (node == 0) {
            aba::error_line(p.lpu, kPass);
            aba::read_head(p.lpu, keyword);
            aba::line(p.lpu, "   Illegal element node number");
            aba::value_line(p.lpu, "   Element number              : ", label);
            aba::value_line(p.lpu, "   Node number                 : ", node_label);
            // Where: the line, on the print file and the terminal.
            int where = 0;
            aba::refuse(p.scan, p.lru, line,
                        "Element " + std::to_string(label) + " names node " + std::to_string(node_label) +
                            ", which no *NODE line defines",
                        p.lto, p.lpu, where);
            --ierr;
            return false;
        }
        en[static_cast<std::size_t>(k)] = node;
    }
    return true;
}

// A shell whose corner nodes (the first CORNERS of EN) are not all
// distinct has no area that its type can hold: a quadrilateral with a
// repeated corner is a degenerate triangle, which the format gives as an
// element of a three-node type. The line is refused. False after the
// refusal (ST stepped).
bool distinct_corners(ElementPass& p, std::int64_t label, const std::array<std::int64_t, 8>& en, int corners,
                      std::int64_t line, int& st) {
    const auto twice = first_repeated(std::span<const std::int64_t>(en.data(), static_cast<std::size_t>(corners)));
    if (twice < 0) return true;
    std::int64_t node = 0;
    whole_word(p.fields[static_cast<std::size_t>(twice + 1)].value, node);
    aba::refuse(p.scan, p.lru, line,
                "Shell element " + std::to_string(label) + " names corner node " + std::to_string(node) +
                    " twice: a shell needs distinct corners (a triangle is an element of a three-node type)",
                p.lto, p.lpu, st);
    return false;
}

// A beam whose end nodes N1 and N2 (internal) lie at one point is read, and
// named with its line on the print file and the terminal: it has no length
// (a file for another program leaves it out, with its loads).
void zero_length_beam(const ElementPass& p, std::int64_t label, std::int64_t n1, std::int64_t n2, std::int64_t line) {
    double d2 = 0.0;
    for (std::int64_t k = 1; k <= 3; ++k) {
        const double d = p.tcoord[3 * (n2 - 1) + k] - p.tcoord[3 * (n1 - 1) + k];
        d2 += d * d;
    }
    if (n1 != n2 && std::sqrt(d2) >= kZeroBeamLength) return;
    const std::string nodes = n1 == n2 ? "both ends on node " + std::to_string(iw_at(p.mnpex, n1))
                                       : "its end nodes " + std::to_string(iw_at(p.mnpex, n1)) + " and " +
                                             std::to_string(iw_at(p.mnpex, n2)) + " at one point";
    aba::warn(p.lto, p.lpu,
              " *** Beam " + std::to_string(label) + " (" + aba::where(p.lru, line) + "): " + nodes +
                  ", a beam of zero length");
}

// One data line of an "*ELEMENT" block of KIND (NVAL values in p.vals, ON_LINE
// nodes expected): one element, or two halves of a split three-node beam.
// False after a failure with its own lines (IERR decremented); a refusal
// steps ST.
bool element_line(ElementPass& p, const ElementKind& kind, std::string_view keyword, std::string_view type,
                  int nval, int on_line, int& st, int& ierr) {
    const std::int64_t line = aba_line_number(p.scan);
    if (nval != 1 + on_line) {
        aba::error_line(p.lpu, kPass);
        aba::read_head(p.lpu, keyword);
        aba::line(p.lpu, "   Illegal number of element nodes");
        aba::line(p.lpu, "   Element Type                : " + std::string(type));
        aba::value_line(p.lpu, "   Number of nodes             : ", nval - 1);
        aba::value_line(p.lpu, "   Expected number of nodes    : ", on_line);
        // Which element, where: on the print file and the terminal.
        const DataField& first = p.fields[0];
        const std::string element =
            first.kind == DataField::Number ? aba::shown(first.value) : first.kind == DataField::Text ? first.text : "";
        int where = 0;
        aba::refuse(p.scan, p.lru, line,
                    "Element " + element + " gives " + std::to_string(nval - 1) + " node(s); a " + std::string(type) +
                        " element has " + std::to_string(on_line),
                    p.lto, p.lpu, where);
        --ierr;
        return false;
    }
    std::int64_t label = 0;
    if (!aba::label_field(p.scan, p.fields[0], "element label", line, label, p.lru, p.lto, p.lpu, st)) return true;
    if (label < 1) {
        aba::error_line(p.lpu, kPass);
        aba::read_head(p.lpu, keyword);
        aba::value_line(p.lpu, "   Illegal element number      : ", label);
        int where = 0;
        aba::refuse(p.scan, p.lru, line, "An element label below 1: " + std::to_string(label), p.lto, p.lpu, where);
        --ierr;
        return false;
    }
    if (!aba::id_label(p.scan, label, "element label", line, p.lru, p.lto, p.lpu, st)) return true;
    std::array<std::int64_t, 8> en{};
    if (!element_nodes(p, keyword, label, on_line, en, line, st, ierr)) return false;
    if (st != 0) return true;
    // The nodes kept: a three-node beam is kept on its end nodes.
    const TypeFacts& facts = type_facts(kind.code);
    const bool three = kind.code == elt::kBeam && on_line == 3;
    if (facts.shell && !distinct_corners(p, label, en, facts.corners, line, st)) return true;
    if (facts.beam) zero_length_beam(p, label, en[0], en[three ? 2 : 1], line);
    const bool halves = three && p.split;
    if (p.nel + (halves ? 2 : 1) > kMaxElements) {
        aba::read_head(p.lpu, keyword);
        aba::line(p.lpu, "   Number of elems exceeds limit.       ");
        aba::value_line(p.lpu, "   Limit                          :", kMaxElements);
        --ierr;
        return false;
    }
    if (!p.labels.add(label, p.nel + 1)) {
        aba::refuse(p.scan, p.lru, line, "Element " + std::to_string(label) + " is defined twice", p.lto, p.lpu, st);
        return true;
    }
    if (halves && label + kSecondHalf > ids::kLargestId) {
        aba::refuse(p.scan, p.lru, line,
                    "The label " + std::to_string(label + kSecondHalf) +
                        " of the second half of the split beam is above " + std::to_string(ids::kLargestId) +
                        ", the largest id the written files hold",
                    p.lto, p.lpu, st);
        return true;
    }
    if (halves && !p.labels.add(label + kSecondHalf, p.nel + 2)) {
        aba::refuse(
            p.scan, p.lru, line,
            "The label " + std::to_string(label + kSecondHalf) + " of the second half of the split beam is taken",
            p.lto, p.lpu, st);
        return true;
    }
    if (halves) {
        p.store(label, kind.code, {en[0], en[1]}, 0);
        p.split_first.back() = 1;
        p.store(label + kSecondHalf, kind.code, {en[1], en[2]}, 0);
    } else if (three) {
        std::int64_t mid = 0;
        whole_word(p.fields[2].value, mid);  // checked as a node label above
        p.store(label, kind.code, {en[0], en[2]}, mid);
    } else if (facts.nodes == 2) {
        p.store(label, kind.code, {en[0], en[1]}, 0);
    } else if (facts.nodes == 3) {
        p.store(label, kind.code, {en[0], en[1], en[2]}, 0);
    } else {
        p.store(label, kind.code, {en[0], en[1], en[2], en[3]}, 0);
    }
    const int made = halves ? 2 : 1;
    if (facts.beam) p.beams += made;
    if (facts.shell && facts.nodes == 3) ++p.tris;
    if (facts.shell && facts.nodes == 4) ++p.quads;
    return true;
}

// The "*ELEMENT" block whose keyword line was found last: its TYPE= and
// ELSET= and its data lines. MORE tells whether another "*ELEMENT" line was
// found after it. False after a failure with its own lines (IERR
// decremented); a refusal or a failing scan steps ST.
bool element_block(ElementPass& p, bool& more, int& st, int& ierr) {
    const std::string keyword = keyword_line(p.scan).items.front();
    const std::int64_t at = keyword_line(p.scan).line;
    bool has_type = false;
    const std::string type = parameter(p.scan, "TYPE=", has_type, p.lru, p.lto, st);
    if (type.empty()) {
        aba::refuse(p.scan, p.lru, at, "An *ELEMENT line without TYPE= is not read", p.lto, p.lpu, st);
        return true;
    }
    const ElementKind* kind = kind_of(type);
    if (kind == nullptr) {
        // Warned, and listed among the lines not read.
        aba::warn(p.lto, p.lpu, " Unknown Element Type:" + type);
        more = next_keyword(p.scan, "*ELEMENT", p.lru, p.lto, st);
        return true;
    }
    aba::mark_keyword_read(p.scan, p.facts);
    bool has_elset = false;
    const std::string elset =
        aba::set_name(p.facts, parameter(p.scan, "ELSET=", has_elset, p.lru, p.lto, st), keyword_line(p.scan).line);
    if (!elset.empty()) {
        aba::progress(p.lto, "  Decoding ELSET : " + elset);
        p.block_set = std::max(p.sections.find(elset), 0);
    } else {
        aba::progress(p.lto, " No ELSET Name found under *ELEMENT ");
    }
    const bool b22 = kind->prefix == "B22";
    p.block_planar = kind->planar;
    int on_line = kind->nodes_on_line;
    for (;;) {
        int nval = 0;
        read_fields(p.scan, nval, p.fields, p.text, p.lru, p.lto, st);
        if (st != 0) return true;
        if (nval < 0) {
            more = false;
            return true;
        }
        // Every field a number: a value that is no number is never passed
        // over; a line that ends in a comma holds one field less.
        if (nval > 0 && !aba::numbers_only(p.scan, p.fields, aba_line_number(p.scan), p.lru, p.lto, p.lpu, st))
            return true;
        if (nval > 0 && p.fields.back().kind == DataField::Empty) p.fields.pop_back();
        nval = static_cast<int>(p.fields.size());
        if (nval == 0) {
            if (p.text[0] == '*') {
                aba_step_back(p.scan);
                more = next_keyword(p.scan, "*ELEMENT", p.lru, p.lto, st);
                return true;
            }
            continue;
        }
        if (b22 && on_line == 2 && nval != 3) on_line = 3;
        if (!element_line(p, *kind, keyword, type, nval, on_line, st, ierr)) return false;
        if (st != 0) return true;
    }
}

// The element arrays of the NEL elements read (MELEX, MELTYP, MELGEO,
// MELMAT, MPMNPC, MNPC, MELMID, MELSPL), filled but for MELGEO and MELMAT;
// NEL put. False after a failure (ST stepped).
bool book_element_arrays(const Model& m, const ElementPass& p, int& st) {
    const std::int64_t nel = p.nel;
    const std::int64_t nwmnpc = iw_at(p.s.ptr, nel + 1) - 1;
    const IntArray melex = m.book(arr::MELEX, nel, "STRU");
    const IntArray meltyp = m.book(arr::MELTYP, nel + 1, "STRU");
    m.book(arr::MELGEO, nel, "STRU");
    m.book(arr::MELMAT, nel, "STRU");
    const IntArray mpmnpc = m.book(arr::MPMNPC, nel + 1, "STRU");
    const IntArray mnpc = m.book(arr::MNPC, nwmnpc, "STRU");
    const IntArray melmid = m.book(aba::MELMID, nel, "STRU");
    const IntArray melspl = m.book(aba::MELSPL, nel, "STRU");
    m.put(prm::NEL, nel);
    if (st != 0) return false;
    for (std::int64_t e = 1; e <= nel; ++e) {
        iw_at(melex, e) = iw_at(p.s.labels, e);
        iw_at(meltyp, e) = iw_at(p.s.types, e);
        iw_at(mpmnpc, e) = iw_at(p.s.ptr, e);
        iw_at(melmid, e) = iw_at(p.s.mids, e);
        iw_at(melspl, e) = p.split_first[static_cast<std::size_t>(e - 1)];
    }
    iw_at(meltyp, nel + 1) = 0;
    iw_at(mpmnpc, nel + 1) = iw_at(p.s.ptr, nel + 1);
    for (std::int64_t k = 1; k <= nwmnpc; ++k) iw_at(mnpc, k) = iw_at(p.s.nodes, k);
    return true;
}

// Whether the beams of section set SET take local axes from its n1
// direction (the section pass says which do).
bool oriented(const aba::FileFacts& facts, std::int64_t set) {
    return set >= 1 && static_cast<std::size_t>(set) <= facts.sections.size() &&
           facts.sections[static_cast<std::size_t>(set - 1)].axes;
}

// Every element's geometry and material from its section set SETS. False
// when an element has no section (listed on LTO and LPU) or after a failed
// look-up (ST stepped).
bool assign_sections(const Model& m, ConstIntArray sets, std::int64_t nel, int lto, int lpu, int& st) {
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const IntArray melgeo = m.writable(arr::MELGEO, nel);
    const IntArray melmat = m.writable(arr::MELMAT, nel);
    if (st != 0) return false;
    bool missing = false;
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(sets, e) >= 1) continue;
        aba::warn(lto, lpu, " ELSET missing for elem:" + label_text(iw_at(melex, e)));
        missing = true;
    }
    if (missing) return false;
    const std::int64_t nge = m.count(prm::NGE);
    const ConstIntArray msetma = m.array(aba::MSETMA, nge);
    if (st != 0) return false;
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t set = iw_at(sets, e);
        iw_at(melgeo, e) = static_cast<Word>(set);
        iw_at(melmat, e) = iw_at(msetma, set);
    }
    return true;
}

// Why a section whose n1 N lies along its beam LABEL is refused (PLANAR:
// a beam in a plane, which takes ABAQUS's n1 whatever the section gives).
std::string along_beam(const aba::FileFacts::Section& s, const std::array<double, 3>& n, bool planar,
                       std::int64_t label) {
    std::string n1 = "(";
    for (std::size_t k = 0; k < 3; ++k) n1 += aba::shown(n[k]) + (k < 2 ? ", " : ")");
    if (planar)
        return "The n1 direction " + n1 + " that ABAQUS takes for a beam in a plane lies along its beam " +
               std::to_string(label) + ": the beam does not lie in the x-y plane";
    std::string why = s.n1_given ? "Its n1 direction " : "It gives no n1 direction, and ABAQUS's default ";
    why += n1;
    why += " lies along its beam ";
    why += std::to_string(label);
    why += s.n1_given ? ": give one across the beam on the second data line" : ": give one on the second data line";
    return why;
}

// What the local axes need beside the model: the file, for a refusal, the
// sections the section pass found and which beams lie in a plane; which
// sections stand under beams in a plane and in space (filled).
struct AxesContext {
    const AbaqusScan& scan;
    const aba::FileFacts& facts;
    const std::vector<char>& planar;
    aba::CrossBendingUse& use;
    int lru, lto, lpu;
};

// Z := the local z of a beam along T whose section gives the direction N:
// the unit vector of t x n, (0, 0, 0) when N lies along the beam. False
// for a beam whose ends lie at one point, which takes no axes. N is scaled
// by its largest component first, so that no product overflows or
// underflows on the way (a direction of 1E300 is one of 1).
bool beam_local_z(const std::array<double, 3>& t, const std::array<double, 3>& direction, std::array<double, 3>& z) {
    const double tt = t[0] * t[0] + t[1] * t[1] + t[2] * t[2];
    if (std::sqrt(tt) < kZeroBeamLength) return false;
    const double most = std::max({std::abs(direction[0]), std::abs(direction[1]), std::abs(direction[2])});
    z = {};
    if (!(most > 0.0)) return true;
    const std::array<double, 3> n = {direction[0] / most, direction[1] / most, direction[2] / most};
    const std::array<double, 3> c = cross(t, n);
    const double nn = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
    const double cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    if (!(cc > 1.0e-12 * tt * nn)) return true;
    const double norm = std::sqrt(cc);
    z = {c[0] / norm, c[1] / norm, c[2] / norm};
    return true;
}

// n1 of the beams in a plane: ABAQUS takes (0, 0, -1) for them, whatever
// the section gives ("Beam element cross-section orientation": "For beams
// in a plane the n1-direction is always (0.0, 0.0, -1.0)").
constexpr std::array<double, 3> kPlanarN1 = {0.0, 0.0, -1.0};

// Whether N points as kPlanarN1 does (-z).
bool along_planar_n1(const std::array<double, 3>& n) { return n[0] == 0.0 && n[1] == 0.0 && n[2] < 0.0; }

// The local axes of the beams whose sections give them (MELLOC, ZLOC and
// MEXLOC for NLC axes, at least one, one a beam): the local z of each is
// the unit vector of t x n1, t running from its first node to its second
// and n1 its section's direction (for a beam in a plane (0, 0, -1)), so
// that its local z is the section's n2 and its local y n1 made square to
// the beam (see beam_axes of the section pass); a beam in space on a
// general section that gives an I12 takes that turned into the section's
// principal axes. Which sections stand under beams in a plane and in space
// is noted in c.use. The beams in a plane whose
// section's n1 line gives another direction are counted on the print file
// and the terminal, once. A beam whose ends lie at one point takes none.
// An n1 along a beam of its section refuses the section's line, as ABAQUS
// cannot lay the section. False after a failure (ST stepped).
bool make_local_axes(const Model& m, ConstIntArray sets, std::int64_t nel, std::int64_t nwmnpc, const AxesContext& c,
                     std::int64_t& nlc, int& st) {
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const ConstIntArray mnpc = m.array(arr::MNPC, nwmnpc);
    const RealView tcoord = m.writable(arr::TCOORD);
    if (st != 0) return false;
    const std::vector<Word> no_ecc(static_cast<std::size_t>(nwmnpc), 0);
    std::vector<std::pair<std::int64_t, std::array<double, 3>>> axes;  // element, local z
    std::int64_t n1_not_used = 0;  // beams in a plane whose section's n1 line is not taken
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t set = iw_at(sets, e);
        if (iw_at(meltyp, e) != elt::kBeam || !oriented(c.facts, set)) continue;
        const auto k = static_cast<std::size_t>(set - 1);
        const aba::FileFacts::Section& s = c.facts.sections[k];
        const bool planar = c.planar[static_cast<std::size_t>(e - 1)] != 0;
        if (planar && s.n1_given && !along_planar_n1(s.n1)) ++n1_not_used;
        (planar ? c.use.in_plane : c.use.in_space)[k] = 1;
        std::array<double, 6> x{};
        COOELM(e, RealView(std::span<double>(x)), {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = no_ecc, .tcoord = tcoord},
               9, 2, c.lpu, st);
        if (st != 0) return false;
        const std::array<double, 3> t = {x[3] - x[0], x[4] - x[1], x[5] - x[2]};
        const std::array<double, 3>& n = planar ? kPlanarN1 : s.n1;
        std::array<double, 3> z{};
        if (!beam_local_z(t, n, z)) continue;  // a beam whose ends lie at one point
        if (z == std::array<double, 3>{}) {
            aba::refuse(c.scan, c.lru, s.line, along_beam(s, n, planar, iw_at(melex, e)), c.lto, c.lpu, st);
            return false;
        }
        axes.push_back({e, planar || s.turn == 0.0 ? z : aba::turned_local_z(t, z, s.turn)});
    }
    if (n1_not_used > 0)
        aba::warn(c.lto, c.lpu,
                  " *** The n1 line of their section not used for " + std::to_string(n1_not_used) +
                      " beam(s) in a plane (B21, B22, B23, PIPE21, PIPE22): ABAQUS takes n1 = (0, 0, -1) for them");
    nlc = std::max<std::int64_t>(static_cast<std::int64_t>(axes.size()), 1);
    const IntArray melloc = m.book(arr::MELLOC, nel, "STRU");
    const RealView zloc = m.book(arr::ZLOC, 3 * nlc, "STRU");
    const IntArray mexloc = m.book(arr::MEXLOC, nlc, "STRU");
    if (st != 0) return false;
    std::fill(melloc.begin(), melloc.end(), Word{0});
    for (std::int64_t k = 1; k <= 3 * nlc; ++k) zloc.set(k, 0.0);
    std::fill(mexloc.begin(), mexloc.end(), Word{1});
    std::int64_t k = 0;
    for (const auto& [e, z] : axes) {
        ++k;
        for (std::int64_t j = 1; j <= 3; ++j) zloc.set(3 * (k - 1) + j, z[static_cast<std::size_t>(j - 1)]);
        iw_at(melloc, e) = static_cast<Word>(k);
        iw_at(mexloc, k) = static_cast<Word>(k);
    }
    return true;
}

}  // namespace

void Tolvek_ELEM(AbaqusScan& scan, IntArray iwx, ConstRealView rwx, aba::FileFacts& facts, int lru, int lti, int lto,
                 int lpu, int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };
    const bool split = !reader_question("Skip Midnode of 3 Node Beams      ?  ", true, lti, lto);

    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const aba::LabelIndex nodes(m.array(arr::MNPEX, nnp), nnp);
    const aba::NameIndex sections(m.array(aba::ICHSET));
    if (st != 0) return failed();
    Scratch held(m);
    const IntArray scratch = held.book(arr::MSCRA, ElementScratch::kWords, "SCRA");
    if (st != 0) return failed();
    ElementPass p(scratch, nodes, sections, scan, facts);
    // Nothing is booked or freed while the blocks are read.
    p.tcoord = m.array(arr::TCOORD, 3 * nnp);
    p.mnpex = m.array(arr::MNPEX, nnp);
    if (st != 0) return failed();
    p.split = split;
    p.lru = lru;
    p.lto = lto;
    p.lpu = lpu;
    // The label table and the split marks grow as elements are read; room
    // for as many as the file can hold (a line each, two for a split beam)
    // is asked once, so that they grow where they stand, without copies.
    // Room not written holds no memory.
    const std::int64_t most = std::min<std::int64_t>(2 * aba_held_lines(scan), kMaxElements) + 2;
    p.split_first.reserve(static_cast<std::size_t>(most));
    p.planar.reserve(static_cast<std::size_t>(most));
    p.labels.reserve(most);

    iw_at(p.s.ptr, 1) = 1;
    ABA_OPEN(scan, lru, lto, st);
    bool more = st == 0 && next_keyword(scan, "*ELEMENT", lru, lto, st);
    while (more && st == 0)
        if (!element_block(p, more, st, ierr)) return;
    if (st != 0) return failed();
    const std::int64_t nel = p.nel;
    if (nel == 0) {
        aba::line(lpu, "");
        aba::line(lpu, "  *** No Element data found ***");
        // The whole file read: its end named as a line is named (the lines
        // held, or else the line read last, the file's last).
        const std::int64_t last = std::max(aba_held_lines(scan), aba_line_number(scan));
        if (last > 0)
            aba::warn(lto, lpu, "   No element of a type the reader takes up to the end of the file, " +
                                    aba::where(lru, last));
        aba::line(lpu, "");
        --ierr;
        return;
    }
    aba::progress(lto, "");
    aba::progress(lto, "   " + fmt::int_field(p.beams, 8) + " Beam Elements  ");
    aba::progress(lto, "   " + fmt::int_field(p.tris, 8) + " Tri  Shell(s)  ");
    aba::progress(lto, "   " + fmt::int_field(p.quads, 8) + " Quad Shell(s)  ");
    aba::progress(lto, "   " + fmt::int_field(nel, 8) + " Total number of elements");
    aba::progress(lto, "");

    const std::int64_t nwmnpc = iw_at(p.s.ptr, nel + 1) - 1;
    if (!book_element_arrays(m, p, st)) return failed();

    // The sections of the "*ELSET" blocks.
    ABA_OPEN(scan, lru, lto, st);
    if (st == 0) A_ELEST(scan, iwx, rwx, facts, lru, p.s.sets, lto, lpu, st);
    if (st != 0) return failed();
    if (!assign_sections(m, p.s.sets, nel, lto, lpu, st)) return failed();

    // Local axes of the beams whose sections lay them.
    std::int64_t nlc = 1;
    aba::CrossBendingUse use(facts.sections.size());
    if (!make_local_axes(m, p.s.sets, nel, nwmnpc, {scan, facts, p.planar, use, lru, lto, lpu}, nlc, st))
        return failed();
    // General sections with an I12, in the principal axes their beams took.
    if (!aba::hold_principal_sections(m, facts, use, scan, lru, lto, lpu, st)) return failed();

    held.release();
    m.put(prm::NEL, nel);
    m.put(prm::NBEAM, p.beams);
    m.put(prm::NSHL3, p.tris);
    m.put(prm::NSHL4, p.quads);
    m.put(prm::NWMNPC, nwmnpc);
    m.put(prm::NLC, nlc);
    if (st != 0) return failed();
}

void A_ELEST(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, aba::FileFacts& facts, int lru, IntArray iset, int lto,
             int lpu, int& ierr) {
    if (lru < 1) return;
    int st = 0;
    const ModelReader m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const aba::LabelIndex elements(m.array(arr::MELEX, nel), nel);
    const aba::NameIndex sections(m.array(aba::ICHSET));
    const ConstIntArray melspl = m.array(aba::MELSPL, nel);
    if (st != 0) {
        ierr += st;
        return;
    }
    ElementSets sets;
    sets.room = ARSPAC(iwx);
    const SetScanContext c{SetScan::Sections, elements, melspl, &sections, iset, lru, lto, lpu, scan, facts};
    scan_element_sets(sets, c, st);
    if (st != 0) ierr += st;
}

void A_RMNODE(IntArray iwx, ConstRealView /*rwx*/, int lto, int lpu, int& ierr) {
    int st = 0;
    // The routine's name is written right-aligned in its line.
    auto failed = [&] { fail_set(lpu, "     A_RMNODE", ierr); };
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnset = m.count(prm::nNSet);
    if (st != 0) return failed();
    Scratch held(m, Release::Clean);
    const IntArray scratch = held.book(arr::MSCRA, 3 * nnp);
    if (st != 0) return failed();
    const IntArray count = scratch.subspan(0, static_cast<std::size_t>(nnp));
    const IntArray skip = scratch.subspan(static_cast<std::size_t>(nnp), static_cast<std::size_t>(nnp));
    const IntArray inew = scratch.subspan(static_cast<std::size_t>(2 * nnp), static_cast<std::size_t>(nnp));

    const IntArray mnpc = m.writable(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const IntArray mnpex = m.writable(arr::MNPEX, nnp);
    if (st != 0) return failed();
    GTMXNP(mnpc, mpmnpc, nel, nnp, count, 0);
    std::int64_t kept = 0;
    for (std::int64_t n = 1; n <= nnp; ++n) {
        iw_at(skip, n) = iw_at(count, n) > 0 ? 0 : -1;
        if (iw_at(count, n) > 0) ++kept;
    }

    // The labels of the idle nodes, kept sorted for the load pass (MNPIDL).
    std::vector<Word> idle;
    std::int64_t nnew = nnp;
    if (kept < nnp) {
        const std::string dashes = " ---------------------------------------";
        aba::warn(lto, lpu, dashes);
        aba::warn(lto, lpu, " Size before shrink      : " + fmt::int_field(nnp, 10));
        aba::warn(lto, lpu, " New size whole model    : " + fmt::int_field(kept, 10));
        aba::warn(lto, lpu, " ");
        aba::warn(lto, lpu, " Skipped Node(s)");
        idle.reserve(static_cast<std::size_t>(nnp - kept));
        for (std::int64_t n = 1; n <= nnp; ++n) {
            if (iw_at(skip, n) == 0) continue;
            idle.push_back(iw_at(mnpex, n));
            aba::warn(lto, lpu, fmt::int_field(iw_at(mnpex, n), 10));
        }
        aba::warn(lto, lpu, dashes);

        UPDNPC(mnpc, mpmnpc, nel, nnp, skip, inew, lpu, st);
        const RealView tcoord = m.writable(arr::TCOORD, 3 * nnp);
        const IntArray nboun = m.writable(arr::NBOUN, 6 * nnp);
        if (st != 0) return failed();
        // The boundary codes of the idle nodes go with them: nothing left
        // out without a word.
        std::int64_t fixed = 0;
        for (std::int64_t n = 1; n <= nnp; ++n)
            if (iw_at(skip, n) != 0)
                for (std::int64_t k = 1; k <= 6; ++k) fixed += iw_at(nboun, 6 * (n - 1) + k) != 0 ? 1 : 0;
        if (fixed > 0)
            aba::warn(lto, lpu,
                      " *** Boundary conditions on idle nodes left out: " + std::to_string(fixed) +
                          " fixed degree(s) of freedom");
        UPNORE(tcoord, 3, nnp, skip, nnew, lpu, st);
        UPNOIN(mnpex, 1, nnp, skip, nnew, lpu, st);
        UPNOIN(nboun, 6, nnp, skip, nnew, lpu, st);
        if (st != 0) return failed();
        m.put(prm::NNP, nnew);

        // The node sets: members renumbered, removed nodes leave their sets.
        if (nnset > 0) {
            const IntArray mpmnset = m.writable(arr::MPMNSET, nnset + 1);
            const IntArray mnset = m.writable(arr::MNSET);
            const std::vector<std::string> names = aba::names_by_value(m.array(arr::ICNSET), nnset);
            if (st != 0) return failed();
            std::int64_t to = 1;
            for (std::int64_t k = 1; k <= nnset; ++k) {
                const std::int64_t from = iw_at(mpmnset, k);
                const std::int64_t end = iw_at(mpmnset, k + 1);
                iw_at(mpmnset, k) = static_cast<Word>(to);
                std::int64_t lost = 0;
                for (std::int64_t j = from; j < end; ++j) {
                    const Word node = iw_at(inew, iw_at(mnset, j));
                    if (node > 0) {
                        iw_at(mnset, to++) = node;
                    } else {
                        ++lost;
                    }
                }
                if (lost > 0)
                    aba::warn(lto, lpu,
                              " Node set " + names[static_cast<std::size_t>(k)] + ":" + fmt::int_field(lost, 8) +
                                  " member(s) left with the skipped nodes");
            }
            iw_at(mpmnset, nnset + 1) = static_cast<Word>(to);
            m.put(prm::NwMNSET, to - 1);
            if (st != 0) return failed();
        }
    }

    const IntArray idle_labels = m.book(aba::MNPIDL, static_cast<std::int64_t>(idle.size()), "SCRA");
    if (st != 0) return failed();
    // Sorted, for the load pass's look-ups (the list above keeps node order).
    std::sort(idle.begin(), idle.end());
    std::copy(idle.begin(), idle.end(), idle_labels.begin());

    // The elements of every node.
    book_node_elements(m, nel, nnew, -std::abs(lpu), lpu);
    if (st != 0) return failed();
    held.release();
    if (st != 0) return failed();
}

void A_ELMGRP(AbaqusScan& scan, IntArray iwx, ConstRealView /*rwx*/, aba::FileFacts& facts, int lru, int lto, int lpu,
              int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kGroupPass);
        --ierr;
    };
    const Model m(iwx, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const IntArray store = m.book(aba::ICESET, aba::kNameStoreWords, "SCRA");
    if (st == 0) STROPN_32(store, aba::kNameStoreWords, 1, 1, lpu, st);
    if (st != 0) return failed();

    ElementSets sets;
    sets.room = ARSPAC(iwx);
    {
        const aba::LabelIndex elements(m.array(arr::MELEX, nel), nel);
        const ConstIntArray melspl = m.array(aba::MELSPL, nel);
        if (st != 0) return failed();
        const SetScanContext c{SetScan::Groups, elements, melspl, nullptr, {}, lru, lto, lpu, scan, facts};
        if (!scan_element_sets(sets, c, st)) {
            ierr += st;
            return;
        }
    }

    const auto ngroups = static_cast<std::int64_t>(sets.names.size());
    hold_each_member_once(sets, nel);
    std::int64_t nwords = 0;
    for (const std::vector<Word>& g : sets.members) nwords += static_cast<std::int64_t>(g.size());
    for (std::int64_t g = 1; g <= ngroups; ++g) {
        const std::string& name = sets.names[static_cast<std::size_t>(g - 1)];
        if (GTSTRU_32(store, name, lpu, st) != 0) {  // one of the store's own names
            aba::error_line(lpu, kGroupPass);
            aba::plain_head(lpu, "*ELSET");
            aba::line(lpu, "   Set is Doubly Defined : " + name);
            --ierr;
            return;
        }
        PTSTRU_32(store, name, static_cast<std::int32_t>(g), lpu, st);
        if (st != 0) return failed();
    }
    const IntArray icegr = m.book(arr::ICEGR, kGroupNameWords * ngroups, "STRU");
    const IntArray mpmgrp = m.book(arr::MPMGRP, ngroups + 1, "STRU");
    const IntArray mmgrup = m.book(arr::MMGRUP, ngroups, "STRU");
    const IntArray mpmegr = m.book(arr::MPMEGR, ngroups + 1, "STRU");
    const IntArray megr = m.book(arr::MEGR, nwords, "STRU");
    if (st != 0) return failed();
    std::int64_t p = 1;
    for (std::int64_t g = 1; g <= ngroups; ++g) {
        const std::string& name = sets.names[static_cast<std::size_t>(g - 1)];
        for (std::int64_t k = 1; k <= kGroupNameWords; ++k) {
            const auto c = static_cast<std::size_t>(k - 1);
            iw_at(icegr, (g - 1) * kGroupNameWords + k) = c < name.size() ? static_cast<unsigned char>(name[c]) : 0;
        }
        iw_at(mpmegr, g) = static_cast<Word>(p);
        for (const Word e : sets.members[static_cast<std::size_t>(g - 1)]) iw_at(megr, p++) = e;
    }
    iw_at(mpmegr, ngroups + 1) = static_cast<Word>(p);
    ABASETPT(ngroups, mmgrup, mpmgrp);

    m.put(prm::NESET, ngroups);
    m.put(prm::NELGRP, ngroups);
    m.put(prm::MXICEGPR, kGroupNameWords);
    m.put(prm::NwMEGR, nwords);
    m.put(prm::NwMMGRUP, std::max(nel, ngroups));
    m.put(prm::NwMMGNOD, 0);
    if (st != 0) return failed();
}

}  // namespace korvane
