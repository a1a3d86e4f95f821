#include "workers/load_generation.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The nodes of element E (1-based positions in MNPC), or an empty range.
struct NodeRange {
    std::int64_t first = 0;
    std::int64_t count = 0;
};
NodeRange nodes_of(std::int64_t e, ConstIntArray mnpc, ConstIntArray mpmnpc) {
    if (e < 1 || e + 1 > ssize_of(mpmnpc)) return {};
    const std::int64_t first = iw_at(mpmnpc, e), count = iw_at(mpmnpc, e + 1) - first;
    if (first < 1 || count < 0 || first - 1 + count > ssize_of(mnpc)) return {};
    return {first, count};
}

RealView point(RealView tcoord, std::int64_t n) { return tcoord.from(3 * (n - 1) + 1); }

// A triangle's three nodes in ascending order, hashed for the look-up of
// triangles already kept.
struct TriangleHash {
    std::size_t operator()(const Triangle& t) const noexcept {
        std::size_t h = 0;
        for (const std::int64_t n : t) h = h * 1000003u ^ std::hash<std::int64_t>{}(n);
        return h;
    }
};

}  // namespace

// ---- generated lines ----

void LoadRecordLine::put(const std::string& field) {
    if (!field.empty() && field.front() == '*') fault_ = std::max(fault_, 1);
    if (!field.empty() && field.front() != ' ' && !line_.empty() && line_.back() != ' ')
        fault_ = std::max(fault_, 1);
    line_ += field;
}

LoadRecordLine& LoadRecordLine::text(std::string_view s) {
    line_ += s;
    return *this;
}

LoadRecordLine& LoadRecordLine::x(int n) {
    if (n > 0) line_.append(static_cast<std::size_t>(n), ' ');
    return *this;
}

LoadRecordLine& LoadRecordLine::i(std::int64_t v, int w) {
    put(fmt::int_field(v, w));
    return *this;
}

LoadRecordLine& LoadRecordLine::f(double v, int w, int d) {
    if (!std::isfinite(v)) {
        fault_ = 2;
        return x(w);
    }
    put(fmt::fixed_field(v, w, d));
    return *this;
}

LoadRecordLine& LoadRecordLine::e(double v, int w, int d) {
    bool overflow = false;
    if (!std::isfinite(v)) {
        fault_ = 2;
        return x(w);
    }
    const std::string s = fmt::exp_field(v, w, d, 1, 'E', &overflow);
    if (overflow) {
        fault_ = 2;
        line_ += s;
        return *this;
    }
    put(s);
    return *this;
}

bool put_load_line(const LoadRecordLine& r, std::vector<std::string>& out, std::string_view keyword,
                   std::int64_t id, int lpu) {
    if (r.fault() == 0) {
        out.push_back(r.line());
        return true;
    }
    fmt::LineBuilder()
        .text(r.fault() == 1 ? "   Number too wide for its field in record: "
                             : "   Real of magnitude 1.0E+100 or more in record: ")
        .text(keyword)
        .text("  Id:")
        .i(id, 12)
        .write(lpu);
    return false;
}

// ---- the workers ----

void axial_force_end_forces(double f, std::int64_t iel, ConstIntArray mnpc, ConstIntArray mpmnpc, ConstRealView tcoord,
                            RealView fend, int lpu, int& ierr) {
    require_elements("LOA_0123", 12, fend.size());
    const NodeRange r = nodes_of(iel, mnpc, mpmnpc);
    if (r.count < 2) return fail_message(lpu, "LOA_0123", ierr);
    double xend[6];
    for (int k = 0; k < 2; ++k) {
        const std::int64_t n = iw_at(mnpc, r.first + k);
        if (n < 1 || 3 * n > tcoord.size()) return fail_message(lpu, "LOA_0123", ierr);
        for (int a = 1; a <= 3; ++a) xend[3 * k + a - 1] = tcoord[3 * (n - 1) + a];
    }
    // The axes without a local-axis vector.
    const Word none[1] = {0};
    double tb[12] = {};
    int st = 0;
    beam_axes_from_ends(1, ConstIntArray(none), RealView(), RealView(std::span<double>(xend)),
                        RealView(std::span<double>(tb)), lpu, st);
    double g[3] = {f, 0.0, 0.0}, work[3] = {};
    if (st == 0)
        VECTRA(RealView(std::span<double>(tb, 9)), RealView(std::span<double>(g)), RealView(std::span<double>(work)),
               3, 3, 1, 2, lpu, st);
    if (st != 0) return fail_message(lpu, "LOA_0123", ierr);
    for (int k = 1; k <= 12; ++k) fend.set(k, 0.0);
    for (int a = 1; a <= 3; ++a) {
        fend.set(a, g[a - 1]);
        fend.set(6 + a, -g[a - 1]);
    }
}

