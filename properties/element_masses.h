// Element masses and volumes: the small routines that turn one element into
// mass. The lumping kernels add the structural mass of a beam or a shell to
// the node masses of its nodes (a table of six terms per node: three
// translational, three rotational; they add and never clear); the element
// kernels return the mass and the centre of gravity of one element;
// beam_volumes_by_class sums beam displacement volumes per class. The mass
// reports, the loads to masses and the element prints call them element by
// element.
//
// Lengths and areas are those of the eccentric element (the node points
// with their eccentricity offsets, rows of 9 reals in ECC); the centre of
// gravity is the mean of the plain node coordinates. The density is word 4
// of the material row, the section area slot 1 of the section property
// vector (for a general beam, geometry word 1), the shell thickness word 1
// of the geometry row.
//
// Which material types give mass: BeamMass and beam_mass_and_cog types 1, 10
// and 12; the shell kernels types 1, 10 and 22; any other type adds nothing
// and is no error. An element without a material or a geometry (index 0, or
// beyond its table) has no such type and adds nothing either.
//
// Failures: a failing coordinate gathering or section routine writes an
// empty line and the routine line ("  *** ERROR IN BeamMass ***") to LPU
// and decrements IERR; nothing is added. The shell kernels also fail on an
// element that has not 3 or 4 nodes or whose geometry is no plate
// thickness (type 10 or 18) that its check passes (above 0, a finite
// number: plate_fault, section_faults.h); the beam kernels pass over
// elements that have not two nodes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The model arrays the kernels read.
struct MassTables {
    ConstIntArray mnpc{}, mpmnpc{}, melecc{};  // element nodes and their eccentricities
    ConstIntArray melmat{}, matyp{};           // material index per element, type per material
    ConstIntArray melgeo{}, mgetyp{};          // geometry index per element, type per geometry
    ConstRealView tmapa{}, tcrgeo{};           // material rows (MXMAPR), geometry rows (MXGEPR)
    ConstRealView tcoord{}, ecc{};             // node coordinates, eccentricity rows of 9
    std::int64_t mxmapr = 0, mxgepr = 0;
};

// Beam: for a two-node element, L·density·A/2 added to terms 1-3 of both
// end nodes.
void BeamMass(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr);
// Beam: for a two-node element, L·XMPL(IEL)/2 added to terms 1-3 of both end
// nodes (XMPL one mass per unit length per element), whatever its material.
// Its failure line prints as BeamMass_4.
void lump_beam_mass_per_length(std::int64_t iel, RealView tnmass, ConstRealView xmpl, const MassTables& t, int lpu,
                               int& ierr);
// Beam: for a two-node element of a mass-giving material, XMASS :=
// L·(density·A + XMPL(IEL)) and COG := the midpoint of its nodes; else both
// are left as they were. Its failure line prints as BeamMass_2.
void beam_mass_and_cog(std::int64_t iel, std::array<double, 3>& cog, double& xmass, ConstRealView xmpl,
                       const MassTables& t, int lpu, int& ierr);
// Shell of 3 or 4 nodes: area·density·thickness/n added to terms 1-3 of
// each of its n nodes, and 1.0E-6 (single precision) times that to terms
// 4-6.
void dMas2Nmas(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr);
// The same, terms 1-3 only; its failure line prints as dMas2Nmas_3.
void lump_shell_mass_translational(std::int64_t iel, RealView tnmass, const MassTables& t, int lpu, int& ierr);
// Shell of 3 or 4 nodes of a mass-giving material: XMASS := area·density·
// thickness and COG := the mean of its nodes; else both are left as they
// were.
void ShellMass(std::int64_t iel, std::array<double, 3>& cog, double& xmass, const MassTables& t,
               int lpu, int& ierr);
// VOL(1..NCLS) := for each class k the sum of L·Ao over the beams (type 15)
// of class ICLS(e) = k: Ao = D²·3.14159/4 for a pipe (D geometry word 2),
// H·B for a box (words 1 and 5), 0 for other sections. Elements of a class
// outside 1..NCLS are passed over. Its failure line prints as BeamVol1.
void beam_volumes_by_class(std::int64_t ncls, std::int64_t nel, RealView vol, ConstIntArray icls,
                           ConstIntArray meltyp, const MassTables& t, int lpu, int& ierr);

// ---- What the kernels compute, for callers that sum instead of lump ----

// The share that BeamMass adds to each end node (0 when it adds nothing).
double beam_mass_share(std::int64_t iel, const MassTables& t, int lpu, int& ierr);
// The length between the eccentric end points of a two-node element (0 for
// another node count).
double beam_length(std::int64_t iel, const MassTables& t, int lpu, int& ierr);
// The share that dMas2Nmas adds to terms 1-3 of each node (0 when the
// material gives no mass); the failures of the shell kernels under the name
// ROUTINE.
double shell_mass_share(std::int64_t iel, const MassTables& t, std::string_view routine, int lpu,
                        int& ierr);
// The mass of a shell of 3, 4, 6 or 8 nodes on its corners (a six- or
// eight-node shell's odd positions: a mid-side node follows each corner):
// area times density times thickness, 0 when its material gives none; as
// the lumping kernels take a shell of 3 or 4 nodes, and as a six- or
// eight-node shell written on its corners would be taken.
double shell_mass_on_corners(std::int64_t iel, const MassTables& t, int lpu, int& ierr);

// The share that the lumping kernels add to term 1 of each entry of the node
// list of element E of type TYPE: dMas2Nmas for types 9, 24 and 25,
// BeamMass and lump_beam_mass_per_length (with XMPL) for type 15; 0 for
// other types. The element's mass is the share times its node count.
double lumped_share(std::int64_t e, Word type, ConstRealView xmpl, const MassTables& t, int lpu, int& ierr);

// The number of nodes of element E by its pointer list (0 outside it).
std::int64_t element_nodes(std::int64_t e, ConstIntArray mpmnpc);

// The tables from the model (MXMAPR and MXGEPR from MSTRU); failures of the
// look-ups counted in the model's status.
MassTables mass_tables(const ModelReader& m);

}  // namespace korvane
