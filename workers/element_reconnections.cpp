/*
 * Rewires elements by overwriting their entries in MNPC; the node coordinates stay where they are,
 * so what changes is which node an element refers to. The workers for one element or one pair test
 * pointers, node lists and coordinates before their first write. The two group workers collect
 * elements by label, put the possible target nodes into a PointGrid once, and walk the elements in
 * ascending order, because an earlier join changes what a later element sees. Both keep a side
 * table beside MNPC (elements per node, or uses per node) that has to follow the joins, or later
 * choices go wrong. A failure returns without undoing the joins already made.
 */
#include "workers/element_reconnections.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "workers/point_grid.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

constexpr double kFar = 1.0e10;  // CHMNEAR's start: farther pairs are never taken

using Point = std::array<double, 3>;

// The number of nodes of element E; -1 when E lies outside the pointer list
// or its node list outside MNPC.
std::int64_t nodes_of(std::int64_t e, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    // The list of element E ends where that of E + 1 starts, so MPMNPC needs one entry more than
    // there are elements: with 11 entries, element 10 is the last one accepted.
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return -1;
    const std::int64_t first = iw_at(mpmnpc, e), n = iw_at(mpmnpc, e + 1) - first;
    // An empty list passes with n = 0, even one that starts just past the end of MNPC, so callers
    // that need nodes have to test n themselves.
    if (n < 0 || first < 1 || first + n - 1 > ssize_of(mnpc)) return -1;
    return n;
}

// The position in MNPC of node K of element E.
std::int64_t slot(std::int64_t e, std::int64_t k, ConstIntArray mpmnpc) { return iw_at(mpmnpc, e) + k - 1; }

// Comparing 3 * node with the number of reals rejects a node whose coordinates are only partly
// stored: with 10 reals, node 3 is in and node 4 is out.
bool node_in(std::int64_t node, ConstRealView tcoord) { return node >= 1 && 3 * node <= tcoord.size(); }

// Reads without a check, so the node must have passed node_in or an equal test before. Node 2
// takes words 4, 5 and 6.
Point point(std::int64_t node, ConstRealView tcoord) {
    const std::int64_t b = 3 * (node - 1);
    return {tcoord[b + 1], tcoord[b + 2], tcoord[b + 3]};
}

// The copies are needed because a view over std::span<double> cannot be made from a const Point.
double distance(const Point& a, const Point& b) {
    Point pa = a, pb = b;
    return DIST3D(RealView(std::span<double>(pa)), RealView(std::span<double>(pb)));
}

// Whether every node of element E lies in TCOORD.
bool nodes_known(std::int64_t e, std::int64_t n, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstRealView tcoord) {
    // nodes_of must have accepted the element first, since slot and the read of MNPC rely on its
    // pointers. N may be less than the element's node count, as in CHMCLS, where just the first
    // two nodes matter.
    for (std::int64_t k = 1; k <= n; ++k)
        if (!node_in(iw_at(mnpc, slot(e, k, mpmnpc)), tcoord)) return false;
    return true;
}

// The reach of a grid query for a tolerance: a little beyond it, so that the
// grid gives every node that passes the distance test.
double reach_of(double tol) { return tol * (1.0 + 1.0e-9) + std::numeric_limits<double>::min(); }

}  // namespace