void ELMNOD(const TriangleFrame& frame, std::vector<Triangle>& tri, int lpu, int& /*ierr*/) {
    std::int64_t nnp = frame.nnp, nel = frame.nel, mxelnp = frame.mxelnp;
    const ConstIntArray mnpc = frame.mnpc;
    const ConstIntArray mpmnpc = frame.mpmnpc;
    const ConstIntArray mnelnp = frame.mnelnp;
    const ConstIntArray melnp = frame.melnp;
    const RealView tcoord = frame.tcoord;
    tri.clear();
    nnp = std::max<std::int64_t>(nnp, 0);
    nel = std::max<std::int64_t>(nel, 0);
    mxelnp = std::max<std::int64_t>(mxelnp, 0);
    require_elements("ELMNOD", nnp, ssize_of(mnelnp));
    require_elements("ELMNOD", count_product("ELMNOD", nnp, mxelnp), ssize_of(melnp));
    require_elements("ELMNOD", 3 * nnp, tcoord.size());
    // The two nodes of element e when it has exactly two (valid) nodes.
    const auto pair_of = [&](std::int64_t e, std::int64_t& i, std::int64_t& j) {
        const NodeRange r = nodes_of(e, mnpc, mpmnpc);
        if (r.count != 2) return false;
        i = iw_at(mnpc, r.first);
        j = iw_at(mnpc, r.first + 1);
        return i >= 1 && i <= nnp && j >= 1 && j <= nnp;
    };
    // NB: the far node of every two-node element at every node, by slot.
    std::vector<std::int64_t> nb(static_cast<std::size_t>(nnp * mxelnp), 0);
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const std::int64_t count = std::min<std::int64_t>(iw_at(mnelnp, n), mxelnp);
        for (std::int64_t s = 1; s <= count; ++s) {
            const std::int64_t e = iw_at(melnp, (n - 1) * mxelnp + s);
            std::int64_t i = 0, j = 0;
            if (e < 1 || e > nel || !pair_of(e, i, j)) continue;
            nb[static_cast<std::size_t>((n - 1) * mxelnp + s - 1)] = i == n ? j : i;
        }
    }
    const auto far_nodes = [&](std::int64_t n) {
        const std::int64_t count = std::clamp<std::int64_t>(iw_at(mnelnp, n), 0, mxelnp);
        return std::span<const std::int64_t>(nb.data() + (n - 1) * mxelnp, static_cast<std::size_t>(count));
    };
    // KT: up to two third nodes per element. A node is marked with the
    // element whose second end it is a far node of.
    std::vector<std::array<std::int64_t, 2>> kt(static_cast<std::size_t>(nel), {0, 0});
    std::vector<std::int64_t> mark(static_cast<std::size_t>(nnp) + 1, 0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t i = 0, j = 0;
        if (!pair_of(e, i, j)) continue;
        for (const std::int64_t k : far_nodes(j))
            if (k >= 1) mark[static_cast<std::size_t>(k)] = e;
        std::array<std::int64_t, 2>& t = kt[static_cast<std::size_t>(e - 1)];
        for (const std::int64_t k : far_nodes(i)) {
            if (k < 1 || mark[static_cast<std::size_t>(k)] != e || k == t[0]) continue;
            if (t[0] == 0) {
                t[0] = k;
            } else if (t[1] == 0) {
                t[1] = k;
            } else {
                fmt::LineBuilder().text(" nFound > 2 for elem").i(e, 8).write(kTerminalOut);
                break;
            }
        }
    }
    // The triangles, each kept once, in the order found.
    std::unordered_set<Triangle, TriangleHash> kept;
    const auto keep = [&](std::int64_t a, std::int64_t b, std::int64_t c) {
        Triangle sorted = {a, b, c};
        std::sort(sorted.begin(), sorted.end());
        if (kept.insert(sorted).second) tri.push_back({a, b, c});
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        std::int64_t i = 0, j = 0;
        if (!pair_of(e, i, j)) continue;
        const std::array<std::int64_t, 2>& t = kt[static_cast<std::size_t>(e - 1)];
        if (t[0] > 0) keep(i, t[0], j);
        if (t[1] > 0) keep(j, t[1], i);
    }
    // Normals upwards.
    for (Triangle& t : tri) {
        double axes[9] = {};
        int st = 0;
        TRAN3P(point(tcoord, t[0]), point(tcoord, t[1]), point(tcoord, t[2]), RealView(std::span<double>(axes)),
               lpu, st);
        if (st != 0) continue;
        double z[3] = {0.0, 0.0, 1.0}, work[3] = {};
        VECTRA(RealView(std::span<double>(axes)), RealView(std::span<double>(z)), RealView(std::span<double>(work)),
               3, 3, 1, 2, lpu, st);
        if (st == 0 && z[2] < 0.0) std::swap(t[1], t[2]);
    }
}

