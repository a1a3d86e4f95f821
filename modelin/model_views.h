// The views of the model arrays (and of the record store) that the readers
// and the commands hand to their routines in one piece instead of array by
// array. A view is a window into the work array: it holds no longer than the
// next call that can book or free arrays.
#pragma once

#include "datastore/work_array.h"
#include "records/record_store.h"

namespace korvane {

class Model;
class ModelReader;
class RecordLines;

// The element arrays: per element its type (MELTYP), material (MELMAT),
// geometry (MELGEO), local axes (MELLOC) and external id (MELEX), and its
// node list: MPMNPC(e) .. MPMNPC(e+1)-1 are its entries of MNPC (the nodes)
// and of MELECC (the eccentricity at each node). ConstElementArrays is the
// bundle to read; ElementArrays, to change (a reader filling the element
// arrays, a removal compacting them), hands itself to a routine that
// reads as a ConstElementArrays.
struct ConstElementArrays {
    ConstIntArray meltyp{}, melmat{}, melgeo{}, melloc{}, melex{};
    ConstIntArray mnpc{}, mpmnpc{}, melecc{};
    std::int64_t nel = 0;  // the elements (the routines taking the view say when they read it)
    ConstRealView ecc{};   // the eccentricity rows (ECC) that MELECC numbers, when a routine reads them
};

struct ElementArrays {
    IntArray meltyp{}, melmat{}, melgeo{}, melloc{}, melex{};
    IntArray mnpc{}, mpmnpc{}, melecc{};
    std::int64_t nel = 0;  // the elements (the routines taking the view say when they read it)
    RealView ecc{};        // the eccentricity rows (ECC) that MELECC numbers, when a routine reads them

    operator ConstElementArrays() const {
        return {meltyp, melmat, melgeo, melloc, melex, mnpc, mpmnpc, melecc, nel, ecc};
    }
};

// The elements of every node: MNELNP(i) elements at node i, their numbers in
// the MXELNP slots of node i in MELNP.
struct NodeElements {
    std::int64_t mxelnp = 0;
    IntArray mnelnp{}, melnp{};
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
    IntArray mexloa{}, mlotyp{};
    RealView conloa{}, disloa{}, surloa{}, volmlo{}, templo{};
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0;
    ConstIntArray mnpex{}, melex{}, meltyp{}, melmat{}, mexmat{}, melgeo{}, mexgeo{};
    ConstIntArray mnpc{}, mpmnpc{}, melecc{}, mnpmrg{};
    RealView tcoord{}, ecc{};
    std::int64_t necw = 9;
    // The load arrays hold zeros already (booked just before, in a work
    // array that keeps its free space zero): the reader does not clear them
    // again, which would bring in every page of them.
    bool cleared = false;
    // Where the load records came from, for the messages that name a
    // record's line (null: not known, the messages leave it out).
    const RecordLines* lines = nullptr;
};

// The nodes: NNP nodes with external ids MNPEX, coordinates TCOORD (three
// reals a node) and boundary codes NBOUN (six words a node).
struct NodeArrays {
    std::int64_t nnp = 0;
    IntArray mnpex{};
    RealView tcoord{};
    IntArray nboun{};
};

// The node sets: NNSET sets with external ids MEXNSET; the members of set k
// (internal node numbers) are MNSET(MPMNSET(k) .. MPMNSET(k+1)-1).
struct NodeSetArrays {
    std::int64_t nnset = 0;
    ConstIntArray mpmnset{}, mnset{}, mexnset{};
};

// The node loads of the NLDCS load cases: the external case numbers MEXLOA
// and CONLOA, a column of NNP rows of six reals (forces, moments) a case.
struct NodeLoadArrays {
    std::int64_t nldcs = 0;
    IntArray mexloa{};
    RealView conloa{};
};

// The geometries: NGE geometries with external ids MEXGEO, types MGETYP and
// rows of MXGEPR reals in TCRGEO.
struct GeometryArrays {
    std::int64_t nge = 0, mxgepr = 0;
    ConstIntArray mexgeo{};
    IntArray mgetyp{};
    RealView tcrgeo{};
};

// The materials: NMA materials with external ids MEXMAT, types MATYP and rows
// of MXMAPR reals in TMAPA.
struct MaterialArrays {
    std::int64_t nma = 0, mxmapr = 0;
    ConstIntArray mexmat{}, matyp{};
    RealView tmapa{};
};

// A property table that a reader fills: N rows (NMA or NGE) of WIDTH reals
// (MXMAPR or MXGEPR) in ROWS (TMAPA or TCRGEO), the external ids IDS
// (MEXMAT or MEXGEO) and the types TYPES (MATYP or MGETYP) of each row.
struct PropertyTable {
    std::int64_t n = 0;      // rows of the table
    std::int64_t width = 0;  // reals per row
    IntArray ids{};          // external id of each row
    IntArray types{};        // type code of each row
    RealView rows{};         // the rows, WIDTH reals each
};

// The elements as the routines that put element masses on nodes read
// them: NEL elements with types MELTYP, materials MELMAT and node lists
// (MNPC from MPMNPC).
struct MassElements {
    std::int64_t nel = 0;                        // the elements
    ConstIntArray meltyp{}, melmat{};            // type and material of each element
    ConstIntArray mnpc{}, mpmnpc{};              // node lists and their pointers (NEL + 1)
};

// The element arrays of the model, to read (empty views after a failed
// look-up).
ConstElementArrays element_arrays(const ModelReader& m);
// The element arrays of the model, to change: for the readers that fill
// them (a search for writable_element_arrays lists them).
ElementArrays writable_element_arrays(const Model& m);
// The elements of every node, with MXELNP from the parameters.
NodeElements node_elements(const Model& m);
// The load arrays and the model arrays of LoadArrays; the counts and the
// strides are left for the caller to set.
LoadArrays load_arrays(const Model& m);

}  // namespace korvane
