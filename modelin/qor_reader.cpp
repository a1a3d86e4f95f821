#include "modelin/qor_reader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/message_output.h"
#include "datastore/model_arrays.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "modelin/element_lists.h"
#include "modelin/element_refs.h"
#include "modelin/curved_members.h"
#include "modelin/fixations.h"
#include "modelin/imperfections.h"
#include "modelin/material_records.h"
#include "modelin/qor_ecc_tra.h"
#include "modelin/qor_elements.h"
#include "modelin/qor_geometries.h"
#include "modelin/qor_loads.h"
#include "modelin/qor_masses.h"
#include "modelin/qor_nodes_materials.h"
#include "modelin/qor_records.h"
#include "modelin/refinement_zones.h"
#include "modelin/section_checks.h"

namespace korvane {
namespace {

using Model = ModelArrays;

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

// The steps of the reader; false at the first failure (the status is then
// negative).
bool read_model(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast,
                RealView recs, IntArray mstru, int lpu, int& st) {
    Model m(iw, mstru, lpu, st);

    // 1. Nodes.
    std::int64_t nnp = m.get("NNP");
    const std::int64_t iform = m.get("iForm");
    const std::int64_t isubmod = m.get("iSubMod");
    {
        IntArray mnpex = m.ints("MNPEX"), nboun = m.ints("NBOUN");
        RealView tcoord = m.reals("TCOORD");
        if (!m.ok()) return false;
        QORNOD(recs, mfirst, mlast, nnp, mnpex, tcoord, nboun, 1, lpu, st);
        if (st != 0) return false;
        nnp = std::min(nnp, count_records("NODE", mfirst, mlast, recs));
        m.put("NNP", nnp);
    }

    // 2. Materials.
    std::int64_t nma = m.get("NMA");
    const std::int64_t mxmapr = m.get("MXMAPR");
    {
        IntArray mexmat = m.ints("MEXMAT"), matyp = m.ints("MATYP");
        RealView tmapa = m.reals("TMAPA");
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORMAT(recs, mfirst, mlast, nma, mxmapr, mexmat, matyp, tmapa, used, lpu, st);
        if (st != 0) return false;
        PROMAT(recs, mfirst, mlast, nma, mxmapr, mexmat, matyp, tmapa, lpu, st);
        if (st != 0) return false;
        nma = materials_in_use(mexmat, nma);
        m.put("NMA", nma);
    }

    // 3. Geometries.
    std::int64_t nge = m.get("NGE");
    const std::int64_t mxgepr = m.get("MXGEPR");
    {
        IntArray mexmat = m.ints("MEXMAT"), mexgeo = m.ints("MEXGEO"), mgetyp = m.ints("MGETYP");
        RealView tcrgeo = m.reals("TCRGEO");
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORGEO(recs, mfirst, mlast, nge, mxgepr, mexgeo, mgetyp, tcrgeo, nma, mexmat, used, lpu, st);
        if (st != 0) return false;
        nge = used;
        m.put("NGE", nge);
    }

    // 4. The check of the sections.
    CHKGEOID(iw, rw, lpu, st);
    if (st != 0) return false;

    // 5. Surface geometries: every geometry starts as its own surface.
    if (m.exists("MSUTYP") && m.exists("TSUGEO")) {
        arcopy_2(iw, "TCRGEO", "TSUGEO", lpu, st);
        arcopy_2(iw, "MGETYP", "MSUTYP", lpu, st);
        IntArray mexgeo = m.ints("MEXGEO"), msutyp = m.ints("MSUTYP");
        RealView tsugeo = m.reals("TSUGEO");
        if (!m.ok()) return false;
        QORSUR(recs, mfirst, mlast, nge, mxgepr, mexgeo, msutyp, tsugeo, lpu, st);
        if (st != 0) return false;
    }

    // 6. Elements.
    std::int64_t nel = m.get("NEL");
    {
        IntArray meltyp = m.ints("MELTYP"), melmat = m.ints("MELMAT"), melgeo = m.ints("MELGEO"),
                 melecc = m.ints("MELECC"), melloc = m.ints("MELLOC"), mnpc = m.ints("MNPC"),
                 mpmnpc = m.ints("MPMNPC"), melex = m.ints("MELEX"), mnpex = m.ints("MNPEX");
        if (!m.ok()) return false;
        std::int64_t used = 0;
        QORELM(recs, mfirst, mlast, nel, meltyp, melmat, melgeo, melecc, melloc, mnpc, mpmnpc,
               melex, mnpex, nnp, used, lpu, st);
        if (st != 0) return false;
        nel = used;
        m.put("NEL", nel);

        // 7. Load-element types; 8. spring boundary codes.
        IntArray matyp = m.ints("MATYP"), mexmat = m.ints("MEXMAT"), nboun = m.ints("NBOUN");
        if (!m.ok()) return false;
        ELTY21(nel, meltyp, melmat, matyp, mexmat, nma, 1, lpu, st);
        if (st != 0) return false;
        SPRBOU(nel, meltyp, mnpc, mpmnpc, nboun, lpu, st);
        if (st != 0) return false;
    }

    // 9. End fixations and flooding.
    const std::int64_t ihin2elm = m.get("iHin2Elm");
    const std::int64_t nwmnpc = m.get("NWMNPC");
    {
        IntArray melex = m.ints("MELEX"), mpmnpc = m.ints("MPMNPC"), meltyp = m.ints("MELTYP"),
                 melfix = m.ints("MELFIX"), melfld = m.ints("MELFLD");
        if (!m.ok()) return false;
        QORFIX(recs, mfirst, mlast, nwmnpc, nel, melex, mpmnpc, meltyp, melfix, lpu, st);
        if (st != 0) return false;
        QORFLD(recs, mfirst, mlast, nel, melex, melfld, lpu, st);
        if (st != 0) return false;
    }

    // 10. Masses.
    {
        IntArray mnpex = m.ints("MNPEX"), melex = m.ints("MELEX");
        RealView tnmass = m.reals("TNMASS"), adma = m.reals("ADMA"), xel = m.reals("X_ELMASS");
        if (!m.ok()) return false;
        QORMAS(recs, mfirst, mlast, nnp, mnpex, tnmass, nel, adma, melex, xel, lpu, st);
        if (st != 0) return false;
    }

    // 11. A saved copy of beam end points is not wanted any more.
    if (m.exists("TSCRA")) {
        ARFREE(iw, "TSCRA", "NOCLEAN", lpu, st);
        if (st != 0) return false;
    }

    // 12. Equipment masses to the nodes, unless the equipment keeps them.
    if (isubmod == 0 && iform != 9) {
        IntArray meltyp = m.ints("MELTYP"), melmat = m.ints("MELMAT"), mexmat = m.ints("MEXMAT"),
                 mnpc = m.ints("MNPC"), mpmnpc = m.ints("MPMNPC");
        RealView tmapa = m.reals("TMAPA"), tnmass = m.reals("TNMASS");
        if (!m.ok()) return false;
        LOA_0121(0, nel, meltyp, melmat, tmapa, mxmapr, mexmat, nma, 1, mnpc, mpmnpc, tnmass, lpu,
                 st);
        if (st != 0) return false;
    }

    // 13. Eccentricities.
    const std::int64_t necc = m.get("NECC");
    {
        IntArray mexecc = m.ints("MEXECC");
        RealView ecc = m.reals("ECC");
        if (!m.ok()) return false;
        QORECC(recs, mfirst, mlast, necc, mexecc, ecc, 9, lpu, st);
        if (st != 0) return false;
    }

    // 14. Local axes and node transformations; 15. their references.
    const std::int64_t nlc = m.get("NLC"), ntrans = m.get("NTRANS");
    {
        IntArray mexloc = m.ints("MEXLOC"), mextra = m.ints("MEXTRA");
        RealView zloc = m.reals("ZLOC"), rntran = m.reals("RNTRAN");
        if (!m.ok()) return false;
        QORTRA(recs, mfirst, mlast, nlc, mexloc, zloc, ntrans, rntran, mextra, lpu, st);
        if (st != 0) return false;
        IntArray melloc = m.ints("MELLOC"), meltyp = m.ints("MELTYP");
        if (!m.ok()) return false;
        TRAX2I(nel, nlc, ntrans, melloc, mexloc, meltyp, mextra, lpu, st);
        if (st != 0) return false;
    }

    // 16. Hinges to elements: no input of this version sets the switch.
    if (ihin2elm == 1) {
        not_available("MOD_0114", lpu, false);
        st = -1;
        return false;
    }

    // 17. Imperfections.
    const std::int64_t nimpg = m.get("NIMPG");
    {
        IntArray meximp = m.ints("MEXIMP"), melimp = m.ints("MELIMP"), mimpty = m.ints("MIMPTY"),
                 melex = m.ints("MELEX");
        RealView timper = m.reals("TIMPER");
        if (!m.ok()) return false;
        QORIMP(recs, mfirst, mlast, nimpg, meximp, mimpty, timper, melex, melimp, nel, lpu, st);
        if (st != 0) return false;
    }

    // 18. Element references to internal numbers.
    {
        IntArray melmat = m.ints("MELMAT"), mexmat = m.ints("MEXMAT"), melgeo = m.ints("MELGEO"),
                 mexgeo = m.ints("MEXGEO"), melecc = m.ints("MELECC"), mexecc = m.ints("MEXECC"),
                 melex = m.ints("MELEX"), mpmnpc = m.ints("MPMNPC");
        if (!m.ok()) return false;
        const std::int64_t words = nel > 0 ? iw_at(mpmnpc, nel + 1) - 1 : 0;
        ELMREF(melmat, mexmat, melgeo, mexgeo, melecc, mexecc, melex, mpmnpc, words, nma, nge,
               necc, nel, lpu, st);
        if (st != 0) return false;
    }

    // 19. Elements per node.
    {
        const std::int64_t mxelnp = m.get("MXELNP");
        IntArray mnpc = m.ints("MNPC"), mpmnpc = m.ints("MPMNPC"), mnelnp = m.ints("MNELNP"),
                 melnp = m.ints("MELNP"), melex = m.ints("MELEX"), mnpex = m.ints("MNPEX");
        if (!m.ok()) return false;
        MKELNP(mnpc, mpmnpc, nel, nnp, mxelnp, mnelnp, melnp, melex, mnpex, -std::abs(lpu), st);
        if (st != 0) return false;
    }

    // 20. Curved members, in a work space of 6·NEL + NNP + NWMNPC words.
    if (count_records("BANANA", mfirst, mlast, recs) > 0) {
        const std::int64_t mxelnp = m.get("MXELNP");
        const std::int64_t room = 6 * nel + nnp + std::max<std::int64_t>(nwmnpc, 0);
        std::int64_t pos = 0;
        ARBOOK(iw, "MSCRA", pos, room, "SKIP", "IN", lpu, st);
        if (st != 0) return false;
        IntArray meximp = m.ints("MEXIMP"), mimpty = m.ints("MIMPTY"), melex = m.ints("MELEX"),
                 melimp = m.ints("MELIMP"), melloc = m.ints("MELLOC"), mnpc = m.ints("MNPC"),
                 mpmnpc = m.ints("MPMNPC"), meltyp = m.ints("MELTYP"), melecc = m.ints("MELECC"),
                 mnelnp = m.ints("MNELNP"), melnp = m.ints("MELNP"), melgeo = m.ints("MELGEO"),
                 mgetyp = m.ints("MGETYP"), work = m.ints("MSCRA");
        RealView timper = m.reals("TIMPER"), zloc = m.reals("ZLOC"), tcoord = m.reals("TCOORD"),
                 ecc = m.reals("ECC");
        if (!m.ok()) return false;
        const auto part = [&](std::int64_t from, std::int64_t len) {
            return work.subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(len));
        };
        PROBAN(recs, mfirst, mlast, nimpg, meximp, mimpty, timper, melex, melimp, nel, nnp, melloc,
               mxelnp, mnpc, mpmnpc, zloc, meltyp, melecc, tcoord, ecc, mnelnp, melnp,
               part(0, nel), part(nel, nel), melgeo, mgetyp, part(2 * nel, nel),
               part(3 * nel, nnp), part(3 * nel + nnp, 2 * nel),
               part(5 * nel + nnp, room - 5 * nel - nnp), lpu, st);
        if (st != 0) return false;
        ARFREE(iw, "MSCRA", "NOCLEAN", lpu, st);
        if (st != 0) return false;
    }

