// One pile turned into finite elements: the soil profile it uses (PILFND),
// the levels of its soil springs (pile_spring_levels: one at the middle of every soil
// layer the pile passes, one at the tip), a chain of pile beams through new
// nodes at those levels with a soil spring at each (generate_pile_pipe, with SDMTCH for
// the pipe geometry of a beam) and the two element groups of the pile or
// pipe (make_pipe_groups).
//
// Springs are of type 48 (from the pile node to ground) or, when the control
// file moves the ground (SOILDISP, SOILACC), of type 49 from a fixed ground
// node at 1.001 times the pile node's coordinates. A spring carries its
// layer number as its material until the spring materials are made (its
// negative for the tip spring). New nodes and elements get the ids index +
// IADDEX.
#pragma once

#include <cstdint>
#include <vector>

#include "datastore/work_array.h"
#include "soil/pile_model.h"

namespace korvane {

// The spring levels of one pile.
struct SpringLevels {
    std::int64_t nlev = 0;
    std::vector<double> zlevel;        // layer boundaries, n + 1
    std::vector<double> zsprng;        // level of each spring
    std::vector<double> relpos;        // 0 at the head, 1 at the tip
    std::vector<std::int64_t> layspr;  // layer of each spring, minus the layer at the tip
    std::vector<double> thklay;        // layer thickness along the pile, n

    double thickness(std::int64_t k) const { return thklay[static_cast<std::size_t>(k - 1)]; }
};

// The soil-profile column a pile of profile column ISOIL uses: ISOIL for a
// profile of format type 1, else the first column whose id is minus its id;
// -1 when there is none.
// PILFND: pile find (soil column).
std::int64_t PILFND(std::int64_t isoil, const SoilArrays& s);

// The spring levels of a pile from the head point PEND(1..3) to the tip
// point PEND(4..6) in the profile column SOIL (MXSOIL values). A profile
// without layers, a tip below the soil or above its top, and a layer of no
// thickness fail (pile_spring_levels lines, IERR = -1).
// Printed as PILS01.
void pile_spring_levels(std::int64_t mxsoil, ConstRealView soil, ConstRealView pend, SpringLevels& lev, int lpu, int& ierr);

// What generate_pile_pipe makes one pipe of a pile from.
struct PipeRequest {
    ConstRealView p1, p2;            // head and tip points of the pipe
    std::int64_t itrans = 0;    // transformation of the springs
    std::int64_t head = 0;      // internal head node
    std::int64_t material = 0;  // pile material
    std::int64_t loc = 0;       // local axis of the pile beams
    std::int64_t head_ecc = 0;  // eccentricity of the head end of the first beam
    Word spring_type = 48;
    std::int64_t imperfection = 0;
    std::int64_t geo_first = 0, geo_last = 0;  // candidate pipe geometries
    std::int64_t geo_column = 0;               // PILGEO column
    std::int64_t dt_column = 0;                // PIL_DT column, 0: none
    Word pile_id = 0;
    double mudline = 0.0;
    ConstRealView mat_rows, geo_rows;  // depth tables of the pile
    ConstRealView transform;           // the pile's 3×3 axes
};

// The nodes, pile beams and springs of one pipe; IERR decremented on
// failure (generate_pile_pipe lines).
// Printed as PILS02.
void generate_pile_pipe(PileModel& m, const SoilArrays& s, const SpringLevels& lev, const PipeRequest& rq, int& ierr);

// The first geometry of IFIRST..ILAST whose outer diameter and wall
// thickness equal (within 1e-6) those of the pile at level Z (its PILGEO
// column IPILG, or its diameter profile IPLDT when that is not 0); 0 when
// none matches.
// SDMTCH: section dimension match.
std::int64_t SDMTCH(double z, const PileModel& m, std::int64_t ifirst, std::int64_t ilast, std::int64_t ipilg,
                    std::int64_t ipldt, const SoilArrays& s);

// The two groups of pipe IPIPE of NPIPE of the pile PILEID from the elements
// IFIRST..ILAST: the pile beams, then the springs. Their ids follow the
// largest group id in use (M.group_id).
// Printed as PILS14.
void make_pipe_groups(std::int64_t ipipe, std::int64_t ifirst, std::int64_t ilast, Word pileid, std::int64_t npipe,
                      PileModel& m, Word& group_id, int lpu, int& ierr);

}  // namespace korvane
