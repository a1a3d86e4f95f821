// The load-case services of the commands MERGLOAD, SCALELOA and COMBLOAD
// (their drivers are in commands/load_case_commands.h): the reading of
// combination records, the check that the surface loads combined on one
// element are of one kind, the merge and the rebuild of the load cases in
// place.
//
// Load arrays, case k in the k-th block of each: CONLOA six reals per node
// (forces, moments), DISLOA six reals per element (line load at both ends),
// SURLOA six reals per element (surface load; the commands combine the
// first four), VOLMLO three reals (gravity), MLOTYP one integer per element
// (the surface-load kind: 0 shell load, 1 pressure at the nodes, 2 constant
// pressure), MEXLOA the external case numbers. New cases take the slots
// 1..m in record order and the old cases are gone.
//
// The new cases are built row by row in place: for every node and every
// element the rows of all old cases are gathered and the new rows computed
// term by term in record order (the sums the commands define, in their
// order), so the commands need a few rows of scratch whatever the size of
// the model. Every record is read and checked before any load changes: a
// refused command leaves the load cases as they were.
//
// Failures: the routine line first ("  *** ERROR IN <routine> ***" after an
// empty line), then the input-error heading and its detail line; IERR = -1.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/work_array.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {

// The load arrays of the model with its counts (NNP node rows and NEL
// element rows per case). MLOTYP empty: the model has no surface-load kinds
// (every surface load is a pressure at the nodes) and none is carried.
struct LoadCaseArrays {
    std::int64_t nnp = 0;
    std::int64_t nel = 0;
    IntArray mexloa;
    RealView conloa, disloa, surloa, volmlo;
    IntArray mlotyp;
};

// One term of a new case: internal case K (0: a term skipped) with six
// factors, one per component: node loads (f1..f6), line loads (f1, f2, f3,
// f1, f2, f3), surface loads (f1), gravity (f1, f2, f3).
struct LoadTerm {
    std::int64_t k = 0;
    std::array<double, 6> f{};
};

// A new load case: its external number and its terms in record order.
struct LoadCombination {
    Word id = 0;
    std::vector<LoadTerm> terms;
};

// The first internal case of every external number (LOCINT's first match).
class CaseIndex {
public:
    CaseIndex(ConstIntArray mexloa, std::int64_t nldcs) {
        for (std::int64_t k = 1; k <= nldcs; ++k) first_.emplace(iw_at(mexloa, k), k);
    }
    // The case of number ID, 0 when there is none.
    std::int64_t find(std::int64_t id) const {
        if (id < 1 || id > std::numeric_limits<Word>::max()) return 0;
        const auto it = first_.find(static_cast<Word>(id));
        return it == first_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<Word, std::int64_t> first_;
};

// Whether the arrays of A hold NLDCS cases.
bool load_arrays_hold(const LoadCaseArrays& a, std::int64_t nldcs);

// The check that one combination puts surface loads of one kind on each
// element: a case loads element e when its six line-load values and its
// first four surface-load values add up in absolute value to more than
// 1e-9; the first such term (in order, skipped terms left out) sets the
// kind, and a later one of another kind fails with
//   "  *** ERROR IN CMBLO2 ***", "", "", "   Error during merging loads",
//   "   Different load types. Check Load Case : " I10 (the later case),
//   "                          and  Load Case : " I10 (the first case)
// and IERR = -1. Nothing is checked without kinds.
// Checks the surface-load kinds of one combination (prints as CMBLO2).
void check_combined_load_kinds(const LoadCombination& c, const LoadCaseArrays& a, int lpu, int& ierr);

// The m = COMBOS.size() new cases (m <= NLDCS) built in place: new case j =
// the sum over its terms of the factors times the old case, in term order,
// into slot j; slots m+1..NLDCS cleared; MEXLOA(j) := its number, 0 beyond.
// The surface-load values 5 and 6 of a new case are 0. The kind of element
// e in new case j is the kind of the last term whose four surface-load
// products add up in absolute value to more than 1e-9 (0 when none).
void combine_load_cases(std::span<const LoadCombination> combos, std::int64_t nldcs,
                        const LoadCaseArrays& a);

// The records a command reads as load combinations.
struct CombinationRecords {
    RecordId keyword;          // the records
    std::string_view routine;  // the routine named in their failure lines
    int item = 0;              // the values of one term: its case and the factors
};

// The records of RECORDS.KEYWORD in RS read as combinations, each checked
// by check_combined_load_kinds before the next is read: new-id, then items
// of ITEM values (case-id and ITEM - 1 factors; one factor stands for all
// six). A case that does not exist, or one named twice in a record (its
// factors then added to the first naming), gives the warning line
//   "  Warning !  Loadcase" I10 " does not exist" / " specified more than once "
// on the terminal and the print file, and the term is skipped. Errors of
// ROUTINE: more records than NLDCS, fewer than 3 values, a new id or case id
// below 1, more items than the capacity max(100·NLDCS, 1000) - 2.
void read_load_combinations(const CombinationRecords& records, const RecordStoreView& rs, std::int64_t nldcs,
                            const LoadCaseArrays& a, std::vector<LoadCombination>& out, int lpu, int& ierr);

// The merge itself: the cases of LIST (internal numbers, in order) added
// into case 1, whose own loads are cleared first unless it is listed (it
// counts once however often it is listed, any other case as often as it is
// listed); the other cases cleared; MEXLOA(1) := ID, the rest 0; NLDCS := 1.
// A number in LIST below 1 or above NLDCS: "*** ERROR IN MRGLO1 ***",
// IERR = -1, nothing changed.
// Merges the listed cases into case 1 (prints as MRGLO1).
void merge_load_cases_into_first(std::int64_t& nldcs, Word id, std::span<const std::int64_t> list,
                                 const LoadCaseArrays& a, int lpu, int& ierr);

// The new cases of SCALOA built (combine_load_cases); NLDCS := their
// number. A term whose case number is below 0 or above NLDCS:
// "*** ERROR IN SCALO1 ***", IERR = -1, nothing changed.
// Checks the terms, then builds the SCALELOA cases (prints as SCALO1).
void build_scaled_load_cases(std::span<const LoadCombination> combos, std::int64_t& nldcs, const LoadCaseArrays& a,
                             int lpu, int& ierr);

}  // namespace korvane
