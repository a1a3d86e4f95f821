#include "workers/hinge_springs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/record_values.h"
#include "records/stored_record.h"
#include "workers/load_generation.h"

namespace korvane {
namespace {

constexpr std::int64_t kSlot = 22;      // hinge data per degree of freedom
constexpr std::int64_t kLoadSlot = 10;  // hinge-load data per degree of freedom
constexpr std::int64_t kMaxJointIds = 10000;

std::int64_t rounded(double v) { return record_int64(v); }

// The six digits of an end code, most significant first.
std::array<Word, 6> digits_of(Word code) {
    std::array<Word, 6> d{};
    int nd = 6;
    IDIGIT(IntArray(d), code, 2, nd);
    return d;
}

// The value k (1-based) of the hinge data of degree of freedom DOF: word
// k of its slot (word 1 the count).
double slot_word(std::span<const double> data, std::int64_t width, int dof, std::int64_t k) {
    const std::size_t at = static_cast<std::size_t>((dof - 1) * width + k - 1);
    return at < data.size() ? data[at] : 0.0;
}

// The id of element E for a message.
Word element_id(const GrowthArrays& a, std::int64_t e) {
    return e >= 1 && e <= ssize_of(a.melex) ? iw_at(a.melex, e) : 0;
}

// The place of node N.
std::array<double, 3> node_point(const GrowthArrays& a, Word n) {
    return {a.tcoord[3 * (n - 1) + 1], a.tcoord[3 * (n - 1) + 2], a.tcoord[3 * (n - 1) + 3]};
}

// The refusal of a hinge spring whose stiffness 1000 E A / L the material
// M (E its word 1) or the section (area AREA) of beam IEL cannot give: on
// the print file and the terminal, naming the member, the material or the
// section, and the value.
void no_stiffness(const GrowthArrays& a, std::int64_t iel, std::int64_t m, double e_mod, double area, int lpu) {
    const std::string member = "   Hinge spring of member " + std::to_string(element_id(a, iel)) + " not made: ";
    const std::string why =
        !(e_mod > 0.0) || !std::isfinite(e_mod)
            ? "its material " + std::to_string(iw_at(a.mexmat, m)) + " has E = " + shortest_number(e_mod)
            : "its section " + std::to_string(iw_at(a.mexgeo, iw_at(a.melgeo, iel))) + " has the area " +
                  shortest_number(area);
    tell_lines({"", member + why,
                "   The spring's stiffness 1000 E A / L needs E > 0 and A > 0, or a hinge stiffness given"},
               lpu);
}

}  // namespace

// ---- Bearing materials and stiffness pairs ----

BearingIndex::BearingIndex(const GrowthArrays& a, std::int64_t nma) {
    if (a.mxmapr < 7) return;
    nma = std::min({nma, ssize_of(a.matyp), a.tmapa.size() / a.mxmapr});
    for (std::int64_t m = 1; m <= nma; ++m)
        if (iw_at(a.matyp, m) == mat::kBearing) add(m, a.tmapa[(m - 1) * a.mxmapr + 2]);
}

std::int64_t BearingIndex::find(const GrowthArrays& a, const std::array<double, 7>& w) const {
    constexpr double kTol = 1.0e-6;
    std::int64_t best = 0;
    std::array<double, 7> words = w;
    const ConstRealView want(std::span<double>(words.data(), words.size()));
    for (auto it = by_stiffness_.lower_bound(w[1] - kTol); it != by_stiffness_.end() && it->first <= w[1] + kTol;
         ++it) {
        const std::int64_t m = it->second;
        if (best != 0 && m > best) continue;
        if (COOEQL(a.tmapa.from((m - 1) * a.mxmapr + 1), want, 7, kTol) == -1) best = m;
    }
    return best;
}

StiffnessPairs::StiffnessPairs(std::span<const std::pair<double, double>> pairs) {
    for (const auto& [x, y] : pairs) first_.try_emplace(rounded(x), y);
}

const double* StiffnessPairs::find(std::int64_t id) const {
    const auto it = first_.find(id);
    return it == first_.end() ? nullptr : &it->second;
}

// ---- H2EHLP, H2ENEW ----

void H2EHLP(std::array<double, 12>& stiff, const std::array<Word, 6>& d1, const std::array<Word, 6>& d2,
            const StiffnessPairs& pairs, std::span<const double> hinge_data) {
    if (pairs.empty() || hinge_data.empty()) return;
    for (int end = 0; end < 2; ++end) {
        const std::array<Word, 6>& d = end == 0 ? d1 : d2;
        for (int dof = 1; dof <= 6; ++dof) {
            if (d[static_cast<std::size_t>(dof - 1)] != 0) continue;
            if (rounded(slot_word(hinge_data, kSlot, dof, 1)) < 1) continue;
            const std::int64_t id = rounded(slot_word(hinge_data, kSlot, dof, 2));
            if (id == 0) continue;
            if (const double* s = pairs.find(id)) stiff[static_cast<std::size_t>(6 * end + dof - 1)] = *s;
        }
    }
}

std::int64_t H2ENEW(const std::array<Word, 6>& digits, double k, std::span<const double> hinge_data,
                    std::int64_t rlsmat, std::int64_t iel, ModelCounts& n, const GrowthArrays& a,
                    std::int64_t idadd, int lpu) {
    // The curves of their own of the released degrees of freedom, checked
    // before anything is made.
    std::array<std::vector<double>, 6> own;
    for (int dof = 1; dof <= 6; ++dof) {
        if (digits[static_cast<std::size_t>(dof - 1)] != 0) continue;
        const std::int64_t cnt = rounded(slot_word(hinge_data, kSlot, dof, 1));
        if (cnt <= 0) continue;
        if (cnt > kSlot - 1) {
            detail_line(lpu, "   Too many curve values for element     : ", element_id(a, iel));
            return 0;
        }
        const auto v = [&](std::int64_t j) { return slot_word(hinge_data, kSlot, dof, j + 1); };
        std::vector<double>& row = own[static_cast<std::size_t>(dof - 1)];
        if (v(1) <= -999.0) {
            const std::int64_t m = rounded(v(2));
            if (m < 0 || cnt != 2 * m + 2) {
                detail_line(lpu, "   Curve point count wrong for element   : ", element_id(a, iel));
                return 0;
            }
            row.assign(8, 0.0);
            row[0] = 2.0;
            row[7] = static_cast<double>(m);
            for (std::int64_t j = 1; j <= 2 * m; ++j) row.push_back(v(2 + j));
        } else {
            const double i = v(1), jj = v(2);
            const double d = cnt >= 3 ? v(3) : 0.01;
            const double c = cnt >= 4 ? v(4) : 0.02;
            const double b = cnt >= 5 ? v(5) : 0.05;
            if (!(d < c && c < b)) {
                detail_line(lpu, "   Break points not increasing, element  : ", element_id(a, iel));
                return 0;
            }
            row = {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 8.0, 0.0, -(b + 1.0), 0.0, -b, -jj, -c, -jj, -d,
                   i,   d,   i,   c,   0.0, b,   0.0, b + 1.0};
        }
    }
    // The reference material first, the base curve next, then the curves of
    // their own in the order of the degrees of freedom.
    const std::int64_t ref = n.nma + 1, base = n.nma + 2;
    std::array<double, 6> words{};
    std::int64_t next = base;
    for (int dof = 1; dof <= 6; ++dof) {
        const std::size_t j = static_cast<std::size_t>(dof - 1);
        if (digits[j] != 0)
            words[j] = static_cast<double>(base);
        else if (!own[j].empty())
            words[j] = static_cast<double>(++next);
        else
            words[j] = static_cast<double>(rlsmat);
    }
    if (append_material(a, n, mat::kReference, words, idadd, lpu) == 0) return 0;
    const std::array<double, 12> curve = {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0, -k, -1.0, k, 1.0};
    if (append_material(a, n, mat::kCurve, curve, idadd, lpu) == 0) return 0;
    for (const std::vector<double>& row : own)
        if (!row.empty() && append_material(a, n, mat::kCurve, row, idadd, lpu) == 0) return 0;
    return ref;
}

// ---- EXPCON ----

void EXPCON(double force, std::int64_t spring, std::int64_t beam, int end, const GrowthArrays& a,
            std::int64_t lc, ExpansionLoads& loads, int lpu, int& ierr) {
    const auto failed = [&] {
        message_line(lpu, "EXPCON");
        ierr = -1;
    };
    std::array<double, 12> fend{};
    int st = 0;
    axial_force_end_forces(force, beam, a.mnpc, a.mpmnpc, a.tcoord, RealView(std::span<double>(fend)), lpu, st);
    if (st != 0) return failed();
    const NodeSpan s = element_nodes(a, spring);
    if (s.count < 2) return failed();
    // The spring's first node is the beam's end END: it takes that end's force.
    const std::size_t own = end == 1 ? 0 : 6, other = end == 1 ? 6 : 0;
    const Word id1 = iw_at(a.mnpex, iw_at(a.mnpc, s.first)), id2 = iw_at(a.mnpex, iw_at(a.mnpc, s.first + 1));
    const Word beam_id = element_id(a, beam);
    // Ids that fill their field would run into the field before.
    const auto fits = [](std::int64_t v, int w) {
        return v < static_cast<std::int64_t>(std::pow(10.0, w - 1)) &&
               v > -static_cast<std::int64_t>(std::pow(10.0, w - 2));
    };
    if (!fits(lc, 5) || !fits(id1, 9) || !fits(id2, 9)) {
        detail_line(lpu, "   Id too wide for NodeLoad of element   : ", beam_id);
        return failed();
    }
    const std::string label = force < 0.0 ? "Expand" : "Contr.";
    std::string text;
    {
        const std::vector<std::string> l =
            fmt::LineBuilder().text("(Elem").i(beam_id, 8).text(", ").text(label).f(std::fabs(force) / 1.0e6, 9, 2)
                .text("MN)").lines();
        text = l.empty() ? std::string() : l.front();
    }
    fmt::LineBuilder first, second;
    first.text(" NodeLoad").i(lc, 5).i(id1, 9).x(2).p(1);
    second.text(" NodeLoad").i(lc, 5).i(id2, 9).x(2).p(1);
    for (std::size_t k = 0; k < 3; ++k) {
        first.e(fend[own + k], 11, 3);
        second.e(fend[other + k], 11, 3);
    }
    first.text(text);
    if (!first.ok() || !second.ok()) {
        detail_line(lpu, "   Load too large for NodeLoad of element: ", beam_id);
        return failed();
    }
    if (!loads.open) {
        int ost = 0;
        OPNSTA(loads.path, loads.unit, 0, ost);
        if (ost != 0) {
            text_line(lpu, "   File: " + loads.path);
            return failed();
        }
        loads.open = true;
        text_line(lpu, " Expansion / contraction loads written to file : " + loads.path);
    }
    if (loads.records++ == 0)
        for (const char* l : {"' ---------------------------------------", "' --   Expansion / Contraction forces  --",
                              "' ---------------------------------------", "'"})
            unit_write_line(loads.unit, l);
    unit_write_line(loads.unit, "");
    unit_write_line(loads.unit, "'           LC     Node    " + text);
    first.write(loads.unit);
    second.write(loads.unit);
}

// ---- H2E_EXCL ----

bool hinge_joint_nodes(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::unordered_set<Word>& nodes) {
    std::int64_t listed = 0;
    const auto add = [&](double v) {
        if (++listed > kMaxJointIds) return false;
        if (const std::optional<Word> id = record_int32(v)) nodes.insert(*id);
        return true;
    };
    bool ok = true;
    for (const RecordId ident : {RecordId("CHJOINT"), RecordId("SHELL")}) {
        walk_records(ident, mfirst, mlast, recs, [&](const StoredRecord& r) {
            if (r.n() >= 1) ok = add(r.v(1));
            return ok;
        });
        if (!ok) return false;
    }
    walk_records(RecordId("FATIGUE"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() <= 2 || r.i64(2) != 1) return true;
        for (std::int64_t k = 3; k <= r.n() && ok; ++k) ok = add(r.v(k));
        return ok;
    });
    return ok;
}

