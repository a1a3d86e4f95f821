// Ready-made GroupDef records on the print file: MKGROUP v1 v2 v3 .. vn
// (v1 the kind of id: 1 element, 2 material, 3 geometry ids; v2 a divisor;
// v3 .. vn indices) prints, for each index q, the ids of that kind whose
// integer quotient by the divisor is q, in array order, as a GroupDef
// record that the user can copy into a control file. No group is made.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// OUT := the entries of IDS, in order, whose integer quotient by IDIV
// (truncated) is IQ. More than MAXOUT of them: OUT holds the first MAXOUT
// and IERR = -1. IDIV must not be 0.
// SELIDDIV: select ids by division (integer quotient).
void SELIDDIV(std::span<const Word> ids, std::int64_t idiv, std::int64_t iq, std::vector<Word>& out,
              std::int64_t maxout, int& ierr);

// Prints the records asked for by the MKGROUP records: after two empty
// lines " GroupDef ", q (6 columns) and " Elem ", " Mat  " or " Geo  ", then
// one id per line after 22 blanks (10 columns). An index without ids prints
// nothing, as does a kind other than 1, 2 and 3. Errors (too few values, a
// divisor of 0, an index below 1): "*** ERROR IN Pro_MkGrup ***", the
// heading of MKGROUP and the detail line; more than 10,000 ids for one
// index: the routine line alone; IERR = -1.
void Pro_MkGrup(const RecordStoreView& rs, const ConstElementArrays& element_view, const GeometryArrays& geo_view,
                const MaterialArrays& mat_view, int lpu, int& ierr);

}  // namespace korvane
