// The work-array dump: a compact copy of the model (element-node lists,
// single-precision node coordinates, the counts and the model's extent)
// built as a small second work array and written as source text, one
// constant definition per word, to <prefix>_iw.inc.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The largest index the definition lines can carry (their I6 field).
inline constexpr std::int64_t kDumpMaxTab = 999'999;

// Writes the file of the model on LUNMOV, named by the result prefix and
// "_iw.inc". An empty model (no nodes) and a model whose copy would exceed
// kDumpMaxTab words are refused before the file is opened. The title is not
// used. IERR := -1 on failure.
// IW_INC: integer work array, include file.
void IW_INC(IntArray iw, ConstRealView rw, std::span<const std::string, 3> title, int lpu, int& ierr);

// Builds the second work array in IW2(1..NW2) from the main one and writes
// it on LUN (write_work_array_dump). IERR := -1 on failure.
// Printed as MOD_2100.
void dump_work_array(IntArray iw, ConstRealView rw, IntArray iw2, std::int64_t nw2, int lun, int lpu, int& ierr);

// Writes the second work array IW2 as definition lines on LUN and closes
// the unit; progress lines to the terminal. IERR := -1 on failure (the end
// line is still written and the unit closed).
// Printed as MOD_2101.
void write_work_array_dump(IntArray iw2, int lun, int lpu, int& ierr);

// Copies parameter P from one store to another: integers for names
// beginning with I..N (upper-cased), reals for the others.
// CPSTRU: copy structure parameter.
void CPSTRU(ConstIntArray mstru1, IntArray mstru2, Param p, int lpu, int& ierr);

// SARRAY(1..N) := the words of DARRAY(1..N) converted to single precision.
// DTOSGL: double to single.
void DTOSGL(ConstRealView darray, IntArray sarray, std::int64_t n);

// BOX := (min x, min y, min z, max x, max y, max z) of N points of XYZ,
// starting from +1e30 and -1e30.
// BBOX3D: bounding box in 3-D.
void BBOX3D(std::int64_t n, ConstRealView xyz, std::span<double, 6> box);

}  // namespace korvane
