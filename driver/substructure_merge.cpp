#include "driver/substructure_merge.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "datastore/node_merge.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "driver/file_dialogue.h"
#include "modelin/refusal_lines.h"
#include "workers/node_merging.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {
namespace {

constexpr std::int64_t kIcfileLine = 256;
constexpr std::int64_t kMsubstWords = 2000;

// The counts a sub-model adds to its parent.
constexpr Param kSummed[] = {prm::NNP,    prm::NEL,    prm::NBEAM,  prm::NMA,    prm::NGE,
                             prm::NLC,    prm::NTRANS, prm::NECC,   prm::MXELNP, prm::NWMNPC,
                             prm::NLDCS,  prm::MXLDCX, prm::NELLOA, prm::NNPLOA, prm::NELGRP,
                             prm::NwMEGR, prm::NwMMGRUP};

// The position of COUNT in kSummed.
std::size_t summed_at(Param count) {
    for (std::size_t k = 0; k < std::size(kSummed); ++k)
        if (kSummed[k].name() == count.name()) return k;
    return std::size(kSummed);
}

// The parent's counts before a sub-model is added, kept in the sub-model.
struct Offset {
    Param acc;
    Param count;
};
constexpr Offset kOffsets[] = {{prm::NNPACC, prm::NNP},    {prm::NMAACC, prm::NMA},
                               {prm::NGEACC, prm::NGE},    {prm::NLCACC, prm::NLC},
                               {prm::NTRACC, prm::NTRANS}, {prm::NECACC, prm::NECC},
                               {prm::NELACC, prm::NEL},    {prm::NGRPACC, prm::NELGRP}};

// Arrays appended whole (their used part), with the count that gives the
// used part and the words per row of it.
struct Appended {
    ArrayName array;
    Param count;
    std::int64_t per;               // elements per counted item (0: see `width`)
    const Param* width = nullptr;   // a row width from MSTRU
    std::int64_t extra = 0;         // elements beyond count x per (pointer lists)
};
// clang-format off
constexpr Appended kAppendFirst[] = {
    {arr::MNPEX, prm::NNP, 1},      {arr::MELEX, prm::NEL, 1},       {arr::MELTYP, prm::NEL, 1},
    {arr::MELFIX, prm::NWMNPC, 1},  {arr::MELFLD, prm::NEL, 1},      {arr::MPMNPC, prm::NEL, 1, nullptr, 1},
    {arr::NBOUN, prm::NNP, 6},      {arr::MEXECC, prm::NECC, 1},     {arr::MEXGEO, prm::NGE, 1},
    {arr::MGETYP, prm::NGE, 1},     {arr::MEXMAT, prm::NMA, 1},      {arr::MATYP, prm::NMA, 1},
    {arr::MEXLOC, prm::NLC, 1},     {arr::MEXTRA, prm::NTRANS, 1},   {arr::MEXIMP, prm::NIMPG, 1},
    {arr::TCOORD, prm::NNP, 3},     {arr::TCRGEO, prm::NGE, 0, &prm::MXGEPR},
    {arr::ZLOC, prm::NLC, 3},       {arr::ECC, prm::NECC, 9},        {arr::TMAPA, prm::NMA, 0, &prm::MXMAPR},
    {arr::TNMASS, prm::NNP, 6},     {arr::ADMA, prm::NEL, 0, &prm::MXADPR},
    {arr::X_ELMASS, prm::NEL, 1},   {arr::TIMPER, prm::NIMPG, 5},    {arr::RNTRAN, prm::NTRANS, 9}};
constexpr Appended kAppendGroups[] = {{arr::ICEGR, prm::NELGRP, 0, &prm::MXICEGPR},
                                      {arr::MPMEGR, prm::NELGRP, 1, nullptr, 1},
                                      {arr::MPMGRP, prm::NELGRP, 1, nullptr, 1},
                                      {arr::MMGRUP, prm::NwMMGRUP, 1}};
constexpr Appended kAppendShifted[] = {{arr::MELMAT, prm::NEL, 1},    {arr::MELLOC, prm::NEL, 1},
                                       {arr::MELGEO, prm::NEL, 1},    {arr::MNPC, prm::NWMNPC, 1},
                                       {arr::MELECC, prm::NWMNPC, 1}, {arr::MEGR, prm::NwMEGR, 1}};

constexpr ArrayName kPrepared[] = {
    arr::MNPEX,  arr::MELEX,  arr::MELTYP, arr::MELMAT, arr::MELLOC,   arr::MELGEO, arr::MNPC,
    arr::MELECC, arr::MELFIX, arr::MELFLD, arr::MPMNPC, arr::NBOUN,    arr::MEXECC, arr::MEXGEO,
    arr::MGETYP, arr::MEXMAT, arr::MATYP,  arr::MEXLOC, arr::MEXTRA,   arr::MEXIMP, arr::TCOORD,
    arr::TCRGEO, arr::ZLOC,   arr::ECC,    arr::TMAPA,  arr::TNMASS,   arr::ADMA,   arr::X_ELMASS,
    arr::TIMPER, arr::RNTRAN, arr::MEGR,   arr::MPMEGR, arr::MMGRUP,   arr::MPMGRP, arr::ICEGR};
constexpr ArrayName kZeroed[] = {arr::MEXLOA, arr::CONLOA, arr::DISLOA, arr::VOLMLO, arr::SURLOA};
// clang-format on

// Appends the used part of the array of the sub-model (an empty sub-model,
// or an empty pointer list, adds nothing).
bool append(const Model& sub, IntArray iw, const Appended& a, int lpu) {
    const std::int64_t count = sub.count(a.count);
    if (!sub.ok()) return false;
    std::int64_t per = a.per;
    if (per == 0 && a.width != nullptr) per = sub.count(*a.width);
    std::int64_t used = count > 0 ? count * per + a.extra : 0;
    const std::int64_t len = sub.length(a.array);
    if (!sub.ok()) return false;
    if (used > len) {
        fmt::LineBuilder().text("   Sub-model array shorter than its count: ").text(a.array.name).write(lpu);
        return false;
    }
    int s = 0;
    ArCat(sub.iw(), iw, a.array, len - used, lpu, s);
    return s == 0;
}

// Geometry rows, behind the rows of the sub-models before: a narrower
// sub-model row is widened to the parent's row, the rest of the row zero.
bool append_geometries(const ModelReader& sub, const Model& par, int lpu) {
    const std::int64_t nge = sub.count(prm::NGE);
    const std::int64_t ws = sub.count(prm::MXGEPR);
    const std::int64_t wp = par.count(prm::MXGEPR);
    const std::int64_t acc = sub.count(prm::NGEACC);
    if (!sub.ok() || !par.ok()) return false;
    if (nge <= 0) return true;
    const ConstRealView from = sub.array(arr::TCRGEO);
    const RealView to = par.writable(arr::TCRGEO);
    if (!sub.ok() || !par.ok() || from.size() < nge * ws || to.size() < (acc + nge) * wp || ws > wp) {
        unit_write_line(lpu, "   Geometry rows do not fit the merged model");
        return false;
    }
    for (std::int64_t g = 1; g <= nge; ++g)
        for (std::int64_t k = 1; k <= wp; ++k)
            to.set((acc + g - 1) * wp + k, k <= ws ? from[(g - 1) * ws + k] : 0.0);
    return true;
}

// Id -> first item with it (end marks and 0 are not ids).
std::unordered_map<Word, std::int64_t> id_index(ConstIntArray ids, std::int64_t n) {
    std::unordered_map<Word, std::int64_t> index;
    index.reserve(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)));
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word id = iw_at(ids, i);
        if (id == kArCatEndMark) continue;
        index.emplace(id, i);
    }
    return index;
}

