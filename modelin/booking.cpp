#include "modelin/booking.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/named_arrays.h"
#include "datastore/units.h"
#include "modelin/sizing_support.h"
#include "workers/element_lists.h"

namespace korvane {
namespace {

constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();

// Lengths are products and sums of counts. A result beyond 64 bits stays
// at the largest value, which no work array holds, so its booking fails; a
// negative count gives a negative length, which the booking refuses too.
std::int64_t mul(std::int64_t a, std::int64_t b) {
    if (a == 0 || b == 0) return 0;
    if (a < 0 || b < 0) return -1;
    if (a > kHuge / b) return kHuge;
    return a * b;
}
std::int64_t mul(std::int64_t a, std::int64_t b, std::int64_t c) { return mul(mul(a, b), c); }
std::int64_t add(std::int64_t a, std::int64_t b) {
    if (a == kHuge || b == kHuge) return kHuge;
    if (b > 0 && a > kHuge - b) return kHuge;
    if (a > 0 && b > kHuge - a) return kHuge;
    return a + b;
}
template <class... T>
std::int64_t add(std::int64_t a, std::int64_t b, T... rest) {
    return add(add(a, b), rest...);
}

// Every count the booking reads from MSTRU.
struct Counts {
    std::int64_t NWIW = 0, NNP = 0, NEL = 0, NMA = 0, NGE = 0, NLC = 0, NTRANS = 0, NECC = 0,
                 NLDCS = 0, NIMPG = 0, NBLFIX = 0, NSUBST = 0, NWMNPC = 0, NwMPMNPC = 0,
                 MXELNP = 0, NNPZON = 0, NELZON = 0, NNPPIL = 0, NELPIL = 0, NMAPIL = 0,
                 NGEPIL = 0, NECPIL = 0, NTRPIL = 0, NLCPIL = 0, NPILE = 0, NSOIL = 0, MXSOIL = 0,
                 MXPILG = 0, MXPLDT = 0, NPILDT = 0, nSoilSu = 0, nPileOpt = 0, MxPilOpt = 0,
                 MxSoilXD = 0, MxSprDmp = 0, NnpBlade = 0, NelBlade = 0, NgeBlade = 0,
                 NmaBlade = 0, NLCBlade = 0, NBLADE = 0, MXBLDPRP = 0, NBLDPROP = 0,
                 MXBLDGEN = 0, NSTIFF = 0, MXGEPR = 0, MXMAPR = 0, MXTPEL = 0, MXADPR = 0,
                 MXHYDP = 0, MXICEGPR = 0, NWMPPD = 0, NWPRDI = 0, MXGRUP = 0, NwMEGR = 0,
                 NwMMGNOD = 0, NwMMGRUP = 0, nNSet = 0, NwMNSET = 0, nUsrPart = 0, nIntPart = 0,
                 nEcc2Elm = 0, nHin2Elm = 0, nJoint = 0, iJntWrit = 0, nChgMod = 0, nMembImp = 0,
                 nWeldLin = 0, MXWLDLIN = 0, iDelNons = 0;
};

Counts read_counts(ConstIntArray mstru, int lpu, int& ierr) {
    Counts c;
    struct Item {
        Param param;
        std::int64_t Counts::*field;
    };
#define KV_ITEM(n) Item{prm::n, &Counts::n}
    static constexpr Item kItems[] = {
        KV_ITEM(NWIW),     KV_ITEM(NNP),      KV_ITEM(NEL),      KV_ITEM(NMA),
        KV_ITEM(NGE),      KV_ITEM(NLC),      KV_ITEM(NTRANS),   KV_ITEM(NECC),
        KV_ITEM(NLDCS),    KV_ITEM(NIMPG),    KV_ITEM(NBLFIX),   KV_ITEM(NSUBST),
        KV_ITEM(NWMNPC),   KV_ITEM(NwMPMNPC), KV_ITEM(MXELNP),   KV_ITEM(NNPZON),
        KV_ITEM(NELZON),   KV_ITEM(NNPPIL),   KV_ITEM(NELPIL),   KV_ITEM(NMAPIL),
        KV_ITEM(NGEPIL),   KV_ITEM(NECPIL),   KV_ITEM(NTRPIL),   KV_ITEM(NLCPIL),
        KV_ITEM(NPILE),    KV_ITEM(NSOIL),    KV_ITEM(MXSOIL),   KV_ITEM(MXPILG),
        KV_ITEM(MXPLDT),   KV_ITEM(NPILDT),   KV_ITEM(nSoilSu),  KV_ITEM(nPileOpt),
        KV_ITEM(MxPilOpt), KV_ITEM(MxSoilXD), KV_ITEM(MxSprDmp), KV_ITEM(NnpBlade),
        KV_ITEM(NelBlade), KV_ITEM(NgeBlade), KV_ITEM(NmaBlade), KV_ITEM(NLCBlade),
        KV_ITEM(NBLADE),   KV_ITEM(MXBLDPRP), KV_ITEM(NBLDPROP), KV_ITEM(MXBLDGEN),
        KV_ITEM(NSTIFF),   KV_ITEM(MXGEPR),   KV_ITEM(MXMAPR),   KV_ITEM(MXTPEL),
        KV_ITEM(MXADPR),   KV_ITEM(MXHYDP),   KV_ITEM(MXICEGPR), KV_ITEM(NWMPPD),
        KV_ITEM(NWPRDI),   KV_ITEM(MXGRUP),   KV_ITEM(NwMEGR),   KV_ITEM(NwMMGNOD),
        KV_ITEM(NwMMGRUP), KV_ITEM(nNSet),    KV_ITEM(NwMNSET),  KV_ITEM(nUsrPart),
        KV_ITEM(nIntPart), KV_ITEM(nEcc2Elm), KV_ITEM(nHin2Elm), KV_ITEM(nJoint),
        KV_ITEM(iJntWrit), KV_ITEM(nChgMod),  KV_ITEM(nMembImp), KV_ITEM(nWeldLin),
        KV_ITEM(MXWLDLIN), KV_ITEM(iDelNons),
    };
#undef KV_ITEM
    for (const Item& it : kItems) c.*(it.field) = sizing::get_count(mstru, it.param, lpu, ierr);
    return c;
}

ModelRoom derive(const Counts& c) {
    std::int64_t nnp = c.NNP, nge = c.NGE, nma = c.NMA, nwmnpc = c.NWMNPC;
    std::int64_t e = c.NEL;
    // Each element may become three, with two new nodes.
    if (c.nEcc2Elm >= 1) {
        nnp = add(nnp, mul(2, e));
        nge = add(nge, mul(3, e));
        nma = add(nma, mul(3, e));
        nwmnpc = add(nwmnpc, mul(6, e));
        e = mul(3, e);
    }
    if (c.nHin2Elm >= 1) {
        nnp = add(nnp, mul(2, e));
        nge = add(nge, mul(3, e));
        nma = add(nma, mul(18, e));
        nwmnpc = add(nwmnpc, mul(6, e));
        e = mul(3, e);
    }
    ModelRoom r;
    r.nnp = add(nnp, c.NNPZON, c.NNPPIL, c.NnpBlade);
    r.nel = add(e, c.NELZON, c.NELPIL, mul(200, c.NSTIFF), c.NelBlade);
    r.nge = add(nge, c.NGEPIL, c.NgeBlade);
    r.nma = add(nma, c.NMAPIL, c.NmaBlade);
    // The pile generation adds a transformation per pile and inner pile.
    r.ntr = add(c.NTRANS, std::max(c.NPILE, c.NTRPIL));
    const std::int64_t joints = c.iJntWrit >= 1 ? mul(c.nJoint, c.MXELNP - 2) : 0;
    r.nec = add(c.NECC, c.NECPIL, joints);
    r.nxe = add(r.nec, mul(2, c.nChgMod));
    r.nwn = add(nwmnpc, mul(1600, c.NSTIFF));
    const std::int64_t p = c.NwMPMNPC >= 1 ? c.NwMPMNPC : add(c.NEL, 1);
    // Room for the pointer of every element row booked, plus one.
    r.nwp = std::max(add(p, c.NELZON, c.NelBlade), add(r.nel, 1));
    r.nlo = add(c.NLC, c.NLCBlade, c.nChgMod, c.NLCPIL);
    return r;
}

// What is done right after an array is booked. (Every array is booked
// cleared: SESMAN books with the memory system keeping free space zero, so
// an array that is to start at zero needs nothing more.)
enum class Then { Nothing, Fixations, FirstWordOne };

// One array of the catalogue: integers are booked as "IN", reals as their
// handle says ("RE", or "DP").
struct Booking {
    Booking(IntArrayName a, StoreClass c, std::int64_t n, Then t = Then::Nothing, bool own = false)
        : name(a.name), type("IN"), cls(c), len(n), then(t), own_status(own) {}
    Booking(RealArrayName a, StoreClass c, std::int64_t n)
        : name(a.name), type(a.type), cls(c), len(n) {}

