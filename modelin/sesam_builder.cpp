#include "modelin/sesam_builder.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "modelin/element_refs.h"
#include "modelin/fixations.h"
#include "modelin/imperfection_records.h"
#include "modelin/material_records.h"
#include "modelin/model_views.h"
#include "modelin/property_checks.h"
#include "modelin/read_checks.h"
#include "modelin/record_refusals.h"
#include "modelin/refinement_zones.h"
#include "modelin/sesam_fixations.h"
#include "modelin/sesam_geometries.h"
#include "modelin/sesam_load_cards.h"
#include "modelin/sesam_materials.h"
#include "modelin/sesam_nodes_elements.h"
#include "modelin/superelements.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROSTR";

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

namespace {

// The builder's state: the model, the record store, the counts read and put
// back as the steps go, and the statuses. A step returns false after a
// failure; PROSTR then adds its own line.
struct SesamBuild {
    const Model& m;
    ConstIntArray mfirst, mlast;
    RealView recs;
    int lpu;
    int& ierr;    // PROSTR's own (the nodes report into it)
    int& status;  // the routines called
    int& look;    // the look-ups and bookings of arrays and the parameters
    const RecordLines* lines;  // where the records came from (null: not known)
    std::int64_t nnp = 0, nel = 0, nma = 0, nge = 0, nlc = 0, ntrans = 0, necc = 0;
    std::int64_t mxelnp = 0, mxgepr = 0, mxmapr = 0, nwmnpc = 0;
    std::int64_t nldcs = 0, nnpt = 0, nelt = 0, mxtpel = 0, cases_read = 0;
    std::vector<Word> nlist{};

