// Loads on beam members: a line load between two points spread over the
// elements of a member, and the clamped linear interpolation it uses.
#pragma once

#include <cstdint>
#include <utility>

#include "datastore/work_array.h"
#include "properties/element_placement.h"

namespace korvane {

// V1 when T <= 0, V2 when T >= 1, V1 + T·(V2 - V1) between.
// LININT: linear interpolation.
double LININT(double t, double v1, double v2);

// A load varying linearly between two points, and how it meets the rows it
// is spread into.
struct LinearLoad {
    ConstRealView pts{};  // x, y, z of point 1, then of point 2
    ConstRealView q{};    // the load: 3 components at point 1, then 3 at point 2
    int mode = 0;    // 1: added to the rows; any other value: replaces them
};

// Spreads the load Q (3 components at point 1, then 3 at point 2) that
// varies linearly between the points PTS (x, y, z of point 1, then of point
// 2) over the N elements of LIST: each element's two ends (its first two
// nodes, moved by their eccentricities in ECC, NECC reals per row) get the
// load interpolated at their distance from point 1 relative to the distance
// of the points, kept within 0 to 1. ROWS holds 6 reals per element (end 1,
// then end 2); MODE 1 adds to them, any other value replaces them. Points
// less than 1.0E-30 apart, or an element whose nodes cannot be gathered:
// "*** ERROR IN LOA_0114 ***" through put_message_line on LPU and IERR := -1
// (elements done before keep their new values). Reads MNPC, MPMNPC, MELECC,
// TCOORD and ECC of EL (not NEL).
void spread_linear_load_on_members(const LinearLoad& load, std::int64_t n, ConstIntArray list,
                                   const ElementPlacement& el, std::int64_t necc, RealView rows, int lpu, int& ierr);

}  // namespace korvane
