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
void mesh_quad_region(RealView corners, std::int64_t n1, std::int64_t n2, LocalQuadMesh& mesh, int lpu, int& ierr);

// Refines element IEL by its edge divisions DIV (edges 1-2, 2-3, 3-4, 4-1):
// N1 from d1 and d3, N2 from d2 and d4 (equal, or one of them 1 and the
// larger taken). Every local point becomes a new node, local element 1
// takes the slot of IEL, the others are appended; all are shells of IEL's
// material and geometry with IEL as parent (MPARNT), ids IADDEX + their
// internal number. Not four nodes, divisions that do not pair, a failure of
// COOELM or mesh_quad_region, or no room left in an array: its lines, "*** ERROR IN
// MOD_0171         ***", IERR = -1.
void refine_quad(std::int64_t iel, ModelCounts& n, const GrowthArrays& a, IntArray mparnt,
                 std::span<const Word> div, std::int64_t iaddex, int lpu, int& ierr);

// refine_quad for every element of the N.NEL on entry whose type is 24 and whose
// four divisions (MSCRA, four per element) multiply to more than 1. A
// failure: "*** ERROR IN MOD_0170         ***", IERR = -1.
void refine_quads(ModelCounts& n, const GrowthArrays& a, IntArray mparnt, ConstIntArray mscra, std::int64_t iaddex,
                  int lpu, int& ierr);

// Every shell (type 24) of the NEL elements with a parent other than itself
// takes the parent's surface-load kind (MLOTYP, NEL per case) and six
// surface-load values (SURLOA, 6 x NEL per case) in every one of the NLDCS
// load cases.
// MSHLOA: mesh loads.
void MSHLOA(std::int64_t nel, std::int64_t nldcs, ConstIntArray meltyp, ConstIntArray mparnt, RealView surloa,
            IntArray mlotyp, int lpu, int& ierr);

// The whole refinement on the work array. A failure: the lines of the
// failing routine, "*** ERROR IN MeshQ4_00 ***", IERR = -1.
void run_quad_refinement(IntArray iw, RealView rw, int lpu, int& ierr);

}  // namespace korvane
