/*
 * Bends chains of two-node members by moving their inner nodes in the shared coordinate array. For
 * each listed group, the first member selects the shape values, the chain's two end nodes are
 * found, and axes formed between those ends guide the displacement of the nodes between them. The
 * caller's mark array carries across groups and stops a node from being moved twice. Only when
 * every group has succeeded does a second pass over the same list flip the angles, so the
 * displacements use the angles as they were given.
 */
#include "workers/member_imperfections.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/message_output.h"
#include "datastore/status.h"
#include "workers/imperfections.h"

namespace korvane {
namespace {

constexpr std::int64_t kMaxNodes = 10;
// The lateral-torsional-buckling default: angle, amplitude and three values
// not used, with the half sine.
constexpr std::array<double, 5> kLtbDefault{-90.0, 0.002, 0.001, 0.001, 0.001};
constexpr int kLtbShape = 0;
constexpr Word kLtb = -2;

// A failure message: its lines through the message output, IERR := -1.
void message(int lpu, std::initializer_list<std::string_view> lines, int& ierr) {
    for (const std::string_view l : lines) put_message_line(lpu, -1, l, "S");
    ierr = -1;
}

// The members of group G (empty for a group beyond the tables).
std::span<const Word> members_of(const MemberImperfectionModel& m, std::int64_t g) {
    // The start of the next group closes this one, so entry G + 1 must exist as well. With starts
    // 1, 4, 6, group 2 covers entries 4 to 5.
    if (g < 1 || g > m.nelgrp || g + 1 > ssize_of(m.mpmegr)) return {};
    const std::int64_t first = iw_at(m.mpmegr, g), last = iw_at(m.mpmegr, g + 1) - 1;
    if (first < 1 || last < first || last > ssize_of(m.megr)) return {};
    return m.megr.subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1));
}

// The number of group G for messages: the first word of its definition.
std::int64_t group_number(const MemberImperfectionModel& m, std::int64_t g) {
    if (g < 1 || g + 1 > ssize_of(m.mpmgrp)) return 0;
    const std::int64_t p = iw_at(m.mpmgrp, g);
    // Gives 0 when the definition is empty or its position lies outside the table, so that
    // building an error message cannot itself read out of range.
    return p >= 1 && p < iw_at(m.mpmgrp, g + 1) && p <= ssize_of(m.mmgrup) ? iw_at(m.mmgrup, p) : 0;
}

// The position of node N as an end of element E, eccentricity included.
bool end_position(const MemberImperfectionModel& m, std::int64_t e, std::int64_t n, std::array<double, 3>& at,
                  int lpu) {
    std::array<double, 3 * kMaxNodes> x{};
    int st = 0;
    COOELM(e, RealView(std::span<double>(x)),
           {.mnpc = m.mnpc, .mpmnpc = m.mpmnpc, .melecc = m.melecc, .tcoord = m.tcoord, .ecc = m.ecc}, m.neccw,
           kMaxNodes, lpu, st);
    if (st != 0) return false;
    // Any node other than the element's first is taken as its second end, so the caller must pass
    // a node that belongs to E. The coordinates then come from x[0..2] or x[3..5].
    const std::int64_t k = iw_at(m.mnpc, iw_at(m.mpmnpc, e)) == n ? 0 : 1;
    at = {x[static_cast<std::size_t>(3 * k)], x[static_cast<std::size_t>(3 * k + 1)],
          x[static_cast<std::size_t>(3 * k + 2)]};
    return true;
}

}  // namespace

