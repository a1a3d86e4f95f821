#include "commands/property_shrink.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/property_compaction.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/load_conversion.h"

namespace korvane {
namespace {

constexpr double kTolerance = 1.0e-6;

// A value as RELEQ sees it: magnitudes below 1e-99 are 0 (and -0 is 0).
double as_compared(double x) { return std::fabs(x) < 1.0e-99 ? 0.0 : x; }

// The rows to compare, as RELEQ sees their values, with one type key each.
struct Rows {
    std::int64_t n = 0, width = 0;
    std::vector<double> v;         // n rows of width values
    std::vector<std::int64_t> key;  // the type of each row
    std::vector<char> comparable;  // every value finite

    const double* row(std::int64_t i) const { return v.data() + i * width; }  // 0-based
    // Whether row B equals the earlier row A: the same type and every value
    // equal by RELEQ (A's value first).
    bool equal(std::int64_t a, std::int64_t b, double tol) const {
        if (key[static_cast<std::size_t>(a)] != key[static_cast<std::size_t>(b)]) return false;
        const double* ra = row(a);
        const double* rb = row(b);
        for (std::int64_t k = 0; k < width; ++k)
            if (RELEQ(ra[k], rb[k], tol) != 1) return false;
        return true;
    }
};

// FIRST[j] (0-based, -1 for none) = the first row before j that row j
// equals, by comparing every pair: the rule itself, for a tolerance of 1 or
// more (or none that is a number), where values of opposite signs or a zero
// and a non-zero can be equal.
void first_equal_pairwise(const Rows& r, double tol, std::vector<std::int64_t>& first) {
    for (std::int64_t i = 0; i < r.n; ++i)
        for (std::int64_t j = i + 1; j < r.n; ++j)
            if (first[static_cast<std::size_t>(j)] < 0 && r.equal(i, j, tol)) first[static_cast<std::size_t>(j)] = i;
}

// The same for a tolerance below 1, without comparing every pair. Rows of
// identical values and type are grouped by sorting; the groups are then
// compared with each other only where one column (the one with the most
// distinct values) lies within the tolerance window, found by binary search
// in that column sorted. Within the window every pair is compared by the
// rule itself, so the result is exactly that of the pairwise search.
void first_equal_sorted(const Rows& r, double tol, std::vector<std::int64_t>& first) {
    // 1. Groups of identical rows (rows with a value that is no finite
    // number equal no row, not even an identical one).
    std::vector<std::int64_t> order;
    order.reserve(static_cast<std::size_t>(r.n));
    for (std::int64_t i = 0; i < r.n; ++i)
        if (r.comparable[static_cast<std::size_t>(i)] != 0) order.push_back(i);
    const auto less = [&](std::int64_t a, std::int64_t b) {
        const std::int64_t ka = r.key[static_cast<std::size_t>(a)], kb = r.key[static_cast<std::size_t>(b)];
        if (ka != kb) return ka < kb;
        const double* ra = r.row(a);
        const double* rb = r.row(b);
        for (std::int64_t k = 0; k < r.width; ++k)
            if (ra[k] != rb[k]) return ra[k] < rb[k];
        return a < b;
    };
    std::sort(order.begin(), order.end(), less);
    std::vector<std::int64_t> group(static_cast<std::size_t>(r.n), -1);
    std::vector<std::int64_t> head;  // the first row of each group
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::int64_t i = order[k];
        bool identical = k > 0;
        if (identical) {
            const std::int64_t p = order[k - 1];
            identical = r.key[static_cast<std::size_t>(p)] == r.key[static_cast<std::size_t>(i)] &&
                        std::equal(r.row(p), r.row(p) + r.width, r.row(i));
        }
        if (!identical) head.push_back(i);  // rows of a group come in ascending order
        group[static_cast<std::size_t>(i)] = static_cast<std::int64_t>(head.size()) - 1;
    }
    const auto ngroups = static_cast<std::int64_t>(head.size());
    if (ngroups == 0) return;