void H2E_EXCL(const RecordStoreView& store, std::int64_t nel, ConstIntArray mnpc, ConstIntArray mpmnpc,
              ConstIntArray mnpex, ConstIntArray melfix, IntArray flags, int lpu, int& ierr) {
    const RealView recs = store.recs;
    const ConstIntArray mfirst = store.mfirst;
    const ConstIntArray mlast = store.mlast;
    nel = std::max<std::int64_t>(nel, 0);
    std::fill_n(flags.begin(), std::min(2 * nel, ssize_of(flags)), Word{0});
    std::unordered_set<Word> joints;
    if (!hinge_joint_nodes(recs, mfirst, mlast, joints)) return fail(lpu, "qorkey_h2e", ierr);
    if (joints.empty()) return;
    const auto joint = [&](std::int64_t pos) {
        const Word node = iw_at(mnpc, pos);
        return node >= 1 && node <= ssize_of(mnpex) && joints.count(iw_at(mnpex, node)) != 0;
    };
    for (std::int64_t e = 1; e <= nel && 2 * e <= ssize_of(flags) && e + 1 <= ssize_of(mpmnpc); ++e) {
        const std::int64_t p = iw_at(mpmnpc, e);
        if (p < 1 || iw_at(mpmnpc, e + 1) - p < 2 || p + 1 > ssize_of(melfix) || p + 1 > ssize_of(mnpc)) continue;
        const std::int64_t c1 = iw_at(melfix, p), c2 = iw_at(melfix, p + 1);
        if (c1 + c2 == 2 * fix::kConnected) continue;
        if (c1 < fix::kConnected && joint(p)) iw_at(flags, 2 * e - 1) = 1;
        if (c2 < fix::kConnected && joint(p + 1)) iw_at(flags, 2 * e) = 1;
    }
}

