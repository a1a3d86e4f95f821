#include "commands/proses.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "commands/element_lists.h"
#include "commands/id_offsets.h"
#include "commands/joint_lists.h"
#include "commands/pending_handlers.h"
#include "commands/structure_transform.h"
#include "datastore/lists.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/element_lists.h"
#include "modelin/refinement_zones.h"
#include "properties/lost_loads.h"
#include "records/identifier_table.h"
#include "records/record_store.h"

namespace korvane {
namespace {

// The arrays of the work array by name, looked up again for every step
// (earlier steps book, free and compact arrays).
struct Arrays {
    IntArray iw;
    int lpu;
    int& st;

    std::int64_t length(std::string_view name) {
        return st == 0 ? ARSIZE(iw, name, lpu, st) : 0;
    }
    IntArray ints(std::string_view name) {
        if (st != 0) return {};
        const std::int64_t pos = ARGTIP(iw, name, lpu, st);
        const std::int64_t len = length(name);
        if (st != 0) return {};
        return iw.subspan(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(len));
    }
    RealView reals(std::string_view name) {
        if (st != 0) return {};
        const std::int64_t pos = ARGTIP(iw, name, lpu, st);
        const std::int64_t len = length(name);
        if (st != 0) return {};
        return RealView(iw, pos, len);
    }
    // Books a scratch array of at least one element.
    void scratch(std::string_view name, std::int64_t len, std::string_view type) {
        if (st != 0) return;
        std::int64_t pos = 0;
        ARBOOK(iw, name, pos, std::max<std::int64_t>(len, 1), "SKIP", type, lpu, st);
    }
    void release(std::string_view name, std::string_view opt = "NOCLEAN") {
        if (st == 0) ARFREE(iw, name, opt, lpu, st);
    }
};

// The number of distinct SESAM sets (reference numbers, value 2 of the
// TDSETNAM and GSETMEMB records) in the record store.
std::int64_t sesam_sets(ConstIntArray mfirst, ConstIntArray mlast, RealView recs) {
    std::set<int> refs;
    for (const std::string_view name : {"TDSETNAM", "GSETMEMB"}) {
        const int id = KEYIDX(name);
        if (id < 1) continue;
        std::int64_t p = 0;
        for (;;) {
            NXTREC(id, mfirst, mlast, recs, p);
            if (p <= 0) break;
            int ref = 0;
            if (record_count(recs, p) >= 2) record_int(recs[p + 3], ref);
            refs.insert(ref);
        }
    }
    return static_cast<std::int64_t>(refs.size());
}

}  // namespace

void rebuild_element_lists(IntArray iw, IntArray mstru, int lpu, int& ierr) {
    int st = 0;
    Arrays a{iw, lpu, st};
    const std::int64_t nel = GTSTRU(mstru, "NEL", lpu, st);
    const std::int64_t nnp = GTSTRU(mstru, "NNP", lpu, st);
    const std::int64_t mxelnp = GTSTRU(mstru, "MXELNP", lpu, st);
    IntArray mnelnp = a.ints("MNELNP");
    const IntArray mnpc = a.ints("MNPC");
    const IntArray mpmnpc = a.ints("MPMNPC");
    if (st != 0 || static_cast<std::int64_t>(mnelnp.size()) < nnp ||
        static_cast<std::int64_t>(mpmnpc.size()) < nel + 1) {
        --ierr;
        return;
    }
    const std::int64_t most = GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, -lpu);
    if (most > mxelnp) {
        // More room per node: the rows MELNP was booked with, each wider.
        const std::int64_t rows = mxelnp > 0 ? std::max(a.length("MELNP") / mxelnp, nnp) : nnp;
        if (most > INT32_MAX || rows > INT64_MAX / most) {
            --ierr;
            return;
        }
        a.release("MELNP");
        std::int64_t pos = 0;
        if (st == 0) ARBOOK(iw, "MELNP", pos, rows * most, "STRU", "IN", lpu, st);
        if (st == 0) PTSTRU(mstru, "MXELNP", static_cast<std::int32_t>(most), lpu, st);
    }
    const std::int64_t slots = std::max(most, mxelnp);
    mnelnp = a.ints("MNELNP");
    IntArray melnp = a.ints("MELNP");
    const IntArray melex = a.ints("MELEX");
    const IntArray mnpex = a.ints("MNPEX");
    const IntArray mnpc2 = a.ints("MNPC");
    const IntArray mpmnpc2 = a.ints("MPMNPC");
    if (st != 0) {
        --ierr;
        return;
    }
    MKELNP(mnpc2, mpmnpc2, nel, nnp, slots, mnelnp, melnp, melex, mnpex, -lpu, st);
    if (st != 0) --ierr;
}

