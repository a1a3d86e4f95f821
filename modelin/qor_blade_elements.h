// The blade data of the beams of a generated rotor blade (BLADELEM records),
// read back into the wing-profile geometries the structure-file writer
// takes them from.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// Words of a wing-profile geometry row that holds blade data (the layout
// the blade generator gives): word 1 is kBladeLayout, words 10 to 16 the
// blade data and words 17 to 26 the ten beam properties.
inline constexpr std::int64_t kBladeLayout = 17;
inline constexpr std::int64_t kBladeRowWords = 26;

// Every BLADELEM record in store order, V1 element id, V2 blade number, V3
// to V8 radius, element radius, mean relative radius, twist, aerodynamic
// centre offset and structural offset in z: the element must be a beam on a
// wing-profile geometry of the shaped kind; its row takes the blade layout
// (the beam properties moved to words 17 to 26) and the data in words 10,
// 11, 12, 13 (the blade number), 14, 15 and 16. Two records that give one
// geometry different data fail. IERR := -1 on failure. The NEL elements'
// MELEX, MELTYP and MELGEO are read, and of the geometries NGE, MXGEPR,
// MGETYP and TCRGEO.
// QORBLD: structure-file (QOR) blade elements.
void QORBLD(const RecordStoreView& rs, std::int64_t nel, const ConstElementArrays& elements,
            const GeometryArrays& geometries, int lpu, int& ierr);

}  // namespace korvane
