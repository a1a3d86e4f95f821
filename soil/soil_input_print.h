// The input print of a version-1 soil layer: before the layer's P-Y curve,
// the request values and every soil value under its name go to the print
// unit, in the list of the soil kind (clay for soil types 1 and 2, sand for
// 3, silt for 4). The names are the vocabulary of the version-1 soil values.
#pragma once

#include "soil/curve_request.h"

namespace korvane {

// Writes to rq.LUNIT; IREESE and the curve type are not printed. An illegal
// soil or load type writes its line and decrements IERR.
void API_Soil1Pri(const CurveRequest& rq, int IREESE, int& IERR);

}  // namespace korvane