void member_group_chain(std::span<const Word> members, const MemberImperfectionModel& m, const NodeElementIndex& index,
                        ChainEnds& chain, std::vector<Word>& nodes, int lpu, int& ierr) {
    auto& [enda, endb, elema, elemb] = chain;
    enda = endb = elema = elemb = 0;
    nodes.clear();
    std::unordered_map<Word, int> uses;
    for (const Word e : members) {
        const auto illegal = [&] {
            message(lpu, {"*** ERROR IN MSC_0046         ***", "*** Illegal element type      ***"}, ierr);
        };
        // The range tests come first because the node count is looked up through entries E and E +
        // 1 of the pointer table.
        if (e < 1 || e > m.nel || e + 1 > ssize_of(m.mpmnpc) || NINLST(e, m.mpmnpc) != 2) return illegal();
        const std::int64_t first = iw_at(m.mpmnpc, e);
        if (first < 1 || first + 1 > ssize_of(m.mnpc)) return illegal();
        for (std::int64_t k = first; k < first + 2; ++k) {
            const Word n = iw_at(m.mnpc, k);
            if (n < 1 || n > m.nnp) return illegal();
            // Counts how many member ends meet at each node, and the first sighting also fixes the
            // order of NODES. Three members in a line give the counts 1, 2, 2, 1.
            if (uses[n]++ == 0) nodes.push_back(n);
        }
    }
    // A closed ring of three members has only three nodes and is refused here. A star of three
    // members has four and passes, but its three free ends fail the next test.
    if (nodes.size() != members.size() + 1)
        return message(lpu, {"*** ERROR IN MSC_0046              ***", "*** Illegal number of member nodes ***"}, ierr);
    std::vector<Word> ends;
    for (const Word n : nodes)
        if (uses[n] == 1) ends.push_back(n);
    if (ends.size() != 2)
        return message(lpu, {"*** ERROR IN MSC_0046                ***", "*** Member Group has not 2 end nodes ***"},
                       ierr);
    // At each end exactly one member among the elements there.
    const std::unordered_set<Word> in_group(members.begin(), members.end());
    // An end node may also carry elements outside the group, so only those in the group are
    // counted. The one found supplies the end's eccentricity later, and the one at the first end
    // also its local axes.
    std::int64_t at_end[2] = {0, 0};
    for (std::size_t k = 0; k < 2; ++k) {
        std::int64_t count = 0;
        for (const Word e : index.at(ends[k]))
            if (in_group.count(e) != 0) {
                ++count;
                at_end[k] = e;
            }
        if (count != 1) return fail_message(lpu, "MSC_0046        ", ierr);
    }
    enda = ends[0];
    endb = ends[1];
    elema = at_end[0];
    elemb = at_end[1];
}

void impose_member_imperfection(std::span<const Word> members, const MemberImperfectionModel& m,
                                const NodeElementIndex& index, IntArray mark, const std::array<double, 5>& values,
                                int shape, int lpu, int& ierr) {
    if (members.empty()) return;
    const auto failed = [&] { fail_message(lpu, "MSC_0048        ", ierr); };
    ChainEnds ends;
    std::vector<Word> nodes;
    int st = 0;
    member_group_chain(members, m, index, ends, nodes, lpu, st);
    const auto [a, b, ea, eb] = ends;
    if (st != 0) return failed();
    // This chain never marks its own end nodes, so a mark on them comes from an earlier group that
    // had them as inner nodes.
    if (iw_at(mark, a) == 1 && iw_at(mark, b) == 1) return;
    std::array<double, 3> xa{}, xb{};
    if (!end_position(m, ea, a, xa, lpu) || !end_position(m, eb, b, xb, lpu)) return failed();
    const double dx = xb[0] - xa[0], dy = xb[1] - xa[1], dz = xb[2] - xa[2];
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The length divides the position of every inner node below, so a chain of almost no length
    // has to stop here.
    if (len < 0.001) return;
    // The axes run between the ends of the whole chain, eccentricities included, rather than along
    // its first member, so all inner nodes are displaced in one common system.
    double xend[6] = {xa[0], xa[1], xa[2], xb[0], xb[1], xb[2]};
    double tb[12] = {};
    beam_axes_from_ends(ea, m.melloc, m.zloc, RealView(std::span<double>(xend)), RealView(std::span<double>(tb)), lpu,
                        st);
    if (st != 0) return failed();
    for (const Word n : nodes) {
        // End nodes stay where they are, and a node moved by an earlier group keeps that position.
        if (n == a || n == b || iw_at(mark, n) != 0) continue;
        iw_at(mark, n) = 1;
        // A view into the coordinate array itself, not a copy: for node 4 it starts at entry 10,
        // so p[1] to p[3] are entries 10 to 12.
        const RealView p = m.tcoord.from(3 * static_cast<std::int64_t>(n) - 2);
        const double ex = p[1] - xa[0], ey = p[2] - xa[1], ez = p[3] - xa[2];
        // The node's place along the chain as a fraction of its length, from the straight distance
        // to end A: with A at the origin and B 8 away along x, a node at x = 2 gives 0.25.
        const double x = std::sqrt(ex * ex + ey * ey + ez * ez) / len;
        IMPCOO(shape, values[0], values[1], len, x, p, RealView(std::span<double>(tb)).first(9), lpu, st);
        if (st != 0) return failed();
    }
}

