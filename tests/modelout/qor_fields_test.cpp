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

// F and E fields that recur are copied from the ones kept by value: one
// record that has laid out thousands of fields gives, field by field, the
// text of the field writer and the fault of a record that never saw a
// field before. The values recur from a small pool (many copies, places
// taken over by other values), with both zeros, rounding ties, values that
// fill their field or overflow it, exponents of three digits, in widths
// and digit counts that share places.
TEST_F(QorFields, RecurringFixedFieldsAreTheFieldWriters) {
    std::mt19937_64 rng(41);
    std::vector<double> pool = {0.0,    -0.0,   0.125,  -0.125, 2.5,      0.5,     -0.5,   1.0e6,
                                -1.0e6, 12345.678, 99999.995, 1.0e-7, -1.0e-7, 0.005, 1.0e15, 123456789.0,
                                1.0e100, -9.999996e99, 1.0e-120, 9.99995e-100, 1.25e-5};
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
        const bool exp = rng() % 3 == 0 && s.d >= 1;
        kept.clear();
        qor::Rec fresh;
        kept.text(joined ? "K" : "K ");
        fresh.text(joined ? "K" : "K ");
        bool overflow = false;
        std::string field;
        if (exp) {
            kept.e(v, s.w, s.d);
            fresh.e(v, s.w, s.d);
            field = fmt::exp_field(v, s.w, s.d, 1, 'E', &overflow);
        } else {
            kept.f(v, s.w, s.d);
            fresh.f(v, s.w, s.d);
            field = fmt::fixed_field(v, s.w, s.d);
        }
        const char* kind = exp ? " E" : " F";
        ASSERT_EQ(kept.fault(), fresh.fault()) << v << kind << s.w << "." << s.d;
        ASSERT_EQ(kept.fault() == qor::Fault::Exponent, overflow) << v << kind << s.w << "." << s.d;
        kept.write(kOut);
        ASSERT_EQ(out(), std::string(joined ? "K" : "K ") + field + "\n") << v << kind << s.w << "." << s.d;
    }
}

// The same for integer fields kept by value, among F fields that may
// take the same places: ids that recur, negative ones, ones that fill or
// overflow their field, the ends of 64 bits.
TEST_F(QorFields, RecurringIntegerFieldsAreTheFieldWriters) {
    std::mt19937_64 rng(43);
    std::vector<std::int64_t> pool = {0, 1, -1, 9, 10, 99999999, 100000000, 999999999, -99999999,
                                      std::numeric_limits<std::int64_t>::max(),
                                      std::numeric_limits<std::int64_t>::min()};
    for (int k = 0; k < 300; ++k) pool.push_back(static_cast<std::int64_t>(rng() % 2000000) - 1000);
    const int widths[] = {1, 2, 7, 8, 9, 10, 12, 16, 17};
    qor::Rec kept;
    for (int k = 0; k < 20000; ++k) {
        const std::int64_t v = pool[rng() % pool.size()];
        const int w = widths[rng() % std::size(widths)];
        const bool joined = rng() % 4 == 0;
        const std::string lead = joined ? "K" : "K ";
        kept.clear();
        kept.text(lead).ik(v, w);
        if (k % 3 == 0) kept.f(static_cast<double>(v), 16, 0);  // an F field of the same bits' place
        qor::Rec fresh;
        fresh.text(lead).i(v, w);
        if (k % 3 == 0) fresh.f(static_cast<double>(v), 16, 0);
        ASSERT_EQ(kept.fault(), fresh.fault()) << v << " I" << w;
        kept.write(kOut);
        fresh.write(kOut);
        const std::string both = out();
        ASSERT_EQ(both.substr(0, both.size() / 2), both.substr(both.size() / 2)) << v << " I" << w;
        ASSERT_EQ(both.substr(0, lead.size() + static_cast<std::size_t>(w)), lead + fmt::int_field(v, w))
            << v << " I" << w;
    }
}

}  // namespace
}  // namespace korvane
