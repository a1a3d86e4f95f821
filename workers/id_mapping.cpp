/*
 * Carries the ids of an old model over to the current one. INPQUADSHEL counts the records of the
 * old file, INPBEAM reads the file again into tables that must have room for those counts, and
 * CHIDMAP matches the current model against the tables. Both reading passes go through walk_old,
 * which rewinds the unit and classifies each line, so their rules on what counts as a record must
 * stay the same. In CHIDMAP the nodes come first, because an element is matched by the new ids its
 * nodes have just been given.
 */
#include "workers/id_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/line_splitters.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::size_t kTextWidth = 16;

bool separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// What a line of the old model is.
struct OldLine {
    enum Kind { Other, Node, Element } kind = Other;
    // For an element this is the least number of node ids after the element id; further items on
    // the line are ignored. It stays 0 for a NODE record.
    int nodes = 0;  // the node ids of an element record
};

// Works on the ASCII letters alone and so does not depend on the locale.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The record of a line from its first word (RDMIX items in ITEMS).
OldLine classify(std::string_view line, std::vector<OldLineItem>& items) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const char c = line[first];
    // These returns come before RDMIX, so ITEMS then still holds the items of an earlier line.
    // Callers may use ITEMS only when the kind is not Other.
    if (c == '\'' || c == '!' || c == '$' || c == '#') return {};
    RDMIX(line, items);
    if (items.empty() || items[0].kind != 3) return {};
    // The cut to 8 characters lets QUADSHELL pass as QUADSHEL, while BEAMS stays different from
    // BEAM and is no record.
    std::string word(items[0].text.substr(0, 8));
    for (char& ch : word) ch = upper(ch);
    if (word == "NODE") return {OldLine::Node, 0};
    // A name added here must be in upper case and have at most 8 characters, or the cut word can
    // never equal it. A node count above 4 would also break the room INPBEAM asks for in OLDNODES.
    static constexpr std::pair<std::string_view, int> kElements[] = {
        {"BEAM", 2}, {"QUADSHEL", 4}, {"MEMBRANE", 4}, {"TRISHELL", 3}, {"SPRNG2GR", 1}};
    for (const auto& [name, n] : kElements)
        if (word == name) return {OldLine::Element, n};
    return {};
}

bool number(const OldLineItem& it) { return it.kind == 1 || it.kind == 2; }

// An old-model failure of ROUTINE: the detail lines, then the routine line
// through the message output.
void read_failed(std::string_view routine, int lpu, int& ierr) {
    put_message_line(lpu, -1, "*** ERROR IN " + std::string(routine), "S");
    ierr = -1;
}

// A line of why the old model is refused, on the print file and the
// terminal.
void told(int lpu, const std::string& text) {
    text_line(lpu, text);
    text_line(kTerminalOut, text);
}

void line_detail(std::int64_t lineno, std::string_view line, int lpu) {
    const std::string_view shown = line.substr(0, std::min<std::size_t>(line.size(), 80));
    told(lpu, "   Old model, line " + fmt::int_field(lineno, 10) + " : " + std::string(shown));
}

// Reads the old model from its start, handing each record line of the
// kinds asked for to EACH (line number, line, record, items); false after
// a read error (reported) or when EACH says so.
template <class Each>
bool walk_old(int iunit, std::string_view routine, int lpu, int& ierr, Each&& each) {
    unit_rewind(iunit);
    std::string line;
    // The text of an item is a view into LINE, which the next read overwrites, so EACH must copy
    // what it wants to keep. Both buffers are reused from line to line.
    std::vector<OldLineItem> items;
    std::int64_t lineno = 0;
    for (;;) {
        const int rc = unit_read_line(iunit, line);
        if (rc == kIoEnd) return true;
        // Counted before the status is tested, so that a line that cannot be read is reported
        // under its own number. Comments and unknown records count too, which keeps the numbers
        // those of the file.
        ++lineno;
        if (rc != 0) {
            told(lpu, "   Old model, line " + fmt::int_field(lineno, 10) + " cannot be read");
            read_failed(routine, lpu, ierr);
            return false;
        }
        const OldLine r = classify(line, items);
        if (r.kind == OldLine::Other) continue;
        // EACH has to report its failure and set IERR itself, as nothing is added here.
        if (!each(lineno, std::string_view(line), r, items)) return false;
    }
}

