// Eccentricities to elements (step 53, ECC2ELM): the records choose beams
// and give the tolerance and the id offset; each eccentric end of a chosen
// beam longer than the tolerance becomes a new node and a stiff beam
// (ECCELM), shorter ones are dropped; the counts, ids and per-case loads
// follow the grown model, and the element lists are rebuilt.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

void eccentric_elements_step(StepContext& c, int& st);

// What the ECC2ELM records give.
struct EccRecords {
    std::vector<Word> flags;  // per element: 1 convert
    double tol = 0.0;
    std::int64_t idadd = 0;
};

// The records in file order (IADDEX the id offset unless a record sets it),
// the settings then on the print unit. A bad record: the id converter's
// lines when an id does not exist, then "*** ERROR IN Pro_Ecc2Elm   ***";
// IERR = -1.
void Pro_Ecc2Elm(const RecordStoreView& rs, const ConstElementArrays& element_view, const NodeArrays& node_view,
                 std::int64_t iaddex, EccRecords& r, int lpu, int& ierr);

}  // namespace korvane
