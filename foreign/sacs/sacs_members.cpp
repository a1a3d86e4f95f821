#include "foreign/sacs/sacs_members.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "foreign/sacs/sacs_cards.h"
#include "foreign/sacs/sacs_member_pass.h"
#include "foreign/sacs/sacs_support.h"
#include "modelin/booking.h"
#include "workers/element_lists.h"
#include "workers/model_reshaping.h"

namespace korvane {
using fmt::int_field;
using fmt::fixed_field;

using sacs::CardFields;
using sacs::MemberPass;
using sacs::out;
using sacs::routine_line;
using sacs::Vec;

namespace sacs {

void MemberPass::fail(bool line) {
    if (line) routine_line(in, lpu, "SAC_ELEM");
    --ierr;
}

std::int64_t MemberPass::add_ecc(const Vec& v) {
    if (std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]) <= 1e-6) return 0;
    if (static_cast<std::int64_t>(el.ecc.size()) >= kMaxEccentricities) return -1;
    el.ecc.push_back({f * v[0], f * v[1], f * v[2]});
    return static_cast<std::int64_t>(el.ecc.size());
}

void MemberPass::ecc_overflow() const {
    out(in, lpu, "");
    out(in, lpu, "  *** Number of Generated OFFSETS exceeds max of" + int_field(kMaxEccentricities, 6));
    out(in, lpu, "");
}

std::int64_t MemberPass::node_of(std::int64_t id) const {
    const std::int32_t* n = d.node_of_id.find(static_cast<std::uint64_t>(id));
    return n == nullptr ? 0 : *n;
}

std::int64_t MemberPass::joint_id(const std::string& card, int first) {
    // The card is blank padded to 80 columns at least.
    char name[4];
    std::memcpy(name, card.data() + first - 1, 4);
    bool full = false;
    const std::int64_t id = SACIDNUM(name, 4, d.joints, full);
    return full ? 0 : id;
}

void MemberPass::illegal_joint(std::string_view what, std::int64_t id, const std::string& card) const {
    out(in, lpu, "");
    out(in, lpu, "");
    out(in, lpu, "   Error during read of " + std::string(what) + " input ");
    out(in, lpu, "   Illegal joint Number : " + int_field(id, 5));
    out(in, lpu, "   Input Line           : " + card.substr(0, 80));
}

}  // namespace sacs

