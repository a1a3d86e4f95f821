/*
 * Connects three command steps to the routines that do their work, passing the status back to the
 * caller. The first two hand over the raw work array, while the third looks up the model arrays
 * itself and packs them into views. The merging step also keeps the model's ids from before the
 * merge and passes them to note_removed, but only when the merge succeeded.
 */
#include "commands/element_check_steps.h"

#include <algorithm>
#include <cstdint>

#include "commands/element_checks.h"
#include "commands/element_merging.h"
#include "datastore/model_access.h"

namespace korvane {

// Step 11, CHECKELM: elements with coincident nodes make the run fail.
void element_topology_checked(StepContext& c, int& st) { CHKELM(c.iw, c.rw, c.lpu, st); }

// Step 12, MERGELEM: strips of four-node elements become single elements.
void elements_merged(StepContext& c, int& st) {
    // Taken before the merge because the removal renumbers elements and nodes, after which the old
    // ids could no longer be read from the model.
    const ModelIds before = model_ids(c, st);
    if (st != 0) return;
    Merge_Elm(c.iw, c.rw, c.recs, c.mfirst, c.mlast, c.lpu, st);
    if (st == 0) note_removed(c, before, st);
}

// Step 46, MT1_ELEM: node pairs joined by more than one two-node element
// are reported, the elements flagged in scratch space of one integer per
// element.
void doubled_elements_reported(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t mxmapr = m.count(prm::MXMAPR);
    Scratch scratch(m);
    // A model without elements still books one word, so the region never has length 0.
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nel, 1));
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const ConstIntArray melecc = m.array(arr::MELECC);
    const ConstIntArray melmat = m.array(arr::MELMAT);
    const ConstIntArray melgeo = m.array(arr::MELGEO);
    const ConstIntArray melex = m.array(arr::MELEX);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const RealView tcoord = m.writable(arr::TCOORD);
    const ConstRealView ecc = m.array(arr::ECC);
    const IntArray mnelnp = m.writable(arr::MNELNP);
    const IntArray melnp = m.writable(arr::MELNP);
    const ConstIntArray matyp = m.array(arr::MATYP);
    const RealView tmapa = m.writable(arr::TMAPA);
    const IntArray mgetyp = m.writable(arr::MGETYP);
    const RealView tcrgeo = m.writable(arr::TCRGEO);
    // One test covers the counts, the booking and the lookups above, so no view reaches MT1_ELEM
    // after a failure.
    if (!m.ok()) return;
    const ConstElementArrays elements{.meltyp = meltyp, .melmat = melmat, .melgeo = melgeo, .melex = melex, .mnpc = mnpc,
                                 .mpmnpc = mpmnpc, .melecc = melecc, .nel = nel, .ecc = ecc};
    MT1_ELEM(elements, {.nnp = nnp, .mnpex = mnpex, .tcoord = tcoord}, {mxelnp, mnelnp, melnp},
             {.mxgepr = mxgepr, .mgetyp = mgetyp, .tcrgeo = tcrgeo}, {.mxmapr = mxmapr, .matyp = matyp, .tmapa = tmapa},
             mscra, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

}  // namespace korvane
