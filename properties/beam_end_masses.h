// Beam-end masses to element masses (PRINTMAS type 8): node masses at the
// two ends of beams become an extra element mass per unit length of those
// beams, and the node masses are removed. A beam qualifies when at least
// nHit of its end masses lie in the band 1e-8 < m < the upper limit, and,
// when nHit is 2, when the difference of its end masses over their mean is
// at most MaxDiff; a beam whose end masses differ more is reported on the
// terminal and left alone. A beam of zero length is passed over with a
// warning line.
//
// PRINTMAS records (every record; later values override): v1 the type 8,
// v2 nHit (2), v3 the upper limit (1e8), v4 MaxDiff (0.2). A record of
// another type ends the command before anything is converted.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane {

// The model arrays of the command.
struct BeamEndMassArrays {
    std::int64_t nnp = 0, nel = 0;   // the nodes and the elements
    ConstRealView tcoord{};               // three coordinates a node
    ConstIntArray melex{};           // the external id of each element
    ConstIntArray meltyp{};          // the type of each element
    ConstIntArray mnpc{}, mpmnpc{};  // the element node lists and where each element's starts
    RealView x_elmass{};             // the extra mass per unit length of each element, added to
    RealView tnmass{};               // six masses a node: term 1 read, all six of a converted end cleared
};

// The command on the PRINTMAS records of RS. MSCRA holds NEL flags.
// Failures: an empty line and "  *** ERROR IN Pro_PrintMas  ***"; a record
// without values adds the heading of PRINTMAS and "Too few parameters
// given"; IERR := -1 and nothing is converted.
void beam_end_masses_to_elements(const RecordStoreView& rs, const BeamEndMassArrays& model, IntArray mscra, int lpu,
                                 int& ierr);

}  // namespace korvane