    std::string_view name;
    std::string_view type;
    StoreClass cls;
    std::int64_t len;
    Then then = Then::Nothing;
    bool own_status = false;  // reports into the caller's status directly
};

void write_failure(int lpu, std::int64_t nwiw) {
    unit_write_line(lpu, " *** ERROR  IN   SESMAN ******");
    static constexpr fmt::Field kSpace[] = {fmt::Lit(" Available  space  : "), fmt::I(10)};
    fmt::Record(kSpace).item(nwiw).write(lpu);
}

// Books the list in order; returns false when a booking with the private
// status failed.
bool book_all(IntArray iw, const std::vector<Booking>& list, int lpu, int& ierr) {
    int status = 0;
    for (const Booking& b : list) {
        std::int64_t pos = 0;
        int one = 0;
        ARBOOK(iw, b.name, pos, b.len, b.cls.text(), b.type, lpu, one);
        if (one != 0) {
            if (b.own_status)
                ierr += one;
            else
                status += one;
            continue;
        }
        if (b.len <= 0) continue;
        const IntArray words = iw.subspan(static_cast<std::size_t>(pos - 1));
        switch (b.then) {
            case Then::Fixations:
                // Every word written at once: large pages, a page fault per
                // 2 MiB (the whole large pages inside the array only).
                fresh::dense(words.first(static_cast<std::size_t>(b.len)));
                IFILL(words, b.len, 1, fix::kConnected);
                break;
            case Then::FirstWordOne: iw_at(words, 1) = 1; break;
            case Then::Nothing: break;
        }
    }
    return status == 0;
}

}  // namespace

ModelRoom model_room(ConstIntArray mstru, int lpu, int& ierr) {
    return derive(read_counts(mstru, lpu, ierr));
}

void SESMAN(IntArray iw, ConstRealView /*rw*/, ConstIntArray mstru, int lpu, int& ierr) {
    int status = 0;
    const Counts c = read_counts(mstru, lpu, status);
    // From here every first booking is cleared.
    DMSFLG(iw, 0);
    const ModelRoom r = derive(c);
    if (status != 0) {
        unit_write_line(lpu, " *** ERROR  IN   SESMAN ******");
        ierr = -1;
        return;
    }
    const std::int64_t nparts = add(c.nUsrPart, c.nIntPart);
    const std::int64_t grp1 = add(c.MXGRUP, 1);

    const std::vector<Booking> integers = {
        {arr::MNPEX, "STRU", r.nnp},
        {arr::MNELNP, "STRU", r.nnp},
        {arr::MELNP, "STRU", mul(r.nnp, c.MXELNP)},
        {arr::MSOILN, "STRU", r.nnp},
        {arr::MELEX, "STRU", r.nel},
        {arr::MELTYP, "STRU", add(r.nel, 1)},
        {arr::MELMAT, "STRU", r.nel},
        {arr::MELLOC, "STRU", r.nel},
        {arr::MELGEO, "STRU", r.nel},
        {arr::MELMOD, "STRU", r.nel},
        {arr::MELTRANS, "STRU", r.nel},
        {arr::MNPC, "STRU", r.nwn},
        {arr::MELECC, "STRU", r.nwn},
        {arr::MELFIX, "STRU", r.nwn, Then::Fixations},
        {arr::MPMNPC, "STRU", r.nwp},
        {arr::MPARNT, "STRU", r.nel},
        {arr::MELDIV, "STRU", r.nel},
        {arr::MELIMP, "STRU", r.nel},
        {arr::MEMBIMP, "STRU", c.nMembImp},
        {arr::MELFLD, "STRU", r.nel},
        {arr::MESHPR, kLastingScratch, mul(5, r.nel)},  // the mesh settings, read by later steps
        {arr::MELPAS, "STRU", c.iDelNons >= 1 ? r.nel : 0},
        {arr::MGETYP, "STRU", r.nge},
        {arr::MSUTYP, "STRU", r.nge},
        {arr::MEXGEO, "STRU", r.nge},
        {arr::MATYP, "STRU", r.nma},
        {arr::MEXMAT, "STRU", r.nma},
        {arr::NDTRAN, "STRU", r.nnp},
        {arr::NBOUN, "STRU", mul(6, r.nnp)},
        {arr::MEXECC, "STRU", r.nxe},
        {arr::MEXLOA, "STRU", c.NLDCS},
        {arr::ICLOTY, "STRU", mul(80, c.NLDCS)},
        {arr::MLOTYP, "STRU", mul(c.NLDCS, r.nel)},
        {arr::MPMPPD, "STRU", add(c.NLDCS, 1)},
        {arr::MPPRDI, "STRU", c.NWMPPD},
        {arr::MEXLOC, "STRU", r.nlo},
        {arr::MEXTRA, "STRU", r.ntr},
        {arr::MEXIMP, "STRU", c.NIMPG},
        {arr::MIMPTY, "STRU", c.NIMPG},
        {arr::MEXFIX, "STRU", c.NBLFIX},
        {arr::ICGRUP, "STRU", mul(c.MXGRUP, c.MXICEGPR)},
        {arr::ICEGR, "STRU", mul(c.MXGRUP, c.MXICEGPR)},
        {arr::MEGR, "STRU", c.NwMEGR},
        {arr::MMGNOD, "STRU", c.NwMMGNOD},
        {arr::MMGRUP, "STRU", c.NwMMGRUP},
        {arr::MPMEGR, "STRU", grp1, Then::FirstWordOne},
        {arr::MPMGRP, "STRU", grp1, Then::FirstWordOne},
        {arr::MPGNOD, "STRU", grp1, Then::FirstWordOne},
        {arr::ICNSET, "STRU", add(mul(9, c.nNSet), 73)},
        {arr::MNSET, "STRU", c.NwMNSET},
        {arr::MEXNSET, "STRU", c.nNSet},
        {arr::MPMNSET, "STRU", add(c.nNSet, 1)},
        {arr::MELPART, "STRU", add(r.nel, 1), Then::Nothing, true},
        {arr::MPARTINF, "STRU", mul(10, nparts), Then::Nothing, true},
        {arr::ICPARTID, "STRU", mul(40, nparts), Then::Nothing, true},
        {arr::MSUBNO, "STRU", add(c.NSUBST, 1)},
        {arr::MSUBEL, "STRU", add(c.NSUBST, 1)},
        {arr::MNPMRG, "STRU", r.nnp},
    };
    if (!book_all(iw, integers, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }

    const std::vector<Booking> reals = {
        {arr::TCOORD, "STRU", mul(3, r.nnp)},
        {arr::TCRGEO, "STRU", mul(c.MXGEPR, r.nge)},
        {arr::TSUGEO, "STRU", mul(c.MXGEPR, r.nge)},
        {arr::TMAPA, "STRU", mul(c.MXMAPR, r.nma)},
        {arr::ECC, "STRU", mul(9, r.nxe)},
        {arr::ZLOC, "STRU", mul(3, r.nlo)},
        {arr::RNTRAN, "STRU", mul(9, r.ntr)},
        {arr::CONLOA, "SCRA", mul(6, r.nnp, c.NLDCS)},
        {arr::DISLOA, "SCRA", mul(6, c.NLDCS, r.nel)},
        {arr::SURLOA, "SCRA", mul(6, c.NLDCS, r.nel)},
        {arr::VOLMLO, "SCRA", mul(3, c.NLDCS)},
        {arr::TEMPLO, "SCRA", mul(c.MXTPEL, r.nel, c.NLDCS)},
        {arr::TWLHYD, "STRU", mul(c.MXHYDP, r.nel)},
        {arr::PREDIS, "STRU", c.NWPRDI},
        {arr::TNMASS, "STRU", mul(6, r.nnp)},
        {arr::TIMPER, "STRU", mul(5, c.NIMPG)},
        {arr::ADMA, "STRU", mul(c.MXADPR, r.nel)},
        {arr::X_ELMASS, "STRU", r.nel},
        {arr::MPILE, "STRU", mul(20, c.NPILE)},
        {arr::MEL2PI, "STRU", mul(2, r.nel)},
        {arr::PILGEO, "STRU", mul(c.MXPILG, c.NGEPIL)},
        {arr::PIL_DT, "STRU", mul(c.MXPLDT, c.NPILDT)},
        {arr::SOILSU, "STRU", mul(c.MXPLDT, c.nSoilSu)},
        {arr::SOILDA, "STRU", mul(c.MXSOIL, c.NSOIL)},
        {arr::PILGRDAT, "STRU", mul(20, c.NSOIL)},
        {arr::PILEOPT, "STRU", mul(c.nPileOpt, c.MxPilOpt)},
        {arr::MPILEOPT, "STRU", c.nPileOpt},
        {arr::SOILCYC, "STRU", mul(3, c.MxPilOpt, c.nPileOpt)},
        {arr::MSOILCYC, "STRU", c.nPileOpt},
        {arr::SOILRATE, "STRU", mul(3, c.MxPilOpt, c.nPileOpt)},
        {arr::MSOILRAT, "STRU", c.nPileOpt},
        {arr::SPRDMP, "STRU", c.NPILE >= 1 ? mul(c.MxSprDmp, r.nel) : 0},
        {arr::X_SOILDA, "STRU", mul(c.MxSoilXD, c.NSOIL)},
        {arr::BLADPROP, "STRU", mul(c.MXBLDPRP, c.NBLDPROP, c.NBLADE)},
        {arr::BLADGEN, "STRU", mul(c.MXBLDGEN, c.NBLADE)},
    };
    if (!book_all(iw, reals, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }

    const std::vector<Booking> welds = {
        {arr::MWELDLIN, "STRU", mul(c.MXWLDLIN, c.nWeldLin)},
        {arr::MELWELD, "STRU", r.nel},
    };
    if (!book_all(iw, welds, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }
    DMSFLG(iw, 1);
}

std::int64_t book_node_elements(const Model& m, std::int64_t nel, std::int64_t nnp, int count_lpu, int fill_lpu) {
    const IntArray mnelnp = m.book(arr::MNELNP, nnp, "STRU");
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return 0;
    const std::int64_t mxelnp = GTMXNP(mnpc, mpmnpc, nel, nnp, mnelnp, count_lpu);
    if (mxelnp == 0 && nel > 0) {
        --m.status();
        return 0;
    }
    m.put(prm::MXELNP, mxelnp);
    const IntArray melnp = m.book(arr::MELNP, nnp * mxelnp, "STRU");
    const NodeElementLists lists{mxelnp, m.writable(arr::MNELNP), melnp};
    const ConstIntArray melex = m.array(arr::MELEX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const ConstIntArray mnpc_now = m.array(arr::MNPC);
    const ConstIntArray mpmnpc_now = m.array(arr::MPMNPC);
    if (!m.ok()) return mxelnp;
    MKELNP(mnpc_now, mpmnpc_now, nel, nnp, lists, melex, mnpex, fill_lpu, m.status());
    return mxelnp;
}

}  // namespace korvane