    // 2. The column that tells the groups apart best.
    std::int64_t column = 0, most = -1;
    std::vector<double> values(static_cast<std::size_t>(ngroups));
    for (std::int64_t c = 0; c < r.width; ++c) {
        for (std::int64_t g = 0; g < ngroups; ++g) values[static_cast<std::size_t>(g)] = r.row(head[static_cast<std::size_t>(g)])[c];
        std::sort(values.begin(), values.end());
        const auto distinct = static_cast<std::int64_t>(std::unique(values.begin(), values.end()) - values.begin());
        if (distinct > most) {
            most = distinct;
            column = c;
        }
    }

    // 3. The groups sorted by that column; for each group the first row of
    // the other groups it equals, searched within the window of its value.
    std::vector<std::pair<double, std::int64_t>> by_value(static_cast<std::size_t>(ngroups));
    for (std::int64_t g = 0; g < ngroups; ++g)
        by_value[static_cast<std::size_t>(g)] = {r.row(head[static_cast<std::size_t>(g)])[column], g};
    std::sort(by_value.begin(), by_value.end());
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::vector<std::int64_t> other(static_cast<std::size_t>(ngroups), kNone);
    const double margin = 1.0e-9;
    for (std::int64_t g = 0; g < ngroups; ++g) {
        const std::int64_t d = head[static_cast<std::size_t>(g)];
        const double b = r.row(d)[column];
        // The earlier row's value a with RELEQ(a, b): 0 only with 0; else of
        // b's sign with b/a strictly between 1 - tol and 1 + tol.
        double lo = 0.0, hi = 0.0;
        if (b != 0.0) {
            const double x = b / (1.0 + tol), y = b / (1.0 - tol);
            lo = std::min(x, y);
            hi = std::max(x, y);
            lo -= std::fabs(lo) * margin;
            hi += std::fabs(hi) * margin;
        }
        auto it = std::lower_bound(by_value.begin(), by_value.end(), std::pair<double, std::int64_t>{lo, -1});
        for (; it != by_value.end() && it->first <= hi; ++it) {
            const std::int64_t e = it->second;
            if (e == g) continue;
            const std::int64_t a = head[static_cast<std::size_t>(e)];
            if (a < other[static_cast<std::size_t>(g)] && r.equal(a, d, tol)) other[static_cast<std::size_t>(g)] = a;
        }
    }

