#include "modelin/qor_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "modelin/curved_members.h"
#include "modelin/element_refs.h"
#include "modelin/fixations.h"
#include "modelin/hinge_reading.h"
#include "modelin/imperfection_records.h"
#include "modelin/material_records.h"
#include "modelin/model_views.h"
#include "modelin/property_checks.h"
#include "modelin/qor_blade_elements.h"
#include "modelin/qor_ecc_tra.h"
#include "modelin/qor_element_records.h"
#include "modelin/qor_geometry_records.h"
#include "modelin/qor_load_records.h"
#include "modelin/qor_masses.h"
#include "modelin/qor_nodes_materials.h"
#include "modelin/qor_records.h"
#include "modelin/read_checks.h"
#include "modelin/refinement_zones.h"
#include "modelin/record_refusals.h"
#include "modelin/section_checks.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

// The records that give a structure file's materials (value 1 the id).
constexpr std::string_view kQorMaterialRecords[] = {"ELASTIC", "MATERIAL", "MISOIEP"};

// The slots of the material table in use: those before the first free one.
std::int64_t materials_in_use(ConstIntArray mexmat, std::int64_t nma) {
    for (std::int64_t m = 1; m <= nma; ++m)
        if (iw_at(mexmat, m) == 0) return m - 1;
    return nma;
}

// Lays the NCASE blocks of OLD_ROWS rows of W words out again with NEW_ROWS
// rows per block, through GET and SET of the words (1-based); rows that no
// block holds any more are cleared.
template <class Get, class Set>
void relayout(std::int64_t ncase, std::int64_t old_rows, std::int64_t new_rows, std::int64_t w,
              Get&& get, Set&& set) {
    if (old_rows == new_rows || ncase < 1) return;
    const std::int64_t keep = std::min(old_rows, new_rows) * w;
    const auto move_block = [&](std::int64_t c) {
        const std::int64_t from = (c - 1) * old_rows * w, to = (c - 1) * new_rows * w;
        if (to <= from) {
            for (std::int64_t k = 1; k <= keep; ++k) set(to + k, get(from + k));
        } else {
            for (std::int64_t k = keep; k >= 1; --k) set(to + k, get(from + k));
        }
        for (std::int64_t k = keep + 1; k <= new_rows * w; ++k) set(to + k, 0);
    };
    if (new_rows < old_rows) {
        for (std::int64_t c = 1; c <= ncase; ++c) move_block(c);
        for (std::int64_t k = ncase * new_rows * w + 1; k <= ncase * old_rows * w; ++k) set(k, 0);
    } else {
        for (std::int64_t c = ncase; c >= 1; --c) move_block(c);
    }
}

// The reader's state: the work array, the record store and the counts the
// steps put back into the parameter store as they go. Each step returns
// false at its first failure (the status is then negative).
struct QorRead {
    const Model& m;
    IntArray iw;
    ConstRealView rw;
    ConstIntArray mfirst, mlast;
    RealView recs;
    int lpu;
    int& st;
    const RecordLines* lines;
    std::int64_t iform = 0, isubmod = 0, ihin2elm = 0;
    std::int64_t nnp = 0, nma = 0, mxmapr = 0, nge = 0, mxgepr = 0, nel = 0, nwmnpc = 0;
    std::int64_t necc = 0, nimpg = 0, nldcs = 0, nnploa = 0, nelloa = 0;

    // The record store with the lines of its records, so that a refusal
    // names the line of the record it refuses.
    RecordStoreView rs() const { return {recs, mfirst, mlast, lines}; }
    // The element record of element E (internal number), named after the
    // reason of a refusal of a reference it holds.
    void name_element_record(std::int64_t e) const;

    bool read_sections();
    bool read_elements();
    bool read_references();
    bool read_curved_members();
    bool read_loads();
    bool lay_out_loads();
};

void QorRead::name_element_record(std::int64_t e) const {
    // The reader's status holds the refusal already: the look-up has one of
    // its own.
    int look = 0;
    const ConstIntArray melex = Model(iw, lpu, look).array(arr::MELEX);
    if (look != 0 || e < 1 || e > ssize_of(melex)) return;
    if (const auto r = record_of(rs(), qor_element_record_names(), iw_at(melex, e))) refusal_record(lpu, *r, lines);
}