void CHMCLS(std::int64_t iel1, std::int64_t iel2, int& iend1, int& iend2, IntArray mnpc, ConstIntArray mpmnpc,
            ConstRealView tcoord, int /*lpu*/, int& ierr) {
    const std::int64_t n1 = nodes_of(iel1, mnpc, mpmnpc), n2 = nodes_of(iel2, mnpc, mpmnpc);
    // The order of the tests matters: nodes_known reads two entries of each list, which exist only
    // once both node counts are known to be at least 2.
    if (n1 < 2 || n2 < 2 || iend1 < 0 || iend1 > 2 || iend2 < 0 || iend2 > 2 ||
        !nodes_known(iel1, 2, mnpc, mpmnpc, tcoord) || !nodes_known(iel2, 2, mnpc, mpmnpc, tcoord)) {
        ierr = -1;
        return;
    }
    const auto end = [&](std::int64_t e, int k) { return point(iw_at(mnpc, slot(e, k, mpmnpc)), tcoord); };
    if (iend1 == 0 && iend2 == 0) {
        // Both ends stay 0 when no distance falls below this start, a NaN distance included; the
        // test after the branches turns that into a failure. The one-sided branches cannot end
        // with a 0, as they set 1 or 2 whatever the comparison gives.
        double best = 1.0e20;
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j) {
                const double d = distance(end(iel1, i), end(iel2, j));
                if (d < best) {
                    best = d;
                    iend1 = i;
                    iend2 = j;
                }
            }
    } else if (iend2 == 0) {
        const Point a = end(iel1, iend1);
        iend2 = distance(a, end(iel2, 2)) < distance(a, end(iel2, 1)) ? 2 : 1;
    } else if (iend1 == 0) {
        const Point b = end(iel2, iend2);
        iend1 = distance(b, end(iel1, 2)) < distance(b, end(iel1, 1)) ? 2 : 1;
    }
    if (iend1 == 0 || iend2 == 0) {
        ierr = -1;
        return;
    }
    // The node that IEL2 gives up keeps its place in TCOORD, even if no element lists it any more.
    iw_at(mnpc, slot(iel2, iend2, mpmnpc)) = iw_at(mnpc, slot(iel1, iend1, mpmnpc));
}

