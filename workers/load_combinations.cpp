#include "workers/load_combinations.h"

#include <vector>

#include "datastore/status.h"

namespace korvane {

void CMBLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "CMBLOA";
    if (!load_arrays_hold(a, nldcs)) return fail_set(lpu, kRoutine, ierr);
    std::vector<LoadCombination> combos;
    int st = 0;
    read_load_combinations("COMBLOAD", kRoutine, 2, recs, mfirst, mlast, nldcs, a, combos, lpu, st);
    if (st != 0) {
        ierr = -1;
        return;
    }
    if (combos.empty()) return;
    CMBLO1(combos, nldcs, a, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    nldcs = static_cast<std::int64_t>(combos.size());
}

void CMBLO1(std::span<const LoadCombination> combos, std::int64_t nldcs, const LoadCaseArrays& a,
            int lpu, int& ierr) {
    if (static_cast<std::int64_t>(combos.size()) > nldcs || !load_arrays_hold(a, nldcs))
        return fail_set(lpu, "CMBLO1", ierr);
    for (const LoadCombination& c : combos)
        for (const LoadTerm& t : c.terms)
            if (t.k < 0 || t.k > nldcs) return fail_set(lpu, "CMBLO1", ierr);
    combine_load_cases(combos, nldcs, a);
}

}  // namespace korvane
