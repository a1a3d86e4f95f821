// The records of one superelement file, decoded for the assembly of a
// SESAM model from its superelements.
//
// The store holds the top-level file followed by one file per superelement;
// the records of superelement k lie in its window, from its start position
// up to the position before the next superelement's start. SUBFIR narrows a
// copy of the record-store index to one window (the shared index is left
// alone); each decoder then walks only that superelement's records, shifts
// its ids by S · MULSUB and its internal node and element numbers by the
// superelement's offsets, places its vectors by the superelement's
// placement, and writes rows after those of earlier superelements.
//
// Every decoder writes its error lines on LPU and decrements its status on
// failure; rows stored before a failure keep their values. Every row is
// written only after its room in the target array has been checked.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"
#include "modelin/model_views.h"

namespace korvane {

// The rotation R (values 5 to 13 of the placing GELMNT2 record, a 3 x 3
// matrix stored column by column) and translation t (values 14 to 16).
// R·x has as component r the dot product of x with values 5+3(r-1) to
// 7+3(r-1).
struct Placement {
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double t[3] = {0, 0, 0};
    void rotate(const double x[3], double out[3]) const;
};

// What every decoder knows of the superelement it reads.
struct SuperWindow {
    RealView recs;
    ConstIntArray mfirst;  // the narrowed copies of the index (570 entries each)
    ConstIntArray mlast;
    std::int64_t number = 0;       // S
    std::int64_t start = 0;        // first position of the window
    std::int64_t end = 0;          // last position of the window
    std::int64_t id_offset = 0;    // S · MULSUB
    std::int64_t node_offset = 0;  // MSUBNO(k) - 1
    std::int64_t elem_offset = 0;  // MSUBEL(k) - 1
    Placement place;
    int isutra = 0;
    const RecordLines* lines = nullptr;  // where the records stand: a refused one is named with its line
};

// Narrows the index of identifier NAME to the records of superelement S:
// MFIRST := its first record after the IDENT record whose value 2 is S
// (searched from the window's start), MLAST := its last record up to the
// window's end (both 0 when it has none there).
// SUBFIR: superelement first and last records.
void SUBFIR(RealView recs, IntArray mfirst, IntArray mlast, std::string_view name, std::int64_t s,
            std::int64_t wstart, std::int64_t wend, int lpu, int& ierr);

// The placement of superelement S: the first GELMNT2 record (of the whole
// store) whose value 3 is S. False, with the error lines, when there is
// none or the record is too short.
bool find_placement(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t s,
                    Placement& place, int lpu);

// Materials (MISOSEL, MGSPRNG, MISOPL) into the rows FROM+1 on of the
// material table T; COUNT := the number stored.
// Reads a superelement's materials (prints as SUBMA1).
void read_superelement_materials(const SuperWindow& w, const PropertyTable& t, std::int64_t from,
                                 std::int64_t& count, int lpu, int& ierr);
// Geometries (GPIPE, GIORH, GBOX, GBEAMG, GELTH) into the geometry table T.
// Reads a superelement's cross sections (prints as SUBGE1).
void read_superelement_geometries(const SuperWindow& w, const PropertyTable& t, std::int64_t from,
                                  std::int64_t& count, int lpu, int& ierr);
// Eccentricities (GECCEN), turned by the placement's rotation.
// Reads a superelement's eccentricities (prints as SUBEC1).
void read_superelement_eccentricities(const SuperWindow& w, std::int64_t necc, IntArray mexecc, RealView ecc,
                                      std::int64_t from, std::int64_t& count, int lpu, int& ierr);
// Nodes (GNODE) and their placed coordinates (GCOORD); COUNT := the number
// of GNODE records. NNP is the room of the node arrays.
// Reads a superelement's nodes and places them (prints as SUBNO1).
void read_superelement_nodes(const SuperWindow& w, std::int64_t nnp, IntArray mnpex, RealView tcoord,
                             std::int64_t& count, int lpu, int& ierr);
// What read_superelement_elements read of one superelement.
struct ElementsRead {
    std::int64_t count = 0;             // the GELMNT1 records stored
    std::int64_t three_node_beams = 0;  // three-node beams (type 23) read on their end nodes
};

// Elements (GELMNT1) and their references (GELREF1) into the NEL rows of
// ELEMENTS. NNODES is the node count of this superelement; NWMNPC the room
// of MNPC and MELECC. READ := the elements stored and the three-node beams
// (type 23) among them.
// Reads a superelement's elements and their references (prints as SUBEL1).
void read_superelement_elements(const SuperWindow& w, std::int64_t nel, const ElementArrays& elements,
                                IntArray nboun, std::int64_t nnodes, std::int64_t nwmnpc, ElementsRead& read,
                                int lpu, int& ierr);
// Local axes (GUNIVEC), rotated.
// Reads a superelement's local-axis vectors (prints as SUBTR1).
void read_superelement_local_axes(const SuperWindow& w, std::int64_t nlc, RealView zloc, IntArray mexloc,
                                  std::int64_t from, std::int64_t& count, int lpu, int& ierr);
// Boundary codes (BNBCD) of this superelement's NNODES nodes.
// Reads a superelement's boundary codes (prints as SUBBO1).
void read_superelement_boundary_codes(const SuperWindow& w, std::int64_t nnodes, IntArray nboun, int lpu,
                                      int& ierr);
// The SUBBOUND control records over all NNP nodes: each gives its six codes
// to every node lying in the plane of its three points, within its
// tolerance (prints as SUBBO2). A record refused is named after the reason,
// with its line from LINES when given.
void apply_subbound_planes(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const RecordLines* lines,
                           std::int64_t nnp, IntArray nboun, ConstRealView tcoord, int lpu, int& ierr);

// Loads (BNLOAD, BELLO2, BELOAD1, BEUSLO, BGRAV, BNWALO, BEWALO1) into the
// load arrays of the assembled model: NLDCS cases of NODE_ROWS node rows and
// ELEMENT_ROWS element rows, for NNP nodes and NEL elements (of the arrays
// of the model A uses MELTYP, MNPC, MPMNPC, MNPMRG and TCOORD).
// Reads a superelement's loads (prints as SUBLO1).
void read_superelement_loads(const SuperWindow& w, const LoadArrays& a, int lpu, int& ierr);

// The nodal forces of an edge load on element IEL (type 28 only), rotated,
// added to the force components of CONLOA's column (6 reals per node).
// VALS are the record's values from value 6 on, N of them.
// ELL2NL: edge load to nodal loads.
void ELL2NL(std::int64_t iel, ConstRealView vals, std::int64_t n, RealView column, const LoadArrays& a,
            const Placement& place, int lpu, int& ierr);
// The three forces of each of the 8 nodes NODES of an 8-node shell from
// the edge load VALS (the record's values from value 6 on, N of them).
// QUAD8L: eight-node quadrilateral edge load.
void QUAD8L(ConstRealView vals, std::int64_t n, double forces[24], ConstIntArray nodes, ConstRealView tcoord,
            int lpu, int& ierr);

}  // namespace korvane
