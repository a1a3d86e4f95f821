#include "commands/generation_records.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "commands/generated_files.h"
#include "commands/generated_id_check.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/record_values.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"
#include "workers/id_lookup.h"
#include "workers/mooring_lines.h"
#include "workers/node_element_index.h"
#include "workers/pile_generator.h"

namespace korvane {
namespace {

constexpr RecordId kMooring("MOORING");
constexpr RecordId kInPile("MKINPILE");
constexpr std::size_t kMaxLines = 100;

constexpr std::string_view kDouble = "   Double Defined ID                     : ";
constexpr std::string_view kNoNode = "   Nonexisting  Node    number           : ";
constexpr std::string_view kNoLine = "   Nonexisting Mooring ID                : ";
constexpr std::string_view kNoMat = "   Nonexisting  Material ID              : ";
constexpr std::string_view kNoGeo = "   Nonexisting  Geometry ID              : ";
constexpr std::string_view kTooMany = "   Too many definitions (max 100)        : ";
constexpr std::string_view kBadKey = "   Illegal Key                           : ";
constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kBadSet = "   Illegal      Node Set   ID            : ";
constexpr std::string_view kNoSet = "   Nonexisting  Node Set                 : ";
constexpr std::string_view kBadMesh = "   Illegal number of elements            : ";

// The routine line, the quoted heading of IDENT and the detail; IERR = -1.
void refuse(std::string_view routine, std::string_view ident, std::string_view caption, std::int64_t value, int lpu,
            int& ierr) {
    fail_message(lpu, routine, ierr);
    quote_head(lpu, ident);
    detail_line(lpu, caption, value);
    ierr = -1;
}

// A record value stored as an integer that lies outside the 32-bit range:
// the routine line, the quoted heading and the value; IERR = -1.
void too_large(std::string_view routine, std::string_view ident, double value, int lpu, int& ierr) {
    fail_message(lpu, routine, ierr);
    quote_head(lpu, ident);
    fmt::LineBuilder()
        .text("   Value outside the integer range       : ")
        .i(record_int64(value), 20)
        .write(lpu);
    ierr = -1;
}

}  // namespace

void Pro_MkMoor(const RecordStoreView& rs, const NodeArrays& node_view, const MaterialArrays& mat_view,
                const GeometryArrays& geo_view, std::int64_t nmooring, GeneratedData& out, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const std::int64_t nnp = node_view.nnp, nma = mat_view.nma, nge = geo_view.nge;
    const ConstIntArray mnpex = node_view.mnpex;
    const ConstIntArray mexmat = mat_view.mexmat;
    const ConstIntArray mexgeo = geo_view.mexgeo;
    const ConstRealView tcoord = node_view.tcoord;
    constexpr std::string_view kRoutine = "Pro_MkMoor   ";
    const IdPositionIndex nodes(mnpex, std::min(nnp, ssize_of(mnpex)));
    const IdPositionIndex materials(mexmat, std::min(nma, ssize_of(mexmat)));
    const IdPositionIndex geometries(mexgeo, std::min(nge, ssize_of(mexgeo)));
    std::vector<std::int64_t> ids;
    std::vector<MooringRow> rows;
    const auto no = [&](std::string_view caption, std::int64_t value) {
        refuse(kRoutine, kMooring.name(), caption, value, lpu, ierr);
        return false;
    };
    const auto fit = [&](const StoredRecord& r, std::int64_t k) {
        if (r.i32(k)) return true;
        too_large(kRoutine, kMooring.name(), r.v(k), lpu, ierr);
        return false;
    };
    // Kind 1: the lines.
    walk_records(kMooring, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(2) != 1) return true;
        if (!fit(r, 1)) return false;
        const std::int64_t id = r.i64(1);
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return no(kDouble, id);
        if (ids.size() == kMaxLines) return no(kTooMany, static_cast<std::int64_t>(kMaxLines) + 1);
        const std::int64_t p = find_id(nodes, r.i64(3));
        if (p == 0 || 3 * p > tcoord.size()) return no(kNoNode, r.i64(3));
        const std::int64_t n = r.i64(7);
        if (n < 1 || n > 1000000) return no(kBadMesh, n);
        MooringRow row{};
        row[0] = static_cast<double>(r.i64(3));
        row[1] = r.v(4);
        row[2] = r.v(5);
        row[3] = r.v(6);
        row[4] = static_cast<double>(n);
        for (int k = 0; k < 3; ++k) row[static_cast<std::size_t>(5 + k)] = tcoord[3 * (p - 1) + 1 + k];
        ids.push_back(id);
        rows.push_back(row);
        return true;
    });
    if (ierr != 0) return;
    // Kind 2: their properties.
    walk_records(kMooring, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(2) != 2) return true;
        if (!fit(r, 1) || !fit(r, 6)) return false;
        const std::int64_t id = r.i64(1);
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end()) return no(kNoLine, id);
        if (find_id(materials, r.i64(3)) == 0) return no(kNoMat, r.i64(3));
        if (find_id(geometries, r.i64(4)) == 0) return no(kNoGeo, r.i64(4));
        MooringRow& row = rows[static_cast<std::size_t>(at - ids.begin())];
        row[10] = static_cast<double>(r.i64(3));
        row[11] = static_cast<double>(r.i64(4));
        row[12] = r.v(5);
        row[13] = static_cast<double>(r.i64(6));
        row[14] = r.has(7) ? r.v(7) : 1.0E+20;
        return true;
    });
    if (ierr != 0) return;
    if (static_cast<std::int64_t>(ids.size()) != nmooring) return fail_message(lpu, kRoutine, ierr);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        generate_mooring_line(ids[k], rows[k], out, lpu, ierr);
        if (ierr != 0) return fail_message(lpu, kRoutine, ierr);
    }
}

