#include "properties/vortex_table.h"

#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// A constant as the table has always held it: a single-precision number
// used in 8-byte arithmetic.
constexpr double sp(float v) { return static_cast<double>(v); }

Word entry(ConstIntArray a, std::int64_t k) { return k >= 1 && k <= std::ssize(a) ? iw_at(a, k) : 0; }

}  // namespace

void WORTEX(std::int64_t nel, ConstIntArray meltyp, ConstIntArray melex, const MassTables& t, int lpu) {
    const std::int64_t mxgepr = t.mxgepr, mxmapr = t.mxmapr;
    const ConstIntArray melmat = t.melmat;
    const ConstIntArray melgeo = t.melgeo;
    const ConstIntArray mgetyp = t.mgetyp;
    const ConstIntArray mnpc = t.mnpc;
    const ConstIntArray mpmnpc = t.mpmnpc;
    const ConstRealView tcrgeo = t.tcrgeo;
    const ConstRealView tmapa = t.tmapa;
    const ConstRealView tcoord = t.tcoord;
    unit_write_line(lpu, "   Element   Diameter   Lengde      Frekvens (Hz)     Hastighet (m/s)    Delta-sig ");
    unit_write_line(lpu, "     ID         (m)       (m)       Min      Max       Min       Max       (MPa)");
    const double two_pi = sp(6.28318f);
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (entry(meltyp, e) != elt::kBeam) continue;
        const std::int64_t g = entry(melgeo, e);
        if (entry(mgetyp, g) != geo::kPipe || mxgepr < 2 || g * mxgepr > tcrgeo.size()) continue;
        const std::int64_t mat = entry(melmat, e);
        if (mat < 1 || mxmapr < 4 || mat * mxmapr > tmapa.size()) continue;
        if (e + 1 > std::ssize(mpmnpc) || iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e) < 2) continue;
        const std::int64_t n1 = entry(mnpc, iw_at(mpmnpc, e));
        const std::int64_t n2 = entry(mnpc, iw_at(mpmnpc, e) + 1);
        if (n1 < 1 || n2 < 1 || 3 * std::max(n1, n2) > tcoord.size()) continue;
        const double d = tcrgeo[(g - 1) * mxgepr + 2];
        const double di = tcrgeo[(g - 1) * mxgepr + 1];
        const double area = (d * d - di * di) * sp(0.7853975f);
        const double inertia = (d * d * d * d - di * di * di * di) * sp(0.049087346f);
        const double young = tmapa[(mat - 1) * mxmapr + 1];
        const double rho = tmapa[(mat - 1) * mxmapr + 4];
        const double length = DIST3D(tcoord.from(3 * (n1 - 1) + 1), tcoord.from(3 * (n2 - 1) + 1));
        // A beam without mass or section has no frequency to print.
        if (length < sp(0.001f) || !(rho > 0.0) || !(area > 0.0)) continue;
        const double s = std::sqrt(young * inertia / (length * length * length * length * rho * area));
        const double fmin = s * sp(9.87f) / two_pi;
        const double fmax = s * sp(22.37f) / two_pi;
        const double vmin = fmin * d / sp(0.2f);
        const double vmax = fmax * d / sp(0.2f);
        const double reynolds = d * vmin * 1E5 / 1.5;
        const double lift = reynolds < 2E5 ? sp(0.5f) : (reynolds > 4E5 ? sp(0.2f) : sp(0.35f));
        const double q = sp(0.61f) * vmin * vmin;
        const double stress = lift * 157.0795094314108 * d * q * length * length * 0.0625 / inertia * d / 1E6;
        fmt::LineBuilder lb;
        lb.i(entry(melex, e), 9).f(d, 10, 3);
        for (const double v : {length, fmin, fmax, vmin, vmax, stress}) lb.f(v, 10, 2);
        lb.write(lpu);
    }
}

}  // namespace korvane