    // 21. Loads.
    const std::int64_t nldcs = m.get("NLDCS");
    const std::int64_t nnploa = m.get("NNPLOA"), nelloa = m.get("NELLOA");
    {
        ARZERO(iw, "MLOTYP", lpu, st);
        IntArray mexloa = m.ints("MEXLOA"), mnpex = m.ints("MNPEX"), melex = m.ints("MELEX"),
                 meltyp = m.ints("MELTYP"), melmat = m.ints("MELMAT"), mexmat = m.ints("MEXMAT"),
                 melgeo = m.ints("MELGEO"), mexgeo = m.ints("MEXGEO"), mlotyp = m.ints("MLOTYP"),
                 mnpc = m.ints("MNPC"), mpmnpc = m.ints("MPMNPC");
        RealView conloa = m.reals("CONLOA"), disloa = m.reals("DISLOA"),
                 surloa = m.reals("SURLOA"), volmlo = m.reals("VOLMLO"),
                 tcoord = m.reals("TCOORD");
        if (!m.ok()) return false;
        QORLOA(recs, mfirst, mlast, nldcs, mexloa, mnpex, melex, mlotyp, conloa, disloa, surloa,
               volmlo, melmat, meltyp, mexmat, nma, melgeo, mexgeo, nge, 0, mnpc, mpmnpc, tcoord,
               nnploa, nelloa, lpu, st);
        if (st != 0) return false;
    }

    // 22.-28. Refinement zones.
    if (!m.ok()) return false;
    if (!split_zones(iw, mstru, recs, mfirst, mlast, nnp, nel, nldcs, nelloa, false, lpu, st))
        return false;

    // The load arrays from here on hold NNP node rows and NEL element rows
    // per load case (NNP and NEL of the refined model).
    if (nldcs >= 1) {
        RealView conloa = m.reals("CONLOA"), disloa = m.reals("DISLOA"), surloa = m.reals("SURLOA");
        IntArray mlotyp = m.ints("MLOTYP");
        if (!m.ok()) return false;
        require_elements("QORSTR", count_product("QORSTR", 6 * std::max(nnploa, nnp), nldcs),
                         conloa.size());
        for (RealView a : {disloa, surloa})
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

}  // namespace

void QORSTR(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            IntArray mstru, int, int lpu, int& ierr) {
    int st = 0;
    if (!read_model(iw, rw, mfirst, mlast, recs, mstru, lpu, st) || st != 0) {
        TXTOUT(lpu, -1, "*** ERROR IN QORSTR ***", "Store");
        ierr = -1;
    }
}

}  // namespace korvane
