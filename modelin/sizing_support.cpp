/*
 * Does the 64-bit arithmetic of the sizing pass and moves its counts in and out of MSTRU. Sums and
 * products stick at kHuge or kHugeNeg instead of wrapping, so an overflow survives later additions
 * until put_count tests the 32-bit range. Failures lower or add to the caller's ierr, which keeps
 * earlier errors.
 */
#include "modelin/sizing_support.h"

#include <string>

#include "datastore/fortran_format.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "modelin/identifier_names.h"
#include "modelin/refusal_lines.h"
#include "records/record_store.h"

namespace korvane::sizing {

// A limit value is sticky, and a is tested first: kHuge plus kHugeNeg gives kHuge.
std::int64_t add(std::int64_t a, std::int64_t b) {
    if (a == kHuge || b == kHuge) return kHuge;
    if (a == kHugeNeg || b == kHugeNeg) return kHugeNeg;
    if (b > 0 && a > kHuge - b) return kHuge;
    if (b < 0 && a < kHugeNeg - b) return kHugeNeg;
    return a + b;
}

// Zero wins even over a limit value; this also keeps the division by mb below from dividing by
// zero.
std::int64_t mul(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0) return 0;
    const bool negative = (a < 0) != (b < 0);
    // Magnitudes, kept below the 64-bit limit.
    const std::int64_t ma = a == kHugeNeg ? kHuge : (a < 0 ? -a : a);
    const std::int64_t mb = b == kHugeNeg ? kHuge : (b < 0 ? -b : b);
    if (ma > kHuge / mb) return negative ? kHugeNeg : kHuge;
    return negative ? -(ma * mb) : ma * mb;
}

void put_count(IntArray mstru, Param p, std::int64_t value, int lpu, int& ierr) {
    const std::string_view name = p.name();
    // 2147483648 is refused here, as the cast below would not keep its value; MSTRU is then left
    // untouched.
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        static constexpr fmt::Field kTooLarge[] = {fmt::X(6), fmt::Lit("Count too large for "),
                                                   fmt::A(), fmt::Lit(" :"), fmt::I(21)};
        refusal_lines(lpu, fmt::Record(kTooLarge).item(name).item(value).lines());
        --ierr;
        return;
    }
    PTSTRU(mstru, name, static_cast<std::int32_t>(value), lpu, ierr);
}

std::int64_t get_count(ConstIntArray mstru, Param p, int lpu, int& ierr) {
    return GTSTRU(mstru, p.name(), lpu, ierr);
}

void put_real(IntArray mstru, Param p, double value, int lpu, int& ierr) {
    PTTSTR(mstru, p.name(), value, lpu, ierr);
}

std::int64_t RecordCounter::operator()(RecordId name) const {
    const int n = GTNOCC(name.name(), mnumb, lpu, status);
    // A negative result counts as no records.
    return n > 0 ? n : 0;
}

bool unnamed_identifier(std::int64_t id, int lpu, int& ierr) {
    std::string name;
    int status = 0;
    // Clamping keeps an oversized id from wrapping onto another identifier's number.
    GTCHID(static_cast<int>(std::clamp<std::int64_t>(id, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())), name, lpu, status);
    ierr += status;
    return status != 0;
}

}  // namespace korvane::sizing
