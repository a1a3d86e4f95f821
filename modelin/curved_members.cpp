/*
 * Bends straight runs of beams into a bow by rewriting node coordinates in place. PROBAN reads the
 * amplitude and angle, claims a group slot and visits the elements in ascending order. For each
 * unvisited beam, GTEBUC collects the run around it into W1 and W2, PROBAN lists the run's nodes
 * in W5, BANLST reduces them to distinct ones in W6, and IMPCOO is called node by node. W3 (beams
 * dealt with) and W4 (nodes moved) hold for the whole pass, while the other work areas are
 * refilled for each member. TCOORD changes on the way, so later members are measured on
 * coordinates already moved.
 */
#include "modelin/curved_members.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <unordered_set>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/qor_records.h"
#include "modelin/refusal_lines.h"
#include "properties/joint_model.h"
#include "properties/joint_selection.h"
#include "workers/imperfections.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROBAN";
constexpr double kStraight = 0.998;
// Points closer than this count as coincident. PROBAN applies it to the ends of a single beam and
// again to a whole member, where it also keeps the later division by the length away from zero.
constexpr double kShortest = 0.001;

// The node of two-node element E other than NODE; 0 when E has not two
// nodes or both are NODE.
std::int64_t other_node(std::int64_t e, std::int64_t node, ConstIntArray mnpc,
                        ConstIntArray mpmnpc) {
    const std::int64_t first = iw_at(mpmnpc, e);
    // The list length is the difference of two pointers, so E needs entry E + 1 as well: pointers
    // 5 and 7 mean two nodes, at words 5 and 6 of MNPC.
    if (iw_at(mpmnpc, e + 1) - first != 2) return 0;
    const Word a = iw_at(mnpc, first), b = iw_at(mnpc, first + 1);
    if (a == node) return b == node ? 0 : b;
    // An element that does not hold NODE at all also gives 0, which ends the walk in GTEBUC.
    return b == node ? a : 0;
}

}  // namespace

// The set only answers whether a value was seen; the order comes from the list, so 4, 7, 7, 9
// gives 4, 7, 9 with NU = 3. A zero or negative N gives NU = 0.
void BANLST(ConstIntArray list, std::int64_t n, IntArray unique, std::int64_t& nu) {
    nu = 0;
    std::unordered_set<Word> seen;
    seen.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t k = 1; k <= n; ++k) {
        const Word v = iw_at(list, k);
        if (!seen.insert(v).second) continue;
        require_index("BANLST", nu + 1, ssize_of(unique));
        iw_at(unique, ++nu) = v;
    }
}

// With beams 1 (nodes 1-2), 2 (2-3) and 3 (3-4) in line and IEL = 2, CHAIN1 gets beam 1 and CHAIN2
// beam 3; END1 is 1, END2 is 4, and LENGTH is the distance between nodes 1 and 4. IEL must itself
// be a two-node element.
void GTEBUC(std::int64_t iel, const BeamChains& b, IntArray chain1, IntArray chain2,
            StraightMember& m, int lpu, int& ierr) {
    std::int64_t &n1 = m.n1, &n2 = m.n2, &end1 = m.end1, &end2 = m.end2;
    double& length = m.length;
    bool& ring = m.ring;
    const std::int64_t nel = b.nel, mxelnp = b.nodes.mxelnp;
    const ConstIntArray mnpc = b.mnpc;
    const ConstIntArray mpmnpc = b.mpmnpc;
    const ConstIntArray meltyp = b.meltyp;
    const ConstIntArray melecc = b.melecc;
    const ConstIntArray mnelnp = b.nodes.mnelnp;
    const ConstIntArray melnp = b.nodes.melnp;
    const RealView tcoord = b.tcoord;
    const RealView ecc = b.ecc;
    n1 = n2 = 0;
    ring = false;
    const std::int64_t first = iw_at(mpmnpc, iel);
    const std::int64_t start[2] = {iw_at(mnpc, first), iw_at(mnpc, first + 1)};
    std::int64_t ends[2] = {start[0], start[1]};
    IntArray chains[2] = {chain1, chain2};
    std::int64_t* counts[2] = {&n1, &n2};
    // Direction 2 first: a ring is then found whole in CHAIN2.
    for (int d : {1, 0}) {
        std::int64_t prev = iel, node = start[d];
        for (;;) {
            // One element here means a free end, three or more a branch, and both end the member.
            // The cap at NEL bounds the chain and stops a walk that would circle without meeting
            // IEL.
            if (iw_at(mnelnp, node) != 2 || *counts[d] >= nel) break;
            const std::int64_t row = (node - 1) * mxelnp;
            const std::int64_t a = iw_at(melnp, row + 1), b = iw_at(melnp, row + 2);
            const std::int64_t next = a == prev ? b : a;
            // Both slots hold the same element when it has both its ends at this node; going on
            // would step back into it.
            if (next == prev || next < 1 || next > nel) break;
            // This test comes before CHKCHB, so the joint that closes the ring is not itself
            // checked for straightness.
            if (next == iel) {
                ring = true;
                break;
            }
            if (CHKCHB(prev, next,
                       {.meltyp = meltyp, .mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc},
                       9, kStraight, lpu, ierr) == 0)
                break;
            const std::int64_t far = other_node(next, node, mnpc, mpmnpc);
            if (far == 0) break;
            iw_at(chains[d], ++*counts[d]) = static_cast<Word>(next);
            prev = next;
            node = far;
        }
        ends[d] = node;
        // The other direction is skipped because it would collect the same beams again. Equal end
        // nodes make LENGTH zero for a ring.
        if (ring) {
            n1 = 0;
            ends[0] = ends[1] = start[1];
            break;
        }
    }
    end1 = ends[0];
    end2 = ends[1];
    length = DIST3D(tcoord.from(3 * (end1 - 1) + 1), tcoord.from(3 * (end2 - 1) + 1));
}

