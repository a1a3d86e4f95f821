#include "datastore/node_merge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"

namespace korvane {
namespace {

bool fits(std::int64_t need, std::int64_t have) { return need >= 0 && need <= have; }
// A count beyond its array is a fault of the caller: require_elements
// throws (the run then ends with exit code 1) instead of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

struct Pt {
    double x, y, z;
};

// The merge test of two nodes, in the order the pairwise scan applies it:
// the per-axis box test, then the distance. Symmetric in its arguments
// (a - b and b - a differ only in sign, exactly).
bool within(const Pt& a, const Pt& b, double tol) {
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    if (!(std::fabs(dx) <= tol) || !(std::fabs(dy) <= tol) || !(std::fabs(dz) <= tol)) return false;
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= tol;
}

using Cell = std::array<std::int64_t, 3>;

// One node of the search, keyed by its cell and its coordinates.
struct Entry {
    Cell cell;
    Pt p;
    std::int64_t node;
};

// A distinct point: the nodes at exactly these coordinates are
// entries[begin, end), in increasing node order.
struct Distinct {
    Pt p;
    std::int64_t first_node;  // lowest node at the point
    std::int64_t last_node;   // highest node at the point
    std::int64_t begin, end;
};

// The grid search. For a node j the answer is the lowest node i < j that
// passes `within`. Nodes at identical coordinates pass or fail together
// against any other node, so each distinct point is queried once: against
// the distinct points of the 27 surrounding cells, each cell's points in
// order of their lowest node, so a cell's scan stops at the first hit.
//
// Cell size: cs >= TOL·(1 + 2^-6) and |coordinate / cs| <= 2^38. Then two
// coordinates whose cells differ by 2 or more differ by more than
// cs·(1 - 2^-14) in exact arithmetic, and their computed difference exceeds
// TOL: every pair that passes the box test lies in neighbouring cells,
// whatever the rounding of the cell computation.
void grid_skip(ConstRealView x, std::int64_t ifirst, std::int64_t ilast, double tol, IntArray iskip) {
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(ilast - ifirst + 1));
    double maxabs = 0.0;
    for (std::int64_t i = ifirst; i <= ilast; ++i) {
        const std::int64_t b = 3 * (i - 1);
        // + 0.0 turns -0.0 into 0.0: equal coordinates group together.
        const Pt p{x[b + 1] + 0.0, x[b + 2] + 0.0, x[b + 3] + 0.0};
        // A node with a coordinate that is not finite passes no test with a
        // finite tolerance: it survives and is no target.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        maxabs = std::max({maxabs, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        entries.push_back({{0, 0, 0}, p, i});
    }
    const double cs = std::max({tol * (1.0 + 0x1p-6), maxabs * 0x1p-38, 0x1p-1000});
    for (Entry& e : entries)
        e.cell = {static_cast<std::int64_t>(std::floor(e.p.x / cs)),
                  static_cast<std::int64_t>(std::floor(e.p.y / cs)),
                  static_cast<std::int64_t>(std::floor(e.p.z / cs))};
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.cell != b.cell) return a.cell < b.cell;
        if (a.p.x != b.p.x) return a.p.x < b.p.x;
        if (a.p.y != b.p.y) return a.p.y < b.p.y;
        if (a.p.z != b.p.z) return a.p.z < b.p.z;
        return a.node < b.node;
    });

    // Distinct points, grouped by cell; the cells with their point ranges.
    std::vector<Distinct> pts;
    std::vector<Cell> cells;
    std::vector<std::size_t> cell_begin;  // into pts; one more at the end
    const auto same_point = [](const Pt& a, const Pt& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    };
    for (std::size_t k = 0; k < entries.size();) {
        std::size_t e = k + 1;
        while (e < entries.size() && entries[e].cell == entries[k].cell &&
               same_point(entries[e].p, entries[k].p))
            ++e;
        if (cells.empty() || cells.back() != entries[k].cell) {
            cells.push_back(entries[k].cell);
            cell_begin.push_back(pts.size());
        }
        pts.push_back({entries[k].p, entries[k].node, entries[e - 1].node,
                       static_cast<std::int64_t>(k), static_cast<std::int64_t>(e)});
        k = e;
    }
    cell_begin.push_back(pts.size());
    for (std::size_t c = 0; c < cells.size(); ++c)
        std::sort(pts.begin() + static_cast<std::ptrdiff_t>(cell_begin[c]),
                  pts.begin() + static_cast<std::ptrdiff_t>(cell_begin[c + 1]),
                  [](const Distinct& a, const Distinct& b) { return a.first_node < b.first_node; });

    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::vector<std::size_t> near;  // the cells around the current one
    for (std::size_t c = 0; c < cells.size(); ++c) {
        near.clear();
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                const Cell lo{cells[c][0] + dx, cells[c][1] + dy, cells[c][2] - 1};
                auto it = std::lower_bound(cells.begin(), cells.end(), lo);
                for (; it != cells.end() && (*it)[0] == lo[0] && (*it)[1] == lo[1] &&
                       (*it)[2] <= cells[c][2] + 1;
                     ++it)
                    near.push_back(static_cast<std::size_t>(it - cells.begin()));
            }
        for (std::size_t q = cell_begin[c]; q < cell_begin[c + 1]; ++q) {
            const Distinct& d = pts[q];
            // Only targets below the highest node at this point matter.
            std::int64_t best = d.last_node;
            for (std::size_t nc : near) {
                for (std::size_t r = cell_begin[nc]; r < cell_begin[nc + 1]; ++r) {
                    const Distinct& o = pts[r];
                    if (o.first_node >= best) break;
                    if (r == q) continue;
                    if (within(o.p, d.p, tol)) {
                        best = o.first_node;
                        break;
                    }
                }
            }
            const std::int64_t other = best < d.last_node ? best : kNone;
            for (std::int64_t k = d.begin; k < d.end; ++k) {
                const std::int64_t j = entries[static_cast<std::size_t>(k)].node;
                std::int64_t target = other < j ? other : kNone;
                if (d.first_node < j) target = std::min(target, d.first_node);
                iw_at(iskip, j) = target == kNone ? 0 : static_cast<Word>(target);
            }
        }
    }
}

