// Geometric changes of the whole model and the local axes of single beams:
// the workers of the CHGMODEL options 6 to 9. Mirroring in a plane normal
// to a global axis, wrapping the nodes near a horizontal plane onto a
// circular arc, the local-axis reference vector of a two-node element from
// a rotation about its axis or from the plane it spans with its nearest
// neighbouring member, and scaling of the node coordinates.
//
// Node coordinates are TCOORD (three reals per node); local-axis vectors
// ZLOC (three reals each) with their external ids MEXLOC and the local axis
// of each element in MELLOC; eccentricities rows of nine reals in ECC, either
// the offset vector in words 1-3 (words 4-9 zero) or its cross-product
// matrix (0, -ez, ey; ez, 0, -ex; -ey, ex, 0) row by row.
//
// Failures write the routine line through the message output
// ("*** ERROR IN MOD_0162 ***"; "*** ERROR IN MOD_0048         ***" and
// "*** ERROR IN MSC_0110         ***" with their names padded) and set IERR
// to -1; CHMMIR fails on an axis outside 1..3 without a line.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <map>
#include <span>

#include "datastore/work_array.h"
#include "properties/element_placement.h"
#include "workers/node_element_index.h"

namespace korvane {

// The model a mirror changes.
struct MirroredModel {
    std::int64_t nnp = 0;    // the nodes
    RealView tcoord{};       // their coordinates, three reals a node
    std::int64_t nel = 0;    // the elements
    IntArray mnpc{};         // their node lists, reversed in place
    ConstIntArray mpmnpc{};  // where the list of each element starts in MNPC
    ConstIntArray meltyp{};  // the type of each element
    std::int64_t necc = 0;   // the eccentricities
    RealView ecc{};          // their rows, nine reals each
    // The surface loads of the NLDCS load cases: SURLOA six reals an
    // element and case (values 1 to 4 the pressures at the corners), MLOTYP
    // their kinds (0 a load vector; empty: every one a pressure). Empty: no
    // surface loads.
    std::int64_t nldcs = 0;
    RealView surloa{};
    ConstIntArray mlotyp{};
};

// Option 6: every node's coordinate on axis IAXIS becomes 2C minus itself;
// every element of three or more nodes has its node list reversed (an
// eight-node quadrilateral, type 28, keeps its first node and reverses the
// rest, so its corners stay in the corner positions); component IAXIS of
// every eccentricity offset 1..NECC changes sign. The pressures at the
// corners of a reversed element follow their nodes (corner 1 of a
// four-node shell takes the value of the former corner 4, and so on); a
// corner that a reversal leaves at no corner position (a six-node
// triangle's) leaves the element's values as they are.
// CHMMIR: change model, mirror.
void CHMMIR(int iaxis, double c, const MirroredModel& m, int lpu, int& ierr);

// Option 7: every node with |z - Z0| <= TOL gets a = (y - Y0)/R,
// y := Y0 + R·sin a, z := Z0 - R·(1 - cos a) (sin a taken as 0 and cos a as 1
// for an angle that is not finite). Never fails.
// CHMWRP: change model, wrap.
void CHMWRP(double r, double y0, double z0, double tol, std::int64_t nnp, RealView tcoord, int lpu, int& ierr);

// V = Tᵀ·(0, sin b, cos b) with b = -(ANGLE·3.14159/180): the local vector
// (0, sin b, cos b) of the axes whose rows are T (stored by columns, nine
// reals), in global components; an ANGLE whose b is not finite counts as 0.
// Never fails. Also used by the readers to orient their members.
// ROTVEC: rotation vector.
void ROTVEC(ConstRealView t, double angle, RealView v, int lpu, int& ierr);

// The local-axis vectors 1..NLC, found by their x component: the lowest
// number whose three components all lie within 1e-9 of a vector.
class LocalAxes {
public:
    LocalAxes(RealView zloc, std::int64_t nlc);
    // The first vector equal to V within 1e-9; 0 when there is none.
    std::int64_t find(const std::array<double, 3>& v) const;
    void add(std::int64_t k, const std::array<double, 3>& v);

private:
    ConstRealView zloc_;
    std::multimap<double, std::int64_t> by_x_;
};

// What the local-axis workers change: the vectors, their ids and count, the
// local axis of each element, and the offset of new ids.
struct LocalAxisTables {
    RealView zloc;
    IntArray mexloc, melloc;
    std::int64_t& nlc;
    std::int64_t idadd;
    LocalAxes& index;
};

// Option 8/81: for a two-node element IEL, not vertical (horizontal
// projection 1e-9 or more), the local z axis of its default axes
// (beam_axes_from_ends, positions with eccentricities) turned about the
// element axis by ANGLE degrees towards its local y axis; an equal vector is
// reused, else a new one (id IDADD + its number) is appended; MELLOC(IEL)
// refers to it. An element without length, no room for the vector or its id
// beyond 32 bits: the reason (into WHY or on LPU, workers/refusal_reasons.h)
// and "*** ERROR IN MOD_0162 ***".
// Reads MNPC, MPMNPC, MELECC, TCOORD and ECC (rows of nine reals) of EL.
void turned_local_z_vector(std::int64_t iel, const ElementPlacement& el, double angle, LocalAxisTables& t, int lpu,
                           int& ierr, std::string* why = nullptr);

// The plane of element IEL and its nearest neighbouring member: P2 the node
// of IEL used in fewer element node lists (the first node on a tie), P1 the
// other; P3 the far end, nearest to P2, of the two-node elements at P1
// other than IEL (the first in element order among equally near ones).
// V = unit vector of (P2 - P1) x (P3 - P1), reversed when IDIR = 3 and its z
// is negative or IDIR = -3 and its z is positive. FOUND = 0 (V unchanged)
// when P1 has fewer than two two-node elements. A zero normal: the reason
// (into WHY or on LPU) and "*** ERROR IN MSC_0110         ***".
// Reads MNPC, MPMNPC and TCOORD of EL.
void neighbour_plane_normal(std::int64_t iel, const ElementPlacement& el, const NodeElementIndex& at, int idir,
                            std::array<double, 3>& v, bool& found, int lpu, int& ierr, std::string* why = nullptr);

// Option 8/82: for a two-node element IEL, the vector of neighbour_plane_normal, reused
// or appended as in turned_local_z_vector. A failure of neighbour_plane_normal, no room for the vector
// or its id beyond 32 bits: the reason (into WHY or on LPU) and
// "*** ERROR IN MOD_0163 ***".
// Reads MNPC, MPMNPC and TCOORD of EL.
void neighbour_plane_local_z(std::int64_t iel, const ElementPlacement& el, const NodeElementIndex& at, int idir,
                             LocalAxisTables& t, int lpu, int& ierr, std::string* why = nullptr);

// Option 9: with one value and IDOF > 0, coordinate d of every node is
// multiplied by VALS(1) for every digit d of IDOF (a three-digit number,
// digits 1 to 3, 0 skipped); with more values and IDOF < 0, |IDOF| names a
// plane (12 or 21, 13 or 31, 23 or 32) and VALS holds pairs (position,
// factor) along the third axis: the two in-plane coordinates of every node
// are multiplied by the factor interpolated at its position (linearly,
// extrapolated beyond the ends; one pair gives its factor everywhere). Each
// direction scaled is announced on the terminal (" Scaling dof : " I3). A
// code of more than three digits or with a digit above 3, a plane code not
// in the list, or more than 999 pairs: "*** ERROR IN MOD_0048         ***".
// Any other combination changes nothing.
void scale_coordinates(std::int64_t idof, std::span<const double> vals, std::int64_t nnp, RealView tcoord, int lpu,
                       int& ierr);

}  // namespace korvane
