#include "datastore/slot_pair.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "datastore/kernels.h"

namespace korvane {
namespace {

// Rounded to single precision; a finite value beyond the single range
// becomes an infinity of its sign (the conversion itself is only defined
// within the range).
float to_single(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isfinite(v) && std::fabs(v) > kMax) {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(v > 0 ? 1 : -1));
    }
    return static_cast<float>(v);
}

}  // namespace

void R4PAIR(RealView slot, double& a, double& b, int op) {
    if (op != 1 && op != 2) return;
    require_elements("R4PAIR", 1, slot.size());
    static_assert(sizeof(float) == 4 && sizeof(double) == 8);
    std::array<float, 2> halves{};
    if (op == 1) {
        halves = {to_single(a), to_single(b)};
        double packed;
        std::memcpy(&packed, halves.data(), sizeof packed);
        slot.set(1, packed);
    } else {
        const double packed = slot[1];
        std::memcpy(halves.data(), &packed, sizeof packed);
        a = halves[0];
        b = halves[1];
    }
}

}  // namespace korvane
