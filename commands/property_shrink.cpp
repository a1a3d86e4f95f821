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
#include "datastore/model_codes.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/load_conversion.h"
#include "workers/row_shrink.h"

namespace korvane {
namespace {

constexpr double kTolerance = 1.0e-6;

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

void Repair_Ecc(const NodeArrays& node_view, const ElementArrays& element_view, const NodeElements& node_elements,
                ConstIntArray /*mexecc*/, std::int64_t nwecc, int lpu, int& /*ierr*/) {
    std::int64_t nnp = node_view.nnp;
    const RealView tcoord = node_view.tcoord;
    const ConstRealView ecc = element_view.ecc;
    const ConstIntArray mnpex = node_view.mnpex;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray melex = element_view.melex;
    const ConstIntArray melnp = node_elements.melnp;
    const ConstIntArray mnelnp = node_elements.mnelnp;
    const std::int64_t mxelnp = node_elements.mxelnp;
    const IntArray melecc = element_view.melecc;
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

namespace {

// One run of run_property_shrink: the counts, the marks and the map shared by the
// tables it shrinks. Each step returns false after a failure; the caller
// writes the routine line.
struct PropertyShrink {
    PropertyShrink(const Model& m_, int lpu_, int& st_) : m(m_), lpu(lpu_), st(st_) {}

    const Model& m;
    Scratch scratch{m};  // MSKPNP (the marks), MSCRA (the map); freed on every way out
    int lpu;
    int& st;
    std::int64_t nel = 0, nge = 0, nma = 0, necc = 0, nlc = 0, mxgepr = 0, mxmapr = 0, nwmnpc = 0, mxelnp = 0,
                 nnp = 0, npile = 0;
    IntArray mark{}, map{};
    std::vector<Word> zeros{};

    void release() { scratch.release(); }
    bool materials(RealView recs, ConstIntArray mfirst, ConstIntArray mlast);
    bool geometries();
    bool eccentricities();
    bool axes();
};

// Materials: a material named by a soil layer keeps its row (the pile step
// finds it by its id); the words of the reference materials (internal
// material numbers) follow the map.
bool PropertyShrink::materials(RealView recs, ConstIntArray mfirst, ConstIntArray mlast) {
    banner("  Shrinking Materials  within tol :", kTolerance);
    if (nma <= 0) return true;
    const RealView tmapa = m.writable(arr::TMAPA);
    const IntArray melmat = m.writable(arr::MELMAT);
    const IntArray matyp = m.writable(arr::MATYP);
    const IntArray mexmat = m.writable(arr::MEXMAT);
    if (!m.ok()) return false;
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
    shrink_table_rows({tmapa, mxmapr, matyp, mexmat}, n, kTolerance, nel, melmat, {mark, map}, lpu, st, keep);
    if (st != 0) {
        release();
        return false;
    }
    if (n < nma) {
        const std::int64_t words = std::min<std::int64_t>(mxmapr, 6);
        for (std::int64_t k = 1; k <= n; ++k) {
            if (iw_at(matyp, k) != mat::kReference) continue;
            for (std::int64_t w = 1; w <= words; ++w) {
                const std::int64_t at = mxmapr * (k - 1) + w;
                const double v = std::round(tmapa[at]);
                if (v >= 1.0 && v <= static_cast<double>(nma))
                    tmapa.set(at, static_cast<double>(iw_at(map, static_cast<std::int64_t>(v))));
            }
        }
    }
    m.put(prm::NMA, n);
    return m.ok();
}

// Geometries, with their surface rows when the model has them: a geometry
// merges only with one of the same surface.
bool PropertyShrink::geometries() {
    banner("  Shrinking Geometries within tol :", kTolerance);
    if (nge <= 0) return true;
    const RealView tcrgeo = m.writable(arr::TCRGEO);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const IntArray mgetyp = m.writable(arr::MGETYP);
    const IntArray mexgeo = m.writable(arr::MEXGEO);
    if (!m.ok()) return false;
    const bool surfaces = m.booked(arr::MSUTYP) && m.booked(arr::TSUGEO) && m.length(arr::MSUTYP) >= nge &&
                          m.length(arr::TSUGEO) >= nge * mxgepr;
    std::int64_t n = nge;
    if (!surfaces) {
        shrink_table_rows({tcrgeo, mxgepr, mgetyp, mexgeo}, n, kTolerance, nel, melgeo, {mark, map}, lpu, st);
    } else {
        const IntArray msutyp = m.writable(arr::MSUTYP);
        const RealView tsugeo = m.writable(arr::TSUGEO);
        if (!m.ok()) return false;
        require_elements("ShriPrp00", nge, std::min(ssize_of(mgetyp), ssize_of(mexgeo)));
        require_elements("ShriPrp00", nel, ssize_of(melgeo));
        const std::pair<RealView, std::int64_t> tables[] = {{tcrgeo, mxgepr}, {tsugeo, mxgepr}};
        const ConstIntArray keys[] = {mgetyp, msutyp};
        mark_equal_rows(tables, keys, nge, kTolerance, mark);
        if (any_marked(mark, nge)) {
            renumber_row_references(melgeo, nel, nge, mark, map, lpu, st);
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
        return false;
    }
    m.put(prm::NGE, n);
    return m.ok();
}

// Eccentricities: first the nodes that all their element ends offset
// alike, then the rows.
bool PropertyShrink::eccentricities() {
    banner("  Checking For SurPlus Eccs ....        ", -1.0);
    const RealView tcoord = m.writable(arr::TCOORD);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mpmnpc = m.writable(arr::MPMNPC, nel + 1);
    const IntArray melex = m.writable(arr::MELEX);
    const IntArray melnp = m.writable(arr::MELNP);
    const IntArray mnelnp = m.writable(arr::MNELNP);
    const RealView ecc = m.writable(arr::ECC);
    const IntArray melecc = m.writable(arr::MELECC);
    const IntArray mexecc = m.writable(arr::MEXECC);
    if (!m.ok()) return false;
    Repair_Ecc({.nnp = nnp, .mnpex = mnpex, .tcoord = tcoord},
               {.melex = melex, .mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .ecc = ecc}, {mxelnp, mnelnp, melnp},
               mexecc, 9, lpu, st);
    banner("  Shrinking Eccentr.   within tol :", kTolerance);
    if (necc <= 0) return true;
    zeros.assign(static_cast<std::size_t>(necc), 0);
    std::int64_t n = necc;
    shrink_table_rows({ecc, 9, IntArray(zeros), mexecc}, n, kTolerance, nwmnpc, melecc, {mark, map}, lpu, st);
    if (st != 0) {
        release();
        return false;
    }
    m.put(prm::NECC, n);
    return m.ok();
}

// Local axes: the axis references of the elements; a spring to ground
// names a transformation in the same word, which stays as it is.
bool PropertyShrink::axes() {
    banner("  Shrinking Local_Coor within tol :", kTolerance);
    if (nlc <= 0) return true;
    const RealView zloc = m.writable(arr::ZLOC);
    const IntArray melloc = m.writable(arr::MELLOC);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const IntArray mexloc = m.writable(arr::MEXLOC);
    if (!m.ok()) return false;
    require_elements("ShriPrp00", nel, std::min(ssize_of(melloc), ssize_of(meltyp)));
    std::vector<Word> refs;
    refs.reserve(static_cast<std::size_t>(nel));
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(meltyp, e) != elt::kSpringToGround) refs.push_back(iw_at(melloc, e));
    zeros.assign(static_cast<std::size_t>(nlc), 0);
    std::int64_t n = nlc;
    shrink_table_rows({zloc, 3, IntArray(zeros), mexloc}, n, kTolerance, static_cast<std::int64_t>(refs.size()),
                      IntArray(refs), {mark, map}, lpu, st);
    if (st != 0) {
        release();
        return false;
    }
    std::size_t k = 0;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(meltyp, e) != elt::kSpringToGround) iw_at(melloc, e) = refs[k++];
    m.put(prm::NLC, n);
    return m.ok();
}

}  // namespace

void run_property_shrink(IntArray iw, ConstRealView /*rw*/, RealView recs, ConstIntArray mfirst, ConstIntArray mlast,
                         int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "ShriPrp00", ierr); };
    const std::int64_t ishrpr = m.count(prm::ISHRPR);
    if (!m.ok()) return failed();
    const bool materials = ishrpr == 2 || ishrpr == 10, geometries = ishrpr == 3 || ishrpr == 10,
               eccentricities = ishrpr == 4 || ishrpr == 10, axes = ishrpr == 5 || ishrpr == 10;
    if (!materials && !geometries && !eccentricities && !axes) return;
    const auto count = [&](Param p) { return std::max<std::int64_t>(m.count(p), 0); };
    PropertyShrink s(m, lpu, st);
    s.nel = count(prm::NEL);
    s.nge = count(prm::NGE);
    s.nma = count(prm::NMA);
    s.necc = count(prm::NECC);
    s.nlc = count(prm::NLC);
    s.mxgepr = count(prm::MXGEPR);
    s.mxmapr = count(prm::MXMAPR);
    s.nwmnpc = count(prm::NWMNPC);
    s.mxelnp = count(prm::MXELNP);
    s.nnp = count(prm::NNP);
    s.npile = m.count(prm::NPILE);
    if (!m.ok()) return failed();

    // The marks and the map, each as long as all the tables together.
    const std::int64_t length = std::max<std::int64_t>(s.nge + s.nma + s.necc + s.nlc + s.nwmnpc, 1);
    if (m.booked(arr::MSCRA)) m.release(arr::MSCRA);
    if (m.booked(arr::MSKPNP)) m.release(arr::MSKPNP);
    s.scratch.book(arr::MSKPNP, length);
    s.scratch.book(arr::MSCRA, length);
    if (!m.ok()) return failed();
    s.mark = m.writable(arr::MSKPNP);
    s.map = m.writable(arr::MSCRA);
    if (!m.ok()) return failed();

    if (materials && !s.materials(recs, mfirst, mlast)) return failed();
    if (geometries && !s.geometries()) return failed();
    if (eccentricities && !s.eccentricities()) return failed();
    if (axes && !s.axes()) return failed();

    s.release();
    if (!m.ok()) return failed();
}

}  // namespace korvane
