#include "workers/blade_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

#include "datastore/curve_tables.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"

namespace korvane {
namespace {

using Point = std::array<double, 3>;

constexpr double kRatio = 0.800000011920929;          // 0.8 in single precision
constexpr double kMaxRoot = 0.9990000128746033;       // 0.999 in single precision
constexpr double kMinRoot = 0.0010000000474974513;    // 0.001 in single precision
constexpr double kRootFraction = 0.75;
constexpr double kRootSteps = 0.5;

double distance(std::span<const double, 3> p, std::span<const double, 3> q) {
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

std::int64_t nearest(double x) { return static_cast<std::int64_t>(std::llround(x)); }

Point node_at(const GrowthArrays& a, std::int64_t k) {
    return {a.tcoord[3 * (k - 1) + 1], a.tcoord[3 * (k - 1) + 2], a.tcoord[3 * (k - 1) + 3]};
}

// The property column P of a blade's block: its first value, and its table
// of (relative radius, value) pairs.
struct Column {
    ConstRealView prop;
    std::int64_t mxbldprp;
    double first(std::int64_t p) const { return prop[(p - 1) * mxbldprp + 1]; }
    std::int64_t points(std::int64_t p) const { return nearest(first(p)); }
    double at(std::int64_t p, double r) const {
        return TABINT(r, prop.from((p - 1) * mxbldprp + 2), points(p));
    }
};

// V := TAX transposed times V (the blade's local vector in global axes).
bool to_global(std::span<const double> tax, Point& v, int lpu) {
    std::array<double, 9> t{};
    std::copy_n(tax.begin(), 9, t.begin());
    std::array<double, 3> work{};
    int st = 0;
    VECTRA(RealView(std::span<double>(t)), RealView(std::span<double>(v)), RealView(std::span<double>(work)), 3, 3,
           1, 2, lpu, st);
    return st == 0;
}

}  // namespace

double POLYEV(std::span<const double> p, double x) {
    if (p.empty()) return 0.0;
    const std::int64_t n = std::min<std::int64_t>(nearest(p[0]), static_cast<std::int64_t>(p.size()) - 2);
    double v = 0.0;
    for (std::int64_t k = n; k >= 0; --k) v = v * x + p[static_cast<std::size_t>(k + 1)];
    return v;
}

double ROOTFN(std::span<const double> p, double x0, double x1, double tol) {
    const double f0 = POLYEV(p, x0), f1 = POLYEV(p, x1);
    if (f0 == 0.0) return x0;
    if (f1 == 0.0) return x1;
    const std::int64_t n = p.empty() ? 0 : nearest(p[0]);
    const std::int64_t steps =
        static_cast<std::int64_t>(p.size()) > n + 2 ? nearest(p[static_cast<std::size_t>(n + 2)]) : 10;
    double step = (x0 - x1) / 10000.0;
    double x = x1;
    double f = f1;
    for (std::int64_t k = 0; k < steps; ++k) {
        if (std::fabs(f) < tol || std::fabs(step) < tol) break;
        x += step;
        const double fx = POLYEV(p, x);
        if ((fx < 0.0) != (f < 0.0)) step = -step / 2.0;
        f = fx;
    }
    return x;
}

void GEOPRG(char mode, double& a, double& q, std::int64_t& m, double& l) {
    switch (std::tolower(static_cast<unsigned char>(mode))) {
    case 'a':
        a = q == 1.0 ? (m != 0 ? l / static_cast<double>(m) : 0.0) : l * (q - 1.0) / (std::pow(q, m) - 1.0);
        break;
    case 's': l = q == 1.0 ? static_cast<double>(m) * a : a * (std::pow(q, m) - 1.0) / (q - 1.0); break;
    case 'n': {
        const double quotient = a != 0.0 ? (q * l - l + a) / a : 0.0;
        m = a == 0.0 || q <= 0.0 || quotient <= 0.0 || q == 1.0 ? 0 : nearest(std::log(quotient) / std::log(q));
        break;
    }
    case 'f': {
        // A Q^M - L Q + (L - A) = 0: degree M, c0 = L - A, c1 = -L, cM += A.
        if (m < 1) break;
        std::vector<double> poly(static_cast<std::size_t>(m + 2), 0.0);
        poly[0] = static_cast<double>(m);
        poly[1] = l - a;
        poly[2] += -l;
        poly[static_cast<std::size_t>(m + 1)] += a;
        q = ROOTFN(poly, 2.0, 10.0, 1e-6);
        break;
    }
    default: break;
    }
}

void GRADGEN(double a, double q, std::int64_t m, double /*l*/, std::span<double> s) {
    for (std::int64_t k = 1; k <= m && k <= static_cast<std::int64_t>(s.size()); ++k)
        s[static_cast<std::size_t>(k - 1)] =
            q == 1.0 ? static_cast<double>(k) * a : a * (std::pow(q, k) - 1.0) / (q - 1.0);
}

void GRADPAR(std::int64_t n, double d, double c, std::vector<double>& t, int /*lpu*/, int& ierr) {
    const std::int64_t nu = nearest(static_cast<double>(n) * c);
    if (n < nu || d > kMaxRoot || d < kMinRoot || n < 1 || nu < 1) {
        ierr = -1;
        return;
    }
    t.assign(static_cast<std::size_t>(n + 1), 0.0);
    if (n == 1) {
        t[1] = 1.0;
        return;
    }
    for (std::int64_t i = 1; i <= nu; ++i) t[static_cast<std::size_t>(i)] = static_cast<double>(i) * d / nu;
    std::int64_t m = n - nu;
    if (m == 0) return;
    double a = 0.0, q = kRatio, l = 1.0 - d;
    GEOPRG('a', a, q, m, l);
    std::vector<double> s(static_cast<std::size_t>(m), 0.0);
    GRADGEN(a, q, m, l, s);
    for (std::int64_t k = 1; k <= m; ++k) t[static_cast<std::size_t>(nu + k)] = d + s[static_cast<std::size_t>(k - 1)];
}

void SEGPTS(std::int64_t n, double d, double c, std::span<const double, 3> x1, std::span<const double, 3> x2,
            std::vector<double>& p, int lpu, int& ierr) {
    std::vector<double> t;
    GRADPAR(n, d, c, t, lpu, ierr);
    if (ierr != 0) return;
    p.assign(static_cast<std::size_t>(3 * (n + 1)), 0.0);
    for (std::int64_t i = 0; i <= n; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            p[static_cast<std::size_t>(3 * i) + j] = x1[j] + t[static_cast<std::size_t>(i)] * (x2[j] - x1[j]);
}

void generate_blade_chain(ModelCounts& n, std::int64_t& /*nlc*/, const GrowthArrays& a, std::int64_t iel,
                          std::int64_t ndiv, std::int64_t idadd, int lpu, int& ierr) {
    const auto failed = [&] { fail_message(lpu, "MOD_3012", ierr); };
    const NodeSpan own = element_nodes(a, iel);
    if (own.count < 2) return failed();
    const Word n1 = iw_at(a.mnpc, own.first), n2 = iw_at(a.mnpc, own.first + 1);
    if (n1 < 1 || n2 < 1 || n1 > n.nnp || n2 > n.nnp) return failed();
    const Point x1 = node_at(a, n1), x2 = node_at(a, n2);
    std::vector<double> p;
    int st = 0;
    SEGPTS(ndiv, kRootFraction, kRootSteps, x1, x2, p, lpu, st);
    if (st != 0) return failed();
    Word previous = n1;
    for (std::int64_t i = 1; i <= ndiv; ++i) {
        Word next = n2;
        if (i < ndiv) {
            const Point x{p[static_cast<std::size_t>(3 * i)], p[static_cast<std::size_t>(3 * i + 1)],
                          p[static_cast<std::size_t>(3 * i + 2)]};
            const std::int64_t k = append_node(a, n, x, idadd, lpu);
            if (k == 0) return failed();
            next = static_cast<Word>(k);
        }
        NewElement e;
        e.type = elt::kBeam;
        e.n1 = previous;
        e.n2 = next;
        if (append_element(a, n, e, idadd, lpu) == 0) return failed();
        previous = next;
    }
}

void BLDROT(std::int64_t& nlc, std::int64_t idadd, std::span<const double> tax, double angle, const BladeArrays& b,
            int lpu, int& ierr) {
    const double theta = -angle * 3.14159 / 180.0;
    Point v{0.0, std::sin(theta), std::cos(theta)};
    const std::int64_t k = nlc + 1;
    const std::int64_t id = k + idadd;
    if (k > ssize_of(b.mexloc) || 3 * k > b.zloc.size() || id < 1 || id > std::numeric_limits<Word>::max() ||
        !to_global(tax, v, lpu)) {
        detail_line(lpu, "   No room for a local axis              : ", k);
        ierr = -1;
        return;
    }
    for (int j = 1; j <= 3; ++j) b.zloc.set(3 * (k - 1) + j, v[static_cast<std::size_t>(j - 1)]);
    iw_at(b.mexloc, k) = static_cast<Word>(id);
    nlc = k;
}

void BLDNOD(ModelCounts& n, std::int64_t idadd, const BladeArrays& b, ConstRealView prop, const GrowthArrays& a,
            const BladeBeam& beam, int lpu, int& ierr) {
    const std::span<const double, 3> xh = beam.xh, xa = beam.xa, xb = beam.xb;
    const double r = beam.r;
    const Column col{prop, b.mxbldprp};
    const double da = distance(xh, xa), db = distance(xh, xb);
    const double lb = distance(xa, xb);
    const double ra = da / r, rb = db / r, rm = (ra + rb) / 2.0, dm = (da + db) / 2.0;
    const double twa = col.at(kBladeTwist, ra), twb = col.at(kBladeTwist, rb);
    const double wa = col.at(kBladeWidth, ra), wb = col.at(kBladeWidth, rb);
    const auto mid = [&](std::int64_t p) { return col.at(p, rm); };
    const double area = mid(kBladeArea);
    const std::array<double, 5> material{mid(kBladeEMod), 0.3, mid(kBladeYield), mid(kBladeMass) / area, 1e-6};
    if (append_material(a, n, mat::kElasticPlastic, material, idadd, lpu) == 0) {
        ierr = -1;
        return;
    }
    const std::array<double, 26> geometry{17.0,
                                          2.0,
                                          wa,
                                          (wb - wa) / lb,
                                          mid(kBladeTOverC),
                                          mid(kBladeThickness),
                                          (twb - twa) / lb,
                                          mid(kBladeAeroOffs),
                                          mid(kBladeYDisNose),
                                          col.first(kBladeRadius),
                                          dm,
                                          rm,
                                          0.0,
                                          (twa + twb) / 2.0,
                                          mid(kBladeStruOffY),
                                          mid(kBladeStruOffZ),
                                          area,
                                          mid(kBladeIx),
                                          mid(kBladeIy),
                                          mid(kBladeIz),
                                          0.0,
                                          mid(kBladeWpx),
                                          mid(kBladeWpy),
                                          mid(kBladeWpz),
                                          mid(kBladeShearY),
                                          mid(kBladeShearZ)};
    if (append_geometry(a, n, geo::kWing, geometry, idadd, lpu) == 0) ierr = -1;
}

void generate_blades(ModelCounts& n, std::int64_t& nlc, const GrowthArrays& a, const BladeArrays& b, int lpu,
                     int& ierr) {
    const auto failed = [&] { fail_message(lpu, "MOD_3011", ierr); };
    if (b.inphub < 1 || b.inphub > n.nnp) return failed();
    const Point xh = node_at(a, b.inphub);
    for (std::int64_t blade = 1; blade <= b.nblade; ++blade) {
        const ConstRealView row = b.bladgen.from((blade - 1) * b.mxbldgen + 1);
        const std::int64_t iel = nearest(row[1]), ndiv = nearest(row[2]), idadd = nearest(row[3]),
                           irev = nearest(row[4]);
        if (iel < 1 || iel > n.nel) return failed();
        const RealView prop = b.bladprop.from((blade - 1) * b.nbldprop * b.mxbldprp + 1);
        const Column col{prop, b.mxbldprp};
        const std::int64_t e0 = n.nel;
        int st = 0;
        generate_blade_chain(n, nlc, a, iel, ndiv, idadd, lpu, st);
        if (st != 0) return failed();
        std::array<double, 27> ends{};
        COOELM(iel, RealView(std::span<double>(ends)),
               {.mnpc = a.mnpc, .mpmnpc = a.mpmnpc, .melecc = a.melecc, .tcoord = a.tcoord, .ecc = a.ecc}, 9, 9, lpu,
               st);
        if (st != 0) return failed();
        std::array<double, 12> tb{};
        beam_axes_from_ends(iel, a.melloc, b.zloc, RealView(std::span<double>(ends).first(6)),
                            RealView(std::span<double>(tb)), lpu, st);
        if (st != 0) return failed();
        const std::span<const double> tax(tb.data(), 9);
        const Point x2{ends[3], ends[4], ends[5]};
        const double r = distance(xh, x2);
        for (std::int64_t e = e0 + 1; e <= n.nel; ++e) {
            const NodeSpan s = element_nodes(a, e);
            if (s.count != 2) return failed();
            const Word na = iw_at(a.mnpc, s.first), nb = iw_at(a.mnpc, s.first + 1);
            iw_at(a.meltyp, e) = elt::kBeam;
            iw_at(a.melecc, s.first) = 0;
            iw_at(a.melecc, s.first + 1) = 0;
            const Point xa = node_at(a, na);
            Point xb = node_at(a, nb);
            const double da = distance(xh, xa), db = distance(xh, xb);
            const double rr = 0.5 * (da / r + db / r);
            const double angle = 90.0 - col.first(kBladeSetAngle) + col.at(kBladeTwist, rr) -
                                 col.at(kBladeAeroOffs, rr);
            const bool has_y = col.points(kBladeOffsetY) > 1, has_z = col.points(kBladeOffsetZ) > 1;
            if (has_y || has_z) {
                Point v{0.0, has_y ? col.at(kBladeOffsetY, rr) * r : 0.0, has_z ? col.at(kBladeOffsetZ, rr) * r : 0.0};
                if (!to_global(tax, v, lpu)) return failed();
                for (int j = 0; j < 3; ++j) {
                    xb[static_cast<std::size_t>(j)] += v[static_cast<std::size_t>(j)];
                    a.tcoord.set(3 * (nb - 1) + j + 1, xb[static_cast<std::size_t>(j)]);
                }
            }
            BLDROT(nlc, idadd, tax, angle, b, lpu, st);
            if (st != 0) return failed();
            BLDNOD(n, idadd, b, prop, a, {xh, xa, xb, r}, lpu, st);
            if (st != 0) return failed();
            iw_at(a.melgeo, e) = static_cast<Word>(n.nge);
            iw_at(a.melmat, e) = static_cast<Word>(n.nma);
            if (!a.melloc.empty()) iw_at(a.melloc, e) = static_cast<Word>(nlc);
            const std::int64_t g = (n.nge - 1) * a.mxgepr;
            a.tcrgeo.set(g + 13, static_cast<double>(blade));
            if (irev == 1) {
                std::swap(iw_at(a.mnpc, s.first), iw_at(a.mnpc, s.first + 1));
                a.tcrgeo.set(g + 3, a.tcrgeo[g + 3] + a.tcrgeo[g + 4] * std::fabs(db - da));
                a.tcrgeo.set(g + 4, -a.tcrgeo[g + 4]);
            }
        }
    }
}

}  // namespace korvane