// Nodes, materials and geometries; the check of the sections; the surface
// geometries.
bool QorRead::read_sections() {
    // 1. Nodes.
    nnp = m.count(prm::NNP);
    iform = m.count(prm::IFORM);
    isubmod = m.count(prm::iSubMod);
    {
        const IntArray mnpex = m.writable(arr::MNPEX);
        const IntArray nboun = m.writable(arr::NBOUN);
        const RealView tcoord = m.writable(arr::TCOORD);
        if (!m.ok()) return false;
        // Booked by SESMAN, nothing written into them since.
        QORNOD(rs(), nnp, mnpex, tcoord, nboun, 1, lpu, st, true);
        if (st != 0) return false;
        nnp = std::min(nnp, count_records("NODE", mfirst, mlast, recs));
        m.put(prm::NNP, nnp);
    }

    // 2. Materials.
    nma = m.count(prm::NMA);
    mxmapr = m.count(prm::MXMAPR);
    {
        const IntArray mexmat = m.writable(arr::MEXMAT);
        const IntArray matyp = m.writable(arr::MATYP);
        const RealView tmapa = m.writable(arr::TMAPA);
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORMAT(rs(), nma, mxmapr, mexmat, matyp, tmapa, used, lpu, st);
        if (st != 0) return false;
        PROMAT(rs(), nma, mxmapr, mexmat, matyp, tmapa, lpu, st);
        if (st != 0) return false;
        nma = materials_in_use(mexmat, nma);
        m.put(prm::NMA, nma);
    }

    // 3. Geometries.
    nge = m.count(prm::NGE);
    mxgepr = m.count(prm::MXGEPR);
    {
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        const IntArray mexgeo = m.writable(arr::MEXGEO);
        const IntArray mgetyp = m.writable(arr::MGETYP);
        const RealView tcrgeo = m.writable(arr::TCRGEO);
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORGEO(rs(), {nge, mxgepr, mexgeo, mgetyp, tcrgeo}, nma, mexmat, used, lpu, st);
        if (st != 0) return false;
        nge = used;
        m.put(prm::NGE, nge);
    }

    // 4. The check of the sections, each failing one named with its record
    // and line.
    const PropertyPlace places =
        record_places({recs, mfirst, mlast}, lines, qor_geometry_record_names(), kQorMaterialRecords);
    CHKGEOID(iw, rw, lpu, st, &places);
    if (st != 0) return false;

    // 5. Surface geometries: every geometry starts as its own surface.
    if (m.booked(arr::MSUTYP) && m.booked(arr::TSUGEO)) {
        copy_array_within(iw, arr::TCRGEO, arr::TSUGEO, lpu, st);
        copy_array_within(iw, arr::MGETYP, arr::MSUTYP, lpu, st);
        const ConstIntArray mexgeo = m.array(arr::MEXGEO);
        const IntArray msutyp = m.writable(arr::MSUTYP);
        const RealView tsugeo = m.writable(arr::TSUGEO);
        if (!m.ok()) return false;
        QORSUR(rs(), nge, mxgepr, mexgeo, msutyp, tsugeo, lpu, st);
        if (st != 0) return false;
    }
    return true;
}

