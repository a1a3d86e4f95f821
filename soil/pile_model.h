// What the pile generation works on: the model arrays it extends (nodes,
// elements, geometries, materials, eccentricities, transformations, local
// axes, groups) with the counts in use, the pile and soil arrays filled from
// the pile records, and the tables it keeps for one run.
//
// The views are taken once by the pile input (PROPIL) and handed to every
// routine of the generation: nothing books or frees an array between, so
// they stay valid for the whole run. Every append checks the room of the
// arrays it writes: an array that is full writes "   No room in array
// <NAME>" with its length and sets the status to -1, and the caller adds its
// own routine line. A generated id (internal index + IADDEX) that does not
// fit 32 bits is refused the same way.
//
// Columns are 1-based views of M values (value k of column j is element
// (j-1)·M + k of the array).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/model_codes.h"
#include "datastore/work_array.h"

namespace korvane {

// Rows per pile of the material-by-depth and geometry-by-depth tables.
inline constexpr std::int64_t kDepthRows = 100;
// Layers of a soil profile.
inline constexpr std::int64_t kMostLayers = 100;

// The values of a soil-profile column (SOILDA) by position. The layers
// follow from kFirstLayer on: five values a layer for format type
// kCurveLayers (Z_top, Z_bott, the P-Y, T-Z and Q-Z curve material ids),
// three for kSoilLayers (Z_top, Z_bott, the soil material id); the levels
// are relative to Z_mud.
namespace soilda {
inline constexpr std::int64_t kId = 1;          // profile id (negative: generated from a type-2 profile)
inline constexpr std::int64_t kFormat = 2;      // format type
inline constexpr std::int64_t kZmud = 3;        // mudline level Z_mud (global z)
inline constexpr std::int64_t kDref = 4;        // reference diameter D_ref
inline constexpr std::int64_t kFfac = 5;        // force factor F_Fac
inline constexpr std::int64_t kLfac = 6;        // displacement factor L_Fac
inline constexpr std::int64_t kFirstLayer = 7;
inline constexpr std::int64_t kCurveLayers = 1;  // format: layers of spring-curve materials
inline constexpr std::int64_t kSoilLayers = 2;   // format: layers of soil materials
}  // namespace soilda

// The values of a pile-geometry column (PILGEO) by position; the pipe
// offsets (y, z) of pipe i follow at 2i + 4 and 2i + 5.
namespace pilgeo {
inline constexpr std::int64_t kId = 1;
inline constexpr std::int64_t kType = 2;
inline constexpr std::int64_t kDiameter = 3;    // outer diameter D
inline constexpr std::int64_t kThickness = 4;   // wall thickness t
inline constexpr std::int64_t kPipes = 5;       // number of pipes (types 2 and 3)
inline constexpr std::int64_t kSinglePipe = 1;  // type: one pipe along the pile axis
inline constexpr std::int64_t kPipeBundle = 2;  // type: a bundle of pipes at the given offsets
inline constexpr std::int64_t kMonopile = 3;    // type: a monopile, its pipes placed by place_monopile_pipes
}  // namespace pilgeo

// The values of a pile's row (MPILE) by position.
namespace mpile {
inline constexpr int kId = 1;            // pile id (external)
inline constexpr int kHead = 2;          // head node, internal index
inline constexpr int kTip = 3;           // tip node, internal index
inline constexpr int kSoil = 4;          // soil-profile column
inline constexpr int kMaterial = 5;      // pile material, internal index
inline constexpr int kGeometry = 6;      // pile-geometry column
inline constexpr int kLocalAxis = 7;     // local axis of the pile beams (0 none)
inline constexpr int kImperfection = 8;  // imperfection group (0 none)
inline constexpr int kForceOption = 9;   // PILEOPT column of keyword 1 (0 none)
inline constexpr int kCyclicSoil = 10;   // SOILCYC column (0 none)
inline constexpr int kDispOption = 11;   // PILEOPT column of keyword 4 (0 none)
inline constexpr int kRateSoil = 12;     // SOILRATE column (0 none)
}  // namespace mpile

// Value 2 of a Q-Z curve material made for a given pile size: its values 3
// to 5 then hold the plug flag, the diameter and the wall thickness it was
// made for, and a pile of another size scales its forces.
inline constexpr double kSizedTipCurve = -9999.0;

// Column J of the array A with M values per column (J within the array).
RealView column(RealView a, std::int64_t m, std::int64_t j);
// Whether column J of M values lies within A.
bool has_column(ConstRealView a, std::int64_t m, std::int64_t j);

// Value K of a soil-profile column C; beyond the column the fill value of
// the profiles (9.9e36), as a layer that the record left incomplete reads.
double profile_value(ConstRealView c, std::int64_t k);

// A real rounded to the nearest integer, kept in 64 bits (beyond the range:
// the nearest end of it; not a number: 0).
std::int64_t nint64(double v);

// "   No room in array <NAME>" (41 characters) and ": " with LENGTH; the
// status becomes -1.
void no_room(std::string_view array, std::int64_t length, int lpu, int& ierr);

// LOCINT over a list of ids that grows at its end: the first position of an
// id, kept as the ids are added.
class FirstPositions {
public:
    FirstPositions() = default;
    FirstPositions(ConstIntArray ids, std::int64_t n);
    // The first position of ID, 0 when none.
    std::int64_t find(std::int64_t id) const;
    // ID stands at position POS (after all positions known).
    void add(std::int64_t id, std::int64_t pos);

private:
    std::unordered_map<std::int64_t, std::int64_t> first_;
};

// The model arrays the pile generation extends, and their counts in use.
struct PileModel {
    int lpu = 0;
    std::int64_t iaddex = 0;
    // Counts in use.
    std::int64_t nnp = 0, nel = 0, nge = 0, nma = 0, ntrans = 0, necc = 0, nlc = 0, ngrp = 0;
    std::int64_t nimpg = 0, nmainv = 0;
    // Row widths.
    std::int64_t mxgepr = 0, mxmapr = 0, mxicegpr = 0, mxsprdmp = 0;
    // Nodes.
    IntArray mnpex, nboun, msoiln;
    RealView tcoord;
    // Elements.
    IntArray melex, meltyp, melmat, melgeo, melloc, melimp, melecc, mnpc, mpmnpc, mel2pi;
    IntArray melfix;  // end fixations by node word (may be empty)
    // Geometries, materials, eccentricities, transformations, local axes.
    IntArray mexgeo, mgetyp;
    RealView tcrgeo;
    IntArray mexmat, matyp;
    RealView tmapa;
    IntArray mexecc;
    RealView ecc;
    IntArray mextra;
    RealView rntran;
    IntArray mexloc;
    RealView zloc;
    // Imperfection groups.
    ConstIntArray meximp, mimpty;
    ConstRealView timper;
    // Element groups.
    IntArray mpmegr, megr, icegr, mpmgrp, mmgrup, mpgnod;
    // Spring damping.
    RealView sprdmp;
    // Material ids in use, for the look-ups by id while materials are added.
    FirstPositions material_ids;

