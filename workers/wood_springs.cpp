#include "workers/wood_springs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/section_properties.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

using Point = std::array<double, 3>;

constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kStiff = 1.0e10;

Point node_at(const GrowthArrays& a, std::int64_t k) {
    return {a.tcoord[3 * (k - 1) + 1], a.tcoord[3 * (k - 1) + 2], a.tcoord[3 * (k - 1) + 3]};
}

double material_word(const GrowthArrays& a, std::int64_t m, std::int64_t w) {
    return a.tmapa[(m - 1) * a.mxmapr + w];
}
void set_material_word(const GrowthArrays& a, std::int64_t m, std::int64_t w, double v) {
    a.tmapa.set((m - 1) * a.mxmapr + w, v);
}

Word material_type(const GrowthArrays& a, std::int64_t m) {
    return m >= 1 && m <= ssize_of(a.matyp) ? iw_at(a.matyp, m) : 0;
}

// The far node of element E from NODE (its other node of two).
Word far_node(const GrowthArrays& a, std::int64_t e, Word node) {
    const NodeSpan s = element_nodes(a, e);
    if (s.count < 2) return 0;
    const Word n1 = iw_at(a.mnpc, s.first), n2 = iw_at(a.mnpc, s.first + 1);
    return n1 == node ? n2 : n1;
}

// One pair (material M, geometry G).
// Printed as mod_0411.
void wood_pair_materials(std::int64_t mat, std::int64_t geo, const GrowthArrays& a, ModelCounts& n,
                         std::vector<Word>& processed, std::int64_t iwodspri, WoodSprings& springs, int lpu,
                         int& ierr) {
    const auto failed = [&] { fail_message(lpu, "mod_0411", ierr); };
    double v = material_word(a, mat, 6);
    if (v < 1.0e-9) v = 1.0;
    std::int64_t f = 0;
    if (std::find(processed.begin(), processed.end(), static_cast<Word>(mat)) == processed.end()) {
        std::array<double, 5> words{};
        for (int w = 1; w <= 5; ++w) words[static_cast<std::size_t>(w - 1)] = material_word(a, mat, w);
        f = append_material(a, n, mat::kElastic, words, kWoodIdOffset, lpu);
        if (f == 0) return failed();
        processed.push_back(static_cast<Word>(mat));
    } else {
        f = std::llround(material_word(a, mat, 11));
    }
    const double strength = material_word(a, mat, 3);
    const Word type = geo >= 1 && geo <= ssize_of(a.mgetyp) ? iw_at(a.mgetyp, geo) : 0;
    if (type != geo::kPipe && type != geo::kIProfile && type != geo::kBox) {
        detail_line(lpu, "   Wood beam geometry not pipe, I/H or box: ",
                    geo >= 1 && geo <= ssize_of(a.mexgeo) ? iw_at(a.mexgeo, geo) : geo);
        return failed();
    }
    const RealView row = a.tcrgeo.from((geo - 1) * a.mxgepr + 1).first(a.mxgepr);
    std::array<double, 60> prop{};
    int st = 0;
    GEO2CR(row, RealView(std::span<double>(prop)), type, lpu, st);
    if (st != 0) return failed();
    const double h1 = type == geo::kPipe ? row[2] : row[1];
    const double h2 = type == geo::kPipe ? row[2] : row[5];
    const std::array<double, 6> p{strength * prop[0],          strength / kSqrt3 * prop[6],
                                  strength / kSqrt3 * prop[7], strength / kSqrt3 * prop[8],
                                  strength * prop[2] / (0.5 * h1), strength * prop[3] / (0.5 * h2)};
    const std::array<double, 6> k1{kStiff, kStiff, kStiff, kStiff, kStiff, kStiff};
    const std::array<double, 6> k2{kStiff, kStiff, kStiff, kStiff, kStiff / 1.0e6, kStiff / 1.0e6};
    if (iwodspri != 1 && iwodspri != 2) {
        detail_line(lpu, "   Illegal wood spring option iWodSpri    : ", iwodspri);
        return failed();
    }
    const std::int64_t q = n.nma + 1;
    if (iwodspri == 1)
        WODCRV(a, n, p, k1, 1.0, lpu, st);
    else
        WODPLS(a, n, p, k1, lpu, st);
    const std::int64_t w = n.nma + 1;
    if (st == 0) {
        if (iwodspri == 1)
            WODCRV(a, n, p, k2, v, lpu, st);
        else
            WODPLS(a, n, p, k2, lpu, st);
    }
    if (st != 0) return failed();
    set_material_word(a, mat, 11, static_cast<double>(f));
    set_material_word(a, mat, 12, static_cast<double>(q));
    set_material_word(a, mat, 13, static_cast<double>(w));
    springs = {static_cast<Word>(q), static_cast<Word>(w)};
}

