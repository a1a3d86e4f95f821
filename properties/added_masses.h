// Added masses of the MK_ADDMA command: the beams get hydrodynamic data
// (hydrodynamic diameter with marine growth, drag and inertia coefficients,
// buoyancy diameter) in TWLHYD, and the added mass per unit length that
// follows from it is added to components 2 and 3 of ADMA (component 1 and
// the masses read with the model stay).
//
// TWLHYD, MXHYDP (7) reals per element: 1 the hydrodynamic diameter Dh
// (-1e-6 for an element that is no beam; 0 for a beam wholly above the
// surface or below the sea bed, or without a characteristic dimension),
// 2 Cd, 3 Cm, 4 always 0, 5 the buoyancy diameter (0: none or flooded),
// 6 the inner dimension, 7 always 0.
//
// Records: MK_ADDMA SurLev [Depth [RhoWat]] (the first only; RhoWat
// defaults to sea water in the model's units: 1025 kg/m3, or 63.988 lbf/ft3
// in a model in feet and pounds-force, whose masses are weights); M_GROWTH and
// HYDRO_CM tables of (z, value) pairs from the top down, z from the surface
// level (the first record of each, 2 to 100 pairs); HYD_CDCM Cd Cm [elements]
// and FLOODED [elements] (every record); BUOYANCY switches the buoyancy
// diameters on and the reading of FLOODED with it.
//
// The flooded-member term (the water inside a flooded member) is not added:
// no field holds a member's flooding indicator or an inside density.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

struct AddedMassArrays {
    std::int64_t nel = 0, mxadpr = 0, mxgepr = 0, mxhydp = 0;
    double sea_water = 1025.0;  // the default water density, in the model's units (model_units.h)
    RealView adma, tcrgeo, twlhyd, tcoord, ecc;
    ConstIntArray melgeo, mgetyp, melex, mnpc, mpmnpc, melecc, meltyp;
};

// The command: TWLHYD from the records, the real parameters Cm, RhoWat and
// SurLev into MSTRU, then ADD_MASS. Failures: an empty line and
// "  *** ERROR IN mk_AddMa ***"; an input error adds the heading of the
// record being read (star form for the counts, quoted form for element
// numbers) and its detail line; IERR := -1. What was written before a
// failure stays.
void mk_AddMa(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, IntArray mstru,
              const AddedMassArrays& a, int lpu, int& ierr);

// Adds π/4·Dh²·RhoWat·(Cm - 1) (0 for Cm <= 1) to ADMA(2) and ADMA(3) of
// every element with Dh > 1e-9 whose mean end height is not above SurLev;
// a negative mass is reported (terminal, then print file) and set to 0.
// ADD_MASS: add mass (hydrodynamic added mass of the elements).
void ADD_MASS(ConstIntArray mstru, const AddedMassArrays& a, int lpu, int& ierr);

}  // namespace korvane
