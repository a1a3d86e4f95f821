// Checks of the soil profiles and the pipe geometries of the piles:
// Chk_SoilChar checks the layers of a SOILCHAR profile as soon as it is
// stored; place_monopile_pipes places the pipes of a monopile geometry evenly on its
// circle; PILLAY records a pile's diameter, wall thickness and level at its
// tip; GTZVAL looks a level up in a depth table of four-value rows; make_pile_pipe_geometries
// makes one pipe geometry for every diameter and wall thickness that the
// pile geometries and diameter profiles use.
//
// Failures write their lines to the print unit LPU and set IERR to -1.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "soil/pile_model.h"

namespace korvane {

// The layers of the soil-profile column COL (MXSOIL values): at most 100,
// each starting where the one before ends (relative tolerance 1e-6).
void Chk_SoilChar(std::int64_t mxsoil, ConstRealView col, int lpu, int& ierr);

// The pipe positions of the monopile geometry column COL (MXPILG values):
// without pipes given (nPipe below 1 becomes 8, or all offsets 0) the pipes
// go evenly on the circle of radius D/2 times the factor of their count, and
// D becomes D / nPipe. A column of another type, or one too short for its
// pipes, fails.
// Printed as Pils35.
void place_monopile_pipes(RealView col, std::int64_t mxpilg, int lpu, int& ierr);

// TIP := diameter, wall thickness and level at the tip node INODE of a pile
// of the geometry column COL: from the geometry's diameter profile when it
// has one (PIL_DT column of the same id), else the geometry's own D and t.
// PILLAY: pile layer (tip section).
void PILLAY(ConstRealView col, const SoilArrays& s, RealView tip, std::int64_t inode, ConstRealView tcoord);

// V1, V2 := values 1 and 2 of the row of TABLE (rows of four: upper, lower,
// value 1, value 2; at most NROW rows, ended by a value 1 not above 1e-10)
// for the level Z: row 1 at or above the top, the last row at or below the
// bottom, else the first row with lower <= Z < upper (the last row when
// none). False, and V1 = V2 = 0, when the table has no row in use.
// GTZVAL: get values at z.
bool GTZVAL(double& v1, double& v2, ConstRealView table, std::int64_t nrow, double z);

// Pipe geometries (type 1, id index + IADDEX) for the diameters and wall
// thicknesses of the NCOL pile geometries and of the rows of the diameter
// profiles; a pair equal within 1e-6 to a geometry made here before is not
// made again. M.nge grows by the geometries made.
void make_pile_pipe_geometries(PileModel& m, const SoilArrays& s, std::int64_t ncol, int& ierr);

}  // namespace korvane
