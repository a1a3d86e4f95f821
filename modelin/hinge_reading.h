// Hinges to elements while the structure file is read (the switch
// iHin2Elm): every hinged beam end not at a joint, shell or fatigue node
// becomes a new node and a zero-length spring (hinge_to_spring), as the sizing
// predicted (NNP_H2E, NEL_H2E, NMA_H2E).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// The counts of the model after the conversion.
struct HingeGrowth {
    std::int64_t nnp = 0, nel = 0, nma = 0;
};

// convert_read_hinges over the model in IW with the counts in use in MSTRU (NNP, NEL,
// NGE, NMA). INTERNAL = 0: MELMAT, MELGEO and MELECC still hold external
// ids (they are converted in copies and back). The id offset is IdAddH2E,
// else IADDEX, else 77000000; the stiffnesses HingStif and RlsStiff. GROWN
// gets the new counts (the caller writes them). A failure, or a growth
// other than the prediction: "*** ERROR IN MOD_0114 ***" through the
// message output, IERR = -1.
void convert_read_hinges(IntArray iw, ConstRealView rw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
                         int internal, HingeGrowth& grown, int lpu, int& ierr);

}  // namespace korvane