// The parent's load cases by external case number: the used cases stand
// before the first 0 of MEXLOA; a number not there takes the next free case.
class CaseIndex {
public:
    CaseIndex(IntArray mexloap, std::int64_t nlcp) : mexloa_(mexloap), nlcp_(nlcp) {
        while (used_ < nlcp_ && iw_at(mexloa_, used_ + 1) != 0) {
            index_.emplace(iw_at(mexloa_, used_ + 1), used_ + 1);
            ++used_;
        }
    }
    // The case of EXT (found or added); 0 when there is no room.
    std::int64_t find_or_add(Word ext) {
        if (const auto it = index_.find(ext); it != index_.end()) return it->second;
        if (used_ >= nlcp_) return 0;
        ++used_;
        iw_at(mexloa_, used_) = ext;
        index_.emplace(ext, used_);
        return used_;
    }

private:
    IntArray mexloa_;
    std::int64_t nlcp_;
    std::int64_t used_ = 0;
    std::unordered_map<Word, std::int64_t> index_;
};

double abs_sum(ConstRealView v, std::int64_t b, int n) {
    double s = 0.0;
    for (int k = 1; k <= n; ++k) s += std::fabs(v[b + k]);
    return s;
}

}  // namespace

// ---- Small routines ----

void MRG_SHIFTLOC(std::int64_t nel, std::int64_t nlcacc, std::int64_t ntracc, IntArray melloc,
                  ConstIntArray meltyp, int lpu, int& ierr) {
    if (nel <= 0) return;
    if (nel > static_cast<std::int64_t>(melloc.size()) || nel > static_cast<std::int64_t>(meltyp.size())) {
        fail(lpu, "MRG_SHIFTLOC", ierr);
        return;
    }
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t v = iw_at(melloc, e);
        if (v <= 0) continue;
        const Word t = iw_at(meltyp, e);
        const std::int64_t s = v + (t == elt::kSpringToGround || t == elt::kGroundSpring48 ? ntracc : nlcacc);
        if (s > std::numeric_limits<Word>::max()) {
            fail(lpu, "MRG_SHIFTLOC", ierr);
            return;
        }
        iw_at(melloc, e) = static_cast<Word>(s);
    }
}