    bool failed() const { return status != 0 || look != 0; }
    // The record store with the lines of its records, so that a refusal
    // names the line of the record it refuses.
    RecordStoreView rs() const { return {recs, mfirst, mlast, lines}; }
    // The GELREF1 record of element E (internal number), named after the
    // reason of a refusal of a reference it holds.
    void name_references(std::int64_t e) const;
    bool counts();
    bool materials_and_geometries();
    bool nodes();
    bool elements();
    bool fixations();
    bool loads();
    bool node_elements();
};

void SesamBuild::name_references(std::int64_t e) const {
    static constexpr std::string_view kReferences[] = {"GELREF1"};
    if (e < 1) return;
    if (const auto r = record_of(rs(), kReferences, e)) refusal_record(lpu, *r, lines);
}

bool SesamBuild::counts() {
    // 2. The counts.
    nnp = m.count(prm::NNP);
    // The room of the connections that a CONNECT command adds later is not
    // read from the file.
    nel = m.count(prm::NEL) - m.count(prm::NELConn);
    nma = m.count(prm::NMA);
    nge = m.count(prm::NGE);
    nlc = m.count(prm::NLC);
    ntrans = m.count(prm::NTRANS);
    necc = m.count(prm::NECC);
    mxelnp = m.count(prm::MXELNP);
    mxgepr = m.count(prm::MXGEPR);
    mxmapr = m.count(prm::MXMAPR);
    nwmnpc = m.count(prm::NWMNPC);
    if (failed()) return false;
    nel = std::max<std::int64_t>(nel, 0);
    return true;
}

bool SesamBuild::materials_and_geometries() {
    // 3. Materials: the SESAM records, then the elastic-plastic and
    // reference materials (the status is looked at after both).
    {
        const IntArray mexmat = m.writable(arr::MEXMAT);
        const IntArray matyp = m.writable(arr::MATYP);
        const RealView tmapa = m.writable(arr::TMAPA);
        if (failed()) return false;
        SESMAT(nma, rs(), mxmapr, mexmat, matyp, tmapa, lpu, status);
        PROMAT(rs(), nma, mxmapr, mexmat, matyp, tmapa, lpu, status);
        if (failed()) return false;
        nma = slots_used(mexmat, nma);
        m.put(prm::NMA, nma);
    }

    // 4. Geometries and eccentricities.
    {
        const IntArray mexgeo = m.writable(arr::MEXGEO);
        const IntArray mgetyp = m.writable(arr::MGETYP);
        const RealView tcrgeo = m.writable(arr::TCRGEO);
        if (failed()) return false;
        read_sesam_geometries(nge, rs(), mxgepr, mexgeo, mgetyp, tcrgeo, lpu, status);
        if (failed()) return false;
        m.put(prm::NGE, nge);
        const IntArray mexecc = m.writable(arr::MEXECC);
        const RealView ecc = m.writable(arr::ECC);
        if (failed()) return false;
        PROECC(necc, rs(), mexecc, ecc, lpu, status);
        if (failed()) return false;
    }
    return true;
}

bool SesamBuild::nodes() {
    // 5. Nodes: an error there is the caller's, and the builder goes on.
    {
        const IntArray mnpex = m.writable(arr::MNPEX);
        const RealView tcoord = m.writable(arr::TCOORD);
        if (failed()) return false;
        PRONOD(recs, mfirst, mlast, nnp, mnpex, tcoord, lpu, ierr, lines);
        return true;
    }
}

bool SesamBuild::elements() {
    // 6. Elements and their material, geometry and eccentricity numbers.
    nlist.assign(static_cast<std::size_t>(nel), 0);
    {
        const ElementArrays elements = writable_element_arrays(m);
        const IntArray nboun = m.writable(arr::NBOUN);
        if (failed()) return false;
        PROELM(nel, rs(), elements, nboun, nnp, nlist, lpu, status);
        if (failed()) return false;
        m.put(prm::NEL, nel);
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        const ConstIntArray mexgeo = m.array(arr::MEXGEO);
        const ConstIntArray mexecc = m.array(arr::MEXECC);
        if (failed()) return false;
        const std::int64_t nwords = nel >= 1 ? iw_at(elements.mpmnpc, nel + 1) - 1 : 0;
        std::int64_t refused = 0;
        ELMREF({elements.melmat, elements.melgeo, elements.melecc, elements.melex, elements.mpmnpc},
               {nma, nge, necc, mexmat, mexgeo, mexecc}, nwords, nel, lpu, status, &refused);
        if (failed()) {
            name_references(refused);
            return false;
        }
    }

    // 7. Local axes and node transformations.
    {
        const IntArray mexloc = m.writable(arr::MEXLOC);
        const IntArray mextra = m.writable(arr::MEXTRA);
        const IntArray melloc = m.writable(arr::MELLOC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const RealView zloc = m.writable(arr::ZLOC);
        const RealView rntran = m.writable(arr::RNTRAN);
        if (failed()) return false;
        PROTRA(rs(), nlc, mexloc, zloc, rntran, ntrans, mextra, lpu, status);
        if (failed()) return false;
        nlc = slots_used(mexloc, nlc);
        ntrans = slots_used(mextra, ntrans);
        m.put(prm::NLC, nlc);
        m.put(prm::NTRANS, ntrans);
        std::int64_t refused = 0;
        TRAX2I(nel, nlc, ntrans, melloc, mexloc, meltyp, mextra, lpu, status, &refused);
        if (failed()) {
            name_references(refused);
            return false;
        }
    }
    return true;
}

bool SesamBuild::fixations() {
    // 8. Hinges (a first pass over the BEAMHING records, which checks them;
    // their codes are set again after the BELFIX codes) and flooding.
    const bool native = m.count(prm::IDPROG) == 10;
    if (failed()) return false;
    if (native) {
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const IntArray melfix = m.writable(arr::MELFIX);
        const IntArray melfld = m.writable(arr::MELFLD);
        if (failed()) return false;
        QORFIX(rs(), nwmnpc, nel, melex, mpmnpc, meltyp, melfix, lpu, status);
        if (failed()) return false;
        QORFLD(recs, mfirst, mlast, nel, melex, melfld, lpu, status, lines);
        if (failed()) return false;
    }

    // 9. Boundary codes and masses.
    {
        const std::int64_t mxadpr = m.count(prm::MXADPR);
        const IntArray nboun = m.writable(arr::NBOUN);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstIntArray melmat = m.array(arr::MELMAT);
        const ConstIntArray matyp = m.array(arr::MATYP);
        const RealView adma = m.writable(arr::ADMA);
        const RealView tnmass = m.writable(arr::TNMASS);
        const RealView tmapa = m.writable(arr::TMAPA);
        const ConstIntArray melecc = m.array(arr::MELECC);
        const RealView tcoord = m.writable(arr::TCOORD);
        const RealView ecc = m.writable(arr::ECC);
        if (failed()) return false;
        const BeamPlaces beams{{.nel = nel, .mnpc = mnpc, .mpmnpc = mpmnpc, .melecc = melecc, .tcoord = tcoord,
                                .ecc = ecc},
                               meltyp};
        read_sesam_boundaries_and_masses(rs(), nnp, nel, adma, mxadpr, nboun, tnmass, beams, lpu,
                                         status);
        if (failed()) return false;
        SesMas2Nod({nel, meltyp, melmat, mnpc, mpmnpc}, {.mxmapr = mxmapr, .matyp = matyp, .tmapa = tmapa}, tnmass, lpu,
                   status);
        if (failed()) return false;
    }

    // 10. End fixations: BELFIX and the fixation options of GELREF1.
    {
        const std::int64_t nblfix = std::max<std::int64_t>(m.count(prm::NBLFIX), 0);
        if (failed()) return false;
        Scratch scratch(m, Release::Clean);
        const IntArray mscra = scratch.book(arr::MSCRA, nblfix);
        const IntArray melfix = m.writable(arr::MELFIX);
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const IntArray mexfix = m.writable(arr::MEXFIX);
        if (failed()) return false;
        IFILL(melfix, std::min<std::int64_t>(nwmnpc, static_cast<std::int64_t>(melfix.size())), 1,
              fix::kConnected);
        SESFIX(rs(), {nblfix, mexfix, mscra}, nel, melex, mpmnpc, melfix, nlist, lpu, status);
        if (failed()) return false;
        scratch.release();
        if (failed()) return false;
    }

    // 11. The BEAMHING codes over the BELFIX codes.
    {
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const IntArray melfix = m.writable(arr::MELFIX);
        if (failed()) return false;
        QORFIX(rs(), nwmnpc, nel, melex, mpmnpc, meltyp, melfix, lpu, status);
        if (failed()) return false;
    }
    return true;
}

bool SesamBuild::loads() {
    // 12. Loads, laid out for the nodes and elements still to come.
    nldcs = m.count(prm::NLDCS);
    nnpt = nnp + m.count(prm::NNPZON) + m.count(prm::NNPPIL);
    nelt = nel + m.count(prm::NELZON) + m.count(prm::NELPIL);
    mxtpel = m.count(prm::MXTPEL);
    if (failed()) return false;
    {
        LoadArrays a = load_arrays(m);
        if (failed()) return false;
        a.nldcs = nldcs;
        a.node_rows = nnpt;
        a.element_rows = nelt;
        a.mxtpel = mxtpel;
        a.nnp = nnp;
        a.nel = nel;
        a.necw = 9;
        a.cleared = true;  // booked by SESMAN, nothing written into them since
        a.lines = lines;
        SESLOA(recs, mfirst, mlast, a, 0, lpu, status);
        if (failed()) return false;
    }

    // 13. The sizing counted the cases of every load record, the BELLO2 and
    // BELTEMP records too, which are not read: a case met only in those has
    // no slot. The cases take the slots 1, 2, ... as they are met, so the
    // cases read are the slots up to the first one left without a number.
    {
        const ConstIntArray mexloa = m.array(arr::MEXLOA);
        if (failed()) return false;
        const std::int64_t room = std::min<std::int64_t>(std::max<std::int64_t>(nldcs, 0),
                                                         static_cast<std::int64_t>(mexloa.size()));
        while (cases_read < room && iw_at(mexloa, cases_read + 1) != 0) ++cases_read;
    }
    m.put(prm::NLDCS, cases_read);
    return true;
}

bool SesamBuild::node_elements() {
    // Imperfection groups.
    const std::int64_t nimpg = m.count(prm::NIMPG);
    if (failed()) return false;
    {
        const IntArray meximp = m.writable(arr::MEXIMP);
        const IntArray mimpty = m.writable(arr::MIMPTY);
        const ConstIntArray melex = m.array(arr::MELEX);
        const IntArray melimp = m.writable(arr::MELIMP);
        const RealView timper = m.writable(arr::TIMPER);
        if (failed()) return false;
        QORIMP(rs(), {nimpg, meximp, mimpty, timper}, melex, melimp, nel, lpu, status);
        if (failed()) return false;
    }

    // 14. The elements of every node.
    {
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const IntArray mnelnp = m.writable(arr::MNELNP);
        const IntArray melnp = m.writable(arr::MELNP);
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mnpex = m.array(arr::MNPEX);
        if (failed()) return false;
        MKELNP(mnpc, mpmnpc, nel, nnp, {mxelnp, mnelnp, melnp}, melex, mnpex, -std::abs(lpu), status);
        if (failed()) return false;
    }
    return true;
}

}  // namespace

void PROSTR(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast,
            RealView recs, ConstIntArray /*mstru*/, int lpu, int& ierr, const RecordLines* lines) {
    // A model of superelements is assembled from its superelement files.
    if (int st = 0; Model(iw, lpu, st).count(prm::NSUBST) > 0) {
        PROSUB(iw, rw, mfirst, mlast, recs, lpu, st, lines);
        // The checks of the model read, on the assembled model: its ids are
        // not those of the superelement files' records, which are not named.
        if (st == 0) {
            const Model assembled(iw, lpu, st);
            const PropertyTables tables = property_tables(assembled);
            if (st == 0) check_read_properties(tables, {}, "SECTCHK", lpu, st);
            if (st == 0) read_model_checks(assembled, {recs, mfirst, mlast}, nullptr, {}, lpu, st);
        }
        if (st != 0) fail_old_spaced(lpu, kRoutine, ierr);
        return;
    }

    // The status of the routines called; the look-ups and bookings of
    // arrays and the parameters keep their own.
    int status = 0;
    int look = 0;
    const Model m(iw, lpu, look);
    SesamBuild b{m, mfirst, mlast, recs, lpu, ierr, status, look, lines};

    // 2.-14.
    if (!b.counts() || !b.materials_and_geometries() || !b.nodes() || !b.elements() || !b.fixations() ||
        !b.loads() || !b.node_elements())
        return fail_old_spaced(lpu, kRoutine, ierr);

    // The checks of the model read (shells, beams, elastic materials), on a
    // model whose nodes were read without an error.
    static constexpr std::string_view kElementRecords[] = {"GELMNT1"};
    static constexpr std::string_view kMaterialRecords[] = {"MISOSEL", "MATERIAL", "MISOIEP"};
    static constexpr std::string_view kGeometryRecords[] = {"GPIPE", "GIORH", "GBOX", "GLSEC", "GBARM", "GBEAMG",
                                                            "GELTH"};
    if (ierr == 0) {
        const PropertyTables tables = property_tables(m);
        if (!b.failed())
            check_read_properties(
                tables, record_places(b.rs(), lines, kGeometryRecords, kMaterialRecords, kElementRecords), "SECTCHK",
                lpu, status);
    }
    if (ierr == 0 && !b.failed())
        read_model_checks(m, b.rs(), lines, {kElementRecords, kMaterialRecords}, lpu, status);
    if (b.failed()) return fail_old_spaced(lpu, kRoutine, ierr);

    // 15.-16. Refinement zones; the loads, masses and temperatures go with
    // the parts.
    std::int64_t nnp_now = b.nnp, nel_now = b.nel;
    split_zones(iw, b.rs(), nnp_now, nel_now, b.cases_read, b.nelt, true, lpu, status);
    if (b.failed()) return fail_old_spaced(lpu, kRoutine, ierr);

    // Between the steps of a run the load arrays have the strides NNP and NEL.
    const std::int64_t cases = b.cases_read;
    const RealView conloa = m.writable(arr::CONLOA);
    const RealView disloa = m.writable(arr::DISLOA);
    const RealView surloa = m.writable(arr::SURLOA);
    const RealView templo = m.writable(arr::TEMPLO);
    const IntArray mlotyp = m.writable(arr::MLOTYP);
    if (b.failed()) return fail_old_spaced(lpu, kRoutine, ierr);
    relayout(conloa, cases, b.nnpt, nnp_now, 6);
    relayout(disloa, cases, b.nelt, nel_now, 6);
    relayout(surloa, cases, b.nelt, nel_now, 6);
    relayout(templo, cases, b.nelt, nel_now, std::max<std::int64_t>(b.mxtpel, 0));
    relayout(mlotyp, cases, b.nelt, nel_now);
}

}  // namespace korvane
