#include "datastore/curve_tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {
constexpr std::int64_t kMergeRoom = 10000;
// A count beyond its array is a fault of the caller: require_elements
// throws (the run then ends with exit code 1) instead of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}
}  // namespace

void MRGVAL(RealView list, std::int64_t& nlist, int mode, ConstRealView vnew, std::int64_t nnew,
            double tol, int lpu, int& ierr) {
    need("MRGVAL", nnew, vnew.size());
    need("MRGVAL", nlist, list.size());
    const auto no_room = [&](std::int64_t need, std::int64_t room) {
        fail(lpu, "MRGVAL", ierr);
        static constexpr fmt::Field kRoom[] = {
            fmt::Slash(), fmt::Lit("   Too many values in merged list  : "), fmt::I(10),
            fmt::Slash(), fmt::Lit("   Room for                        : "), fmt::I(10)};
        fmt::Record(kRoom).item(need).item(room).write(lpu);
        ierr = -1;
    };
    if (nlist == 0) {
        const std::int64_t count = std::max<std::int64_t>(nnew, 0);
        if (count > list.size()) return no_room(count, list.size());
        for (std::int64_t i = 1; i <= count; ++i) list.set(i, vnew[i]);
        nlist = count;
        return;
    }
    // The working copy: the list, then each new value that has no equal in
    // it yet. The copy is bounded by the room of 10000 values, so the
    // value-by-value test stays small.
    const std::int64_t room = std::min(kMergeRoom, list.size());
    std::vector<double> work;
    work.reserve(static_cast<std::size_t>(std::min(nlist + std::max<std::int64_t>(nnew, 0), room)));
    for (std::int64_t i = 1; i <= nlist; ++i) work.push_back(list[i]);
    for (std::int64_t i = 1; i <= nnew; ++i) {
        const double x = vnew[i];
        const bool known = std::any_of(work.begin(), work.end(),
                                       [&](double y) { return REQTOL(x, y, tol) != 0; });
        if (known) continue;
        if (static_cast<std::int64_t>(work.size()) >= room)
            return no_room(static_cast<std::int64_t>(work.size()) + 1, room);
        work.push_back(x);
    }
    const auto count = static_cast<std::int64_t>(work.size());
    if (mode != 1 && mode != -1) {  // no order asked for: the merged values as they came
        for (std::int64_t i = 1; i <= count; ++i) list.set(i, work[static_cast<std::size_t>(i - 1)]);
        nlist = count;
        return;
    }
    // Values beyond ±1e35 take no place in the order and drop out.
    std::vector<Word> idx(static_cast<std::size_t>(count));
    RSORTX(RealView(std::span<double>(work)), IntArray(idx), count, count, -mode);
    std::int64_t k = 0;
    for (const Word j : idx)
        if (j > 0) list.set(++k, work[static_cast<std::size_t>(j - 1)]);
    nlist = k;
}

double TABINT(double x, ConstRealView tab, std::int64_t n) {
    if (n < 2) return -9.99e30;
    need("TABINT", 2 * n, tab.size());
    const auto xs = [&](std::int64_t i) { return tab[2 * i - 1]; };
    const auto ys = [&](std::int64_t i) { return tab[2 * i]; };
    if (x >= xs(n)) {
        if (xs(n) == xs(n - 1)) return ys(n);
        return ys(n) + (ys(n) - ys(n - 1)) / (xs(n) - xs(n - 1)) * (x - xs(n));
    }
    if (x <= xs(1)) {
        if (xs(2) == xs(1)) return ys(1);
        return ys(1) + (ys(2) - ys(1)) / (xs(2) - xs(1)) * (x - xs(1));
    }
    for (std::int64_t i = 2; i <= n; ++i)
        if (x <= xs(i))
            return ys(i - 1) + (ys(i) - ys(i - 1)) / (xs(i) - xs(i - 1)) * (x - xs(i - 1));
    return std::numeric_limits<double>::quiet_NaN();  // x is not a number
}

std::int64_t NCRVPT(ConstRealView crv) {
    if (crv.size() < 2) return 0;
    const double kind = std::round(crv[2]);
    std::int64_t stride;
    if (kind == 1.0)
        stride = 5;
    else if (kind == 2.0)
        stride = 3;
    else
        return 0;
    for (std::int64_t k = 1; k <= 1000; ++k) {
        const std::int64_t w = 7 + (k - 1) * stride;
        if (w > crv.size()) return 0;
        if (crv[w] > 1e20) return k - 1;
    }
    return 0;
}