void PROSES(IntArray iw, RealView rw, ConstIntArray mfirst, ConstIntArray mlast, RealView recs,
            IntArray mstru, int lpu, int& ierr) {
    int st = 0;  // the status of the step in progress
    Arrays a{iw, lpu, st};
    auto stop = [&] {
        if (lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "");
        }
        fail_old(lpu, "PROSES", ierr);
    };
    auto par = [&](std::string_view name) -> std::int64_t {
        return st == 0 ? GTSTRU(mstru, name, lpu, st) : 0;
    };
    auto put = [&](std::string_view name, std::int64_t v, int& status) {
        PTSTRU(mstru, name, static_cast<std::int32_t>(v), lpu, status);
    };

    std::int64_t pnumb = 0;
    ARPOIN(iw, "MNUMB", pnumb, lpu, st);
    if (st != 0) return stop();
    const ConstIntArray mnumb = ConstIntArray(iw).subspan(static_cast<std::size_t>(pnumb - 1),
                                                          static_cast<std::size_t>(kIdentifierSlots));
    auto count = [&](std::string_view keyword) -> std::int64_t {
        return st == 0 ? GTNOCC(keyword, mnumb, lpu, st) : 0;
    };
    // A step run always whose handler is not there yet.
    auto records_pending = [&](int step) { return pending_records_fail(step, mnumb, lpu, st); };
    // A gated step whose handler is not there yet (its gate holds).
    auto gate_pending = [&](int step) { return pending_gate_fails(step, lpu, st); };

    // 0. Where the run comes from.
    const std::int64_t lrusac = par("LRUSAC");
    const std::int64_t merg_stru = par("MergStru");
    const std::int64_t n_nset = par("nNSet");
    if (st != 0) return stop();
    const bool native_top = lrusac == 0 && merg_stru == 0;

    // 1. Node sets.
    if (native_top && n_nset > 0 && gate_pending(1)) return stop();

    // 2. Groups. SESAM sets stay sets until groups are built.
    if (native_top) {
        if (records_pending(2)) return stop();
        const std::int64_t nsets = sesam_sets(mfirst, mlast, recs);
        if (nsets > 0 && lpu > 0) {
            unit_write_line(lpu, "");
            unit_write_line(lpu, "   Warning: " + std::to_string(nsets) +
                                     " SESAM set(s) not made into groups (groups are not available"
                                     " in this version of Korvane)");
        }
    }

    // 3. Loads on node sets.
    if (n_nset > 0 && gate_pending(3)) return stop();

    // 4.-6. Parts, beam refinement records, boundary and property changes.
    for (const int step : {4, 5, 6}) {
        if (records_pending(step)) return stop();
    }

    // 7. Materials and geometries of refined beams again to their parts
    // (the cones among them need BCLABL, not built yet); 8.-9.
    // boundary-condition labels, blades.
    if (par("NELZON") > 0) {
        const std::int64_t nel = par("NEL");
        const IntArray mparnt = a.ints("MPARNT");
        for (const std::string_view name : {"MELMAT", "MELGEO"}) {
            const IntArray x = a.ints(name);
            if (st != 0) return stop();
            ZONPRP(nel, mparnt, x, lpu, st);
        }
        if (par("iConRefn") > 0 && gate_pending(7)) return stop();
    }
    if (par("iBCLabel") == 1 && gate_pending(8)) return stop();
    if (par("nBlade") > 0 && gate_pending(9)) return stop();
    if (st != 0) return stop();

    // 10. Limiting.
    if (records_pending(10)) return stop();

    // 11.-12. Element checks and element merging.
    if (count("CHECKELM") >= 1 && gate_pending(11)) return stop();
    if (count("MERGELEM") >= 1 && gate_pending(12)) return stop();

    // 13. Shrinking of the property tables.
    if (records_pending(13)) return stop();

    // 14. Fatigue joints.
    if (count("FATIGUE") >= 1) {
        const std::int64_t nnp = par("NNP");
        const std::int64_t nel = par("NEL");
        a.scratch("MSCRA", nnp, "IN");
        const IntArray mscra = a.ints("MSCRA");
        const IntArray mnpex = a.ints("MNPEX");
        const IntArray mnpc = a.ints("MNPC");
        const IntArray mpmnpc = a.ints("MPMNPC");
        if (st != 0) return stop();
        Pro_FatNp(recs, mfirst, mlast, nnp, mnpex, mnpc, mpmnpc, nel, mscra, lpu, st);
        if (st != 0) return stop();
        a.release("MSCRA");
    }
    if (st != 0) return stop();

    // 15. Piles.
    if (par("NPILE") > 0 && merg_stru == 0 && gate_pending(15)) return stop();

    // 16.-17. Mesh parameters and prescribed motions.
    for (const int step : {16, 17}) {
        if (records_pending(step)) return stop();
    }

    // 18. The CHJOINT list in internal numbers.
    const bool int_el = count("INT_ELNO") >= 1;
    const bool int_np = count("INT_NPNO") >= 1;
    if (int_el && int_np && count("CHJOINT") >= 1) {
        const std::int64_t nnp = par("NNP");
        const std::int64_t nel = par("NEL");
        const IntArray mnpex = a.ints("MNPEX");
        const IntArray melex = a.ints("MELEX");
        if (st != 0) return stop();
        PRO_INTJNT(recs, mfirst, mlast, nnp, mnpex, nel, melex, lpu, st);
    }
    if (st != 0) return stop();

    // 19. Internal numbers as external ids.
    {
        struct Renumber {
            std::string_view keyword, array, count;
        };
        static constexpr Renumber kRenumber[] = {
            {"INT_ELNO", "MELEX", "NEL"},  {"INT_NPNO", "MNPEX", "NNP"},
            {"INT_GENO", "MEXGEO", "NGE"}, {"INT_MANO", "MEXMAT", "NMA"},
            {"INT_ECNO", "MEXECC", "NECC"}, {"INT_LCNO", "MEXLOC", "NLC"},
        };
        for (const Renumber& r : kRenumber) {
            if (count(r.keyword) < 1) continue;
            const std::int64_t n = par(r.count);
            const IntArray ids = a.ints(r.array);
            if (st != 0) return stop();
            if (n > static_cast<std::int64_t>(ids.size())) {
                --st;
                return stop();
            }
            SETSEQ(ids, n);
        }
    }
    if (st != 0) return stop();

    // 20.-24. Load cases: merge, combine, scale, surface loads, 2-D elements.
    if (count("MERGLOAD") >= 1 && gate_pending(20)) return stop();
    if (count("COMBLOAD") >= 1 && gate_pending(21)) return stop();
    if (count("SCALELOA") >= 1 && gate_pending(22)) return stop();
    if ((count("SURF2CON") >= 1 || count("RM_2D_EL") >= 1) && gate_pending(23)) return stop();
    if (count("RM_2D_EL") >= 1 && gate_pending(24)) return stop();
    if (st != 0) return stop();

    // 25. Nodes without elements removed, with the loads they carried.
    if (count("RMFREENP") >= 1) {
        const std::int64_t nnp = par("NNP");
        const std::int64_t nel = par("NEL");
        const std::int64_t nldcs = par("NLDCS");
        const IntArray mnelnp = a.ints("MNELNP");
        const IntArray nboun = a.ints("NBOUN");
        const IntArray mnpc = a.ints("MNPC");
        const IntArray mpmnpc = a.ints("MPMNPC");
        const RealView conloa = a.reals("CONLOA");
        if (st != 0) return stop();
        if (static_cast<std::int64_t>(mnelnp.size()) < nnp ||
            static_cast<std::int64_t>(nboun.size()) < 6 * nnp ||
            static_cast<std::int64_t>(mpmnpc.size()) < nel + 1 || conloa.size() < 6 * nnp * nldcs) {
            --st;
            return stop();
        }
        // The counts as the element node lists stand now.
        GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, -lpu);
        FIXFR2(nnp, mnelnp, nboun);
        LDLOSS(nldcs, conloa, nboun, nnp, lpu, st);
        if (st != 0) return stop();
    }
    if (st != 0) return stop();

    // 26.-32. Added masses, general beams, mass prints, moving loads, masses.
    {
        struct Gate {
            int step;
            std::string_view keyword;
        };
        static constexpr Gate kGates[] = {{26, "MK_ADDMA"}, {27, "CHG2GENB"}, {28, "GEBE2PIP"},
                                          {29, "PRINTMAS"}, {30, "MOVELOAD"}, {31, "LOA2MASS"},
                                          {32, "MAP_MASS"}};
        for (const Gate& g : kGates) {
            if (count(g.keyword) >= 1 && gate_pending(g.step)) return stop();
        }
    }
    if (st != 0) return stop();

    // 33. Hp/A ratios.
    if (records_pending(33)) return stop();

    // 34.-35. Structure and coordinate transformation.
    const std::int64_t nstrutran = count("STRUTRAN");
    if (nstrutran == 1) {
        const std::int64_t nldcs = par("NLDCS");
        const std::int64_t nel = par("NEL");
        const std::int64_t nnp = par("NNP");
        const std::int64_t necc = par("NECC");
        const std::int64_t nlc = par("NLC");
        const auto isutra = static_cast<int>(par("ISUTRA"));
        const auto nloadtran = static_cast<int>(count("LOADTRAN"));
        const RealView tcoord = a.reals("TCOORD");
        const RealView conloa = a.reals("CONLOA");
        const RealView disloa = a.reals("DISLOA");
        const RealView ecc = a.reals("ECC");
        const RealView zloc = a.reals("ZLOC");
        if (st != 0) return stop();
        PRSTRA(recs, mfirst, mlast, nloadtran, tcoord, conloa, disloa, nldcs, ecc, zloc, nnp, nel,
               necc, nlc, isutra, lpu, st);
        if (st != 0) return stop();
    }
    if (nstrutran != 1 && count("COOTRANS") >= 1 && gate_pending(35)) return stop();
    if (st != 0) return stop();

    // 36.-37. Vortex and hot-spot switches (their writes work on the caller's
    // status: a failure there does not stop the sequence).
    const int ivortx = count("VORTEX") >= 1 ? 1 : 0;
    const int ihotsp = count("HOTSPOT") >= 1 ? 1 : 0;
    if (st != 0) return stop();
    put("IVORTX", ivortx, ierr);
    if (ivortx > 0 && gate_pending(36)) return stop();
    put("IHOTSP", ihotsp, ierr);

    // 38.-46. Prints, groups, units, tubular joints, shrink and extract.
    {
        struct Gate {
            int step;
            std::string_view keyword;
        };
        static constexpr Gate kGates[] = {{38, "PRINTELM"}, {39, "PRINTNOD"}, {40, "MKGROUP"},
                                          {41, "CONVUNIT"}, {42, "MKPRETUB"}, {43, "JNTCLASS"}};
        for (const Gate& g : kGates) {
            if (count(g.keyword) >= 1 && gate_pending(g.step)) return stop();
        }
        // 44. VIEWTUBE is counted only.
        count("VIEWTUBE");
        if (count("SHRINK") + count("EXTRACT") >= 1 && gate_pending(45)) return stop();
        if (count("MT1_ELEM") >= 1 && gate_pending(46)) return stop();
    }
    if (st != 0) return stop();

    // 47. Joint selection: SELECT and MJNSEL stay booked for the rest of the run.
    {
        const std::int64_t nnp = par("NNP");
        a.scratch("SELECT", 200, "RE");
        a.scratch("MJNSEL", nnp, "IN");
        if (st != 0) return stop();
        if (!(int_el && int_np) && records_pending(47)) return stop();
        ARZERO(iw, "SELECT", lpu, st);
        ARZERO(iw, "MJNSEL", lpu, st);
        if (st != 0) return stop();
    }

    // 48.-58. Joint output, generated loads, element types, weld lines, quad
    // meshing, eccentricities and hinges to elements, moorings, inner piles,
    // skids, wood springs. A handler that adds or reconnects elements is
    // followed by rebuild_element_lists.
    {
        struct Gate {
            int step;
            std::string_view keyword;
        };
        static constexpr Gate kGates[] = {{48, "WRIJOINT"}, {49, "MAKELOAD"}, {50, "ELMTRANS"},
                                          {51, "WELDLINE"}};
        for (const Gate& g : kGates) {
            if (count(g.keyword) >= 1 && gate_pending(g.step)) return stop();
        }
        if (par("iMeshQ4") == 1 && gate_pending(52)) return stop();
        if (par("nEcc2Elm") > 0 && gate_pending(53)) return stop();
        if (par("nHin2Elm") > 0 && gate_pending(54)) return stop();
        if (par("nMooring") > 0 && gate_pending(55)) return stop();
        if (count("MKINPILE") >= 1 && gate_pending(56)) return stop();
        if (count("MKSKID") >= 1 && gate_pending(57)) return stop();
        if (par("iWoodSW") > 0 && gate_pending(58)) return stop();
    }
    if (st != 0) return stop();

    // 59. Nearest elements and nodes.
    if (records_pending(59)) return stop();

    // 60. Pile data generation.
    if (count("PILEGEN") >= 1 && gate_pending(60)) return stop();

    // 61. Old-model id mapping.
    if (records_pending(61)) return stop();

    // 62. Id offsets.
    mrg_AddID(iw, rw, lpu, st);
    if (st != 0) return stop();

    // 63.-64. Member imperfections and model changes.
    if (par("nMembImp") > 0 && gate_pending(63)) return stop();
    if (count("CHGMODEL") >= 1 && gate_pending(64)) return stop();
    if (st != 0) return stop();

    // 65. Element node changes.
    if (records_pending(65)) return stop();

    // 66. No eccentricities.
    if (par("iRemEcc") == 1) {
        ARZERO(iw, "MELECC", lpu, st);
        ARZERO(iw, "ECC", lpu, st);
        if (st == 0) put("NECC", 0, st);
    }
    if (st != 0) return stop();

    // 67. No groups.
    if (par("iRemGrup") == 1) {
        ARZERO(iw, "MEGR", lpu, st);
        ARZERO(iw, "MPMEGR", lpu, st);
        if (st == 0) put("NGRUP", 0, st);
        if (st == 0) put("NELGRP", 0, st);
    }
    if (st != 0) return stop();

    // 68. No hinges: every end connected.
    if (par("iRemHing") == 1) {
        const std::int64_t nwmnpc = par("NWMNPC");
        const IntArray melfix = a.ints("MELFIX");
        if (st != 0) return stop();
        if (nwmnpc > static_cast<std::int64_t>(melfix.size())) {
            --st;
            return stop();
        }
        std::fill_n(melfix.begin(), std::max<std::int64_t>(nwmnpc, 0), Word{111111});
    }
    if (st != 0) return stop();

    // 69.-71. Non-structural elements, connections, spring limits.
    if (par("iDelNons") == 1 && gate_pending(69)) return stop();
    if (par("NELConn") > 0 && gate_pending(70)) return stop();
    if (par("iCrazyRg") > 0 && gate_pending(71)) return stop();
    if (st != 0) return stop();
}

}  // namespace korvane
