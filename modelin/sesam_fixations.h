// Boundary codes, masses and element-end fixations of a SESAM interface
// file: BNBCD, BNMASS and BEMASS1 (read_sesam_boundaries_and_masses), the
// mass elements (SesMas2Nod) and BELFIX with the fixation references of
// GELREF1 (SESFIX).
#pragma once

#include <cstdint>

#include "datastore/element_placement_view.h"
#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The elements' places, for their lengths: internal node and eccentricity
// references (after ELMREF), and the element types (BEMLEN).
struct BeamPlaces {
    ElementPlacement place{};
    ConstIntArray meltyp{};
};

// BNBCD (boundary codes 1..4 replace the node's, 0 keeps it), BNMASS (the
// first V2 mass terms of the node replaced) and BEMASS1 (a distributed
// element mass, given per length at points along the element, into the
// three ADMA words of the element as a mass per unit length over the whole
// element: the integral over the points divided by the length they are
// measured on, the card's own length V5 (its positions run from end 1 to
// end 2 of the element; a V5 that is not the element's length is counted
// and named) or, in the newer layout without it, the element's length
// between its eccentric ends (BEMLEN of BEAMS). A record without a length,
// or with a position outside 0 to the length or going back, is refused; a
// record whose points span no length gives 0 and is counted on the print
// file and the terminal). Node numbers are internal (1..NNP), element
// numbers internal (1..NEL). ADMA rows are three words wide (MXADPR is not
// used). Errors: the lines and IERR := -1.
// Reads the boundary codes and the node and element masses (prints as PROBO1).
void read_sesam_boundaries_and_masses(const RecordStoreView& rs, std::int64_t nnp, std::int64_t nel, RealView adma,
                                      std::int64_t mxadpr, IntArray nboun, RealView tnmass, const BeamPlaces& beams,
                                      int lpu, int& ierr);

// Row IEL of ADMA (3 words) := the trapezoid-rule integrals, per direction,
// of the masses M (3 per point) over the NPTS positions X. IERR := 0.
// (A failed size check names it TRAPZ3.)
void integrate_masses_trapezoid(std::int64_t npts, ConstRealView x, ConstRealView m, RealView adma, std::int64_t iel,
                                int& ierr);

// Adds the diagonal of the 6 x 6 mass matrix (material code 6) of every
// one-node mass element (type 11) of ELEMENTS to its node's six mass terms;
// of MATERIALS, MATYP, TMAPA and MXMAPR are read. A mass
// element whose material is not a mass matrix: the routine line, IERR := -1.
void SesMas2Nod(const MassElements& elements, const MaterialArrays& materials, RealView tnmass,
                int lpu, int& ierr);

// The end-fixation table of the BELFIX records.
struct FixationTable {
    std::int64_t nblfix = 0;  // the BELFIX records
    IntArray mexfix{};        // the fixation number of each
    IntArray mscra{};         // the six-digit code of each
};

// Reads the NBLFIX BELFIX records of T (number into MEXFIX, six-digit code
// into MSCRA; a transformation number turns each 1 into 2) and sets MELFIX of
// every element node from the fixation option of its GELREF1 record. NLIST
// gives the entries per node list of each element's GELREF1 record (from
// PROELM). Without BELFIX records a GELREF1 record may still not name a
// fixation. Errors: the lines and IERR := -1.
// SESFIX: SESAM fixations of element ends.
void SESFIX(const RecordStoreView& rs, const FixationTable& t, std::int64_t nel, ConstIntArray melex,
            ConstIntArray mpmnpc, IntArray melfix, ConstIntArray nlist, int lpu, int& ierr);

}  // namespace korvane
