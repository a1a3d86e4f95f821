// The references that the elements hold to materials, geometries,
// eccentricities, local axes and node transformations: read as external
// numbers, turned into internal numbers (rows) once the items are read.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The external ids that element references are looked up in.
struct ReferencedIds {
    std::int64_t nma = 0, nge = 0, necc = 0;     // the materials, geometries and eccentricities
    ConstIntArray mexmat{}, mexgeo{}, mexecc{};  // their external ids, one word each
};

// The element arrays whose references ELMREF turns into internal numbers
// (MELMAT, MELGEO, MELECC) and those it reads to name a failing element
// (MELEX, MPMNPC).
struct ElementReferences {
    IntArray melmat{}, melgeo{}, melecc{};
    ConstIntArray melex{}, mpmnpc{};
};

// MELMAT(1..NEL) through MEXMAT(1..NMA), then MELGEO(1..NEL) through
// MEXGEO(1..NGE), then MELECC(1..NWMNPC) through MEXECC(1..NECC) (the ids
// and counts of IDS), all of REFS; entries of 0 or less stay. MPMNPC (the pointers of the element
// node lists, NEL + 1 words) names the element that holds a failing
// eccentricity entry, MELEX its id. IERR is output only: 0 after success,
// the negative status of the failing conversion otherwise, after EXTINT's
// lines and its own; REFUSED, when given, then holds the element whose
// reference was not found (its internal number, 0 when none is known), so
// that the reader can name the record that gave it.
// ELMREF: element references to internal numbers.
void ELMREF(const ElementReferences& refs, const ReferencedIds& ids, std::int64_t nwmnpc,
            std::int64_t nel, int lpu, int& ierr, std::int64_t* refused = nullptr);

// MELLOC of every element: a positive entry is a node transformation for
// the one-node element types 11, 18, 48 and 181 (searched in
// MEXTRA(1..NTRANS)) and local axes for every other type (MEXLOC(1..NLC));
// it becomes the row found. Not found: the three error lines, IERR
// decremented, REFUSED (when given) the element, and the elements after it
// are left as they are.
// TRAX2I: transformations and axes: external to internal numbers.
void TRAX2I(std::int64_t nel, std::int64_t nlc, std::int64_t ntrans, IntArray melloc,
            ConstIntArray mexloc, ConstIntArray meltyp, ConstIntArray mextra, int lpu, int& ierr,
            std::int64_t* refused = nullptr);

}  // namespace korvane