int CRVSYM(std::int64_t n, ConstRealView crv) {
    const std::int64_t half = n / 2;
    if (half > 0) need("CRVSYM", 2 * n, crv.size());
    double sum[2] = {0.0, 0.0};
    bool deviates[2] = {false, false};
    for (std::int64_t k = 1; k <= half; ++k)
        for (int c = 0; c < 2; ++c) {  // c = 0: x values, 1: y values
            const double a = std::fabs(crv[2 * k - 1 + c]);
            const double b = std::fabs(crv[2 * (n + 1 - k) - 1 + c]);
            if (a == 0.0) {
                if (b == 0.0) continue;  // two zeros agree
                return 0;                // nothing mirrors b
            }
            const double ratio = (a + b) / (2.0 * a);
            if (ratio < 0.99 || ratio > 1.01) {
                deviates[c] = true;
                sum[c] += ratio;
            }
        }
    if (!deviates[0] && !deviates[1]) return 1;
    if (deviates[0] && deviates[1]) return 0;
    const double s = deviates[0] ? sum[0] : sum[1];
    return s / static_cast<double>(half + 1) <= 1.05 ? 1 : 0;
}

void TRANSM(RealView a, std::int64_t m, std::int64_t n, RealView work) {
    if (m <= 0 || n <= 0) return;
    need("TRANSM", m * n, std::min(a.size(), work.size()));
    for (std::int64_t j = 1; j <= n; ++j)
        for (std::int64_t i = 1; i <= m; ++i) work.set((i - 1) * n + j, a[(j - 1) * m + i]);
    for (std::int64_t k = 1; k <= m * n; ++k) a.set(k, work[k]);
}

void RVROWS(RealView a, RealView work, std::int64_t m, std::int64_t n) {
    if (m <= 0 || n <= 0) return;
    need("RVROWS", m * n, std::min(a.size(), work.size()));
    for (std::int64_t k = 1; k <= n; ++k)
        for (std::int64_t i = 1; i <= m; ++i) work.set((k - 1) * m + i, a[(n - k) * m + i]);
    for (std::int64_t k = 1; k <= m * n; ++k) a.set(k, work[k]);
}

void WRSOIL(const SoilHeading& h, ConstRealView zlev, ConstIntArray icrv, std::int64_t nlev, double scale,
            int lpu, int& ierr) {
    const Word id = h.id;
    const double dref = h.dref, zmud = h.zmud, lfac = h.lfac, ffac = h.ffac;
    ierr = 0;
    const auto failure = [&](std::string_view detail) {
        unit_write_line(kTerminalOut, detail);
        fail_set(kTerminalOut, "WRSOIL", ierr);
    };
    const std::int64_t nlayer = std::max<std::int64_t>(nlev, 1);
    if (zlev.size() < nlayer || static_cast<std::int64_t>(icrv.size()) < 3 * nlayer)
        return failure("   Too few soil levels or curve ids for record SOILCHAR");

    std::vector<std::string> lines;
    lines.emplace_back("'");
    lines.emplace_back(std::string("'") + "            Soil_ID  Type  Z_mud      D_ref  " +
                       "   F_Fac     L_Fac ");
    static constexpr fmt::Field kExp[] = {fmt::Lit(" SOILCHAR "), fmt::I(7).times(2),
                                          fmt::E(12, 3).times(4)};
    static constexpr fmt::Field kFix[] = {fmt::Lit(" SOILCHAR "), fmt::I(7).times(2),
                                          fmt::F(10, 3).times(4)};
    fmt::Record rec((lfac < 0.001 || ffac < 0.001) ? std::span<const fmt::Field>(kExp)
                                                   : std::span<const fmt::Field>(kFix));
    rec.item(id).item(1).item(zmud).item(dref).item(ffac).item(lfac);
    if (!rec.ok()) return failure("   Number too large for its field in record SOILCHAR");
    for (auto& l : rec.lines()) lines.push_back(std::move(l));
    lines.emplace_back("'");
    lines.emplace_back(std::string("'") + "                           Z_top      Z_bott " +
                       "   P-Y       T-Z       Q-Z ");

    static constexpr fmt::Field kLayer[] = {fmt::X(20), fmt::F(12, 2).times(2),
                                            fmt::I(10).times(3)};
    const double top = std::fabs(zmud);
    const auto layer = [&](double from, double to, std::int64_t k) {
        fmt::Record r(kLayer);
        r.item(from).item(to);
        for (std::int64_t c = 1; c <= 3; ++c) r.item(iw_at(icrv, 3 * k + c));
        for (auto& l : r.lines()) lines.push_back(std::move(l));
    };
    layer(0.0, scale * (zlev[1] - top), 0);
    for (std::int64_t k = 1; k <= nlev - 1; ++k)
        layer(scale * (zlev[k] - top), scale * (zlev[k + 1] - top), k);
    for (const auto& l : lines) unit_write_line(lpu, l);
}

}  // namespace korvane
