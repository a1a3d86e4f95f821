// The section factor Hp/A (heated perimeter over area) of a beam section,
// which decides the thickness of its passive fire protection, and the
// heated perimeter itself; the look-up of the first HPARATIO record.
//
// Only pipes (1), I/H profiles (2), boxes (3) and L-sections (5) have a
// heated perimeter: slot 18, 10, 14 and 17 of their section property
// vector, computed by the section's own routine from a copy of the geometry
// row. A general beam (4) has none (-1.0); other types give 0.0. A failing
// section routine writes its lines, an empty line and the routine line, and
// the function gives -1.0.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// Hp/A of the geometry row GEO of type ITYPE: the perimeter over slot 1 for
// types 1, 2, 3 and 5; -1.0 for a general beam; 0.0 for any other type.
// PA_RAT: perimeter over area ratio.
double PA_RAT(ConstRealView geo, int itype, int lpu);
// As PA_RAT, but with IOPT = 1 a member protected on three sides: the top
// flange width BT of an I/H profile (word 3) or the width B of a box (word
// 5) is left out of the perimeter; 0.0 for a general beam.
// PA_RAT3S: perimeter over area ratio, three sides.
double PA_RAT3S(ConstRealView geo, int itype, int iopt, int lpu);
// The heated perimeter; -1.0 for a general beam, 0.0 for other types.
double PERIMETER(ConstRealView geo, int itype, int lpu);

// IPOS := the position of the first stored record of the identifier NAME
// (0 when there is none, -1 when NAME is no identifier).
// HPARAT: Hp/A ratio, the record of a name.
void HPARAT(std::string_view name, ConstIntArray mfirst, ConstIntArray mlast, ConstRealView recs,
            std::int64_t& ipos, int lpu);

}  // namespace korvane
