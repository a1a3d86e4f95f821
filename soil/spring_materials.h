// The materials of the soil springs of one pile or pipe. Each spring gets a
// reference material (type 3) of its own that points to copies of its
// layer's P-Y, T-Z and Q-Z curve materials (type 2), each copy scaled to the
// pile diameter, the length of pile in the layer, the unit factors of the
// soil profile, the pile's inclination and optional depth-dependent factors;
// and, when the pile has a damping option, a damping row.
//
// Ids: the id base B of a pile is 1000 times its id cut to its first five
// digits. A spring of layer k gets the reference id B + 10 k, the tip spring
// in layer k B + 10 (k + 1); the copies the reference id + 1 (P-Y), + 2
// (T-Z), + 3 (Q-Z) and + 4 (T-Z of the tip). Reference values: 1 the axial
// curve (T-Z copy, or the Q-Z copy at the tip), 2 and 3 the P-Y copy, 4 the
// tip T-Z copy; without a Q-Z curve 7 the diameter, 8 the thickness used and
// 9 the number 4.
//
// A spring's layer and its pile are recorded in MEL2PI for the spring and
// the pile beam before it: (pile id, layer), the layer negative at the tip.
#pragma once

#include <array>
#include <cstdint>

#include "datastore/work_array.h"
#include "soil/pile_model.h"
#include "soil/pile_nodes.h"

namespace korvane {

// What make_spring_materials makes the spring materials of one pipe from.
struct SpringRequest {
    std::int64_t ifirst = 0, ilast = 0;  // the elements of the pipe
    std::int64_t idbase = 0;             // B
    const SpringLevels* levels = nullptr;
    std::int64_t soil = 0;       // profile column (format type 1)
    double fincl = 1.0;          // pile length / height difference
    std::int64_t isdiam = 0;     // SOILSU column, 0: none
    std::int64_t ioptf = 0;      // scale-factor option column, 0: none
    std::int64_t ioptd = 0;      // damping option column, 0: none
    std::int64_t isdmpcof = 0;   // damping times the thickness when 1
    Word pileid = 0;
};

// The materials of the springs (types 48, 49) among the elements of RQ.
// IERR decremented on failure (make_spring_materials lines).
// Printed as PILS03.
void make_spring_materials(PileModel& m, const SoilArrays& s, const SpringRequest& rq, int& ierr);

// The materials of one spring: the reference material of id ID (returned in
// IREF) and the copies of the curves IPY, ITZ (negative: the T-Z curve of
// the tip, copied only with a Q-Z curve) and IQZ (0 except at the tip).
// Printed as PILS04.
// The spring's place on its pile: the pile's length over height FINCL, the
// layer THICKness, the reference diameter DREF of the curves, the force and
// length factors FFAC and LFAC, and the pile's DIAMeter and WALL thickness.
struct SpringSection {
    double fincl = 0.0, thick = 0.0, dref = 0.0, ffac = 0.0, lfac = 0.0, diam = 0.0, wall = 0.0;
};
void make_spring_material_set(PileModel& m, std::int64_t& iref, std::int64_t id, const SpringSection& s,
                              std::int64_t ipy, std::int64_t itz, std::int64_t iqz, const std::array<double, 3>& fac,
                              int& ierr);

// The soil diameter of the SOILSU column SUCOL (NROW rows) at the level of
// the first node of element IEL; false (D unchanged) when the column gives
// fewer than two points.
// SOILDZ: soil diameter at z.
bool SOILDZ(std::int64_t iel, ConstRealView sucol, std::int64_t nrow, const PileModel& m, double& diam);

// The middle (top + bottom) / 2 of layer K of the profile column SOIL,
// relative to the mudline; K outside the layers: "*** ERROR IN Pils18 ***"
// and IERR = -1 (the result is then 0).
double soil_layer_middle(std::int64_t k, ConstRealView soil, int lpu, int& ierr);

// The scale factors of the P-Y, T-Z and Q-Z curves at level Z from the
// option column PCOL: 1 for every table of fewer than two points, all 1
// when IOPT < 1 or the column holds no tables.
// PILFAC: pile factors.
std::array<double, 3> PILFAC(double z, std::int64_t iopt, ConstRealView pcol);

// The damping row of element IEL from the damping column PCOL at level Z:
// written (1, a, b, b) only when the column holds tables with more than two
// points between them; with ISDMPCOF 1 a and b are times THICK. A row that
// does not fit in SPRDMP fails.
// PILDMP: pile damping.
void PILDMP(std::int64_t iel, PileModel& m, double z, std::int64_t iopt, ConstRealView pcol, double thick,
            std::int64_t isdmpcof, int& ierr);

}  // namespace korvane