// Elements with their types, fixations and flooding; masses.
bool QorRead::read_elements() {
    // 6. Elements.
    nel = m.count(prm::NEL);
    {
        const ElementArrays elements = writable_element_arrays(m);
        const ConstIntArray mnpex = m.array(arr::MNPEX);
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORELM(rs(), nel, elements, mnpex, nnp, used, lpu, st);
        if (st != 0) return false;
        nel = used;
        m.put(prm::NEL, nel);

        // 7. Load-element types; 8. spring boundary codes.
        const ConstIntArray matyp = m.array(arr::MATYP);
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        const IntArray nboun = m.writable(arr::NBOUN);
        if (!m.ok()) return false;
        mark_load_elements(nel, elements.meltyp, elements.melmat, matyp, mexmat, nma, 1, lpu, st);
        if (st != 0) return false;
        SPRBOU(nel, elements.meltyp, elements.mnpc, elements.mpmnpc, nboun, lpu, st);
        if (st != 0) return false;
    }

    // 9. End fixations and flooding.
    ihin2elm = m.count(prm::iHin2Elm);
    nwmnpc = m.count(prm::NWMNPC);
    {
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const IntArray melfix = m.writable(arr::MELFIX);
        const IntArray melfld = m.writable(arr::MELFLD);
        if (!m.ok()) return false;
        QORFIX(rs(), nwmnpc, nel, melex, mpmnpc, meltyp, melfix, lpu, st);
        if (st != 0) return false;
        QORFLD(recs, mfirst, mlast, nel, melex, melfld, lpu, st, lines);
        if (st != 0) return false;
    }

    // 10. Masses.
    {
        const ConstIntArray mnpex = m.array(arr::MNPEX);
        const ConstIntArray melex = m.array(arr::MELEX);
        const RealView tnmass = m.writable(arr::TNMASS);
        const RealView adma = m.writable(arr::ADMA);
        const RealView xel = m.writable(arr::X_ELMASS);
        if (!m.ok()) return false;
        // Booked by SESMAN, nothing written into them since.
        QORMAS(rs(), {nnp, mnpex, tnmass, nel, melex, adma, xel, true}, lpu, st);
        if (st != 0) return false;
    }

    // 11. A saved copy of beam end points is not wanted any more.
    if (m.booked(arr::TSCRA)) {
        m.release(arr::TSCRA);
        if (st != 0) return false;
    }

    // 12. Equipment masses to the nodes, unless the equipment keeps them.
    if (isubmod == 0 && iform != 9) {
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        const ConstIntArray melmat = m.array(arr::MELMAT);
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const RealView tmapa = m.writable(arr::TMAPA);
        const RealView tnmass = m.writable(arr::TNMASS);
        if (!m.ok()) return false;
        spread_equipment_masses(0, {nel, meltyp, melmat, mnpc, mpmnpc},
                                {.nma = nma, .mxmapr = mxmapr, .mexmat = mexmat, .tmapa = tmapa}, 1, tnmass, lpu, st);
        if (st != 0) return false;
    }
    return true;
}

