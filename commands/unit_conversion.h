// CONVUNIT: the whole model converted to another system of units, given
// three ratios: L = old length unit / new length unit, F = old force unit /
// new force unit, M = old mass unit / new mass unit. Only the first
// CONVUNIT record counts; three ratios all strictly between 0.99 and 1.01
// (single precision) change nothing.
//
// convert_model_lengths does the part that carries lengths only:
// coordinates and eccentricities (x L) and the geometry rows by section
// type:
//   1 pipe          words 1, 2, 3, 6 (diameters, wall)     L
//   2 I/H profile   words 1-6                              L
//   3 box           words 1-5                              L
//   5 L-section     words 1-12                             L
//  10 plate         every word                             L
//   4 general beam  area L^2, Ix Iy Iz Iyz L^4, Wxmin Wymin Wzmin L^3,
//                   shear areas L^2, shear centre L
// convert_model_forces_and_masses the part with forces and masses: the
// material rows by type
//   10 elastic      word 1 F/L^2, word 4 (density) M/L^3
//    1 elastic-plastic  words 1 and 3 F/L^2, word 4 M/L^3
//    2 curve        k = word 8 points (word 9, 10), (11, 12), ...: the
//                   first of each pair F, the second L; a curve named only
//                   by the rotational words (4-6) of reference materials is
//                   a moment-rotation curve: the first F L, the second kept
//    5 spring       6 x 6 by rows: translations F/L, rotations F L, the
//                   coupling entries F
//   18 bearing      the linear bearing (word 1 = 1, the kind the hinge
//                   springs get): words 2-4 (translations) F/L, words
//                   5-7 (rotations) F L per radian
//    3 reference    nothing (its words are material numbers)
// the loads of every case (node forces F and moments F L, element loads
// F/L, surface loads F/L^2, volume loads (accelerations) F/M), the node
// masses (translational M, rotational M L^2), the element masses (M) and
// the prescribed translations (L).
//
// A ratio that is not a number above 0 (0 would make the lengths or forces
// 0 and the stresses infinite; a negative one mirrors the model and makes
// its sizes and densities negative) is refused at the record; so are
// ratios whose factors would make a value held by the files (0, or 1.0E-99
// to below 1.0E+100 in size) one they do not hold: written as 0, too large
// or no number (UnitConversionCheck), with a line per kind of value naming
// the first. A model
// holding a geometry or a material of any other type, a bearing of another
// kind, or a curve or spring matrix that does not fit its material row, is
// refused before anything changes: a line naming the id and the type, then
// the routine lines. Every refusal shows the record and what is wrong on
// the print file and the terminal. Local axes are unit vectors and stay.
//
// The units the model is in (IUNIT, properties/model_units.h) follow: the
// ratios 0.3048 4.4482216152605 0.45359237 turn a model in feet and
// pounds-force, whose densities are weights per volume under a gravity of
// 1.0 (SACS English input), into metres, newtons and kilograms: a
// coordinate times 0.3048, E times 4.448/0.3048^2 (psf to Pa), a density
// times 0.4536/0.3048^3 (490 lbf/ft3 to 7849 kg/m3, a mass density, since a
// pound-force is a pound times standard gravity), a load times 4.448 and
// the gravity times 4.448/0.4536 = 9.80665 m/s2. The new units are told on
// the print file and the terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The three ratios.
struct UnitRatios {
    double length = 1.0;
    double force = 1.0;
    double mass = 1.0;
};

// The arrays a conversion scales and the ids that name their items, for
// naming a value it would lose (an empty view: that array's values named
// by their place, items by their numbers).
struct ConversionNames {
    std::int64_t nnp = 0, nel = 0, mxgepr = 0, mxmapr = 0;
    ConstIntArray mnpex, melex, mexgeo, mexmat, matyp, mexecc, mexloa;
    RealView tcoord, ecc, tcrgeo, tmapa, conloa, disloa, surloa, volmlo, tnmass, x_elmass, predis;
};

// The range of a real the files hold: 0, or a magnitude from kLeastHeld to
// below kBeyondHeld (E and D fields of two exponent digits write a smaller
// magnitude as 0 and refuse a larger one).
constexpr double kLeastHeld = 1.0e-99;
constexpr double kBeyondHeld = 1.0e100;

