#include "commands/print_steps.h"

#include <cstdint>

#include "commands/element_prints.h"
#include "commands/groupdef_print.h"
#include "datastore/model_access.h"
#include "properties/node_print.h"

namespace korvane {

// Step 38, PRINTELM: the element prints.
void element_prints(StepContext& c, int& st) { PROPRI(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

// Step 39, PRINTNOD: every node with its elements, in the print file.
void node_print(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t mxelnp = m.count(prm::MXELNP);
    const ConstRealView tcoord = m.array(arr::TCOORD);
    const ConstIntArray mnelnp = m.array(arr::MNELNP);
    const ConstIntArray melnp = m.array(arr::MELNP);
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    if (!m.ok()) return;
    PrintNod(nnp, tcoord, mxelnp, mnelnp, melnp, melex, mnpex, c.lpu);
}

// Step 40, MKGROUP: ready-made GroupDef records on the print file.
void groupdef_print(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nge = m.count(prm::NGE);
    const std::int64_t nma = m.count(prm::NMA);
    const IntArray melex = m.writable(arr::MELEX);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    if (!m.ok()) return;
    Pro_MkGrup({c.recs, c.mfirst, c.mlast}, {.melex = melex, .nel = nel}, {.nge = nge, .mexgeo = mexgeo},
               {.nma = nma, .mexmat = mexmat}, c.lpu, st);
}

}  // namespace korvane