    // 4. Row j: the first row of its own group when that lies before it,
    // else (or when earlier still) the first row of another group it equals.
    for (std::int64_t j = 0; j < r.n; ++j) {
        const std::int64_t g = group[static_cast<std::size_t>(j)];
        if (g < 0) continue;
        std::int64_t f = other[static_cast<std::size_t>(g)];
        const std::int64_t own = head[static_cast<std::size_t>(g)];
        if (own < j) f = std::min(f, own);
        if (f < j) first[static_cast<std::size_t>(j)] = f;
    }
}

// The marks of the rows R (see MKSKP3).
void mark_rows(const Rows& r, double tol, IntArray mark, std::span<const char> keep) {
    std::vector<std::int64_t> first(static_cast<std::size_t>(r.n), -1);
    if (tol < 1.0)
        first_equal_sorted(r, tol, first);
    else
        first_equal_pairwise(r, tol, first);
    for (std::int64_t j = 0; j < r.n; ++j) {
        const bool kept = static_cast<std::int64_t>(keep.size()) > j && keep[static_cast<std::size_t>(j)] != 0;
        const std::int64_t f = first[static_cast<std::size_t>(j)];
        iw_at(mark, j + 1) = kept || f < 0 ? 0 : static_cast<Word>(f + 1);
    }
}

// The rows of the tables TABLES (each N rows of its width, side by side)
// with the type keys KEYS (each N entries, combined; none: one type).
Rows rows_of(std::span<const std::pair<RealView, std::int64_t>> tables, std::span<const ConstIntArray> keys,
             std::int64_t n) {
    Rows r;
    r.n = n;
    for (const auto& t : tables) r.width += t.second;
    r.v.resize(static_cast<std::size_t>(count_product("MKSKP3", n, r.width)));
    r.key.assign(static_cast<std::size_t>(n), 0);
    r.comparable.assign(static_cast<std::size_t>(n), 1);
    for (std::int64_t i = 0; i < n; ++i) {
        double* out = r.v.data() + i * r.width;
        for (const auto& [t, w] : tables)
            for (std::int64_t k = 1; k <= w; ++k) {
                const double x = t[w * i + k];
                if (!std::isfinite(x)) r.comparable[static_cast<std::size_t>(i)] = 0;
                *out++ = as_compared(x);
            }
    }
    // Several type lists: each distinct combination numbered.
    if (keys.size() == 1) {
        for (std::int64_t i = 0; i < n; ++i) r.key[static_cast<std::size_t>(i)] = iw_at(keys[0], i + 1);
    } else if (keys.size() > 1) {
        std::vector<std::vector<Word>> combos(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i)
            for (ConstIntArray k : keys) combos[static_cast<std::size_t>(i)].push_back(iw_at(k, i + 1));
        std::vector<std::vector<Word>> sorted = combos;
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        for (std::int64_t i = 0; i < n; ++i)
            r.key[static_cast<std::size_t>(i)] =
                std::lower_bound(sorted.begin(), sorted.end(), combos[static_cast<std::size_t>(i)]) - sorted.begin();
    }
    return r;
}

// MAP(1..N): the unmarked rows numbered 1, 2, ... in order, a marked row
// the number of the row its chain ends at (a mark names an earlier row).
void number_rows(ConstIntArray mark, IntArray map, std::int64_t n) {
    Word next = 0;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(mark, i) == 0) iw_at(map, i) = ++next;
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t k = iw_at(mark, i);
        if (k == 0) continue;
        require_index("ShriPrp02", k, i - 1);
        iw_at(map, i) = iw_at(map, k);
    }
}

bool any_marked(ConstIntArray mark, std::int64_t n) {
    return std::any_of(mark.begin(), mark.begin() + n, [](Word w) { return w != 0; });
}

// The banner of one table on the terminal; TOL < 0: a title without one.
void banner(std::string_view title, double tol) {
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, " =======================================");
    fmt::LineBuilder b;
    b.text(title);
    if (tol >= 0.0) b.f(tol, 8, 6);
    b.write(kTerminalOut);
    unit_write_line(kTerminalOut, " ---------------------------------------");
    unit_write_line(kTerminalOut, "");
}

}  // namespace

void MKSKP3(RealView t, std::int64_t mxpr, std::int64_t n, double tol, IntArray mark, int lpu, int& ierr,
            ConstIntArray ityp, std::span<const char> keep) {
    if (!(tol > 0.0)) {
        ierr = 0;
        fail(lpu, "MKSKP3", ierr);
        ierr = -1;
        return;
    }
    n = std::max<std::int64_t>(n, 0);
    mxpr = std::max<std::int64_t>(mxpr, 0);
    require_elements("MKSKP3", n, ssize_of(mark));
    require_elements("MKSKP3", count_product("MKSKP3", n, mxpr), t.size());
    const std::pair<RealView, std::int64_t> table[] = {{t, mxpr}};
    std::vector<ConstIntArray> keys;
    if (!ityp.empty()) {
        require_elements("MKSKP3", n, ssize_of(ityp));
        keys.push_back(ityp);
    }
    mark_rows(rows_of(table, keys, n), tol, mark, keep);
}

