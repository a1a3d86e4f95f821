#include "commands/removal_steps.h"

#include <algorithm>
#include <cstdint>

#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "properties/lost_loads.h"
#include "workers/element_lists.h"

namespace korvane {

// Step 25, RMFREENP: every node that no element uses is removed (code 9 on
// its six degrees of freedom), and the loads and masses it carried are
// reported as lost and dropped. Written by the handler recipe of
// commands/step_table.h.
void free_nodes_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const IntArray mnelnp = m.writable(arr::MNELNP);
    const IntArray nboun = m.writable(arr::NBOUN);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const RealView conloa = m.writable(arr::CONLOA);
    const RealView tnmass = m.booked(arr::TNMASS) ? m.writable(arr::TNMASS) : RealView();
    if (!m.ok()) return;
    if (static_cast<std::int64_t>(mnelnp.size()) < nnp || static_cast<std::int64_t>(nboun.size()) < 6 * nnp ||
        static_cast<std::int64_t>(mpmnpc.size()) < nel + 1 || conloa.size() < 6 * nnp * nldcs) {
        --st;  // a model whose arrays do not hold its counts
        return;
    }
    // The counts as the element node lists stand now.
    GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, -c.lpu);
    mark_free_nodes_removed(nnp, mnelnp, nboun);
    LDLOSS(nldcs, conloa, nboun, nnp, c.lpu, st);
    drop_removed_node_masses(nnp, tnmass, nboun, c.lpu);
}

// Step 66: no eccentricities.
void eccentricities_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    m.clear(arr::MELECC);
    m.clear(arr::ECC);
    m.put(prm::NECC, 0);
}

// Step 67: no groups.
void groups_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    m.clear(arr::MEGR);
    m.clear(arr::MPMEGR);
    m.put(prm::NGRUP, 0);
    m.put(prm::NELGRP, 0);
}

// Step 68: no hinges, every element end connected.
void hinges_removed(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nwmnpc = m.count(prm::NWMNPC);
    const IntArray melfix = m.writable(arr::MELFIX);
    if (!m.ok()) return;
    if (nwmnpc > static_cast<std::int64_t>(melfix.size())) {
        --st;
        return;
    }
    std::fill_n(melfix.begin(), std::max<std::int64_t>(nwmnpc, 0), Word{fix::kConnected});
}

}  // namespace korvane
