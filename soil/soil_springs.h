// Spring-curve materials from soil materials: every soil profile given
// layer by layer with soil materials (a SOILCHAR record of format type 2,
// whose layers name API_SOIL or DISCSOIL materials) becomes a generated
// profile of format type 1, of id minus the profile's, whose layers name new
// curve materials (type 2): a lateral P-Y and an axial T-Z curve for every
// layer with a soil material, and an end-bearing Q-Z curve for the layer that
// holds the tip of a pile of the profile. expand_type2_soil_columns walks the profiles, expand_soil_column
// makes one, api_soil_curve chooses the curve version of an API_SOIL layer,
// TIPLAY finds the pile whose tip a layer holds and print_soil_curve prints each curve
// on the print file.
//
// Curve ids: -(1000 × soil material id + 10 k + 1, 2 or 3) for layer k; an
// id already in use becomes 100 × id - n (n = 1, 2, ... for each try); an id
// beyond the integer range fails.
//
// Unit weights: a layer's unit weight below 15000 N/m3 is taken as
// submerged and 9810 is added to it, before the average down to the layer
// (GAMAVG) is formed over the layers with soil material.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "datastore/work_array.h"
#include "soil/curve_request.h"
#include "soil/pile_model.h"

namespace korvane {

// Every profile column of format type 2 among the S.nsoil columns in use is
// turned into a new column (S.nsoil grows by one for each) with its curve
// materials (M.nma grows). IERR decremented on failure.
// Printed as PILS08.
void expand_type2_soil_columns(PileModel& m, SoilArrays& s, PileTables& t, int lpu, int& ierr);

// Profile column I into the new column NSOIL.
// Printed as PILS09.
void expand_soil_column(std::int64_t nsoil, std::int64_t i, PileModel& m, SoilArrays& s, PileTables& t, int lpu,
                        int& ierr);

// The curve of an API_SOIL layer by the curve version of its profile
// (value 1 of XSOIL: 0 or 1; value 2 the Reese option of version 1); GROUP
// the profile's pile-group values.
// Printed as API_Soil00.
void api_soil_curve(const CurveRequest& rq, std::span<const double> group, ConstRealView xsoil, int& np, CurveTable& curve,
                    int& ierr);

// The first pile (1..S.npile) of profile column I whose tip level lies in
// layer K of that column (bottom <= tip < top); 0 when none.
// TIPLAY: tip layer.
std::int64_t TIPLAY(const SoilArrays& s, std::int64_t i, std::int64_t k, PileTables& t);

// What the line of a generated curve says of it: soil type KSOIL (-999:
// the table heading instead), load type ILOAD, curve type CRVTYP, pile
// diameter DIAM, the average unit weight GAMAVG above it, its DEPTH and the
// layer from ZTOP to ZBOTT.
struct SoilCurveLine {
    int ksoil = 0, iload = 0;
    std::string_view crvtyp{};
    double diam = 0.0, gamavg = 0.0, depth = 0.0, ztop = 0.0, zbott = 0.0;
};

// One generated curve of NP points on the print unit (KSOIL -999: the table heading).
void print_soil_curve(const SoilCurveLine& c, int np, const CurveTable& curve, int lunit, int& ierr);

}  // namespace korvane