// Element E's node entry J (0 or 1) moved from OLD to NEW in the index.
void move_end(const GrowthArrays& a, NodeBeams& beams, std::int64_t e, std::int64_t j, Word now) {
    const NodeSpan s = element_nodes(a, e);
    const Word old = iw_at(a.mnpc, s.first + j);
    if (old == now) return;
    beams.remove(old, static_cast<Word>(e));
    beams.add(now, static_cast<Word>(e));
    iw_at(a.mnpc, s.first + j) = now;
}

// The end codes of beam IEL: 0 no spring, 2 set 2, 3 set 1.
std::array<int, 2> wood_beam_end_codes(std::int64_t iel, Word n1, Word n2, const GrowthArrays& a,
                                       const NodeBeams& beams) {
    std::array<int, 2> codes{};
    const Word ends[2] = {n1, n2};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<Word>& list = beams.at(ends[k]);
        if (list.size() == 1) {
            codes[k] = 0;
        } else if (list.size() == 2) {
            const Word b = list[0] != iel ? list[0] : list[1];
            const double angle = beam_angle_at_node(iel, ends[k], a, beams);
            const Word t = material_type(a, iw_at(a.melmat, b));
            codes[k] = t == mat::kReference || t == mat::kPlasticSpring ? 0 : angle > 170.0 ? 3 : 2;
        } else {
            codes[k] = 2;
        }
    }
    return codes;
}

// The spring sets of every element: those of each (section, material) pair
// and the pair of each element.
struct WoodPairSprings {
    std::span<const WoodSprings> of_pair{};  // the two spring sets of each pair
    ConstIntArray melprp{};                  // the pair of each element (1 .. the pairs)
};