void MRG_UpdMref(std::int64_t nma, RealView tmapa, std::int64_t mxmapr, ConstIntArray matyp,
                 std::int64_t nmaacc, int lpu, int& ierr) {
    if (nma <= 0 || nmaacc == 0) return;
    if (nma > static_cast<std::int64_t>(matyp.size()) || tmapa.size() < nma * mxmapr || mxmapr < 6) {
        fail(lpu, "MRG_UpdMref", ierr);
        return;
    }
    for (std::int64_t m = 1; m <= nma; ++m) {
        if (iw_at(matyp, m) != mat::kReference) continue;
        for (std::int64_t k = 1; k <= 6; ++k) {
            const std::int64_t at = (m - 1) * mxmapr + k;
            const double r = std::round(tmapa[at]);
            if (r >= 1.0) tmapa.set(at, r + static_cast<double>(nmaacc));
        }
    }
}

void JNPLST(IntArray p, std::int64_t m) {
    m = std::min<std::int64_t>(m, static_cast<std::int64_t>(p.size()) - 1);
    std::int64_t i = 0;
    for (std::int64_t j = 1; j <= m; ++j) {
        const std::int64_t pj = iw_at(p, j);
        const std::int64_t pn = iw_at(p, j + 1);
        if (pn > 0 && !(pj >= 2 && pn == 1)) {
            ++i;
            iw_at(p, i + 1) = static_cast<Word>(pn - pj + iw_at(p, i));
        }
    }
}

void Pro_Sub_Stru(ConstRealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t n,
                  IntArray msubst, RealView tsubst, int lpu, int& ierr) {
    auto head = [&]() {
        fail_set(lpu, "Pro_Sub_Stru", ierr);
        star_head(lpu, "SUB_STRU");
    };
    if (n > static_cast<std::int64_t>(msubst.size()) || tsubst.size() < 12 * n) {
        head();
        fmt::LineBuilder().text("   Too many SUB_STRU records     : ").i(n, 10).write(lpu);
        return;
    }
    for (std::int64_t k = 1; k <= n; ++k) iw_at(msubst, k) = 0;
    for (std::int64_t k = 1; k <= 12 * n; ++k) tsubst.set(k, 0.0);
    int id = 0;
    int st = 0;
    GTIDEN(RecordId("SUB_STRU").name(), id, lpu, st);
    if (st != 0 || id <= 0) return head();
    std::int64_t ipos = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        NXTREC(id, mfirst, mlast, recs, ipos);
        if (ipos <= 0) break;
        const std::int64_t nv = record_count(recs, ipos);
        if (nv < 1 || (nv >= 2 && nv <= 9)) {
            head();
            fmt::LineBuilder().text("   Too few parameters given      : ").i(nv, 10).write(lpu);
            return;
        }
        int s = 0;
        if (!record_int(recs[ipos + 2], s)) s = 0;
        iw_at(msubst, k) = s;
        const std::int64_t b = 12 * (k - 1);
        if (nv == 1) {
            tsubst.set(b + 1, 1.0);
            tsubst.set(b + 5, 1.0);
            tsubst.set(b + 9, 1.0);
            continue;
        }
        double r[3][3];
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) r[row][col] = recs[ipos + 3 + 3 * row + col];
        bool zero = false;
        for (int col = 0; col < 3; ++col) {
            const double len = std::sqrt(r[0][col] * r[0][col] + r[1][col] * r[1][col] + r[2][col] * r[2][col]);
            if (len == 0.0) {
                zero = true;
                continue;
            }
            for (auto& row : r) row[col] /= len;
        }
        if (zero) {
            head();
            unit_write_line(lpu, "   Zero row(s) in trans_matix           ");
            for (auto& row : r) fmt::LineBuilder().x(10).f(row[0], 15, 3).f(row[1], 15, 3).f(row[2], 15, 3).write(lpu);
            return;
        }
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) tsubst.set(b + 1 + 3 * col + row, r[row][col]);
        if (nv >= 13)
            for (int c = 0; c < 3; ++c) tsubst.set(b + 10 + c, recs[ipos + 12 + c]);
    }
}

// ---- Loads ----

