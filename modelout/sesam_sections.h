// Card writers of the SESAM model file for cross sections and materials.
//
// Geometry rows are the rows of TCRGEO (MXGEPR reals per geometry), material
// rows those of TMAPA (MXMAPR reals per material); word k of a row is its
// k-th real, and a word beyond the row width reads as 0.0. The written ids
// are the external ones (MEXGEO, MEXMAT). Failures as for the other card
// writers: an id with more than eight significant digits or a value that
// would need a three-digit exponent.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "modelout/written_losses.h"

namespace korvane {

namespace sesam {
// True for the geometry types that have a section card (below).
bool has_section_card(std::int32_t type);
}  // namespace sesam

// One section card per geometry, in index order, by the geometry type:
// 1 GPIPE, 2 GIORH, 3 GBOX, 4 GBEAMG, 5 GLSEC, 7 and 8 GUSYI, 10 GELTH. A
// geometry of any other type (wing profiles, arbitrary sections, buoyancy,
// LS, bar, composite, vessel and tank geometries, ...) has no card: it is
// left out with a warning on LPU.
// SWGSEC: SESAM write: section cards.
void SWGSEC(ConstIntArray mexgeo, ConstRealView tcrgeo, std::int64_t nge, std::int64_t mxgepr,
            ConstIntArray mgetyp, int lunit, int lpu, int& ierr);

// MISOSEL for the materials of types 1 and 10. CARDS, when given (per
// material, whether it gets a card), leaves out the others: the model
// writer leaves out a material whose id the reader refuses (0 or below).
// SWMSEL: SESAM write: MISOSEL cards.
void SWMSEL(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, const std::vector<bool>* cards = nullptr);
// MGSPRNG for the materials of type 5: the lower triangle of the 6 x 6
// spring stiffness matrix of words 1-36, column by column. The reader takes
// the matrix as symmetric: a matrix that is not is counted in LOSSES. With
// CARDS (per material, whether it gets a card), also the linear bearings
// (type 18) among them: their six stiffnesses, words 2 to 7, on the
// diagonal; and only the materials CARDS marks.
// SWMSPR: SESAM write: MGSPRNG cards.
void SWMSPR(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, WrittenLosses* losses = nullptr,
            const std::vector<bool>* cards = nullptr);
// MISOPL for the materials of type 2: Young's modulus, then the point count
// (word 8, I8) and the curve points from word 9 on, two per line. A point
// count below 0, or more points than the row holds, fails naming the card.
// CARDS as for SWMSEL.
// SWMISO: SESAM write: MISOPL cards.
void SWMISO(ConstIntArray mexmat, ConstRealView tmapa, std::int64_t nma, std::int64_t mxmapr,
            ConstIntArray matyp, int lunit, int lpu, int& ierr, const std::vector<bool>* cards = nullptr);

}  // namespace korvane
