#include "modelin/read_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/element_placement_view.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "modelin/refusal_lines.h"
#include "records/record_values.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "READCHK";
constexpr std::size_t kOnTerminal = 10;  // ids of a list shown on the terminal

// A line on the print file and on the terminal.
void both(int lpu, const std::string& line) {
    if (lpu > 0) unit_write_line(lpu, line);
    if (lpu != kTerminalOut) unit_write_line(kTerminalOut, line);
}

// The read model's arrays the checks look at.
struct ReadModel {
    std::int64_t nnp = 0, nel = 0, nma = 0, mxmapr = 0, necc = 0;
    ConstIntArray meltyp, melmat, melex, mnpc, mpmnpc, melecc, mnpex, mexmat, matyp;
    ConstRealView tcoord, ecc, tmapa;
};

// Shells and membranes with a repeated corner node: refused, all of them
// named. False after the refusal.
bool distinct_corners(const ReadModel& a, const RecordStoreView& rs, const RecordLines* lines,
                      const ReadRecordKinds& kinds, int lpu, int& ierr) {
    std::vector<std::int64_t> bad;  // internal numbers
    std::vector<std::int64_t> node;  // the repeated node of each
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        const TypeFacts& f = type_facts(iw_at(a.meltyp, e));
        if (!f.shell && f.code != elt::kMembrane) continue;
        const std::int64_t first = iw_at(a.mpmnpc, e);
        const std::int64_t corners = std::min<std::int64_t>(f.corners, iw_at(a.mpmnpc, e + 1) - first);
        if (first < 1 || corners < 2 || first - 1 + corners > ssize(a.mnpc)) continue;
        const ConstIntArray nodes = ConstIntArray(a.mnpc).subspan(static_cast<std::size_t>(first - 1),
                                                                  static_cast<std::size_t>(corners));
        const auto k = first_repeated(nodes);
        if (k < 0) continue;
        const std::int64_t twice = nodes[static_cast<std::size_t>(k)];
        bad.push_back(e);
        node.push_back(twice);
    }
    if (bad.empty()) return true;
    std::vector<std::int64_t> ids;
    for (const std::int64_t e : bad) ids.push_back(iw_at(a.melex, e));
    const auto sources = record_sources(rs, kinds.elements, ids, RecordGiving::First);
    fail(lpu, kRoutine, ierr);
    for (std::size_t k = 0; k < bad.size(); ++k) {
        refusal_blank(lpu);
        refusal_text(lpu, "   Shell " + record_named("element", ids[k], sources, lines, rs.recs) + " names corner node " +
                              std::to_string(iw_at(a.mnpex, node[k])) + " twice");
        refusal_text(lpu, "   A shell needs distinct corners: a triangle is an element of a three-node type");
    }
    return false;
}

// Beams whose end points (eccentricities added) lie at one point, named.
// False after a failure of COOELM.
bool zero_length_beams(const ReadModel& a, const RecordStoreView& rs, const RecordLines* lines,
                       const ReadRecordKinds& kinds, int lpu, int& ierr) {
    std::vector<std::int64_t> beams;
    std::array<double, 6> x{};
    const ElementPlacement place{.nel = a.nel, .mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc,
                                 .tcoord = a.tcoord, .ecc = a.ecc};
    for (std::int64_t e = 1; e <= a.nel; ++e) {
        if (iw_at(a.meltyp, e) != elt::kBeam) continue;
        const std::int64_t mat = iw_at(a.melmat, e);
        if (mat >= 1 && mat <= a.nma && iw_at(a.matyp, mat) == mat::kBearing) continue;
        int st = 0;
        COOELM(e, RealView(x), place, 9, 2, lpu, st);
        if (st != 0) {
            fail(lpu, kRoutine, ierr);
            return false;
        }
        const double dx = x[3] - x[0], dy = x[4] - x[1], dz = x[5] - x[2];
        if (std::sqrt(dx * dx + dy * dy + dz * dz) < kZeroBeamLength) beams.push_back(e);
    }
    if (beams.empty()) return true;
    std::vector<std::int64_t> ids;
    for (const std::int64_t e : beams) ids.push_back(iw_at(a.melex, e));
    const auto sources = record_sources(rs, kinds.elements, ids, RecordGiving::First);
    for (std::size_t k = 0; k < beams.size(); ++k) {
        const std::int64_t first = iw_at(a.mpmnpc, beams[k]);
        const std::int64_t n1 = iw_at(a.mnpex, iw_at(a.mnpc, first));
        const std::int64_t n2 = iw_at(a.mnpex, iw_at(a.mnpc, first + 1));
        const std::string ends = n1 == n2 ? "both ends on node " + std::to_string(n1)
                                          : "its ends (nodes " + std::to_string(n1) + " and " + std::to_string(n2) +
                                                ") at one point";
        both(lpu, "");
        both(lpu, " *** Beam " + record_named("element", ids[k], sources, lines, rs.recs) + ": " + ends + ", a beam of zero length");
    }
    return true;
}

