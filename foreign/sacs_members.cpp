#include "foreign/sacs_members.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/message_output.h"
#include "datastore/model_access.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "foreign/foreign_frame.h"
#include "foreign/sacs_cards.h"
#include "foreign/sacs_support.h"
#include "records/expression.h"
#include "workers/element_lists.h"
#include "workers/hinge_springs.h"
#include "workers/model_growth.h"
#include "workers/model_reshaping.h"
#include "workers/quad_corners.h"
#include "workers/spring_limits.h"

namespace korvane {
using fmt::int_field;
using fmt::fixed_field;
using fmt::exp_field;

using sacs::CardFields;
using sacs::out;
using sacs::reader_data;
using sacs::routine_line;

namespace {

using Vec = std::array<double, 3>;

// The elements made so far, before they go into the private work space.
struct Elements {
    std::vector<Word> melex, meltyp, melmat, melgeo, melloc, melfld, mpmnpc{1}, mnpc, melecc, melfix;
    std::vector<Vec> ecc;
    std::vector<Vec> zloc;
    std::vector<Word> mexloc;
    std::unordered_set<std::int64_t> ids;  // element ids in use
    std::int64_t nel() const { return static_cast<std::int64_t>(melex.size()); }
};

// Nodes: the joints of the joint pass and the nodes made inside members.
struct Nodes {
    std::vector<Word> mnpex, nboun;
    std::vector<double> tcoord;
    std::int64_t nnp = 0;
    Vec at(std::int64_t n) const {
        const auto k = static_cast<std::size_t>(3 * (n - 1));
        return {tcoord[k], tcoord[k + 1], tcoord[k + 2]};
    }
};

double length_factor(int iunit, int strucad) {
    if (iunit == 1) return 1.0 / 12.0;
    if (iunit == 2 && strucad == 1) return 0.001;
    return 0.01;
}

// Fixation code of six release characters: 0 or blank -> 1, 1 or 2 -> 0.
std::int32_t release_code(CardFields& f, int first) {
    std::int32_t code = 0;
    for (int k = 0; k < 6; ++k) {
        int dg = f.digit(first + k);
        if (dg == 0)
            dg = 1;
        else if (dg == 1 || dg == 2)
            dg = 0;
        code = code * 10 + dg;
    }
    return code;
}

// The axis matrix of a member from P1 to P2 with the local-axis vector V
// (none when USE_V is false); false when it cannot be formed.
bool member_axes(const Vec& p1, const Vec& p2, const Vec* v, std::array<double, 12>& tb, int lpu) {
    std::array<Word, 1> ml{v != nullptr ? 1 : 0};
    std::array<double, 3> z = v != nullptr ? *v : Vec{0, 0, 0};
    std::array<double, 6> xe{p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]};
    int st = 0;
    BTRAN1(1, ConstIntArray(ml), RealView(std::span<double>(z)), RealView(std::span<double>(xe)),
           RealView(std::span<double>(tb)), lpu, st);
    return st == 0;
}

void elm1_head(int lpu, std::int64_t key) {
    out(lpu, "");
    out(lpu, "");
    out(lpu, " * ERROR   IN ROUTINE SAC_ELM1 *");
    out(lpu, "");
    out(lpu, "   For Member : " + int_field(key, 10));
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

void SAC_ELEM(IntArray iw, RealView /*rw*/, int lu, int lti, int lto, int lpu, int& ierr) {
    if (lu < 1) return;
    constexpr std::string_view kRoutine = "SAC_ELEM";
    sacs::ReaderData& d = reader_data();
    int st = 0;
    const Model m(iw, lpu, st);
    Nodes nodes;
    nodes.nnp = m.count(prm::NNP);
    const std::int64_t mxnp = m.count(prm::MXNP);
    {
        const IntArray a = m.array(arr::MNPEX, nodes.nnp);
        const IntArray b = m.array(arr::NBOUN, 6 * nodes.nnp);
        const RealView t = m.array(arr::TCOORD, 3 * nodes.nnp);
        if (st == 0) {
            nodes.mnpex.assign(a.begin(), a.end());
            nodes.nboun.assign(b.begin(), b.end());
            for (std::int64_t k = 1; k <= 3 * nodes.nnp; ++k) nodes.tcoord.push_back(t[k]);
        }
    }
    if (st != 0) {
        routine_line(lpu, kRoutine);
        --ierr;
        return;
    }
    const double f = length_factor(d.iunit, d.strucad);
    Elements el;
    d.member_key.clear();
    d.member_joints.clear();
    d.member_length.clear();
    d.member_ends.clear();
    d.parent.clear();
    d.el_group.clear();
    std::int64_t nhinge = 0;
    std::unordered_set<std::int64_t> keys;

    auto fail = [&](bool line = true) {
        if (line) routine_line(lpu, kRoutine);
        --ierr;
    };
    auto add_ecc = [&](const Vec& v) -> std::int64_t {
        if (std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]) <= 1e-6) return 0;
        if (static_cast<std::int64_t>(el.ecc.size()) >= sacs::kMaxEccentricities) return -1;
        el.ecc.push_back({f * v[0], f * v[1], f * v[2]});
        return static_cast<std::int64_t>(el.ecc.size());
    };
    auto ecc_overflow = [&]() {
        out(lpu, "");
        out(lpu, "  *** Number of Generated OFFSETS exceeds max of" + int_field(sacs::kMaxEccentricities, 6));
        out(lpu, "");
    };
    auto node_of = [&](std::int64_t id) -> std::int64_t {
        const auto it = d.node_of_id.find(id);
        return it == d.node_of_id.end() ? 0 : it->second;
    };
    auto illegal_joint = [&](std::string_view what, std::int64_t id, const std::string& card) {
        out(lpu, "");
        out(lpu, "");
        out(lpu, "   Error during read of " + std::string(what) + " input ");
        out(lpu, "   Illegal joint Number : " + int_field(id, 5));
        out(lpu, "   Input Line           : " + card.substr(0, 80));
    };
    auto joint_id = [&](const std::string& card, int first) -> std::int64_t {
        std::string name(card_columns(card, first, first + 3));
        bool full = false;
        const std::int64_t id = SACIDNUM(name, d.joints, full);
        return full ? 0 : id;
    };

