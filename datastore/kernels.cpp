/*
 * Fills, copies, combines, multiplies, normalizes and prints flat integer and real arrays that are
 * addressed from element 1, with matrices stored column by column. Element counts come from
 * count_product or strided_need and go through require_elements before the loops touch the data,
 * so a request beyond an array ends in std::out_of_range. Conditions a caller may expect, such as
 * a zero vector or a bad submatrix position, come back through ierr or a return value instead.
 * RDOT is the inner step of both NORVEC and RMMULT, and NORVEC also scales through RSCALE. Results
 * go into the caller's arrays and nothing is kept between calls.
 */
#include "datastore/kernels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/status.h"

namespace korvane {

// Throws for a negative need as well as for one above have; a need of 0 passes even on an empty
// array. Callers whose count may be negative have to clamp it or return first.
void require_elements(std::string_view routine, std::int64_t need, std::int64_t have) {
    if (need >= 0 && need <= have) return;
    std::string msg(routine);
    msg += ": ";
    msg += std::to_string(need);
    msg += " elements asked of an array of ";
    msg += std::to_string(have);
    throw std::out_of_range(msg);
}

// k counts from 1, so 0 is refused, and on an empty array every k is.
void require_index(std::string_view routine, std::int64_t k, std::int64_t have) {
    if (k >= 1 && k <= have) return;
    std::string msg(routine);
    msg += ": element ";
    msg += std::to_string(k);
    msg += " asked of an array of ";
    msg += std::to_string(have);
    throw std::out_of_range(msg);
}

// The multiplication is checked before the product is used, because a wrapped count could look
// small enough to pass require_elements. A product of zero or below becomes 0, which turns the
// callers' loops into no-ops.
std::int64_t count_product(std::string_view routine, std::int64_t m, std::int64_t n) {
    std::int64_t p = 0;
    if (__builtin_mul_overflow(m, n, &p)) {
        std::string msg(routine);
        msg += ": element count ";
        msg += std::to_string(m);
        msg += " x ";
        msg += std::to_string(n);
        msg += " does not fit in 64 bits";
        throw std::out_of_range(msg);
    }
    return p > 0 ? p : 0;
}

namespace {

// Highest element X(1 + (n-1)·inc) reached by a strided walk of n elements.
std::int64_t strided_need(std::string_view routine, std::int64_t n, std::int64_t inc) {
    // The walk starts at element 1, so a negative increment would step in front of the array.
    if (inc < 0) {
        throw std::out_of_range(std::string(routine) + ": negative increment " +
                                std::to_string(inc));
    }
    // Needs n >= 1, which RDOT ensures by returning early. For n = 4 and inc = 3 the walk visits
    // 1, 4, 7, 10: steps is 9 and the result 10. With inc = 0 only element 1 is needed.
    const std::int64_t steps = count_product(routine, n - 1, inc);
    return steps + 1;
}

}  // namespace

void IFILL(IntArray ia, std::int64_t m, std::int64_t n, Word ival) {
    const std::int64_t k = count_product("IFILL", m, n);
    require_elements("IFILL", k, static_cast<std::int64_t>(ia.size()));
    // Zeros go only where a word is not zero already (fresh::zero).
    if (ival == 0 && k > 0) {
        fresh::zero(ia.first(static_cast<std::size_t>(k)));
        return;
    }
    std::fill_n(ia.begin(), k, ival);
}

void ICOPY(ConstIntArray ia, IntArray ib, std::int64_t n) {
    // This return has to precede the checks, since require_elements would throw on a negative n.
    if (n <= 0) return;
    require_elements("ICOPY", n, static_cast<std::int64_t>(ia.size()));
    require_elements("ICOPY", n, static_cast<std::int64_t>(ib.size()));
    // Element by element from the first on, so that a copy onto an
    // overlapping stretch behaves as the plain loop callers expect.
    for (std::int64_t i = 1; i <= n; ++i) iw_at(ib, i) = iw_at(ia, i);
}

void RFILL(RealView a, std::int64_t m, std::int64_t n, double val) {
    const std::int64_t k = count_product("RFILL", m, n);
    require_elements("RFILL", k, a.size());
    for (std::int64_t i = 1; i <= k; ++i) a.set(i, val);
}

// An isign of 0 counts as a plain copy; only negative values flip the sign.
void RCOPYS(ConstRealView a, RealView b, std::int64_t m, std::int64_t n, int isign) {
    const std::int64_t k = count_product("RCOPYS", m, n);
    require_elements("RCOPYS", k, a.size());
    require_elements("RCOPYS", k, b.size());
    if (isign < 0) {
        for (std::int64_t i = 1; i <= k; ++i) b.set(i, -a[i]);
    } else {
        for (std::int64_t i = 1; i <= k; ++i) b.set(i, a[i]);
    }
}

void RSCALE(ConstRealView a, RealView b, std::int64_t m, std::int64_t n, double s) {
    const std::int64_t k = count_product("RSCALE", m, n);
    require_elements("RSCALE", k, a.size());
    require_elements("RSCALE", k, b.size());
    for (std::int64_t i = 1; i <= k; ++i) b.set(i, s * a[i]);
}

// Element i of a and b is read before element i of c is written, so c may be the same stretch as
// either operand.
void RSCADD(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, double s) {
    const std::int64_t k = count_product("RSCADD", m, n);
    require_elements("RSCADD", k, a.size());
    require_elements("RSCADD", k, b.size());
    require_elements("RSCADD", k, c.size());
    for (std::int64_t i = 1; i <= k; ++i) c.set(i, a[i] + s * b[i]);
}

void RMADD(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, int isign) {
    const std::int64_t k = count_product("RMADD", m, n);
    require_elements("RMADD", k, a.size());
    require_elements("RMADD", k, b.size());
    require_elements("RMADD", k, c.size());
    if (isign < 0) {
        for (std::int64_t i = 1; i <= k; ++i) c.set(i, a[i] - b[i]);
    } else {
        for (std::int64_t i = 1; i <= k; ++i) c.set(i, a[i] + b[i]);
    }
}

double RDOT(ConstRealView x, ConstRealView y, std::int64_t incx, std::int64_t incy, std::int64_t n) {
    if (n < 1) return 0.0;
    require_elements("RDOT", strided_need("RDOT", n, incx), x.size());
    require_elements("RDOT", strided_need("RDOT", n, incy), y.size());
    double sum = 0.0;
    // Both paths add the products in the same order, so the unit-stride shortcut gives the same
    // rounded sum as the general walk.
    if (incx == 1 && incy == 1) {
        for (std::int64_t i = 1; i <= n; ++i) sum += x[i] * y[i];
        return sum;
    }
    std::int64_t ix = 1;
    std::int64_t iy = 1;
    for (std::int64_t k = 0; k < n; ++k, ix += incx, iy += incy) sum += x[ix] * y[iy];
    return sum;
}

// Mode 1 and above divides by the Euclidean length, other modes by the element of largest
// magnitude with its sign. An empty or all-zero vector gives ierr = -1 and is left unchanged.
void NORVEC(RealView v, std::int64_t n, int mode, int& ierr) {
    ierr = 0;
    if (n <= 0) {
        ierr = -1;
        return;
    }
    require_elements("NORVEC", n, v.size());
    double d = 0.0;
    if (mode >= 1) {
        d = std::sqrt(RDOT(v, v, 1, 1, n));
    } else {
        // The strict comparison keeps the first of equal magnitudes: (-3, 3) gives d = -3 and
        // becomes (1, -1).
        for (std::int64_t i = 1; i <= n; ++i)
            if (std::fabs(v[i]) > std::fabs(d)) d = v[i];
    }
    if (d == 0.0) {
        ierr = -1;
        return;
    }
    const double r = 1.0 / d;
    if (mode >= 1) {
        RSCALE(v, v, n, 1, r);
        return;
    }
    // The largest element becomes exactly +1, even where d·(1/d) would round
    // below it (49·(1/49) does).
    for (std::int64_t i = 1; i <= n; ++i) v.set(i, v[i] == d ? 1.0 : v[i] * r);
}

namespace {

// (/, /, /, " *** ERROR RETURN FROM  K E X  LIBRARY ROUTINE VECTRA", /, /,
//  5X, "ILLEGAL MATRIX DIMENSION(S) :  M, N  =", 2I8, /,
//  5X, "AND/OR SUBMATRIX POSITION            =", I8)
constexpr fmt::Field kVectraErr[] = {
    fmt::Slash(), fmt::Slash(), fmt::Slash(),
    fmt::Lit(" *** ERROR RETURN FROM  K E X  LIBRARY ROUTINE VECTRA"), fmt::Slash(), fmt::Slash(),
    fmt::X(5), fmt::Lit("ILLEGAL MATRIX DIMENSION(S) :  M, N  ="), fmt::I(8).times(2),
    fmt::Slash(), fmt::X(5), fmt::Lit("AND/OR SUBMATRIX POSITION            ="), fmt::I(8)};

}  // namespace

// Replaces the n elements of x from ipos on by A times them (itype 1) or by A transposed times
// them (itype 2). The product also stays in y.
void VECTRA(ConstRealView a, RealView x, RealView y, std::int64_t nx, std::int64_t n,
            std::int64_t ipos, int itype, int lpu, int& ierr) {
    ierr = 0;
    // The last bound keeps the whole segment inside x: with nx = 10 and n = 3, ipos may be at most
    // 8, covering elements 8 to 10. A unit lpu of 0 or below suppresses the message but not ierr.
    if (nx <= 0 || n <= 0 || ipos <= 0 || ipos > nx - n + 1) {
        ierr = -1;
        if (lpu > 0) fmt::Record(kVectraErr).item(nx).item(n).item(ipos).write(lpu);
        return;
    }
    // Any other itype leaves x and y as they are, with ierr still 0.
    if (itype != 1 && itype != 2) return;
    require_elements("VECTRA", count_product("VECTRA", n, n), a.size());
    require_elements("VECTRA", nx, x.size());
    require_elements("VECTRA", n, y.size());
    const RealView part = x.from(ipos);
    // Each row needs all the old segment values, so the sums collect in y and are written back
    // only after the last row.
    for (std::int64_t i = 1; i <= n; ++i) {
        double s = 0.0;
        if (itype == 1) {
            for (std::int64_t j = 1; j <= n; ++j) s += a[(j - 1) * n + i] * part[j];
        } else {
            for (std::int64_t j = 1; j <= n; ++j) s += a[(i - 1) * n + j] * part[j];
        }
        y.set(i, s);
    }
    for (std::int64_t i = 1; i <= n; ++i) part.set(i, y[i]);
}

// Forms the m by l product of A (m by n) and B (n by l); a positive isign adds it to C, a negative
// one subtracts it, and 0 overwrites C. C must not share storage with A or B, because its elements
// are written while later sums still read both.
void RMMULT(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, std::int64_t l,
            int isign) {
    if (m <= 0 || n <= 0 || l <= 0) return;
    require_elements("RMMULT", count_product("RMMULT", m, n), a.size());
    require_elements("RMMULT", count_product("RMMULT", n, l), b.size());
    require_elements("RMMULT", count_product("RMMULT", m, l), c.size());
    for (std::int64_t j = 1; j <= l; ++j) {
        const ConstRealView bcol = b.from((j - 1) * n + 1);
        for (std::int64_t i = 1; i <= m; ++i) {
            // Row i of A lies m elements apart: for m = 2, n = 3, i = 2 the walk takes elements 2,
            // 4 and 6 of A. The column of B is contiguous, hence its step of 1.
            const double s = RDOT(a.from(i), bcol, m, 1, n);
            const std::int64_t ij = (j - 1) * m + i;
            if (isign > 0)
                c.set(ij, c[ij] + s);
            else if (isign < 0)
                c.set(ij, c[ij] - s);
            else
                c.set(ij, s);
        }
    }
}

namespace {

// Column-number headers and row lines, by columns per block.
constexpr fmt::Field kHead10[] = {fmt::Slash(), fmt::Slash(), fmt::Slash(), fmt::X(5),
                                  fmt::I(12).times(10)};
// The repeat count in each header and row format equals the columns per block that RMPRNT selects
// it for, so the two must change together.
constexpr fmt::Field kHead6[] = {fmt::Slash(), fmt::Slash(), fmt::Slash(), fmt::I(20).times(6)};
constexpr fmt::Field kHead5[] = {fmt::Slash(), fmt::Slash(), fmt::Slash(), fmt::X(9),
                                 fmt::I(13).times(5)};
constexpr fmt::Field kHead2[] = {fmt::Slash(), fmt::Slash(), fmt::Slash(), fmt::X(5),
                                 fmt::I(25).times(2)};
constexpr fmt::Field kRow10[] = {fmt::I(5), fmt::X(3), fmt::P(1), fmt::D(12, 3).times(10)};
constexpr fmt::Field kRow6[] = {fmt::I(5), fmt::X(3), fmt::P(1), fmt::D(20, 11).times(6)};
constexpr fmt::Field kRow5[] = {fmt::I(10), fmt::X(3), fmt::P(1), fmt::D(13, 4).times(5)};
constexpr fmt::Field kRow2[] = {fmt::I(10), fmt::X(5), fmt::P(1), fmt::D(25, 15).times(2)};
constexpr fmt::Field kBlank[] = {fmt::Lit(" ")};
// A value too large for its D field: the routine line, then the row.
constexpr fmt::Field kRowTooLarge[] = {fmt::Lit("   Value too large for its field in row  :"),
                                       fmt::I(10)};

}  // namespace

// Prints the matrix in blocks of p columns, any npl other than 2, 5 or 6 meaning 10. Returns -1 if
// some row had a value too large for its field, otherwise 0.
int RMPRNT(ConstRealView a, std::int64_t lda, std::int64_t nc, std::int64_t nr, int npl, int lpu) {
    if (lpu <= 0 || nc <= 0) return 0;
    const int p = (npl == 2 || npl == 5 || npl == 6) ? npl : 10;
    std::span<const fmt::Field> head = kHead10;
    std::span<const fmt::Field> row = kRow10;
    if (p == 6) {
        head = kHead6;
        row = kRow6;
    } else if (p == 5) {
        head = kHead5;
        row = kRow5;
    } else if (p == 2) {
        head = kHead2;
        row = kRow2;
    }
    // A row number above lda would run into the next column's storage.
    const std::int64_t rows = std::min(nr, lda);
    if (rows >= 1)
        require_elements("RMPRNT", count_product("RMPRNT", nc - 1, lda) + rows, a.size());

    int status = 0;
    for (std::int64_t e = 1; e <= nc; e += p) {
        // The last block may be narrower: 12 columns at p = 10 print as 1 to 10, then 11 and 12.
        const std::int64_t last = std::min(e + p - 1, nc);
        fmt::Record h(head);
        for (std::int64_t j = e; j <= last; ++j) h.item(j);
        h.write(lpu);
        fmt::Record(kBlank).write(lpu);
        for (std::int64_t i = 1; i <= rows; ++i) {
            fmt::Record r(row);
            r.item(i);
            for (std::int64_t j = e; j <= last; ++j) r.item(a[(j - 1) * lda + i]);
            r.write(lpu);
            // ok() is asked after the row is written, and printing goes on, so one bad value
            // doesn't hide the remaining rows. The local ierr only satisfies fail; the outcome
            // travels in status.
            if (!r.ok()) {
                int ierr = 0;
                fail(lpu, "RMPRNT", ierr);
                fmt::Record(kRowTooLarge).item(i).write(lpu);
                status = -1;
            }
            if (i % 10 == 0) fmt::Record(kBlank).write(lpu);
        }
    }
    return status;
}

}  // namespace korvane