void mrg_load(const MergedLoads& parent, IntArray mexloap, const MergedLoads& sub, ConstIntArray mexloas, int lpu,
              int& ierr) {
    const std::int64_t nitemp = parent.nitem, nlcp = parent.nlc, nitems = sub.nitem, nlcs = sub.nlc;
    const RealView loadp = parent.loads;
    const ConstRealView loads = sub.loads;
    const ConstIntArray idsp = parent.ids;
    const ConstIntArray idss = sub.ids;
    if (nlcs <= 0 || nitems <= 0) return;
    if (loadp.size() < 6 * nitemp * nlcp || loads.size() < 6 * nitems * nlcs ||
        static_cast<std::int64_t>(mexloap.size()) < nlcp || static_cast<std::int64_t>(mexloas.size()) < nlcs ||
        static_cast<std::int64_t>(idsp.size()) < nitemp || static_cast<std::int64_t>(idss.size()) < nitems) {
        fail_set(lpu, "mrg_load", ierr);
        unit_write_line(lpu, "   Load arrays shorter than their counts");
        return;
    }
    const auto index = id_index(idsp, nitemp);
    CaseIndex cases(mexloap, nlcp);
    const bool kinds = ssize_of(parent.kinds) >= nitemp * nlcp && ssize_of(sub.kinds) >= nitems * nlcs;
    for (std::int64_t c = 1; c <= nlcs; ++c) {
        const std::int64_t cp = cases.find_or_add(iw_at(mexloas, c));
        if (cp == 0) {
            fail_set(lpu, "mrg_load", ierr);
            fmt::LineBuilder().text("   Exceeding total number of loadcases: ").i(c, 10).write(lpu);
            return;
        }
        for (std::int64_t j = 1; j <= nitems; ++j) {
            const std::int64_t bs = 6 * ((c - 1) * nitems + j - 1);
            if (!(abs_sum(loads, bs, 6) >= 1e-20)) continue;
            const auto it = index.find(iw_at(idss, j));
            if (it == index.end()) {
                fail_set(lpu, "mrg_load", ierr);
                fmt::LineBuilder().text("   Elem/Node ID       in main system : ").i(iw_at(idss, j), 10).write(lpu);
                return;
            }
            const std::int64_t bp = 6 * ((cp - 1) * nitemp + it->second - 1);
            for (int k = 1; k <= 6; ++k) loadp.set(bp + k, loadp[bp + k] + loads[bs + k]);
            if (kinds)
                iw_at(parent.kinds, (cp - 1) * nitemp + it->second) = iw_at(sub.kinds, (c - 1) * nitems + j);
        }
    }
}

void merge_volume_loads(std::int64_t nlcp, RealView volmlop, IntArray mexloap, std::int64_t nlcs,
                        ConstRealView volmlos, ConstIntArray mexloas, int lpu, int& ierr) {
    if (nlcs <= 0) return;
    if (volmlop.size() < 3 * nlcp || volmlos.size() < 3 * nlcs ||
        static_cast<std::int64_t>(mexloap.size()) < nlcp || static_cast<std::int64_t>(mexloas.size()) < nlcs) {
        fail_set(lpu, "mrg_load2", ierr);
        unit_write_line(lpu, "   Load arrays shorter than their counts");
        return;
    }
    CaseIndex cases(mexloap, nlcp);
    for (std::int64_t c = 1; c <= nlcs; ++c) {
        if (!(abs_sum(volmlos, 3 * (c - 1), 3) >= 1e-20)) continue;
        const std::int64_t cp = cases.find_or_add(iw_at(mexloas, c));
        if (cp == 0) {
            fail_set(lpu, "mrg_load2", ierr);
            fmt::LineBuilder().text("   Exceeding total number of loadcases: ").i(c, 10).write(lpu);
            return;
        }
        for (int k = 1; k <= 3; ++k) volmlop.set(3 * (cp - 1) + k, volmlos[3 * (c - 1) + k]);
    }
}

// ---- The per-sub-model work ----

