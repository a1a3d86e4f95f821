// The Pelix structure-file writer: the model arrays written as a structure
// file (output format 9), with the id check and the two preparations of the
// model that come before the records.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/work_array.h"
#include "modelout/written_losses.h"

namespace korvane {

class ModelReader;

// Writes the model M as a structure file: unless the
// caller has opened unit LPUQOR (iXact = 1, iOpenQOR = -1) it opens
// "<prefix>_qor.fem", writes the three heading lines from TITLE (72
// characters each), clears references to zero eccentricities, marks
// zero-length beams, checks that no external id is defined twice and
// writes every block of records; with ILOFIL >= 1 the loads, prescribed
// motions, groups, node sets and parts go to "<prefix>_qor_load.fem" on the
// same unit. The unit stays open. What the file leaves out or writes in
// another form is counted on the print file and the terminal when it is
// done, and the nodes no written element uses are named on the print file.
// The zero eccentricities and the zero-length beams are applied to the
// records as they are written: the model is left as it was. On failure
// " * ERROR   IN ROUTINE QORWRI *" goes to M's print unit and M's status is
// decremented.
// QORWRI: structure-file (QOR) writer.
void QORWRI(const ModelReader& m, std::span<const std::string, 3> title);

// Checks the external ids of nodes, elements, materials, geometries,
// eccentricities, unit vectors and node transformations (each list up to
// its first 0) for ids defined more than once; the first list with a
// conflict is reported and IERR decremented (a failed look-up decrements
// M's status too).
// CHK_Doubly_Def: check for doubly defined ids.
void CHK_Doubly_Def(const ModelReader& m, int& ierr);

// Sets to 0 every element-node reference (MELECC(1..NWMNPC)) to an
// eccentricity whose vector (words 1-3 of its row of NSTRIDE words in ECC)
// has magnitudes adding up to at most 1.0E-10. With LOSSES (the structure
// file), also to a vector its ECCENT record cannot write as an offset
// (eccentricity_decimals gives -1), counted in LOSSES. Cannot fail.
// SHRECC: shrink the eccentricities (drop zero vectors).
void SHRECC(ConstRealView ecc, std::int64_t nstride, std::int64_t necc, IntArray melecc,
            std::int64_t nwmnpc, int lpu, int& ierr, WrittenLosses* losses = nullptr);

// The element types as the file writes them, into TYPES: the words of
// MELTYP, with the beams (type 15) from a node to itself, without element
// transformation and without a bearing material, whose end points,
// eccentricities (the references MELECC, as written) included, lie closer
// than 1.0E-20 as zero-length beams (type -15), which the file writes as
// comments. A beam of zero length between two nodes joins them and is
// written as a beam. The model is left as it was. On failure IERR is
// decremented (a failed look-up decrements M's status too).
// KWRELCHK: keyword write: element check (short beams).
void KWRELCHK(const ModelReader& m, ConstIntArray melecc, std::vector<Word>& types, int& ierr);

}  // namespace korvane