// Eccentricities, local axes, hinges, imperfections; the element references
// to internal numbers and the elements of every node.
bool QorRead::read_references() {
    // 13. Eccentricities.
    necc = m.count(prm::NECC);
    {
        const IntArray mexecc = m.writable(arr::MEXECC);
        const RealView ecc = m.writable(arr::ECC);
        if (!m.ok()) return false;
        QORECC(recs, mfirst, mlast, necc, mexecc, ecc, 9, lpu, st, lines);
        if (st != 0) return false;
    }

    // 14. Local axes and node transformations; 15. their references.
    const std::int64_t nlc = m.count(prm::NLC), ntrans = m.count(prm::NTRANS);
    {
        const IntArray mexloc = m.writable(arr::MEXLOC);
        const IntArray mextra = m.writable(arr::MEXTRA);
        const RealView zloc = m.writable(arr::ZLOC);
        const RealView rntran = m.writable(arr::RNTRAN);
        if (!m.ok()) return false;
        QORTRA(rs(), nlc, mexloc, zloc, ntrans, rntran, mextra, lpu, st);
        if (st != 0) return false;
        const IntArray melloc = m.writable(arr::MELLOC);
        const ConstIntArray meltyp = m.array(arr::MELTYP);
        if (!m.ok()) return false;
        std::int64_t refused = 0;
        TRAX2I(nel, nlc, ntrans, melloc, mexloc, meltyp, mextra, lpu, st, &refused);
        if (st != 0) {
            name_element_record(refused);
            return false;
        }
    }

    // 16. Hinges to elements (no control file of this version sets the
    // switch); the reader goes on with the grown counts.
    if (ihin2elm == 1) {
        HingeGrowth grown;
        convert_read_hinges(iw, rw, recs, mfirst, mlast, 0, grown, lpu, st);
        if (st != 0) return false;
        nnp = grown.nnp;
        nel = grown.nel;
        nma = grown.nma;
        m.put(prm::NNP, nnp);
        m.put(prm::NEL, nel);
        m.put(prm::NMA, nma);
        if (!m.ok()) return false;
    }

    // 17. Imperfections.
    nimpg = m.count(prm::NIMPG);
    {
        const IntArray meximp = m.writable(arr::MEXIMP);
        const IntArray melimp = m.writable(arr::MELIMP);
        const IntArray mimpty = m.writable(arr::MIMPTY);
        const ConstIntArray melex = m.array(arr::MELEX);
        const RealView timper = m.writable(arr::TIMPER);
        if (!m.ok()) return false;
        QORIMP(rs(), {nimpg, meximp, mimpty, timper}, melex, melimp, nel, lpu, st);
        if (st != 0) return false;
    }

    // 18. Element references to internal numbers.
    {
        const ElementReferences refs{m.writable(arr::MELMAT), m.writable(arr::MELGEO), m.writable(arr::MELECC),
                                     m.array(arr::MELEX), m.array(arr::MPMNPC)};
        const ConstIntArray mexmat = m.array(arr::MEXMAT);
        const ConstIntArray mexgeo = m.array(arr::MEXGEO);
        const ConstIntArray mexecc = m.array(arr::MEXECC);
        if (!m.ok()) return false;
        const std::int64_t words = nel > 0 ? iw_at(refs.mpmnpc, nel + 1) - 1 : 0;
        std::int64_t refused = 0;
        ELMREF(refs, {nma, nge, necc, mexmat, mexgeo, mexecc}, words, nel, lpu, st, &refused);
        if (st != 0) {
            name_element_record(refused);
            return false;
        }
        // The blade data of the beams on wing profiles, into their rows.
        const ConstElementArrays elements = element_arrays(m);
        const IntArray mgetyp = m.writable(arr::MGETYP);
        const RealView tcrgeo = m.writable(arr::TCRGEO);
        if (!m.ok()) return false;
        QORBLD(rs(), nel, elements, {.nge = nge, .mxgepr = mxgepr, .mgetyp = mgetyp, .tcrgeo = tcrgeo},
               lpu, st);
        if (st != 0) return false;
    }

    // 19. Elements per node.
    {
        const std::int64_t mxelnp = m.count(prm::MXELNP);
        const ConstIntArray mnpc = m.array(arr::MNPC);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const IntArray mnelnp = m.writable(arr::MNELNP);
        const IntArray melnp = m.writable(arr::MELNP);
        const ConstIntArray melex = m.array(arr::MELEX);
        const ConstIntArray mnpex = m.array(arr::MNPEX);
        if (!m.ok()) return false;
        MKELNP(mnpc, mpmnpc, nel, nnp, {mxelnp, mnelnp, melnp}, melex, mnpex, -std::abs(lpu), st);
        if (st != 0) return false;
    }

    // The checks of the model read: the sections and materials its
    // elements use, then shells, beams, elastic materials.
    {
        const PropertyTables tables = property_tables(m);
        if (!m.ok()) return false;
        check_read_properties(tables,
                              record_places(rs(), lines, qor_geometry_record_names(), kQorMaterialRecords,
                                            qor_element_record_names()),
                              "SECTCHK", lpu, st);
        if (st != 0) return false;
    }
    read_model_checks(m, rs(), lines, {qor_element_record_names(), kQorMaterialRecords}, lpu, st);
    return st == 0;
}

// Curved members (BANANA records).
bool QorRead::read_curved_members() {
    // 20. Curved members, in a work space of 6·NEL + NNP + NWMNPC words.
    if (count_records("BANANA", mfirst, mlast, recs) > 0) {
        const std::int64_t room = 6 * nel + nnp + std::max<std::int64_t>(nwmnpc, 0);
        Scratch scratch(m);
        const IntArray work = scratch.book(arr::MSCRA, room);
        if (st != 0) return false;
        BananaArrays a;
        a.beams.nel = nel;
        a.beams.nodes = node_elements(m);
        a.beams.mnpc = m.array(arr::MNPC);
        a.beams.mpmnpc = m.array(arr::MPMNPC);
        a.beams.meltyp = m.array(arr::MELTYP);
        a.beams.melecc = m.array(arr::MELECC);
        a.beams.melgeo = m.array(arr::MELGEO);
        a.beams.mgetyp = m.array(arr::MGETYP);
        a.beams.tcoord = m.writable(arr::TCOORD);
        a.beams.ecc = m.writable(arr::ECC);
        a.nnp = nnp;
        a.nimpg = nimpg;
        a.meximp = m.writable(arr::MEXIMP);
        a.mimpty = m.writable(arr::MIMPTY);
        a.timper = m.writable(arr::TIMPER);
        a.melex = m.array(arr::MELEX);
        a.melloc = m.array(arr::MELLOC);
        a.melimp = m.writable(arr::MELIMP);
        a.zloc = m.writable(arr::ZLOC);
        if (!m.ok()) return false;
        const auto part = [&](std::int64_t from, std::int64_t len) {
            return work.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(len));
        };
        a.w1 = part(0, nel);
        a.w2 = part(nel, nel);
        a.w3 = part(2 * nel, nel);
        a.w4 = part(3 * nel, nnp);
        a.w5 = part(3 * nel + nnp, 2 * nel);
        a.w6 = part(5 * nel + nnp, room - 5 * nel - nnp);
        PROBAN(recs, mfirst, mlast, a, lpu, st);
        if (st != 0) {
            // The BANANA record that failed (the first: the others are not
            // read), with its line.
            walk_records("BANANA", mfirst, mlast, recs, [&](const StoredRecord& r) {
                refusal_record(lpu, r, lines);
                return false;
            });
            return false;
        }
        scratch.release();
        if (st != 0) return false;
    }
    return true;
}