void merge_one_sub_model(IntArray subiw, IntArray iw, int mode, int lpu, int& ierr) {
    int pst = 0;
    int sst = 0;
    const Model par(iw, lpu, pst);
    const Model sub(subiw, lpu, sst);
    int s = 0;
    if (mode == 1) {
        std::vector<std::int64_t> before;
        for (const Param p : kSummed) before.push_back(par.count(p));
        const std::int64_t grpbefore = par.count(prm::MXGRUP);
        const std::int64_t nwmpbefore = par.count(prm::NwMPMNPC);
        const std::int64_t mxgepr = std::max(par.count(prm::MXGEPR), sub.count(prm::MXGEPR));
        if (!par.ok() || !sub.ok()) return fail_set(lpu, "mrg200", ierr);
        par.put(prm::MXGEPR, mxgepr);
        par.put(prm::NwMPMNPC, nwmpbefore + sub.count(prm::NEL) + 1);
        for (std::size_t k = 0; k < std::size(kSummed); ++k) par.put(kSummed[k], before[k] + sub.count(kSummed[k]));
        par.put(prm::MXGRUP, grpbefore + sub.count(prm::NELGRP) + 1);
        par.put(prm::NWMPPD, 1);
        for (const Offset& o : kOffsets) sub.put(o.acc, before[summed_at(o.count)]);
        sub.put(prm::MXGRUP, before[summed_at(prm::NELGRP)]);
        if (!par.ok() || !sub.ok()) return fail_set(lpu, "mrg200", ierr);
        return;
    }
    if (mode == 2) {
        for (const ArrayName& a : kPrepared) {
            if (par.length(a) < 1) continue;
            ArCatIni(iw, a, lpu, s);
        }
        for (const ArrayName& a : kZeroed) par.clear(a);
        if (s != 0 || !par.ok()) return fail_set(lpu, "mrg200", ierr);
        return;
    }
    if (mode != 3) return fail_set(lpu, "mrg200", ierr);

    // 1. Reference materials point at the shifted materials.
    const std::int64_t nma = sub.count(prm::NMA);
    const std::int64_t mxmapr = sub.count(prm::MXMAPR);
    const std::int64_t nmaacc = sub.count(prm::NMAACC);
    if (!sub.ok()) return fail_set(lpu, "mrg200", ierr);
    if (nma > 0) {
        MRG_UpdMref(nma, sub.writable(arr::TMAPA), mxmapr, sub.array(arr::MATYP), nmaacc, lpu, s);
        if (s != 0 || !sub.ok()) return fail_set(lpu, "mrg200", ierr);
    }
    // 2., 3. The arrays taken as they are.
    for (const Appended& a : kAppendFirst) {
        if (a.array.slot == arr::TCRGEO.slot) {
            if (!append_geometries(sub, par, lpu)) return fail_set(lpu, "mrg200", ierr);
            continue;
        }
        if (!append(sub, iw, a, lpu)) return fail_set(lpu, "mrg200", ierr);
    }
    const std::int64_t nelgrp = sub.count(prm::NELGRP);
    if (nelgrp >= 1)
        for (const Appended& a : kAppendGroups)
            if (!append(sub, iw, a, lpu)) return fail_set(lpu, "mrg200", ierr);
    // 4. The internal numbers of the sub-model move behind the parent's.
    const std::int64_t nel = sub.count(prm::NEL);
    const std::int64_t nwmnpc = sub.count(prm::NWMNPC);
    const std::int64_t nwmegr = sub.count(prm::NwMEGR);
    const std::int64_t ngeacc = sub.count(prm::NGEACC);
    const std::int64_t nnpacc = sub.count(prm::NNPACC);
    const std::int64_t necacc = sub.count(prm::NECACC);
    const std::int64_t nelacc = sub.count(prm::NELACC);
    const std::int64_t nlcacc = sub.count(prm::NLCACC);
    const std::int64_t ntracc = sub.count(prm::NTRACC);
    if (!sub.ok()) return fail_set(lpu, "mrg200", ierr);
    MRG_SHIFTID(sub.writable(arr::MELMAT), nel, nmaacc, lpu, s);
    MRG_SHIFTID(sub.writable(arr::MELGEO), nel, ngeacc, lpu, s);
    MRG_SHIFTID(sub.writable(arr::MNPC), nwmnpc, nnpacc, lpu, s);
    MRG_SHIFTID(sub.writable(arr::MELECC), nwmnpc, necacc, lpu, s);
    if (nelgrp >= 1) MRG_SHIFTID(sub.writable(arr::MEGR), nwmegr, nelacc, lpu, s);
    MRG_SHIFTLOC(nel, nlcacc, ntracc, sub.writable(arr::MELLOC), sub.array(arr::MELTYP), lpu, s);
    if (s != 0 || !sub.ok()) return fail_set(lpu, "mrg200", ierr);
    // 5. The shifted arrays.
    for (const Appended& a : kAppendShifted) {
        if (a.array.slot == arr::MEGR.slot && nelgrp < 1) continue;
        if (!append(sub, iw, a, lpu)) return fail_set(lpu, "mrg200", ierr);
    }
    // 6. Loads, by external case number and id.
    const std::int64_t nlcs = sub.count(prm::NLDCS);
    const std::int64_t nlcp = par.count(prm::NLDCS);
    if (!sub.ok() || !par.ok()) return fail_set(lpu, "mrg200", ierr);
    if (nlcs > 0) {
        const std::int64_t nnps = sub.count(prm::NNP);
        const std::int64_t nnpp = par.count(prm::NNP);
        const std::int64_t nelp = par.count(prm::NEL);
        const IntArray mexloap = par.writable(arr::MEXLOA);
        const ConstIntArray mexloas = sub.array(arr::MEXLOA);
        mrg_load({nnpp, nlcp, par.writable(arr::CONLOA), par.array(arr::MNPEX)}, mexloap,
                 {nnps, nlcs, sub.writable(arr::CONLOA), sub.array(arr::MNPEX)}, mexloas, lpu, s);
        for (const RealArrayName& a : {arr::DISLOA, arr::SURLOA}) {
            if (s != 0) break;
            // The surface loads with their kinds, where both models have them.
            const bool kinds = a.slot == arr::SURLOA.slot && par.booked(arr::MLOTYP) && sub.booked(arr::MLOTYP);
            mrg_load({nelp, nlcp, par.writable(a), par.array(arr::MELEX), kinds ? par.writable(arr::MLOTYP) : IntArray()},
                     mexloap,
                     {nel, nlcs, sub.writable(a), sub.array(arr::MELEX), kinds ? sub.writable(arr::MLOTYP) : IntArray()},
                     mexloas, lpu, s);
        }
        if (s == 0)
            merge_volume_loads(nlcp, par.writable(arr::VOLMLO), mexloap, nlcs, sub.array(arr::VOLMLO), mexloas, lpu,
                               s);
        if (s != 0 || !sub.ok() || !par.ok()) return fail_set(lpu, "mrg200", ierr);
    }
}

