#include "commands/node_set_loads.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "commands/input_errors.h"
#include "records/record_store.h"
#include "records/record_values.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "QorLoa_nSet";
constexpr std::string_view kIdent = "NODELOAD";
constexpr std::int64_t kSetMarker = -4321;

void error(std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    input_error_old(kRoutine, kIdent, caption, value, lpu, ierr);
}

}  // namespace

void QorLoa_nSet(const RecordStoreView& rs, const NodeLoadArrays& loads, const NodeArrays& node_view,
                 const NodeSetArrays& sets, int /*mode*/, int lpu, int& ierr) {
    const ConstRealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nldcs = loads.nldcs, nnset = sets.nnset, nnp = node_view.nnp;
    const IntArray mexloa = loads.mexloa;
    const RealView conloa = loads.conloa;
    const ConstIntArray mpmnset = sets.mpmnset;
    const ConstIntArray mnset = sets.mnset;
    const ConstIntArray mexnset = sets.mexnset;
    if (nnset < 1) return;
    nldcs = std::max<std::int64_t>(nldcs, 0);
    nnp = std::max<std::int64_t>(nnp, 0);
    if (nldcs > ssize_of(mexloa) || conloa.size() < 6 * nnp * nldcs || nnset > ssize_of(mexnset) ||
        nnset + 1 > ssize_of(mpmnset))
        return routine_failed(kRoutine, lpu, ierr);
    int id = 0;
    int istat = 0;
    GTIDEN(kIdent, id, 0, istat);
    if (istat != 0 || id <= 0) return routine_failed(kRoutine, lpu, ierr);

    std::unordered_map<Word, std::int64_t> slot_of;  // case number -> first slot
    for (std::int64_t c = nldcs; c >= 1; --c)
        if (iw_at(mexloa, c) != 0) slot_of[iw_at(mexloa, c)] = c;
    std::int64_t free_from = 1;  // no free slot before this one
    std::unordered_map<Word, std::int64_t> set_of;
    for (std::int64_t s = nnset; s >= 1; --s) set_of[iw_at(mexnset, s)] = s;

    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        const auto v = [&](std::int64_t i) { return i <= n ? recs[p + 1 + i] : 0.0; };
        if (n < 2 || record_int64(v(2)) != kSetMarker) continue;
        if (n < 5) return error("   Too few parameters given      : ", n, lpu, ierr);

        const std::int64_t lc = record_int64(v(1));
        if (lc <= 0) return error("   Illegal Loadcase ID number : ", lc, lpu, ierr);
        std::int64_t slot = 0;
        if (lc <= std::numeric_limits<Word>::max()) {
            const auto it = slot_of.find(static_cast<Word>(lc));
            if (it != slot_of.end()) {
                slot = it->second;
            } else {
                while (free_from <= nldcs && iw_at(mexloa, free_from) != 0) ++free_from;
                if (free_from <= nldcs) {
                    slot = free_from;
                    iw_at(mexloa, slot) = static_cast<Word>(lc);
                    slot_of.emplace(static_cast<Word>(lc), slot);
                }
            }
        }
        if (slot == 0) return error("   No free Loadcase slot for ID  : ", lc, lpu, ierr);

        const std::int64_t sid = record_int64(v(3));
        if (sid <= 0) return error("   Illegal NodeSet ID      : ", sid, lpu, ierr);
        const auto it = sid <= std::numeric_limits<Word>::max() ? set_of.find(static_cast<Word>(sid))
                                                                 : set_of.end();
        if (it == set_of.end()) return error("   Nonexisting  Node Set ID    : ", sid, lpu, ierr);
        const std::int64_t first = iw_at(mpmnset, it->second);
        const std::int64_t count = iw_at(mpmnset, it->second + 1) - first;
        if (count == 0) continue;
        if (count < 0 || count > nnp || first < 1 || first - 1 + count > ssize_of(mnset))
            return error("   Too many nodes in the Node Set  : ", count, lpu, ierr);

        const std::int64_t how = record_int64(v(4));
        if (how != 1 && how != 2) return error("   Illegal Load Option           : ", how, lpu, ierr);
        double load[6];
        for (int k = 0; k < 6; ++k) {
            load[k] = v(5 + k);
            if (how == 1) load[k] /= static_cast<double>(count);
        }
        for (std::int64_t q = first; q < first + count; ++q) {
            const std::int64_t node = iw_at(mnset, q);
            if (node < 1 || node > nnp) return routine_failed(kRoutine, lpu, ierr);
            const std::int64_t base = ((slot - 1) * nnp + (node - 1)) * 6;
            for (int k = 0; k < 6; ++k) conloa.set(base + k + 1, conloa[base + k + 1] + load[k]);
        }
    }
}

}  // namespace korvane