    // Coordinate K (1..3) of node N.
    double x(std::int64_t n, int k) const { return tcoord[3 * (n - 1) + k]; }
    // The point of node N (three reals).
    RealView point(std::int64_t n) const { return tcoord.from(3 * (n - 1) + 1).first(3); }
    // Material row M and geometry row G.
    RealView material(std::int64_t m) const { return column(tmapa, mxmapr, m); }
    RealView geometry(std::int64_t g) const { return column(tcrgeo, mxgepr, g); }
    // The nodes of element E: positions MPMNPC(E) .. MPMNPC(E+1) - 1 of MNPC.
    std::int64_t first_node_word(std::int64_t e) const { return iw_at(mpmnpc, e); }
    Word node_of(std::int64_t e, std::int64_t k) const { return iw_at(mnpc, iw_at(mpmnpc, e) + k - 1); }
    std::int64_t node_count(std::int64_t e) const { return iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e); }

    // The external id of a new item of internal index I: I + IADDEX; 0 and
    // the status -1 (after the line) when it does not fit 32 bits.
    Word new_id(std::int64_t i, int& ierr) const;

    // A new node at (X, Y, Z), boundary codes 0, MSOILN 0: its index, or 0
    // after a failure.
    std::int64_t add_node(double x, double y, double z, int& ierr);
    // A new element of TYPE with the nodes and the eccentricities of each
    // node (ECCS empty: none), material, geometry and local axis or
    // transformation; external id ID (0: index + IADDEX); its ends
    // connected (fixation code 111111). Its index, or 0.
    std::int64_t add_element(Word type, std::initializer_list<Word> nodes, std::initializer_list<Word> eccs,
                             std::int64_t mat, std::int64_t geo, std::int64_t loc, std::int64_t id, int& ierr);
    // A new material of TYPE with external id ID and its row cleared: its
    // index, or 0.
    std::int64_t add_material(std::int64_t id, Word type, int& ierr);
    // A new pipe geometry (type 1, id index + IADDEX): D - 2T, D, T, 0, 0.
    std::int64_t add_pipe(double d, double t, int& ierr);
    // A new transformation (id index + IADDEX) with its nine values T.
    std::int64_t add_transformation(ConstRealView t, int& ierr);
    // A new eccentricity (id index + IADDEX) with the vector V (three reals).
    std::int64_t add_eccentricity(ConstRealView v, int& ierr);
    // A new local axis (id index + IADDEX) with the vector (X, Y, Z).
    std::int64_t add_local_axis(double x, double y, double z, int& ierr);
    // A new element group of the elements LIST named NAME (40 characters),
    // with the group id ID: its number, or 0.
    std::int64_t add_group(const std::vector<Word>& list, std::string_view name, Word id, int& ierr);
};