// ---- Sub-model set-up ----

void take_parent_names_and_transform(IntArray iw, IntArray iwparent, int lpu, int& ierr) {
    int s = 0;
    ARCOPY(iwparent, iw, arr::ICFILE, "Diff", lpu, s);
    ARCOPY(iwparent, iw, arr::STRTRA, "Diff", lpu, s);
    if (s != 0) return fail_set(lpu, "Mrg_Ini1", ierr);
}

void unpack_sub_model_names_and_transform(ConstIntArray icfile, ConstRealView strtra, std::array<std::string, 10>& names,
                                          std::int64_t& next, const RecordStoreFill& store, int lpu, int& ierr) {
    const RealView recs = store.recs;
    int s = 0;
    for (std::size_t k = 0; k < 5; ++k) {
        names[k].assign(255, ' ');
        const auto line = icfile.subspan(k * kIcfileLine, kIcfileLine);
        INT2CH(names[k], line, kIcfileLine, lpu, s);
        names[k].resize(static_cast<std::size_t>(LENCHR(names[k])));
    }
    std::array<double, 12> values{};
    for (std::size_t k = 0; k < 12; ++k) values[k] = strtra[static_cast<std::int64_t>(k) + 1];
    const std::int64_t ncap = recs.size();
    PUTREC("STRUTRAN", values, 12, next, store, ncap, s);
    PUTREC("LOADTRAN", {}, 0, next, store, ncap, s);
    if (s != 0) return fail_set(lpu, "Mrg_Ini2", ierr);
    // The end mark, for a sub-model without any file to read.
    if (next + 1 <= ncap) {
        recs.set(next, 0.0);
        recs.set(next + 1, 0.0);
    }
}

void set_sub_model_id_offsets(IntArray iw, IntArray iwparent, int lpu, int& ierr) {
    int sst = 0;
    int pst = 0;
    const Model sub(iw, lpu, sst);
    const Model par(iwparent, lpu, pst);
    const std::int64_t idaddsub = par.count(prm::IDaddSub);
    const std::int64_t isutra = par.count(prm::ISUTRA);
    const ConstIntArray mnumb = sub.array(arr::MNUMB);
    if (!sub.ok() || !par.ok()) return fail_set(lpu, "Mrg_Ini3", ierr);
    auto given = [&](std::string_view keyword) {
        const int id = KEYIDX(keyword);
        return id > 0 && id <= static_cast<int>(mnumb.size()) && iw_at(mnumb, id) > 0;
    };
    const bool all = given("ID_ADD_A");
    static constexpr std::pair<Param, std::string_view> kOwn[] = {
        {prm::IDADDN, "ID_ADD_N"}, {prm::IDADDE, "ID_ADD_E"}, {prm::IDADDM, "ID_ADD_M"},
        {prm::IDADDG, "ID_ADD_G"}, {prm::IDADDX, "ID_ADD_X"}, {prm::IDADDL, "ID_ADD_L"}};
    for (const auto& [param, keyword] : kOwn) {
        const std::int64_t v = sub.count(param);
        // An offset counts only when this sub-model's own control file gave it.
        if ((all || given(keyword)) && v != 0) continue;
        sub.put(param, idaddsub);
    }
    sub.put(prm::IDaddGrp, idaddsub);
    sub.put(prm::ISUTRA, isutra);
    if (!sub.ok()) return fail_set(lpu, "Mrg_Ini3", ierr);
}

// ---- The two reader passes ----

