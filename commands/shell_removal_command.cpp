#include "commands/shell_removal_command.h"

#include <algorithm>
#include <cstdint>

#include "datastore/model_access.h"
#include "datastore/status.h"
#include "properties/lost_loads.h"
#include "properties/shell_removal.h"
#include "workers/element_lists.h"

namespace korvane {

void shells_removed_step(StepContext& c, int& st) {
    // The elements at every node as the element lists stand now.
    rebuild_element_lists(c.iw, c.lpu, st);
    if (st != 0) return;
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL), nnp = m.count(prm::NNP), mxelnp = m.count(prm::MXELNP);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const ConstIntArray mnelnp = m.array(arr::MNELNP);
    const ConstIntArray melnp = m.array(arr::MELNP);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray meltyp = m.writable(arr::MELTYP);
    const RealView conloa = nldcs > 0 ? m.writable(arr::CONLOA) : RealView();
    const RealView tnmass = m.booked(arr::TNMASS) ? m.writable(arr::TNMASS) : RealView();
    if (!m.ok()) return;
    RM2DEL({nel, nnp, mxelnp, mnelnp, melnp, melex, mnpex, nboun, meltyp}, c.lpu, st);
    if (!m.ok()) return;
    if (conloa.size() < 6 * std::max<std::int64_t>(nnp, 0) * nldcs) return fail_set(c.lpu, "LDLOSS", st);
    LDLOSS(nldcs, conloa, nboun, nnp, c.lpu, st);
    drop_removed_node_masses(nnp, tnmass, nboun, c.lpu);
}

}  // namespace korvane
