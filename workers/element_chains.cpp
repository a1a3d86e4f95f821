/*
 * Follows a line of two-node elements from joint to joint and lists either the nodes or the
 * elements passed. Both public functions run the same walk and differ only in what they collect,
 * which property they compare first and the name in the failure line. The walk carries the node it
 * stands on and the element it came by; each turn picks the next element at that node, records it
 * and steps to its far node. A set of walked elements makes the loop end on closed rings.
 */
#include "workers/element_chains.h"

#include <string_view>
#include <unordered_set>

#include "datastore/status.h"

namespace korvane {
namespace {

enum class Collect { Nodes, Elements };

struct Walk {
    Collect collect;
    ConstIntArray first_rule;   // compared first at a three-way joint
    ConstIntArray second_rule;  // then this one
    std::string_view routine;  // named in the failure line
};

// An element without an entry reads as 0, so two such elements count as having the same property.
Word property(ConstIntArray p, Word e) {
    return e >= 1 && e <= static_cast<std::int64_t>(p.size()) ? iw_at(p, e) : 0;
}

// Of the two others A and B at a joint, the one whose property equals that
// of CUR while the other's does not; 0 when the property does not decide.
Word decided_by(ConstIntArray p, Word cur, Word a, Word b) {
    // With materials 2 for CUR, 2 for A and 5 for B the result is A; with 2 for all three, or 5
    // for both A and B, it is 0.
    const bool sa = property(p, a) == property(p, cur);
    const bool sb = property(p, b) == property(p, cur);
    if (sa && !sb) return a;
    if (sb && !sa) return b;
    return 0;
}

void walk(const Walk& w, const ChainStart& start, const ChainElements& el, const NodeElementIndex& index,
          std::vector<Word>& list, int lpu, int& ierr) {
    const std::int64_t iel = start.iel, istop = start.istop, nel = el.nel;
    const int iend = start.iend;
    const std::span<const Word> via = start.via;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    list.clear();
    // The range tests on IEL stand before the node count, which reads the pointer list at IEL.
    if (iend < 1 || iend > 2 || iel < 1 || iel > nel || element_node_count(iel, mpmnpc) < 2) {
        return fail_message(lpu, w.routine, ierr);
    }
    // The first two nodes of element E; false when they lie outside MNPC.
    const auto ends = [&](Word e, Word& n1, Word& n2) {
        const std::int64_t p = iw_at(mpmnpc, e);
        if (p < 1 || p + 1 > static_cast<std::int64_t>(mnpc.size())) return false;
        n1 = iw_at(mnpc, p);
        n2 = iw_at(mnpc, p + 1);
        return true;
    };
    Word n1 = 0, n2 = 0;
    if (!ends(static_cast<Word>(iel), n1, n2)) {
        return fail_message(lpu, w.routine, ierr);
    }
    Word cur = iend == 1 ? n1 : n2;
    auto cur_elem = static_cast<Word>(iel);
    if (w.collect == Collect::Nodes) {
        // The far node goes first, so the list reads in walking direction: element nodes 11 and 12
        // left by end 2 give 11, 12.
        list.push_back(iend == 1 ? n2 : n1);
        list.push_back(cur);
    } else {
        list.push_back(cur_elem);
    }

    // The start element counts as walked, so a ring ends before it is taken again. For nodes, a
    // triangle 1-2-3 left from edge 1-2 by end 2 gives 1, 2, 3, 1: the closing node appears twice.
    std::unordered_set<Word> walked{cur_elem};
    const auto nvia = static_cast<std::int64_t>(via.size());
    std::int64_t used = 0;
    std::vector<Word> at, others;
    for (;;) {
        const std::span<const Word> all = index.at(cur);
        // A copy, because the filter changes the list and the index must stay as it is.
        at.assign(all.begin(), all.end());
        LSTFLT(at, mnpc, mpmnpc);
        const auto k = static_cast<std::int64_t>(at.size());
        Word next = 0;
        if (k <= 1) {
            break;
        } else if (k == 2) {
            for (const Word e : at)
                if (e != cur_elem) {
                    next = e;
                    break;
                }
        } else if (used < nvia) {
            for (const Word e : at) {
                const std::int64_t from = used;
                for (std::int64_t j = from; j < nvia; ++j)
                    if (via[static_cast<std::size_t>(j)] == e) {
                        next = e;
                        ++used;
                    }
            }
        } else if (k == 3) {
            others.clear();
            for (const Word e : at)
                if (e != cur_elem) others.push_back(e);
            // Holds only when the element the walk came by is itself among the three; otherwise
            // nothing is chosen and the walk stops.
            if (others.size() == 2) {
                next = decided_by(w.first_rule, cur_elem, others[0], others[1]);
                if (next == 0) next = decided_by(w.second_rule, cur_elem, others[0], others[1]);
            }
        }
        // The call to ends() comes last because it needs a real element and overwrites n1 and n2,
        // which the next line reads.
        if (next == 0 || walked.count(next) > 0 || !ends(next, n1, n2)) break;
        const Word far = n1 == cur ? n2 : n1;
        list.push_back(w.collect == Collect::Nodes ? far : next);
        // Tested after the entry is added, so ISTOP is part of the result. The value 0 never
        // matches, as next is not 0 here.
        if (next == istop) break;
        walked.insert(next);
        cur = far;
        cur_elem = next;
    }
}

}  // namespace

void chain_nodes(const ChainStart& start, const ChainElements& el, const NodeElementIndex& index,
                 std::vector<Word>& list, int lpu, int& ierr) {
    // The order of the two rules matters where they disagree: if geometry points to one branch and
    // material to the other, the node list follows the geometry and the element list the material.
    const Walk w{Collect::Nodes, el.melgeo, el.melmat, "MOD_0146"};
    walk(w, start, el, index, list, lpu, ierr);
}

void chain_elements(const ChainStart& start, const ChainElements& el, const NodeElementIndex& index,
                    std::vector<Word>& list, int lpu, int& ierr) {
    const Walk w{Collect::Elements, el.melmat, el.melgeo, "MOD_0141"};
    walk(w, start, el, index, list, lpu, ierr);
}

}  // namespace korvane
