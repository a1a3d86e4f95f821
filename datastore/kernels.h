// Small loops over integer and 8-byte real arrays: fill, copy, scale, add,
// dot products, normalising, transforming a vector part in place, matrix
// products and matrix printing.
//
// Arrays are the caller's: integer arrays are IntArray, real arrays RealView
// (reals of the work array or a caller's own doubles). All indices are
// 1-based. Where a routine takes two counts (M, N) it works on the M·N
// consecutive elements 1..M·N; a product of 0 or less does nothing. Counts are
// 64-bit. Matrices are stored by columns: element (i, j) of a matrix of
// leading dimension m is element (j-1)·m + i.
//
// None of these routines allocates. Each checks once, on entry, that the
// elements it will touch lie inside the arrays it was handed; a count beyond
// an array is a fault of the caller and throws std::out_of_range (the run
// then ends with exit code 1) instead of touching memory that is not there.
#pragma once

#include <cstdint>
#include <string_view>

#include "datastore/work_array.h"

namespace korvane {

// Throws std::out_of_range naming the routine unless 0 <= need <= have.
void require_elements(std::string_view routine, std::int64_t need, std::int64_t have);
// Throws std::out_of_range naming the routine unless 1 <= k <= have.
void require_index(std::string_view routine, std::int64_t k, std::int64_t have);
// M·N in 64 bits (0 when it is 0 or less); a product beyond 64 bits throws
// std::out_of_range naming the routine.
std::int64_t count_product(std::string_view routine, std::int64_t m, std::int64_t n);

// IA(1..M·N) = IVAL.
// IFILL: integer fill.
void IFILL(IntArray ia, std::int64_t m, std::int64_t n, Word ival);
// IB(1..N) = IA(1..N), source first; copied from the first element on.
// ICOPY: integer copy.
void ICOPY(ConstIntArray ia, IntArray ib, std::int64_t n);

// A(1..M·N) = VAL.
// RFILL: real fill.
void RFILL(RealView a, std::int64_t m, std::int64_t n, double val);
// B(i) = A(i), or -A(i) when ISIGN < 0, for i = 1..M·N.
// RCOPYS: real copy with sign.
void RCOPYS(ConstRealView a, RealView b, std::int64_t m, std::int64_t n, int isign);
// B(i) = S·A(i), i = 1..M·N; A and B may be the same array.
// RSCALE: real scale.
void RSCALE(ConstRealView a, RealView b, std::int64_t m, std::int64_t n, double s);
// C(i) = A(i) + S·B(i), i = 1..M·N.
// RSCADD: real scaled add.
void RSCADD(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, double s);
// C(i) = A(i) + B(i), or A(i) - B(i) when ISIGN < 0, i = 1..M·N.
// RMADD: real matrix add.
void RMADD(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, int isign);

// Sum over k = 0..N-1 of X(1 + k·INCX)·Y(1 + k·INCY), summed in order; 0 when
// N < 1. The increments are 0 or more (a matrix row is walked with its
// leading dimension).
// RDOT: real dot product.
double RDOT(ConstRealView x, ConstRealView y, std::int64_t incx, std::int64_t incy, std::int64_t n);

// Normalises V(1..N) in place: MODE >= 1 by the Euclidean norm, MODE <= 0 by
// the element of largest magnitude with its sign (the first on ties), which
// then becomes exactly +1. IERR = -1 when N <= 0 or the divisor is 0 (V is
// then unchanged), else 0.
// NORVEC: normalise vector.
void NORVEC(RealView v, std::int64_t n, int mode, int& ierr);

// Transforms X(IPOS..IPOS+N-1) in place by the N×N matrix A (ITYPE 1) or by
// its transpose (ITYPE 2); the result is also left in Y(1..N), which is work
// space that must not overlap X. Other ITYPEs do nothing. Illegal NX, N or
// IPOS: the three-line message to LPU (when LPU > 0) and IERR = -1.
// VECTRA: vector transformation.
void VECTRA(ConstRealView a, RealView x, RealView y, std::int64_t nx, std::int64_t n,
            std::int64_t ipos, int itype, int lpu, int& ierr);

// C (M×L) = A (M×N) · B (N×L): ISIGN > 0 adds the product to C, ISIGN < 0
// subtracts it, ISIGN = 0 replaces C. M is the leading dimension of A and C,
// N that of B. Nothing when M, N or L <= 0.
// RMMULT: real matrix multiply.
void RMMULT(ConstRealView a, ConstRealView b, RealView c, std::int64_t m, std::int64_t n, std::int64_t l,
            int isign);

// Prints rows 1..min(NR, LDA) and columns 1..NC of the matrix A of leading
// dimension LDA on unit LPU, in blocks of NPL columns (2, 5 or 6; anything
// else 10). Nothing when LPU <= 0. Returns 0, or -1 when a value was too
// large for its D field (the field then shows asterisks and a failure line
// naming the row follows it).
// RMPRNT: real matrix print.
int RMPRNT(ConstRealView a, std::int64_t lda, std::int64_t nc, std::int64_t nr, int npl, int lpu);

}  // namespace korvane
