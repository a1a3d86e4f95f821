// The vortex-shedding table of VORTEX: for every tubular beam the range of
// its first natural frequency (pinned to fixed ends), the wind speeds at
// which vortex shedding meets it, and the bending-stress range that
// results, in the print file.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "properties/element_masses.h"

namespace korvane {

// The table on LPU: two heading lines, then one line per beam (type 15) of
// pipe section (type 1) in element order whose length between its nodes is
// at least 0.001 and whose material has a density (word 4 of its row) and
// an area above zero. Never fails. MELTYP and MELEX hold the type and the
// external id of each of the NEL elements; T the nodes, sections and
// materials (its MELECC, MATYP and ECC not read).
// WORTEX: vortex (vortex-shedding table).
void WORTEX(std::int64_t nel, ConstIntArray meltyp, ConstIntArray melex, const MassTables& t, int lpu);

}  // namespace korvane
