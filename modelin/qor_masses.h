// The mass records of a Pelix structure file (node masses, added masses of
// beams, extra element masses) and the spreading of equipment masses to
// their nodes.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The mass arrays of the structure file and the ids their records name.
struct MassArrays {
    std::int64_t nnp = 0;     // the nodes
    ConstIntArray mnpex{};    // external node ids
    RealView tnmass{};        // six masses a node
    std::int64_t nel = 0;     // the elements
    ConstIntArray melex{};    // external element ids
    RealView adma{};          // three added masses a beam
    RealView x_elmass{};      // one extra mass an element
    bool cleared = false;     // the three mass arrays hold zeros already
};

// TNMASS (6 reals per node), ADMA (3 reals per element) and X_ELMASS (1 real
// per element) of A cleared for NNP nodes and NEL elements, then filled from the
// NODEMASS, ADDMBEAM and X_ELMASS records. Node ids are looked up in
// MNPEX(1..NNP), element ids in MELEX(1..NEL). IERR := -1 on failure.
// CLEARED: the three arrays hold zeros already (booked just before, in a
// work array that keeps its free space zero), and are not cleared again,
// which would bring in every page of them.
// QORMAS: structure-file (QOR) masses.
void QORMAS(const RecordStoreView& rs, const MassArrays& a, int lpu, int& ierr);

// The mass of every equipment element (types 150, 151, 152) of ELEMENTS,
// word 1 of its material's row (TMAPA, MXMAPR of MATERIALS), shared equally
// among its nodes' translational masses. ISWITCH 1: MELMAT holds external
// material ids (looked up in MEXMAT(1..NMA)); else internal numbers. A material not found: the error
// line through put_message_line on LPU and IERR := -1. The first argument is not
// used.
// Printed as LOA_0121.
void spread_equipment_masses(int unused, const MassElements& elements, const MaterialArrays& materials,
                             int iswitch, RealView tnmass, int lpu, int& ierr);

}  // namespace korvane
