#include "commands/offshore_switch_steps.h"

#include <cstdint>

#include "datastore/model_access.h"
#include "datastore/parameter_store.h"
#include "properties/vortex_table.h"
#include "records/identifier_table.h"

namespace korvane {
namespace {

// Steps 36 and 37: the vortex and hot-spot switches. Their writes count in
// PROSES's own status: a failure there does not stop the sequence.
void switch_from_keyword(StepContext& c, RecordId keyword, Param flag, int& st) {
    const std::int64_t n = c.count(keyword, st);
    if (st != 0) return;
    PTSTRU(c.mstru, flag, n >= 1 ? 1 : 0, c.lpu, c.caller_status);
}

}  // namespace

// Step 36: IVORTX is 1 when there is a VORTEX record, else 0.
void vortex_switch(StepContext& c, int& st) { switch_from_keyword(c, "VORTEX", prm::IVORTX, st); }

// Step 37: IHOTSP is 1 when there is a HOTSPOT record, else 0.
void hot_spot_switch(StepContext& c, int& st) { switch_from_keyword(c, "HOTSPOT", prm::IHOTSP, st); }

// Step 36, VORTEX: the vortex-shedding table of the tubular beams.
void vortex_table(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    const ConstIntArray melmat = m.array(arr::MELMAT);
    const ConstIntArray melgeo = m.array(arr::MELGEO);
    const ConstIntArray mgetyp = m.array(arr::MGETYP);
    const ConstRealView tcrgeo = m.array(arr::TCRGEO);
    const ConstRealView tmapa = m.array(arr::TMAPA);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    const ConstIntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    WORTEX(nel, meltyp, melex,
           {.mnpc = mnpc, .mpmnpc = mpmnpc, .melmat = melmat, .melgeo = melgeo, .mgetyp = mgetyp, .tmapa = tmapa,
            .tcrgeo = tcrgeo, .tcoord = tcoord, .mxmapr = mxmapr, .mxgepr = mxgepr},
           c.lpu);
}

}  // namespace korvane
