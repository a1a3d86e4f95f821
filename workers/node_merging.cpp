#include "workers/node_merging.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

constexpr std::string_view kDashes = " ---------------------------------------";

}  // namespace

void Mrg_MergNP(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr, std::int64_t first_merged) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nge = m.count(prm::NGE);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const std::int64_t mxgepr = m.count(prm::MXGEPR);
    const std::int64_t itmerg = m.count(prm::ITMERG);
    if (!m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    double tol = 0.0;
    if (itmerg > 0) {
        tol = static_cast<double>(itmerg) / 1'000'000.0;
    } else {
        const ConstIntArray mgetyp = m.array(arr::MGETYP);
        const ConstRealView tcrgeo = m.array(arr::TCRGEO);
        const double d = MINDIM(mgetyp, tcrgeo, nge, mxgepr);
        if (!m.ok() || d < 0.0) return fail_set(lpu, "Mrg_MergNP", ierr);
        // No pipe, profile, box or plate to measure by: the finest tolerance
        // a TOLMERGE record can give (one millionth).
        tol = d >= 1e20 ? 1e-6 : d / 100.0;
    }
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, kDashes);
    fmt::LineBuilder().text("  Merging Nodes with dist <").f(tol, 7, 4).write(kTerminalOut);
    unit_write_line(kTerminalOut, kDashes);
    unit_write_line(kTerminalOut, "");
    if (nnp < 1) return;

    Scratch scratch(m);
    const IntArray iskip = scratch.book(arr::MNSKIP, nnp);
    const RealView tscra = scratch.book(arr::TSCRA, std::max<std::int64_t>(nnp * nldcs * 6, 1));
    if (!m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    auto release = [&]() {
        scratch.release();
        return m.ok();
    };
    int s = 0;
    MKSKIP(m.array(arr::TCOORD), 1, nnp, tol, iskip, lpu, s);
    if (s != 0 || !m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    // A target is always the lowest of its coincident nodes (never skipped
    // itself), so keeping the nodes below FIRST_MERGED leaves the map whole.
    for (std::int64_t j = 1; j < std::min(first_merged, nnp + 1); ++j) iw_at(iskip, j) = 0;
    const std::int64_t k = NZEROS(iskip, nnp);
    if (k == nnp) {
        unit_write_line(kTerminalOut, kDashes);
        unit_write_line(kTerminalOut, "  No merged nodes. ");
        unit_write_line(kTerminalOut, kDashes);
        if (!release()) return fail_set(lpu, "Mrg_MergNP", ierr);
        return;
    }
    const IntArray mnpex = m.writable(arr::MNPEX);
    if (!m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    unit_write_line(lpu, kDashes);
    fmt::LineBuilder().text(" Size before merge       : ").i(nnp, 10).write(lpu);
    fmt::LineBuilder().text(" New size whole model    : ").i(k, 10).write(lpu);
    unit_write_line(lpu, " ");
    unit_write_line(lpu, "      Node       is merged with ");
    for (std::int64_t j = 1; j <= nnp; ++j) {
        const Word t = iw_at(iskip, j);
        if (t <= 0) continue;
        fmt::LineBuilder().i(iw_at(mnpex, j), 10).x(6).i(iw_at(mnpex, t), 10).write(lpu);
    }
    unit_write_line(lpu, kDashes);
    unit_write_line(kTerminalOut, kDashes);
    fmt::LineBuilder().text("  Size before merge       : ").i(nnp, 10).write(kTerminalOut);
    fmt::LineBuilder().text("  New size whole model    : ").i(k, 10).write(kTerminalOut);
    unit_write_line(kTerminalOut, kDashes);

    std::int64_t nnew = 0;
    const IntArray mnpmrg = m.writable(arr::MNPMRG);
    UPDNPC(m.writable(arr::MNPC), m.array(arr::MPMNPC), nel, nnp, iskip, mnpmrg, lpu, s);
    UPNORE(m.writable(arr::TCOORD), 3, nnp, iskip, nnew, lpu, s);
    sum_merged_node_rows(m.writable(arr::TNMASS), 6, nnp, iskip, nnew, lpu, s);
    UPNOIN(mnpex, 1, nnp, iskip, nnew, lpu, s);
    UPNOIN(m.writable(arr::NBOUN), 6, nnp, iskip, nnew, lpu, s);
    if (s != 0 || !m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    if (nldcs > 0) {
        UpdLoa(k, nnp, nldcs, mnpmrg, tscra, m.writable(arr::CONLOA), lpu, s);
        if (s != 0 || !m.ok()) return fail_set(lpu, "Mrg_MergNP", ierr);
    }
    m.put(prm::NNP, k);
    if (!m.ok() || !release()) return fail_set(lpu, "Mrg_MergNP", ierr);
}

}  // namespace korvane
