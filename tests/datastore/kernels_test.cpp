/*
 * Checks the array kernels against small results worked out by hand: filling, copying, scaling,
 * adding, dot and matrix products, normalising, transforming part of a vector and printing a
 * matrix. The real kernels work through a RealView, laid over doubles in most tests and over pairs
 * of words of a work array in one. Matrices are stored by columns, and places and positions count
 * from 1. Printing tests capture the unit kPrint and compare its lines as text. Bad input shows up
 * in two ways: as a status of -1 from some routines, and as std::out_of_range when a count runs
 * past an array.
 */
#include "datastore/kernels.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "datastore/units.h"
#include "support/lines.h"

namespace korvane {
namespace {

using testing::kPrint;

class CapturedUnit : public testing::PrintCaptured {
protected:
    // Taking the lines also empties the unit, so a test that prints several times compares each
    // output by itself, and a final empty result proves that the calls since the last take printed
    // nothing.
    static testing::Lines taken() { return testing::take_lines(kPrint); }
};

TEST(IntegerKernels, FillAndCopy) {
    std::vector<Word> ia(20, 7);
    // The count is the product of the two factors. A zero or negative product writes nothing; a
    // stray write would show as a 0 among the sevens.
    IFILL(ia, 6, 0, 0);
    IFILL(ia, 0, 6, 0);
    IFILL(ia, 6, -1, 0);
    EXPECT_EQ(ia, std::vector<Word>(20, 7));

    // 6·3 = 18 elements are filled, so index 17 is the last one written and index 18 still holds
    // 7.
    IFILL(ia, 6, 3, 111111);
    for (int k = 0; k < 18; ++k) EXPECT_EQ(ia[k], 111111) << k;
    EXPECT_EQ(ia[18], 7);

    std::vector<Word> src{1, 2, 3, 4, 5};
    std::vector<Word> dst(5, 0);
    ICOPY(src, dst, 3);
    EXPECT_EQ(dst, (std::vector<Word>{1, 2, 3, 0, 0}));
    ICOPY(src, dst, 0);
    EXPECT_EQ(dst, (std::vector<Word>{1, 2, 3, 0, 0}));

    // Shifting a list down by one in place, as compaction does.
    std::vector<Word> list{9, 1, 2, 3};
    // Source and target overlap, so the copy has to run upwards: 1, 2, 3 land in places 1 to 3 and
    // the last 3 stays. Running downwards would copy the 3 over itself again and again and give 3,
    // 3, 3, 3.
    ICOPY(IntArray(list).subspan(1), list, 3);
    EXPECT_EQ(list, (std::vector<Word>{1, 2, 3, 3}));
}

TEST(RealKernels, FillCopyScaleAdd) {
    std::vector<double> a{1.0, -2.0, 3.0, 4.0};
    std::vector<double> b(4, 9.0);
    std::vector<double> c(4, 0.0);

    RCOPYS(RealView(a), RealView(b), 2, 0, 1);  // M·N = 0: nothing
    EXPECT_EQ(b, std::vector<double>(4, 9.0));
    // A negative last argument negates while copying. Only 3·1 elements are touched, so the fourth
    // keeps its 9.0.
    RCOPYS(RealView(a), RealView(b), 3, 1, -1);
    EXPECT_EQ(b, (std::vector<double>{-1.0, 2.0, -3.0, 9.0}));
    // A last argument of 0 copies without a change of sign, like a positive one; only a negative
    // value negates.
    RCOPYS(RealView(a), RealView(b), 2, 2, 0);
    EXPECT_EQ(b, a);

    RFILL(RealView(c), 2, 2, 0.5);
    EXPECT_EQ(c, std::vector<double>(4, 0.5));

    RSCALE(RealView(b), RealView(b), 4, 1, 2.0);  // in place
    EXPECT_EQ(b, (std::vector<double>{2.0, -4.0, 6.0, 8.0}));

    // The first element is 1 + 0.5·2 = 2 and the second -2 + 0.5·(-4) = -4. Each term is exact in
    // binary, so the results can be compared with plain equality.
    RSCADD(RealView(a), RealView(b), RealView(c), 1, 4, 0.5);  // C = A + S·B
    EXPECT_EQ(c, (std::vector<double>{2.0, -4.0, 6.0, 8.0}));

    RMADD(RealView(a), RealView(b), RealView(c), 2, 2, 1);
    EXPECT_EQ(c, (std::vector<double>{3.0, -6.0, 9.0, 12.0}));
    // The sign argument turns the sum into A - B: 1 - 2 = -1, -2 + 4 = 2, 3 - 6 = -3, 4 - 8 = -4.
    RMADD(RealView(a), RealView(b), RealView(c), 2, 2, -1);
    EXPECT_EQ(c, (std::vector<double>{-1.0, 2.0, -3.0, -4.0}));
}

TEST(RealKernels, WorkOnRealsOfTheWorkArray) {
    WorkArray wa(12);
    IntArray iw = wa.words();
    IFILL(iw, 12, 1, 0);
    RealView r(iw, 2, 4);  // reals 2..5 = words 3..10
    RFILL(r, 4, 1, 1.5);
    // View place 2 is real 3 of the work array, so reals 3 and 4 become 1.5·(-2) = -3 while reals
    // 2 and 5 keep 1.5. Real 1 and words 11 and 12 lie outside the view and must still be zero.
    RSCALE(r.from(2), r.from(2), 2, 1, -2.0);
    EXPECT_EQ(rw_get(iw, 1), 0.0);
    EXPECT_EQ(rw_get(iw, 2), 1.5);
    EXPECT_EQ(rw_get(iw, 3), -3.0);
    EXPECT_EQ(rw_get(iw, 4), -3.0);
    EXPECT_EQ(rw_get(iw, 5), 1.5);
    EXPECT_EQ(iw_at(iw, 11), 0);
    EXPECT_EQ(iw_at(iw, 12), 0);
}

TEST(RealKernels, DotProduct) {
    std::vector<double> x{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};
    std::vector<double> y{1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
    EXPECT_EQ(RDOT(RealView(x), RealView(y), 1, 1, 7), 28.0);
    // A count of zero or less is an empty sum, not an error.
    EXPECT_EQ(RDOT(RealView(x), RealView(y), 1, 1, 0), 0.0);
    EXPECT_EQ(RDOT(RealView(x), RealView(y), 1, 1, -3), 0.0);
    // Row 2 of a 3×2 matrix stored by columns (2, 5) with (1, 1).
    EXPECT_EQ(RDOT(RealView(x).from(2), RealView(y), 3, 1, 2), 7.0);
    // A zero increment repeats the first element.
    EXPECT_EQ(RDOT(RealView(x), RealView(y), 0, 1, 3), 3.0);
}

TEST(RealKernels, Normalise) {
    // Mode 1 divides by the Euclidean length: (3, -4, 0) has length 5 and gives (0.6, -0.8, 0).
    // The other modes tried, 0 and -5, divide by the element of largest magnitude with its sign:
    // 3/(-4) = -0.75 and -4/(-4) = 1. A zero vector has nothing to divide by; it stays as it is
    // and the status is -1.
    struct Case {
        std::vector<double> v;
        int mode;
        std::vector<double> expected;
        int ierr;
    };
    const Case cases[] = {
        {{3.0, -4.0, 0.0}, 1, {0.6, -0.8, 0.0}, 0},
        {{3.0, -4.0, 0.0}, 0, {-0.75, 1.0, 0.0}, 0},
        {{3.0, -4.0, 0.0}, -5, {-0.75, 1.0, 0.0}, 0},
        {{0.0, 0.0, 0.0}, 1, {0.0, 0.0, 0.0}, -1},
        {{0.0, 0.0, 0.0}, 0, {0.0, 0.0, 0.0}, -1},
        // The first element of largest magnitude decides the sign.
        {{-2.0, 2.0}, 0, {1.0, -1.0}, 0},
        // 49·(1/49) rounds below 1: the largest element is still exactly 1.
        {{49.0, 7.0}, 0, {1.0, 7.0 * (1.0 / 49.0)}, 0},
    };
    for (const auto& c : cases) {
        std::vector<double> v = c.v;
        // Starting from 5 shows that the routine sets the status on success too, and does not
        // merely leave it alone.
        int ierr = 5;
        NORVEC(RealView(v), static_cast<std::int64_t>(v.size()), c.mode, ierr);
        EXPECT_EQ(ierr, c.ierr) << "mode " << c.mode << " v[0] " << c.v[0];
        for (std::size_t i = 0; i < v.size(); ++i)
            EXPECT_DOUBLE_EQ(v[i], c.expected[i]) << "mode " << c.mode << " i " << i;
    }
    // EXPECT_DOUBLE_EQ in the loop accepts a difference of a few units in the last place, which
    // would hide a largest element just below 1. This repeats the 49 case with an exact
    // comparison.
    std::vector<double> v{49.0, 7.0};
    int ierr = 0;
    NORVEC(RealView(v), 2, 0, ierr);
    EXPECT_EQ(v[0], 1.0);

    // A length of 0 is refused like a zero vector, even though the view itself holds nonzero
    // values.
    ierr = 0;
    NORVEC(RealView(v), 0, 1, ierr);
    EXPECT_EQ(ierr, -1);
}

class Vectra : public CapturedUnit {};

TEST_F(Vectra, TransformsThePartInPlace) {
    // A rotation of 90 degrees about z, stored by columns.
    std::vector<double> a{0.0, 1.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
    std::vector<double> x{7.0, 8.0, 9.0, 1.0, 2.0, 3.0};
    std::vector<double> y(3, 0.0);
    int ierr = 9;
    // The part is the 3 elements from place 4 of a vector of 6. The columns of A weighted by 1, 2
    // and 3 add up to (0, 1, 0) + 2·(-1, 0, 0) + 3·(0, 0, 1) = (-2, 1, 3). The result goes both
    // into y and back over the part, so y must not share storage with x; the first three elements
    // stay.
    VECTRA(RealView(a), RealView(x), RealView(y), 6, 3, 4, 1, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(x, (std::vector<double>{7.0, 8.0, 9.0, -2.0, 1.0, 3.0}));
    EXPECT_EQ(y, (std::vector<double>{-2.0, 1.0, 3.0}));

    // The transpose turns it back.
    VECTRA(RealView(a), RealView(x), RealView(y), 6, 3, 4, 2, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(x, (std::vector<double>{7.0, 8.0, 9.0, 1.0, 2.0, 3.0}));

    // Any other type does nothing.
    VECTRA(RealView(a), RealView(x), RealView(y), 6, 3, 1, 3, kPrint, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(x, (std::vector<double>{7.0, 8.0, 9.0, 1.0, 2.0, 3.0}));
    EXPECT_TRUE(taken().empty());
}

TEST_F(Vectra, IllegalDimensionsFail) {
    std::vector<double> a(9, 1.0);
    std::vector<double> x{1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    std::vector<double> y(3, 0.0);
    const std::vector<double> x0 = x;
    int ierr = 0;
    // A part of 3 starting at place 5 would end at place 7 of a vector of 6. The check comes
    // before any arithmetic, so x is unchanged, and the message gives both dimensions and the
    // position.
    VECTRA(RealView(a), RealView(x), RealView(y), 6, 3, 5, 1, kPrint, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(x, x0);
    EXPECT_EQ(taken(), (std::vector<std::string>{
                           "",
                           "",
                           "",
                           " *** ERROR RETURN FROM  K E X  LIBRARY ROUTINE VECTRA",
                           "",
                           "     ILLEGAL MATRIX DIMENSION(S) :  M, N  =       6       3",
                           "     AND/OR SUBMATRIX POSITION            =       5",
                       }));
    // One bad value at a time: no vector, no part, and positions 0 and -1, which lie before the
    // first place.
    for (auto [nx, n, ipos] : {std::tuple{0, 3, 1}, {3, 0, 1}, {3, 3, 0}, {3, 3, -1}}) {
        ierr = 0;
        VECTRA(RealView(a), RealView(x), RealView(y), nx, n, ipos, 1, 0, ierr);
        EXPECT_EQ(ierr, -1) << nx << " " << n << " " << ipos;
    }
    EXPECT_TRUE(taken().empty());  // unit 0 writes nothing
}

TEST(RealKernels, MatrixProduct) {
    // A (2×3) by columns: rows (1 2 3), (4 5 6); B (3×2): rows (1 0), (0 1), (1 1).
    const std::vector<double> a0{1.0, 4.0, 2.0, 5.0, 3.0, 6.0};
    const std::vector<double> b0{1.0, 0.0, 1.0, 0.0, 1.0, 1.0};
    std::vector<double> a = a0;
    std::vector<double> b = b0;
    const std::vector<double> product{4.0, 10.0, 5.0, 11.0};
    // The start value 100 would show in the result if mode 0 added to C instead of replacing it.
    std::vector<double> c(4, 100.0);

    // Element (1, 1) is 1·1 + 2·0 + 3·1 = 4 and (2, 1) is 4·1 + 5·0 + 6·1 = 10, which come first
    // because C too is stored by columns.
    RMMULT(RealView(a), RealView(b), RealView(c), 2, 3, 2, 0);
    EXPECT_EQ(c, product);
    // A positive mode adds the product to C, which doubles it here; the negative mode below
    // subtracts it again, 8 - 4 = 4, so the calls depend on their order.
    RMMULT(RealView(a), RealView(b), RealView(c), 2, 3, 2, 1);
    EXPECT_EQ(c, (std::vector<double>{8.0, 20.0, 10.0, 22.0}));
    RMMULT(RealView(a), RealView(b), RealView(c), 2, 3, 2, -7);
    EXPECT_EQ(c, product);
    // With an inner dimension of 0 the routine leaves C alone, even in mode 0; it does not clear
    // it to an empty sum.
    RMMULT(RealView(a), RealView(b), RealView(c), 2, 0, 2, 0);
    EXPECT_EQ(c, product);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
}

class MatrixPrint : public CapturedUnit {};

TEST_F(MatrixPrint, TenColumnsPerBlock) {
    // 3×12, element (i, j) = 10·i + j.
    std::vector<double> m(36);
    for (int j = 1; j <= 12; ++j)
        for (int i = 1; i <= 3; ++i) m[(j - 1) * 3 + (i - 1)] = 10.0 * i + j;
    EXPECT_EQ(RMPRNT(RealView(m), 3, 12, 3, 10, kPrint), 0);
    const auto lines = taken();
    // Each block takes 8 lines: three empty ones, the column numbers, a line with one blank and
    // three rows. Twelve columns at ten a block make two blocks, so the second starts at index 8.
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3],
              "                1           2           3           4           5"
              "           6           7           8           9          10");
    EXPECT_EQ(lines[4], " ");
    EXPECT_EQ(lines[5],
              "    1      1.100D+01   1.200D+01   1.300D+01   1.400D+01   1.500D+01"
              "   1.600D+01   1.700D+01   1.800D+01   1.900D+01   2.000D+01");
    EXPECT_EQ(lines[7].substr(0, 20), "    3      3.100D+01");
    const std::vector<std::string> second(lines.begin() + 8, lines.end());
    EXPECT_EQ(second, (std::vector<std::string>{
                          "",
                          "",
                          "",
                          "               11          12",
                          " ",
                          "    1      2.100D+01   2.200D+01",
                          "    2      3.100D+01   3.200D+01",
                          "    3      4.100D+01   4.200D+01",
                      }));
}

TEST_F(MatrixPrint, OtherBlockWidthsAndRowCounts) {
    // Two columns per block; a blank line after every tenth row.
    std::vector<double> m(11, 1.0);
    m[10] = -0.5;
    EXPECT_EQ(RMPRNT(RealView(m), 11, 1, 11, 2, kPrint), 0);
    auto lines = taken();
    // Three empty lines, the heading, a blank line, eleven rows and the separator after row 10.
    // Rows 1 to 10 are therefore at indices 5 to 14, and row 11 is at 16.
    ASSERT_EQ(lines.size(), 3u + 1u + 1u + 11u + 1u);
    EXPECT_EQ(lines[3], "                             1");
    EXPECT_EQ(lines[4], " ");
    EXPECT_EQ(lines[5], "         1         1.000000000000000D+00");
    EXPECT_EQ(lines[14], "        10         1.000000000000000D+00");
    EXPECT_EQ(lines[15], " ");
    EXPECT_EQ(lines[16], "        11        -5.000000000000000D-01");

    // Five per block; no more rows than the leading dimension.
    std::vector<double> f{1.0, 2.0, 3.0, 4.0};
    // The columns per block also choose the number format: 4 decimals at five a block, against 15
    // at two, 11 at six and 3 at ten. Five rows are asked for but only two exist.
    EXPECT_EQ(RMPRNT(RealView(f), 2, 2, 5, 5, kPrint), 0);
    EXPECT_EQ(taken(), (std::vector<std::string>{
                           "",
                           "",
                           "",
                           "                     1            2",
                           " ",
                           "         1      1.0000D+00   3.0000D+00",
                           "         2      2.0000D+00   4.0000D+00",
                       }));

    // Six per block.
    EXPECT_EQ(RMPRNT(RealView(f), 1, 1, 1, 6, kPrint), 0);
    lines = taken();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[3], "                   1");
    EXPECT_EQ(lines[5], "    1      1.00000000000D+00");

    // Unit 0 and a matrix without columns both print nothing and still count as success.
    EXPECT_EQ(RMPRNT(RealView(f), 2, 2, 2, 10, 0), 0);
    EXPECT_EQ(RMPRNT(RealView(f), 2, 0, 2, 10, kPrint), 0);
    EXPECT_TRUE(taken().empty());
}

TEST_F(MatrixPrint, ValueBeyondTheExponentFieldFailsNamingTheRow) {
    std::vector<double> m{1.0e100, 1.0e-120};
    // 1.0e100 needs three exponent digits where the field has two, so its field is filled with
    // asterisks and the message names row 1. Printing goes on with row 2, where the tiny 1.0e-120
    // appears as zero without an error.
    EXPECT_EQ(RMPRNT(RealView(m), 2, 1, 2, 10, kPrint), -1);
    EXPECT_EQ(taken(), (std::vector<std::string>{
                           "",
                           "",
                           "",
                           "                1",
                           " ",
                           "    1   ************",
                           "",
                           "  *** ERROR IN RMPRNT ***",
                           "   Value too large for its field in row  :         1",
                           "    2      0.000D+00",
                       }));
}

TEST(Kernels, CountsBeyondTheArrayThrow) {
    std::vector<Word> ia(10, 0);
    std::vector<double> r(4, 0.0);
    // 6·2 = 12 exceeds the 10 words. The range is checked before the first store, so a failing
    // call leaves no half-filled array.
    EXPECT_THROW(IFILL(ia, 6, 2, 1), std::out_of_range);
    EXPECT_EQ(ia, std::vector<Word>(10, 0));  // nothing written
    EXPECT_THROW(ICOPY(ia, IntArray(ia).first(3), 4), std::out_of_range);
    EXPECT_THROW(RFILL(RealView(r), 5, 1, 1.0), std::out_of_range);
    // With an increment of 2 the third element would be at place 1 + 2·2 = 5 of 4. In the next
    // call the increment -1 steps from place 1 to place 0.
    EXPECT_THROW(RDOT(RealView(r), RealView(r), 2, 1, 3), std::out_of_range);
    EXPECT_THROW(RDOT(RealView(r), RealView(r), -1, 1, 2), std::out_of_range);
    // A is 2×2 and fits, but B and C would be 2×3 and need 6 elements of the 4.
    EXPECT_THROW(RMMULT(RealView(r), RealView(r), RealView(r), 2, 2, 3, 0), std::out_of_range);
    // The product 2^80 does not fit in 64 bits, and wrapped round it would be 0, which looks like
    // an empty fill. The overflow has to be noticed for the call to throw.
    EXPECT_THROW(IFILL(ia, std::int64_t{1} << 40, std::int64_t{1} << 40, 0), std::out_of_range);
}

}  // namespace
}  // namespace korvane