void apply_member_imperfections(const MemberImperfectionModel& m, IntArray mark, int lpu, int& ierr) {
    // Built once from the element node lists, which the loop does not change, and shared by all
    // groups.
    const NodeElementIndex index(m.mnpc, m.mpmnpc, m.nel, m.nnp);
    const std::int64_t ngroups = std::min(m.nmembimp, ssize_of(m.membimp));
    for (std::int64_t k = 1; k <= ngroups; ++k) {
        const std::int64_t g = iw_at(m.membimp, k);
        const std::span<const Word> members = members_of(m, g);
        if (members.empty()) continue;
        const Word e = members.front();
        if (e < 1 || e > ssize_of(m.melimp)) continue;
        // Only the first member's entry counts; the other members of the group are not consulted.
        const Word i = iw_at(m.melimp, e);
        std::array<double, 5> values{};
        int shape = 0;
        if (i >= 1) {
            if (i > m.nimpg || 5 * static_cast<std::int64_t>(i) > m.timper.size() || i > ssize_of(m.mimpty))
                return fail_message(lpu, "MembImp00        ", ierr);
            // Five reals per definition: number 2 reads entries 6 to 10, the angle being entry 6.
            for (std::int64_t v = 1; v <= 5; ++v) values[static_cast<std::size_t>(v - 1)] = m.timper[5 * (i - 1) + v];
            shape = iw_at(m.mimpty, i);
        } else if (i == kLtb) {
            values = kLtbDefault;
            shape = kLtbShape;
        } else {
            // Zero, or a negative value other than the default's code, means the group has no
            // imperfection.
            continue;
        }
        int st = 0;
        impose_member_imperfection(members, m, index, mark, values, shape, lpu, st);
        // Returning here skips the negation below, so after a failed group all angles keep their
        // signs.
        if (st != 0) {
            const std::string line = "Problems with group      : " + fmt::int_field(group_number(m, g), 8);
            return message(lpu, {"*** ERROR IN MembImp00         ***", line}, ierr);
        }
    }
    int st = 0;
    negate_applied_imperfection_angles(m, lpu, st);
    if (st != 0) fail_message(lpu, "MembImp00        ", ierr);
}

void negate_applied_imperfection_angles(const MemberImperfectionModel& m, int /*lpu*/, int& ierr) {
    // Several groups may share a definition. Without this record a second group would turn an
    // angle of 30, already made -30, back to 30. Calling the whole routine twice has that same
    // effect.
    std::vector<bool> handled(static_cast<std::size_t>(std::max<std::int64_t>(m.nimpg, 0)), false);
    const std::int64_t ngroups = std::min(m.nmembimp, ssize_of(m.membimp));
    for (std::int64_t k = 1; k <= ngroups; ++k) {
        // The groups are picked again from the tables, not from what was moved, so a definition is
        // also negated when its group was left alone for being too short or having both ends
        // marked.
        const std::span<const Word> members = members_of(m, iw_at(m.membimp, k));
        if (members.empty()) continue;
        const Word e = members.front();
        if (e < 1 || e > ssize_of(m.melimp)) continue;
        const Word i = iw_at(m.melimp, e);
        if (i > m.nimpg || 5 * static_cast<std::int64_t>(i) > m.timper.size()) {
            ierr = -1;
            return;
        }
        // The default has a negative code and no row in TIMPER, so it is passed over here along
        // with members that carry no definition.
        if (i <= 0 || handled[static_cast<std::size_t>(i - 1)]) continue;
        handled[static_cast<std::size_t>(i - 1)] = true;
        const std::int64_t at = 5 * (static_cast<std::int64_t>(i) - 1) + 1;
        m.timper.set(at, -m.timper[at]);
    }
}

}  // namespace korvane
