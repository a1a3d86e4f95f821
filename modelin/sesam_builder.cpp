#include "modelin/sesam_builder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/model_arrays.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/element_lists.h"
#include "modelin/element_refs.h"
#include "modelin/fixations.h"
#include "modelin/imperfections.h"
#include "modelin/material_records.h"
#include "modelin/sesam_fixations.h"
#include "modelin/sesam_geometries.h"
#include "modelin/sesam_loads.h"
#include "modelin/sesam_materials.h"
#include "modelin/sesam_nodes_elements.h"
#include "modelin/refinement_zones.h"
#include "modelin/sesam_records.h"
#include "modelin/superelements.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROSTR";
constexpr Word kConnected = 111111;

void routine_line(int lpu, int& ierr) {
    if (lpu > 0) {
        unit_write_line(lpu, "");
        unit_write_line(lpu, "");
    }
    fail_old(lpu, kRoutine, ierr);
}

using Model = ArrayLookup;

// Lays the rows of every load case out again with stride TO instead of
// FROM (TO <= FROM), row words W each: the rows of case c move to
// (c-1)·TO·W + 1, and the words freed at the end are cleared.
void relayout(RealView a, std::int64_t cases, std::int64_t from, std::int64_t to, std::int64_t w) {
    if (from <= to || to < 0 || cases <= 0 || w <= 0) return;
    for (std::int64_t c = 2; c <= cases; ++c)
        for (std::int64_t k = 1; k <= to * w; ++k)
            a.set((c - 1) * to * w + k, a[(c - 1) * from * w + k]);
    for (std::int64_t k = cases * to * w + 1; k <= cases * from * w; ++k) a.set(k, 0.0);
}
void relayout(IntArray a, std::int64_t cases, std::int64_t from, std::int64_t to) {
    if (from <= to || to < 0 || cases <= 0) return;
    for (std::int64_t c = 2; c <= cases; ++c)
        for (std::int64_t k = 1; k <= to; ++k) iw_at(a, (c - 1) * to + k) = iw_at(a, (c - 1) * from + k);
    for (std::int64_t k = cases * to + 1; k <= cases * from; ++k) iw_at(a, k) = 0;
}

// The number of leading slots in use (the slot before the first 0).
std::int64_t slots_used(ConstIntArray ids, std::int64_t n) {
    n = std::min<std::int64_t>(n, static_cast<std::int64_t>(ids.size()));
    for (std::int64_t k = 1; k <= n; ++k)
        if (iw_at(ids, k) == 0) return k - 1;
    return std::max<std::int64_t>(n, 0);
}

}  // namespace

