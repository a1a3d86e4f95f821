// The wishbones and hinges of the SACS member pass, on the model grown in
// place: a wishbone (a beam whose two nodes coincide, with a released end)
// becomes a zero-length spring whose stiffness pattern is the release code
// turned by the angle to the member it serves (convert_and_list_wishbones,
// find_wishbone_master; a failure prints as SAC_WISB_0); the released ends
// of the other beams get zero-length hinge elements (SAC_H2E). Each
// conversion is asked for at the terminal.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "foreign/foreign_frame.h"
#include "foreign/sacs/sacs_member_pass.h"
#include "foreign/sacs/sacs_support.h"
#include "records/expression.h"
#include "workers/hinge_springs.h"
#include "workers/model_growth.h"
#include "workers/spring_limits.h"

namespace korvane {
namespace sacs {
namespace {

using fmt::int_field;

// The sum of the end codes of a beam with both ends connected.
constexpr std::int64_t kBothConnected = 2 * std::int64_t{fix::kConnected};

// The conversions' work: the counts before them, the material and geometry
// tables of the private model with room for what they add, and the
// wishbones found.
struct Growth {
    std::int64_t nel0 = 0;           // elements before the conversions
    std::int64_t nwish = 0, nrel = 0;  // wishbones; beams with a released end
    std::int64_t nma0 = 0, nma = 0;  // materials before and now
    std::int64_t mxgepr = 0, mxmapr = 0;
    bool any = false;                // anything to convert: the tables are copied and widened
    std::vector<Word> mexmat, matyp, mexgeo, mgetyp;
    SacsTable<Word> meltrans;        // the elements marked by the conversions (empty: none converts)
    std::vector<double> tmapa, tcrgeo, eccw;
    std::vector<std::int64_t> master;  // [e]: -1 an unprocessed wishbone, else its master element (0 none)
};

template <class A>
IntArray ints(std::vector<Word, A>& v) {
    return IntArray(v.data(), v.size());
}
template <class A>
RealView reals(std::vector<double, A>& v) {
    return RealView(std::span<double>(v.data(), v.size()));
}

// The position of the first node of element E (from 1) in MNPC.
std::size_t first_node(const Elements& el, std::int64_t e) {
    return static_cast<std::size_t>(el.mpmnpc[static_cast<std::size_t>(e - 1)] - 1);
}

// The sum of the two end codes of element E.
std::int64_t end_codes(const Elements& el, std::int64_t e) {
    const std::size_t p = first_node(el, e);
    return std::int64_t{el.melfix[p]} + el.melfix[p + 1];
}

bool is_beam(const Elements& el, std::int64_t e) { return el.meltyp[static_cast<std::size_t>(e - 1)] == elt::kBeam; }

// A wishbone: a beam whose nodes coincide, with a released end.
bool is_wishbone(const MemberPass& p, std::int64_t e) {
    if (!is_beam(p.el, e)) return false;
    const std::size_t k = first_node(p.el, e);
    const Vec p1 = p.nodes.at(p.el.mnpc[k]), p2 = p.nodes.at(p.el.mnpc[k + 1]);
    const double dist = std::hypot(p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]);
    return dist < 1e-20 && end_codes(p.el, e) < kBothConnected;
}

// The tables of the private model copied, and every table widened by the
// room the conversions may take: two nodes, two elements and two materials
// a released beam, one material a wishbone.
bool grow(MemberPass& p, Growth& g) {
    const ModelReader& m = p.m;
    Elements& el = p.el;
    const std::int64_t nelcap = el.nel() + 2 * g.nrel, nnpcap = p.nodes.nnp + 2 * g.nrel;
    const std::int64_t nmacap = g.nma0 + g.nwish + 2 * g.nrel;
    // Nothing to convert: no element is marked, and the table stays empty
    // (the element store books it cleared).
    if (!g.any) return true;
    g.meltrans.assign(static_cast<std::size_t>(nelcap), 0);
    const ConstIntArray a1 = m.array(arr::MEXMAT);
    const ConstIntArray a2 = m.array(arr::MATYP);
    const ConstIntArray a3 = m.array(arr::MEXGEO);
    const ConstIntArray a4 = m.array(arr::MGETYP);
    const ConstRealView r1 = m.array(arr::TMAPA);
    const ConstRealView r2 = m.array(arr::TCRGEO);
    if (p.st != 0) {
        p.fail();
        return false;
    }
    g.mexmat.assign(a1.begin(), a1.end());
    g.matyp.assign(a2.begin(), a2.end());
    g.mexgeo.assign(a3.begin(), a3.end());
    g.mgetyp.assign(a4.begin(), a4.end());
    for (std::int64_t k = 1; k <= r1.size(); ++k) g.tmapa.push_back(r1[k]);
    for (std::int64_t k = 1; k <= r2.size(); ++k) g.tcrgeo.push_back(r2[k]);
    g.mexmat.resize(static_cast<std::size_t>(nmacap), 0);
    g.matyp.resize(static_cast<std::size_t>(nmacap), 0);
    g.tmapa.resize(static_cast<std::size_t>(nmacap * g.mxmapr), 0.0);
    const auto nelv = static_cast<std::size_t>(nelcap);
    for (auto* v : {&el.melex, &el.meltyp, &el.melmat, &el.melgeo, &el.melloc, &el.melfld}) v->resize(nelv, 0);
    el.mpmnpc.resize(nelv + 1, el.mpmnpc.back());
    const auto nwn = el.mnpc.size() + static_cast<std::size_t>(4 * g.nrel);
    for (auto* v : {&el.mnpc, &el.melecc, &el.melfix}) v->resize(nwn, 0);
    p.nodes.mnpex.resize(static_cast<std::size_t>(nnpcap), 0);
    p.nodes.tcoord.resize(static_cast<std::size_t>(3 * nnpcap), 0.0);
    p.nodes.nboun.resize(static_cast<std::size_t>(6 * nnpcap), 0);
    for (const Vec& v : el.ecc) {
        g.eccw.insert(g.eccw.end(), v.begin(), v.end());
        g.eccw.insert(g.eccw.end(), 6, 0.0);
    }
    return true;
}

// The end point of node position K of element E, its offset added.
Vec end_point(const MemberPass& p, std::int64_t e, int k) {
    const std::size_t at = first_node(p.el, e) + static_cast<std::size_t>(k);
    Vec x = p.nodes.at(p.el.mnpc[at]);
    const Word ec = p.el.melecc[at];
    if (ec > 0)
        for (std::size_t c = 0; c < 3; ++c) x[c] += p.el.ecc[static_cast<std::size_t>(ec - 1)][c];
    return x;
}

// Release code ICODE (six digits) turned by the angle THETA about the
// local y axis: x and z digits, and their rotations, mixed.
Word turned_code(Word icode, double theta) {
    const double s = std::sin(theta), c = std::cos(theta);
    if (std::abs(s) < 0.1) return icode;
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
    Word code = 0;
    for (const int x : t) code = code * 10 + x;
    return code;
}

// Wishbone K (release code ICODE; MODE the position of the node its master
// shares): the master, the element at that node of lowest id, 0 when none,
// and the code turned by the angle between the two.
std::int64_t find_wishbone_master(const MemberPass& p, const std::vector<std::vector<std::int32_t>>& at,
                                  std::int64_t k, int mode, Word icode, Word& newcode) {
    const Elements& el = p.el;
    const std::size_t nk = first_node(el, k);
    const Vec a1 = end_point(p, k, 0), a2 = end_point(p, k, 1);
    std::array<double, 3> v1{a2[0] - a1[0], a2[1] - a1[1], a2[2] - a1[2]};
    std::int64_t mst = 0;
    double theta = 0;
    for (const std::int32_t q : at[static_cast<std::size_t>(el.mnpc[nk + static_cast<std::size_t>(mode - 1)])]) {
        if (q == k) continue;
        if (mst != 0 && el.melex[static_cast<std::size_t>(q - 1)] >= el.melex[static_cast<std::size_t>(mst - 1)])
            continue;
        const Vec b1 = end_point(p, q, 0), b2 = end_point(p, q, 1);
        std::array<double, 3> v2{b2[0] - b1[0], b2[1] - b1[1], b2[2] - b1[2]};
        int ast = 0;
        double ang = VECANG(RealView(std::span<double>(v1)), RealView(std::span<double>(v2)), ast);
        if (ast != 0) ang = -999.0;
        mst = q;
        theta = ang;
    }
    if (mst != 0) newcode = turned_code(icode, theta);
    return mst;
}

// The wishbones found turned into springs; false on a failure.
bool convert_wishbones(MemberPass& p, Growth& g) {
    Elements& el = p.el;
    // The elements at each node.
    std::vector<std::vector<std::int32_t>> at(static_cast<std::size_t>(p.nodes.nnp + 1));
    for (std::int64_t e = 1; e <= g.nel0; ++e)
        for (auto q = first_node(el, e); q < static_cast<std::size_t>(el.mpmnpc[static_cast<std::size_t>(e)] - 1); ++q)
            at[static_cast<std::size_t>(el.mnpc[q])].push_back(static_cast<std::int32_t>(e));
    WishboneArrays wa;
    wa.tcoord = reals(p.nodes.tcoord);
    wa.meltyp = ints(el.meltyp);
    wa.mnpc = ints(el.mnpc);
    wa.mpmnpc = ints(el.mpmnpc);
    wa.melgeo = ints(el.melgeo);
    wa.melmat = ints(el.melmat);
    wa.melfix = ints(el.melfix);
    wa.melecc = ints(el.melecc);
    wa.mgetyp = ConstIntArray(g.mgetyp.data(), g.mgetyp.size());
    wa.tcrgeo = reals(g.tcrgeo);
    wa.mxgepr = g.mxgepr;
    wa.mexmat = ints(g.mexmat);
    wa.matyp = ints(g.matyp);
    wa.tmapa = reals(g.tmapa);
    wa.mxmapr = g.mxmapr;
    wa.markarr = ints(g.meltrans);
    for (std::int64_t k = 1; k <= g.nel0; ++k) {
        if (g.master[static_cast<std::size_t>(k)] != -1) continue;
        const std::size_t q = first_node(el, k);
        el.melfld[static_cast<std::size_t>(k - 1)] = 0;
        const Word icode = el.melfix[q] == fix::kConnected ? el.melfix[q + 1] : el.melfix[q];
        const std::size_t c1 = at[static_cast<std::size_t>(el.mnpc[q])].size();
        const std::size_t c2 = at[static_cast<std::size_t>(el.mnpc[q + 1])].size();
        const int mode = c1 >= c2 ? 2 : 1;
        Word newcode = icode;
        const std::int64_t mst = find_wishbone_master(p, at, k, mode, icode, newcode);
        if (mst == 0) continue;  // no element on the master's side: left as it is
        g.master[static_cast<std::size_t>(k)] = mst;
        int wst = 0;
        SACWSB(k, {0, 0.0, newcode, mode, 0.0, 10}, g.nma, wa, p.lpu, wst);
        if (wst != 0) {
            message_line(p.lpu, "SAC_WISB_0");
            p.fail();
            return false;
        }
    }
    return true;
}

// The head of a listing of the conversions: three empty lines and TITLE
// between rules.
void listing_head(SacsInput& in, int lpu, std::string_view title) {
    for (int k = 0; k < 3; ++k) out(in, lpu, "");
    out(in, lpu, "  --------------------------------------------------");
    out(in, lpu, title);
    out(in, lpu, "  --------------------------------------------------");
    out(in, lpu, "");
}

// The element id of element E as the listings write it.
std::string listed_id(const Elements& el, std::int64_t e) {
    return "  " + int_field(el.melex[static_cast<std::size_t>(e - 1)], 10) + std::string(10, ' ');
}

// The wishbones: found, turned into springs when WISH, listed (a failure
// prints as SAC_WISB_0).
bool convert_and_list_wishbones(MemberPass& p, Growth& g, bool wish) {
    if (g.nwish == 0) {
        if (p.lto != 0 && p.lpu > 0) listing_head(p.in, p.lpu, "      no  W i s h B o n e  E l m e n t s            ");
        return true;
    }
    g.master.assign(static_cast<std::size_t>(g.nel0 + 1), 0);
    for (std::int64_t e = 1; e <= g.nel0; ++e)
        if (is_wishbone(p, e)) g.master[static_cast<std::size_t>(e)] = -1;
    if (wish && !convert_wishbones(p, g)) return false;
    if (p.lpu > 0) {
        listing_head(p.in, p.lpu, "          W i s h B o n e  E l m e n t s            ");
        out(p.in, p.lpu, "      ElemID                                        ");
        for (std::int64_t e = 1; e <= g.nel0; ++e) {
            const std::int64_t ms = g.master[static_cast<std::size_t>(e)];
            if (ms == -1) out(p.in, p.lpu, listed_id(p.el, e) + " unprocessed");
            if (ms >= 1)
                out(p.in, p.lpu, listed_id(p.el, e) + " Processed. Master elem:" +
                               int_field(p.el.melex[static_cast<std::size_t>(ms - 1)], 10));
        }
    }
    return true;
}

// The questions of the hinge settings, as the terminal shows them.
constexpr std::string_view kIdQuestion = "Give Number to add to IDs /330 000/ ";
constexpr std::string_view kFixedQuestion = "Stiffness for fixed    DOFs /0:def/ ";
constexpr std::string_view kReleasedQuestion = "Stiffness for released DOFs /0:def/ ";

// The id offset of the hinge settings as answered at the terminal (empty
// when the defaults were taken), for a refusal of the ids it makes.
struct IdAnswer {
    std::string text;
};

// A refused answer at a hinge question: the question, the answer and WHY
// on the print unit, and the pass's failure. The fault is in no card, so
// the terminal's report of the failure names no line of the deck.
bool refuse_answer(MemberPass& p, std::string_view question, std::string_view answer, std::string_view why) {
    refuse_answer_line(p.in, p.lpu, question, answer, why);
    p.fail();
    return false;
}

// The settings of the hinge elements: the defaults, or the three answers
// at the terminal when the user declines them. An answer that is no finite
// number, an id offset that is no whole number from 0 to the largest id,
// and a stiffness below zero (0 takes the default) are refused.
bool hinge_settings(MemberPass& p, HingeSettings& hs, IdAnswer& id_answer) {
    hs.idadd = 330'000;
    hs.spring_type = elt::kZeroLengthSpring;
    if (static_cast<std::int64_t>(p.lti) * p.lto < 1) return true;
    unit_write_text(p.lto, " Use default data for Hinge Elem /y/  ");
    std::string answer;
    if (unit_read_line(p.lti, answer) != 0) answer.clear();
    const char a = answer.empty() ? ' ' : answer[0];
    if (a == 'Y' || a == 'y' || a == ' ') return true;
    const std::string_view questions[3] = {kIdQuestion, kFixedQuestion, kReleasedQuestion};
    double values[3] = {330'000.0, 0.0, 0.0};
    for (int q = 0; q < 3; ++q) {
        const std::string_view question = questions[q];
        std::string shown = " ";
        shown.append(question);
        unit_write_text(p.lto, shown);
        if (unit_read_line(p.lti, answer) != 0) answer.clear();
        if (is_blank(answer.substr(0, std::min<std::size_t>(answer.size(), 3)))) continue;
        const std::string t(trimmed(answer));
        double v = 0;
        if (!decimal_value(t, v)) return refuse_answer(p, question, t, "not a finite decimal number");
        if (q == 0) {
            // An id offset is never rounded: 2.5 is refused.
            if (v != std::floor(v)) return refuse_answer(p, question, t, "an id offset is a whole number");
            if (v < 0 || v >= static_cast<double>(ids::kLargestId))
                return refuse_answer(p, question, t,
                                     "an id offset is a whole number from 0 to " + std::to_string(ids::kLargestId - 1) +
                                         " (ids run to " + std::to_string(ids::kLargestId) +
                                         ", the largest the written files hold)");
            id_answer.text = t;
        } else if (v < 0) {
            return refuse_answer(p, question, t, "a stiffness below zero (0 takes the default)");
        }
        values[q] = v;
    }
    hs.idadd = static_cast<std::int64_t>(values[0]);
    hs.hingstif = values[1];
    hs.rlsstiff = values[2];
    return true;
}

// The pass's arrays and the grown tables as the model growth sees them.
GrowthArrays growth_view(MemberPass& p, Growth& g) {
    Elements& el = p.el;
    GrowthArrays ga;
    ga.mnpex = ints(p.nodes.mnpex);
    ga.nboun = ints(p.nodes.nboun);
    ga.tcoord = reals(p.nodes.tcoord);
    ga.melex = ints(el.melex);
    ga.meltyp = ints(el.meltyp);
    ga.melmat = ints(el.melmat);
    ga.melgeo = ints(el.melgeo);
    ga.melloc = ints(el.melloc);
    ga.melecc = ints(el.melecc);
    ga.melfix = ints(el.melfix);
    ga.mpmnpc = ints(el.mpmnpc);
    ga.mnpc = ints(el.mnpc);
    ga.meltrans = ints(g.meltrans);
    ga.mexgeo = ints(g.mexgeo);
    ga.mgetyp = ints(g.mgetyp);
    ga.tcrgeo = reals(g.tcrgeo);
    ga.mxgepr = g.mxgepr;
    ga.mexmat = ints(g.mexmat);
    ga.matyp = ints(g.matyp);
    ga.tmapa = reals(g.tmapa);
    ga.mxmapr = g.mxmapr;
    ga.ecc = reals(g.eccw);
    ga.element_ints.push_back({"MELFLD", ints(el.melfld), 1});
    return ga;
}

// The released ends of the beams replaced by hinge elements, as far as the
// tables have room; N grows with what is made. False on a failure.
bool SAC_H2E(MemberPass& p, Growth& g, const HingeSettings& hs, ModelCounts& n) {
    const Elements& el = p.el;
    const GrowthArrays ga = growth_view(p, g);
    BearingIndex bearings(ga, n.nma);
    const StiffnessPairs pairs;
    std::int64_t left = 0;
    for (std::int64_t q = 1; q <= g.nel0; ++q) {
        const std::size_t k = first_node(el, q);
        if (!is_beam(el, q)) continue;
        if (end_codes(el, q) == kBothConnected) continue;
        if (left > 0 || n.nel + 2 > kMaxElements || n.nnp + 2 > kMaxNodes || n.nma + 2 > kMaxMaterials) {
            ++left;
            continue;
        }
        if (p.lpu >= 1) {
            const std::string id = listed_id(el, q);
            if (el.melfix[k + 1] == fix::kConnected)
                out(p.in, p.lpu, id + " Hinge Element  is  inserted in End-1");
            else if (el.melfix[k] == fix::kConnected)
                out(p.in, p.lpu, id + " Hinge Element  is  inserted in End-2");
            else
                out(p.in, p.lpu, id + " Hinge Elements are inserted in both ends");
        }
        int hst = 0;
        HingeBeam beam;
        beam.kind = 10;
        hinge_to_spring(q, hs, beam, n, ga, bearings, pairs, p.lpu, hst);
        if (hst != 0) {
            message_line(p.lpu, "SAC_H2E");
            p.fail();
            return false;
        }
    }
    if (left > 0) {
        const std::string w = "   Warning: room for no more hinge elements; " + std::to_string(left) +
                              " beam(s) keep their releases";
        out(p.in, p.lto, w);
        out(p.in, p.lpu, w);
    }
    const std::string made = "   " + int_field(n.nel - g.nel0, 6) + " number of hing-elem generated  ";
    for (const int u : {p.lto, p.lpu}) {
        if (u < 1) continue;
        for (int k = 0; k < 3; ++k) out(p.in, u, "");
        out(p.in, u, made);
        for (int k = 0; k < 3; ++k) out(p.in, u, "");
    }
    return true;
}

// The hinge question, and the hinges when the answer is yes.
bool hinges(MemberPass& p, Growth& g, ModelCounts& n) {
    if (!reader_question("Replace BEAMHING with Hinge Elem  ?  ", true, p.lti, p.lto)) return true;
    if (p.lpu >= 1) {
        listing_head(p.in, p.lpu, "          Z e r o   L e n g t h  H i n g e  E l e m.");
        out(p.in, p.lpu, "      ElemID                                        ");
    }
    HingeSettings hs;
    IdAnswer id_answer;
    const ModelCounts before = n;
    if (!hinge_settings(p, hs, id_answer) || !SAC_H2E(p, g, hs, n)) return false;
    // What was made is numbered from the id offset on: node, element and
    // material k of the grown model takes the offset + k.
    std::int64_t last = 0;
    if (n.nnp > before.nnp) last = std::max(last, n.nnp);
    if (n.nel > before.nel) last = std::max(last, n.nel);
    if (n.nma > before.nma) last = std::max(last, n.nma);
    if (last == 0 || hs.idadd + last <= ids::kLargestId) return true;
    return refuse_answer(p, kIdQuestion, id_answer.text.empty() ? std::to_string(hs.idadd) : id_answer.text,
                         "the hinge elements would take ids up to " + std::to_string(hs.idadd + last) + ", beyond " +
                             std::to_string(ids::kLargestId) + ", the largest the written files hold");
}

// The widened tables cut to what is used, repeated ids renumbered, and the
// materials of the private model replaced by the grown ones.
bool trim(MemberPass& p, Growth& g, const ModelCounts& n) {
    Elements& el = p.el;
    const auto nelv = static_cast<std::size_t>(n.nel);
    for (auto* v : {&el.melex, &el.meltyp, &el.melmat, &el.melgeo, &el.melloc, &el.melfld}) v->resize(nelv);
    el.mpmnpc.resize(nelv + 1);
    const auto nwn = static_cast<std::size_t>(el.mpmnpc.back() - 1);
    for (auto* v : {&el.mnpc, &el.melecc, &el.melfix}) v->resize(nwn);
    g.meltrans.resize(nelv);
    p.nodes.nnp = n.nnp;
    p.nodes.mnpex.resize(static_cast<std::size_t>(n.nnp));
    p.nodes.tcoord.resize(static_cast<std::size_t>(3 * n.nnp));
    p.nodes.nboun.resize(static_cast<std::size_t>(6 * n.nnp));
    g.mexmat.resize(static_cast<std::size_t>(g.nma));
    g.matyp.resize(static_cast<std::size_t>(g.nma));
    g.tmapa.resize(static_cast<std::size_t>(g.nma * g.mxmapr));
    p.d.parent.resize(nelv, 0);
    p.d.el_group.resize(nelv, 0);
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(el.ecc.size()); ++k)
        for (std::size_t c = 0; c < 3; ++c)
            el.ecc[static_cast<std::size_t>(k)][c] = g.eccw[static_cast<std::size_t>(9 * k) + c];
    int nst = 0;
    if (n.nel > g.nel0) {
        NUMOCC(ints(p.nodes.mnpex), n.nnp, -1, p.lpu, nst);
        NUMOCC(ints(el.melex), n.nel, -1, p.lpu, nst);
    }
    if (g.nma > g.nma0) NUMOCC(ints(g.mexmat), g.nma, -1, p.lpu, nst);
    if (nst != 0) {
        p.fail();
        return false;
    }
    el.ids.clear();
    if (g.nma <= g.nma0) return true;
    // The materials of the private model, grown.
    const Model& m = p.m;
    m.release(arr::TMAPA);
    m.release(arr::MATYP);
    m.release(arr::MEXMAT);
    const IntArray b1 = m.book(arr::MEXMAT, g.nma, "STRU");
    const IntArray b2 = m.book(arr::MATYP, g.nma, "STRU");
    const RealView b3 = m.book(arr::TMAPA, g.nma * g.mxmapr, "STRU");
    if (p.st == 0) {
        std::copy(g.mexmat.begin(), g.mexmat.end(), b1.begin());
        std::copy(g.matyp.begin(), g.matyp.end(), b2.begin());
        for (std::size_t k = 0; k < g.tmapa.size(); ++k) b3.set(static_cast<std::int64_t>(k) + 1, g.tmapa[k]);
    }
    m.put(prm::NMA, g.nma);
    if (p.st == 0) return true;
    p.fail();
    return false;
}

}  // namespace

bool wishbones_and_hinges(MemberPass& p) {
    Growth g;
    g.nma0 = p.m.count(prm::NMA);
    g.nma = g.nma0;
    for (std::int64_t e = 1; e <= p.el.nel(); ++e) {
        if (is_wishbone(p, e)) ++g.nwish;
        if (is_beam(p.el, e) && end_codes(p.el, e) != kBothConnected) ++g.nrel;
    }
    g.nel0 = p.el.nel();
    const bool wish = reader_question("Process WishBone elements         ?  ", true, p.lti, p.lto);
    g.any = g.nwish > 0 || g.nrel > 0;
    g.mxgepr = p.m.count(prm::MXGEPR);
    g.mxmapr = p.m.count(prm::MXMAPR);
    if (!grow(p, g) || !convert_and_list_wishbones(p, g, wish)) return false;
    ModelCounts n{p.nodes.nnp, g.nel0, static_cast<std::int64_t>(g.mgetyp.size()), g.nma};
    if (!hinges(p, g, n)) return false;
    g.nma = n.nma;
    if (g.any && !trim(p, g, n)) return false;
    p.el.meltrans = std::move(g.meltrans);
    return true;
}

}  // namespace sacs
}  // namespace korvane
