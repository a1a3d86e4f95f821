// The soil-database converter (keyword TAML2PLX, the whole run): a TAMLOR
// soil database turned into one SOILCHAR soil profile per pile diameter and
// the P-Y, T-Z and Q-Z spring-curve materials of every layer, written as
// structure-file records or SESAM material cards. The user answers its
// questions on the terminal.
//
// The database is a Fortran sequential unformatted file: each record is a
// 4-byte little-endian byte count, the items (4-byte integers, 8-byte IEEE
// reals, the title's 80 characters) and the same count again. Records in
// order: the title; NLAY, NDSP and NDIAM (the old layout: NLAY and NDSP,
// NDIAM taken as 4); per layer its record (an integer, the level of the
// layer bottom, ten soil values) and per diameter three records (eight
// integers: two ignored, the point counts and origin point numbers of the
// three curves; the 23 pairs of the P-y and of the T-z curve; the 23 pairs of
// the Q-z curve and three triples of maximum and initial values); then the
// general record (scour level, 15 diameters, E0, E1, Nu); then, when NDSP >=
// 1, the soil displacements (25 levels, 25 rows of 15 values). Unequal
// markers, a count that does not match the items the record holds, or an
// early end of the file fail with a line naming the record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"

namespace korvane {

inline constexpr int kTamlorUnit = 89;
inline constexpr int kSoilOutputUnit = 91;
inline constexpr int kTamlorEchoUnit = 92;

// The tables of a TAMLOR database.
struct TamlorDatabase {
    static constexpr std::int64_t kPoints = 23;     // points of a curve
    static constexpr std::int64_t kDiameters = 15;  // diameter slots
    static constexpr std::int64_t kLayers = 80;     // most layers
    static constexpr std::int64_t kMostDsp = 15;    // most soil-displacement rows

    std::string title;  // 80 characters
    std::int64_t nlay = 0, ndsp = 0, ndiam = 0;
    std::vector<double> zlay;  // bottom level of each layer
    std::vector<double> soil;  // 10 values a layer
    // Per layer and diameter: point counts and origin point numbers of the
    // P-y, T-z and Q-z curves (6), the maximum and initial values (9).
    std::vector<std::int32_t> counts;
    std::vector<double> extremes;
    // Curve tables (point, diameter, layer).
    std::vector<double> pyp, pyd, tzp, tzd, qzp, qzd;
    double scour = 0.0;
    double diam[kDiameters] = {};
    double e0 = 0.0, e1 = 0.0, nu = 0.0;
    double dsp_levels[25] = {};
    double dsp[25 * 15] = {};  // row i: values 1..15

    // Index of point I of diameter D in layer L (all 1-based) in the tables.
    static std::size_t at(std::int64_t i, std::int64_t d, std::int64_t l) {
        return static_cast<std::size_t>((i - 1) + kPoints * ((d - 1) + kDiameters * (l - 1)));
    }
};

// Reads the database open as a direct unit of 4-byte records on UNIT. A
// record that does not hold what its place in the file holds, or more
// layers, soil-displacement rows or diameters than the tables hold: the
// error lines (print file and terminal) and IERR = -1.
void read_tamlor(int unit, bool old_layout, TamlorDatabase& db, int& ierr);

// What the user answered for the conversion.
struct ConversionAnswers {
    double orient = -1.0;  // +1 or -1
    double origo = 0.0;    // mudline level
    double ffac = 1.0, lfac = 1.0;
    std::int64_t idadd = 0;
    std::int64_t ioutf = 2;  // 1 SESAM, 2 structure-file records
};

// The curve of N pairs CIN cleaned: repeated points (both values equal
// within 1 %) dropped, an end displacement of more than twice its
// neighbour's cut to twice. COUT receives the N kept pairs.
// T2P_CURV: TAML to Pelix, curve.
void T2P_CURV(ConstRealView cin, RealView cout, std::int64_t& n);

// The material id of the curve of KIND (1 P-Y, 2 T-Z, 3 Q-Z) of LAYER for
// the diameter D; -1 (out of range) when D, LAYER or IDADD lies far beyond
// any id (a diameter of 1e300).
// T2P_MATID: TAML to Pelix, material id.
std::int64_t T2P_MATID(double d, std::int64_t layer, int kind, std::int64_t idadd);

// The soil-profile id of the diameter D.
std::int64_t soil_profile_id(double d);

// The conversion of the first NDIA diameters of DB: the SOILCHAR records,
// then the curve materials, on unit IU. IERR = -1 after the error lines.
// T2PELIX: TAML to Pelix.
void T2PELIX(const TamlorDatabase& db, std::int64_t ndia, const ConversionAnswers& a, int iu, int& ierr);

// The converter's run: IERR unchanged on success or when the user gives no
// database name, decremented on failure (after the error lines).
// SOILCV: soil converter.
void SOILCV(int& ierr);

}  // namespace korvane
