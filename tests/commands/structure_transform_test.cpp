#include "commands/structure_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datastore/units.h"
#include "records/record_store.h"
#include "support/lines.h"
#include "support/test_record_stores.h"

namespace korvane {
namespace {

using testing::kPrint;
using testing::Lines;
using testing::split_lines;

// A record store holding one STRUTRAN record.
struct TransformStore : testing::Store {
    explicit TransformStore(const std::vector<double>& values) { add("STRUTRAN", values); }
};

struct TransformModel {
    std::vector<double> coord{1.0, 0.0, 0.0, 5.0, 6.0, 7.0};
    std::vector<double> zloc{1.0, 0.0, 0.0};
    std::vector<double> ecc{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    std::vector<double> conloa = std::vector<double>(12, 0.0);
    std::vector<double> disloa{1.0, 0.0, 0.0, 0.0, 2.0, 0.0};
    int run(TransformStore& s, int isutra, int nloadtran) {
        int ierr = 0;
        conloa[0] = 1.0;   // force on node 1
        conloa[9] = 1.0;   // moment on node 2
        const MovedArrays moved{2, 1, 1, 1, 1, RealView(coord), RealView(conloa), RealView(disloa), RealView(ecc),
                                RealView(zloc)};
        PRSTRA({RealView(s.recs), s.mfirst, s.mlast}, moved, {isutra, nloadtran}, kPrint, ierr);
        return ierr;
    }
};

void expect_near(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-12) << what << " " << k;
}

TEST(StructureTransform, OriginAndOrderOfShiftAndRotation) {
    struct Case {
        std::vector<double> values;
        int isutra;
        std::vector<double> coord;
    };
    const std::vector<Case> cases{
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}, 0, {0, -2, -3, 4, 4, 4}},
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3}, 1, {2, 2, 3, 6, 8, 10}},
        {{2, 0, 0, 0, 2, 0, 0, 0, 2}, 0, {1, 0, 0, 5, 6, 7}},      // rows scaled: identity
        {{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2}, 0, {1, 0, 0, 5, 6, 7}},  // 11 values: no origin
        // 90 degrees about z, by columns: R e1 = e2, R e2 = -e1; shift after rotation.
        {{0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 0, 0}, 1, {10, 1, 0, 4, 5, 7}},
    };
    for (const Case& c : cases) {
        TransformStore s(c.values);
        TransformModel m;
        EXPECT_EQ(m.run(s, c.isutra, 0), 0);
        expect_near(m.coord, c.coord, "coord");
    }
}

TEST(StructureTransform, VectorsAndLoadsAreRotated) {
    TransformStore s({0, 1, 0, -1, 0, 0, 0, 0, 1});
    TransformModel without;
    ASSERT_EQ(without.run(s, 0, 0), 0);
    expect_near(without.zloc, {0, 1, 0}, "zloc");
    expect_near(without.ecc, {0, 1, 0, -1, 0, 0, 0, 0, 1}, "ecc");
    expect_near(without.conloa, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, "conloa kept");
    expect_near(without.disloa, {1, 0, 0, 0, 2, 0}, "disloa kept");
    TransformModel with;
    ASSERT_EQ(with.run(s, 0, 1), 0);
    expect_near(with.conloa, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, "conloa");
    expect_near(with.disloa, {0, 1, 0, -2, 0, 0}, "disloa");
}

TEST(StructureTransform, ErrorsChangeNothing) {
    {
        TransformStore s({1, 0, 0, 0, 1, 0, 0, 0});
        TransformModel m;
        unit_capture(kPrint);
        EXPECT_EQ(m.run(s, 0, 0), -1);
        EXPECT_EQ(split_lines(unit_take(kPrint)),
                  (Lines{"", "  *** ERROR IN PRSTRA ***", "   Error during read of *STRUTRAN*  input: ",
                         "   Too few parameters given      :          8"}));
        expect_near(m.coord, {1, 0, 0, 5, 6, 7}, "coord");
    }
    {
        // Row 3 is zero: v3 = v6 = v9 = 0.
        TransformStore s({2, 0, 0, 0, 1, 0, 0, 0, 0});
        TransformModel m;
        unit_capture(kPrint);
        EXPECT_EQ(m.run(s, 0, 0), -1);
        EXPECT_EQ(split_lines(unit_take(kPrint)),
                  (Lines{"", "  *** ERROR IN PRSTRA ***", "   Error during read of *STRUTRAN*  input: ",
                         "   Zero row(s) in trans_matix           ",
                         "                    1.000          0.000          0.000",
                         "                    0.000          1.000          0.000",
                         "                    0.000          0.000          0.000"}));
        expect_near(m.coord, {1, 0, 0, 5, 6, 7}, "coord");
    }
    {
        // No zero row, but singular: column 2 is zero (rows (1,0,1)/sqrt2,
        // (0,0,1), (1,0,2)/sqrt5 span no volume), and rows 1 and 3 equal
        // once scaled (2 0 0 and 1 0 0): each would fold the structure.
        const std::vector<std::vector<double>> singular = {{1, 0, 1, 0, 0, 0, 1, 1, 2}, {2, 0, 1, 0, 1, 0, 0, 0, 0}};
        const std::vector<Lines> matrix = {
            {"                    0.707          0.000          0.447",
             "                    0.000          0.000          0.000",
             "                    0.707          1.000          0.894"},
            {"                    1.000          0.000          1.000",
             "                    0.000          1.000          0.000",
             "                    0.000          0.000          0.000"}};
        for (std::size_t k = 0; k < singular.size(); ++k) {
            TransformStore s(singular[k]);
            TransformModel m;
            unit_capture(kPrint);
            EXPECT_EQ(m.run(s, 0, 0), -1);
            Lines expected = {"", "  *** ERROR IN PRSTRA ***", "   Error during read of *STRUTRAN*  input: ",
                              "   Singular trans_matix: it folds the structure flat"};
            expected.insert(expected.end(), matrix[k].begin(), matrix[k].end());
            EXPECT_EQ(split_lines(unit_take(kPrint)), expected);
            expect_near(m.coord, {1, 0, 0, 5, 6, 7}, "coord");
        }
    }
    unit_close_all();
}

}  // namespace
}  // namespace korvane