namespace {

// Fixation code of six release characters: 0 or blank -> 1, 1 or 2 -> 0;
// -1 for a digit that is none of these (a release the code cannot say).
std::int32_t release_code(CardFields& f, std::string_view card, int first) {
    if (is_blank(card_columns(card, first, first + 5))) return fix::kConnected;
    std::int32_t code = 0;
    for (int k = 0; k < 6; ++k) {
        int dg = f.digit(first + k);
        if (dg == 0)
            dg = 1;
        else if (dg == 1 || dg == 2)
            dg = 0;
        else
            return -1;
        code = code * 10 + dg;
    }
    return code;
}

// The axis matrix of a member from P1 to P2 with the local-axis vector V
// (none when V is null); false when it cannot be formed.
bool member_axes(const Vec& p1, const Vec& p2, const Vec* v, std::array<double, 12>& tb, int lpu) {
    std::array<Word, 1> ml{v != nullptr ? 1 : 0};
    std::array<double, 3> z = v != nullptr ? *v : Vec{0, 0, 0};
    std::array<double, 6> xe{p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
    int st = 0;
    beam_axes_from_ends(1, ConstIntArray(ml), RealView(std::span<double>(z)), RealView(std::span<double>(xe)),
                        RealView(std::span<double>(tb)), lpu, st);
    return st == 0;
}

// The head of a failure of make_member_elements (printed as SAC_ELM1) for
// the member KEY; its status decremented.
void member_failure_head(SacsInput& in, int lpu, std::int64_t key, int& ierr) {
    fail_old_spaced(lpu, "SAC_ELM1", ierr);
    out(in, lpu, "");
    out(in, lpu, "   For Member : " + int_field(key, 10));
}

// What one MEMBER card gives.
struct MemberCard {
    std::int64_t ida = 0, idb = 0;  // joint ids of ends A and B
    std::int64_t na = 0, nb = 0;    // their nodes
    std::int64_t key = 0;           // 10000 x A + B, or the element number that replaced it
    std::int64_t ea = 0, eb = 0;    // eccentricity numbers of the ends, 0 none
    std::int32_t code_a = 0, code_b = 0;
    double beta = 0;                // chord angle
    std::int32_t g = 0;             // group
    int flooded = 0;
    std::int64_t idref = 0, nref = 0;  // reference joint, 0 none
    std::int64_t loc = 0;           // local system, 0 none
};

// The offsets card right after a member card: the offsets of ends A and B,
// zero when the next card is another (it is stepped back over). AT_END when
// no card is left. False on a field that holds no number.
bool read_member_offsets(MemberPass& p, Vec& oa, Vec& ob, bool& at_end) {
    // The member card stays the card at hand, so that a failure of the
    // member names it; only a failing offsets card names itself.
    SacsDeck* const deck = p.in.deck();
    if (deck != nullptr && deck->next() < deck->size() &&
        !sacs_card_begins(sacs_card_text(deck->line(deck->next())), "MEMBER OFFSETS"))
        return true;  // another card follows, looked at where the deck holds it
    CardAtHand member(p.in);
    std::string next;
    if (read_sacs_card(p.in, next) != 0) {
        at_end = true;
        return true;
    }
    if (card_columns(next, 1, 14) != "MEMBER OFFSETS") {
        sacs_backspace(p.in);
        member.restore();
        return true;
    }
    sacs_mark_card(p.in);
    CardFields o(next);
    for (int k = 0; k < 3; ++k) {
        oa[static_cast<std::size_t>(k)] = o.real(36 + 6 * k, 41 + 6 * k);
        ob[static_cast<std::size_t>(k)] = o.real(54 + 6 * k, 59 + 6 * k);
    }
    if (!o.bad()) {
        member.restore();
        return true;
    }
    o.report(p.in, p.lpu, "MEMBER OFFSETS");
    p.fail();
    return false;
}

// The node of the joint named at column FIRST of a MEMBER card; 0 after the
// lines of an illegal joint (status decremented).
std::int64_t member_joint(MemberPass& p, const std::string& card, int first, std::int64_t& id) {
    // The card is blank padded to 80 columns at least.
    std::uint32_t name = 0;
    std::memcpy(&name, card.data() + first - 1, sizeof name);
    for (const MemberPass::RecentJoint& r : p.recent) {
        if (r.node != 0 && r.name == name) {
            id = r.id;
            return r.node;
        }
    }
    id = p.joint_id(card, first);
    const std::int64_t n = id >= 1 ? p.node_of(id) : 0;
    if (n != 0) {
        p.recent[p.recent_next] = {name, id, n};
        p.recent_next = (p.recent_next + 1) % p.recent.size();
        return n;
    }
    p.illegal_joint("MEMBER", id, card);
    p.fail(false);
    return 0;
}

// The joints, key, releases, chord angle, group, flooding and reference
// joint of a MEMBER card.
bool decode_member(MemberPass& p, const std::string& card, MemberCard& mc, std::int64_t& nhinge,
                   SacsFlatMap<bool>& keys) {
    mc.na = member_joint(p, card, 8, mc.ida);
    if (mc.na == 0) return false;
    mc.nb = member_joint(p, card, 12, mc.idb);
    if (mc.nb == 0) return false;
    ++p.nmemb;
    mc.key = 10000 * mc.ida + mc.idb;
    if (!keys.try_emplace(static_cast<std::uint64_t>(mc.key), true).second && p.lto > 0)
        unit_write_line(p.lto, "   Member doubly defined : " + int_field(mc.ida, 4) + int_field(mc.idb, 4));
    CardFields c(card);
    mc.code_a = release_code(c, card, 23);
    mc.code_b = release_code(c, card, 29);
    mc.beta = c.real(36, 41);
    if (c.bad()) {
        c.report(p.in, p.lpu, "MEMBER");
        p.fail();
        return false;
    }
    if (mc.code_a < 0 || mc.code_b < 0) {
        const int first = mc.code_a < 0 ? 23 : 29;
        out(p.in, p.lpu, "");
        out(p.in, p.lpu, "");
        out(p.in, p.lpu, "   Error during read of MEMBER input ");
        out(p.in, p.lpu, "   A release digit is 0, 1, 2 or blank; columns " + std::to_string(first) + "-" +
                             std::to_string(first + 5) + " : " + std::string(card_columns(card, first, first + 5)));
        out(p.in, p.lpu, "   Input Line           : " + card.substr(0, 80));
        p.fail();
        return false;
    }
    if (mc.code_a != fix::kConnected || mc.code_b != fix::kConnected) ++nhinge;
    const std::string_view gname = card_columns(card, 17, 19);
    if (p.last_group != 0 && gname == p.last_group_name) {
        mc.g = p.last_group;
    } else {
        const auto git = p.d.group_of_name.find(sacs::group_key(gname));
        if (git == p.d.group_of_name.end()) {
            routine_line(p.in, p.lpu, "SAC_ELEM");
            out(p.in, p.lpu, "");
            out(p.in, p.lpu, "");
            out(p.in, p.lpu, "   Error during read of MEMBER input ");
            out(p.in, p.lpu, "   Grup  Undefined      : " + std::string(gname));
            --p.ierr;
            return false;
        }
        mc.g = git->second;
        p.last_group_name = gname;
        p.last_group = mc.g;
    }
    const char fl = card[45];
    mc.flooded = fl == 'N' ? 0 : fl == 'F' ? 1 : p.d.group_flooded[static_cast<std::size_t>(mc.g - 1)];
    if (!is_blank(card_columns(card, 42, 45))) {
        mc.nref = member_joint(p, card, 42, mc.idref);
        if (mc.nref == 0) return false;
    }
    return true;
}

// The local z vector W of a member from PA to PB: the reference joint at
// PR (none when null) and the chord angle BETA give it.
void SAC_LCoo(const Vec* pr, const Vec& pa, const Vec& pb, double beta, Vec& w, int lpu, int& ierr) {
    std::array<double, 12> tb{};
    Vec v{0, 0, 0};
    if (pr != nullptr) v = {(*pr)[0] - pa[0], (*pr)[1] - pa[1], (*pr)[2] - pa[2]};
    if (!member_axes(pa, pb, pr != nullptr ? &v : nullptr, tb, lpu)) {
        fail_old_spaced(lpu, "SAC_LCoo", ierr);
        return;
    }
    w = v;
    if (std::abs(beta) > 1e-6) {
        int rst = 0;
        ROTVEC(RealView(std::span<double>(tb)), beta, RealView(std::span<double>(w)), lpu, rst);
    }
}

// The local system of the member of MC with the z vector W: stored, its
// number in MC. False when its id (10000 x the reference joint + its
// number) is beyond the integer range.
bool add_local_system(MemberPass& p, MemberCard& mc, const Vec& w) {
    p.el.zloc.push_back(w);
    const std::int64_t mex = 10000 * mc.idref + static_cast<std::int64_t>(p.el.zloc.size());
    if (mex > ids::kLargestId) {
        out(p.in, p.lpu, "");
        out(p.in, p.lpu,
            "   Local-axis id " + std::to_string(mex) + " of the reference joint " + std::to_string(mc.idref) +
                " beyond " + std::to_string(ids::kLargestId) + ", the largest the written files hold");
        p.fail();
        return false;
    }
    p.el.mexloc.push_back(static_cast<Word>(mex));
    mc.loc = static_cast<std::int64_t>(p.el.zloc.size());
    return true;
}

// The offsets of a member from PA to PB, given in its local axes (system
// LOC, 0 none), turned into global axes in place.
void Sac_LocEcc(sacs::Elements& el, const Vec& pa, const Vec& pb, std::int64_t ea, std::int64_t eb,
                std::int64_t loc, int lpu, int& ierr) {
    const double dl = std::hypot(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
    if (dl < 1e-9) return;
    std::array<double, 12> tb{};
    const Vec* zv = loc > 0 ? &el.zloc[static_cast<std::size_t>(loc - 1)] : nullptr;
    if (!member_axes(pa, pb, zv, tb, lpu)) {
        fail_message(lpu, "Sac_LocEcc         ", ierr);
        return;
    }
    for (const std::int64_t e : {ea, eb}) {
        if (e <= 0) continue;
        Vec& x = el.ecc[static_cast<std::size_t>(e - 1)];
        std::array<double, 3> y{};
        int vst = 0;
        VECTRA(RealView(std::span<double>(tb)), RealView(std::span<double>(x)), RealView(std::span<double>(y)), 3,
               3, 1, 2, lpu, vst);
    }
}

// The segment ends of a member of length LEN in group G as fractions of
// the member (CUM, one a segment), and the segment whose element keeps the
// member key (MAIN_SEG, 0 none).
void segment_fractions(const sacs::ReaderData& d, std::int32_t g, std::int64_t key, double len,
                       std::vector<double>& cum, std::int64_t& main_seg, SacsInput& in, int lpu, int& ierr) {
    const std::int32_t s0 = d.mpgrup[static_cast<std::size_t>(g - 1)];
    const std::int32_t nseg = d.mpgrup[static_cast<std::size_t>(g)] - s0;
    cum.assign(static_cast<std::size_t>(nseg), 1.0);
    main_seg = nseg == 1 ? 1 : 0;
    if (nseg < 2) return;
    constexpr double kBlank = static_cast<double>(1e-6f);
    std::vector<double> s(static_cast<std::size_t>(nseg));
    int nblank = 0;
    std::int64_t last_blank = 0;
    for (std::int32_t k = 0; k < nseg; ++k) {
        s[static_cast<std::size_t>(k)] = d.seg_len[static_cast<std::size_t>(s0 - 1 + k)];
        if (s[static_cast<std::size_t>(k)] <= kBlank) {
            ++nblank;
            last_blank = k + 1;
            s[static_cast<std::size_t>(k)] = 0;
        }
    }
    if (nblank == 0) {
        double sum = 0;
        for (double x : s) sum += x;
        if (!(sum >= static_cast<double>(0.99f) && sum <= static_cast<double>(1.01f))) {
            member_failure_head(in, lpu, key, ierr);
            out(in, lpu, "");
            out(in, lpu, "   Problems with Segment Length Specification        ");
            out(in, lpu, "   All " + int_field(nseg, 3) + " segments are specified                ");
            out(in, lpu, "   Sum of segment lengths         : " + fixed_field(sum, 15, 3));
            out(in, lpu, "   Distance between member nodes  : " + fixed_field(len, 15, 3));
            out(in, lpu, "");
            out(in, lpu, "   For absolute segment length specification :       ");
            out(in, lpu, "   Leave one segment length blank (to be calculated) ");
            out(in, lpu, "");
            out(in, lpu, "   For relative segment length specification :       ");
            out(in, lpu, "   Sum of segments must be equal to 1.0 !            ");
            return;
        }
        double acc = 0;
        for (std::int32_t k = 0; k < nseg; ++k) cum[static_cast<std::size_t>(k)] = acc += s[static_cast<std::size_t>(k)];
    } else {
        if (len < 1e-20) {
            member_failure_head(in, lpu, key, ierr);
            out(in, lpu, "");
            out(in, lpu, "   Segmented member of zero length ");
            return;
        }
        // One length may be left to be calculated; more would be segments
        // of no length, whose nodes nothing joins (refused, as a sum of the
        // given lengths that leaves none).
        double others = 0;
        for (double x : s) others += x;
        if (nblank > 1 || len - others <= kBlank * len) {
            member_failure_head(in, lpu, key, ierr);
            out(in, lpu, "");
            out(in, lpu, "   Problems with Segment Length Specification        ");
            if (nblank > 1) {
                out(in, lpu, "   Segment lengths left blank     : " + int_field(nblank, 3));
            } else {
                out(in, lpu, "   Sum of the given lengths       : " + fixed_field(others, 15, 3));
                out(in, lpu, "   Distance between member nodes  : " + fixed_field(len, 15, 3));
            }
            out(in, lpu, "   Leave one segment length blank (to be calculated) ");
            return;
        }
        s[static_cast<std::size_t>(last_blank - 1)] = len - others;
        double acc = 0;
        for (std::int32_t k = 0; k < nseg; ++k)
            cum[static_cast<std::size_t>(k)] = (acc += s[static_cast<std::size_t>(k)]) / len;
    }
    main_seg = nblank > 0 ? last_blank : (nseg % 2 == 1 ? (nseg + 1) / 2 : 0);
}

// A capacity or id failure of make_member_elements: its head and TEXT
// between empty lines.
void member_limit_failure(SacsInput& in, int lpu, std::int64_t key, const std::string& text, int& ierr) {
    member_failure_head(in, lpu, key, ierr);
    out(in, lpu, "");
    out(in, lpu, text);
    out(in, lpu, "");
}

// The node made at fraction CK of the member from QA to QB; 0 on a failure.
std::int64_t segment_node(MemberPass& p, std::int64_t key, double ck, const Vec& qa, const Vec& qb, int& ierr) {
    if (p.nodes.nnp + 1 > p.mxnp) {
        member_limit_failure(p.in, p.lpu, key, "  *** Number of Nodes    exceeds max of:" + int_field(p.mxnp, 9), ierr);
        return 0;
    }
    const std::int64_t nid = 100000 + p.nodes.nnp + 1;
    if (p.d.node_of_id.contains(static_cast<std::uint64_t>(nid))) {
        member_limit_failure(p.in, p.lpu, key, "  *** Generated Node ID already used   :" + int_field(nid, 6), ierr);
        return 0;
    }
    ++p.nodes.nnp;
    p.nodes.mnpex.push_back(static_cast<Word>(nid));
    for (std::size_t x = 0; x < 3; ++x) p.nodes.tcoord.push_back(ck * qb[x] + (1 - ck) * qa[x]);
    p.d.node_of_id.try_emplace(static_cast<std::uint64_t>(nid), static_cast<std::int32_t>(p.nodes.nnp));
    return p.nodes.nnp;
}

// The elements and nodes of one member (card CARD): one beam a segment of
// its group, a node between two segments. The member's length and end
// points go into the reader's tables; the member key is replaced by the
// element number when an element already has it. A failure prints as
// SAC_ELM1.
void make_member_elements(MemberPass& p, const std::string& card, MemberCard& mc, int& ierr) {
    sacs::ReaderData& d = p.d;
    sacs::Elements& el = p.el;
    const Vec pa = p.nodes.at(mc.na), pb = p.nodes.at(mc.nb);
    const Vec za = mc.ea > 0 ? el.ecc[static_cast<std::size_t>(mc.ea - 1)] : Vec{0, 0, 0};
    const Vec zb = mc.eb > 0 ? el.ecc[static_cast<std::size_t>(mc.eb - 1)] : Vec{0, 0, 0};
    const Vec qa{pa[0] + za[0], pa[1] + za[1], pa[2] + za[2]};
    const Vec qb{pb[0] + zb[0], pb[1] + zb[1], pb[2] + zb[2]};
    const double len = std::hypot(qb[0] - qa[0], qb[1] - qa[1], qb[2] - qa[2]);
    const std::int32_t s0 = d.mpgrup[static_cast<std::size_t>(mc.g - 1)];
    const std::int32_t nseg = d.mpgrup[static_cast<std::size_t>(mc.g)] - s0;
    std::vector<double>& cum = p.cum;
    std::int64_t main_seg = 0;
    segment_fractions(d, mc.g, mc.key, len, cum, main_seg, p.in, p.lpu, ierr);
    if (ierr != 0) return;
    d.member_key.push_back(mc.key);
    d.member_joints.push_back({mc.ida, mc.idb});
    d.member_length.push_back(len);
    d.member_ends.push_back({qa[0], qa[1], qa[2], qb[0], qb[1], qb[2]});
    std::int64_t prev_node = mc.na;
    for (std::int32_t k = 1; k <= nseg; ++k) {
        std::int64_t n1 = prev_node, n2 = mc.nb;
        std::int64_t e1 = k == 1 ? mc.ea : 0, e2 = k == nseg ? mc.eb : 0;
        std::int32_t c1 = k == 1 ? mc.code_a : fix::kConnected, c2 = k == nseg ? mc.code_b : fix::kConnected;
        if (el.nel() + 1 > sacs::kMaxElements) {
            member_limit_failure(p.in, p.lpu, mc.key,
                                 "  *** Number of Elements exceeds max of:" + int_field(sacs::kMaxElements, 9),
                                 ierr);
            return;
        }
        if (k < nseg) {
            n2 = segment_node(p, mc.key, cum[static_cast<std::size_t>(k - 1)], qa, qb, ierr);
            if (n2 == 0) return;
        }
        const std::int64_t nel = el.nel() + 1;
        // The id: the member key on its main segment, else the element
        // number, each unless an element has it already. The first choice
        // is entered as it is looked up (one probe of the table); it is
        // within the ids the files hold whenever it is taken.
        const std::int64_t first_choice = k == main_seg ? mc.key : nel;
        const bool taken = first_choice <= ids::kLargestId
                               ? !el.ids.try_emplace(static_cast<std::uint64_t>(first_choice), true).second
                               : el.ids.contains(static_cast<std::uint64_t>(first_choice));
        std::int64_t id = first_choice;
        if (taken && k == main_seg) {
            id = nel;
            mc.key = nel;
        } else if (taken) {
            id = nel + 99'000'000;
        }
        if (id > ids::kLargestId) {
            member_failure_head(p.in, p.lpu, mc.key, ierr);
            out(p.in, p.lpu, "  *** Element id " + std::to_string(id) + " beyond " + std::to_string(ids::kLargestId) +
                           ", the largest the written files hold");
            return;
        }
        if (taken) el.ids.try_emplace(static_cast<std::uint64_t>(id), true);
        el.melex.push_back(static_cast<Word>(id));
        el.meltyp.push_back(elt::kBeam);
        el.melgeo.push_back(d.seg_geo[static_cast<std::size_t>(s0 - 1 + k - 1)]);
        el.melmat.push_back(d.seg_mat[static_cast<std::size_t>(s0 - 1 + k - 1)]);
        el.melloc.push_back(static_cast<Word>(mc.loc));
        el.melfld.push_back(mc.flooded);
        el.mnpc.push_back(static_cast<Word>(n1));
        el.mnpc.push_back(static_cast<Word>(n2));
        el.melecc.push_back(static_cast<Word>(e1));
        el.melecc.push_back(static_cast<Word>(e2));
        el.melfix.push_back(c1);
        el.melfix.push_back(c2);
        el.mpmnpc.push_back(el.mpmnpc.back() + 2);
        d.parent.push_back(static_cast<std::int32_t>(p.nmemb));
        d.el_group.push_back(mc.g);
        if (p.lpu > 0) {
            // Five blanks, the two joint names (columns 8-15), five blanks,
            // the element id and number (10 columns each), and the mark of
            // a segmented member.
            constexpr std::string_view kSegmented = "           Segmented";
            char line[38 + kSegmented.size()];
            std::memset(line, ' ', 5);
            std::memcpy(line + 5, card.data() + 7, 8);
            std::memset(line + 13, ' ', 5);
            fmt::put_int(line + 18, id, 10);
            fmt::put_int(line + 28, nel, 10);
            std::size_t n = 38;
            if (nseg > 1) {
                std::memcpy(line + n, kSegmented.data(), kSegmented.size());
                n += kSegmented.size();
            }
            unit_write_line(p.lpu, std::string_view(line, n));
        }
        prev_node = n2;
    }
    d.member_key.back() = mc.key;
}

// One MEMBER card (the card after it read when it holds the offsets):
// its elements made. False on a failure.
bool read_member(MemberPass& p, const std::string& card, bool& at_end, std::int64_t& nhinge,
                 SacsFlatMap<bool>& keys) {
    Vec oa{0, 0, 0}, ob{0, 0, 0};
    if (!read_member_offsets(p, oa, ob, at_end)) return false;
    MemberCard mc;
    mc.ea = p.add_ecc(oa);
    mc.eb = mc.ea < 0 ? -1 : p.add_ecc(ob);
    if (mc.ea < 0 || mc.eb < 0) {
        p.ecc_overflow();
        p.fail();
        return false;
    }
    if (!decode_member(p, card, mc, nhinge, keys)) return false;
    const Vec pa = p.nodes.at(mc.na), pb = p.nodes.at(mc.nb);
    if (mc.nref != 0 || std::abs(mc.beta) >= 1e-6) {
        const Vec pr = mc.nref != 0 ? p.nodes.at(mc.nref) : Vec{0, 0, 0};
        Vec w{0, 0, 0};
        int lst = 0;
        SAC_LCoo(mc.nref != 0 ? &pr : nullptr, pa, pb, mc.beta, w, p.lpu, lst);
        if (lst != 0) {
            unit_write_line(kTerminalOut, " Error from SAC_LCOO for memb:  " + std::string(card_columns(card, 8, 15)));
            p.fail();
            return false;
        }
        if (!add_local_system(p, mc, w)) return false;
    }
    if (card[6] == '2' && (mc.ea > 0 || mc.eb > 0)) {
        int lst = 0;
        Sac_LocEcc(p.el, pa, pb, mc.ea, mc.eb, mc.loc, p.lpu, lst);
        if (lst != 0) {
            p.fail();
            return false;
        }
    }
    int est = 0;
    make_member_elements(p, card, mc, est);
    if (est != 0) {
        p.fail();
        return false;
    }
    return true;
}

// The tables that share the stretch of the member pass, each with the
// entries it gets room for (N elements, NODES joints), handed to F in the
// order the stretch gives them room: the room is summed from this one
// list, so that the two cannot drift apart.
template <class F>
void for_each_stretch_table(MemberPass& p, std::size_t n, std::size_t nodes, F&& f) {
    sacs::Elements& el = p.el;
    sacs::ReaderData& d = p.d;
    for (auto* v : {&el.melex, &el.meltyp, &el.melmat, &el.melgeo, &el.melloc, &el.melfld}) f(*v, n);
    f(el.mpmnpc, n + 1);
    for (auto* v : {&el.mnpc, &el.melecc, &el.melfix}) f(*v, 2 * n);
    f(d.member_key, n);
    f(d.member_joints, n);
    f(d.member_length, n);
    f(d.member_ends, n);
    f(d.parent, n);
    f(d.el_group, n);
    f(p.nodes.mnpex, nodes);
    f(p.nodes.nboun, 6 * nodes);
    f(p.nodes.tcoord, 3 * nodes);
}

// Room for the members and plates of the deck, one element each (at most
// the elements the reader takes), and for the joints of the joint pass: the
// tables of a large deck do not grow by copies, and a small deck takes no
// more memory than its cards need. The tables share one stretch of dense
// memory, filled from its start, with the look-up tables of the element
// ids and of the member cards' keys (read_members) after them. Segments,
// the nodes between them and hinges grow the tables beyond, within the
// reader's capacity.
void reserve_tables(MemberPass& p) {
    const std::int64_t cards = SACCRDCNT("MEMBER", p.in) + SACCRDCNT("PLATE", p.in);
    const auto n = static_cast<std::size_t>(std::clamp<std::int64_t>(cards, 0, sacs::kMaxElements));
    const auto nodes = static_cast<std::size_t>(std::clamp<std::int64_t>(p.m.count(prm::NNP), 0, sacs::kMaxNodes));
    // Each table's room rounded up to 16 bytes, as the stretch gives it.
    constexpr std::size_t kRound = 16;
    std::size_t bytes = 0;
    for_each_stretch_table(p, n, nodes, [&bytes](const auto& table, std::size_t count) {
        using Entry = typename std::remove_reference_t<decltype(table)>::value_type;
        bytes += (count * sizeof(Entry) + kRound - 1) / kRound * kRound;
    });
    bytes += 2 * SacsFlatMap<bool>::room_for(n);
    sacs::ReaderData& d = p.d;
    d.element_room.open(bytes);
    SacsArena* const arena = &d.element_room;
    for_each_stretch_table(p, n, nodes, [arena](auto& table, std::size_t count) {
        using Table = std::remove_reference_t<decltype(table)>;
        Table t{typename Table::allocator_type(arena)};
        t.reserve(count);
        t.assign(table.begin(), table.end());
        table = std::move(t);
    });
    p.el.ids.reserve(n, arena);
}

// The MEMBER cards, from the first on to the end of their block, and the
// counts of what they made on the terminal.
bool read_members(MemberPass& p) {
    const std::int64_t member_cards = SACCRDCNT("MEMBER", p.in);
    sacs_rewind(p.in);
    if (SACFNDCRD("MEMBER", p.in) != 1) {
        sacs::no_card(p.in, p.lpu, "MEMBER");
        p.fail();
        return false;
    }
    if (p.lpu > 0) {
        unit_write_line(p.lpu, "");
        unit_write_line(p.lpu, " SACS Elem-ID         ElemID      IntElm");
    }
    std::int64_t nhinge = 0;
    SacsFlatMap<bool> keys;
    keys.reserve(static_cast<std::size_t>(std::clamp<std::int64_t>(member_cards, 0, sacs::kMaxElements)),
                 &p.d.element_room);
    std::string card;
    bool at_end = false;
    // The cards without both joints or without a group: passed over.
    std::vector<std::int64_t> incomplete;
    // The members whose ends (with their offsets) lie at one point.
    std::vector<std::int64_t> zero_length;
    while (!at_end && read_sacs_card(p.in, card) == 0) {
        if (card[0] == '*') continue;
        if (card_key_is(card, "MEMB2 ")) continue;
        if (!card_key_is(card, "MEMBER")) {
            // A card of a kind the reader does not know is passed over (and
            // named at the end); another card ends the block.
            if (!sacs::known_card(card)) continue;
            sacs::warn_cards_after(p.in, "MEMBER", "MEMBER OFFSETS", p.lto, p.lpu);
            break;
        }
        if (card_key_is(card, "MEMBER OFFSETS")) continue;
        if (is_blank(card_columns(card, 7, 80))) {
            sacs_mark_card(p.in);
            continue;
        }
        if (is_blank(card_columns(card, 8, 11)) || is_blank(card_columns(card, 12, 15)) ||
            is_blank(card_columns(card, 17, 19))) {
            sacs_mark_card(p.in);
            incomplete.push_back(sacs_line_number(p.in));
            continue;
        }
        sacs_mark_card(p.in);
        const std::int64_t line = sacs_line_number(p.in);
        if (!read_member(p, card, at_end, nhinge, keys)) return false;
        // The load pass skips the loads of a member shorter than this.
        if (p.d.member_length.back() < 1e-6) zero_length.push_back(line);
    }
    if (!incomplete.empty()) {
        const std::string said = "   Not read: " + std::to_string(incomplete.size()) +
                                 " MEMBER card(s) without both joints (columns 8-15) or a group (columns 17-19), " +
                                 sacs::line_numbers(incomplete);
        out(p.in, p.lto, said);
        out(p.in, p.lpu, said);
    }
    if (!zero_length.empty())
        sacs::out_both(p.in, p.lto, p.lpu,
                       "   " + std::to_string(zero_length.size()) +
                           " MEMBER card(s) of zero length (ends less than 1.0E-06 apart), their loads skipped, " +
                           sacs::line_numbers(zero_length));
    if (p.lto > 0) {
        const int lto = p.lto;
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(p.nmemb, 6) + " lines with MEMBER data read    ");
        unit_write_line(lto, "   " + int_field(p.el.nel(), 6) + " element generated    ");
        unit_write_line(lto, "   " + int_field(p.nodes.nnp, 6) + " nodes   generated    ");
        unit_write_line(lto, "   " + int_field(static_cast<std::int64_t>(p.el.ecc.size()), 6) + " eccs    generated    ");
        unit_write_line(lto, "   " + int_field(nhinge, 6) + " elem with hinge(s) detected ");
        unit_write_line(lto, "");
        unit_write_line(lto, "");
    }
    return true;
}

// The joints of the joint pass, from the private model; false when they
// cannot be had.
bool load_joints(MemberPass& p) {
    p.nodes.nnp = p.m.count(prm::NNP);
    p.mxnp = p.m.count(prm::MXNP);
    const ConstIntArray a = p.m.array(arr::MNPEX, p.nodes.nnp);
    const ConstIntArray b = p.m.array(arr::NBOUN, 6 * p.nodes.nnp);
    const ConstRealView t = p.m.array(arr::TCOORD, 3 * p.nodes.nnp);
    if (p.st != 0) return false;
    p.nodes.mnpex.assign(a.begin(), a.end());
    p.nodes.nboun.assign(b.begin(), b.end());
    for (std::int64_t k = 1; k <= 3 * p.nodes.nnp; ++k) p.nodes.tcoord.push_back(t[k]);
    return true;
}

// The node arrays of the private model with the nodes made inside members.
void store_nodes(MemberPass& p) {
    const Model& m = p.m;
    sacs::Nodes& nodes = p.nodes;
    if (nodes.nnp == static_cast<std::int64_t>(m.length(arr::MNPEX))) return;
    nodes.nboun.resize(static_cast<std::size_t>(6 * nodes.nnp), 0);
    m.release(arr::MNPEX);
    m.release(arr::NBOUN);
    m.release(arr::TCOORD);
    const IntArray a = m.book(arr::MNPEX, nodes.nnp, "STRU");
    const IntArray b = m.book(arr::NBOUN, 6 * nodes.nnp, "STRU");
    const RealView t = m.book(arr::TCOORD, 3 * nodes.nnp, "STRU");
    if (p.st != 0) return;
    std::copy(nodes.mnpex.begin(), nodes.mnpex.end(), a.begin());
    std::copy(nodes.nboun.begin(), nodes.nboun.end(), b.begin());
    for (std::size_t k = 0; k < nodes.tcoord.size(); ++k) t.set(static_cast<std::int64_t>(k) + 1, nodes.tcoord[k]);
}

// The element arrays of the private model; false on a failing booking.
bool store_elements(MemberPass& p) {
    const Model& m = p.m;
    sacs::Elements& el = p.el;
    const std::int64_t nel = el.nel();
    const auto necc = static_cast<std::int64_t>(el.ecc.size());
    const auto nlc = static_cast<std::int64_t>(el.zloc.size());
    auto put_ints = [&](IntArrayName a, const auto& v) {
        const IntArray x = m.book(a, static_cast<std::int64_t>(v.size()), "STRU");
        if (p.st == 0) std::copy(v.begin(), v.end(), x.begin());
    };
    put_ints(arr::MELEX, el.melex);
    put_ints(arr::MELTYP, el.meltyp);
    put_ints(arr::MELMAT, el.melmat);
    put_ints(arr::MELGEO, el.melgeo);
    put_ints(arr::MELLOC, el.melloc);
    put_ints(arr::MELFLD, el.melfld);
    put_ints(arr::MPMNPC, el.mpmnpc);
    put_ints(arr::MNPC, el.mnpc);
    put_ints(arr::MELECC, el.melecc);
    put_ints(arr::MELFIX, el.melfix);
    if (el.meltrans.empty()) {
        // No element marked: the array booked cleared (words never written
        // stay untouched).
        m.book(arr::MELTRANS, nel, "STRU");
        if (p.st == 0) m.clear(arr::MELTRANS);
    } else {
        el.meltrans.resize(static_cast<std::size_t>(nel), 0);
        put_ints(arr::MELTRANS, el.meltrans);
    }
    put_ints(arr::MPARNT, p.d.parent);
    put_ints(arr::MEXLOC, el.mexloc);
    std::vector<Word> mexecc(static_cast<std::size_t>(necc));
    for (std::int64_t k = 0; k < necc; ++k) mexecc[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
    put_ints(arr::MEXECC, mexecc);
    const RealView ecc = m.book(arr::ECC, 9 * necc, "STRU");
    const RealView zloc = m.book(arr::ZLOC, 3 * nlc, "STRU");
    if (p.st == 0) {
        for (std::int64_t k = 0; k < necc; ++k)
            for (std::int64_t x = 1; x <= 9; ++x)
                ecc.set(9 * k + x, x <= 3 ? el.ecc[static_cast<std::size_t>(k)][static_cast<std::size_t>(x - 1)] : 0.0);
        for (std::int64_t k = 0; k < nlc; ++k)
            for (std::int64_t x = 1; x <= 3; ++x)
                zloc.set(3 * k + x, el.zloc[static_cast<std::size_t>(k)][static_cast<std::size_t>(x - 1)]);
    }
    if (p.st == 0) return true;
    p.fail();
    return false;
}

// The node-to-element lists and the counts of the model; false on a failure.
bool node_element_lists(MemberPass& p) {
    const Model& m = p.m;
    const std::int64_t nel = p.el.nel(), nnp = p.nodes.nnp;
    const int lpx = -std::max(p.lpu, 1);
    if (nel == 0 || book_node_elements(m, nel, nnp, lpx, lpx) == 0) {
        p.fail();
        return false;
    }
    m.put(prm::NEL, nel);
    m.put(prm::NNP, nnp);
    m.put(prm::NLC, static_cast<std::int64_t>(p.el.zloc.size()));
    m.put(prm::NECC, static_cast<std::int64_t>(p.el.ecc.size()));
    m.put(prm::NMEMB, p.nmemb);
    m.put(prm::NWMNPC, static_cast<std::int64_t>(p.el.mnpc.size()));
    if (p.st == 0) return true;
    p.fail();
    return false;
}

// Every node and element id (those of the hinge elements made with the id
// offset answered included) within the ids the written files hold; else
// the failure of the pass naming the first beyond.
bool ids_within_limit(MemberPass& p) {
    const auto beyond = [&](std::string_view what, const auto& ids) {
        for (const Word id : ids) {
            if (id <= ids::kLargestId) continue;
            out(p.in, p.lpu, "");
            out(p.in, p.lpu, "   " + std::string(what) + " id " + std::to_string(id) + " beyond " +
                           std::to_string(ids::kLargestId) +
                           ", the largest the written files hold (the id offset of the hinge elements?)");
            p.fail();
            return true;
        }
        return false;
    };
    return !beyond("Node", p.nodes.mnpex) && !beyond("Element", p.el.melex);
}

// Node ids must be unique; repeated element ids are renumbered. Every id
// made enters the reader's table of node ids (element ids) as it is made,
// so that as many ids held there as nodes (elements) means that none is
// repeated: nothing for the count to find, and it is not made.
bool unique_ids(MemberPass& p) {
    const IntArray mnpex = p.m.writable(arr::MNPEX);
    const IntArray melex = p.m.writable(arr::MELEX);
    int ost = 0;
    if (static_cast<std::int64_t>(p.d.node_of_id.size()) != p.nodes.nnp) NUMOCC(mnpex, p.nodes.nnp, 1, p.lpu, ost);
    if (ost != 0) {
        routine_line(p.in, p.lpu, "SAC_ELEM");
        out(p.in, p.lpu, "");
        out(p.in, p.lpu, "");
        out(p.in, p.lpu, "   Conflict during genreration of IDs for: Nodes   ");
        --p.ierr;
        return false;
    }
    if (static_cast<std::int64_t>(p.el.ids.size()) == p.el.nel()) return true;
    ost = 0;
    NUMOCC(melex, p.el.nel(), 1, p.lpu, ost);
    if (ost != 0) RENDUP(melex, p.el.nel(), p.lpu, ost);
    return true;
}

// The element groups of the SACS groups: one a group, its elements in
// ascending order, named " Member Group <name>" or " Plate  Group <name>".
bool SAC_MkGrup(MemberPass& p) {
    const Model& m = p.m;
    const sacs::ReaderData& d = p.d;
    const std::int64_t nel = p.el.nel();
    const auto ngrup = static_cast<std::int64_t>(d.group_names.size());
    const IntArray megr = m.book(arr::MEGR, nel, "STRU");
    const IntArray mpmegr = m.book(arr::MPMEGR, ngrup + 1, "STRU");
    const IntArray mpmgrp = m.book(arr::MPMGRP, ngrup + 1, "STRU");
    // A word a group in MMGRUP: a deck may define more groups than it has
    // elements (a member card it could not read), so never fewer than that.
    const std::int64_t nwmmgrup = std::max(nel, ngrup);
    const IntArray mmgrup = m.book(arr::MMGRUP, nwmmgrup, "STRU");
    m.put(prm::MXICEGPR, 40);
    const IntArray icegr = m.book(arr::ICEGR, 40 * ngrup, "STRU");
    if (p.st != 0) {
        routine_line(p.in, p.lpu, "SAC_MkGrup");
        p.fail();
        return false;
    }
    std::vector<std::vector<Word>> members(static_cast<std::size_t>(ngrup));
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int32_t g = d.el_group[static_cast<std::size_t>(e - 1)];
        if (g >= 1) members[static_cast<std::size_t>(g - 1)].push_back(static_cast<Word>(e));
    }
    mpmegr[0] = 1;
    mpmgrp[0] = 1;
    std::size_t at = 0;
    std::vector<std::string> names;
    for (std::int64_t g = 1; g <= ngrup; ++g) {
        const auto gi = static_cast<std::size_t>(g);
        const auto& list = members[gi - 1];
        for (const Word e : list) megr[at++] = e;
        mpmegr[gi] = mpmegr[gi - 1] + static_cast<Word>(list.size());
        mmgrup[static_cast<std::size_t>(mpmgrp[gi - 1] - 1)] = static_cast<Word>(g);
        mpmgrp[gi] = mpmgrp[gi - 1] + 1;
        std::string n(trimmed(d.group_names[gi - 1]));
        std::string t = n.size() >= 3 && n.ends_with("_P") ? " Plate  Group " + n.substr(0, n.size() - 2)
                                                            : " Member Group " + n;
        t.resize(40, ' ');
        names.push_back(t);
    }
    int cst = 0;
    if (ngrup > 0) CH2INT(names, icegr, 40, ngrup, p.lpu, cst);
    if (cst != 0) {
        routine_line(p.in, p.lpu, "SAC_MkGrup");
        p.fail();
        return false;
    }
    m.put(prm::NELGRP, ngrup);
    m.put(prm::NwMMGRUP, nwmmgrup);
    m.put(prm::NwMMGNOD, 0);
    m.put(prm::NwMEGR, nel);
    return true;
}

// The elements of each member, ascending, for the load pass.
void member_element_lists(sacs::ReaderData& d, std::int64_t nmemb, std::int64_t nel) {
    d.member_first.assign(static_cast<std::size_t>(nmemb + 2), 0);
    for (const std::int32_t p : d.parent)
        if (p > 0) ++d.member_first[static_cast<std::size_t>(p + 1)];
    d.member_first[0] = 1;
    d.member_first[1] = 1;
    for (std::int64_t k = 2; k <= nmemb + 1; ++k)
        d.member_first[static_cast<std::size_t>(k)] += d.member_first[static_cast<std::size_t>(k - 1)];
    d.member_elems.assign(d.member_first[static_cast<std::size_t>(nmemb + 1)] - 1, 0);
    std::vector<std::int32_t> fill(d.member_first.begin(), d.member_first.end());
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int32_t p = d.parent[static_cast<std::size_t>(e - 1)];
        if (p > 0)
            d.member_elems[static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]++ - 1)] =
                static_cast<std::int32_t>(e);
    }
}

}  // namespace