    unit_rewind(lu);
    if (SACFNDCRD("MEMBER", lu) != 1) {
        fail();
        return;
    }
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, " SACS Elem-ID         ElemID      IntElm");
    }
    std::string card, next;
    std::int64_t nmemb = 0;
    bool at_end = false;
    while (!at_end && read_sacs_card(lu, card) == 0) {
        if (card[0] == '*') continue;
        if (card_columns(card, 1, 6) == "MEMB2 ") continue;
        if (card_columns(card, 1, 6) != "MEMBER") {
            sacs::warn_cards_after(lu, "MEMBER", "MEMBER OFFSETS", lto, lpu);
            break;
        }
        if (card_columns(card, 1, 14) == "MEMBER OFFSETS") continue;
        if (is_blank(card_columns(card, 8, 11)) || is_blank(card_columns(card, 17, 19))) continue;
        // Offsets on the card right after.
        Vec oa{0, 0, 0}, ob{0, 0, 0};
        if (read_sacs_card(lu, next) != 0) {
            at_end = true;
        } else if (card_columns(next, 1, 14) == "MEMBER OFFSETS") {
            CardFields o(next);
            for (int k = 0; k < 3; ++k) {
                oa[static_cast<std::size_t>(k)] = o.real(36 + 6 * k, 41 + 6 * k);
                ob[static_cast<std::size_t>(k)] = o.real(54 + 6 * k, 59 + 6 * k);
            }
            if (o.bad()) {
                o.report(lpu, "MEMBER OFFSETS");
                fail();
                return;
            }
        } else {
            unit_backspace(lu);
        }
        const std::int64_t ea = add_ecc(oa);
        const std::int64_t eb = ea < 0 ? -1 : add_ecc(ob);
        if (ea < 0 || eb < 0) {
            ecc_overflow();
            fail();
            return;
        }
        const std::int64_t ida = joint_id(card, 8);
        const std::int64_t idb = joint_id(card, 12);
        const std::int64_t na = ida >= 1 ? node_of(ida) : 0;
        if (na == 0) {
            illegal_joint("MEMBER", ida, card);
            fail(false);
            return;
        }
        const std::int64_t nb = idb >= 1 ? node_of(idb) : 0;
        if (nb == 0) {
            illegal_joint("MEMBER", idb, card);
            fail(false);
            return;
        }
        ++nmemb;
        std::int64_t key = 10000 * ida + idb;
        if (!keys.insert(key).second && lto > 0)
            unit_write_line(lto, "   Member doubly defined : " + int_field(ida, 4) + int_field(idb, 4));
        CardFields c(card);
        const std::int32_t code_a = release_code(c, 23);
        const std::int32_t code_b = release_code(c, 29);
        const double beta = c.real(36, 41);
        if (c.bad()) {
            c.report(lpu, "MEMBER");
            fail();
            return;
        }
        if (code_a != 111111 || code_b != 111111) ++nhinge;
        const std::string gname(card_columns(card, 17, 19));
        const auto git = d.group_of_name.find(sacs::group_key(gname));
        if (git == d.group_of_name.end()) {
            routine_line(lpu, kRoutine);
            out(lpu, "");
            out(lpu, "");
            out(lpu, "   Error during read of MEMBER input ");
            out(lpu, "   Grup  Undefined      : " + gname);
            --ierr;
            return;
        }
        const std::int32_t g = git->second;
        const char fl = card[45];
        const int flooded = fl == 'N' ? 0 : fl == 'F' ? 1 : d.group_flooded[static_cast<std::size_t>(g - 1)];
        // Reference joint and chord angle: the local system.
        std::int64_t idref = 0, nref = 0;
        if (!is_blank(card_columns(card, 42, 45))) {
            idref = joint_id(card, 42);
            nref = idref >= 1 ? node_of(idref) : 0;
            if (nref == 0) {
                illegal_joint("MEMBER", idref, card);
                fail(false);
                return;
            }
        }
        const Vec pa = nodes.at(na), pb = nodes.at(nb);
        std::int64_t loc = 0;
        if (nref != 0 || std::abs(beta) >= 1e-6) {
            // SAC_LCoo
            std::array<double, 12> tb{};
            Vec v{0, 0, 0};
            if (nref != 0) {
                const Vec pr = nodes.at(nref);
                v = {pr[0] - pa[0], pr[1] - pa[1], pr[2] - pa[2]};
            }
            if (!member_axes(pa, pb, nref != 0 ? &v : nullptr, tb, lpu)) {
                out(lpu, "");
                out(lpu, "");
                out(lpu, " * ERROR   IN ROUTINE SAC_LCoo *");
                unit_write_line(kTerminalOut, " Error from SAC_LCOO for memb:  " + std::string(card_columns(card, 8, 15)));
                fail();
                return;
            }
            Vec w = v;
            if (std::abs(beta) > 1e-6) {
                int rst = 0;
                ROTVEC(RealView(std::span<double>(tb)), beta, RealView(std::span<double>(w)), lpu, rst);
            }
            el.zloc.push_back(w);
            const std::int64_t mex = 10000 * idref + static_cast<std::int64_t>(el.zloc.size());
            if (mex > 2'000'000'000) {
                out(lpu, "");
                out(lpu, "   Local-axis id too large for reference joint : " + std::to_string(idref));
                fail();
                return;
            }
            el.mexloc.push_back(static_cast<Word>(mex));
            loc = static_cast<std::int64_t>(el.zloc.size());
        }
        // Offsets given in member axes (Sac_LocEcc).
        if (card[6] == '2' && (ea > 0 || eb > 0)) {
            const double dl = std::hypot(pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]);
            if (dl >= 1e-9) {
                std::array<double, 12> tb{};
                const Vec* zv = loc > 0 ? &el.zloc[static_cast<std::size_t>(loc - 1)] : nullptr;
                if (!member_axes(pa, pb, zv, tb, lpu)) {
                    MSC_0118(lpu, -1, "*** ERROR IN Sac_LocEcc         ***", "Store");
                    fail();
                    return;
                }
                for (const std::int64_t e : {ea, eb}) {
                    if (e <= 0) continue;
                    Vec& x = el.ecc[static_cast<std::size_t>(e - 1)];
                    std::array<double, 3> y{};
                    int vst = 0;
                    VECTRA(RealView(std::span<double>(tb)), RealView(std::span<double>(x)),
                           RealView(std::span<double>(y)), 3, 3, 1, 2, lpu, vst);
                }
            }
        }
        // SAC_ELM1: the elements and nodes of the member.
        const Vec za = ea > 0 ? el.ecc[static_cast<std::size_t>(ea - 1)] : Vec{0, 0, 0};
        const Vec zb = eb > 0 ? el.ecc[static_cast<std::size_t>(eb - 1)] : Vec{0, 0, 0};
        const Vec qa{pa[0] + za[0], pa[1] + za[1], pa[2] + za[2]};
        const Vec qb{pb[0] + zb[0], pb[1] + zb[1], pb[2] + zb[2]};
        const double len = std::hypot(qb[0] - qa[0], qb[1] - qa[1], qb[2] - qa[2]);
        const std::int32_t s0 = d.mpgrup[static_cast<std::size_t>(g - 1)];
        const std::int32_t nseg = d.mpgrup[static_cast<std::size_t>(g)] - s0;
        std::vector<double> cum(static_cast<std::size_t>(nseg), 1.0);
        std::int64_t main_seg = nseg == 1 ? 1 : 0;
        if (nseg >= 2) {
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
                    elm1_head(lpu, key);
                    out(lpu, "");
                    out(lpu, "   Problems with Segment Length Specification        ");
                    out(lpu, "   All " + int_field(nseg, 3) + " segments are specified                ");
                    out(lpu, "   Sum of segment lengths         : " + fixed_field(sum, 15, 3));
                    out(lpu, "   Distance between member nodes  : " + fixed_field(len, 15, 3));
                    out(lpu, "");
                    out(lpu, "   For absolute segment length specification :       ");
                    out(lpu, "   Leave one segment length blank (to be calculated) ");
                    out(lpu, "");
                    out(lpu, "   For relative segment length specification :       ");
                    out(lpu, "   Sum of segments must be equal to 1.0 !            ");
                    fail();
                    return;
                }
                double acc = 0;
                for (std::int32_t k = 0; k < nseg; ++k) cum[static_cast<std::size_t>(k)] = acc += s[static_cast<std::size_t>(k)];
            } else {
                if (len < 1e-20) {
                    elm1_head(lpu, key);
                    out(lpu, "");
                    out(lpu, "   Segmented member of zero length ");
                    fail();
                    return;
                }
                if (nblank == 1) {
                    double others = 0;
                    for (double x : s) others += x;
                    s[static_cast<std::size_t>(last_blank - 1)] = len - others;
                }
                double acc = 0;
                for (std::int32_t k = 0; k < nseg; ++k) cum[static_cast<std::size_t>(k)] = (acc += s[static_cast<std::size_t>(k)]) / len;
            }
            main_seg = nblank > 0 ? last_blank : (nseg % 2 == 1 ? (nseg + 1) / 2 : 0);
        }
        d.member_key.push_back(key);
        d.member_joints.push_back({ida, idb});
        d.member_length.push_back(len);
        d.member_ends.push_back({qa[0], qa[1], qa[2], qb[0], qb[1], qb[2]});
        std::int64_t prev_node = na;
        for (std::int32_t k = 1; k <= nseg; ++k) {
            std::int64_t n1 = prev_node, n2 = nb;
            std::int64_t e1 = k == 1 ? ea : 0, e2 = k == nseg ? eb : 0;
            std::int32_t c1 = k == 1 ? code_a : 111111, c2 = k == nseg ? code_b : 111111;
            if (el.nel() + 1 > sacs::kMaxElements) {
                elm1_head(lpu, key);
                out(lpu, "");
                out(lpu, "  *** Number of Elements exceeds max of:" + int_field(sacs::kMaxElements, 9));
                out(lpu, "");
                fail();
                return;
            }
            if (k < nseg) {
                if (nodes.nnp + 1 > mxnp) {
                    elm1_head(lpu, key);
                    out(lpu, "");
                    out(lpu, "  *** Number of Nodes    exceeds max of:" + int_field(mxnp, 9));
                    out(lpu, "");
                    fail();
                    return;
                }
                const std::int64_t nid = 100000 + nodes.nnp + 1;
                if (d.node_of_id.contains(nid)) {
                    elm1_head(lpu, key);
                    out(lpu, "");
                    out(lpu, "  *** Generated Node ID already used   :" + int_field(nid, 6));
                    out(lpu, "");
                    fail();
                    return;
                }
                ++nodes.nnp;
                const double ck = cum[static_cast<std::size_t>(k - 1)];
                nodes.mnpex.push_back(static_cast<Word>(nid));
                for (std::size_t x = 0; x < 3; ++x) nodes.tcoord.push_back(ck * qb[x] + (1 - ck) * qa[x]);
                d.node_of_id.emplace(nid, nodes.nnp);
                n2 = nodes.nnp;
            }
            const std::int64_t nel = el.nel() + 1;
            std::int64_t id;
            if (k == main_seg) {
                id = key;
                if (el.ids.contains(key)) {
                    id = nel;
                    key = nel;
                }
            } else {
                id = el.ids.contains(nel) ? nel + 99'000'000 : nel;
            }
            if (id > 2'000'000'000) {
                elm1_head(lpu, key);
                out(lpu, "  *** Element id too large: " + std::to_string(id));
                fail();
                return;
            }
            el.ids.insert(id);
            el.melex.push_back(static_cast<Word>(id));
            el.meltyp.push_back(15);
            el.melgeo.push_back(d.seg_geo[static_cast<std::size_t>(s0 - 1 + k - 1)]);
            el.melmat.push_back(d.seg_mat[static_cast<std::size_t>(s0 - 1 + k - 1)]);
            el.melloc.push_back(static_cast<Word>(loc));
            el.melfld.push_back(flooded);
            el.mnpc.push_back(static_cast<Word>(n1));
            el.mnpc.push_back(static_cast<Word>(n2));
            el.melecc.push_back(static_cast<Word>(e1));
            el.melecc.push_back(static_cast<Word>(e2));
            el.melfix.push_back(c1);
            el.melfix.push_back(c2);
            el.mpmnpc.push_back(el.mpmnpc.back() + 2);
            d.parent.push_back(static_cast<std::int32_t>(nmemb));
            d.el_group.push_back(g);
            if (lpu > 0)
                unit_write_line(lpu, "     " + std::string(card_columns(card, 8, 15)) + "     " + int_field(id, 10) +
                                         int_field(nel, 10) + (nseg > 1 ? "           Segmented" : ""));
            prev_node = n2;
        }
        d.member_key.back() = key;
    }
    const std::int64_t nel_members = el.nel();
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(nmemb, 6) + " lines with MEMBER data read    ");
        unit_write_line(lto, "   " + int_field(nel_members, 6) + " element generated    ");
        unit_write_line(lto, "   " + int_field(nodes.nnp, 6) + " nodes   generated    ");
        unit_write_line(lto, "   " + int_field(static_cast<std::int64_t>(el.ecc.size()), 6) + " eccs    generated    ");
        unit_write_line(lto, "   " + int_field(nhinge, 6) + " elem with hinge(s) detected ");
        unit_write_line(lto, "");
        unit_write_line(lto, "");
    }

    // Plates (SAC_PLATE).
    {
        constexpr std::string_view kPlate = "SAC_PLATE";
        SacsNameStore plate_names(150'010 / 3);
        std::unordered_set<std::string> plate_used;
        unit_rewind(lu);
        if (SACFNDCRD("PLATE", lu) == 1) {
            at_end = false;
            while (!at_end && read_sacs_card(lu, card) == 0) {
                if (card[0] == '*') continue;
                if (card_columns(card, 1, 5) != "PLATE") {
                    sacs::warn_cards_after(lu, "PLATE", "PLATE  OFFSETS", lto, lpu);
                    break;
                }
                if (card_columns(card, 1, 14) == "PLATE  OFFSETS") continue;
                const std::string gname(card_columns(card, 28, 30));
                if (is_blank(card_columns(card, 8, 11)) && is_blank(gname)) continue;
                std::array<Vec, 4> off{};
                for (int pass = 0; pass < 2; ++pass) {
                    if (read_sacs_card(lu, next) != 0) {
                        at_end = true;
                        break;
                    }
                    if (card_columns(next, 1, 14) != "PLATE  OFFSETS") {
                        unit_backspace(lu);
                        break;
                    }
                    CardFields o(next);
                    for (int k = 0; k < 3; ++k) {
                        off[static_cast<std::size_t>(2 * pass)][static_cast<std::size_t>(k)] = o.real(36 + 6 * k, 41 + 6 * k);
                        off[static_cast<std::size_t>(2 * pass + 1)][static_cast<std::size_t>(k)] = o.real(54 + 6 * k, 59 + 6 * k);
                    }
                    if (o.bad()) {
                        o.report(lpu, "PLATE  OFFSETS");
                        routine_line(lpu, kPlate);
                        fail();
                        return;
                    }
                }
                std::array<std::int64_t, 4> ecc{};
                for (int k = 0; k < 4; ++k) {
                    ecc[static_cast<std::size_t>(k)] = add_ecc(off[static_cast<std::size_t>(k)]);
                    if (ecc[static_cast<std::size_t>(k)] < 0) {
                        ecc_overflow();
                        routine_line(lpu, kPlate);
                        fail();
                        return;
                    }
                }
                std::int64_t id = 0;
                const std::string pname(card_columns(card, 7, 10));
                if (!is_blank(pname)) {
                    std::string nm = pname;
                    bool full = false;
                    id = SACIDNUM(nm, plate_names, full);
                    if (!plate_used.insert(nm).second || full) {
                        out(lpu, "");
                        out(lpu, "");
                        out(lpu, "   Error during read of PLATE input ");
                        out(lpu, "   PLATE doubly defined : " + pname);
                        fail();
                        return;
                    }
                }
                const int ncorner = is_blank(card_columns(card, 24, 27)) ? 3 : 4;
                std::array<std::int64_t, 4> nn{};
                for (int k = 0; k < ncorner; ++k) {
                    const std::int64_t cid = joint_id(card, 12 + 4 * k);
                    nn[static_cast<std::size_t>(k)] = cid >= 1 ? node_of(cid) : 0;
                    if (nn[static_cast<std::size_t>(k)] == 0) {
                        routine_line(lpu, kPlate);
                        illegal_joint("PLATE", cid, card);
                        fail();
                        return;
                    }
                }
                if (is_blank(gname)) {
                    routine_line(lpu, kPlate);
                    out(lpu, "");
                    out(lpu, "");
                    out(lpu, "   Error during read of PLATE input ");
                    out(lpu, "   Plate properties on the PLATE card are not read: give a plate group : " + pname);
                    fail();
                    return;
                }
                const auto git = d.group_of_name.find(sacs::group_key(std::string(trimmed(gname)) + "_P"));
                if (git == d.group_of_name.end()) {
                    routine_line(lpu, kPlate);
                    out(lpu, "");
                    out(lpu, "");
                    out(lpu, "   Error during read of PLATE input ");
                    out(lpu, "   Grup  Undefined      : " + gname);
                    fail();
                    return;
                }
                const std::int64_t nel = el.nel() + 1;
                if (is_blank(pname)) id = nel + 100000;
                if (nel > sacs::kMaxElements) {
                    out(lpu, "");
                    out(lpu, "");
                    out(lpu, " * ERROR   IN ROUTINE SAC_PLAT1 *");
                    out(lpu, "");
                    out(lpu, "  *** Number of Elements exceeds max of:" + int_field(sacs::kMaxElements, 9));
                    out(lpu, "");
                    routine_line(lpu, kPlate);
                    fail();
                    return;
                }
                if (ncorner == 4) {
                    const Vec p[4] = {nodes.at(nn[0]), nodes.at(nn[1]), nodes.at(nn[2]), nodes.at(nn[3])};
                    Vec c[4] = {p[0], p[1], p[2], p[3]};
                    if (QDNORM(RealView(std::span<double>(c[0])), RealView(std::span<double>(c[1])),
                               RealView(std::span<double>(c[2])), RealView(std::span<double>(c[3]))) == -1) {
                        std::swap(nn[2], nn[3]);
                        std::swap(ecc[2], ecc[3]);
                    }
                }
                const std::int32_t g = git->second;
                const std::int32_t s0 = d.mpgrup[static_cast<std::size_t>(g - 1)];
                el.ids.insert(id);
                el.melex.push_back(static_cast<Word>(id));
                el.meltyp.push_back(ncorner == 4 ? 24 : 25);
                el.melgeo.push_back(d.seg_geo[static_cast<std::size_t>(s0 - 1)]);
                el.melmat.push_back(d.seg_mat[static_cast<std::size_t>(s0 - 1)]);
                el.melloc.push_back(0);
                el.melfld.push_back(0);
                for (int k = 0; k < ncorner; ++k) {
                    el.mnpc.push_back(static_cast<Word>(nn[static_cast<std::size_t>(k)]));
                    el.melecc.push_back(static_cast<Word>(ecc[static_cast<std::size_t>(k)]));
                    el.melfix.push_back(0);
                }
                el.mpmnpc.push_back(el.mpmnpc.back() + ncorner);
                d.parent.push_back(0);
                d.el_group.push_back(g);
            }
        }
    }
    const std::int64_t nplates = el.nel() - nel_members;
    std::vector<Word> el_meltrans;

    // Wishbones and hinges (SAC_WISB_0, SAC_H2E) on the model grown in place.
    const std::int64_t nma0 = m.count(prm::NMA);
    std::int64_t nma = nma0;
    {
        const auto nb = [&](std::int64_t e) { return static_cast<std::size_t>(el.mpmnpc[static_cast<std::size_t>(e - 1)] - 1); };
        // A wishbone: a beam whose nodes coincide, with a released end (E 1-based).
        auto wishbone = [&](std::int64_t e) {
            if (el.meltyp[static_cast<std::size_t>(e - 1)] != 15) return false;
            const std::size_t p = nb(e);
            const Vec p1 = nodes.at(el.mnpc[p]), p2 = nodes.at(el.mnpc[p + 1]);
            const double dist = std::hypot(p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]);
            return dist < 1e-20 && std::int64_t{el.melfix[p]} + el.melfix[p + 1] < 222222;
        };
        std::int64_t nwish = 0, nrel = 0;
        for (std::int64_t e = 1; e <= el.nel(); ++e) {
            if (wishbone(e)) ++nwish;
            const std::size_t p = nb(e);
            if (el.meltyp[static_cast<std::size_t>(e - 1)] == 15 &&
                std::int64_t{el.melfix[p]} + el.melfix[p + 1] != 222222)
                ++nrel;
        }
        const std::int64_t nel0 = el.nel();
        const bool wish = reader_question("Process WishBone elements         ?  ", true, lti, lto);
        const bool any_growth = nwish > 0 || nrel > 0;
        // Room for what the conversions may add: two nodes, two elements
        // and two materials a beam, one material a wishbone.
        const std::int64_t nelcap = el.nel() + 2 * nrel, nnpcap = nodes.nnp + 2 * nrel, nmacap = nma0 + nwish + 2 * nrel;
        const std::int64_t mxgepr = m.count(prm::MXGEPR), mxmapr = m.count(prm::MXMAPR);
        std::vector<Word> mexmat, matyp, mexgeo, mgetyp, meltrans(static_cast<std::size_t>(nelcap), 0);
        std::vector<double> tmapa, tcrgeo, eccw;
        if (any_growth) {
            const IntArray a1 = m.array(arr::MEXMAT), a2 = m.array(arr::MATYP), a3 = m.array(arr::MEXGEO),
                           a4 = m.array(arr::MGETYP);
            const RealView r1 = m.array(arr::TMAPA), r2 = m.array(arr::TCRGEO);
            if (st != 0) {
                fail();
                return;
            }
            mexmat.assign(a1.begin(), a1.end());
            matyp.assign(a2.begin(), a2.end());
            mexgeo.assign(a3.begin(), a3.end());
            mgetyp.assign(a4.begin(), a4.end());
            for (std::int64_t k = 1; k <= r1.size(); ++k) tmapa.push_back(r1[k]);
            for (std::int64_t k = 1; k <= r2.size(); ++k) tcrgeo.push_back(r2[k]);
            mexmat.resize(static_cast<std::size_t>(nmacap), 0);
            matyp.resize(static_cast<std::size_t>(nmacap), 0);
            tmapa.resize(static_cast<std::size_t>(nmacap * mxmapr), 0.0);
            const auto nelv = static_cast<std::size_t>(nelcap);
            for (auto* v : {&el.melex, &el.meltyp, &el.melmat, &el.melgeo, &el.melloc, &el.melfld}) v->resize(nelv, 0);
            el.mpmnpc.resize(nelv + 1, el.mpmnpc.back());
            const auto nwn = el.mnpc.size() + static_cast<std::size_t>(4 * nrel);
            for (auto* v : {&el.mnpc, &el.melecc, &el.melfix}) v->resize(nwn, 0);
            nodes.mnpex.resize(static_cast<std::size_t>(nnpcap), 0);
            nodes.tcoord.resize(static_cast<std::size_t>(3 * nnpcap), 0.0);
            nodes.nboun.resize(static_cast<std::size_t>(6 * nnpcap), 0);
            for (const Vec& v : el.ecc) {
                eccw.insert(eccw.end(), v.begin(), v.end());
                eccw.insert(eccw.end(), 6, 0.0);
            }
        }
        auto ints = [](std::vector<Word>& v) { return IntArray(v.data(), v.size()); };
        auto reals = [](std::vector<double>& v) { return RealView(std::span<double>(v.data(), v.size())); };
        std::vector<std::int64_t> master(static_cast<std::size_t>(nel0 + 1), 0);  // -1 unprocessed

        if (nwish == 0) {
            if (lto != 0 && lpu > 0) {
                for (int k = 0; k < 3; ++k) out(lpu, "");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "      no  W i s h B o n e  E l m e n t s            ");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "");
            }
        } else {
            for (std::int64_t e = 1; e <= nel0; ++e)
                if (wishbone(e)) master[static_cast<std::size_t>(e)] = -1;
            if (wish) {
                // The elements at each node.
                std::vector<std::vector<std::int32_t>> at(static_cast<std::size_t>(nodes.nnp + 1));
                for (std::int64_t e = 1; e <= nel0; ++e)
                    for (auto p = static_cast<std::size_t>(el.mpmnpc[static_cast<std::size_t>(e - 1)] - 1);
                         p < static_cast<std::size_t>(el.mpmnpc[static_cast<std::size_t>(e)] - 1); ++p)
                        at[static_cast<std::size_t>(el.mnpc[p])].push_back(static_cast<std::int32_t>(e));
                WishboneArrays wa;
                wa.tcoord = reals(nodes.tcoord);
                wa.meltyp = ints(el.meltyp);
                wa.mnpc = ints(el.mnpc);
                wa.mpmnpc = ints(el.mpmnpc);
                wa.melgeo = ints(el.melgeo);
                wa.melmat = ints(el.melmat);
                wa.melfix = ints(el.melfix);
                wa.melecc = ints(el.melecc);
                wa.mgetyp = ConstIntArray(mgetyp.data(), mgetyp.size());
                wa.tcrgeo = reals(tcrgeo);
                wa.mxgepr = mxgepr;
                wa.mexmat = ints(mexmat);
                wa.matyp = ints(matyp);
                wa.tmapa = reals(tmapa);
                wa.mxmapr = mxmapr;
                wa.markarr = ints(meltrans);
                // The end point of node position K of element E, its offset added.
                auto end_point = [&](std::int64_t e, int k) {
                    const std::size_t p = nb(e) + static_cast<std::size_t>(k);
                    Vec x = nodes.at(el.mnpc[p]);
                    const Word ec = el.melecc[p];
                    if (ec > 0)
                        for (std::size_t c = 0; c < 3; ++c) x[c] += el.ecc[static_cast<std::size_t>(ec - 1)][c];
                    return x;
                };
                for (std::int64_t k = 1; k <= nel0; ++k) {
                    if (master[static_cast<std::size_t>(k)] != -1) continue;
                    const std::size_t p = nb(k);
                    el.melfld[static_cast<std::size_t>(k - 1)] = 0;
                    const Word icode = el.melfix[p] == 111111 ? el.melfix[p + 1] : el.melfix[p];
                    const std::size_t c1 = at[static_cast<std::size_t>(el.mnpc[p])].size();
                    const std::size_t c2 = at[static_cast<std::size_t>(el.mnpc[p + 1])].size();
                    const int mode = c1 >= c2 ? 2 : 1;
                    // SAC_WISB_1: the master and the turned code.
                    const Vec a1 = end_point(k, 0), a2 = end_point(k, 1);
                    std::array<double, 3> v1{a2[0] - a1[0], a2[1] - a1[1], a2[2] - a1[2]};
                    std::int64_t mst = 0;
                    double theta = 0;
                    for (const std::int32_t q : at[static_cast<std::size_t>(el.mnpc[p + static_cast<std::size_t>(mode - 1)])]) {
                        if (q == k) continue;
                        if (mst != 0 && el.melex[static_cast<std::size_t>(q - 1)] >= el.melex[static_cast<std::size_t>(mst - 1)]) continue;
                        const Vec b1 = end_point(q, 0), b2 = end_point(q, 1);
                        std::array<double, 3> v2{b2[0] - b1[0], b2[1] - b1[1], b2[2] - b1[2]};
                        int ast = 0;
                        double ang = VECANG(RealView(std::span<double>(v1)), RealView(std::span<double>(v2)), ast);
                        if (ast != 0) ang = -999.0;
                        mst = q;
                        theta = ang;
                    }
                    if (mst == 0) continue;  // no element on the master's side: left as it is
                    Word newcode = icode;
                    const double s = std::sin(theta), c = std::cos(theta);
                    if (std::abs(s) >= 0.1) {
                        std::array<int, 6> dg{};
                        Word v = icode;
                        for (int j = 5; j >= 0; --j) {
                            dg[static_cast<std::size_t>(j)] = v % 10;
                            v /= 10;
                        }
                        const std::array<int, 6> t{static_cast<int>(std::round(std::abs(dg[0] * c + dg[2] * s))), dg[1],
                                                   static_cast<int>(std::round(std::abs(dg[2] * c - dg[0] * s))),
                                                   static_cast<int>(std::round(std::abs(dg[3] * c + dg[5] * s))), dg[4],
                                                   static_cast<int>(std::round(std::abs(dg[5] * c - dg[3] * s)))};
                        newcode = 0;
                        for (const int x : t) newcode = newcode * 10 + x;
                    }
                    master[static_cast<std::size_t>(k)] = mst;
                    int wst = 0;
                    SACWSB(k, 0, 0.0, nma, newcode, mode, wa, 0.0, 10, lpu, wst);
                    if (wst != 0) {
                        MSC_0118(lpu, -1, "*** ERROR IN SAC_WISB_0 ***", "Store");
                        fail();
                        return;
                    }
                }
            }
            if (lpu > 0) {
                for (int k = 0; k < 3; ++k) out(lpu, "");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "          W i s h B o n e  E l m e n t s            ");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "");
                out(lpu, "      ElemID                                        ");
                for (std::int64_t e = 1; e <= nel0; ++e) {
                    const std::int64_t ms = master[static_cast<std::size_t>(e)];
                    const std::string id = "  " + int_field(el.melex[static_cast<std::size_t>(e - 1)], 10) + std::string(10, ' ');
                    if (ms == -1) out(lpu, id + " unprocessed");
                    if (ms >= 1)
                        out(lpu, id + " Processed. Master elem:" + int_field(el.melex[static_cast<std::size_t>(ms - 1)], 10));
                }
            }
        }
        const bool hinge = reader_question("Replace BEAMHING with Hinge Elem  ?  ", true, lti, lto);
        ModelCounts n{nodes.nnp, nel0, static_cast<std::int64_t>(mgetyp.size()), nma};
        if (hinge) {
            if (lpu >= 1) {
                for (int k = 0; k < 3; ++k) out(lpu, "");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "          Z e r o   L e n g t h  H i n g e  E l e m.");
                out(lpu, "  --------------------------------------------------");
                out(lpu, "");
                out(lpu, "      ElemID                                        ");
            }
            HingeSettings hs;
            hs.idadd = 330'000;
            hs.spring_type = 495;
            if (static_cast<std::int64_t>(lti) * lto >= 1) {
                unit_write_text(lto, " Use default data for Hinge Elem /y/  ");
                std::string answer;
                if (unit_read_line(lti, answer) != 0) answer.clear();
                const char a = answer.empty() ? ' ' : answer[0];
                if (a != 'Y' && a != 'y' && a != ' ') {
                    const char* questions[3] = {"Give Number to add to IDs /330 000/ ",
                                                "Stiffness for fixed    DOFs /0:def/ ",
                                                "Stiffness for released DOFs /0:def/ "};
                    double values[3] = {330'000.0, 0.0, 0.0};
                    for (int q = 0; q < 3; ++q) {
                        unit_write_text(lto, std::string(" ") + questions[q]);
                        if (unit_read_line(lti, answer) != 0) answer.clear();
                        if (is_blank(answer.substr(0, std::min<std::size_t>(answer.size(), 3)))) continue;
                        std::string t(trimmed(answer));
                        double v = 0;
                        if (!decimal_value(t, v)) {
                            out(lpu, "");
                            out(lpu, "   Not a number: " + t);
                            fail();
                            return;
                        }
                        values[q] = v;
                    }
                    if (!(values[0] >= 0 && values[0] < 2.0e9)) {
                        out(lpu, "");
                        out(lpu, "   Id offset outside the integer range: " + std::string(trimmed(answer)));
                        fail();
                        return;
                    }
                    hs.idadd = static_cast<std::int64_t>(std::llround(values[0]));
                    hs.hingstif = values[1];
                    hs.rlsstiff = values[2];
                }
            }
            GrowthArrays ga;
            ga.mnpex = ints(nodes.mnpex);
            ga.nboun = ints(nodes.nboun);
            ga.tcoord = reals(nodes.tcoord);
            ga.melex = ints(el.melex);
            ga.meltyp = ints(el.meltyp);
            ga.melmat = ints(el.melmat);
            ga.melgeo = ints(el.melgeo);
            ga.melloc = ints(el.melloc);
            ga.melecc = ints(el.melecc);
            ga.melfix = ints(el.melfix);
            ga.mpmnpc = ints(el.mpmnpc);
            ga.mnpc = ints(el.mnpc);
            ga.meltrans = ints(meltrans);
            ga.mexgeo = ints(mexgeo);
            ga.mgetyp = ints(mgetyp);
            ga.tcrgeo = reals(tcrgeo);
            ga.mxgepr = mxgepr;
            ga.mexmat = ints(mexmat);
            ga.matyp = ints(matyp);
            ga.tmapa = reals(tmapa);
            ga.mxmapr = mxmapr;
            ga.ecc = reals(eccw);
            ga.element_ints.push_back({"MELFLD", ints(el.melfld), 1});
            BearingIndex bearings(ga, n.nma);
            const StiffnessPairs pairs;
            std::int64_t left = 0;
            for (std::int64_t q = 1; q <= nel0; ++q) {
                const std::size_t p = nb(q);
                if (el.meltyp[static_cast<std::size_t>(q - 1)] != 15) continue;
                if (std::int64_t{el.melfix[p]} + el.melfix[p + 1] == 222222) continue;
                if (left > 0 || n.nel + 2 > sacs::kMaxElements || n.nnp + 2 > sacs::kMaxNodes ||
                    n.nma + 2 > sacs::kMaxMaterials) {
                    ++left;
                    continue;
                }
                if (lpu >= 1) {
                    const std::string id = "  " + int_field(el.melex[static_cast<std::size_t>(q - 1)], 10) + std::string(10, ' ');
                    if (el.melfix[p + 1] == 111111)
                        out(lpu, id + " Hinge Element  is  inserted in End-1");
                    else if (el.melfix[p] == 111111)
                        out(lpu, id + " Hinge Element  is  inserted in End-2");
                    else
                        out(lpu, id + " Hinge Elements are inserted in both ends");
                }
                int hst = 0;
                HingeBeam beam;
                beam.kind = 10;
                MOD_0111(q, hs, beam, n, ga, bearings, pairs, nullptr, lpu, hst);
                if (hst != 0) {
                    MSC_0118(lpu, -1, "*** ERROR IN SAC_H2E ***", "Store");
                    fail();
                    return;
                }
            }
            if (left > 0) {
                const std::string w = "   Warning: room for no more hinge elements; " + std::to_string(left) +
                                      " beam(s) keep their releases";
                out(lto, w);
                out(lpu, w);
            }
            const std::string made = "   " + int_field(n.nel - nel0, 6) + " number of hing-elem generated  ";
            for (const int u : {lto, lpu}) {
                if (u < 1) continue;
                for (int k = 0; k < 3; ++k) out(u, "");
                out(u, made);
                for (int k = 0; k < 3; ++k) out(u, "");
            }
        }
        nma = n.nma;
        if (any_growth) {
            // Trim to what is used; repeated ids renumbered.
            const auto nelv = static_cast<std::size_t>(n.nel);
            for (auto* v : {&el.melex, &el.meltyp, &el.melmat, &el.melgeo, &el.melloc, &el.melfld}) v->resize(nelv);
            el.mpmnpc.resize(nelv + 1);
            const auto nwn = static_cast<std::size_t>(el.mpmnpc.back() - 1);
            for (auto* v : {&el.mnpc, &el.melecc, &el.melfix}) v->resize(nwn);
            meltrans.resize(nelv);
            nodes.nnp = n.nnp;
            nodes.mnpex.resize(static_cast<std::size_t>(n.nnp));
            nodes.tcoord.resize(static_cast<std::size_t>(3 * n.nnp));
            nodes.nboun.resize(static_cast<std::size_t>(6 * n.nnp));
            mexmat.resize(static_cast<std::size_t>(nma));
            matyp.resize(static_cast<std::size_t>(nma));
            tmapa.resize(static_cast<std::size_t>(nma * mxmapr));
            d.parent.resize(nelv, 0);
            d.el_group.resize(nelv, 0);
            for (std::int64_t k = 0; k < static_cast<std::int64_t>(el.ecc.size()); ++k)
                for (std::size_t c = 0; c < 3; ++c) el.ecc[static_cast<std::size_t>(k)][c] = eccw[static_cast<std::size_t>(9 * k) + c];
            int nst = 0;
            if (n.nel > nel0) {
                NUMOCC(ints(nodes.mnpex), n.nnp, -1, lpu, nst);
                NUMOCC(ints(el.melex), n.nel, -1, lpu, nst);
            }
            if (nma > nma0) NUMOCC(ints(mexmat), nma, -1, lpu, nst);
            if (nst != 0) {
                fail();
                return;
            }
            el.ids.clear();
            // The materials of the private model, grown.
            if (nma > nma0) {
                m.release(arr::TMAPA);
                m.release(arr::MATYP);
                m.release(arr::MEXMAT);
                const IntArray b1 = m.book(arr::MEXMAT, nma, "STRU");
                const IntArray b2 = m.book(arr::MATYP, nma, "STRU");
                const RealView b3 = m.book(arr::TMAPA, nma * mxmapr, "STRU");
                if (st == 0) {
                    std::copy(mexmat.begin(), mexmat.end(), b1.begin());
                    std::copy(matyp.begin(), matyp.end(), b2.begin());
                    for (std::size_t k = 0; k < tmapa.size(); ++k) b3.set(static_cast<std::int64_t>(k) + 1, tmapa[k]);
                }
                m.put(prm::NMA, nma);
                if (st != 0) {
                    fail();
                    return;
                }
            }
        }
        el_meltrans = std::move(meltrans);
    }
    const auto nel = el.nel();
    const auto necc = static_cast<std::int64_t>(el.ecc.size());
    if (lto > 0) {
        unit_write_line(lto, "");
        unit_write_line(lto, "   " + int_field(nplates, 6) + " number of Plates decoded       ");
        unit_write_line(lto, "   " + int_field(nel, 6) + " element generated (total)      ");
        unit_write_line(lto, "   " + int_field(necc, 6) + " eccs    generated (total)      ");
        unit_write_line(lto, "");
        unit_write_line(lto, "");
    }

    // The node arrays with the nodes made inside members.
    if (nodes.nnp != static_cast<std::int64_t>(m.length(arr::MNPEX))) {
        nodes.nboun.resize(static_cast<std::size_t>(6 * nodes.nnp), 0);
        m.release(arr::MNPEX);
        m.release(arr::NBOUN);
        m.release(arr::TCOORD);
        const IntArray a = m.book(arr::MNPEX, nodes.nnp, "STRU");
        const IntArray b = m.book(arr::NBOUN, 6 * nodes.nnp, "STRU");
        const RealView t = m.book(arr::TCOORD, 3 * nodes.nnp, "STRU");
        if (st == 0) {
            std::copy(nodes.mnpex.begin(), nodes.mnpex.end(), a.begin());
            std::copy(nodes.nboun.begin(), nodes.nboun.end(), b.begin());
            for (std::size_t k = 0; k < nodes.tcoord.size(); ++k) t.set(static_cast<std::int64_t>(k) + 1, nodes.tcoord[k]);
        }
    }
    // The element arrays of the private model.
    const auto nlc = static_cast<std::int64_t>(el.zloc.size());
    const auto nwmnpc = static_cast<std::int64_t>(el.mnpc.size());
    auto put_ints = [&](IntArrayName a, const std::vector<Word>& v) {
        const IntArray x = m.book(a, static_cast<std::int64_t>(v.size()), "STRU");
        if (st == 0) std::copy(v.begin(), v.end(), x.begin());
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
    el_meltrans.resize(static_cast<std::size_t>(nel), 0);
    put_ints(arr::MELTRANS, el_meltrans);
    put_ints(arr::MPARNT, std::vector<Word>(d.parent.begin(), d.parent.end()));
    put_ints(arr::MEXLOC, el.mexloc);
    std::vector<Word> mexecc(static_cast<std::size_t>(necc));
    for (std::int64_t k = 0; k < necc; ++k) mexecc[static_cast<std::size_t>(k)] = static_cast<Word>(k + 1);
    put_ints(arr::MEXECC, mexecc);
    const RealView ecc = m.book(arr::ECC, 9 * necc, "STRU");
    const RealView zloc = m.book(arr::ZLOC, 3 * nlc, "STRU");
    if (st == 0) {
        for (std::int64_t k = 0; k < necc; ++k)
            for (std::int64_t x = 1; x <= 9; ++x)
                ecc.set(9 * k + x, x <= 3 ? el.ecc[static_cast<std::size_t>(k)][static_cast<std::size_t>(x - 1)] : 0.0);
        for (std::int64_t k = 0; k < nlc; ++k)
            for (std::int64_t x = 1; x <= 3; ++x)
                zloc.set(3 * k + x, el.zloc[static_cast<std::size_t>(k)][static_cast<std::size_t>(x - 1)]);
    }
    if (st != 0) {
        fail();
        return;
    }
    // Node-to-element lists.
    const IntArray mnelnp = m.book(arr::MNELNP, nodes.nnp, "STRU");
    if (st != 0) {
        fail();
        return;
    }
    const ConstIntArray cmnpc(el.mnpc), cmpmnpc(el.mpmnpc);
    const std::int64_t mxelnp = nel > 0 ? GTMXNP(cmnpc, cmpmnpc, nel, nodes.nnp, mnelnp, -std::max(lpu, 1)) : 0;
    if (mxelnp == 0) {
        fail();
        return;
    }
    m.put(prm::MXELNP, mxelnp);
    const IntArray melnp = m.book(arr::MELNP, mxelnp * nodes.nnp, "STRU");
    const IntArray mnelnp2 = m.array(arr::MNELNP);
    const IntArray melex = m.array(arr::MELEX);
    const IntArray mnpex = m.array(arr::MNPEX);
    if (st == 0) MKELNP(cmnpc, cmpmnpc, nel, nodes.nnp, mxelnp, mnelnp2, melnp, melex, mnpex, -std::max(lpu, 1), st);
    m.put(prm::NEL, nel);
    m.put(prm::NNP, nodes.nnp);
    m.put(prm::NLC, nlc);
    m.put(prm::NECC, necc);
    m.put(prm::NMEMB, nmemb);
    m.put(prm::NWMNPC, nwmnpc);
    if (st != 0) {
        fail();
        return;
    }
    // Unique ids.
    {
        int ost = 0;
        NUMOCC(mnpex, nodes.nnp, 1, lpu, ost);
        if (ost != 0) {
            routine_line(lpu, kRoutine);
            out(lpu, "");
            out(lpu, "");
            out(lpu, "   Conflict during genreration of IDs for: Nodes   ");
            --ierr;
            return;
        }
        ost = 0;
        NUMOCC(melex, nel, 1, lpu, ost);
        if (ost != 0) RENDUP(melex, nel, lpu, ost);
    }
    // Element groups (SAC_MkGrup).
    const auto ngrup = static_cast<std::int64_t>(d.group_names.size());
    const IntArray megr = m.book(arr::MEGR, nel, "STRU");
    const IntArray mpmegr = m.book(arr::MPMEGR, ngrup + 1, "STRU");
    const IntArray mpmgrp = m.book(arr::MPMGRP, ngrup + 1, "STRU");
    const IntArray mmgrup = m.book(arr::MMGRUP, nel, "STRU");
    m.put(prm::MXICEGPR, 40);
    const IntArray icegr = m.book(arr::ICEGR, 40 * ngrup, "STRU");
    if (st != 0) {
        routine_line(lpu, "SAC_MkGrup");
        fail();
        return;
    }
    {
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
            const auto& list = members[static_cast<std::size_t>(g - 1)];
            for (const Word e : list) megr[at++] = e;
            mpmegr[static_cast<std::size_t>(g)] = mpmegr[static_cast<std::size_t>(g - 1)] + static_cast<Word>(list.size());
            mmgrup[static_cast<std::size_t>(mpmgrp[static_cast<std::size_t>(g - 1)] - 1)] = static_cast<Word>(g);
            mpmgrp[static_cast<std::size_t>(g)] = mpmgrp[static_cast<std::size_t>(g - 1)] + 1;
            std::string n(trimmed(d.group_names[static_cast<std::size_t>(g - 1)]));
            std::string t = n.size() >= 3 && n.ends_with("_P") ? " Plate  Group " + n.substr(0, n.size() - 2)
                                                                : " Member Group " + n;
            t.resize(40, ' ');
            names.push_back(t);
        }
        int cst = 0;
        if (ngrup > 0) CH2INT(names, icegr, 40, ngrup, lpu, cst);
        if (cst != 0) {
            routine_line(lpu, "SAC_MkGrup");
            fail();
            return;
        }
    }
    m.put(prm::NELGRP, ngrup);
    m.put(prm::NwMMGRUP, nel);
    m.put(prm::NwMMGNOD, 0);
    m.put(prm::NwMEGR, nel);
    // The elements of each member, for the load pass.
    d.member_first.assign(static_cast<std::size_t>(nmemb + 2), 0);
    for (const std::int32_t p : d.parent)
        if (p > 0) ++d.member_first[static_cast<std::size_t>(p + 1)];
    d.member_first[0] = 1;
    d.member_first[1] = 1;
    for (std::int64_t k = 2; k <= nmemb + 1; ++k)
        d.member_first[static_cast<std::size_t>(k)] += d.member_first[static_cast<std::size_t>(k - 1)];
    d.member_elems.assign(d.member_first[static_cast<std::size_t>(nmemb + 1)] - 1, 0);
    {
        std::vector<std::int32_t> fill(d.member_first.begin(), d.member_first.end());
        for (std::int64_t e = 1; e <= nel; ++e) {
            const std::int32_t p = d.parent[static_cast<std::size_t>(e - 1)];
            if (p > 0) d.member_elems[static_cast<std::size_t>(fill[static_cast<std::size_t>(p)]++ - 1)] = static_cast<std::int32_t>(e);
        }
    }
    if (st != 0) fail();
}

}  // namespace korvane
