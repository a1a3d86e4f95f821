// Imperfection groups of the model input: the groups (GIMPER records) and
// their assignment to elements (GELIMP records).
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The rows every imperfection group starts with.
inline constexpr double kImperfectionDefaults[5] = {0.0, 0.0015, 0.001, 0.001, 0.001};

// The imperfection group table: NIMPG slots of group numbers (MEXIMP),
// types (MIMPTY) and five values each (TIMPER).
struct ImperfectionGroups {
    std::int64_t nimpg = 0;     // slots of the table
    IntArray meximp{}, mimpty{};  // group number and type of each slot
    RealView timper{};          // five values a slot
};

// Clears MEXIMP, MIMPTY (the NIMPG slots of G) and MELIMP (NEL), sets every
// TIMPER row (5 reals) to the defaults, then reads up to NIMPG GIMPER records
// (group number, type, up to five values) into the next slots and every
// GELIMP record (element id, group number) into MELIMP (the group's slot;
// a later record for the same element wins). IERR := -1 on failure, after
// "*** ERROR IN QORIMP ***" and the detail.
// QORIMP: structure-file (QOR) member imperfections.
void QORIMP(const RecordStoreView& rs, const ImperfectionGroups& g, ConstIntArray melex, IntArray melimp,
            std::int64_t nel, int lpu, int& ierr);

}  // namespace korvane