// Folds V into H in a way that depends on the order, so that 1, 2 and 2, 1 normally end in
// different hashes. A collision costs just one more comparison, because OldElements::matches
// compares the ids themselves.
std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// The length goes in first, so sequences of different lengths already start apart. The table and
// the look-up must both begin here, or equal sequences would no longer meet.
std::uint64_t start_hash(std::size_t n) { return mix(0x243F6A8885A308D3ull, n); }

bool fits32(std::int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

// Runs of separators count as one, so an empty field leaves no item: "NODE,7,,2" gives three
// items, and the 2 moves up to the place of the missing one.
void RDMIX(std::string_view line, std::vector<OldLineItem>& items) {
    items.clear();
    std::size_t i = 0;
    const std::size_t end = line.size();
    while (i < end) {
        while (i < end && separator(line[i])) ++i;
        if (i >= end) break;
        const std::size_t start = i;
        while (i < end && !separator(line[i])) ++i;
        const std::string_view word = line.substr(start, i - start);
        OldLineItem it;
        WRDNUM(word, static_cast<int>(std::min<std::size_t>(word.size(), INT32_MAX)), it.kind, it.value);
        if (it.kind == 3) it.text = word.substr(0, std::min(word.size(), kTextWidth));
        items.push_back(it);
    }
}

void INPQUADSHEL(int iunit, std::int64_t& nnold, std::int64_t& neold, int lpu, int& ierr) {
    nnold = 0;
    neold = 0;
    // The result can be dropped because a read error has already set IERR; the counts then cover
    // just the lines before it.
    walk_old(iunit, "INPQUADSHEL", lpu, ierr,
             [&](std::int64_t, std::string_view, const OldLine& r, const std::vector<OldLineItem>& items) {
                 // A NODE record counts even without an id, so that INPBEAM meets it and refuses
                 // it with a message. An element line whose second item is no number is left out
                 // here and skipped there by the same test.
                 if (r.kind == OldLine::Node) {
                     ++nnold;
                 } else if (items.size() >= 2 && number(items[1])) {
                     ++neold;
                 }
                 return true;
             });
}

// Walks the file twice, nodes first, because the element nodes are stored as positions in the
// finished node list. An element may therefore stand before its nodes in the file.
void INPBEAM(int iunit, const OldModel& old, int lpu, int& ierr) {
    const std::int64_t nnold = old.nnold, neold = old.neold;
    const IntArray oldnid = old.oldnid;
    const IntArray oldeid = old.oldeid;
    const IntArray oldptr = old.oldptr;
    const IntArray oldnodes = old.oldnodes;
    const RealView oldxyz = old.oldxyz;
    constexpr std::string_view kRoutine = "INPBEAM";
    // Returns false so that a record handler can report and stop the walk in one statement.
    const auto bad_line = [&](std::int64_t lineno, std::string_view line, std::string_view why) {
        line_detail(lineno, line, lpu);
        told(lpu, std::string(why));
        read_failed(kRoutine, lpu, ierr);
        return false;
    };
    // Checked once for both walks. OLDPTR needs one entry more than there are elements, to close
    // the last one, and four nodes is the largest count classify gives, so NEXT cannot run past 4
    // NEOLD.
    if (static_cast<std::int64_t>(oldnid.size()) < nnold || oldxyz.size() < 3 * nnold ||
        static_cast<std::int64_t>(oldeid.size()) < neold || static_cast<std::int64_t>(oldptr.size()) < neold + 1 ||
        static_cast<std::int64_t>(oldnodes.size()) < 4 * neold)
        return read_failed(kRoutine, lpu, ierr);

    // The nodes.
    std::int64_t nn = 0;
    const bool nodes_read = walk_old(
        iunit, kRoutine, lpu, ierr,
        [&](std::int64_t lineno, std::string_view line, const OldLine& r, const std::vector<OldLineItem>& items) {
            if (r.kind != OldLine::Node) return true;
            // Besides noticing a changed file, this keeps the writes below inside the NNOLD places
            // that were checked.
            if (nn >= nnold) return bad_line(lineno, line, "   More old model records than counted");
            const std::optional<Word> id = items.size() >= 2 && number(items[1]) ? record_id32(items[1].value)
                                                                                  : std::nullopt;
            if (!id || items.size() < 5 || !number(items[2]) || !number(items[3]) || !number(items[4]))
                return bad_line(lineno, line, "   A node id and three coordinates are needed");
            ++nn;
            iw_at(oldnid, nn) = *id;
            // Item 0 is the record name and item 1 the id, so coordinate K is item K + 1. The x of
            // the second node goes to entry 3 * (2 - 1) + 1 = 4.
            for (std::int64_t k = 1; k <= 3; ++k) oldxyz.set(3 * (nn - 1) + k, items[static_cast<std::size_t>(k + 1)].value);
            return true;
        });
    if (!nodes_read) return;
    // Too many records stop the walk in the handler; what is left to catch here is too few.
    if (nn != nnold) {
        told(lpu, "   The old model changed while it was read: " + std::to_string(nn) + " NODE records, " +
                      std::to_string(nnold) + " counted");
        return read_failed(kRoutine, lpu, ierr);
    }

    // The elements, their nodes as positions among the old nodes.
    const IdPositionIndex position(oldnid, nnold);
    std::int64_t ne = 0;
    // The next free place in OLDNODES, from 1. A BEAM followed by a QUADSHEL gives OLDPTR 1, 3, 7,
    // so the nodes of element E are the entries from OLDPTR(E) up to, but not including, OLDPTR(E
    // + 1).
    std::int64_t next = 1;
    const bool elements_read = walk_old(
        iunit, kRoutine, lpu, ierr,
        [&](std::int64_t lineno, std::string_view line, const OldLine& r, const std::vector<OldLineItem>& items) {
            if (r.kind != OldLine::Element || items.size() < 2 || !number(items[1])) return true;
            if (ne >= neold) return bad_line(lineno, line, "   More old model records than counted");
            // The record name and the element id come before the node ids, so a BEAM needs 4
            // items.
            const auto need = static_cast<std::size_t>(r.nodes) + 2;
            std::optional<Word> id = record_id32(items[1].value);
            if (!id || items.size() < need)
                return bad_line(lineno, line, "   An element id and its node ids are needed");
            ++ne;
            iw_at(oldeid, ne) = *id;
            iw_at(oldptr, ne) = static_cast<Word>(next);
            for (std::size_t k = 2; k < need; ++k) {
                const std::optional<Word> node = number(items[k]) ? record_id32(items[k].value) : std::nullopt;
                if (!node) return bad_line(lineno, line, "   An element id and its node ids are needed");
                const std::int64_t pos = position.find(*node);
                if (pos == 0) {
                    line_detail(lineno, line, lpu);
                    told(lpu, detail_text("   Element node not in the old model : ", *node));
                    read_failed(kRoutine, lpu, ierr);
                    return false;
                }
                iw_at(oldnodes, next++) = static_cast<Word>(pos);
            }
            return true;
        });
    if (!elements_read) return;
    if (ne != neold) {
        told(lpu, "   The old model changed while it was read: " + std::to_string(ne) + " element records, " +
                      std::to_string(neold) + " counted");
        return read_failed(kRoutine, lpu, ierr);
    }
    // Closes the last element. With no elements OLDPTR(1) becomes 1, an empty list.
    if (neold >= 0) iw_at(oldptr, neold + 1) = static_cast<Word>(next);
}

OldNodes::OldNodes(RealView oldxyz, std::int64_t nnold, double tol)
    : tree_(oldxyz,
            [nnold] {
                // Positions run from 1, which leaves 0 free to mean that no node was found. A
                // negative count gives an empty tree.
                std::vector<std::int64_t> all(static_cast<std::size_t>(std::max<std::int64_t>(nnold, 0)));
                for (std::size_t k = 0; k < all.size(); ++k) all[k] = static_cast<std::int64_t>(k) + 1;
                return all;
            }(),
            // Distances at most TOL, and below the search's start of 1e35 (single precision).
            std::min(std::nextafter(tol, std::numeric_limits<double>::infinity()),
                     static_cast<double>(1e35f))) {}

std::int64_t NEARID(const OldNodes& old, const std::array<double, 3>& p) { return old.nearest(p); }

OldElements::OldElements(ConstIntArray oldnid, ConstIntArray oldptr, ConstIntArray oldnodes, std::int64_t neold)
    : oldnid_(oldnid), oldptr_(oldptr), oldnodes_(oldnodes) {
    table_.reserve(static_cast<std::size_t>(std::max<std::int64_t>(neold, 0)));
    for (std::int64_t e = 1; e <= neold; ++e) table_.emplace_back(sequence_hash(e), e);
    // Pairs sort by hash and then by position, so elements of equal hash stand together in file
    // order. The binary search and the ascending result of matches both rest on this.
    std::sort(table_.begin(), table_.end());
}

// Hashes the node ids and not their positions in OLDNID, since ids are all that a current element
// can be compared by. The cast to 32 unsigned bits must be the same as in matches, so that a
// negative id gives the same value in both.
std::uint64_t OldElements::sequence_hash(std::int64_t e) const {
    const std::int64_t first = iw_at(oldptr_, e), last = iw_at(oldptr_, e + 1);
    std::uint64_t h = start_hash(static_cast<std::size_t>(last - first));
    for (std::int64_t k = first; k < last; ++k)
        h = mix(h, static_cast<std::uint32_t>(iw_at(oldnid_, iw_at(oldnodes_, k))));
    return h;
}

void OldElements::matches(const std::vector<Word>& ids, std::vector<std::int64_t>& found) const {
    found.clear();
    std::uint64_t h = start_hash(ids.size());
    for (const Word id : ids) h = mix(h, static_cast<std::uint32_t>(id));
    // Positions start at 1, so the pair (H, 0) sorts before each entry of that hash and the search
    // lands on the first of them.
    const auto lo = std::lower_bound(table_.begin(), table_.end(), std::make_pair(h, std::int64_t{0}));
    for (auto it = lo; it != table_.end() && it->first == h; ++it) {
        const std::int64_t e = it->second;
        const std::int64_t first = iw_at(oldptr_, e), last = iw_at(oldptr_, e + 1);
        // An equal hash does not prove equal ids, so the length and then each id are compared
        // before the element is taken.
        if (last - first != static_cast<std::int64_t>(ids.size())) continue;
        bool same = true;
        for (std::int64_t k = first; k < last && same; ++k)
            same = iw_at(oldnid_, iw_at(oldnodes_, k)) == ids[static_cast<std::size_t>(k - first)];
        if (same) found.push_back(e);
    }
}

std::int64_t CHIDRP(const OldElements& old, const std::vector<Word>& ids, std::vector<std::int64_t>& found) {
    old.matches(ids, found);
    return static_cast<std::int64_t>(found.size());
}

void CHIDMAP(double tol, std::int64_t ioff, const IdMapModel& m, IntArray newnid, IntArray neweid,
             IdMapCounts& counts, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "CHIDMAP";
    counts = {};
    const auto beyond = [&](std::int64_t id) {
        fmt::LineBuilder().text("   Id shifted beyond the largest id: ").i(id, 12).text(" + ").i(ioff, 12).write(lpu);
        fmt::LineBuilder()
            .text("   Id shifted beyond the largest id: ")
            .i(id, 12)
            .text(" + ")
            .i(ioff, 12)
            .write(kTerminalOut);
        fail_set(lpu, kRoutine, ierr);
    };

    // The nodes: the nearest old node within the tolerance, else the offset.
    const OldNodes nodes(m.oldxyz, m.nnold, tol);
    for (std::int64_t i = 1; i <= m.nnp; ++i) {
        // The view starts at the x of node I, for node 2 at entry 4, so that C(1) to C(3) are its
        // coordinates.
        const ConstRealView c = m.tcoord.from(3 * i - 2);
        const std::int64_t j = NEARID(nodes, {c[1], c[2], c[3]});
        if (j > 0) {
            // Several current nodes may lie near the same old node and all take its id here; the
            // NUMOCC call below deals with such repeats. The matched count is not corrected
            // afterwards.
            iw_at(newnid, i) = iw_at(m.oldnid, j);
            ++counts.nodes_matched;
            continue;
        }
        // The sum is formed in 64 bits, so that an offset of 1 on id 2147483647 gives 2147483648
        // and is refused instead of wrapping round.
        const std::int64_t v = ioff + iw_at(m.mnpex, i);
        if (!fits32(v)) return beyond(iw_at(m.mnpex, i));
        iw_at(newnid, i) = static_cast<Word>(v);
    }

    // The elements: the one old element on the same node ids, else the offset.
    const OldElements elements(m.oldnid, m.oldptr, m.oldnodes, m.neold);
    std::vector<Word> ids;
    std::vector<std::int64_t> found;
    for (std::int64_t e = 1; e <= m.nel; ++e) {
        ids.clear();
        for (std::int64_t k = iw_at(m.mpmnpc, e); k < iw_at(m.mpmnpc, e + 1); ++k) {
            const std::int64_t n = iw_at(m.mnpc, k);
            // A node position outside 1..NNP enters as 0, which keeps the length of the sequence
            // and the places of the other ids.
            ids.push_back(n >= 1 && n <= m.nnp ? iw_at(newnid, n) : 0);
        }
        const std::int64_t nfound = CHIDRP(elements, ids, found);
        // Several matches leave no way to choose one, so such an element takes the offset id like
        // one without a match, and is then listed on the terminal.
        if (nfound == 1) {
            iw_at(neweid, e) = iw_at(m.oldeid, found.front());
            ++counts.elements_matched;
            continue;
        }
        const std::int64_t v = ioff + iw_at(m.melex, e);
        if (!fits32(v)) return beyond(iw_at(m.melex, e));
        iw_at(neweid, e) = static_cast<Word>(v);
        if (nfound > 1) {
            std::string line = " nFound:" + fmt::int_field(nfound, 2) + " for nodes:";
            for (std::size_t k = 0; k < std::min<std::size_t>(ids.size(), 2); ++k) line += fmt::int_field(ids[k], 8);
            line += " : ";
            for (const std::int64_t f : found) line += fmt::int_field(iw_at(m.oldeid, f), 8);
            unit_write_line(kTerminalOut, line);
        }
    }

    // Ids that repeat now get ids of their own.
    int st = 0;
    // This has to follow the element loop: the elements are matched by the node ids as taken from
    // the old model, and renumbering repeats earlier would make some of them miss their
    // counterpart.
    NUMOCC(newnid, m.nnp, -1, lpu, st);
    if (st == 0) NUMOCC(neweid, m.nel, -1, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    // Copied last, because the loops above still read the current ids for the offset, and a
    // failure on the way must leave MNPEX and MELEX as they were.
    std::copy_n(newnid.begin(), m.nnp, m.mnpex.begin());
    std::copy_n(neweid.begin(), m.nel, m.melex.begin());
}

}  // namespace korvane