void moorings_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nmooring = m.count(prm::nMooring);
    if (!m.ok()) return;
    if (nmooring <= 0) {
        text_line(c.lpu, "");
        text_line(c.lpu, "  *** WARNING: MOORING records ignored: mooring lines are generated only for a");
        text_line(c.lpu, "               structure-file model with kind-1 MOORING records");
        return;
    }
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    const std::int64_t nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    const auto lpufem = static_cast<int>(m.count(prm::LPUFEM));
    const IntArray mnpex = m.writable(arr::MNPEX);
    const RealView tcoord = m.writable(arr::TCOORD);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    if (!m.ok()) return;
    GeneratedData out;
    Pro_MkMoor({c.recs, c.mfirst, c.mlast}, {.nnp = nnp, .mnpex = mnpex, .tcoord = tcoord},
               {.nma = nma, .mexmat = mexmat}, {.nge = nge, .mexgeo = mexgeo}, nmooring, out, c.lpu, st);
    if (st != 0) return;
    if (!generated_ids_fit(out, m, "Pro_MkMoor", kMooring.name(), c.lpu, st)) return;
    const std::string name = result_prefix(m) + std::string(kMooringSuffix);
    if (!m.ok()) return;
    write_generated_file(name, lpufem, out.lines, "Pro_MkMoor   ", c.lpu, st);
}

void Pro_MkInPile(const RecordStoreView& rs, const MaterialArrays& mat_view, const GeometryArrays& geo_view,
                  std::int64_t nnset, const InnerPileModel& m, GeneratedData& out, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const std::int64_t nma = mat_view.nma, nge = geo_view.nge;
    const ConstIntArray mexmat = mat_view.mexmat;
    const ConstIntArray mexgeo = geo_view.mexgeo;
    constexpr std::string_view kRoutine = "Pro_MkInPile   ";
    const IdPositionIndex materials(mexmat, std::min(nma, ssize_of(mexmat)));
    const IdPositionIndex geometries(mexgeo, std::min(nge, ssize_of(mexgeo)));
    const IdPositionIndex sets(m.mexnset, std::min(nnset, ssize_of(m.mexnset)));
    const auto no = [&](std::string_view caption, std::int64_t value) {
        refuse(kRoutine, kInPile.name(), caption, value, lpu, ierr);
        return false;
    };
    const auto too_many = [&](const std::vector<InnerPile>& piles) {
        return piles.size() == kMaxLines ? no(kTooMany, static_cast<std::int64_t>(kMaxLines) + 1) : true;
    };
    const auto defined = [](const std::vector<InnerPile>& piles, std::int64_t id) {
        return std::any_of(piles.begin(), piles.end(), [&](const InnerPile& p) { return p.id == id; });
    };
    const auto set_at = [&](std::int64_t id) { return find_id(sets, id); };
    const auto fit = [&](const StoredRecord& r, std::int64_t k) {
        if (r.i32(k)) return true;
        too_large(kRoutine, kInPile.name(), r.v(k), lpu, ierr);
        return false;
    };
    // Key 1, with the keys and counts of all records.
    std::vector<InnerPile> first;
    walk_records(kInPile, mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t key = r.i64(1);
        if (key != 1 && key != 2) return no(kBadKey, key);
        if (r.n() < 8) return no(kTooFew, r.n() - 1);
        if (key != 1) return true;
        fmt::LineBuilder().text(" NW : ").i(r.n(), 10).write(kTerminalOut);
        if (!fit(r, 2) || !fit(r, 7) || !fit(r, 8)) return false;
        const std::int64_t id = r.i64(2);
        if (defined(first, id)) return no(kDouble, id);
        if (!too_many(first)) return false;
        if (find_id(materials, r.i64(4)) == 0) return no(kNoMat, r.i64(4));
        if (find_id(geometries, r.i64(5)) == 0) return no(kNoGeo, r.i64(5));
        if (r.i64(3) < 1) return no(kBadSet, r.i64(3));
        const std::int64_t s = set_at(r.i64(3));
        if (s == 0) return no(kNoSet, r.i64(3));
        first.push_back({id, {s, r.i64(4), r.i64(5), r.i64(6), r.i64(7), r.i64(8)}});
        return true;
    });
    if (ierr != 0) return;
    if (!first.empty()) {
        generate_inner_piles_on_sets(first, m, out, lpu, ierr);
        if (ierr != 0) return fail_message(lpu, kRoutine, ierr);
    }
    // Key 2.
    std::vector<InnerPile> second;
    walk_records(kInPile, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(1) != 2) return true;
        if (!fit(r, 2) || !fit(r, 6) || !fit(r, 7)) return false;
        const std::int64_t id = r.i64(2);
        if (defined(second, id)) return no(kDouble, id);
        if (!too_many(second)) return false;
        const std::int64_t s1 = set_at(r.i64(3));
        if (s1 == 0) return no(kNoSet, r.i64(3));
        const std::int64_t s2 = set_at(r.i64(4));
        if (s2 == 0) return no(kNoSet, r.i64(4));
        if (find_id(materials, r.i64(8)) == 0) return no(kNoMat, r.i64(8));
        second.push_back({id, {s1, s2, r.i64(8), r.i64(5), r.i64(6), r.i64(7)}});
        return true;
    });
    if (ierr != 0 || second.empty()) return;
    for (const InnerPile& p : second) {
        fmt::LineBuilder().text(" Inner pile:").i(p.id, 10).write(kTerminalOut);
        fmt::LineBuilder().text(" Node Set1 :").i(iw_at(m.mexnset, p.row[0]), 10).write(kTerminalOut);
        fmt::LineBuilder().text(" Node Set2 :").i(iw_at(m.mexnset, p.row[1]), 10).write(kTerminalOut);
        fmt::LineBuilder().text(" iAddEx    :").i(p.row[4], 10).write(kTerminalOut);
    }
    connect_inner_piles_to_legs(second, m, out, lpu, ierr);
    if (ierr != 0) return fail_message(lpu, kRoutine, ierr);
}