// With an infinite tolerance every pair of finite nodes passes: the scan of
// earlier nodes stops at once, so the direct form is linear there.
void direct_skip(ConstRealView x, std::int64_t ifirst, std::int64_t ilast, double tol, IntArray iskip) {
    const auto pt = [&](std::int64_t i) {
        const std::int64_t b = 3 * (i - 1);
        return Pt{x[b + 1], x[b + 2], x[b + 3]};
    };
    for (std::int64_t j = ifirst + 1; j <= ilast; ++j) {
        const Pt pj = pt(j);
        for (std::int64_t i = ifirst; i < j; ++i)
            if (within(pt(i), pj, tol)) {
                iw_at(iskip, j) = static_cast<Word>(i);
                break;
            }
    }
}

template <class Rows>
void compact_rows(Rows& rows, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip,
                  std::int64_t& nnew) {
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (iw_at(iskip, i) != 0) continue;
        ++kept;
        if (kept != i)
            for (std::int64_t w = 1; w <= nw; ++w) rows.put((kept - 1) * nw + w, rows.get((i - 1) * nw + w));
    }
    for (std::int64_t k = kept * nw + 1; k <= nnp * nw; ++k) rows.put(k, 0);
    nnew = kept;
}

// The element access compact_rows works through, 1-based over the flat
// array (not the row views of the model-access layer).
struct RealCells {
    RealView a;
    double get(std::int64_t k) const { return a[k]; }
    void put(std::int64_t k, double v) const { a.set(k, v); }
};
struct IntCells {
    IntArray a;
    Word get(std::int64_t k) const { return iw_at(a, k); }
    void put(std::int64_t k, Word v) const { iw_at(a, k) = v; }
};

}  // namespace

