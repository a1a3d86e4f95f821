// The load-case commands MERGLOAD, COMBLOAD and SCALELOA: their step
// handlers and the drivers that read the records and run them. The
// arithmetic on the load arrays is below: properties/load_cases.h (the
// reading of combination records, the kind check, the merge, the rebuild)
// and workers/load_combinations.h.
//   20  MERGLOAD  MRGLOA        writes back NLDCS
//   21  COMBLOAD  Pro_CombLoad  writes back NLDCS
//   22  SCALELOA  SCALOA        writes back NLDCS
#pragma once

#include <cstdint>

#include "commands/step_table.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"
#include "properties/load_cases.h"

namespace korvane {

// MERGLOAD new-id [case-id ...]: the listed cases (all when none is listed)
// are added into one case, the only one left, numbered new-id; NLDCS := 1.
// Only the first record is used: each further one gets a warning line on
// the print file. The kinds are checked (check_combined_load_kinds) and
// carried over as by COMBLOAD. Without load cases nothing is done.
// MRGLOA: merge load cases.
void MRGLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr);

// SCALELOA new-id, then items case-id f1 f2 f3 f4 f5 f6: every record one
// new case, the old cases replaced; NLDCS := the number of records.
// SCALOA: scale load cases.
void SCALOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr);

// COMBLOAD new-id, then pairs case-id factor. Reads and checks every record
// (failures: "  *** ERROR IN CMBLOA ***" and the input-error lines, or the
// lines of check_combined_load_kinds followed by the routine line), then
// builds the new cases (build_load_combinations); NLDCS := the number of
// records. IERR = -1 on failure, and the load cases are then as they were.
// CMBLOA: combine load cases.
void CMBLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr);

// COMBLOAD on the model's load arrays (MODE 1; MODE is not read otherwise):
// CMBLOA; NLDCS := the number of new cases. A failure adds
// "  *** ERROR IN Pro_CombLoad ***"; IERR = -1 and the load cases are as
// they were.
void Pro_CombLoad(const RecordStoreView& rs, IntArray iw, std::int64_t& nldcs, std::int64_t nel, std::int64_t nnp,
                  int mode, int lpu, int& ierr);

void merge_loads_step(StepContext& c, int& st);
void combine_loads_step(StepContext& c, int& st);
void scale_loads_step(StepContext& c, int& st);

}  // namespace korvane