// One wood beam E with its spring sets from BY_PAIR; MELMOD (empty when the
// model has none) is copied to the new half, which is added to HALVES.
// Printed as MOD_0420.
void split_wood_beam(std::int64_t e, const GrowthArrays& a, ModelCounts& n, NodeBeams& beams,
                     const WoodPairSprings& by_pair, IntArray melmod, std::vector<std::pair<Word, Word>>& halves,
                     int lpu, int& ierr) {
    const std::span<const WoodSprings> springs = by_pair.of_pair;
    const ConstIntArray melprp = by_pair.melprp;
    const auto failed = [&] { fail_message(lpu, "MOD_0420", ierr); };
    const NodeSpan s = element_nodes(a, e);
    if (s.count < 2) return failed();
    const Word n1 = iw_at(a.mnpc, s.first), n2 = iw_at(a.mnpc, s.first + 1);
    const Point x1 = node_at(a, n1), x2 = node_at(a, n2);
    const double len = std::sqrt((x2[0] - x1[0]) * (x2[0] - x1[0]) + (x2[1] - x1[1]) * (x2[1] - x1[1]) +
                                 (x2[2] - x1[2]) * (x2[2] - x1[2]));
    if (len < 1.0e-12) {
        fmt::LineBuilder().text(" Skipping Zero length elem:").i(iw_at(a.melex, e), 12).write(kTerminalOut);
        return;
    }
    const Word mat = iw_at(a.melmat, e);
    if (material_type(a, mat) != mat::kWood) return failed();
    const std::array<int, 2> codes = wood_beam_end_codes(e, n1, n2, a, beams);
    const Word o = static_cast<Word>(std::llround(material_word(a, mat, 11)));
    const Word pair = iw_at(melprp, e);
    if (pair < 1 || pair > static_cast<Word>(springs.size())) return failed();
    const WoodSprings sets = springs[static_cast<std::size_t>(pair - 1)];
    const auto spring_material = [&](int code) { return code == 3 ? sets.stiff : sets.soft; };
    const Point mid{(x1[0] + x2[0]) / 2.0, (x1[1] + x2[1]) / 2.0, (x1[2] + x2[2]) / 2.0};
    Word na = n1, nd = n2;
    if (codes[0] != 0) {
        na = static_cast<Word>(append_node(a, n, x1, kWoodIdOffset, lpu));
        if (na == 0) return failed();
    }
    const auto nb = static_cast<Word>(append_node(a, n, mid, kWoodIdOffset, lpu));
    const auto nc = static_cast<Word>(append_node(a, n, mid, kWoodIdOffset, lpu));
    if (nb == 0 || nc == 0) return failed();
    if (codes[1] != 0) {
        nd = static_cast<Word>(append_node(a, n, x2, kWoodIdOffset, lpu));
        if (nd == 0) return failed();
    }
    // The first half: A (or N1) to B; end 2's eccentricity and fixation go
    // to the second half.
    move_end(a, beams, e, 0, na);
    move_end(a, beams, e, 1, nb);
    const Word ecc2 = iw_at(a.melecc, s.first + 1), fix2 = iw_at(a.melfix, s.first + 1);
    iw_at(a.melecc, s.first + 1) = 0;
    iw_at(a.melfix, s.first + 1) = fix::kConnected;
    iw_at(a.melmat, e) = o;
    NewElement half;
    half.type = elt::kBeam;
    half.n1 = nc;
    half.n2 = nd;
    half.mat = o;
    half.geo = iw_at(a.melgeo, e);
    half.loc = a.melloc.empty() ? 0 : iw_at(a.melloc, e);
    half.trans = 0;
    const std::int64_t h = append_element(a, n, half, kWoodIdOffset, lpu);
    if (h == 0) return failed();
    const NodeSpan hs = element_nodes(a, h);
    iw_at(a.melecc, hs.first + 1) = ecc2;
    iw_at(a.melfix, hs.first + 1) = fix2;
    if (!melmod.empty()) iw_at(melmod, h) = iw_at(melmod, e);
    beams.add(nc, static_cast<Word>(h));
    beams.add(nd, static_cast<Word>(h));
    halves.emplace_back(static_cast<Word>(e), static_cast<Word>(h));
    const auto spring = [&](Word p, Word q, Word material, Word trans) {
        NewElement sp;
        sp.type = elt::kZeroLengthSpring;
        sp.n1 = p;
        sp.n2 = q;
        sp.mat = material;
        sp.geo = iw_at(a.melgeo, e);
        sp.loc = 0;
        sp.trans = trans;
        return append_element(a, n, sp, kWoodIdOffset, lpu) != 0;
    };
    if (codes[0] != 0 && !spring(n1, na, spring_material(codes[0]), -2)) return failed();
    if (!spring(nb, nc, sets.stiff, -1)) return failed();
    if (codes[1] != 0 && !spring(nd, n2, spring_material(codes[1]), -1)) return failed();
}

void report(std::string_view text, std::int64_t v) { fmt::LineBuilder().text(text).i(v, 6).write(kTerminalOut); }

}  // namespace

void UNQPAI(std::int64_t n, ConstIntArray melgeo, ConstIntArray melmat, std::vector<std::array<Word, 2>>& pairs,
            IntArray ipair) {
    std::fill(ipair.begin(), ipair.begin() + std::min(n, ssize_of(ipair)), Word{0});
    std::unordered_map<std::uint64_t, Word> found;
    for (std::int64_t e = 1; e <= n; ++e) {
        const Word g = iw_at(melgeo, e), m = iw_at(melmat, e);
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(g)) << 32) |
                                  static_cast<std::uint32_t>(m);
        const auto [it, fresh] = found.try_emplace(key, static_cast<Word>(pairs.size() + 1));
        if (fresh) pairs.push_back({g, m});
        iw_at(ipair, e) = it->second;
    }
}

