#include "commands/refinement_steps.h"

#include <cstdint>

#include "datastore/model_access.h"
#include "modelin/refinement_zones.h"
#include "workers/element_lists.h"
#include "workers/quad_refinement.h"
#include "workers/wood_springs.h"

namespace korvane {

// Step 7: the materials and geometries of refined beams back to their parts.
void refined_properties(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const ConstIntArray mparnt = m.array(arr::MPARNT);
    for (const IntArrayName& a : {arr::MELMAT, arr::MELGEO}) {
        const IntArray x = m.writable(a);
        if (!m.ok()) return;
        ZONPRP(nel, mparnt, x, c.lpu, st);
    }
}

// Step 52: the four-node shells refined by their mesh settings; the element
// lists follow the new model.
void quad_shells_refined(StepContext& c, int& st) {
    run_quad_refinement(c.iw, c.rw, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

// Step 58: the wood beams cut into elastic halves joined by springs; the
// element lists follow the new model.
void wood_springs_made(StepContext& c, int& st) {
    generate_wood_springs(c.iw, c.rw, c.lpu, st);
    if (st != 0) return;
    rebuild_element_lists(c.iw, c.lpu, st);
}

}  // namespace korvane
