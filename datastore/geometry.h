// Geometry on points, lines, planes, beams and shell elements: distances,
// areas, local axis systems, tolerant comparison of reals, gathering of
// element node coordinates with eccentricities, equivalent beam loads and
// nearest-point searches.
//
// A point is three consecutive reals (x, y, z), handed over as a RealView
// starting at its x. A transformation T is a 3×3 matrix stored by columns
// whose row i is the unit vector of local axis i: T(i, j) is element
// (j-1)·3 + i. Positions and counts are 1-based and computed in 64 bits.
//
// Failing routines write their lines to the print unit LPU and make the
// status IERR negative (set to -1 or decremented, as each one says).
#pragma once

#include <array>
#include <cstdint>

#include "datastore/element_placement_view.h"
#include "datastore/work_array.h"

namespace korvane {

// A point or a direction held by value: x, y, z.
using Vec3 = std::array<double, 3>;

// The cross product A × B, each component as a(i+1) b(i+2) - a(i+2) b(i+1).
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Distance |P2 - P1|.
// DIST3D: distance in 3-D.
double DIST3D(ConstRealView p1, ConstRealView p2);
// V = (P2 - P1) × (P4 - P3).
// CRSDIF: cross product of differences.
void CRSDIF(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4, RealView v);
// Triangle area from its side lengths: sqrt|s(s-A)(s-B)(s-C)|, s = (A+B+C)/2.
// HERON: Heron's formula.
double HERON(double a, double b, double c);
// Triangle area of three points.
// TRIARE: triangle area.
double TRIARE(ConstRealView p1, ConstRealView p2, ConstRealView p3);
// Quadrilateral area as the triangles P1 P2 P3 and P3 P4 P1.
// QUADAR: quadrilateral area.
double QUADAR(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p4);
// Polygon area of the N points P(3, N) as the fan P1 Pk Pk+1, k = 2..N-1.
// POLARE: polygon area.
double POLARE(std::int64_t n, ConstRealView p);
// Distance of P from the line L1-L2; 0 when the product of the three side
// lengths is below 1e-30.
// PTLDIS: point-to-line distance.
double PTLDIS(ConstRealView l1, ConstRealView l2, ConstRealView p);
// Position of the foot point of P on the line A→B as a fraction of |B - A|;
// 1000 when |B - A| < 1e-30, -9.99e30 (with an error line on unit 6) when the
// axes of the line cannot be formed.
// GTXHIT: get x of the hit (the foot point on the line).
double GTXHIT(ConstRealView a, ConstRealView b, ConstRealView p);

// -1 when |B(i) - A(i)| <= TOL for all i = 1..N (also for N <= 0), else 0.
// COOEQL: coordinates equal.
int COOEQL(ConstRealView a, ConstRealView b, std::int64_t n, double tol);
// 1 when A and B are equal within the relative tolerance TOL, else 0.
// RELEQ: relatively equal.
int RELEQ(double a, double b, double tol);
// -1 when RELEQ gives 1, else 0.
// REQTOL: relatively equal within tolerance.
int REQTOL(double a, double b, double tol);
// 1 when RELEQ holds for all N pairs A(i), B(i) (also for N <= 0), else 0.
// VEQTOL: vectors equal within tolerance.
int VEQTOL(ConstRealView a, ConstRealView b, std::int64_t n, double tol);

// Local frame of three points into T: x along P1→P2, y the unit normal
// (P3 - P1) × x, z = x × y. IERR = 0 on entry; a zero-length first or second
// axis writes the "Division by zero" lines and sets IERR = -1. IPRI >= 1
// adds trace lines.
// NODTRA: node transformation.
void NODTRA(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView t, int ipri, int lpu, int& ierr);
// Frame with x along P1→P2 and z along (P2 - P1) × (P3 - P1); IERR = -1 on
// failure.
// TRAN3P: transformation from 3 points.
void TRAN3P(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView t, int lpu, int& ierr);
// Beam axis record TB (12 reals: T, then end 1) of element IEL from its end
// coordinates XEND (two points), with its local-axis vector
// ZLOC(·, MELLOC(IEL)) when it has one; IERR = -1 on failure.
// The axes of a beam from its end points (prints as BTRAN1).
void beam_axes_from_ends(std::int64_t iel, ConstIntArray melloc, ConstRealView zloc, ConstRealView xend, RealView tb, int lpu,
                         int& ierr);
// V = unit vector of (P2 - P1) × (P3 - P1); on coincident or collinear points
// the error lines go to unit 6 and V keeps the unnormalised product.
void Mk_Zloc(ConstRealView p1, ConstRealView p2, ConstRealView p3, RealView v);
// Local z coordinate of P relative to the origin O in frame T.
// PLDIST: plane distance.
double PLDIST(ConstRealView p, ConstRealView o, ConstRealView t, int lpu, int& ierr);
// Signed distance of P from the plane through P1, P2, P3, positive on the
// side of (P2 - P1) × (P3 - P1); IERR = -1 on failure.
// P3DIST: distance from the plane of 3 points.
double P3DIST(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p, int lpu, int& ierr);
// 1 when |P3DIST| <= TOL, else 0 (also on failure, with IERR = -1).
// INPLAN: in plane.
int INPLAN(ConstRealView p1, ConstRealView p2, ConstRealView p3, ConstRealView p, double tol, int lpu, int& ierr);

// Polar angle of (X, Y) in [0, 2π); -9.9999e23 for (0, 0).
// POLANG: polar angle.
double POLANG(double x, double y);
// Angle between U and V in radians; IERR is decremented when it cannot be
// formed (the result is then not an angle).
// VECANG: vector angle.
double VECANG(ConstRealView u, ConstRealView v, int& ierr);
// Angle between the lines A1→A2 and B1→B2 by the rule of VECANG.
// LINANG: line angle.
double LINANG(ConstRealView a1, ConstRealView a2, ConstRealView b1, ConstRealView b2, int& ierr);
// Radius of the circle through three points; 1e10 for collinear points, -1
// when the frame of the points cannot be formed.
// RAD3PT: radius through 3 points.
double RAD3PT(ConstRealView p1, ConstRealView p2, ConstRealView p3, int lpu);
// Length of the circular arc of radius R over the chord P1-P2. A chord
// longer than the diameter gives half a circle (with a warning line on LPU
// when it is longer by more than 1e-6 of the diameter).
// ARCLEN: arc length.
double ARCLEN(ConstRealView p1, ConstRealView p2, double r, int lpu);

// Coordinates of the nodes of element IEL of P with their eccentricity
// offsets (NECCW reals an eccentricity row) into X(3, MAXN) (at most MAXN
// nodes, with a warning when the element has more). IEL < 1, or an element,
// node or eccentricity beyond its array, writes the error line and
// decrements IERR.
// COOELM: coordinates of an element.
void COOELM(std::int64_t iel, RealView x, const ElementPlacement& p, std::int64_t neccw, std::int64_t maxn, int lpu,
            int& ierr);
// XLEN = length of beam element IEL (type 15 in MELTYP) of P between its
// eccentric end points (NECCW reals an eccentricity row); 0 for any other
// element type.
// BEMLEN: beam length.
void BEMLEN(std::int64_t iel, double& xlen, const ElementPlacement& p, ConstIntArray meltyp,
            std::int64_t neccw, int lpu, int& ierr);
// Local frame T of shell element IEL of P (x from node 1 to node 2, z along the
// normal) and its node coordinates XL(3, n) relative to node 1 in global
// orientation, eccentricities (9-word records) included. IERR decremented
// on failure.
// QTRANS: quadrilateral (shell) transformation.
void QTRANS(std::int64_t iel, const ElementPlacement& p, RealView t, RealView xl, int lpu, int& ierr);
// Equivalent linear load EQV (6 reals) and the force and moment integrals
// FINT (12 reals) of a piecewise-linear beam load given at NPT stations
// XPOS with three intensities each in VAL(3, NPT). IERR decremented on a
// beam length <= 0 or a station outside the beam.
// LDCONV: load conversion.
void LDCONV(double xlen, std::int64_t npt, ConstRealView xpos, ConstRealView val, int itype, RealView fint,
            RealView eqv, int lpu, int& ierr);

// Index of the point of PTS(3, N) nearest to P (the first on ties); 0 when
// N <= 0 or no distance is below 1e35.
// NEARST: nearest.
std::int64_t NEARST(ConstRealView p, ConstRealView pts, std::int64_t n);
// The same among the points with IFLAG(i) != 0.
// NEARPT: nearest point (flagged).
std::int64_t NEARPT(ConstRealView p, ConstRealView pts, std::int64_t n, ConstIntArray iflag);
// IDX(1..K) = the min(N, K) points nearest to P, nearest first (the lower
// index on ties), among those with ISKIP(i) != 1; unfilled entries are 0.
// NEARNK: nearest N (the K nearest).
void NEARNK(ConstRealView p, ConstRealView pts, std::int64_t n, std::int64_t k, IntArray idx,
            ConstIntArray iskip);
// The elements at each node with a property of each element: NCNT(j)
// elements at node j in the NW slots ITAB((j-1)·NW + 1 ..), IPROP(e) the
// property of element e.
struct ElementsAtNodes {
    ConstIntArray iprop{};  // the property of each element
    ConstIntArray ncnt{};   // the elements at each node
    ConstIntArray itab{};   // the elements of each node, NW slots a node
    std::int64_t nw = 0;    // slots a node
};

// As NEARNK, but only nodes j that carry an element e of AT with IPROP(e) =
// IVAL; K returns the count found.
// NEARND: nearest nodes (with the property).
void NEARND(ConstRealView p, std::int64_t ival, ConstIntArray iskip, ConstRealView pts, std::int64_t n,
            std::int64_t& k, IntArray idx, const ElementsAtNodes& at);

}  // namespace korvane