void PROSTR(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast,
            RealView recs, IntArray mstru, int lpu, int& ierr) {
    // A model of superelements is assembled from its superelement files.
    if (int st = 0; GTSTRU(mstru, "NSUBST", lpu, st) > 0) {
        PROSUB(iw, rw, mfirst, mlast, recs, mstru, lpu, st);
        if (st != 0) routine_line(lpu, ierr);
        return;
    }

    int status = 0;
    const auto get = [&](std::string_view name) -> std::int64_t {
        return GTSTRU(mstru, name, lpu, status);
    };
    const auto put = [&](std::string_view name, std::int64_t v) {
        PTSTRU(mstru, name, static_cast<Word>(v), lpu, status);
    };
    Model m(iw, lpu);
    const auto failed = [&] { return status != 0 || m.status() != 0; };

    // 2. The counts.
    const std::int64_t nnp = get("NNP");
    // The room of the connections that a CONNECT command adds later is not
    // read from the file.
    std::int64_t nel = get("NEL") - get("NELConn");
    std::int64_t nma = get("NMA");
    std::int64_t nge = get("NGE");
    std::int64_t nlc = get("NLC");
    std::int64_t ntrans = get("NTRANS");
    const std::int64_t necc = get("NECC");
    const std::int64_t mxelnp = get("MXELNP");
    const std::int64_t mxgepr = get("MXGEPR");
    const std::int64_t mxmapr = get("MXMAPR");
    const std::int64_t nwmnpc = get("NWMNPC");
    if (failed()) return routine_line(lpu, ierr);
    nel = std::max<std::int64_t>(nel, 0);

    // 3. Materials: the SESAM records, then the elastic-plastic and
    // reference materials (the status is looked at after both).
    SESMAT(nma, mfirst, mlast, recs, mxmapr, m.ints("MEXMAT"), m.ints("MATYP"), m.reals("TMAPA"),
           lpu, status);
    PROMAT(recs, mfirst, mlast, nma, mxmapr, m.ints("MEXMAT"), m.ints("MATYP"), m.reals("TMAPA"),
           lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    nma = slots_used(m.ints("MEXMAT"), nma);
    put("NMA", nma);

    // 4. Geometries and eccentricities.
    PROGE1(nge, mfirst, mlast, recs, mxgepr, m.ints("MEXGEO"), m.ints("MGETYP"),
           m.reals("TCRGEO"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    put("NGE", nge);
    PROECC(necc, mfirst, mlast, recs, m.ints("MEXECC"), m.reals("ECC"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 5. Nodes: an error there is the caller's, and the builder goes on.
    PRONOD(recs, mfirst, mlast, nnp, m.ints("MNPEX"), m.reals("TCOORD"), lpu, ierr);

    // 6. Elements and their material, geometry and eccentricity numbers.
    std::vector<Word> nlist(static_cast<std::size_t>(nel), 0);
    PROELM(nel, mfirst, mlast, recs, m.ints("MELTYP"), m.ints("MELMAT"), m.ints("MELGEO"),
           m.ints("MELECC"), m.ints("MELLOC"), m.ints("MNPC"), m.ints("MPMNPC"), m.ints("MELEX"),
           m.ints("NBOUN"), nnp, nlist, lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    put("NEL", nel);
    const std::int64_t nwords = nel >= 1 ? iw_at(m.ints("MPMNPC"), nel + 1) - 1 : 0;
    ELMREF(m.ints("MELMAT"), m.ints("MEXMAT"), m.ints("MELGEO"), m.ints("MEXGEO"),
           m.ints("MELECC"), m.ints("MEXECC"), m.ints("MELEX"), m.ints("MPMNPC"), nwords, nma, nge,
           necc, nel, lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 7. Local axes and node transformations.
    PROTRA(recs, mfirst, mlast, nlc, m.ints("MEXLOC"), m.reals("ZLOC"), m.reals("RNTRAN"), ntrans,
           m.ints("MEXTRA"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    nlc = slots_used(m.ints("MEXLOC"), nlc);
    ntrans = slots_used(m.ints("MEXTRA"), ntrans);
    put("NLC", nlc);
    put("NTRANS", ntrans);
    TRAX2I(nel, nlc, ntrans, m.ints("MELLOC"), m.ints("MEXLOC"), m.ints("MELTYP"),
           m.ints("MEXTRA"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 8. Hinges (a first pass over the BEAMHING records, which checks them;
    // their codes are set again after the BELFIX codes) and flooding.
    const bool native = get("IDPROG") == 10;
    if (failed()) return routine_line(lpu, ierr);
    if (native) {
        QORFIX(recs, mfirst, mlast, nwmnpc, nel, m.ints("MELEX"), m.ints("MPMNPC"),
               m.ints("MELTYP"), m.ints("MELFIX"), lpu, status);
        if (failed()) return routine_line(lpu, ierr);
        QORFLD(recs, mfirst, mlast, nel, m.ints("MELEX"), m.ints("MELFLD"), lpu, status);
        if (failed()) return routine_line(lpu, ierr);
    }

    // 9. Boundary codes and masses.
    const std::int64_t mxadpr = get("MXADPR");
    PROBO1(recs, mfirst, mlast, nnp, nel, m.reals("ADMA"), mxadpr, m.ints("NBOUN"),
           m.reals("TNMASS"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    SesMas2Nod(nel, m.ints("MELTYP"), m.ints("MNPC"), m.ints("MPMNPC"), m.ints("MELMAT"),
               m.ints("MATYP"), m.reals("TMAPA"), mxmapr, m.reals("TNMASS"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 10. End fixations: BELFIX and the fixation options of GELREF1.
    const std::int64_t nblfix = std::max<std::int64_t>(get("NBLFIX"), 0);
    std::int64_t pscra = 0;
    ARBOOK(iw, "MSCRA", pscra, nblfix, "SKIP", "IN", lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    IntArray melfix = m.ints("MELFIX");
    IFILL(melfix, std::min<std::int64_t>(nwmnpc, static_cast<std::int64_t>(melfix.size())), 1,
          kConnected);
    SESFIX(recs, mfirst, mlast, nblfix, nel, m.ints("MELEX"), m.ints("MPMNPC"), m.ints("MEXFIX"),
           melfix, m.ints("MSCRA"), nlist, lpu, status);
    if (failed()) return routine_line(lpu, ierr);
    ARFREE(iw, "MSCRA", "CLEAN", lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 11. The BEAMHING codes over the BELFIX codes.
    QORFIX(recs, mfirst, mlast, nwmnpc, nel, m.ints("MELEX"), m.ints("MPMNPC"), m.ints("MELTYP"),
           m.ints("MELFIX"), lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 12. Loads, laid out for the nodes and elements still to come.
    const std::int64_t nldcs = get("NLDCS");
    const std::int64_t nnpt = nnp + get("NNPZON") + get("NNPPIL");
    const std::int64_t nelt = nel + get("NELZON") + get("NELPIL");
    const std::int64_t mxtpel = get("MXTPEL");
    if (failed()) return routine_line(lpu, ierr);
    SESLOA(recs, mfirst, mlast, nldcs, m.ints("MEXLOA"), m.ints("MNPEX"), m.ints("MELEX"), 0,
           m.reals("CONLOA"), m.reals("DISLOA"), m.reals("SURLOA"), m.reals("VOLMLO"), nnpt, nelt,
           nnp, nel, m.ints("MNPC"), m.ints("MPMNPC"), m.reals("TCOORD"), m.reals("TEMPLO"),
           mxtpel, m.ints("MLOTYP"), m.ints("MELTYP"), m.ints("MELECC"), m.reals("ECC"), 9, lpu,
           status);
    if (failed()) return routine_line(lpu, ierr);

    // 13. The sizing counted the cases of every load record, the BELLO2 and
    // BELTEMP records too, which are not read: a case met only in those has
    // no slot. The cases take the slots 1, 2, ... as they are met, so the
    // cases read are the slots up to the first one left without a number.
    std::int64_t cases_read = 0;
    {
        const ConstIntArray mexloa = m.ints("MEXLOA");
        if (failed()) return routine_line(lpu, ierr);
        const std::int64_t room = std::min<std::int64_t>(std::max<std::int64_t>(nldcs, 0),
                                                         static_cast<std::int64_t>(mexloa.size()));
        while (cases_read < room && iw_at(mexloa, cases_read + 1) != 0) ++cases_read;
    }
    put("NLDCS", cases_read);

    // Imperfection groups.
    const std::int64_t nimpg = get("NIMPG");
    if (failed()) return routine_line(lpu, ierr);
    QORIMP(recs, mfirst, mlast, nimpg, m.ints("MEXIMP"), m.ints("MIMPTY"), m.reals("TIMPER"),
           m.ints("MELEX"), m.ints("MELIMP"), nel, lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // 14. The elements of every node.
    MKELNP(m.ints("MNPC"), m.ints("MPMNPC"), nel, nnp, mxelnp, m.ints("MNELNP"), m.ints("MELNP"),
           m.ints("MELEX"), m.ints("MNPEX"), -std::abs(lpu), status);
    if (failed()) return routine_line(lpu, ierr);

    // 15.-16. Refinement zones; the loads, masses and temperatures go with
    // the parts.
    std::int64_t nnp_now = nnp, nel_now = nel;
    split_zones(iw, mstru, recs, mfirst, mlast, nnp_now, nel_now, cases_read, nelt, true, lpu, status);
    if (failed()) return routine_line(lpu, ierr);

    // Between the steps of a run the load arrays have the strides NNP and NEL.
    const std::int64_t cases = cases_read;
    relayout(m.reals("CONLOA"), cases, nnpt, nnp_now, 6);
    relayout(m.reals("DISLOA"), cases, nelt, nel_now, 6);
    relayout(m.reals("SURLOA"), cases, nelt, nel_now, 6);
    relayout(m.reals("TEMPLO"), cases, nelt, nel_now, std::max<std::int64_t>(mxtpel, 0));
    relayout(m.ints("MLOTYP"), cases, nelt, nel_now);
    if (failed()) return routine_line(lpu, ierr);
}

}  // namespace korvane