// Measures the ends where COOELM puts them, with their present eccentricities, and not at the bare
// nodes. The arrays and NECC are written here only after the last test has passed, so a refusal
// leaves no half-made eccentricity behind.
void move_element_end_to_node(const EndMove& move, const ReconnectedElements& el, EccentricityRows& rows, int lpu,
                              int& ierr, std::string* why) {
    const std::int64_t iel = move.iel, inode = move.inode, ikeep = move.ikeep, idadd = rows.idadd;
    std::int64_t iend = move.iend;
    const IntArray mnpc = el.mnpc;
    const IntArray melecc = rows.melecc;
    const IntArray mexecc = rows.mexecc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const RealView tcoord = el.tcoord;
    const RealView ecc = rows.ecc;
    // A reference, unlike the locals around it, because the raised count has to reach the caller.
    std::int64_t& necc = rows.necc;
    constexpr std::string_view kRoutine = "MOD_0123";
    if (iend < 0 || iend > 2 || nodes_of(iel, mnpc, mpmnpc) < 2 || !node_in(inode, tcoord))
        return fail_message(lpu, kRoutine, ierr);
    std::array<double, 6> x{};
    int st = 0;
    COOELM(iel, RealView(std::span<double>(x)),
           {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    const Point e1{x[0], x[1], x[2]}, e2{x[3], x[4], x[5]}, p = point(inode, tcoord);
    if (iend == 0) iend = distance(e1, p) < distance(e2, p) ? 1 : 2;
    const std::int64_t at = slot(iel, iend, mpmnpc);
    if (ikeep == 1) {
        // With NECC = 4 and IDADD = 1000, the new row is k = 5, its external id 1005, and its
        // reals are words 37 to 45 of ECC.
        const std::int64_t k = necc + 1;
        const std::int64_t id = idadd + k;
        if (k > ssize_of(mexecc) || 9 * k > ecc.size()) {
            give_reason(why, "No room for another eccentricity: " + std::to_string(k) + " would be needed", lpu);
            return fail_message(lpu, kRoutine, ierr);
        }
        // The id is formed in 64 bits and tested before it is narrowed to Word, where a larger
        // value would no longer be the same number.
        if (id < 1 || id > std::numeric_limits<Word>::max()) {
            give_reason(why, "The new eccentricity would get the id " + std::to_string(id) + " (offset " +
                                 std::to_string(idadd) + " + " + std::to_string(k) + "), beyond 1 .. " +
                                 std::to_string(std::numeric_limits<Word>::max()),
                        lpu);
            return fail_message(lpu, kRoutine, ierr);
        }
        // MELECC is indexed by the same position as MNPC but may be shorter. It is tested here
        // because only this branch writes to it.
        if (at > ssize_of(melecc)) return fail_message(lpu, kRoutine, ierr);
        const Point& e = iend == 1 ? e1 : e2;
        iw_at(mexecc, k) = static_cast<Word>(id);
        const std::int64_t b = 9 * (k - 1);
        // The offset is old end minus node: an end at (5, 0, 2) moved to a node at (4, 0, 0)
        // stores (1, 0, 2) and six zeros, and node plus offset gives the old place again.
        for (int w = 1; w <= 9; ++w) ecc.set(b + w, w <= 3 ? e[static_cast<std::size_t>(w - 1)] - p[static_cast<std::size_t>(w - 1)] : 0.0);
        iw_at(melecc, at) = static_cast<Word>(k);
        necc = k;
    }
    // With IKEEP other than 1, the MELECC entry stays as it was, so an eccentricity the end
    // already had now refers to the new node.
    iw_at(mnpc, at) = static_cast<Word>(inode);
}

void CHMNEAR(ConstRealView pa, ConstRealView pb, std::int64_t na, std::int64_t nb, double& dmin, std::int64_t& ia,
             std::int64_t& ib, int /*lpu*/, int& ierr) {
    dmin = kFar;
    ia = 0;
    ib = 0;
    for (std::int64_t a = 1; a <= na; ++a)
        for (std::int64_t b = 1; b <= nb; ++b) {
            const double d = DIST3D(pa.from(3 * (a - 1) + 1), pb.from(3 * (b - 1) + 1));
            if (d < dmin) {
                dmin = d;
                ia = a;
                ib = b;
            }
        }
    // Reached with 0 when either set is empty, or when all distances are NaN or at least 1e10,
    // since none of these passes the strict comparison. DMIN is then still 1e10.
    if (ia == 0) ierr = -1;
}

// Packs the coordinates of the nodes taking part next to their positions in MNPC, so the indexes
// from CHMNEAR lead straight back to the entry to read and the entry to overwrite. One call
// changes at most one entry of IEL1.
void join_nearest_node_pair(std::int64_t iel1, std::int64_t iel2, std::int64_t k1, std::int64_t k2,
                            const ReconnectedElements& el, double tol, bool& joined, int lpu, int& ierr) {
    const IntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstRealView tcoord = el.tcoord;
    constexpr std::string_view kRoutine = "MOD_0125";
    joined = false;
    const std::int64_t n1 = nodes_of(iel1, mnpc, mpmnpc), n2 = nodes_of(iel2, mnpc, mpmnpc);
    // Both whole lists are tested, even when K1 or K2 picks a single node, so one bad node
    // elsewhere in an element fails the pair.
    if (n1 < 0 || n2 < 0 || k1 > n1 || k2 > n2 || !nodes_known(iel1, n1, mnpc, mpmnpc, tcoord) ||
        !nodes_known(iel2, n2, mnpc, mpmnpc, tcoord))
        return fail_message(lpu, kRoutine, ierr);
    // The positions taking part and their coordinates.
    const auto gather = [&](std::int64_t e, std::int64_t n, std::int64_t k, std::vector<std::int64_t>& pos,
                            std::vector<double>& x) {
        pos.clear();
        x.clear();
        // K = 3 gives the range 3 to 3; K = 0 gives 1 to n.
        for (std::int64_t j = (k > 0 ? k : 1); j <= (k > 0 ? k : n); ++j) {
            pos.push_back(slot(e, j, mpmnpc));
            const Point p = point(iw_at(mnpc, pos.back()), tcoord);
            x.insert(x.end(), p.begin(), p.end());
        }
    };
    std::vector<std::int64_t> pos1, pos2;
    std::vector<double> x1, x2;
    gather(iel1, n1, k1, pos1, x1);
    gather(iel2, n2, k2, pos2, x2);
    double dmin = 0.0;
    std::int64_t a = 0, b = 0;
    int st = 0;
    CHMNEAR(RealView(std::span<double>(x1)), RealView(std::span<double>(x2)), static_cast<std::int64_t>(pos1.size()),
            static_cast<std::int64_t>(pos2.size()), dmin, a, b, lpu, st);
    // An element with an empty node list passes the tests above and fails here, because CHMNEAR
    // then finds no pair.
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    // Written as a negation so that a NaN tolerance also leaves the pair unjoined.
    if (!(dmin <= tol)) return;
    joined = true;
    iw_at(mnpc, pos1[static_cast<std::size_t>(a - 1)]) = iw_at(mnpc, pos2[static_cast<std::size_t>(b - 1)]);
}

void join_material_groups(const GroupJoin& join, const ReconnectedElements& el, int lpu, int& ierr,
                          std::string* why) {
    const std::int64_t igrp1 = join.igrp1, igrp2 = join.igrp2, k1 = join.k1, nnp = el.nnp;
    const double tol = join.tol;
    std::int64_t nel = el.nel;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstIntArray label = el.label;
    const RealView tcoord = el.tcoord;
    constexpr std::string_view kRoutine = "MOD_0124";
    if (igrp1 < 1 || igrp2 < 1) return fail_message(lpu, kRoutine, ierr);
    // Cuts the element count to what both arrays can describe: NEL = 100 with 80 labels and 91
    // pointers gives 80.
    nel = std::min({std::max<std::int64_t>(nel, 0), ssize_of(label), ssize_of(mpmnpc) - 1});
    std::vector<std::int64_t> as, bs;
    for (std::int64_t e = 1; e <= nel; ++e) {
        // Two separate tests, because with IGRP1 equal to IGRP2 an element belongs in both lists.
        // Both lists come out ascending, which the order of the joins depends on.
        if (iw_at(label, e) == igrp1) as.push_back(e);
        if (iw_at(label, e) == igrp2) bs.push_back(e);
    }
    // Comes before the tests on K1, so an empty group leaves IERR alone even if K1 is beyond the
    // nodes of the other group's elements.
    if (as.empty() || bs.empty()) return;
    // A pair that would fail fails the whole option before anything changes:
    // an element without nodes, K1 beyond an element of the first material,
    // a node outside the model.
    const auto unusable = [&](std::int64_t e, std::int64_t k) {
        const std::int64_t n = nodes_of(e, mnpc, mpmnpc);
        return n < 1 || k > n || !nodes_known(e, n, mnpc, mpmnpc, tcoord);
    };
    const auto refuse = [&](std::int64_t e) {
        const std::int64_t n = nodes_of(e, mnpc, mpmnpc);
        give_reason(why,
                    k1 > n && n >= 1
                        ? "Node " + std::to_string(k1) + " of each element of the first material is asked for, and "
                              "one of them has only " + std::to_string(n) + " nodes"
                        : "An element of the materials has no nodes, or nodes outside the model",
                    lpu);
        // Writes the two routine lines in the order a failure inside join_nearest_node_pair would
        // give them.
        fail_message(lpu, "MOD_0125", ierr);
        fail_message(lpu, kRoutine, ierr);
    };
    for (std::int64_t e : as)
        if (unusable(e, k1)) return refuse(e);
    for (std::int64_t e : bs)
        if (unusable(e, 0)) return refuse(e);
    // A NaN tolerance leaves here too. As this follows the refusals, an unusable element is
    // reported whatever the tolerance.
    if (!(tol >= 0.0)) return;  // no pair lies within a negative tolerance

    // The nodes of the second material's elements, and the elements at each
    // (kept up to date: with one material on both sides an element of the
    // first is also one of the second).
    std::vector<std::vector<Word>> at(static_cast<std::size_t>(std::max<std::int64_t>(nnp, 0) + 1));
    std::vector<Word> grid_nodes;
    const auto is_b = [&](std::int64_t e) { return iw_at(label, e) == igrp2; };
    for (std::int64_t e : bs) {
        const std::int64_t n = nodes_of(e, mnpc, mpmnpc);
        for (std::int64_t k = 1; k <= n; ++k) {
            const Word node = iw_at(mnpc, slot(e, k, mpmnpc));
            // The nodes are known to lie in TCOORD, but the table is sized by NNP, which may be
            // smaller. Nothing has been changed at this point.
            if (node > nnp) return fail_message(lpu, kRoutine, ierr);
            auto& list = at[static_cast<std::size_t>(node)];
            if (list.empty()) grid_nodes.push_back(node);
            // Elements arrive in ascending order, so the lists start out sorted, as the
            // upper_bound insertion further down requires. An element that lists a node twice is
            // entered twice.
            list.push_back(static_cast<Word>(e));
        }
    }
    // One grid serves the whole run: joins do not move nodes, and a node taken over comes from an
    // element of the second group, so it is already in the grid. A node that loses all its
    // elements merely yields no candidates.
    const PointGrid grid(tcoord, grid_nodes, reach_of(tol));

    std::vector<Word> cand;
    for (std::int64_t i : as) {
        std::int64_t done = 0;  // the pairs (i, j) with j <= done are visited
        // Each pass searches from the current nodes of i and stops at the first real change. If
        // the candidates are 4, 7 and 9 and the join with 7 changes a node, done is 7, and the
        // next pass may find 8 near the new node but does not return to 4. As done grows with each
        // pair visited, the loop ends.
        for (;;) {
            // The elements of the second material near the nodes of i, beyond done.
            cand.clear();
            const std::int64_t n = nodes_of(i, mnpc, mpmnpc);
            for (std::int64_t k = (k1 > 0 ? k1 : 1); k <= (k1 > 0 ? k1 : n); ++k)
                grid.near(point(iw_at(mnpc, slot(i, k, mpmnpc)), tcoord), [&](Word node) {
                    for (Word j : at[static_cast<std::size_t>(node)])
                        if (j > done) cand.push_back(j);
                });
            // Several nodes can lead to the same element, so duplicates are dropped, and sorting
            // restores the ascending order of j in which the joins must happen.
            std::sort(cand.begin(), cand.end());
            cand.erase(std::unique(cand.begin(), cand.end()), cand.end());
            bool changed = false;
            for (Word j : cand) {
                // The node list of i before the pair, to follow a change.
                std::vector<Word> before(mnpc.begin() + (iw_at(mpmnpc, i) - 1),
                                         mnpc.begin() + (iw_at(mpmnpc, i + 1) - 1));
                bool joined = false;
                int st = 0;
                join_nearest_node_pair(i, j, k1, 0, el, tol, joined, lpu, st);
                if (st != 0) return fail_message(lpu, kRoutine, ierr);
                done = j;
                if (!joined) continue;
                for (std::int64_t k = 1; k <= static_cast<std::int64_t>(before.size()); ++k) {
                    const Word old = before[static_cast<std::size_t>(k - 1)];
                    const Word now = iw_at(mnpc, slot(i, k, mpmnpc));
                    // JOINED is also true when the nearest pair was one node the two elements
                    // already shared, so only a comparison of the entries shows a real change.
                    // Without it the search would be repeated for nothing.
                    if (old == now) continue;
                    changed = true;
                    // An element outside the second group has no entry in the table, and its old
                    // node may even lie beyond NNP and so beyond the table.
                    if (!is_b(i)) continue;
                    auto& from = at[static_cast<std::size_t>(old)];
                    // Removes a single occurrence, so an element that lists the old node twice
                    // stays registered for its other entry.
                    const auto it = std::find(from.begin(), from.end(), static_cast<Word>(i));
                    if (it != from.end()) from.erase(it);
                    auto& to = at[static_cast<std::size_t>(now)];
                    to.insert(std::upper_bound(to.begin(), to.end(), static_cast<Word>(i)), static_cast<Word>(i));
                }
                if (changed) break;  // ask the grid again with the new nodes of i
            }
            if (!changed) break;
        }
    }
}

// Treats each element in two steps: all hits are gathered while its list is still unchanged, then
// written if the choice is clear. An unclear element ends the run, and elements before it keep
// their new nodes.
void snap_group_nodes_to_flagged(const FlaggedSnap& snap, const ReconnectedElements& el, ConstIntArray nodeflag,
                                 int lpu, int& ierr, std::string* why) {
    const std::int64_t igrp = snap.igrp, iflag = snap.iflag, iend = snap.iend;
    const double tol = snap.tol;
    std::int64_t nel = el.nel, nnp = el.nnp;
    const IntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstIntArray label = el.label;
    const RealView tcoord = el.tcoord;
    constexpr std::string_view kRoutine = "MOD_0126";
    if (igrp < 1 || iflag < 1) return fail_message(lpu, kRoutine, ierr);
    nel = std::min({std::max<std::int64_t>(nel, 0), ssize_of(label), ssize_of(mpmnpc) - 1});
    // Also cut to NODEFLAG and TCOORD, so that a node from 1 to nnp can be read in both and has a
    // counter in uses.
    nnp = std::min({std::max<std::int64_t>(nnp, 0), ssize_of(nodeflag), tcoord.size() / 3});
    // How often each node occurs in the element node lists, kept up to date.
    std::vector<std::int64_t> uses(static_cast<std::size_t>(nnp + 1), 0);
    // Takes in the lists of all groups, since a use by another material counts as well. With
    // pointers 1, 3, 6 and two elements, words 1 to 5 are counted.
    const std::int64_t words = nel >= 1 ? std::min<std::int64_t>(iw_at(mpmnpc, nel + 1) - 1, ssize_of(mnpc)) : 0;
    for (std::int64_t p = 1; p <= words; ++p) {
        const Word node = iw_at(mnpc, p);
        if (node >= 1 && node <= nnp) ++uses[static_cast<std::size_t>(node)];
    }
    std::vector<Word> targets;
    for (std::int64_t r = 1; r <= nnp; ++r) {
        const std::int64_t f = iw_at(nodeflag, r);
        if (f != 0 && (f == iflag || f == -iflag)) targets.push_back(static_cast<Word>(r));
    }
    if (targets.empty() || !(tol >= 0.0)) return;
    const PointGrid grid(tcoord, targets, reach_of(tol));

    // A flagged node that the node at one place of the current element could become.
    struct Hit {
        Word target;
        std::int64_t pos;  // 1-based position in the element
    };
    std::vector<Hit> hits;
    std::vector<Word> copy;
    for (std::int64_t q = 1; q <= nel; ++q) {
        if (iw_at(label, q) != igrp) continue;
        const std::int64_t n = nodes_of(q, mnpc, mpmnpc);
        // An element with too few nodes is passed over here, where join_material_groups would
        // refuse the whole option.
        if (n < 1 || iend > n) continue;
        copy.assign(mnpc.begin() + (iw_at(mpmnpc, q) - 1), mnpc.begin() + (iw_at(mpmnpc, q) - 1 + n));
        hits.clear();
        for (std::int64_t k = (iend >= 1 ? iend : 1); k <= (iend >= 1 ? iend : n); ++k) {
            const Word node = copy[static_cast<std::size_t>(k - 1)];
            // Stops the run before the coordinates and the counter of such a node would be read
            // out of range.
            if (node < 1 || node > nnp) return fail_message(lpu, kRoutine, ierr);
            const Point x = point(node, tcoord);
            grid.near(x, [&](Word r) {
                // The count is the current one. A flagged node in no list can be taken by the
                // first element that reaches it; its count is then 1, and later elements leave it
                // alone.
                if (uses[static_cast<std::size_t>(r)] == 1) return;
                // Without this, an element could end up listing the same node twice.
                if (std::find(copy.begin(), copy.end(), r) != copy.end()) return;
                // The grid reaches slightly beyond the tolerance, so the exact distance decides.
                if (distance(x, point(r, tcoord)) <= tol) hits.push_back({r, k});
            });
        }
        if (hits.empty()) continue;
        // One target per node and one node per target, else the choice is not clear.
        std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
            return a.target != b.target ? a.target < b.target : a.pos < b.pos;
        });
        const auto unclear = [&](std::string_view what) {
            std::string reason = "An element of the material has ";
            reason += what;
            reason += " (within the tolerance " + shortest_number(tol) + "): which to join is not clear";
            give_reason(why, reason, lpu);
            fail_message(lpu, kRoutine, ierr);
        };
        for (std::size_t h = 1; h < hits.size(); ++h)
            if (hits[h].target == hits[h - 1].target) return unclear("two nodes near one node of the pile");
        std::vector<std::int64_t> positions;
        for (const Hit& h : hits) positions.push_back(h.pos);
        std::sort(positions.begin(), positions.end());
        if (std::adjacent_find(positions.begin(), positions.end()) != positions.end())
            return unclear("a node near two nodes of the pile");
        for (const Hit& h : hits) {
            Word& at = iw_at(mnpc, slot(q, h.pos, mpmnpc));
            // The old node's count has to drop before the entry is overwritten, because at refers
            // to the entry itself.
            --uses[static_cast<std::size_t>(at)];
            ++uses[static_cast<std::size_t>(h.target)];
            at = h.target;
        }
    }
}

}  // namespace korvane