void EXPLOP(const std::vector<std::array<Word, 2>>& pairs, const GrowthArrays& a, ModelCounts& n,
            std::vector<Word>& processed, std::int64_t iwodspri, std::vector<WoodSprings>& springs, int lpu,
            int& ierr) {
    springs.assign(pairs.size(), {});
    bool any_failed = false;
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        const Word g = pairs[p][0], m = pairs[p][1];
        if (material_type(a, m) != mat::kWood) continue;
        int st = 0;
        wood_pair_materials(m, g, a, n, processed, iwodspri, springs[p], lpu, st);
        any_failed = any_failed || st != 0;
    }
    if (any_failed) ierr = -1;
}

void WODCRV(const GrowthArrays& a, ModelCounts& n, const std::array<double, 6>& p, const std::array<double, 6>& k,
            double r, int lpu, int& ierr) {
    const std::int64_t ref = n.nma + 1;
    std::array<double, 6> members{};
    for (int j = 0; j < 6; ++j) members[static_cast<std::size_t>(j)] = static_cast<double>(ref + j + 1);
    if (append_material(a, n, mat::kReference, members, kWoodIdOffset, lpu) == 0) {
        ierr = -1;
        return;
    }
    for (std::size_t j = 0; j < 6; ++j) {
        const double d = p[j] / k[j];
        const double top = j == 0 ? p[j] * r : p[j];
        std::array<double, 24> w{};
        w[0] = 2.0;
        w[7] = 8.0;
        const std::array<std::array<double, 2>, 8> points{{{0.0, -(100.0 * d + 1.0)},
                                                           {0.0, -100.0 * d},
                                                           {-p[j], -10.0 * d},
                                                           {-p[j], -d},
                                                           {top, d},
                                                           {top, 10.0 * d},
                                                           {0.0, 100.0 * d},
                                                           {0.0, 100.0 * d + 1.0}}};
        for (std::size_t i = 0; i < 8; ++i) {
            w[8 + 2 * i] = points[i][0];
            w[9 + 2 * i] = points[i][1];
        }
        if (append_material(a, n, mat::kCurve, w, kWoodIdOffset, lpu) == 0) {
            ierr = -1;
            return;
        }
    }
}

void WODPLS(const GrowthArrays& a, ModelCounts& n, const std::array<double, 6>& p, const std::array<double, 6>& k,
            int lpu, int& ierr) {
    std::array<double, 20> w{};
    w[0] = 3.0;
    w[1] = (k[1] + k[2] + k[3]) / 3.0;
    const std::size_t dofs[3] = {0, 4, 5};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t j = dofs[i];
        const double d = p[j] / k[j];
        const std::array<double, 6> six{static_cast<double>(j + 1), d, p[j], 10.0 * d, 1.02 * p[j], 100.0 * d};
        std::copy(six.begin(), six.end(), w.begin() + 2 + 6 * static_cast<std::ptrdiff_t>(i));
    }
    if (append_material(a, n, mat::kPlasticSpring, w, kWoodIdOffset, lpu) == 0) ierr = -1;
}

NodeBeams::NodeBeams(const GrowthArrays& a, std::int64_t nel, std::int64_t rooms)
    : lists_(static_cast<std::size_t>(std::max<std::int64_t>(rooms, 0) + 1)) {
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kBeam) continue;
        const NodeSpan s = element_nodes(a, e);
        for (std::int64_t j = 0; j < s.count; ++j) {
            const Word node = iw_at(a.mnpc, s.first + j);
            if (node >= 1 && node < static_cast<Word>(lists_.size())) add(node, static_cast<Word>(e));
        }
    }
}

void NodeBeams::remove(Word node, Word e) {
    std::vector<Word>& l = lists_[static_cast<std::size_t>(node)];
    const auto it = std::find(l.begin(), l.end(), e);
    if (it != l.end()) l.erase(it);
}

