// Pontoons from box-section beams (CHGMODEL option 5): for every listed box
// geometry a buoyancy geometry, a pipe section, a material and optionally
// the hydrodynamic coefficients, and for every beam of that geometry four
// panel nodes at the top corners of its box, four members from the beam ends
// to them and one four-node buoyancy element, written as generated model
// data (workers/generated_records.h). Nothing in the model changes.
//
// Ids, with G the external id of the box geometry and IdAdd the offset:
// buoyancy geometry G + IdAdd; pipe section and its material G + 2·IdAdd;
// nodes NNP + IdAdd + 1, 2, ... and elements NEL + IdAdd + 1, 2, ...
// counted on over all geometries.
//
// The panel corners of a beam: with its axes from the two end positions
// (eccentricities included) and the default reference (beam_axes_from_ends),
// and Height and Width the first and fifth value of the box geometry, P1 =
// end 1 + local (0, -Width/2, Height/2), P4 = end 1 + local (0, Width/2,
// Height/2), P2 and P3 the same at end 2. A beam shorter than 1e-6 gets no
// pontoon.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "datastore/work_array.h"
#include "workers/generated_records.h"

namespace korvane {

// The settings of the pontoon generation, in the order the records give
// them: the id offset, the pipe diameter, its wall thickness, the surface
// diameter and the hydrodynamic switch (1: write the coefficients).
struct PontoonSettings {
    std::int64_t idadd = 0;
    double dpipe = 0.0, tpipe = 0.0, dsurf = 0.0;
    std::int64_t hydro = 0;
};

struct PontoonModel {
    ConstIntArray mnpex;
    RealView tcoord;
    ConstIntArray melex, meltyp, mnpc, mpmnpc, melgeo, melecc;
    RealView ecc;
    ConstIntArray mgetyp;
    ConstRealView tcrgeo;
    std::int64_t mxgepr = 0;
    ConstIntArray mexgeo;
    std::int64_t nel = 0, nnp = 0;
};

// The pontoons of the box geometries GEOS (internal numbers, in order). A
// geometry that is not a box (type 3), or a failing coordinate gathering or
// axis system, or a record its fields cannot hold (a value or an id of the
// offset too wide): "*** ERROR IN MOD_0127 ***", IERR = -1, the last two
// after their reason (into WHY or on LPU, workers/refusal_reasons.h).
void generate_pontoons(std::span<const std::int64_t> geos, const PontoonSettings& s, const PontoonModel& m,
                       GeneratedData& out, int lpu, int& ierr, std::string* why = nullptr);

}  // namespace korvane
