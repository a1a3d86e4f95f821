// Mooring lines: the shape of a line hanging from a top node of the model
// down to its anchor (straight, or sagging as a catenary-like curve) and the
// generated model data of one line (nodes, beams, sea-bed contact springs,
// spring materials and, for a sagging line, the bottom tension and the
// anchor spring's activation).
#pragma once

#include <array>
#include <vector>

#include "workers/generated_records.h"

namespace korvane {

// The 20-value row of one mooring line (slots 1-based as the command fills
// them; unused slots 0): 1 top node id, 2 horizontal length, 3 vertical
// distance, 4 direction (degrees), 5 elements, 6-8 top node coordinates,
// 11 material id, 12 geometry id, 13 tension, 14 id base, 15 sea-bed level
// (above 1e10: minus the vertical distance).
using MooringRow = std::array<double, 20>;

// The normalised height of the line at abscissa T (0..1) with end heights A
// and B and sag parameter C (> 0; otherwise "*** ERROR IN MSC_0121 ***",
// IERR = -1).
double mooring_line_height(double t, double a, double b, double c, int lpu, int& ierr);
// The sag parameter: the last of 10.0, 9.9, ..., 0.2 for which the line
// does not dip below its lower end (100.0 when none dips).
// Printed as MSC_0122.
double mooring_sag_parameter(double a, double b, int lpu, int& ierr);
// The lowest height of the normalised line (101 points).
// Printed as MSC_0123.
double mooring_lowest_height(double c, double a, double b, int lpu, int& ierr);
// The N + 1 points (x, z) of the line from the anchor (x = 0, height ZA) to
// the top (x = L, height ZT); KIND 1 straight, 0 sagging.
// Printed as MSC_0125.
void mooring_line_points(double l, double za, double zt, int n, std::vector<std::array<double, 2>>& points, int& kind,
                         int lpu, int& ierr);

// Generates the data of mooring line ID from ROW into OUT. A failure of the
// shape: "*** ERROR IN MOD_0176 ***", IERR = -1 (the heading block stays in
// OUT); a record that does not fit its fields fails naming it.
void generate_mooring_line(std::int64_t id, const MooringRow& row, GeneratedData& out, int lpu, int& ierr);

}  // namespace korvane