// Loads.
bool QorRead::read_loads() {
    nldcs = m.count(prm::NLDCS);
    nnploa = m.count(prm::NNPLOA);
    nelloa = m.count(prm::NELLOA);
    m.clear(arr::MLOTYP);
    LoadArrays a = load_arrays(m);
    if (!m.ok()) return false;
    a.nldcs = nldcs;
    a.node_rows = nnploa;
    a.element_rows = nelloa;
    a.nma = nma;
    a.nge = nge;
    a.cleared = true;  // booked by SESMAN, nothing written into them since
    a.lines = lines;
    QORLOA(recs, mfirst, mlast, a, 0, lpu, st);
    return st == 0;
}

// The load arrays from here on hold NNP node rows and NEL element rows
// per load case (NNP and NEL of the refined model).
bool QorRead::lay_out_loads() {
    if (nldcs >= 1) {
        const RealView conloa = m.writable(arr::CONLOA);
        const RealView disloa = m.writable(arr::DISLOA);
        const RealView surloa = m.writable(arr::SURLOA);
        const IntArray mlotyp = m.writable(arr::MLOTYP);
        if (!m.ok()) return false;
        require_elements("QORSTR", count_product("QORSTR", 6 * std::max(nnploa, nnp), nldcs),
                         conloa.size());
        for (ConstRealView a : {disloa, surloa})
            require_elements("QORSTR", count_product("QORSTR", 6 * std::max(nelloa, nel), nldcs),
                             a.size());
        require_elements("QORSTR", count_product("QORSTR", std::max(nelloa, nel), nldcs),
                         static_cast<std::int64_t>(mlotyp.size()));
        relayout(nldcs, nnploa, nnp, 6, [&](std::int64_t k) { return conloa[k]; },
                 [&](std::int64_t k, double v) { conloa.set(k, v); });
        for (RealView a : {disloa, surloa})
            relayout(nldcs, nelloa, nel, 6, [&](std::int64_t k) { return a[k]; },
                     [&](std::int64_t k, double v) { a.set(k, v); });
        relayout(nldcs, nelloa, nel, 1, [&](std::int64_t k) { return iw_at(mlotyp, k); },
                 [&](std::int64_t k, Word v) { iw_at(mlotyp, k) = v; });
    }
    return true;
}

// The steps of the reader; false at the first failure (the status is then
// negative).
bool read_model(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast,
                RealView recs, const RecordLines* lines, int lpu, int& st) {
    const Model m(iw, lpu, st);
    QorRead r{m, iw, rw, mfirst, mlast, recs, lpu, st, lines};
    // 1.-21.
    if (!r.read_sections() || !r.read_elements() || !r.read_references() ||
        !r.read_curved_members() || !r.read_loads())
        return false;

    // 22.-28. Refinement zones.
    if (!m.ok()) return false;
    if (!split_zones(iw, r.rs(), r.nnp, r.nel, r.nldcs, r.nelloa, false, lpu, st))
        return false;
    return r.lay_out_loads();
}

}  // namespace

void QORSTR(IntArray iw, ConstRealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            ConstIntArray /*mstru*/, int /*ielref*/, int lpu, int& ierr, const RecordLines* lines) {
    int st = 0;
    if (!read_model(iw, rw, mfirst, mlast, recs, lines, lpu, st) || st != 0) {
        fail_message(lpu, "QORSTR", ierr);
    }
}

}  // namespace korvane
