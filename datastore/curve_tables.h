// Real lists and curve tables: merging values into a sorted list, linear
// interpolation in a table of points, curve records ended by a sentinel,
// symmetry of a curve, small matrix rearrangements and the SOILCHAR record.
#pragma once

#include <cstdint>

#include "datastore/work_array.h"

namespace korvane {

// Merges VNEW(1..NNEW) into LIST(1..NLIST). NLIST = 0: the new values are
// copied as they are. Otherwise every new value that is not equal within the
// relative tolerance TOL (REQTOL) to a value already in the list (those just
// added included) is appended, and the list is sorted, ascending for MODE 1
// and descending for MODE -1. The merged list holds at most 10000 values
// and must fit in LIST: more fails with the error lines, IERR = -1 and LIST
// unchanged.
// MRGVAL: merge values.
void MRGVAL(RealView list, std::int64_t& nlist, int mode, ConstRealView vnew, std::int64_t nnew,
            double tol, int lpu, int& ierr);

// The value at X of the piecewise-linear table TAB of N points (x1, y1, x2,
// y2, ..., x ascending), extrapolated linearly beyond its ends (an end
// segment of equal abscissas gives that end's y); -9.99e30 when N < 2.
// TABINT: table interpolation.
double TABINT(double x, ConstRealView tab, std::int64_t n);

// The number of points of the curve record CRV (kind in word 2: 1 = 5 reals
// per point, 2 = 3 reals per point; points from word 7) before the first
// point whose first value exceeds 1e20; 0 when none of the first 1000 does,
// for another kind, or when the record ends first.
// NCRVPT: number of curve points.
std::int64_t NCRVPT(ConstRealView crv);

// 1 when the magnitudes of the x values and of the y values of the mirrored
// points k and N+1-k of the N (x, y) pairs of CRV agree within tolerance,
// else 0.
// CRVSYM: curve symmetry.
int CRVSYM(std::int64_t n, ConstRealView crv);

// A (M×N, by columns) is replaced by its transpose (N×M); WORK holds M·N reals.
// TRANSM: transpose matrix.
void TRANSM(RealView a, std::int64_t m, std::int64_t n, RealView work);
// Reverses the order of the N groups of M reals in A; WORK holds M·N reals.
// RVROWS: reverse rows.
void RVROWS(RealView a, RealView work, std::int64_t m, std::int64_t n);

// What the record line of a SOILCHAR record holds.
struct SoilHeading {
    Word id = 0;        // the record's id
    double dref = 0.0;  // reference diameter
    double zmud = 0.0;  // mudline level
    double lfac = 0.0;  // factor on the levels
    double ffac = 0.0;  // factor on the forces
};

// Writes one SOILCHAR record (its line from H) to unit LPU: the two heading comment lines, the
// record line, the layer heading and one line per soil layer (the first
// from 0 to SCALE·(ZLEV(1) - |ZMUD|), then one per pair of levels, with the
// three curve ids of each layer in ICRV). IERR = 0; a factor too large for
// the exponent form, or level or id tables shorter than NLEV: nothing is
// written, the error lines go to the terminal and IERR = -1.
// WRSOIL: write soil.
void WRSOIL(const SoilHeading& h, ConstRealView zlev, ConstIntArray icrv, std::int64_t nlev, double scale,
            int lpu, int& ierr);

}  // namespace korvane