// The values a conversion cannot hold: a value held that it makes 0 as
// written, smaller than 1.0E-99 (CONVUNIT 1 1E-300 1 on a modulus of
// 2.1E11), or 1.0E+100 or more, or no number at all (CONVUNIT 1E308 1 1 on
// a coordinate of 10, which overflows). The scaling notes each one as it
// multiplies, so the model is walked once: a conversion that loses a value
// is refused and fails the run, and the model it leaves half converted is
// never written. Per kind of value (coordinates, section values, material
// values, loads of each kind, masses, ...) and per outcome the loss is
// counted and the first one named.
class UnitConversionCheck {
public:
    UnitConversionCheck() = default;
    explicit UnitConversionCheck(const ConversionNames& names) : names_(names) {}

    // Word K of V, BEFORE before the scaling by FACTOR, is lost.
    void lost(ConstRealView v, std::int64_t k, double before, double factor);
    bool any() const { return any_; }
    // One line per kind of value and outcome: how many, and the first named
    // with its value and factor ("2 material values would become smaller
    // than 1.0E-99, written as 0 (the first: the elastic modulus of material
    // 3, 210000000000 times 1e-300)").
    std::vector<std::string> lines() const;

private:
    enum Kind : std::size_t {
        kCoordinates, kEccentricities, kSections, kMaterials, kNodeLoads, kLineLoads, kSurfaceLoads, kVolumeLoads,
        kNodeMasses, kElementMasses, kPrescribed, kOther, kKinds
    };
    struct Loss {
        std::int64_t count = 0;
        std::string first;
    };
    Kind kind_of(ConstRealView v, std::int64_t k, std::int64_t& word) const;
    std::string named(Kind kind, std::int64_t word) const;

    ConversionNames names_;
    // Default-initialized, not with {}: clang 14 fails on the braces here.
    std::array<std::array<Loss, 2>, kKinds> losses_;  // [kind][0: below the range, 1: beyond it]
    bool any_ = false;
};

// The CONVUNIT step on the model of the work array IW (RW its real view):
// reads the first CONVUNIT record of the store RECS and converts the model.
// Fewer than three values: " * ERROR   IN ROUTINE PROUNI *" and the lines
// that ask for the three ratios; a ratio not above 0: the routine line and
// the line naming it; IERR decremented, nothing converted.
// PROUNI: process the unit conversion (CONVUNIT).
void PROUNI(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs, ConstIntArray mstru,
            int lpu, int& ierr);

// Length scaling: TCOORD (NNP points of NODES), ECC (NECC rows of nine) and
// the NGE geometry rows of TCRGEO (MXGEPR reals each) by MGETYP (of GEO). A geometry of a
// type outside the table: " * ERROR   IN ROUTINE PROUN1 * ", IERR
// decremented; the coordinates, eccentricities and geometries before it are
// converted. Every value the scaling loses is noted in CHECK.
// Converts the lengths of the model (prints as PROUN1).
void convert_model_lengths(const UnitRatios& r, const NodeArrays& node_view, const GeometryArrays& geo_view,
                           std::int64_t necc, RealView ecc, UnitConversionCheck& check, int lpu, int& ierr);

// What convert_model_forces_and_masses converts besides the materials: the
// NLDCS load cases (CONLOA per node, DISLOA and SURLOA per element, VOLMLO
// per case), the node masses TNMASS, the element masses X_ELMASS and the
// prescribed motions (MPMPPD/MPPRDI/PREDIS; empty views when there are
// none).
struct ForceArrays {
    std::int64_t nldcs = 0;
    RealView conloa, disloa, surloa, volmlo, tnmass, x_elmass;
    ConstIntArray mpmppd, mpprdi;
    RealView predis;
};

// Force and mass scaling of the NMA material rows of TMAPA (MXMAPR reals
// each) by MATYP and of the arrays A. Materials of types outside the table
// are left as they are (PROUNI refuses a model holding one first). Every
// value the scaling loses is noted in CHECK.
// Converts the forces and masses of the model; a refusal before it names
// it as PROUN2.
void convert_model_forces_and_masses(const UnitRatios& r, ConstIntArray matyp, std::int64_t nnp, std::int64_t nel,
                                     std::int64_t nma, std::int64_t mxmapr, RealView tmapa, const ForceArrays& a,
                                     UnitConversionCheck& check);

}  // namespace korvane