void ShriPrp02(IntArray iref, std::int64_t nref, std::int64_t n, ConstIntArray mark, IntArray map, int /*lpu*/,
               int& /*ierr*/) {
    if (nref == 0) return;
    n = std::max<std::int64_t>(n, 0);
    require_elements("ShriPrp02", n, std::min(ssize_of(mark), ssize_of(map)));
    require_elements("ShriPrp02", nref, ssize_of(iref));
    number_rows(mark, map, n);
    for (std::int64_t k = 1; k <= nref; ++k) {
        const Word r = iw_at(iref, k);
        if (r < 1)
            iw_at(iref, k) = 0;
        else if (r <= n)
            iw_at(iref, k) = iw_at(map, r);
    }
}

void ShriPrp01(RealView t, std::int64_t mxpr, std::int64_t& n, double tol, std::int64_t nref, IntArray iref,
               IntArray ityp, IntArray iext, IntArray mark, IntArray map, int lpu, int& ierr,
               std::span<const char> keep) {
    int st = 0;
    MKSKP3(t, mxpr, n, tol, mark, lpu, st, ityp, keep);
    if (st != 0) return fail_old_spaced(lpu, "ShriPrp01", ierr);
    const std::int64_t n0 = std::max<std::int64_t>(n, 0);
    if (lpu > 0 && !any_marked(mark, n0)) return;
    // The map also when there is no reference to renumber.
    require_elements("ShriPrp01", n0, std::min(ssize_of(mark), ssize_of(map)));
    if (nref == 0) number_rows(mark, map, n0);
    ShriPrp02(iref, nref, n0, mark, map, lpu, st);
    std::int64_t kept = n0;
    if (!iext.empty()) UPNOIN(iext, 1, n0, mark, kept, lpu, st);
    if (!ityp.empty()) UPNOIN(ityp, 1, n0, mark, kept, lpu, st);
    UPNORE(t, mxpr, n0, mark, kept, lpu, st);
    if (st != 0) return fail_old_spaced(lpu, "ShriPrp01", ierr);
    n = kept;
}