double beam_angle_at_node(std::int64_t iel, Word node, const GrowthArrays& a, const NodeBeams& beams) {
    const std::vector<Word>& list = beams.at(node);
    if (list.size() != 2) return -999.9;
    const Word b = list[0] != iel ? list[0] : list[1];
    const Point x = node_at(a, node), x1 = node_at(a, far_node(a, iel, node)), x2 = node_at(a, far_node(a, b, node));
    Point u{x1[0] - x[0], x1[1] - x[1], x1[2] - x[2]}, w{x2[0] - x[0], x2[1] - x[1], x2[2] - x[2]};
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (lu * lw <= 1.0e-7) return 999.9;
    int st = 0;
    const double angle = VECANG(RealView(std::span<double>(u)), RealView(std::span<double>(w)), st);
    return angle * 57.29578;
}

void generate_wood_springs(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_message(lpu, "Wood00", ierr); };
    ModelCounts n;
    n.nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    n.nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    n.nge = m.count(prm::NGE);
    n.nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const std::int64_t iwodspri = m.count(prm::iWodSpri);
    if (!m.ok()) return failed();
    const ModelCounts before = n;
    if (!m.booked(arr::MELPRP)) m.book(arr::MELPRP, std::max<std::int64_t>(n.nel, 1), "STRU");
    if (!m.ok()) return failed();
    std::vector<std::pair<Word, Word>> halves;
    {
        const GrowthArrays a = growth_arrays(m);
        const IntArray melprp = m.writable(arr::MELPRP);
        const IntArray melmod = m.booked(arr::MELMOD) ? m.writable(arr::MELMOD) : IntArray();
        if (!m.ok() || ssize_of(melprp) < n.nel) return failed();
        std::vector<std::array<Word, 2>> pairs;
        UNQPAI(n.nel, a.melgeo, a.melmat, pairs, melprp);
        std::vector<Word> processed;
        std::vector<WoodSprings> springs;
        EXPLOP(pairs, a, n, processed, iwodspri, springs, lpu, st);
        if (st != 0) return failed();
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, "");
        report(" NMA     : ", ssize_of(a.mexmat));
        report(" IMA     : ", n.nma);
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, "");
        NodeBeams beams(a, before.nel, ssize_of(a.mnpex));
        for (std::int64_t e = 1; e <= before.nel; ++e) {
            if (iw_at(a.meltyp, e) != elt::kBeam || material_type(a, iw_at(a.melmat, e)) != 29) continue;
            split_wood_beam(e, a, n, beams, {springs, melprp}, melmod, halves, lpu, st);
            if (st != 0) return failed();
        }
        m.put(prm::NEL, n.nel);
        m.put(prm::NNP, n.nnp);
        m.put(prm::NMA, n.nma);
        m.put(prm::NWMNPC, iw_at(a.mpmnpc, n.nel + 1) - 1);
        if (!m.ok()) return failed();
        unit_write_line(kTerminalOut, "");
        unit_write_line(kTerminalOut, " Wood00        ");
        report(" Elem on input : ", before.nel);
        report(" New size      : ", n.nel);
        report(" NelSize       : ", ssize_of(a.melex));
        unit_write_line(kTerminalOut, "");
        report(" NNP  on input : ", before.nnp);
        report(" New size      : ", n.nnp);
        report(" NnpSize       : ", ssize_of(a.mnpex));
        renumber_repeated_ids(a, n, lpu, st);
        if (st != 0) return failed();
    }
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    relayout_temperatures(m, before.nel, n.nel);
    if (!m.ok()) return failed();
    // A distributed load (q1, q2) of a cut beam: (q1, qm) on its first half,
    // (qm, q2) on its second, qm the mean.
    if (nldcs > 0 && m.booked(arr::DISLOA) && !halves.empty()) {
        const RealView disloa = m.writable(arr::DISLOA);
        if (!m.ok() || disloa.size() < 6 * n.nel * nldcs) return failed();
        for (std::int64_t c = 0; c < nldcs; ++c) {
            for (const auto& [e, h] : halves) {
                const std::int64_t be = 6 * (c * n.nel + e - 1), bh = 6 * (c * n.nel + h - 1);
                for (int j = 1; j <= 3; ++j) {
                    const double q1 = disloa[be + j], q2 = disloa[be + j + 3];
                    const double qm = (q1 + q2) / 2.0;
                    disloa.set(be + j + 3, qm);
                    disloa.set(bh + j, qm);
                    disloa.set(bh + j + 3, q2);
                }
            }
        }
    }
}

}  // namespace korvane
