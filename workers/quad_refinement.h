// The refinement of four-node shells (type 24) into regular grids of smaller
// four-node shells by their mesh settings (MESHPR entries 1 and 2: the
// divisions along sides 1-2 and 1-4). The sub-elements and their nodes are
// appended to the model (ids "offset + internal number"), the surface loads
// follow the parents, the per-case load tables are re-laid to the grown
// counts and coincident nodes are merged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "datastore/work_array.h"
#include "workers/model_growth.h"

namespace korvane {

// The local mesh of one region.
struct LocalQuadMesh {
    std::vector<double> points;    // three reals per local point
    std::vector<Word> nodelist;    // four local points per element
    std::vector<Word> pointers;    // where the points of each element start in NODELIST
    std::int64_t nelem = 0;        // the elements
    std::int64_t npoint = 0;       // the local points
};

// The local mesh of one region of four corner points (CORNERS, 4 x 3 reals,
// in order round the region) into N1 x N2 elements: POINTS three reals per
// local point (points 1 .. 4 the corners), NODELIST four local points per
// element (element 1 at corner 1), POINTERS the pointer list. NELEM and
// NPOINT are the counts. A failure of the mesher (above all more than 5000
// points): its lines, "*** ERROR IN MOD_0172         ***", IERR = -1.
// POINTS, NODELIST, POINTERS, NELEM and NPOINT are those of MESH.
void mesh_quad_region(ConstRealView corners, std::int64_t n1, std::int64_t n2, LocalQuadMesh& mesh, int lpu, int& ierr);

// Where a sub-element lies in the grid its parent was refined into: column
// COL (0 .. N1 - 1, along the parent's side 1-2) and row ROW (0 .. N2 - 1,
// along side 1-4); N1 of 0 for an element that is no sub-element.
struct SubCell {
    std::int64_t col = 0, row = 0, n1 = 0, n2 = 0;
};

// Refines element IEL by its edge divisions DIV (edges 1-2, 2-3, 3-4, 4-1):
// N1 from d1 and d3, N2 from d2 and d4 (equal, or one of them 1 and the
// larger taken). Every local point becomes a new node, local element 1
// takes the slot of IEL, the others are appended; all are shells of IEL's
// material and geometry with IEL as parent (MPARNT), ids IADDEX + their
// internal number. Not four nodes, divisions that do not pair, a failure of
// COOELM or mesh_quad_region, or no room left in an array: its lines, "*** ERROR IN
// MOD_0171         ***", IERR = -1. Given CELLS (one entry an element,
// grown as needed), the cell of each sub-element is noted there.
void refine_quad(std::int64_t iel, ModelCounts& n, const GrowthArrays& a, IntArray mparnt,
                 std::span<const Word> div, std::int64_t iaddex, int lpu, int& ierr,
                 std::vector<SubCell>* cells = nullptr);

// refine_quad for every element of the N.NEL on entry whose type is 24 and whose
// four divisions (MSCRA, four per element) multiply to more than 1. A
// failure: "*** ERROR IN MOD_0170         ***", IERR = -1.
void refine_quads(ModelCounts& n, const GrowthArrays& a, IntArray mparnt, ConstIntArray mscra, std::int64_t iaddex,
                  int lpu, int& ierr, std::vector<SubCell>* cells = nullptr);

// Every shell (type 24) of the NEL elements with a parent other than itself
// takes the parent's surface-load kind (MLOTYP, NEL per case) and six
// surface-load values (SURLOA, 6 x NEL per case) in every one of the NLDCS
// load cases. Given the CELLS of the sub-elements (entry e - 1 for element
// e), a pressure (kind 1 or 2) takes the values at the sub-element's
// corners of the parent's corner pressures varying bilinearly over it, the
// parent's own slot (the first sub-element) too, so that a pressure that
// varies over a shell keeps its distribution; a load vector (kind 0) is
// copied as it stands.
// MSHLOA: mesh loads.
void MSHLOA(std::int64_t nel, std::int64_t nldcs, ConstIntArray meltyp, ConstIntArray mparnt, RealView surloa,
            IntArray mlotyp, int lpu, int& ierr, std::span<const SubCell> cells = {});

// The whole refinement on the work array. A failure: the lines of the
// failing routine, "*** ERROR IN MeshQ4_00 ***", IERR = -1.
void run_quad_refinement(IntArray iw, ConstRealView rw, int lpu, int& ierr);

}  // namespace korvane