double MINDIM(ConstIntArray mgetyp, ConstRealView tcrgeo, std::int64_t nge, std::int64_t mxgepr) {
    double best = 1e20;
    need("MINDIM", nge, ssize_of(mgetyp));
    for (std::int64_t g = 1; g <= nge; ++g) {
        int word = 0;
        switch (iw_at(mgetyp, g)) {
            case geo::kPipe: word = 3; break;
            case geo::kIProfile:
            case geo::kBox: word = 4; break;
            case geo::kPlate: word = 1; break;
            default: continue;
        }
        need("MINDIM", (g - 1) * mxgepr + word, tcrgeo.size());
        const double v = tcrgeo[(g - 1) * mxgepr + word];
        if (v < best) best = v;
    }
    return std::max(best, 1e-10);
}

void MKSKIP(ConstRealView x, std::int64_t ifirst, std::int64_t ilast, double tol, IntArray iskip,
            int lpu, int& ierr) {
    const int unit = lpu < 0 ? -lpu : lpu;
    if (ifirst < 0 || ilast < ifirst || tol <= 0.0 || (ifirst == 0 && ilast > 0) ||
        !fits(3 * ilast, x.size()) || !fits(ilast, ssize_of(iskip)))
        return fail_set(unit, "MKSKIP", ierr);
    if (ifirst == 0 && ilast == 0) return;
    for (std::int64_t i = ifirst; i <= ilast; ++i) iw_at(iskip, i) = 0;
    if (std::isnan(tol)) return;  // no pair passes
    if (std::isinf(tol))
        direct_skip(x, ifirst, ilast, tol, iskip);
    else
        grid_skip(x, ifirst, ilast, tol, iskip);
}

std::int64_t NZEROS(ConstIntArray ia, std::int64_t n) {
    need("NZEROS", n, ssize_of(ia));
    std::int64_t count = 0;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(ia, i) == 0) ++count;
    return count;
}

void UPDNPC(IntArray mnpc, ConstIntArray mpmnpc, std::int64_t nel, std::int64_t nnp,
            ConstIntArray iskip, IntArray inew, int lpu, int& ierr) {
    if (nel <= 0) return;
    if (nnp < 0 || !fits(nnp, ssize_of(iskip)) || !fits(nnp, ssize_of(inew)) ||
        !fits(nel + 1, ssize_of(mpmnpc)))
        return fail_set(lpu, "UPDNPC", ierr);
    const std::int64_t nref = static_cast<std::int64_t>(iw_at(mpmnpc, nel + 1)) - 1;
    if (!fits(nref, ssize_of(mnpc))) return fail_set(lpu, "UPDNPC", ierr);
    for (std::int64_t i = 1; i <= nnp; ++i)
        if (iw_at(iskip, i) > nnp) return fail_set(lpu, "UPDNPC", ierr);
    for (std::int64_t k = 1; k <= nref; ++k) {
        const Word node = iw_at(mnpc, k);
        if (node < 0 || node > nnp) return fail_set(lpu, "UPDNPC", ierr);
    }

    for (std::int64_t i = 1; i <= nnp; ++i) iw_at(inew, i) = 0;
    Word count = 0;
    for (std::int64_t i = 1; i <= nnp; ++i)
        if (iw_at(iskip, i) == 0) iw_at(inew, i) = ++count;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const Word k = iw_at(iskip, i);
        if (k > 0) iw_at(inew, i) = iw_at(inew, k);
    }
    for (std::int64_t k = 1; k <= nref; ++k) {
        Word& node = iw_at(mnpc, k);
        if (node > 0) node = iw_at(inew, node);
    }
}

void UPNORE(RealView a, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip, std::int64_t& nnew,
            int lpu, int& ierr) {
    if (nw == 0) return;
    if (nw < 0 || nnp < 0 || !fits(nw * nnp, a.size()) || !fits(nnp, ssize_of(iskip)))
        return fail_set(lpu, "UPNORE", ierr);
    RealCells rows{a};
    compact_rows(rows, nw, nnp, iskip, nnew);
}

