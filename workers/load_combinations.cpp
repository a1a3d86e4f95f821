#include "workers/load_combinations.h"

#include "datastore/status.h"

namespace korvane {

void build_load_combinations(std::span<const LoadCombination> combos, std::int64_t nldcs, const LoadCaseArrays& a,
                             int lpu, int& ierr) {
    if (static_cast<std::int64_t>(combos.size()) > nldcs || !load_arrays_hold(a, nldcs))
        return fail_set(lpu, "CMBLO1", ierr);
    for (const LoadCombination& c : combos)
        for (const LoadTerm& t : c.terms)
            if (t.k < 0 || t.k > nldcs) return fail_set(lpu, "CMBLO1", ierr);
    combine_load_cases(combos, nldcs, a);
}

}  // namespace korvane
