// Card writers of the SESAM model file: identification, nodes, elements,
// element references, unit vectors, eccentricities, boundary conditions and
// the end card.
//
// Nodes and elements are numbered by their internal index (1..NNP, 1..NEL)
// in every card; the external node number appears only in GNODE and the
// external element number only in GELMNT1. Materials, geometries,
// eccentricities, local systems and transformations are referred to by their
// external ids.
//
// Arrays are the model arrays (integer arrays as spans, reals as views),
// 1-based as the system numbers them; a count beyond an array is a fault of
// the caller and stops the run. A writer fails (detail lines to LPU, its own
// failure line, IERR decremented) only when a card cannot be written: an id
// with more than eight significant digits or a value that would need a
// three-digit exponent.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// IDENT: 1.0, 1.0, 0.0, 0.0.
void SWIDEN(int lunit);
// IEND: four zeros.
void SWIEND(int lunit);

// GNODE per node: external number, internal number, 6, 123456.
void SWGNOD(std::int64_t nnp, ConstIntArray mnpex, int lunit, int lpu, int& ierr);
// GCOORD per node: internal number, x, y, z.
void SWGCOO(std::int64_t nnp, RealView tcoord, int lunit, int lpu, int& ierr);

// GELMNT1 per element: external number, internal number, type code, then
// every node of the element (internal numbers), four per line. A
// superelement (type 70) carries its node count in value 4 and its last line
// is not padded.
void SWGELM(std::int64_t nel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstIntArray melex,
            ConstIntArray meltyp, int lunit, int lpu, int& ierr);

// The model as the model cards are written from it: the counts and the
// arrays in the layout of the model arrays. The model writer fills it from
// the work array; the superelement stiffener files from arrays of their own.
struct SesamModel {
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, necc = 0, nlc = 0;
    std::int64_t mxmapr = 0;  // reals per material row of TMAPA
    std::int64_t mxgepr = 0;  // reals per geometry row of TCRGEO
    // Nodes: external numbers, boundary codes (6 per node), coordinates.
    ConstIntArray mnpex, nboun;
    RealView tcoord;
    // Elements: external numbers, types, node lists and references.
    ConstIntArray melex, meltyp, mnpc, mpmnpc, melmat, melgeo, melecc, melloc;
    // Materials, geometries, eccentricities, unit vectors and node
    // transformations: external ids, types and values.
    ConstIntArray mexmat, matyp, mexgeo, mgetyp, mexecc, mexloc, mextra;
    RealView tmapa, tcrgeo, ecc, zloc;
};

// GELREF1 per element (M.NEL of them): material, geometry, eccentricity and
// local-system (or, for the one-node elements of types 11, 18, 48 and 181,
// node transformation) ids. Equal eccentricities on all nodes give that id
// in the eccentricity field; differing ones give -1 and the id of every node
// on the lines after the third.
void SWGELR(const SesamModel& m, int lunit, int lpu, int& ierr);

// GUNIVEC per local system with an external id above 0: id and vector.
void SWGUNV(std::int64_t nlc, ConstIntArray mexloc, RealView zloc, int lunit, int lpu, int& ierr);
// GECCEN per eccentricity: id and offset vector (from the cross-product
// matrix form when words 4-9 are in use).
void SWGECC(ConstIntArray mexecc, RealView ecc, std::int64_t necc, int lunit, int lpu, int& ierr);

// BNBCD per node whose six codes, with 5 read as 0, add up to more than 0.
void SWBNBC(std::int64_t nnp, ConstIntArray nboun, int lunit, int lpu, int& ierr);

}  // namespace korvane
