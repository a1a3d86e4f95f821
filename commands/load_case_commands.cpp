#include "commands/load_case_commands.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/load_combinations.h"

namespace korvane {
namespace {

// The load arrays of the model (an array that is not booked stays empty: a
// model without load cases, or without surface-load kinds).
LoadCaseArrays load_case_arrays(const Model& m, std::int64_t nnp, std::int64_t nel) {
    LoadCaseArrays a;
    a.nnp = std::max<std::int64_t>(nnp, 0);
    a.nel = std::max<std::int64_t>(nel, 0);
    if (m.booked(arr::MEXLOA)) a.mexloa = m.writable(arr::MEXLOA);
    if (m.booked(arr::CONLOA)) a.conloa = m.writable(arr::CONLOA);
    if (m.booked(arr::DISLOA)) a.disloa = m.writable(arr::DISLOA);
    if (m.booked(arr::SURLOA)) a.surloa = m.writable(arr::SURLOA);
    if (m.booked(arr::VOLMLO)) a.volmlo = m.writable(arr::VOLMLO);
    if (m.booked(arr::MLOTYP)) a.mlotyp = m.writable(arr::MLOTYP);
    return a;
}

// The load-case commands, in the order they run, with the positions of
// the case ids in their records: value FIRST, then every STEP-th value.
struct CaseCommand {
    RecordId keyword;
    int first = 2;
    int step = 1;
    bool tells_removed = false;  // names the cases it removed and the cases now
};
constexpr CaseCommand kMergeLoads{"MERGLOAD", 2, 1};
constexpr CaseCommand kCombineLoads{"COMBLOAD", 2, 2, true};
constexpr CaseCommand kScaleLoads{"SCALELOA", 2, 7};

// The external numbers of the first N cases of A, the first ten named,
// then " ... (N cases)"; "none" for no case.
std::string case_numbers(const LoadCaseArrays& a, std::int64_t n) {
    constexpr std::int64_t kNamed = 10;
    std::string text;
    for (std::int64_t k = 1; k <= std::min(n, kNamed) && k <= ssize_of(a.mexloa); ++k) {
        if (k > 1) text += ' ';
        text += std::to_string(iw_at(a.mexloa, k));
    }
    if (n > kNamed) text += " ... (" + std::to_string(n) + " cases)";
    return text.empty() ? std::string("none") : text;
}

// Whether internal case K of A holds any load: a node, line or surface
// load or gravity.
bool holds_load(const LoadCaseArrays& a, std::int64_t k) {
    const auto any = [](ConstRealView v, std::int64_t from, std::int64_t n) {
        if (v.size() < from + n) return false;
        for (std::int64_t i = from + 1; i <= from + n; ++i)
            if (v[i] != 0.0) return true;
        return false;
    };
    return any(a.conloa, 6 * a.nnp * (k - 1), 6 * a.nnp) || any(a.disloa, 6 * a.nel * (k - 1), 6 * a.nel) ||
           any(a.surloa, 6 * a.nel * (k - 1), 6 * a.nel) || any(a.volmlo, 3 * (k - 1), 3);
}

// Before COMMAND runs on cases an earlier load-case command replaced: each
// case its records name that is gone, but was one of the cases read, is
// told with what became of it (the command's own line only says that the
// case does not exist).
void tell_replaced_cases_named(const StepContext& c, const CaseCommand& command, const LoadCaseArrays& a,
                               std::int64_t nldcs) {
    if (c.cases_replaced_by.empty()) return;
    const CaseIndex now(a.mexloa, nldcs);
    const std::string cases_now = case_numbers(a, nldcs);
    walk_records(command.keyword, c.mfirst, c.mlast, c.recs, [&](const StoredRecord& r) {
        for (std::int64_t i = command.first; i <= r.n(); i += command.step) {
            const std::int64_t id = r.i64(i);
            if (now.find(id) != 0 || !std::binary_search(c.cases_read.begin(), c.cases_read.end(), id)) continue;
            tell_warning(std::string(command.keyword.name()) + " names load case " + std::to_string(id) +
                             ", one of the cases read: " + std::string(c.cases_replaced_by) +
                             " replaced them before " + std::string(command.keyword.name()) + " runs; the cases now: " +
                             cases_now,
                         c.lpu);
        }
        return true;
    });
}

// After COMMAND: every case left without any load, told.
void tell_cases_without_load(const CaseCommand& command, const LoadCaseArrays& a, std::int64_t nldcs, int lpu) {
    for (std::int64_t k = 1; k <= nldcs && k <= ssize_of(a.mexloa); ++k)
        if (!holds_load(a, k))
            tell_warning("Load case " + std::to_string(iw_at(a.mexloa, k)) + " holds no load after " +
                             std::string(command.keyword.name()),
                         lpu);
}

// A load-case command on the model's load arrays, NLDCS written back; the
// cases it names that an earlier command replaced, and the cases it leaves
// without load, told.
template <class Routine>
void load_case_command(StepContext& c, const CaseCommand& command, int& st, Routine&& routine) {
    const Model m = c.model(st);
    std::int64_t nldcs = m.count(prm::NLDCS);
    const std::int64_t nel = m.count(prm::NEL), nnp = m.count(prm::NNP);
    const LoadCaseArrays a = load_case_arrays(m, nnp, nel);
    if (!m.ok()) return;
    if (c.cases_replaced_by.empty()) {
        c.cases_read.clear();
        for (std::int64_t k = 1; k <= nldcs && k <= ssize_of(a.mexloa); ++k) c.cases_read.push_back(iw_at(a.mexloa, k));
        std::sort(c.cases_read.begin(), c.cases_read.end());
    }
    tell_replaced_cases_named(c, command, a, nldcs);
    const std::int64_t before = nldcs;
    const std::string cases_before = command.tells_removed ? case_numbers(a, nldcs) : std::string();
    routine(nldcs, nel, nnp, a);
    if (!m.ok()) return;
    m.put(prm::NLDCS, nldcs);
    if (!m.ok()) return;
    // A command without a case to work on changes nothing.
    if (before < 1 && nldcs == before) return;
    if (command.tells_removed && st == 0)
        tell_lines({"   " + std::string(command.keyword.name()) + " removed the load cases it read: " + cases_before +
                    "; the cases now are its combinations: " + case_numbers(a, nldcs)},
                   c.lpu);
    c.cases_replaced_by = command.keyword.name();
    tell_cases_without_load(command, a, nldcs, c.lpu);
}

// The combinations of the KEYWORD records of ROUTINE, their values from
// ITEM on, read into COMBOS. False when the command ends here: the load
// arrays do not hold the cases or a record is refused (IERR set, the
// lines written), or there is no record.
bool combinations_read(RecordId keyword, std::string_view routine, int item, const RecordStoreView& rs,
                       std::int64_t nldcs, const LoadCaseArrays& a, std::vector<LoadCombination>& combos, int lpu,
                       int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    if (!load_arrays_hold(a, nldcs)) {
        fail_set(lpu, routine, ierr);
        return false;
    }
    int st = 0;
    read_load_combinations({keyword, routine, item}, {recs, mfirst, mlast}, nldcs, a, combos, lpu, st);
    if (st != 0) {
        ierr = -1;
        return false;
    }
    return !combos.empty();
}

}  // namespace

void MRGLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MRGLOA";
    constexpr RecordId kName("MERGLOAD");
    if (!load_arrays_hold(a, nldcs)) return fail_set(lpu, kRoutine, ierr);
    std::int64_t records = 0;
    int st = 0;
    Word id = 0;
    std::vector<std::int64_t> list;
    // A refused record: its lines on the print file, the heading and the
    // detail on the terminal too; a model without load cases says so.
    const auto refused = [&](std::string_view caption, std::int64_t value) {
        read_failure(kRoutine, kName.name(), caption, value, lpu, st);
        star_head(kTerminalOut, kName.name());
        detail_line(kTerminalOut, caption, value);
        if (nldcs < 1) tell_lines({"   The model holds no load case to merge"}, lpu);
    };
    walk_records(kName, mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (++records > 1) {
            // Only the first record counts.
            tell_only_first_used(kName.name(), records, lpu);
            return true;
        }
        const std::int64_t n = r.n();
        if (n < 1) {
            refused("   Too few parameters given      : ", n);
            return false;
        }
        if (n > nldcs + 1) {
            refused("   Too many parameters given      : ", n);
            return false;
        }
        const std::optional<Word> v1 = r.i32(1);
        if (!v1 || *v1 < 1) {
            refused("   Illegal Loadcase ID number : ", r.i64(1));
            return false;
        }
        id = *v1;
        if (n == 1) {
            for (std::int64_t k = 1; k <= nldcs; ++k) list.push_back(k);
            return true;
        }
        const CaseIndex cases(a.mexloa, nldcs);
        for (std::int64_t i = 2; i <= n; ++i) {
            const std::int64_t k = cases.find(r.i64(i));
            if (k == 0) {
                refused("   Illegal Loadcase ID number : ", r.i64(i));
                return false;
            }
            list.push_back(k);
        }
        return true;
    });
    if (st != 0) {
        ierr = -1;
        return;
    }
    // Nothing to merge: no record, or no load case (the merged case would
    // hold nothing).
    if (records == 0 || nldcs < 1) return;
    LoadCombination c;
    c.id = id;
    for (const std::int64_t k : list) c.terms.push_back({k, {1, 1, 1, 1, 1, 1}});
    check_combined_load_kinds(c, a, lpu, st);
    if (st == 0) merge_load_cases_into_first(nldcs, id, list, a, lpu, st);
    if (st != 0) fail_set(lpu, kRoutine, ierr);
}

void SCALOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "SCALOA";
    std::vector<LoadCombination> combos;
    if (!combinations_read("SCALELOA", kRoutine, 7, {recs, mfirst, mlast}, nldcs, a, combos, lpu, ierr)) return;
    int st = 0;
    build_scaled_load_cases(combos, nldcs, a, lpu, st);
    if (st != 0) fail_set(lpu, kRoutine, ierr);
}

void CMBLOA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& nldcs,
            const LoadCaseArrays& a, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "CMBLOA";
    std::vector<LoadCombination> combos;
    if (!combinations_read("COMBLOAD", kRoutine, 2, {recs, mfirst, mlast}, nldcs, a, combos, lpu, ierr)) return;
    int st = 0;
    build_load_combinations(combos, nldcs, a, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    nldcs = static_cast<std::int64_t>(combos.size());
}

void Pro_CombLoad(const RecordStoreView& rs, IntArray iw, std::int64_t& nldcs, std::int64_t nel, std::int64_t nnp,
                  int /*mode*/, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    int st = 0;
    const Model m(iw, lpu, st);
    const LoadCaseArrays a = load_case_arrays(m, nnp, nel);
    if (st == 0) CMBLOA(recs, mfirst, mlast, nldcs, a, lpu, st);
    if (st != 0) fail_set(lpu, "Pro_CombLoad", ierr);
}

void merge_loads_step(StepContext& c, int& st) {
    load_case_command(c, kMergeLoads, st, [&](std::int64_t& nldcs, std::int64_t, std::int64_t, const LoadCaseArrays& a) {
        MRGLOA(c.recs, c.mfirst, c.mlast, nldcs, a, c.lpu, st);
    });
}

void combine_loads_step(StepContext& c, int& st) {
    load_case_command(c, kCombineLoads, st, [&](std::int64_t& nldcs, std::int64_t nel, std::int64_t nnp, const LoadCaseArrays&) {
        Pro_CombLoad({c.recs, c.mfirst, c.mlast}, c.iw, nldcs, nel, nnp, 1, c.lpu, st);
    });
}

void scale_loads_step(StepContext& c, int& st) {
    load_case_command(c, kScaleLoads, st, [&](std::int64_t& nldcs, std::int64_t, std::int64_t, const LoadCaseArrays& a) {
        SCALOA(c.recs, c.mfirst, c.mlast, nldcs, a, c.lpu, st);
    });
}

}  // namespace korvane
