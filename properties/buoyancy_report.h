// The buoyancy balance of PRINTMAS type 5: for every beam the structural
// mass, the mass of its contents and the water it displaces below a water
// level; the sums with the node masses, the centres of gravity and of
// buoyancy, whether the structure floats and is stable; then the water
// level moved in steps until buoyancy and mass balance within 1 % (at most
// 150 steps), which gives the floating level.
//
// Sea water and gravity are those of the model's units (a model in feet
// and pounds-force: 63.988 lbf/ft3 and 1.0, properties/model_units.h), and
// the summary and the element table say which units their numbers are in.
//
// Element rows, 10 reals per element: 1 contents density, 2 Z_mean, 3 Z_Buoy,
// 4 MasInt, 5 MassStru, 6 MassTot, 7 BuMass, 8 buoyancy force, 9 the
// diameter of an inner tube taken out of the inner area, 10 unused. Words
// 1 and 9 come from the records, the others from beam_buoyancy_rows (beams
// only).
//
// PRINTMAS records of type 5: v2 the keyword, v3 its value:
//   1 start water level; 2 contents density of the listed elements;
//   3 step of the search; 4 inner tube diameter of the listed elements
// (keywords 2 and 4: v4 the list type, only 1, external element ids from
// v5 on).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "datastore/work_array.h"
#include "properties/element_masses.h"
#include "properties/model_units.h"
#include "records/record_store.h"

namespace korvane {

inline constexpr const char* kBuoyancySuffix = "_buoyancy.txt";
inline constexpr int kBuoyancyUnit = 88;

// The model arrays of the balance.
struct BuoyancyArrays {
    std::int64_t nel = 0, nnp = 0;
    MassTables t;
    ConstIntArray meltyp, melex;
    ConstRealView tnmass;
    units::System u = units::system_of(units::kNotStated);  // the model's units
};

// The scratch of the balance.
struct BuoyancyScratch {
    RealView rows{};   // the element rows, 10 reals an element (NEL·10)
    RealView work{};   // the two totals, or the height of each item (NEL + NNP, at least 2)
    RealView srows{};  // the rows of the items, 10 reals an item ((NEL + NNP)·10)
    IntArray order{};  // the items by decreasing height (NEL + NNP)
};

// The command on the PRINTMAS records of RS, in the scratch S; TABLE_FILE
// names the file of the element table. Input errors: an empty line and
// "  *** ERROR IN Pro_PrintMas  ***", the heading of PRINTMAS and the detail
// line; a failure of beam_buoyancy_rows: its line, then the routine line;
// IERR := -1.
void report_buoyancy(const RecordStoreView& rs, const BuoyancyArrays& a, const BuoyancyScratch& s,
                     std::string_view table_file, int lpu, int& ierr);

// What beam_buoyancy_rows finds of a beam that does not depend on the water
// level: kept by the search of the floating level between its calls.
struct BeamFloat {
    bool beam = false;
    double len = 0, ao = 0, ai = 0, zbot = 0, ztop = 0, zmean = 0, masint = 0, massstru = 0;
};
using BuoyancyCache = std::vector<BeamFloat>;

// The rows of the beams at water level ZSURF; with IPRT = 1 the element
// table to TABLE_FILE (on unit 88, closed at the end). With CACHE the beams'
// sections, ends and masses are taken from it when it holds them (the
// contents and inner tube words of the rows unchanged since), and put into
// it otherwise. A failing section or coordinate call: "  *** ERROR IN
// BeamVol2 ***" (its printed name) after an empty line, IERR decremented.
void beam_buoyancy_rows(const BuoyancyArrays& a, RealView rows, std::int64_t nw, double zsurf, int iprt,
                        std::string_view table_file, int lpu, int& ierr, BuoyancyCache* cache = nullptr);

// The sums at ZSURF of the rows of S (NW reals an element): the total mass
// into WORK(1) and the total buoyancy (mass) into WORK(2) at the end; with
// IPRT = 1 the summary and the table of masses by height on LPU. A failure
// prints as BeamVol3.
void sum_mass_and_buoyancy(const BuoyancyArrays& a, const BuoyancyScratch& s, std::int64_t nw, double zsurf,
                           int iprt, int lpu, int& ierr);

}  // namespace korvane