void count_sub_models(IntArray iw, ConstRealView /*rw*/, const SubModelRun& run, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t mulsub = m.count(prm::MULSUB);
    const auto lto = static_cast<int>(m.count(prm::LTO));
    const auto lti = static_cast<int>(m.count(prm::LTI));
    const auto lru1 = static_cast<int>(m.count(prm::LRU1));
    const auto lru2 = static_cast<int>(m.count(prm::LRU2));
    const ConstIntArray mnumb = m.array(arr::MNUMB);
    if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);
    int s = 0;
    const std::int64_t n = GTNOCC(RecordId("SUB_STRU").name(), mnumb, lpu, s);
    if (s != 0) return fail_set(lpu, "Mrg000", ierr);
    if (n < 1) {
        refusal_text(lpu, "   MERGSTRU without SUB_STRU records");
        return fail_set(lpu, "Mrg000", ierr);
    }
    if (n > kMsubstWords) {
        fmt::LineBuilder().text("   Too many SUB_STRU records     : ").i(n, 10).write(lpu);
        return fail_set(lpu, "Mrg000", ierr);
    }
    m.put(prm::NSUBST, n);
    m.book(arr::MPSUB, n + 1, "SCRA");
    m.book(arr::TSUBST, 12 * n, "SCRA");
    m.book(arr::STRTRA, 12, "SCRA");
    if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);
    Pro_Sub_Stru(m.array(arr::SCRTCH), m.array(arr::MFIRST), m.array(arr::MLAST), n, m.writable(arr::MSUBST),
                 m.writable(arr::TSUBST), lpu, s);
    if (s != 0 || !m.ok()) return fail_set(lpu, "Mrg000", ierr);

    // Numbers used twice: the sub-models go by their index instead.
    bool by_index = false;
    {
        const ConstIntArray msubst = m.array(arr::MSUBST);
        std::vector<Word> nums(msubst.begin(), msubst.begin() + n);
        std::sort(nums.begin(), nums.end());
        by_index = std::adjacent_find(nums.begin(), nums.end()) != nums.end();
    }

    const std::int64_t lrwl = ARSPAC(iw) / 4;
    m.book(arr::RWL, lrwl, "SCRA");
    // The sub-models' work arrays lie in its words; it stays where it is
    // while they run (they book nothing in this work array).
    const IntArray rwl = m.words(arr::RWL);
    if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);
    iw_at(m.writable(arr::MPSUB), 1) = 1;
    PROMPT(lto, "                    Substru.  file  prefix  : ");
    std::string prefix;
    if (unit_read_line(lti, prefix) != 0) prefix.clear();
    prefix = std::string(trimmed(prefix.substr(0, std::min<std::size_t>(prefix.size(), 255))));

    for (std::int64_t k = 1; k <= n; ++k) {
        const std::int64_t snum = iw_at(m.array(arr::MSUBST), k);
        if (snum <= 0) {
            fmt::LineBuilder().text("   Illegal Sub_Structure No. : ").i(snum, 10).write(lpu);
            return fail_set(lpu, "Mrg000", ierr);
        }
        unit_write_line(lto, "");
        unit_write_line(lto, "");
        fmt::LineBuilder().text(" Processing Sub_Structure No. : ").i(snum, 5).write(lto);
        const std::int64_t i = by_index ? k : snum;
        m.put(prm::IDaddSub, i * mulsub);
        if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);

        std::array<std::string, 5> names;
        const std::string num = std::to_string(snum);
        const std::string ctr = prefix + "ctr" + num + ".fem";
        const std::string str = prefix + "t" + num + ".fem";
        unit_close(lru1);
        unit_close(lru2);
        int e1 = 0;
        int e2 = 0;
        OPNSTA(ctr, lru1, 1, e1);
        OPNSTA(str, lru2, 1, e2);
        if (e1 == 0) names[0] = ctr;
        if (e2 == 0) names[1] = str;
        if (e1 != 0 && e2 != 0) {
            unit_write_line(lpu, "   No control file and no structure file of the sub-structure:");
            unit_write_line(lpu, "   " + ctr);
            unit_write_line(lpu, "   " + str);
            return fail_set(lpu, "Mrg000", ierr);
        }
        names[3] = prefix + "t" + num + ".out";
        CH2INT(names, m.writable(arr::ICFILE), kIcfileLine, 5, lpu, s);
        if (s != 0) return fail_set(lpu, "Mrg000", ierr);
        {
            const ConstRealView tsubst = m.array(arr::TSUBST);
            const RealView strtra = m.writable(arr::STRTRA);
            if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);
            for (std::int64_t w = 1; w <= 12; ++w) strtra.set(w, tsubst[12 * (k - 1) + w]);
        }

        const std::int64_t start = iw_at(m.array(arr::MPSUB), k);
        std::int64_t nwsub = 2 * (lrwl - start);
        if (nwsub < 1) {
            unit_write_line(lpu, "   No room left for the next sub-structure");
            return fail_set(lpu, "Mrg000", ierr);
        }
        IntArray subiw = rwl.subspan(static_cast<std::size_t>(2 * (start - 1)), static_cast<std::size_t>(nwsub));
        const int rc = run(subiw, nwsub, iw, static_cast<int>(i));
        if (rc != 0) return fail_set(lpu, "Mrg000", ierr);
        const std::int64_t next = start + nwsub / 2;
        if (next - 1 > lrwl) {
            unit_write_line(lpu, "   Sub-structure used more room than it had");
            return fail_set(lpu, "Mrg000", ierr);
        }
        iw_at(m.writable(arr::MPSUB), k + 1) = static_cast<Word>(next);
        if (!m.ok()) return fail_set(lpu, "Mrg000", ierr);
        merge_one_sub_model(subiw, iw, 1, lpu, s);
        if (s != 0) return fail_set(lpu, "Mrg000", ierr);
    }

    // Keep only the used part of the work space; it stays where it is.
    const std::int64_t used = iw_at(m.array(arr::MPSUB), n + 1) - 1;
    m.release(arr::RWL);
    m.book(arr::RWL, used, "SCRA");
    if (!m.ok() || m.words(arr::RWL).data() != rwl.data()) return fail_set(lpu, "Mrg000", ierr);
}