// ---- hinge_to_spring ----

void hinge_to_spring(std::int64_t iel, const HingeSettings& settings, const HingeBeam& beam, ModelCounts& n,
                     const GrowthArrays& a, BearingIndex& bearings, const StiffnessPairs& pairs, int lpu, int& ierr) {
    ExpansionLoads* const loads = settings.loads;
    const auto failed = [&] {
        message_line(lpu, "MOD_0111");
        ierr = -1;
    };
    if (iel < 1 || iel > ssize_of(a.meltyp) || iw_at(a.meltyp, iel) != elt::kBeam) return;
    const NodeSpan s = element_nodes(a, iel);
    if (s.count < 2) return;
    const std::int64_t pos[2] = {s.first, s.first + 1};
    const Word c1 = iw_at(a.melfix, pos[0]), c2 = iw_at(a.melfix, pos[1]);
    if (static_cast<std::int64_t>(c1) + c2 == 2 * fix::kConnected) return;
    const bool hinged[2] = {c1 < fix::kConnected && !beam.keep1, c2 < fix::kConnected && !beam.keep2};
    if (!hinged[0] && !hinged[1]) return;
    // The end points with their eccentricities.
    std::array<double, 27> x{};
    int st = 0;
    COOELM(iel, RealView(std::span<double>(x)),
           {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, 9, lpu, st);
    if (st != 0) return failed();
    const double dx = x[3] - x[0], dy = x[4] - x[1], dz = x[5] - x[2];
    const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (length < 1.0e-12) return;
    if (beam.kind != 10 && beam.kind != 20) {
        detail_line(lpu, "   Illegal spring model for element      : ", element_id(a, iel));
        return failed();
    }

    // The base stiffness.
    double k = settings.hingstif;
    if (!(k > 1.0e-6)) {
        const std::optional<double> area = section_area(a.mgetyp, a.tcrgeo, a.mxgepr, iw_at(a.melgeo, iel), lpu);
        const std::int64_t m = iw_at(a.melmat, iel);
        if (!area) {
            detail_line(lpu, "   No section properties for element     : ", element_id(a, iel));
            return failed();
        }
        if (m < 1 || m > ssize_of(a.matyp) || a.mxmapr < 1 || a.tmapa.size() < m * a.mxmapr) {
            detail_line(lpu, "   No material for element               : ", element_id(a, iel));
            return failed();
        }
        const double e_mod = a.tmapa[(m - 1) * a.mxmapr + 1];
        if (!(e_mod > 0.0) || !std::isfinite(e_mod) || !(*area > 0.0) || !std::isfinite(*area)) {
            no_stiffness(a, iel, m, e_mod, *area, lpu);
            return failed();
        }
        k = 1000.0 * *area * e_mod / length;
    }
    k = std::min(k, 1.0e15);

    std::int64_t rlsmat = 0;
    if (settings.rlsstiff > 1.0e-12 && beam.kind == 20) {
        const std::array<double, 12> curve = {2.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 2.0,
                                              -settings.rlsstiff, -1.0, settings.rlsstiff, 1.0};
        rlsmat = append_material(a, n, mat::kCurve, curve, settings.idadd, lpu);
        if (rlsmat == 0) return failed();
    }
    const std::array<Word, 6> dig[2] = {digits_of(c1), digits_of(c2)};
    std::array<double, 12> stiff{};
    for (int end = 0; end < 2; ++end)
        for (std::size_t j = 0; j < 6; ++j) {
            double v = dig[end][j] != 0 ? k : 0.0;
            if (settings.rlsstiff > 1.0e-12 && v < 1.0e-6) v = settings.rlsstiff;
            stiff[6 * static_cast<std::size_t>(end) + j] = v;
        }
    H2EHLP(stiff, dig[0], dig[1], pairs, beam.hinge_data);
    if (!beam.keep1) iw_at(a.melfix, pos[0]) = fix::kConnected;
    if (!beam.keep2) iw_at(a.melfix, pos[1]) = fix::kConnected;

    for (int end = 0; end < 2; ++end) {
        if (!hinged[end]) continue;
        const std::int64_t p = pos[end];
        const Word old = iw_at(a.mnpc, p);
        // The new node stands where the old one does, so the spring has no
        // length; the beam keeps its eccentricity, now from the new node:
        // its rigid arm, its flexible length and the loads spread over it
        // are those of the beam before.
        const std::int64_t node = append_node(a, n, node_point(a, old), settings.idadd, lpu);
        if (node == 0) return failed();
        std::int64_t mat = 0;
        if (beam.kind == 10) {
            std::array<double, 7> w{1.0};
            for (std::size_t j = 0; j < 6; ++j) w[j + 1] = stiff[6 * static_cast<std::size_t>(end) + j];
            mat = bearings.find(a, w);
            if (mat == 0) {
                mat = append_material(a, n, mat::kBearing, w, settings.idadd, lpu);
                if (mat == 0) return failed();
                bearings.add(mat, w[1]);
            }
        } else {
            mat = H2ENEW(dig[end], k, beam.hinge_data, rlsmat, iel, n, a, settings.idadd, lpu);
            if (mat == 0) return failed();
        }
        NewElement e;
        e.type = settings.spring_type;
        e.n1 = old;
        e.n2 = static_cast<Word>(node);
        e.mat = static_cast<Word>(mat);
        e.geo = iw_at(a.melgeo, iel);
        e.trans = -2;
        const std::int64_t spring = append_element(a, n, e, settings.idadd, lpu);
        if (spring == 0) return failed();
        iw_at(a.mnpc, p) = static_cast<Word>(node);

        // Expansion or contraction of an axially released end.
        if (loads == nullptr || dig[end][0] != 0 || rounded(slot_word(beam.load_data, kLoadSlot, 1, 1)) <= 0)
            continue;
        const std::int64_t lc = rounded(slot_word(beam.load_data, kLoadSlot, 1, 2));
        const std::int64_t kind = rounded(slot_word(beam.load_data, kLoadSlot, 1, 3));
        const double v = slot_word(beam.load_data, kLoadSlot, 1, 4);
        double sl = rounded(slot_word(beam.load_data, kLoadSlot, 1, 1)) >= 4 ? slot_word(beam.load_data, kLoadSlot, 1, 5)
                                                                             : 0.0;
        if (beam.kind == 10 && sl < 1.0e-6) sl = stiff[6 * static_cast<std::size_t>(end)];
        if (kind != 2 && kind != 3) {
            detail_line(lpu, "   Illegal expansion/contraction kind    : ", kind);
            detail_line(lpu, "   Specified for element                 : ", element_id(a, iel));
            return failed();
        }
        const double force = kind == 2 ? -(sl * v) : sl * v;
        int est = 0;
        EXPCON(force, spring, iel, end + 1, a, lc, *loads, lpu, est);
        if (est != 0) return failed();
    }
}

}  // namespace korvane
