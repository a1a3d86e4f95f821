// Joint lists of the command steps: the CHJOINT list in internal numbers and
// the FATIGUE joints.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Output unit of the CHJOINT list and the file it is opened on when the unit
// is not open yet.
inline constexpr int kJointListUnit = 66;
inline constexpr std::string_view kJointListFile = "chjoint.fem";

// Writes every CHJOINT record (v1 joint node, v2 and v3 the chord elements,
// external ids) as " CHJOINT  " with the three internal numbers (I9 each)
// under two comment lines to unit 66, then closes it. A record that names an
// id that is not there ends the routine with the error lines (the lines
// already written stay); a missing value counts as id 0. IERR := -1 on
// failure.
// PRO_INTJNT: process the internal joints (joint id lists).
void PRO_INTJNT(ConstRealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
                ConstIntArray mnpex, std::int64_t nel, ConstIntArray melex, int lpu, int& ierr);

// Reads the FATIGUE records (v2 1: the joint nodes v3..vn follow; 4: the
// record is ignored) into LIST (NNP integers: internal node numbers, each
// once) and hands a non-empty list to start_two_node_elements_at. IERR := -1 on failure.
void Pro_FatNp(const RecordStoreView& rs, const NodeArrays& node_view, const ElementArrays& element_view, IntArray list,
               int lpu, int& ierr);

}  // namespace korvane