void append_sub_models(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nsubst = m.count(prm::NSUBST);
    if (!m.ok()) return fail(lpu, "mrg100", ierr);
    // The work array of sub-model K: its part of the merge's work space RWL.
    auto sub_space = [&](std::int64_t k) -> IntArray {
        const ConstIntArray mpsub = m.array(arr::MPSUB);
        const IntArray rwl = m.words(arr::RWL);
        if (!m.ok()) return {};
        const std::int64_t from = iw_at(mpsub, k);
        const std::int64_t to = iw_at(mpsub, k + 1);
        if (from < 1 || to < from || 2 * (to - 1) > static_cast<std::int64_t>(rwl.size())) return {};
        return rwl.subspan(static_cast<std::size_t>(2 * (from - 1)), static_cast<std::size_t>(2 * (to - from)));
    };
    int s = 0;
    merge_one_sub_model(sub_space(1), iw, 2, lpu, s);
    if (s != 0) return fail(lpu, "mrg100", ierr);
    for (std::int64_t k = 1; k <= nsubst; ++k) {
        const IntArray subiw = sub_space(k);
        if (subiw.empty()) return fail(lpu, "mrg100", ierr);
        merge_one_sub_model(subiw, iw, 3, lpu, s);
        if (s != 0) return fail(lpu, "mrg100", ierr);
    }

    // Load cases: only those used.
    std::int64_t nldcs = m.count(prm::NLDCS);
    if (nldcs > 0) {
        const ConstIntArray mexloa = m.array(arr::MEXLOA);
        if (!m.ok()) return fail(lpu, "mrg100", ierr);
        if (iw_at(mexloa, nldcs) == 0) {
            std::int64_t first = 1;
            while (iw_at(mexloa, first) != 0) ++first;
            nldcs = first - 1;
            m.put(prm::NLDCS, nldcs);
        }
    }
    // One pointer list of the elements and of the groups.
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nelgrp = m.count(prm::NELGRP);
    if (!m.ok()) return fail(lpu, "mrg100", ierr);
    auto join = [&](IntArrayName a, std::int64_t items) -> std::int64_t {
        const IntArray p = m.writable(a);
        if (!m.ok() || static_cast<std::int64_t>(p.size()) < items + 1 || p.empty()) {
            --m.status();
            return 0;
        }
        JNPLST(p, static_cast<std::int64_t>(p.size()) - 1);
        if (iw_at(p, 1) <= 0) iw_at(p, 1) = 1;
        return iw_at(p, items + 1) - 1;
    };
    m.put(prm::NWMNPC, join(arr::MPMNPC, nel));
    if (m.length(arr::MPMEGR) >= 1) {
        m.put(prm::NwMEGR, join(arr::MPMEGR, nelgrp));
        m.put(prm::NwMMGRUP, join(arr::MPMGRP, nelgrp));
    }
    if (!m.ok()) return fail(lpu, "mrg100", ierr);

    Mrg_MergNP(iw, RealView(iw), lpu, s);
    if (s != 0) return fail(lpu, "mrg100", ierr);

    // Ids that still collide are an error.
    static constexpr std::pair<IntArrayName, Param> kIds[] = {
        {arr::MNPEX, prm::NNP},   {arr::MELEX, prm::NEL},   {arr::MEXMAT, prm::NMA},
        {arr::MEXGEO, prm::NGE},  {arr::MEXECC, prm::NECC}, {arr::MEXLOC, prm::NLC},
        {arr::MEXTRA, prm::NTRANS}};
    for (const auto& [a, count] : kIds) {
        const std::int64_t n = m.count(count);
        if (n <= 0) continue;
        const ConstIntArray ids = m.array(a);
        if (!m.ok() || static_cast<std::int64_t>(ids.size()) < n) return fail(lpu, "mrg100", ierr);
        std::vector<Word> sorted(ids.begin(), ids.begin() + n);
        std::sort(sorted.begin(), sorted.end());
        const auto dup = std::adjacent_find(sorted.begin(), sorted.end());
        if (dup != sorted.end()) {
            fmt::LineBuilder().text("   Id used by two sub-structures in ").text(a.name).text(" : ").i(*dup, 10).write(lpu);
            return fail(lpu, "mrg100", ierr);
        }
    }
}

}  // namespace korvane