void inner_piles_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    const std::int64_t nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    const std::int64_t nnset = std::max<std::int64_t>(m.count(prm::nNSet), 0);
    const auto lpufem = static_cast<int>(m.count(prm::LPUFEM));
    InnerPileModel im;
    im.mnpex = m.array(arr::MNPEX);
    im.tcoord = m.writable(arr::TCOORD);
    im.mnpc = m.writable(arr::MNPC);
    im.mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    if (nnset > 0) {
        im.mexnset = m.array(arr::MEXNSET);
        im.mpmnset = m.array(arr::MPMNSET);
        im.mnset = m.array(arr::MNSET);
    }
    if (!m.ok()) return;
    if (nel + 1 > ssize_of(im.mpmnpc) || nnp > ssize_of(im.mnpex) || 3 * nnp > im.tcoord.size() ||
        nnset > ssize_of(im.mexnset) || (nnset > 0 && nnset + 1 > ssize_of(im.mpmnset))) {
        fail_message(c.lpu, "Pro_MkInPile   ", st);
        return;
    }
    im.nel = nel;
    const NodeElementIndex at(im.mnpc, im.mpmnpc, nel, nnp);
    im.at = &at;
    GeneratedData out;
    Pro_MkInPile({c.recs, c.mfirst, c.mlast}, {.nma = nma, .mexmat = mexmat}, {.nge = nge, .mexgeo = mexgeo}, nnset, im,
                 out, c.lpu, st);
    if (st != 0) return;
    if (!generated_ids_fit(out, m, "Pro_MkInPile", kInPile.name(), c.lpu, st)) return;
    const std::string name = result_prefix(m) + std::string(kInnerPileSuffix);
    if (!m.ok()) return;
    write_generated_file(name, lpufem, out.lines, "Pro_MkInPile   ", c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

void pile_data_step(StepContext& c, int& st) {
    constexpr int kPileUnit = 40;
    const Model m = c.model(st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    if (!m.ok()) return;
    GeneratedData out;
    Pro_PileGen(c.recs, c.mfirst, c.mlast, nnp, mnpex, tcoord, out, c.lpu, st);
    if (st != 0) return;
    out.line("'");
    out.line("'");
    out.line("'----------------  e o f ------------------");
    if (!generated_ids_fit(out, m, "Pro_PileGen", "PILEGEN", c.lpu, st)) return;
    const std::string name = result_prefix(m) + std::string(kPileDataSuffix);
    if (!m.ok()) return;
    write_generated_file(name, kPileUnit, out.lines, "Pro_PileGen", c.lpu, st);
}

}  // namespace korvane
