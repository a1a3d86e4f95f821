// The views of the model arrays that the readers hand to their routines in
// one piece instead of array by array.
#pragma once

#include "datastore/model_access.h"
#include "datastore/work_array.h"

namespace korvane {

// The element arrays: per element its type (MELTYP), material (MELMAT),
// geometry (MELGEO), local axes (MELLOC) and external id (MELEX), and its
// node list: MPMNPC(e) .. MPMNPC(e+1)-1 are its entries of MNPC (the nodes)
// and of MELECC (the eccentricity at each node).
struct ElementArrays {
    IntArray meltyp, melmat, melgeo, melloc, melex;
    IntArray mnpc, mpmnpc, melecc;
};

// The elements of every node: MNELNP(i) elements at node i, their numbers in
// the MXELNP slots of node i in MELNP.
struct NodeElements {
    std::int64_t mxelnp = 0;
    IntArray mnelnp, melnp;
};

// The load arrays and the model arrays that the load records refer to.
// Each load case has a column, its position in MEXLOA (NLDCS columns). Per
// column CONLOA holds NODE_ROWS node rows of 6 reals, DISLOA and SURLOA
// ELEMENT_ROWS element rows of 6 reals, MLOTYP ELEMENT_ROWS words (the kind
// of each surface load) and TEMPLO ELEMENT_ROWS rows of MXTPEL reals;
// VOLMLO holds 3 reals per column. The model has NNP nodes (ids MNPEX,
// coordinates TCOORD), NEL elements (ids MELEX, types, materials,
// geometries, node lists and their eccentricities into the rows of NECW
// reals of ECC), NMA materials (ids MEXMAT) and NGE geometries (ids
// MEXGEO); MNPMRG gives the new number of every node of a merge.
struct LoadArrays {
    std::int64_t nldcs = 0, node_rows = 0, element_rows = 0, mxtpel = 0;
    IntArray mexloa, mlotyp;
    RealView conloa, disloa, surloa, volmlo, templo;
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0;
    ConstIntArray mnpex, melex, meltyp, melmat, mexmat, melgeo, mexgeo;
    ConstIntArray mnpc, mpmnpc, melecc, mnpmrg;
    RealView tcoord, ecc;
    std::int64_t necw = 9;
    // The load arrays hold zeros already (booked just before, in a work
    // array that keeps its free space zero): the reader does not clear them
    // again, which would bring in every page of them.
    bool cleared = false;
};

// The element arrays of the model (empty views after a failed look-up).
ElementArrays element_arrays(const Model& m);
// The elements of every node, with MXELNP from the parameters.
NodeElements node_elements(const Model& m);
// The load arrays and the model arrays of LoadArrays; the counts and the
// strides are left for the caller to set.
LoadArrays load_arrays(const Model& m);

}  // namespace korvane