void PROBAN(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const BananaArrays& a,
            int lpu, int& ierr) {
    std::int64_t nimpg = a.nimpg, nel = a.beams.nel, nnp = a.nnp;
    const std::int64_t mxelnp = a.beams.nodes.mxelnp;
    const IntArray meximp = a.meximp;
    const IntArray mimpty = a.mimpty;
    const IntArray melimp = a.melimp;
    const RealView timper = a.timper;
    const ConstRealView zloc = a.zloc;
    const RealView tcoord = a.beams.tcoord;
    const RealView ecc = a.beams.ecc;
    const ConstIntArray melex = a.melex;
    const ConstIntArray melloc = a.melloc;
    const ConstIntArray mnpc = a.beams.mnpc;
    const ConstIntArray mpmnpc = a.beams.mpmnpc;
    const ConstIntArray meltyp = a.beams.meltyp;
    const ConstIntArray melecc = a.beams.melecc;
    const ConstIntArray mnelnp = a.beams.nodes.mnelnp;
    const ConstIntArray melnp = a.beams.nodes.melnp;
    const IntArray w1 = a.w1;
    const IntArray w2 = a.w2;
    const IntArray w3 = a.w3;
    const IntArray w4 = a.w4;
    const IntArray w5 = a.w5;
    const IntArray w6 = a.w6;
    // 1. The first BANANA record.
    bool found = false;
    double amp = 0.0015, angle = 0.0;
    walk_records("BANANA", mfirst, mlast, recs, [&](const StoredRecord& r) {
        found = true;
        amp = r.v(1, 0.0015);
        angle = r.v(2, 0.0);
        return false;
    });
    // Without the record nothing is changed, and the array sizes are not even checked.
    if (!found) return;

    nel = std::max<std::int64_t>(nel, 0);
    nnp = std::max<std::int64_t>(nnp, 0);
    nimpg = std::max<std::int64_t>(nimpg, 0);
    for (ConstIntArray a : {ConstIntArray(meximp), ConstIntArray(mimpty)})
        require_elements(kRoutine, nimpg, ssize_of(a));
    require_elements(kRoutine, 5 * nimpg, timper.size());
    for (ConstIntArray a : {melex, ConstIntArray(melimp), melloc, meltyp, ConstIntArray(w1),
                            ConstIntArray(w2), ConstIntArray(w3)})
        require_elements(kRoutine, nel, ssize_of(a));
    require_elements(kRoutine, nel + 1, ssize_of(mpmnpc));
    require_elements(kRoutine, nnp, ssize_of(w4));
    require_elements(kRoutine, nnp, ssize_of(mnelnp));
    require_elements(kRoutine, nnp * std::max<std::int64_t>(mxelnp, 0), ssize_of(melnp));
    require_elements(kRoutine, 2 * nel, ssize_of(w5));
    // The distinct nodes of a member: at most one more than its beams.
    require_elements(kRoutine, nel + 1, ssize_of(w6));
    require_elements(kRoutine, 3 * nnp, tcoord.size());
    // GTEBUC must see the clamped element count, since it uses NEL to bound both the chain and the
    // element numbers.
    BeamChains beams = a.beams;
    beams.nel = nel;

    // 2. The group.
    std::int64_t slot = 0;
    for (std::int64_t g = 1; g <= nimpg; ++g) {
        // The scan goes on after a free slot is found, because the group may still stand in a
        // later slot.
        if (iw_at(meximp, g) == kBananaGroup) {
            refuse(kRoutine, "BANANA", "   Imperfection is doubly defined    : ", kBananaGroup,
                   lpu, ierr);
            return;
        }
        if (slot == 0 && iw_at(meximp, g) == 0) slot = g;
    }
    if (slot == 0) {
        fail_set(lpu, kRoutine, ierr);
        return;
    }
    iw_at(meximp, slot) = kBananaGroup;
    iw_at(mimpty, slot) = 0;
    const double row[5] = {angle, amp, 0.001, 0.001, 0.001};
    // Five words per slot, angle before amplitude: slot 3 fills words 11 to 15.
    for (int k = 1; k <= 5; ++k) timper.set(5 * (slot - 1) + k, row[k - 1]);

    // 3.-7. The members.
    IFILL(w3, 1, nel, 0);
    IFILL(w4, 1, nnp, 0);
    std::array<double, 6> xv{};
    std::array<double, 12> tbv{};
    RealView xend{std::span<double>(xv)}, tb{std::span<double>(tbv)};
    const auto failed_for = [&](std::int64_t e) {
        fail_set(lpu, kRoutine, ierr);
        refusal_detail(lpu, "   Occured for Element           : ", iw_at(melex, e));
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        // A beam gathered into an earlier member is not a starting point again, so each member is
        // bowed once, from its lowest-numbered usable beam.
        if (iw_at(w3, e) != 0 || iw_at(meltyp, e) != elt::kBeam) continue;
        iw_at(w3, e) = 1;
        int st = 0;
        COOELM(e, xend, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, 2, lpu,
               st);
        if (st != 0) return failed_for(e);
        // A beam this short has no usable direction for its axes. It gets no group here, but the
        // chain of another beam can still gather it.
        if (DIST3D(xend, xend.from(4)) < kShortest) continue;
        beam_axes_from_ends(e, melloc, zloc, xend, tb, lpu, st);
        if (st != 0) return failed_for(e);

        StraightMember member;
        GTEBUC(e, beams, w1, w2, member, lpu, st);
        if (st != 0) return failed_for(e);
        const std::int64_t n1 = member.n1, n2 = member.n2, end1 = member.end1, end2 = member.end2;
        const double length = member.length;
        const bool ring = member.ring;

        const auto give_group = [&](std::int64_t m) {
            if (iw_at(melimp, m) == 0) iw_at(melimp, m) = static_cast<Word>(slot);
        };
        // A lone beam has no inner node to move, so it carries the imperfection through its group;
        // a group it already has is kept.
        if (n1 + n2 == 0) {
            give_group(e);
            continue;
        }
        // The beams of the member: E, then both chains.
        std::int64_t nmem = 0;
        const auto gather = [&](std::int64_t m) {
            iw_at(w3, m) = 1;
            const std::int64_t at = iw_at(mpmnpc, m);
            iw_at(w5, ++nmem) = iw_at(mnpc, at);
            iw_at(w5, ++nmem) = iw_at(mnpc, at + 1);
            // Beams of an open chain get no group, as their bow goes into the node coordinates
            // instead.
            if (ring) give_group(m);
        };
        gather(e);
        for (std::int64_t k = 1; k <= n1; ++k) gather(iw_at(w1, k));
        for (std::int64_t k = 1; k <= n2; ++k) gather(iw_at(w2, k));
        // The beams stay marked in W3, so a skipped member is not tried again from another of its
        // beams.
        if (ring || length < kShortest) continue;

        std::int64_t nu = 0;
        BANLST(w5, nmem, w6, nu);
        const ConstRealView base = tcoord.from(3 * (end1 - 1) + 1);
        // END1 is itself among the nodes in W6 and is passed to IMPCOO, so its coordinates are
        // copied first to keep one fixed origin for all distances.
        const double origin[3] = {base[1], base[2], base[3]};
        for (std::int64_t k = 1; k <= nu; ++k) {
            const std::int64_t node = iw_at(w6, k);
            if (node == end2 || iw_at(w4, node) != 0) continue;
            RealView p = tcoord.from(3 * (node - 1) + 1);
            const double dx = p[1] - origin[0], dy = p[2] - origin[1], dz = p[3] - origin[2];
            // The straight distance from END1 as a fraction of the member: 4 along a length of 10
            // gives 0.4. The axes TB, taken from beam E, serve every node of the member.
            const double rel = std::sqrt(dx * dx + dy * dy + dz * dz) / length;
            IMPCOO(0, angle, amp, length, rel, p, tb, lpu, st);
            // A failure ends the whole pass; nodes moved before it keep their new coordinates.
            if (st != 0) return failed_for(e);
            iw_at(w4, node) = 1;
        }
    }
}

}  // namespace korvane
