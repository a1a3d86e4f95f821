// Load combinations (COMBLOAD, read by CMBLOA in
// commands/load_case_commands.h): every record one new load case, the sum
// of existing cases times one factor each; the new cases replace the old
// ones in record order, their surface-load kinds taken over from the cases
// that load each element. Built on the load-case services of
// properties/load_cases.h (the kind check, the rebuild in place).
#pragma once

#include <cstdint>
#include <span>

#include "datastore/work_array.h"
#include "properties/load_cases.h"

namespace korvane {

// Builds the new cases in place; a term whose case is below 0 or above
// NLDCS: "  *** ERROR IN CMBLO1 ***", IERR = -1, nothing changed.
// Checks the terms, then builds the COMBLOAD cases (prints as CMBLO1).
void build_load_combinations(std::span<const LoadCombination> combos, std::int64_t nldcs, const LoadCaseArrays& a,
                             int lpu, int& ierr);

}  // namespace korvane
