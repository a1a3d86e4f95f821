#include "properties/region_selection.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/units.h"
#include "properties/joint_selection.h"

namespace korvane {
namespace {

constexpr double kSlack = 0.0001;
constexpr std::int64_t kMaxNodes = 1000;

void extrel_fails(int lpu, int& ierr) {
    unit_write_line(lpu, "");
    unit_write_line(lpu, "");
    unit_write_line(lpu, "   Error in *EXTREL*  ");
    ierr = -1;
}

// An angle in degrees taken into 0 .. 360.
double turned(double a) { return a < 0.0 ? a + 360.0 : a; }

}  // namespace

int INCYLR(ConstRealView p1, ConstRealView p2, ConstRealView x, double r1, double r2) {
    const double d = PTLDIS(p1, p2, x);
    const double t = GTXHIT(p1, p2, x);
    return r1 - kSlack <= d && d <= r2 + kSlack && -kSlack < t && t < 1.0 + kSlack ? 1 : 0;
}

int INCONE(ConstRealView p1, ConstRealView p2, ConstRealView x, double r1, double r2) {
    const double d = PTLDIS(p1, p2, x);
    const double t = GTXHIT(p1, p2, x);
    return -kSlack < t && t < 1.0 + kSlack && d <= r1 + t * (r2 - r1) + kSlack ? 1 : 0;
}

int INSECT(ConstRealView s, ConstRealView x) {
    require_elements("INSECT", 4, s.size());
    if (!(s[1] <= x[1] && x[1] <= s[2])) return 0;
    const double theta = turned(std::atan2(x[2], x[3]) * 57.29578);
    const double a1 = turned(s[3]), a2 = turned(s[4]);
    if (a1 < a2) return a1 <= theta && theta <= a2 ? 1 : 0;
    return theta <= a2 || theta >= a1 ? 1 : 0;
}

int INSPHR(ConstRealView c, double r, ConstRealView x) { return DIST3D(c, x) <= r + kSlack ? 1 : 0; }

void EXTREL(ConstRealView region, const ElementPlacement& el, IntArray flags, int lpu, int& ierr) {
    const std::int64_t nel = el.nel;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstIntArray melecc = el.melecc;
    const ConstRealView tcoord = el.tcoord;
    const ConstRealView ecc = el.ecc;
    if (nel < 1) return;
    require_elements("EXTREL", 1, region.size());
    require_elements("EXTREL", nel, static_cast<std::int64_t>(flags.size()));
    require_elements("EXTREL", nel + 1, static_cast<std::int64_t>(mpmnpc.size()));
    const double kind = std::round(region[1]);
    const Word start = kind >= 0.0 ? 1 : 0;
    const Word inside = kind >= 0.0 ? 0 : 1;
    std::fill_n(flags.begin(), nel, start);
    const double which = std::fabs(kind);
    // The values a region of each kind reads.
    static constexpr std::int64_t kValues[8] = {1, 7, 11, 2, 9, 5, 9, 5};
    // Any other kind fails as the test of the first element would.
    if (!(which >= 1.0 && which <= 7.0)) return extrel_fails(lpu, ierr);
    require_elements("EXTREL", kValues[static_cast<int>(which)], region.size());

    // A list region: its elements marked once (the rule of ELMDEF).
    std::vector<char> listed;
    if (which == 3.0) {
        const double count = std::round(region[2]);
        if (count < 0.0) {
            int jerr = 0;
            ELMDEF(region.from(2), 1, lpu, jerr);
            return extrel_fails(lpu, ierr);
        }
        listed.assign(static_cast<std::size_t>(nel + 1), 0);
        // A count that is no number lists nothing.
        const auto n = count >= 0.0 ? static_cast<std::int64_t>(std::min(count, static_cast<double>(region.size() - 2)))
                                    : std::int64_t{0};
        for (std::int64_t k = 1; k <= n; ++k) {
            const double id = std::round(region[k + 2]);
            if (id >= 1.0 && id <= static_cast<double>(nel)) listed[static_cast<std::size_t>(id)] = 1;
        }
    }

    std::vector<double> xs(3 * kMaxNodes);
    const RealView x(xs);
    double centre[3];
    const ConstRealView c(std::span<double>(centre, 3));
    for (std::int64_t i = 1; i <= nel; ++i) {
        const std::int64_t n = iw_at(mpmnpc, i + 1) - iw_at(mpmnpc, i);
        if (n > kMaxNodes) return extrel_fails(lpu, ierr);
        if (n <= 0) continue;  // an element without nodes is never inside
        int jerr = 0;
        COOELM(i, x, {.mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord, .ecc = ecc}, 9, kMaxNodes,
               lpu, jerr);
        if (jerr != 0) return extrel_fails(lpu, ierr);
        for (int a = 0; a < 3; ++a) {
            double s = 0.0;
            for (std::int64_t j = 1; j <= n; ++j) s += x[3 * (j - 1) + a + 1];
            centre[a] = s / static_cast<double>(n);
        }
        bool in = false;
        if (which == 1.0) {
            in = NINBOX(region, c, 1) == 1;
        } else if (which == 2.0) {
            int perr = 0;
            in = INPLAN(region.from(2), region.from(5), region.from(8), c, region[11], lpu, perr) == 1;
            if (perr != 0) return extrel_fails(lpu, ierr);
        } else if (which == 3.0) {
            in = listed[static_cast<std::size_t>(i)] != 0;
        } else if (which == 4.0) {
            in = INCYLR(region.from(2), region.from(5), c, region[8], region[9]) == 1;
        } else if (which == 5.0) {
            in = INSECT(region.from(2), c) == 1;
        } else if (which == 6.0) {
            in = INCONE(region.from(2), region.from(5), c, region[8], region[9]) == 1;
        } else {
            in = INSPHR(region.from(2), region[5], c) == 1;
        }
        if (in) iw_at(flags, i) = inside;
    }
}

}  // namespace korvane
