// Merging of duplicate rows of a property table: rows equal within a
// relative tolerance become one row, the first of them, and every reference
// is renumbered (the SHRIPROP command step merges the model's materials,
// geometries, eccentricities and local axes with it, the STAAD reader its
// materials and local axes). shrink_table_rows is the general table shrinker;
// mark_duplicate_rows marks the duplicates, renumber_row_references
// renumbers the references.
//
// Rows of different type codes never merge: an elastic material and a
// spring material with equal numbers stay two (the eccentricities and
// local axes have no types, the STAAD reader's types are all 1).
//
// Mark list MARK(1..N): 0 keeps the row; k > 0 marks it as a duplicate of
// the earlier row k, the first earlier row it equals (a row marked itself
// may be that row: chains end at an unmarked row through renumber_row_references).
// Equality of two rows: every value equal by RELEQ (geometry.h), the
// earlier row's value first; a row holding a value that is no number, or
// an infinite one, equals no row.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

#include "datastore/work_array.h"

namespace korvane {

// MARK(1..N) for the N rows of MXPR reals of T (row i at MXPR·(i-1) + 1),
// rows of different ITYP entries never equal (ITYP empty: all rows of one
// type). A row whose KEEP entry is not 0 is never marked (it may still mark
// later rows; KEEP empty: none kept). The result is that of comparing every
// pair in order; the search sorts and hashes instead. TOL <= 0 (or no
// number): "*** ERROR IN MKSKP3 ***" after an empty line, IERR = -1, MARK
// untouched.
// Marks the rows of a table that equal an earlier row (prints as MKSKP3).
void mark_duplicate_rows(RealView t, std::int64_t mxpr, std::int64_t n, double tol, IntArray mark, int lpu, int& ierr,
                         ConstIntArray ityp = {}, std::span<const char> keep = {});

// MAP(1..N) := the new row numbers (the unmarked rows 1, 2, ... in order,
// a marked row the number of the row its chain ends at), then every
// reference of IREF(1..NREF) of 1..N becomes MAP(reference) and one below
// 1 becomes 0 (one above N is left as it stands). Nothing when NREF is 0.
// Writes no message and sets no status.
// Printed as ShriPrp02.
void renumber_row_references(IntArray iref, std::int64_t nref, std::int64_t n, ConstIntArray mark, IntArray map,
                             int lpu, int& ierr);

// A table of rows to shrink, with the types and ids that go with its rows.
struct RowTable {
    RealView t{};           // the rows, MXPR reals each
    std::int64_t mxpr = 0;  // the reals of a row
    IntArray ityp{};        // the type of each row (empty: none)
    IntArray iext{};        // the external id of each row (empty: none)
};

// The scratch of a shrink, N integers each: the marks and the new numbers.
struct RowMarks {
    IntArray mark{};  // the marks mark_duplicate_rows sets
    IntArray map{};   // the new number of every old row
};

// Shrinks the table T of N rows of MXPR reals: mark_duplicate_rows (types
// ITYP), and unless LPU > 0 and no row is marked, renumber_row_references on
// the NREF references IREF, the external ids IEXT, then the types ITYP, then
// T compacted to the unmarked rows in order (the freed rows cleared); N
// returns the rows kept. MARK and MAP hold at least N integers; on return
// MARK holds the marks and MAP the new number of every old row. A failed
// marking: its lines, two empty lines and
// " * ERROR   IN ROUTINE ShriPrp01 *", IERR decremented, nothing changed.
// KEEP as for mark_duplicate_rows.
void shrink_table_rows(const RowTable& table, std::int64_t& n, double tol, std::int64_t nref, IntArray iref,
                       const RowMarks& marks, int lpu, int& ierr, std::span<const char> keep = {});

// MARK(1..N) for the rows made of the tables TABLES side by side (each N
// rows of its width), rows whose combination of KEYS entries differs never
// equal (no keys: all rows of one type); the marks as mark_duplicate_rows
// sets them.
void mark_equal_rows(std::span<const std::pair<RealView, std::int64_t>> tables,
                     std::span<const ConstIntArray> keys, std::int64_t n, double tol, IntArray mark);

// Whether any of MARK(1..N) is set.
bool any_marked(ConstIntArray mark, std::int64_t n);

}  // namespace korvane