// The elastic materials whose modulus is not above zero, named with their
// elements (a density below zero is refused before: property_checks.h).
void elastic_materials(const ReadModel& a, const RecordStoreView& rs, const RecordLines* lines,
                       const ReadRecordKinds& kinds, int lpu) {
    if (a.mxmapr < 4) return;
    std::vector<std::int64_t> bad;  // internal numbers
    for (std::int64_t m = 1; m <= a.nma; ++m) {
        const Word type = iw_at(a.matyp, m);
        if (type != mat::kElastic && type != mat::kElasticPlastic) continue;
        const std::int64_t row = (m - 1) * a.mxmapr;
        if (!(a.tmapa[row + 1] > 0.0)) bad.push_back(m);
    }
    if (bad.empty()) return;
    // The elements of each: one walk over the elements.
    std::unordered_map<std::int64_t, std::vector<std::int64_t>> users;
    for (const std::int64_t m : bad) users.emplace(m, std::vector<std::int64_t>{});
    for (std::int64_t e = 1; e <= a.nel; ++e)
        if (const auto it = users.find(iw_at(a.melmat, e)); it != users.end()) it->second.push_back(iw_at(a.melex, e));
    // A material no element uses gives the model nothing to stand on.
    std::erase_if(bad, [&](std::int64_t m) { return users[m].empty(); });
    std::vector<std::int64_t> ids;
    for (const std::int64_t m : bad) ids.push_back(iw_at(a.mexmat, m));
    const auto sources = record_sources(rs, kinds.materials, ids, RecordGiving::Last);
    for (std::size_t k = 0; k < bad.size(); ++k) {
        const std::int64_t row = (bad[k] - 1) * a.mxmapr;
        const double modulus = a.tmapa[row + 1];
        const std::string what = "elastic modulus " + record_value_text(modulus, 0) + " not above zero";
        both(lpu, "");
        both(lpu, " *** Warning: " + record_named("material", ids[k], sources, lines, rs.recs) + ": " + what + "; read as given");
        list_ids(kTerminalOut, lpu, "     used by element(s):", users[bad[k]]);
    }
}

}  // namespace

std::optional<StoredRecord> record_of(const RecordStoreView& rs, std::span<const std::string_view> names,
                                      std::int64_t id) {
    const auto found = record_sources(rs, names, {id}, RecordGiving::First);
    const auto it = found.find(id);
    if (it == found.end()) return std::nullopt;
    return StoredRecord(rs.recs, it->second.pos);
}

