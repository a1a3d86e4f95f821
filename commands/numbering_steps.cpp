#include "commands/numbering_steps.h"

#include <cstdint>

#include "commands/id_offsets.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"

namespace korvane {
namespace {

// Step 19: the ids of one kind become the internal numbers 1..n.
void renumber(StepContext& c, IntArrayName ids_of, Param count_of, int& st) {
    const Model m = c.model(st);
    const std::int64_t n = m.count(count_of);
    const IntArray ids = m.writable(ids_of);
    if (!m.ok()) return;
    if (n > static_cast<std::int64_t>(ids.size())) {
        --st;
        return;
    }
    SETSEQ(ids, n);
}

}  // namespace

void elements_renumbered(StepContext& c, int& st) { renumber(c, arr::MELEX, prm::NEL, st); }
void nodes_renumbered(StepContext& c, int& st) { renumber(c, arr::MNPEX, prm::NNP, st); }
void geometries_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXGEO, prm::NGE, st); }
void materials_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXMAT, prm::NMA, st); }
void eccentricities_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXECC, prm::NECC, st); }
void local_axes_renumbered(StepContext& c, int& st) { renumber(c, arr::MEXLOC, prm::NLC, st); }

// Step 62: the id offsets.
void id_offsets(StepContext& c, int& st) { mrg_AddID(c.iw, c.rw, c.lpu, st); }

}  // namespace korvane