void triangle_pressure_node_loads(std::span<const Triangle> tri, std::int64_t nnp, RealView tcoord, double q,
                                  std::int64_t lc, ConstIntArray mnpex, std::vector<std::string>& out, int lpu,
                                  int& ierr) {
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements("LOA_0140", nnp, ssize_of(mnpex));
    require_elements("LOA_0140", 3 * nnp, tcoord.size());
    std::vector<double> fn(static_cast<std::size_t>(3 * nnp), 0.0);
    for (const Triangle& t : tri) {
        for (const std::int64_t n : t) require_index("LOA_0140", n, nnp);
        const ConstRealView a = point(tcoord, t[0]);
        const ConstRealView b = point(tcoord, t[1]);
        const ConstRealView c = point(tcoord, t[2]);
        const double area = TRIARE(a, b, c);
        double axes[9] = {};
        int st = 0;
        TRAN3P(a, b, c, RealView(std::span<double>(axes)), lpu, st);
        double v[3] = {0.0, 0.0, area * q / 3.0}, work[3] = {};
        if (st == 0)
            VECTRA(RealView(std::span<double>(axes)), RealView(std::span<double>(v)),
                   RealView(std::span<double>(work)), 3, 3, 1, 2, lpu, st);
        if (st != 0) return fail_message(lpu, "LOA_0140", ierr);
        for (const std::int64_t n : t)
            for (std::size_t k = 0; k < 3; ++k) fn[static_cast<std::size_t>(3 * (n - 1)) + k] += v[k];
    }
    std::vector<std::string> lines = {"'", "'            Load Case  Node ID        L O A D   I N T E N S I T Y "};
    for (std::int64_t n = 1; n <= nnp; ++n) {
        const double* f = fn.data() + 3 * (n - 1);
        if (std::fabs(f[0]) <= 1e-9 && std::fabs(f[1]) <= 1e-9 && std::fabs(f[2]) <= 1e-9) continue;
        LoadRecordLine r;
        r.text(" NODELOAD ").i(lc, 10).i(iw_at(mnpex, n), 10);
        for (int k = 0; k < 3; ++k) r.e(f[k], 15, 5);
        if (!put_load_line(r, lines, "NODELOAD", iw_at(mnpex, n), lpu)) return fail_message(lpu, "LOA_0140", ierr);
    }
    lines.emplace_back("'");
    out.insert(out.end(), lines.begin(), lines.end());
}

}  // namespace korvane
