#include "commands/eccentric_elements.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/id_lists.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/eccentric_ends.h"
#include "workers/element_lists.h"
#include "workers/model_growth.h"
#include "workers/node_element_index.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_Ecc2Elm  ";  // the routine line has three blanks before ***
constexpr std::string_view kRecord = "ECC2ELM";

}  // namespace

void Pro_Ecc2Elm(const RecordStoreView& rs, const ConstElementArrays& element_view, const NodeArrays& node_view,
                 std::int64_t iaddex, EccRecords& r, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel, nnp = node_view.nnp;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray mnpex = node_view.mnpex;
    nel = std::min(std::max<std::int64_t>(nel, 0), ssize_of(melex));
    nnp = std::min(std::max<std::int64_t>(nnp, 0), ssize_of(mnpex));
    r.flags.assign(static_cast<std::size_t>(nel), 0);
    r.tol = 0.0;
    r.idadd = iaddex;
    std::optional<NodeElementIndex> at_nodes;
    std::optional<IdPositionIndex> node_ids;
    std::vector<Word> list, nodes, found;

    walk_records(RecordId("ECC2ELM"), mfirst, mlast, recs, [&](const StoredRecord& rec) {
        const std::int64_t n = rec.n();
        switch (rec.i64(1)) {
            case 1: {
                const std::int64_t sw = rec.i64(2), kind = rec.i64(3);
                const std::int64_t nids = std::max<std::int64_t>(n - 3, 0);
                if (kind == 4) {
                    std::fill(r.flags.begin(), r.flags.end(), 1);
                    return true;
                }
                if (kind != 1 && kind != -1) {
                    fail_set(lpu, kRoutine, ierr);
                    tell_refused(kRecord, rec,
                                 {"List kind " + std::to_string(kind) +
                                  " is none: 1 element ids, -1 node ids (their elements), 4 every beam"},
                                 lpu);
                    return false;
                }
                if (sw == 0) return true;
                const Word flag = sw > 0 ? 1 : 0;
                int st = 0;
                if (kind == 1) {
                    list.assign(static_cast<std::size_t>(std::max(nids, nel)), 0);
                    std::int64_t nout = 0;
                    Pro_Elm2ElmNo(rec.from(4), nids, kRecord, melex, nel, nout, IntArray(list), lpu, st);
                    if (st != 0) {
                        fail_set(lpu, kRoutine, ierr);
                        return false;
                    }
                    for (std::int64_t k = 0; k < nout; ++k) r.flags[static_cast<std::size_t>(list[k] - 1)] = flag;
                    return true;
                }
                if (nids == 0) return true;
                if (!node_ids) node_ids.emplace(mnpex, nnp);
                std::int64_t nout = 0;
                Pro_Nod2NodNo(rec.from(4), nids, kRecord, {mnpex, nnp, &*node_ids}, nout, nodes, lpu, st);
                if (st != 0) {
                    fail_set(lpu, kRoutine, ierr);
                    return false;
                }
                if (!at_nodes) at_nodes.emplace(mnpc, mpmnpc, nel, nnp);
                for (const Word node : nodes) {
                    std::int64_t nfound = 0;
                    NODELS(node, *at_nodes, nfound, found);
                    for (const Word e : found) r.flags[static_cast<std::size_t>(e - 1)] = flag;
                }
                return true;
            }
            case 3: r.tol = rec.v(2); return true;
            case 4: r.idadd = rec.i64(2); return true;
            default:
                fail_set(lpu, kRoutine, ierr);
                tell_refused(kRecord, rec,
                             {"Type " + std::to_string(rec.i64(1)) +
                              " is none: 1 beams chosen, 3 the tolerance, 4 the id offset"},
                             lpu);
                return false;
        }
    });
    if (ierr != 0 || lpu <= 0) return;
    text_line(lpu, " -----   Processing Ecc2Elm    -----");
    fmt::LineBuilder().text("      Tolerance  : ").f(r.tol, 10, 5).write(lpu);
    detail_line(lpu, "      Id Add     : ", r.idadd);
    text_line(lpu, "");
    text_line(lpu, "");
}

// Step 53, ECC2ELM: the records, then every chosen beam present at the
// start converted (MOD_0100); the counts written back, colliding ids
// renumbered, the loads re-laid and the element lists rebuilt.
void eccentric_elements_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    ModelCounts n = model_counts(m);
    const std::int64_t iaddex = m.count(prm::IADDEX);
    const IntArray melex = m.writable(arr::MELEX);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mpmnpc = m.writable(arr::MPMNPC);
    if (!m.ok()) return;
    EccRecords r;
    Pro_Ecc2Elm({c.recs, c.mfirst, c.mlast}, {.melex = melex, .mnpc = mnpc, .mpmnpc = mpmnpc, .nel = n.nel},
                {.nnp = n.nnp, .mnpex = mnpex}, iaddex, r, c.lpu, st);
    if (st != 0) return;

    // MOD_0100.
    const auto failed = [&] {
        fail_message(c.lpu, "MOD_0100", st);
        fail_set(c.lpu, kRoutine, st);
    };
    const ModelCounts before = n;
    {
        const GrowthArrays a = growth_arrays(m);
        if (!m.ok()) return failed();
        int s = 0;
        for (std::int64_t e = 1; e <= before.nel; ++e) {
            if (r.flags[static_cast<std::size_t>(e - 1)] == 0 || iw_at(a.meltyp, e) != elt::kBeam) continue;
            ECCELM(e, r.idadd, r.tol, n, a, c.lpu, s);
            if (s != 0) return failed();
        }
        put_counts(m, a, n);
        if (!m.ok()) return failed();
        // Ids of new items that collide with ids of the model get new ones.
        renumber_repeated_ids(a, n, c.lpu, s);
        if (s != 0) return failed();
    }
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    if (!m.ok()) return failed();
    rebuild_element_lists(c.iw, c.lpu, st);
}

}  // namespace korvane
