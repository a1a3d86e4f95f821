// The structure-file reader: fills the model arrays from the records of a
// Pelix structure file, once the sizing pass has put the counts into MSTRU
// and SESMAN has booked the arrays.
#pragma once

#include "datastore/work_array.h"
#include "records/record_lines.h"

namespace korvane {

// Runs the record parsers and the conversions in their fixed order: nodes,
// materials, geometries and their check, surface geometries, elements,
// load-element types, spring boundary codes, end fixations and flooding,
// masses, equipment masses (not for a sub-model run nor for structure-file
// output), eccentricities, local axes and node transformations with their
// references, imperfection groups, element references (IELREF is passed as
// 1), elements per node, curved members (BANANA), loads with the load
// fields, and the refinement zones: beams split by REFINE records, with
// their element data, fixations, masses and line loads carried over to the
// parts. The counts in MSTRU become the numbers of items read (NNP, NMA,
// NGE, NEL; after a refinement the refined counts, and NNPZON and NELZON
// the numbers made), and the load arrays are laid out with NNP node rows
// and NEL element rows per load case.
//
// With the switch iHin2Elm = 1 the hinges become elements (convert_read_hinges) after
// the node transformations, and the reader goes on with the grown counts
// (NNP, NEL, NMA put back into MSTRU). Every failure ends with
// "*** ERROR IN QORSTR ***" and IERR := -1. The counts are those of the
// parameter store of IW (the named array MSTRU, which MSTRU is).
//
// Once the element references are internal, the checks of read_checks.h
// run (a shell with a repeated corner is refused; beams of zero length and
// elastic materials without a modulus above zero or with a negative
// density are named); LINES, when given, names the lines of their records.
// QORSTR: structure-file (QOR) structure: the whole reader.
void QORSTR(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            ConstIntArray mstru, int ielref, int lpu, int& ierr, const RecordLines* lines = nullptr);

}  // namespace korvane
