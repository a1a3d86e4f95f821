// The input print of a version-1 soil layer: before the layer's P-Y curve,
// the request values and every soil value under its name go to the print
// unit, in the list of the soil kind (clay for soil types 1 and 2, sand for
// 3, silt for 4). The names are the vocabulary of the version-1 soil values.
//
// Also the values a sand material of API_SOIL gives its skin friction and
// end bearing, told once for each material where the pile step reads it.
#pragma once

#include <span>

#include "soil/curve_request.h"

namespace korvane {

// Writes to rq.LUNIT; IREESE and the curve type are not printed. An illegal
// soil or load type writes its line and decrements IERR.
void print_layer_input_v1(const CurveRequest& rq, int IREESE, int& IERR);

// The values of a sand (soil type 3) API_SOIL record (VALUES its values 1..n:
// id, soil, load, unit weight, iPlug, Phi, Delta, Nq, QPLim, FMaxUsr, ...)
// as the curves take them: the friction angle of the skin friction (Delta,
// or 0.7 Phi for a negative Delta), Nq (given above 1e-6, else computed from
// Delta as given; curve version 1 always computes it) and the limit of the
// unit skin friction (FMaxUsr above 1e-6, else the API table at Delta as
// given; 81.3 kPa in curve version 1). Three lines on LPU and the terminal;
// another soil writes nothing.
void tell_sand_values(std::span<const double> values, int lpu);

}  // namespace korvane