void Repair_Ecc(std::int64_t nnp, RealView tcoord, ConstIntArray mnpex, ConstIntArray mnpc, ConstIntArray mpmnpc,
                ConstIntArray melex, ConstIntArray melnp, ConstIntArray mnelnp, std::int64_t mxelnp, RealView ecc,
                IntArray melecc, ConstIntArray /*mexecc*/, std::int64_t nwecc, int lpu, int& /*ierr*/) {
    unit_write_line(lpu, "");
    unit_write_line(lpu, " ... Cheking for ECC-Repair...");
    unit_write_line(lpu, "");
    nnp = std::max<std::int64_t>(nnp, 0);
    require_elements("Repair_Ecc", nnp, std::min(ssize_of(mnpex), ssize_of(mnelnp)));
    require_elements("Repair_Ecc", 3 * nnp, tcoord.size());
    require_elements("Repair_Ecc", count_product("Repair_Ecc", nnp, mxelnp), ssize_of(melnp));
    const std::int64_t nel = ssize_of(mpmnpc) - 1;
    struct End {
        std::int64_t element, place, at;  // the element, the node's place in it, its word in MELECC
        double v[3];
    };
    std::vector<End> ends;
    std::int64_t moved = 0;
    for (std::int64_t i = 1; i <= nnp; ++i) {
        const std::int64_t count = std::min<std::int64_t>(iw_at(mnelnp, i), mxelnp);
        if (count < 2) continue;
        ends.clear();
        bool all = true;
        for (std::int64_t s = 1; s <= count && all; ++s) {
            const std::int64_t e = iw_at(melnp, (i - 1) * mxelnp + s);
            all = e >= 1 && e <= nel && e <= ssize_of(melex);
            if (!all) break;
            const std::int64_t p0 = iw_at(mpmnpc, e), p1 = iw_at(mpmnpc, e + 1);
            std::int64_t at = 0;
            for (std::int64_t p = p0; p < p1 && at == 0; ++p)
                if (p >= 1 && p <= ssize_of(mnpc) && iw_at(mnpc, p) == i) at = p;
            all = at != 0 && at <= ssize_of(melecc);
            if (!all) break;
            const std::int64_t k = iw_at(melecc, at);
            // An end without an eccentricity leaves the node alone.
            all = k >= 1 && nwecc * k <= ecc.size() && nwecc >= 9;
            if (!all) break;
            End end{e, at - p0 + 1, at, {0.0, 0.0, 0.0}};
            LDCOMP(ecc.from(nwecc * (k - 1) + 1), 9, end.v[0], end.v[1], end.v[2]);
            ends.push_back(end);
        }
        if (!all) continue;
        const End& one = ends.front();
        const bool agree = std::all_of(ends.begin() + 1, ends.end(), [&](const End& x) {
            for (int c = 0; c < 3; ++c)
                if (REQTOL(one.v[c], x.v[c], 1.0e-4) != -1) return false;
            return true;
        });
        if (!agree) continue;
        // The node moves onto the offset point; its element ends lose their
        // eccentricities.
        const End& last = ends.back();
        for (int c = 0; c < 3; ++c) tcoord.set(3 * (i - 1) + c + 1, tcoord[3 * (i - 1) + c + 1] + last.v[c]);
        ++moved;
        fmt::LineBuilder().text(" Coords For Node:").i(iw_at(mnpex, i), 10).text(" updated").write(lpu);
        static constexpr std::string_view kAxis[3] = {"             dX =", "             dY =", "             dZ ="};
        for (int c = 0; c < 3; ++c) fmt::LineBuilder().text(kAxis[c]).f(last.v[c], 12, 3).write(lpu);
        for (const End& x : ends) {
            iw_at(melecc, x.at) = 0;
            fmt::LineBuilder()
                .text(" Eccs for Elem  :")
                .i(iw_at(melex, x.element), 10)
                .text(" End ")
                .i(x.place, 2)
                .text(" removed")
                .write(lpu);
        }
    }
    unit_write_line(lpu, "");
    if (moved > 0)
        fmt::LineBuilder().i(moved, 4).text("  Coords updated").write(lpu);
    else
        unit_write_line(lpu, " No   Coords updated");
    unit_write_line(lpu, "");
}

