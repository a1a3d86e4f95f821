#include "modelout/qor_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "tests/modelout/qor_support.h"

namespace korvane {
namespace {

using testing::kOut;

class QorFields : public testing::QorUnit {};

// F fields that recur are copied from the ones kept by value: one record
// that has laid out thousands of fields gives, field by field, the text of
// the field writer and the fault of a record that never saw a field
// before. The values recur from a small pool (many copies, places taken
// over by other values), with both zeros, rounding ties, values that fill
// their field or overflow it, in widths and digit counts that share
// places.
TEST_F(QorFields, RecurringFixedFieldsAreTheFieldWriters) {
    std::mt19937_64 rng(41);
    std::vector<double> pool = {0.0,    -0.0,   0.125,  -0.125, 2.5,      0.5,     -0.5,   1.0e6,
                                -1.0e6, 12345.678, 99999.995, 1.0e-7, -1.0e-7, 0.005, 1.0e15, 123456789.0};
    for (int k = 0; k < 300; ++k) {
        const double scale = std::pow(10.0, static_cast<double>(rng() % 14) - 6.0);
        pool.push_back((static_cast<double>(rng() % 2000001) - 1000000.0) * scale / 1000.0);
    }
    struct Shape {
        int w, d;
    };
    const Shape shapes[] = {{15, 5}, {15, 3}, {12, 4}, {10, 2}, {16, 8}, {8, 3}, {3, 1}, {1, 0}, {20, 6}, {15, 0}};
    qor::Rec kept;
    for (int k = 0; k < 20000; ++k) {
        const double v = pool[rng() % pool.size()];
        const Shape s = shapes[rng() % std::size(shapes)];
        const bool joined = rng() % 4 == 0;  // the field right behind a letter
        kept.clear();
        kept.text(joined ? "K" : "K ").f(v, s.w, s.d);
        qor::Rec fresh;
        fresh.text(joined ? "K" : "K ").f(v, s.w, s.d);
        ASSERT_EQ(kept.fault(), fresh.fault()) << v << " F" << s.w << "." << s.d;
        kept.write(kOut);
        ASSERT_EQ(out(), std::string(joined ? "K" : "K ") + fmt::fixed_field(v, s.w, s.d) + "\n")
            << v << " F" << s.w << "." << s.d;
    }
}

}  // namespace
}  // namespace korvane
