// Boundary codes of nodes picked by position, and the hub that replaces the
// boundary conditions of a ring of nodes: the workers of the CHG_BOUN
// command.
//
// A node is picked by the tests of the node-set selections (node_selection.h):
// a band on one axis, [VALUE - |TOL|, VALUE + |TOL|], ends included; a
// segment (within TOL of its line, foot point between its ends, both
// included); a box given by two opposite corners in any order, faces
// included. Nodes are visited in internal order. Coordinates are TCOORD
// (three reals per node), boundary codes NBOUN (six integers per node).
//
// The hub workers free the ring nodes (all six codes 0) and write the hub
// as generated model data in the structure-file record format: the hub
// node, an elastic material, a pipe and a surface pipe for the spokes, and
// one spoke beam from the hub to each ring node. The lines are appended to
// the caller's list; the caller decides where they go (the command writes
// them to its generated-data file once all its records have succeeded). The
// terminal gets the centre (" HUB     :") and the estimated diameter
// (" Estimated Diam:").
//
// Failures write their line through put_message_line to LPU and set IERR to -1;
// nothing is changed then.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "datastore/work_array.h"
#include "workers/node_selection.h"

namespace korvane {

// The six boundary codes that a CHG_BOUN record gives its nodes.
using BoundaryCodes = std::array<Word, 6>;

// The largest id a hub writes: its records give ids in fields of nine
// columns.
inline constexpr std::int64_t kLargestHubId = 999'999'999;

// NBOUN rows of the nodes whose coordinate IAXIS (1 x, 2 y, 3 z) lies in
// the band := ICODE. IAXIS outside 1..3: "*** ERROR IN MOD_0035         ***".
void set_boundary_codes_in_band(int iaxis, double value, double tol, std::int64_t nnp, ConstRealView tcoord, IntArray nboun,
                                const BoundaryCodes& icode, int lpu, int& ierr);

// NBOUN rows of the nodes on the segment LINE (x1, y1, z1, x2, y2, z2)
// within TOL := ICODE. Never fails.
// CHBNLN: change boundary codes on a line.
void CHBNLN(ConstRealView line, double tol, std::int64_t nnp, RealView tcoord, IntArray nboun,
            const BoundaryCodes& icode);

// NBOUN rows of the nodes in the box BOX (two opposite corners) := ICODE.
// Never fails.
// CHBNBX: change boundary codes in a box.
void CHBNBX(ConstRealView box, std::int64_t nnp, RealView tcoord, IntArray nboun, const BoundaryCodes& icode);

// The section of the spokes of a hub: outer diameter DO and wall thickness
// T. When DO x T is below 1.0E-9 the hub replaces them by the estimated
// diameter of its ring and a hundredth of it, and the caller sees the new
// values.
struct SpokeSection {
    double d_o = 0.0;
    double t = 0.0;
};

// The nodes a hub reads and frees.
struct HubNodes {
    std::int64_t nnp = 0;  // the nodes of the model
    ConstIntArray mnpex{};  // their external ids
    RealView tcoord{};     // their coordinates, three reals a node
    IntArray nboun{};      // their boundary codes, six words a node
};

// What a hub record asks for.
struct HubRequest {
    BoundaryCodes icode{};      // the boundary codes of a new hub node
    std::int64_t idbase = 0;    // the id start of the generated data
    std::int64_t ihub = 0;      // the external id of the hub node (0: a new node)
    SpokeSection section{};     // the section of the spokes (estimated when not given)
};

// The hub of the ring of nodes in the band of axis IAXIS. An empty band
// changes nothing and writes nothing. IDBASE is the id start of the
// generated data: a new hub node gets IDBASE + NNP + 1, the material and the
// sections IDBASE + 1, the spoke of the k-th ring node IDBASE + k. IHUB is
// the external id of an existing node to serve as the hub (0: a new node).
// IAXIS outside 1..3: "*** ERROR IN MOD_0040         ***"; an id of the
// data beyond kLargestHubId: "   Generated ID beyond 999999999         : "
// with the id, then the routine line.
void hub_for_band_ring(const AxisBand& band, const HubNodes& nodes, HubRequest& hub, std::vector<std::string>& out,
                       int lpu, int& ierr);

// The same hub for the ring LIST (internal node numbers, in its order). An
// empty LIST: "*** ERROR IN MOD_0044         ***".
void hub_for_ring_list(std::span<const Word> list, const HubNodes& nodes, HubRequest& hub, std::vector<std::string>& out,
                       int lpu, int& ierr);

}  // namespace korvane