// The pile and soil arrays of the model (layouts in soil/pile_generation.h).
struct SoilArrays {
    std::int64_t npile = 0, nsoil = 0, mxpilg = 0, mxsoil = 0, npildt = 0, mxpldt = 0, nsoilsu = 0;
    std::int64_t npileopt = 0, mxpilopt = 0, mxsoilxd = 0;
    IntArray mpile, mpileopt, msoilcyc, msoilrat;
    RealView pilgeo, pil_dt, soilsu, soilda, pilgrdat, x_soilda, pileopt, soilcyc, soilrate;

    // Value K of row P of MPILE (20 values a pile).
    Word& pile(std::int64_t p, int k) const { return iw_at(mpile, 20 * (p - 1) + k); }
    RealView geo_column(std::int64_t j) const { return column(pilgeo, mxpilg, j); }
    RealView soil_column(std::int64_t j) const { return column(soilda, mxsoil, j); }
    RealView dt_column(std::int64_t j) const { return column(pil_dt, mxpldt, j); }
    RealView su_column(std::int64_t j) const { return column(soilsu, mxpldt, j); }
    // Rows of a diameter column: (MXPLDT - 2) / 4.
    std::int64_t dt_rows() const { return mxpldt >= 2 ? (mxpldt - 2) / 4 : 0; }
};

// The tables the pile generation keeps for one run, one entry per pile in
// the order of the pile table.
struct PileTables {
    std::vector<Word> PILIDS;      // pile id
    std::vector<double> PILTIP;    // 3 a pile: diameter, wall thickness, level at the tip
    std::vector<double> PILMATZ;   // 100 rows of (upper, lower, material) a pile
    std::vector<double> PILGEOZ;   // 100 rows of (upper, lower, geometry) a pile

    // Room for NPILE piles, all zero.
    void reset(std::int64_t npile);
    RealView tip(std::int64_t p) { return RealView(PILTIP).from(3 * (p - 1) + 1).first(3); }
    RealView mat_rows(std::int64_t p) { return RealView(PILMATZ).from(3 * kDepthRows * (p - 1) + 1).first(3 * kDepthRows); }
    RealView geo_rows(std::int64_t p) { return RealView(PILGEOZ).from(3 * kDepthRows * (p - 1) + 1).first(3 * kDepthRows); }
};

}  // namespace korvane