void RENDUP(IntArray ids, std::int64_t n, int /*lpu*/, int& /*ierr*/) {
    std::int64_t top = 0;
    for (std::int64_t i = 0; i < n; ++i) top = std::max<std::int64_t>(top, ids[static_cast<std::size_t>(i)]);
    std::unordered_set<std::int64_t> seen;
    for (std::int64_t i = 0; i < n; ++i) {
        Word& id = ids[static_cast<std::size_t>(i)];
        if (seen.insert(id).second) continue;
        id = static_cast<Word>(++top);
    }
}

void SAC_ELEM(sacs::ReaderData& d, IntArray iw, ConstRealView /*rw*/, SacsInput& in, int lti, int lto, int lpu, int& ierr) {
    if (in.unit() < 1) return;
    int st = 0;
    const Model m(iw, lpu, st);
    MemberPass p(d, m, st, in, lti, lto, lpu, ierr);
    reserve_tables(p);
    if (!load_joints(p)) {
        p.fail();
        return;
    }
    p.f = sacs::length_factor(d.iunit, d.strucad);
    d.member_key.clear();
    d.member_joints.clear();
    d.member_length.clear();
    d.member_ends.clear();
    d.parent.clear();
    d.el_group.clear();
    if (!read_members(p)) return;
    const std::int64_t nel_members = p.el.nel();
    if (!SAC_PLATE(p)) return;
    const std::int64_t nplates = p.el.nel() - nel_members;
    if (!sacs::wishbones_and_hinges(p)) return;
    if (!ids_within_limit(p)) return;
    const std::int64_t nel = p.el.nel();
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(nplates, 6) + " number of Plates decoded       ");
        unit_write_line(lto, "   " + int_field(nel, 6) + " element generated (total)      ");
        unit_write_line(lto, "   " + int_field(static_cast<std::int64_t>(p.el.ecc.size()), 6) +
                                 " eccs    generated (total)      ");
        unit_write_line(lto, "");
        unit_write_line(lto, "");
    }
    store_nodes(p);
    if (!store_elements(p) || !node_element_lists(p) || !unique_ids(p) || !SAC_MkGrup(p)) return;
    member_element_lists(d, p.nmemb, nel);
    if (st != 0) p.fail();
}

}  // namespace korvane