void sum_merged_node_rows(RealView a, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip, std::int64_t& nnew,
                          int lpu, int& ierr) {
    if (nw == 0) return;
    if (nw < 0 || nnp < 0 || !fits(nw * nnp, a.size()) || !fits(nnp, ssize_of(iskip)))
        return fail_set(lpu, "UPNORE_2", ierr);
    // The survivor at the end of every node's chain, each node resolved
    // once: root[i] = the survivor, 0 for none (a chain that ends in a
    // dropped node, leaves the range or loops).
    std::vector<std::int64_t> root(static_cast<std::size_t>(nnp) + 1, -1);  // -1: not yet known
    std::vector<std::int64_t> path;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (root[static_cast<std::size_t>(i)] >= 0) continue;
        path.clear();
        std::int64_t cur = i, found = 0;
        for (;;) {
            const std::int64_t known = root[static_cast<std::size_t>(cur)];
            if (known >= 0) {
                found = known;
                break;
            }
            if (known == -2) break;  // on the current path: a loop
            const Word next = iw_at(iskip, cur);
            if (next == 0) {
                found = cur;
                break;
            }
            root[static_cast<std::size_t>(cur)] = -2;
            path.push_back(cur);
            if (next < 0 || next > nnp) break;
            cur = next;
        }
        for (std::int64_t n : path) root[static_cast<std::size_t>(n)] = found;
        if (iw_at(iskip, cur) == 0 && root[static_cast<std::size_t>(cur)] < 0)
            root[static_cast<std::size_t>(cur)] = cur;
    }
    for (std::int64_t i = 1; i <= nnp; ++i) {
        if (iw_at(iskip, i) <= 0) continue;
        const std::int64_t s = root[static_cast<std::size_t>(i)];
        if (s <= 0) continue;
        for (std::int64_t w = 1; w <= nw; ++w) {
            const std::int64_t to = (s - 1) * nw + w;
            a.set(to, a[to] + a[(i - 1) * nw + w]);
        }
    }
    RealCells rows{a};
    compact_rows(rows, nw, nnp, iskip, nnew);
}

void UPNOIN(IntArray ia, std::int64_t nw, std::int64_t nnp, ConstIntArray iskip,
            std::int64_t& nnew, int lpu, int& ierr) {
    if (nw == 0) return;
    if (nw < 0 || nnp < 0 || !fits(nw * nnp, ssize_of(ia)) || !fits(nnp, ssize_of(iskip)))
        return fail_set(lpu, "UPNOIN", ierr);
    IntCells rows{ia};
    compact_rows(rows, nw, nnp, iskip, nnew);
}

void UpdLoa(std::int64_t nnew, std::int64_t nnp, std::int64_t nlc, ConstIntArray inew,
            RealView work, RealView conloa, int lpu, int& ierr) {
    if (nnew < 0 || nnp < 0 || nlc < 0 || !fits(nnp, ssize_of(inew)) ||
        !fits(6 * nnew * nlc, work.size()) || !fits(6 * std::max(nnp, nnew) * nlc, conloa.size()))
        return fail_set(lpu, "UpdLoa", ierr);
    const std::int64_t nwork = 6 * nnew * nlc;
    for (std::int64_t k = 1; k <= nwork; ++k) work.set(k, 0.0);
    for (std::int64_t c = 1; c <= nlc; ++c)
        for (std::int64_t j = 1; j <= nnp; ++j) {
            const std::int64_t k = iw_at(inew, j);
            if (k <= 0 || k > nnew) return fail_set(lpu, "UpdLoa", ierr);
            const std::int64_t from = ((c - 1) * nnp + (j - 1)) * 6;
            const std::int64_t to = ((c - 1) * nnew + (k - 1)) * 6;
            for (int w = 1; w <= 6; ++w) work.set(to + w, work[to + w] + conloa[from + w]);
        }
    for (std::int64_t k = 1; k <= nwork; ++k) conloa.set(k, work[k]);
}

}  // namespace korvane
