#include "foreign/sacs_loads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "foreign/member_load_kernels.h"
#include "foreign/sacs_cards.h"
#include "foreign/sacs_support.h"
#include "foreign/sacs_weights.h"
#include "workers/member_loads.h"

namespace korvane {
using fmt::int_field;
using fmt::fixed_field;
using fmt::exp_field;

using sacs::CardFields;
using sacs::card_joint_node;
using sacs::card_member;
using sacs::case_cards;
using sacs::CaseHeader;
using sacs::dead_gravity;
using sacs::MemberFinder;
using sacs::read_case_header;
using sacs::out;
using sacs::routine_line;
using sacs::take_case_number;

void SAC_LoaTran1(std::int64_t iel, std::span<double, 6> f, ConstIntArray mnpc, ConstIntArray mpmnpc,
                  RealView tcoord, ConstIntArray melecc, RealView ecc, ConstIntArray melloc, RealView zloc, int lpu,
                  int& ierr) {
    std::array<double, 30> x{};
    std::array<double, 12> tb{};
    int st = 0;
    COOELM(iel, RealView(std::span<double>(x)), mnpc, mpmnpc, melecc, tcoord, ecc, 9, 10, lpu, st);
    if (st == 0) BTRAN1(iel, melloc, zloc, RealView(std::span<double>(x)), RealView(std::span<double>(tb)), lpu, st);
    for (std::size_t e = 0; e < 2 && st == 0; ++e) {
        std::array<double, 3> v{f[3 * e], f[3 * e + 1], f[3 * e + 2]};
        std::array<double, 3> y{};
        VECTRA(RealView(std::span<double>(tb)), RealView(std::span<double>(v)), RealView(std::span<double>(y)), 3, 3,
               1, 2, lpu, st);
        for (std::size_t k = 0; k < 3; ++k) f[3 * e + k] = v[k];
    }
    if (st != 0) {
        routine_line(lpu, "SAC_LoaTran1");
        --ierr;
    }
}

namespace {

constexpr std::string_view kHead = "   Error during read of *LOAD*   input: ";

void head(int lpu) {
    out(lpu, "");
    out(lpu, "");
    out(lpu, kHead);
}

}  // namespace

CaseLoadArrays book_case_loads(const Model& m, std::int64_t ncase) {
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    CaseLoadArrays a;
    a.mexloa = m.book(arr::MEXLOA, ncase, "STRU");
    a.icloty = m.book(arr::ICLOTY, 80 * ncase, "STRU");
    a.conloa = m.book(arr::CONLOA, 6 * nnp * ncase, "STRU");
    a.disloa = m.book(arr::DISLOA, 6 * nel * ncase, "STRU");
    m.book(arr::SURLOA, 6 * nel * ncase, "STRU");
    a.volmlo = m.book(arr::VOLMLO, 3 * ncase, "STRU");
    for (const ArrayName n : {ArrayName(arr::MEXLOA), ArrayName(arr::ICLOTY), ArrayName(arr::CONLOA),
                              ArrayName(arr::DISLOA), ArrayName(arr::SURLOA), ArrayName(arr::VOLMLO)})
        m.clear(n);
    a.elements = {m.array(arr::MNPC),   m.array(arr::MPMNPC), m.array(arr::MELECC), m.array(arr::MELLOC),
                  m.array(arr::TCOORD), m.array(arr::ECC),    m.array(arr::ZLOC),   {}};
    return a;
}

bool spread_member_load(const sacs::ReaderData& d, std::int32_t mb, bool member_axes, std::array<double, 6> fv,
                        const MemberLoadTarget& t, int lpu) {
    const std::int32_t e0 = d.member_first[static_cast<std::size_t>(mb)];
    const std::int32_t e1 = d.member_first[static_cast<std::size_t>(mb + 1)];
    if (member_axes) {
        if (e0 == e1) return false;
        int tst = 0;
        SAC_LoaTran1(d.member_elems[static_cast<std::size_t>(e0 - 1)], fv, t.mnpc, t.mpmnpc, t.tcoord, t.melecc,
                     t.ecc, t.melloc, t.zloc, lpu, tst);
        if (tst != 0) return false;
    }
    if (e0 >= e1) return true;
    for (double& x : fv) x *= 1000.0;
    std::array<double, 6> pts{};
    const auto& ends = d.member_ends[static_cast<std::size_t>(mb - 1)];
    std::copy(ends.begin(), ends.end(), pts.begin());
    const ConstIntArray list(d.member_elems.data() + e0 - 1, static_cast<std::size_t>(e1 - e0));
    int lst = 0;
    LOA_0114(RealView(std::span<double>(pts)), RealView(std::span<double>(fv)), static_cast<std::int64_t>(e1 - e0),
             list, t.mnpc, t.mpmnpc, t.tcoord, t.case_disloa, t.melecc, 9, t.ecc, 1, lpu, lst);
    return lst == 0;
}

void SAC_LOAD(sacs::ReaderData& d, IntArray iwx, RealView rwx, int lflag, int lu, int lto, int lpu, int& ierr) {
    if (lu < 1) return;
    constexpr std::string_view kRoutine = "SAC_LOAD";
    unit_rewind(lu);
    if (SACFNDCRD("WGHTCN", lu) == 1) {
        out(lto, "");
        out(lto, " WGHT cases found. Assumes StruCAD input");
        out(lto, "");
        int wst = 0;
        SAC_WGHT(d, iwx, rwx, lflag, lu, lto, lpu, wst);
        if (wst != 0) {
            routine_line(lpu, kRoutine);
            --ierr;
        }
        return;
    }
    int st = 0;
    const Model m(iwx, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t ncase = lflag != 0 ? SACCRDCNT("LOADCN", lu) : 0;
    const double grav = d.iunit == 1 ? 1.0 : static_cast<double>(9.81f);
    const CaseLoadArrays loads = book_case_loads(m, ncase);
    const IntArray mexloa = loads.mexloa, icloty = loads.icloty;
    const RealView conloa = loads.conloa, disloa = loads.disloa, volmlo = loads.volmlo;
    if (st != 0) {
        routine_line(lpu, kRoutine);
        --ierr;
        return;
    }
    std::int64_t ilc = 0;
    std::int64_t nlb = 0;
    std::vector<std::string> titles(static_cast<std::size_t>(ncase), std::string(72, ' '));
    if (lflag != 0) {
        // The cards of the file, read once; a step back is a step of the index.
        const std::vector<std::string> cards = case_cards(lu);
        const MemberFinder members(d.member_joints);
        std::unordered_set<std::int64_t> numbers;
        std::size_t i = 0;
        const std::size_t n = cards.size();
        auto failure = [&]() {
            routine_line(lpu, kRoutine);
            --ierr;
        };
        while (true) {
            while (i < n && (cards[i][0] == '*' || card_columns(cards[i], 1, 6) != "LOADCN")) ++i;
            if (i >= n) break;
            ++ilc;
            const std::string& lc = cards[i++];
            std::array<bool, 5> said{};  // wave, current, temperature, wind, moment
            const std::int64_t number = take_case_number(lc, ilc, numbers, "Loadcase", kHead, lpu);
            if (number == 0) {
                --ierr;
                return;
            }
            mexloa[static_cast<std::size_t>(ilc - 1)] = static_cast<Word>(number);
            if (lpu > 0) {
                unit_write_line(lpu, "");
                unit_write_line(lpu, "Decoding Load Case:" + int_field(ilc, 4) + " , ID =" + int_field(number, 5) +
                                         "  , Sacs ID: " + std::string(card_columns(lc, 1, 40)));
            }
            std::string last_axes = "\x01", last_kind = "\x01";
            // Header cards.
            const CaseHeader header = read_case_header(cards, i, "LOADLB", "LOADCN", "LOAD",
                                                       titles[static_cast<std::size_t>(ilc - 1)], nlb);
            if (header == CaseHeader::Dropped) {
                numbers.erase(number);
                mexloa[static_cast<std::size_t>(ilc - 1)] = 0;
                titles[static_cast<std::size_t>(ilc - 1)] = std::string(72, ' ');
                --ilc;
                continue;
            }
            if (header == CaseHeader::End) break;
            const std::int64_t cbase = 6 * nnp * (ilc - 1);
            auto not_decoded = [&](std::size_t kind) {
                static constexpr const char* kText[5] = {" ==> Wave Load NOT decoded for LoadCase: ",
                                                         " ==> Current   NOT decoded for LoadCase: ",
                                                         " ==> Temp      NOT decoded for LoadCase: ",
                                                         " ==> Wind Load NOT decoded for LoadCase: ",
                                                         " ==> MOMT Load NOT decoded for LoadCase: "};
                if (said[kind]) return;
                said[kind] = true;
                out(lto, kText[kind] + int_field(number, 6));
            };
            bool case_done = false;
            while (!case_done && i < n) {
                const std::string& c = cards[i++];
                if (c[0] == '*') continue;
                const std::string_view k4 = card_columns(c, 1, 4);
                if (card_columns(c, 1, 6) == "LOADCN") {
                    --i;
                    break;
                }
                if (k4 == "WAVE") { not_decoded(0); continue; }
                if (k4 == "CURR") { not_decoded(1); continue; }
                if (k4 == "TEMP") { not_decoded(2); continue; }
                if (k4 == "WIND") { not_decoded(3); continue; }
                if (k4 == "DEAD") {
                    if (!dead_gravity(c, cards, i, true, grav, volmlo, ilc)) break;
                    continue;
                }
                if (k4 != "LOAD") {
                    case_done = true;
                    break;
                }
                // A load card.
                char dirc = c[5];
                if (dirc >= 'a' && dirc <= 'z') dirc = static_cast<char>(dirc - 'a' + 'A');
                const std::string axes(card_columns(c, 61, 64));
                const std::string kind(card_columns(c, 66, 69));
                if (lpu > 0 && axes != last_axes && kind != last_kind) {
                    unit_write_line(lpu, std::string(25, ' ') + axes + "   " + kind);
                    last_axes = axes;
                    last_kind = kind;
                }
                CardFields fld(c);
                if (kind == "JOIN") {
                    const std::int64_t node = card_joint_node(c, d, nnp, "Loadcase", number, kHead, true, lpu);
                    if (node == 0) {
                        --ierr;
                        return;
                    }
                    const int starts[6] = {17, 24, 31, 38, 46, 53};
                    double v[6];
                    for (int k = 0; k < 6; ++k) v[k] = fld.real(starts[k], starts[k] + 6);
                    if (fld.bad()) {
                        fld.report(lpu, "*LOAD*");
                        failure();
                        return;
                    }
                    const std::int64_t row = cbase + 6 * (node - 1);
                    for (int k = 0; k < 6; ++k) conloa.set(row + k + 1, conloa[row + k + 1] + 1000.0 * v[k]);
                    continue;
                }
                if (kind != "CONC" && kind != "UNIF" && kind != "MOMT") continue;
                std::int64_t ida = 0, idb = 0;
                const std::int64_t mb = card_member(c, d.joints, members, number, lto, ida, idb);
                if (mb == 0) continue;
                if (!d.node_of_id.contains(ida) || !d.node_of_id.contains(idb)) {
                    head(lpu);
                    out(lpu, "   Nonexsisting  Member Nodes: " + int_field(ida, 10) + int_field(idb, 10));
                    out(lpu, "   Specified under Loadcase  : " + int_field(number, 10));
                    --ierr;
                    return;
                }
                const std::int64_t key = d.member_key[static_cast<std::size_t>(mb - 1)];
                const double len = d.member_length[static_cast<std::size_t>(mb - 1)];
                if (len < 1e-6) {
                    out(lto, "*** Too small length:" + exp_field(len, 11, 3, 0, 'E', nullptr) + " for element:" +
                                 int_field(10000 * ida + idb, 8));
                    continue;
                }
                std::array<double, 6> fv{};
                const int axis = dirc == 'X' ? 0 : dirc == 'Y' ? 1 : dirc == 'Z' ? 2 : -1;
                if (kind != "MOMT" && axis < 0) {
                    head(lpu);
                    out(lpu, "   Illegal Degree of Freedom : " + int_field(0, 10));
                    out(lpu, "   Specified for member      : " + int_field(key, 10));
                    out(lpu, "   Loadcase                  : " + int_field(number, 10));
                    --ierr;
                    return;
                }
                if (kind == "UNIF") {
                    const double a = fld.real(17, 23), w1 = fld.real(24, 30), b = fld.real(31, 37), w2 = fld.real(38, 44);
                    if (fld.bad()) {
                        fld.report(lpu, "*LOAD*");
                        failure();
                        return;
                    }
                    if (a > len) {
                        head(lpu);
                        out(lpu, "   Load starts beyond the member end : " + fixed_field(a, 12, 3));
                        out(lpu, "   Member length             : " + fixed_field(len, 12, 3));
                        out(lpu, "   Specified for member      : " + int_field(key, 10));
                        out(lpu, "   Loadcase                  : " + int_field(number, 10));
                        --ierr;
                        return;
                    }
                    const double x1 = a;
                    double x2 = b > 1e-6 ? a + b : len;
                    if (x2 > len) x2 = static_cast<double>(0.999999f) * len;
                    std::array<double, 3> p1{}, p2{}, f1{}, f2{};
                    p1[static_cast<std::size_t>(axis)] = w1;
                    p2[static_cast<std::size_t>(axis)] = w2;
                    int lst = 0;
                    LOA_0113(p1, p2, len, x1, x2 - x1, f1, f2, lpu, lst);
                    if (lst != 0) {
                        head(lpu);
                        out(lpu, "   Load Type                 : " + axes + " " + kind);
                        out(lpu, "   Loadcase  ID              : " + int_field(number, 10));
                        out(lpu, "   Member    ID              : " + int_field(key, 10));
                        --ierr;
                        return;
                    }
                    for (std::size_t k = 0; k < 3; ++k) {
                        fv[k] = f1[k];
                        fv[k + 3] = f2[k];
                    }
                } else if (kind == "CONC") {
                    const double a = fld.real(17, 23), pf = fld.real(24, 30);
                    if (fld.bad()) {
                        fld.report(lpu, "*LOAD*");
                        failure();
                        return;
                    }
                    std::array<double, 3> p{}, f1{}, f2{};
                    p[static_cast<std::size_t>(axis)] = pf;
                    int lst = 0;
                    LOA3DF(p, a, len, f1, f2, lpu, lst);
                    if (lst != 0) {
                        failure();
                        return;
                    }
                    for (std::size_t k = 0; k < 3; ++k) {
                        fv[k] = f1[k];
                        fv[k + 3] = f2[k];
                    }
                } else {
                    not_decoded(4);
                    continue;
                }
                if (!spread_member_load(d, mb, axes == "MEMB", fv,
                                        loads.elements.for_case(disloa.from(6 * nel * (ilc - 1) + 1)), lpu)) {
                    failure();
                    return;
                }
            }
        }
    }
    // End step.
    const std::string sum = "     " + int_field(ilc, 5) + " Load_Case(s) Decoded    ";
    for (const int u : {lto, lpu}) {
        out(u, "");
        out(u, sum);
        out(u, "");
    }
    if (nlb > 0) {
        std::vector<std::string> rows;
        for (std::int64_t c = 1; c <= ilc; ++c) {
            const std::string& t = titles[static_cast<std::size_t>(c - 1)];
            const std::string line = "Case:" + int_field(mexloa[static_cast<std::size_t>(c - 1)], 5) + "   " + t;
            out(lto, line);
            out(lpu, line);
            std::string r = t;
            r.resize(80, ' ');
            rows.push_back(r);
        }
        int cst = 0;
        if (ilc > 0) CH2INT(rows, icloty, 80, ilc, lpu, cst);
        for (int k = 0; k < 3; ++k) {
            out(lto, "");
            out(lpu, "");
        }
        if (cst != 0) {
            routine_line(lpu, kRoutine);
            --ierr;
            return;
        }
    }
    m.put(prm::NLDCS, ilc);
    if (st != 0) {
        routine_line(lpu, kRoutine);
        --ierr;
    }
}

}  // namespace korvane
