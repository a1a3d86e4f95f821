// Passive fire protection from the HPARATIO records. When the first record's
// first value is not negative, its values are a table of (Hp/A, thickness)
// pairs and PRIPFP prints the protection thickness of every geometry, the
// length, coated surface and coating volume per geometry, and the same per
// element group with the group's geometry records. Otherwise the records
// define thickness profiles (v1 = -1), assign them to elements (v1 = -2)
// and choose the exposure (v1 = -3), and Pro_HpA writes the Hp/A and the
// thickness of each assigned beam as element labels to "Hpa.kvl".
//
// Thickness of a geometry: the table interpolated at its Hp/A (linear,
// extrapolated beyond the ends), below 0 taken as 0, above 0 but below the
// first pair's thickness taken as that thickness.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"
#include "modelin/id_lists.h"

namespace korvane {

inline constexpr const char* kHpaLabelFile = "Hpa.kvl";
inline constexpr int kHpaLabelUnit = 88;

// The model arrays of the report.
struct FireProtectionModel {
    std::int64_t nge = 0, mxgepr = 0, nel = 0, nelgrp = 0, mxicegpr = 0;
    int geo_form = 0;  // the number format of the geometry records (iGeoForm)
    ConstIntArray mexgeo, mgetyp, melgeo, mnpc, mpmnpc, icegr, mpmegr, megr, mmgrup, mpmgrp;
    RealView tcrgeo, tcoord;
};

// The report on LPU for the table TAB of NPAIR pairs. Never fails but
// through the geometry records' writer (IERR := -1 then).
// PRIPFP: print the passive fire protection report.
void PRIPFP(const FireProtectionModel& m, std::int64_t npair, ConstRealView tab, int lpu, int& ierr);

// The model arrays of the labels: the id lists' tables, the element types,
// the geometry rows and types.
struct HpaModel {
    IdListTables ids;
    std::int64_t mxgepr = 0;
    ConstIntArray meltyp, mgetyp;
    RealView tcrgeo;
};

// The labels; MSCRA holds NEL integers (the selected elements). Failures:
// an empty line and "  *** ERROR IN Pro_HpA ***" (after the lines of a
// failing routine), for input errors the star heading of HPARATIO and the
// detail line; IERR := -1; the label file is closed and the blocks written
// stay.
void Pro_HpA(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const HpaModel& m, IntArray mscra, int lpu,
             int& ierr);

}  // namespace korvane
