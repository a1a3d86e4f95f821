// Hydrostatic pressure on a shell or membrane element.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The water that presses on an element.
struct StillWater {
    double rho = 0.0;       // its density (a weight per volume where GRAVITY is 1.0)
    int icode = 0;          // the sign of the pressure: 1 for -g·RHO·d, 2 for +g·RHO·d (any other: none)
    double zs = 0.0;        // the z of its surface
    double gravity = 9.81;  // the gravity of the model's units
};

// The pressure on element IEL (its nodes MNPC(MPMNPC(IEL) ..), coordinates
// in TCOORD) from water of density RHO with its surface at z = ZS: with d =
// ZS - the mean z of the nodes, -g·RHO·d for ICODE 1 and +g·RHO·d for ICODE
// 2 when d > 0; 0 when d <= 0, for any other ICODE and for an element of
// fewer than three nodes. g is GRAVITY, the gravity of the model's units
// (9.81 in metres and kilograms; 1.0 in feet and pounds-force, where RHO is
// a weight per volume: properties/model_units.h). Never fails (LPU and IERR
// are not used).
// HYDPRS: hydrostatic pressure.
// RHO, ICODE, ZS and GRAVITY are those of WATER.
double HYDPRS(std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstRealView tcoord, const StillWater& water,
              int lpu, int& ierr);

}  // namespace korvane
