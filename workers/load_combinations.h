// Load combinations (COMBLOAD): every record one new load case, the sum of
// existing cases times one factor each; the new cases replace the old ones
// in record order, their surface-load kinds taken over from the cases that
// load each element. Built on the load-case services of
// properties/load_cases.h (reading, the kind check, the rebuild in place).
#pragma once

#include <cstdint>
#include <span>

#include "datastore/work_array.h"
#include "properties/load_cases.h"

namespace korvane {

// COMBLOAD new-id, then pairs case-id factor. Reads and checks every record
// (failures: "  *** ERROR IN CMBLOA ***" and the input-error lines, or the
// lines of CMBLO2 followed by the routine line), then builds the new cases
// (CMBLO1); NLDCS := the number of records. IERR = -1 on failure, and the
// load cases are then as they were.
void CMBLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr);

// Builds the new cases in place; a term whose case is below 0 or above
// NLDCS: "  *** ERROR IN CMBLO1 ***", IERR = -1, nothing changed.
void CMBLO1(std::span<const LoadCombination> combos, std::int64_t nldcs, const LoadCaseArrays& a,
            int lpu, int& ierr);

}  // namespace korvane
