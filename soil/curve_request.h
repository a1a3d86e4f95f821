// The curve request of the soil-spring curves: what the material generator
// fills before each curve of a soil layer and hands to one of the curve
// entries (API_Soil_V0, API_Soil_V1, API_Soil), and the table the curve
// comes back in.
//
// The curve routines are pure: they read the request and nothing else (no
// model array, nothing kept from one call to the next), write their message
// lines to the request's print unit or to the terminal, and report failure
// through their status argument.
//
// Units are newton and metre throughout: unit weights in N/m3, stresses in
// Pa, P-Y and T-Z forces per metre of pile, Q-Z forces in N. A returned curve
// is NP pairs (force, displacement) from the most negative to the most
// positive displacement.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace korvane {

// Room of a curve table in points (the spring-curve material holds 99).
inline constexpr int kCurvePoints = 99;
// NP pairs of 8-byte reals, (force, displacement) or, as a generator hands
// them back, (displacement, force).
using CurveTable = std::array<double, 2 * kCurvePoints>;

struct CurveRequest {
    int KSOIL = 0;                    // soil type (numbering of the entry called)
    int ILOAD = 0;                    // 1 static, 2 cyclic
    std::span<const double> SOILVAL;  // soil values from material value 3 on; beyond its end: 0
    std::string_view CRVTYP;          // "P-Y", "T-Z" or "Q-Z"
    double DEPTH = 0.0;               // depth of the layer middle below the reference level (m)
    double DIAM = 0.0;                // pile (or footing) diameter (m)
    double GAMAVG = 0.0;              // average soil unit weight down to the layer (N/m3)
    double GWT = 0.0;                 // depth of the ground-water table (m)
    double WT = 0.0;                  // wall thickness (m), end area of an open pile
    int LUNIT = 0;                    // print unit
};

}  // namespace korvane
