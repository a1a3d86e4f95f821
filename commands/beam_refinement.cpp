#include "commands/beam_refinement.h"

#include <string>
#include <string_view>

#include "commands/input_errors.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/units.h"
#include "records/stored_record.h"
#include "workers/refinement_counts.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_MkMisc";
constexpr RecordId kMkmisc("MKMISC");

}  // namespace

void Pro_MkMisc(const RecordStoreView& rs, const IdListTables& t, const ConstElementArrays& element_view,
                const NodeArrays& node_view, const GeometryArrays& geo_view, const RefineScratch& scratch, int lpu,
                int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    const ConstIntArray meltyp = element_view.meltyp;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const RealView tcoord = node_view.tcoord;
    const RealView tcrgeo = geo_view.tcrgeo;
    const RealView target = scratch.target;
    const std::int64_t mxgepr = geo_view.mxgepr;
    const ConstIntArray mgetyp = geo_view.mgetyp;
    const IntArray list = scratch.list;
    const IntArray ndiv = scratch.ndiv;
    const std::int64_t nel = std::max<std::int64_t>(t.nel, 0);
    if (static_cast<std::int64_t>(list.size()) < nel || static_cast<std::int64_t>(ndiv.size()) < nel ||
        target.size() < nel || static_cast<std::int64_t>(meltyp.size()) < nel ||
        static_cast<std::int64_t>(t.melex.size()) < nel)
        return routine_failed(kRoutine, lpu, ierr);
    IFILL(list, nel, 1, 0);
    IFILL(ndiv, nel, 1, 0);
    RFILL(target, nel, 1, 0.0);
    const auto too_few = [&](std::int64_t n) {
        input_error_old(kRoutine, kMkmisc.name(), "   Too few parameters given      : ", n, lpu, ierr);
        return false;
    };

    // The id record: the first with v1 = 1 and v2 = 3.
    std::int64_t id_refine = 0;
    bool ok = true;
    walk_records(kMkmisc, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 3) return ok = too_few(r.n());
        if (r.i64(1) != 1 || r.i64(2) != 3) return true;
        id_refine = r.i64(3);
        return false;
    });
    if (!ok) return;

    // The refine records: the chosen beams and their targets.
    bool any = false;
    walk_records(kMkmisc, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (r.n() < 1 || r.i64(1) != 1 || r.i64(2) == 3) return true;
        if (r.n() < 4) return ok = too_few(r.n());
        any = true;
        const double aim = r.i64(2) == 2 ? -r.v(3) : r.v(3);
        const std::int64_t kind = r.i64(4);
        std::int64_t nout = 0;
        int st = 0;
        Pro_IDs2Elm({recs, r.pos() + 6, r.n() - 4}, static_cast<int>(std::clamp<std::int64_t>(kind, INT32_MIN, INT32_MAX)),
                    kMkmisc.name(), t, list, nout, lpu, st);
        if (st != 0) {
            routine_failed(kRoutine, lpu, ierr);
            return ok = false;
        }
        for (std::int64_t k = 1; k <= nout; ++k) {
            const Word e = iw_at(list, k);
            if (e < 1 || e > nel || iw_at(meltyp, e) != elt::kBeam) continue;
            iw_at(ndiv, e) = -1;
            target.set(e, aim);
        }
        return true;
    });
    if (!ok || !any) return;

    int st = 0;
    beam_division_counts({nel, mnpc, mpmnpc, meltyp, t.melgeo, mgetyp, tcrgeo, mxgepr, tcoord}, ndiv, target, lpu, st);
    if (st != 0) return routine_failed(kRoutine, lpu, ierr);

    OPNSTA(kRefineFile, kRefineUnit, 0, st);
    if (st != 0) return routine_failed(kRoutine, lpu, ierr);
    const int u = kRefineUnit;
    unit_write_line(u, "'");
    unit_write_line(u, " QOR   ");
    unit_write_line(u, "'");
    if (id_refine > 0) {
        unit_write_line(u, "'");
        fmt::LineBuilder().text(" REFINE  IdRefine  ").i(id_refine, 10).write(u);
    }
    unit_write_line(u, "'");
    unit_write_line(u, "'                nDiv     ElemID ");
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(ndiv, e) > 1) fmt::LineBuilder().text(" REFINE   ").i(iw_at(ndiv, e), 10).i(iw_at(t.melex, e), 10).write(u);
    unit_write_line(u, "'");
    unit_write_line(u, "' ---------- e o f ----------    ");
    unit_close(u);
}

}  // namespace korvane