void ShriPrp00(IntArray iw, RealView /*rw*/, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
               int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "ShriPrp00", ierr); };
    const std::int64_t ishrpr = m.count(prm::ISHRPR);
    if (!m.ok()) return failed();
    const bool materials = ishrpr == 2 || ishrpr == 10, geometries = ishrpr == 3 || ishrpr == 10,
               eccentricities = ishrpr == 4 || ishrpr == 10, axes = ishrpr == 5 || ishrpr == 10;
    if (!materials && !geometries && !eccentricities && !axes) return;
    const auto count = [&](Param p) { return std::max<std::int64_t>(m.count(p), 0); };
    const std::int64_t nel = count(prm::NEL), nge = count(prm::NGE), nma = count(prm::NMA), necc = count(prm::NECC),
                       nlc = count(prm::NLC), mxgepr = count(prm::MXGEPR), mxmapr = count(prm::MXMAPR),
                       nwmnpc = count(prm::NWMNPC), mxelnp = count(prm::MXELNP), nnp = count(prm::NNP),
                       npile = m.count(prm::NPILE);
    if (!m.ok()) return failed();

    // The marks and the map, each as long as all the tables together.
    const std::int64_t length = std::max<std::int64_t>(nge + nma + necc + nlc + nwmnpc, 1);
    if (m.booked(arr::MSCRA)) m.release(arr::MSCRA);
    if (m.booked(arr::MSKPNP)) m.release(arr::MSKPNP);
    m.book_scratch(arr::MSKPNP, length);
    m.book_scratch(arr::MSCRA, length);
    if (!m.ok()) return failed();
    const auto release = [&] {
        m.release(arr::MSCRA);
        m.release(arr::MSKPNP);
    };
    const IntArray mark = m.array(arr::MSKPNP);
    const IntArray map = m.array(arr::MSCRA);
    if (!m.ok()) return failed();
    std::vector<Word> zeros;

    // Materials: a material named by a soil layer keeps its row (the pile
    // step finds it by its id); the words of the reference materials
    // (internal material numbers) follow the map.
    if (materials) {
        banner("  Shrinking Materials  within tol :", kTolerance);
        if (nma > 0) {
            const RealView tmapa = m.array(arr::TMAPA);
            const IntArray melmat = m.array(arr::MELMAT);
            const IntArray matyp = m.array(arr::MATYP);
            const IntArray mexmat = m.array(arr::MEXMAT);
            if (!m.ok()) return failed();
            require_elements("ShriPrp00", nma, std::min(ssize_of(matyp), ssize_of(mexmat)));
            std::vector<char> keep;
            if (npile > 0) {
                keep.assign(static_cast<std::size_t>(nma), 0);
                const IdPositionIndex ids(mexmat, nma);
                for (const Word id : soil_layer_materials(recs, mfirst, mlast)) {
                    const std::int64_t k = ids.find(id);
                    if (k >= 1) keep[static_cast<std::size_t>(k - 1)] = 1;
                }
            }
            std::int64_t n = nma;
            ShriPrp01(tmapa, mxmapr, n, kTolerance, nel, melmat, matyp, mexmat, mark, map, lpu, st, keep);
            if (st != 0) {
                release();
                return failed();
            }
            if (n < nma) {
                const std::int64_t words = std::min<std::int64_t>(mxmapr, 6);
                for (std::int64_t k = 1; k <= n; ++k) {
                    if (iw_at(matyp, k) != 3) continue;
                    for (std::int64_t w = 1; w <= words; ++w) {
                        const std::int64_t at = mxmapr * (k - 1) + w;
                        const double v = std::round(tmapa[at]);
                        if (v >= 1.0 && v <= static_cast<double>(nma))
                            tmapa.set(at, static_cast<double>(iw_at(map, static_cast<std::int64_t>(v))));
                    }
                }
            }
            m.put(prm::NMA, n);
            if (!m.ok()) return failed();
        }
    }

    // Geometries, with their surface rows when the model has them: a
    // geometry merges only with one of the same surface.
    if (geometries) {
        banner("  Shrinking Geometries within tol :", kTolerance);
        if (nge > 0) {
            const RealView tcrgeo = m.array(arr::TCRGEO);
            const IntArray melgeo = m.array(arr::MELGEO);
            const IntArray mgetyp = m.array(arr::MGETYP);
            const IntArray mexgeo = m.array(arr::MEXGEO);
            if (!m.ok()) return failed();
            const bool surfaces = m.booked(arr::MSUTYP) && m.booked(arr::TSUGEO) &&
                                  m.length(arr::MSUTYP) >= nge && m.length(arr::TSUGEO) >= nge * mxgepr;
            std::int64_t n = nge;
            if (!surfaces) {
                ShriPrp01(tcrgeo, mxgepr, n, kTolerance, nel, melgeo, mgetyp, mexgeo, mark, map, lpu, st);
            } else {
                const IntArray msutyp = m.array(arr::MSUTYP);
                const RealView tsugeo = m.array(arr::TSUGEO);
                if (!m.ok()) return failed();
                require_elements("ShriPrp00", nge, std::min(ssize_of(mgetyp), ssize_of(mexgeo)));
                require_elements("ShriPrp00", nel, ssize_of(melgeo));
                const std::pair<RealView, std::int64_t> tables[] = {{tcrgeo, mxgepr}, {tsugeo, mxgepr}};
                const ConstIntArray keys[] = {mgetyp, msutyp};
                mark_rows(rows_of(tables, keys, nge), kTolerance, mark, {});
                if (any_marked(mark, nge)) {
                    ShriPrp02(melgeo, nel, nge, mark, map, lpu, st);
                    UPNOIN(mexgeo, 1, nge, mark, n, lpu, st);
                    UPNOIN(mgetyp, 1, nge, mark, n, lpu, st);
                    UPNOIN(msutyp, 1, nge, mark, n, lpu, st);
                    UPNORE(tcrgeo, mxgepr, nge, mark, n, lpu, st);
                    UPNORE(tsugeo, mxgepr, nge, mark, n, lpu, st);
                    if (st != 0) fail_old_spaced(lpu, "ShriPrp01", st);
                }
            }
            if (st != 0) {
                release();
                return failed();
            }
            m.put(prm::NGE, n);
            if (!m.ok()) return failed();
        }
    }

    // Eccentricities: first the nodes that all their element ends offset
    // alike, then the rows.
    if (eccentricities) {
        banner("  Checking For SurPlus Eccs ....        ", -1.0);
        const RealView tcoord = m.array(arr::TCOORD);
        const IntArray mnpex = m.array(arr::MNPEX);
        const IntArray mnpc = m.array(arr::MNPC);
        const IntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
        const IntArray melex = m.array(arr::MELEX);
        const IntArray melnp = m.array(arr::MELNP);
        const IntArray mnelnp = m.array(arr::MNELNP);
        const RealView ecc = m.array(arr::ECC);
        const IntArray melecc = m.array(arr::MELECC);
        const IntArray mexecc = m.array(arr::MEXECC);
        if (!m.ok()) return failed();
        Repair_Ecc(nnp, tcoord, mnpex, mnpc, mpmnpc, melex, melnp, mnelnp, mxelnp, ecc, melecc, mexecc, 9, lpu, st);
        banner("  Shrinking Eccentr.   within tol :", kTolerance);
        if (necc > 0) {
            zeros.assign(static_cast<std::size_t>(necc), 0);
            std::int64_t n = necc;
            ShriPrp01(ecc, 9, n, kTolerance, nwmnpc, melecc, IntArray(zeros), mexecc, mark, map, lpu, st);
            if (st != 0) {
                release();
                return failed();
            }
            m.put(prm::NECC, n);
            if (!m.ok()) return failed();
        }
    }

    // Local axes: the axis references of the elements; a spring to ground
    // names a transformation in the same word, which stays as it is.
    if (axes) {
        banner("  Shrinking Local_Coor within tol :", kTolerance);
        if (nlc > 0) {
            const RealView zloc = m.array(arr::ZLOC);
            const IntArray melloc = m.array(arr::MELLOC);
            const IntArray meltyp = m.array(arr::MELTYP);
            const IntArray mexloc = m.array(arr::MEXLOC);
            if (!m.ok()) return failed();
            require_elements("ShriPrp00", nel, std::min(ssize_of(melloc), ssize_of(meltyp)));
            std::vector<Word> refs;
            refs.reserve(static_cast<std::size_t>(nel));
            for (std::int64_t e = 1; e <= nel; ++e)
                if (iw_at(meltyp, e) != 18) refs.push_back(iw_at(melloc, e));
            zeros.assign(static_cast<std::size_t>(nlc), 0);
            std::int64_t n = nlc;
            ShriPrp01(zloc, 3, n, kTolerance, static_cast<std::int64_t>(refs.size()), IntArray(refs), IntArray(zeros),
                      mexloc, mark, map, lpu, st);
            if (st != 0) {
                release();
                return failed();
            }
            std::size_t k = 0;
            for (std::int64_t e = 1; e <= nel; ++e)
                if (iw_at(meltyp, e) != 18) iw_at(melloc, e) = refs[k++];
            m.put(prm::NLC, n);
            if (!m.ok()) return failed();
        }
    }

    release();
    if (!m.ok()) return failed();
}

}  // namespace korvane
