// The geometry and material tables as the record writers read them.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// A property table: N rows of WIDTH reals in ROWS (TCRGEO with MXGEPR, TMAPA
// with MXMAPR), the external id EX(i) (MEXGEO, MEXMAT) and the type TYPES(i)
// (MGETYP, MATYP) of row i.
struct PropertyRows {
    std::int64_t n = 0, width = 0;
    ConstIntArray ex{}, types{};
    ConstRealView rows{};
};

}  // namespace korvane
