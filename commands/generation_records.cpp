#include "commands/generation_records.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "commands/generated_files.h"
#include "commands/generated_id_check.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/mooring_lines.h"

namespace korvane {
namespace {

constexpr RecordId kMooring("MOORING");
constexpr std::size_t kMaxLines = 100;

constexpr std::string_view kDouble = "   Double Defined ID                     : ";
constexpr std::string_view kNoNode = "   Nonexisting  Node    number           : ";
constexpr std::string_view kNoLine = "   Nonexisting Mooring ID                : ";
constexpr std::string_view kNoMat = "   Nonexisting  Material ID              : ";
constexpr std::string_view kNoGeo = "   Nonexisting  Geometry ID              : ";
constexpr std::string_view kTooMany = "   Too many definitions (max 100)        : ";
constexpr std::string_view kBadMesh = "   Illegal number of elements            : ";

std::int64_t ssize_of(ConstIntArray a) { return static_cast<std::int64_t>(a.size()); }

std::int64_t find(const IdPositionIndex& index, std::int64_t id) {
    if (id < std::numeric_limits<Word>::min() || id > std::numeric_limits<Word>::max()) return 0;
    return index.find(static_cast<Word>(id));
}

// The routine line, the quoted heading of IDENT and the detail; IERR = -1.
void refuse(std::string_view routine, std::string_view ident, std::string_view caption, std::int64_t value, int lpu,
            int& ierr) {
    fail_message(lpu, routine, ierr);
    quote_head(lpu, ident);
    detail_line(lpu, caption, value);
    ierr = -1;
}

}  // namespace

void Pro_MkMoor(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp, ConstIntArray mnpex,
                RealView tcoord, std::int64_t nma, ConstIntArray mexmat, std::int64_t nge, ConstIntArray mexgeo,
                std::int64_t nmooring, GeneratedData& out, int lpu, int& ierr) {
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
    // Kind 1: the lines.
    walk_records(kMooring, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.i64(2) != 1) return true;
        const std::int64_t id = r.i64(1);
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) return no(kDouble, id);
        if (ids.size() == kMaxLines) return no(kTooMany, static_cast<std::int64_t>(kMaxLines) + 1);
        const std::int64_t p = find(nodes, r.i64(3));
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
        const std::int64_t id = r.i64(1);
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end()) return no(kNoLine, id);
        if (find(materials, r.i64(3)) == 0) return no(kNoMat, r.i64(3));
        if (find(geometries, r.i64(4)) == 0) return no(kNoGeo, r.i64(4));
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
        MOD_0176(ids[k], rows[k], out, lpu, ierr);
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
    const IntArray mnpex = m.array(arr::MNPEX);
    const RealView tcoord = m.array(arr::TCOORD);
    const IntArray mexmat = m.array(arr::MEXMAT);
    const IntArray mexgeo = m.array(arr::MEXGEO);
    if (!m.ok()) return;
    GeneratedData out;
    Pro_MkMoor(c.recs, c.mfirst, c.mlast, nnp, mnpex, tcoord, nma, mexmat, nge, mexgeo, nmooring, out, c.lpu, st);
    if (st != 0) return;
    if (!generated_ids_fit(out, m, "Pro_MkMoor", kMooring.name(), c.lpu, st)) return;
    const std::string name = result_prefix(m) + std::string(kMooringSuffix);
    if (!m.ok()) return;
    write_generated_file(name, lpufem, out.lines, "Pro_MkMoor   ", c.lpu, st);
}

}  // namespace korvane