void list_ids(int lto, int lpu, std::string_view lead, std::span<const std::int64_t> ids) {
    if (ids.empty()) {
        const std::string line = std::string(lead.substr(0, lead.find_last_not_of(": ") + 1)) + ": none";
        if (lpu > 0) unit_write_line(lpu, line);
        if (lto > 0 && lto != lpu) unit_write_line(lto, line);
        return;
    }
    const auto line_of = [&](std::size_t from, std::size_t to) {
        std::string line(from == 0 ? lead : std::string(lead.size(), ' '));
        for (std::size_t k = from; k < to; ++k) {
            line.push_back(' ');
            line.append(std::to_string(ids[k]));
        }
        return line;
    };
    for (std::size_t from = 0; from < ids.size(); from += kOnTerminal) {
        const std::string line = line_of(from, std::min(ids.size(), from + kOnTerminal));
        if (lpu > 0) unit_write_line(lpu, line);
    }
    if (lto <= 0 || lto == lpu) return;
    unit_write_line(lto, line_of(0, std::min(ids.size(), kOnTerminal)));
    if (ids.size() > kOnTerminal)
        unit_write_line(lto, std::string(lead.size(), ' ') + " and " + std::to_string(ids.size() - kOnTerminal) +
                                 " more (all on the print file)");
}

std::unordered_map<std::int64_t, RecordSource> record_sources(const RecordStoreView& rs,
                                                             std::span<const std::string_view> names,
                                                             const std::vector<std::int64_t>& ids, RecordGiving giving) {
    std::unordered_map<std::int64_t, RecordSource> found;
    if (ids.empty()) return found;
    const std::unordered_map<std::int64_t, char> wanted = [&] {
        std::unordered_map<std::int64_t, char> w;
        for (const std::int64_t id : ids) w.emplace(id, 0);
        return w;
    }();
    for (const std::string_view name : names) {
        walk_records(KEYIDX(name), rs.mfirst, rs.mlast, rs.recs, [&](const StoredRecord& r) {
            const std::int64_t id = r.i64(1);
            if (!wanted.contains(id)) return true;
            if (giving == RecordGiving::First) {
                found.try_emplace(id, RecordSource{name, r.pos()});
            } else {
                found.insert_or_assign(id, RecordSource{name, r.pos()});
            }
            return true;
        });
    }
    return found;
}

std::string record_named(std::string_view what, std::int64_t id,
                         const std::unordered_map<std::int64_t, RecordSource>& sources, const RecordLines* lines,
                         ConstRealView recs) {
    std::string text = std::string(what) + " " + std::to_string(id);
    const auto it = sources.find(id);
    if (it == sources.end()) return text;
    return text + " (" + record_source_text(it->second, lines, recs) + ")";
}

std::string record_source_text(const RecordSource& source, const RecordLines* lines, ConstRealView recs) {
    std::string text(source.name);
    const std::string where = record_where(lines, source.pos, recs);
    if (!where.empty()) text += ", " + where;
    return text;
}

void read_model_checks(const ModelReader& m, const RecordStoreView& rs, const RecordLines* lines,
                       const ReadRecordKinds& kinds, int lpu, int& ierr) {
    ReadModel a;
    a.nnp = m.count(prm::NNP);
    a.nel = m.count(prm::NEL);
    a.nma = m.count(prm::NMA);
    a.mxmapr = m.count(prm::MXMAPR);
    a.necc = m.count(prm::NECC);
    if (!m.ok()) return fail(lpu, kRoutine, ierr);
    a.meltyp = m.array(arr::MELTYP, a.nel);
    a.melmat = m.array(arr::MELMAT, a.nel);
    a.melex = m.array(arr::MELEX, a.nel);
    a.mpmnpc = m.array(arr::MPMNPC, a.nel + 1);
    a.mnpc = m.array(arr::MNPC);
    a.melecc = m.array(arr::MELECC);
    a.mnpex = m.array(arr::MNPEX, a.nnp);
    a.tcoord = m.array(arr::TCOORD, 3 * a.nnp);
    a.ecc = m.array(arr::ECC);
    a.mexmat = m.array(arr::MEXMAT, a.nma);
    a.matyp = m.array(arr::MATYP, a.nma);
    a.tmapa = m.array(arr::TMAPA, a.nma * std::max<std::int64_t>(a.mxmapr, 0));
    if (!m.ok()) return fail(lpu, kRoutine, ierr);
    if (!distinct_corners(a, rs, lines, kinds, lpu, ierr)) return;
    if (!zero_length_beams(a, rs, lines, kinds, lpu, ierr)) return;
    elastic_materials(a, rs, lines, kinds, lpu);
}

}  // namespace korvane
