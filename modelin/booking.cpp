#include "modelin/booking.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"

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
        std::string_view name;
        std::int64_t Counts::*field;
    };
#define KV_ITEM(n) Item{#n, &Counts::n}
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
    for (const Item& it : kItems) c.*(it.field) = GTSTRU(mstru, it.name, lpu, ierr);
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

// What is done right after an array is booked.
enum class Then { Nothing, Fixations, FirstWordOne, Zero };

struct Booking {
    std::string_view name;
    std::string_view type;
    std::string_view cls;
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
        ARBOOK(iw, b.name, pos, b.len, b.cls, b.type, lpu, one);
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
            case Then::Fixations: IFILL(words, b.len, 1, 111111); break;
            case Then::FirstWordOne: iw_at(words, 1) = 1; break;
            case Then::Zero: IFILL(words, b.len, 1, 0); break;
            case Then::Nothing: break;
        }
    }
    return status == 0;
}

}  // namespace

ModelRoom model_room(ConstIntArray mstru, int lpu, int& ierr) {
    return derive(read_counts(mstru, lpu, ierr));
}

void SESMAN(IntArray iw, RealView /*rw*/, IntArray mstru, int lpu, int& ierr) {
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
        {"MNPEX", "IN", "STRU", r.nnp},
        {"MNELNP", "IN", "STRU", r.nnp},
        {"MELNP", "IN", "STRU", mul(r.nnp, c.MXELNP)},
        {"MSOILN", "IN", "STRU", r.nnp},
        {"MELEX", "IN", "STRU", r.nel},
        {"MELTYP", "IN", "STRU", add(r.nel, 1)},
        {"MELMAT", "IN", "STRU", r.nel},
        {"MELLOC", "IN", "STRU", r.nel},
        {"MELGEO", "IN", "STRU", r.nel},
        {"MELMOD", "IN", "STRU", r.nel},
        {"MELTRANS", "IN", "STRU", r.nel},
        {"MNPC", "IN", "STRU", r.nwn},
        {"MELECC", "IN", "STRU", r.nwn},
        {"MELFIX", "IN", "STRU", r.nwn, Then::Fixations},
        {"MPMNPC", "IN", "STRU", r.nwp},
        {"MPARNT", "IN", "STRU", r.nel},
        {"MELDIV", "IN", "STRU", r.nel},
        {"MELIMP", "IN", "STRU", r.nel},
        {"MEMBIMP", "IN", "STRU", c.nMembImp},
        {"MELFLD", "IN", "STRU", r.nel},
        {"MESHPR", "IN", "SKIP", mul(5, r.nel)},
        {"MELPAS", "IN", "STRU", c.iDelNons >= 1 ? r.nel : 0},
        {"MGETYP", "IN", "STRU", r.nge},
        {"MSUTYP", "IN", "STRU", r.nge},
        {"MEXGEO", "IN", "STRU", r.nge},
        {"MATYP", "IN", "STRU", r.nma},
        {"MEXMAT", "IN", "STRU", r.nma},
        {"NDTRAN", "IN", "STRU", r.nnp},
        {"NBOUN", "IN", "STRU", mul(6, r.nnp)},
        {"MEXECC", "IN", "STRU", r.nxe},
        {"MEXLOA", "IN", "STRU", c.NLDCS},
        {"ICLOTY", "IN", "STRU", mul(80, c.NLDCS)},
        {"MLOTYP", "IN", "STRU", mul(c.NLDCS, r.nel)},
        {"MPMPPD", "IN", "STRU", add(c.NLDCS, 1)},
        {"MPPRDI", "IN", "STRU", c.NWMPPD},
        {"MEXLOC", "IN", "STRU", r.nlo},
        {"MEXTRA", "IN", "STRU", r.ntr},
        {"MEXIMP", "IN", "STRU", c.NIMPG},
        {"MIMPTY", "IN", "STRU", c.NIMPG},
        {"MEXFIX", "IN", "STRU", c.NBLFIX},
        {"ICGRUP", "IN", "STRU", mul(c.MXGRUP, c.MXICEGPR)},
        {"ICEGR", "IN", "STRU", mul(c.MXGRUP, c.MXICEGPR)},
        {"MEGR", "IN", "STRU", c.NwMEGR},
        {"MMGNOD", "IN", "STRU", c.NwMMGNOD},
        {"MMGRUP", "IN", "STRU", c.NwMMGRUP},
        {"MPMEGR", "IN", "STRU", grp1, Then::FirstWordOne},
        {"MPMGRP", "IN", "STRU", grp1, Then::FirstWordOne},
        {"MPGNOD", "IN", "STRU", grp1, Then::FirstWordOne},
        {"ICNSET", "IN", "STRU", add(mul(9, c.nNSet), 73)},
        {"MNSET", "IN", "STRU", c.NwMNSET},
        {"MEXNSET", "IN", "STRU", c.nNSet},
        {"MPMNSET", "IN", "STRU", add(c.nNSet, 1)},
        {"MELPART", "IN", "STRU", add(r.nel, 1), Then::Nothing, true},
        {"MPARTINF", "IN", "STRU", mul(10, nparts), Then::Nothing, true},
        {"ICPARTID", "IN", "STRU", mul(40, nparts), Then::Nothing, true},
        {"MSUBNO", "IN", "STRU", add(c.NSUBST, 1)},
        {"MSUBEL", "IN", "STRU", add(c.NSUBST, 1)},
        {"MNPMRG", "IN", "STRU", r.nnp, Then::Zero},
    };
    if (!book_all(iw, integers, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }

    const std::vector<Booking> reals = {
        {"TCOORD", "RE", "STRU", mul(3, r.nnp)},
        {"TCRGEO", "DP", "STRU", mul(c.MXGEPR, r.nge)},
        {"TSUGEO", "DP", "STRU", mul(c.MXGEPR, r.nge)},
        {"TMAPA", "RE", "STRU", mul(c.MXMAPR, r.nma)},
        {"ECC", "RE", "STRU", mul(9, r.nxe)},
        {"ZLOC", "RE", "STRU", mul(3, r.nlo)},
        {"RNTRAN", "RE", "STRU", mul(9, r.ntr)},
        {"CONLOA", "RE", "SCRA", mul(6, r.nnp, c.NLDCS)},
        {"DISLOA", "RE", "SCRA", mul(6, c.NLDCS, r.nel)},
        {"SURLOA", "RE", "SCRA", mul(6, c.NLDCS, r.nel)},
        {"VOLMLO", "RE", "SCRA", mul(3, c.NLDCS)},
        {"TEMPLO", "RE", "SCRA", mul(c.MXTPEL, r.nel, c.NLDCS)},
        {"TWLHYD", "RE", "STRU", mul(c.MXHYDP, r.nel)},
        {"PREDIS", "RE", "STRU", c.NWPRDI},
        {"TNMASS", "RE", "STRU", mul(6, r.nnp)},
        {"TIMPER", "RE", "STRU", mul(5, c.NIMPG)},
        {"ADMA", "RE", "STRU", mul(c.MXADPR, r.nel)},
        {"X_ELMASS", "RE", "STRU", r.nel},
        {"MPILE", "IN", "STRU", mul(20, c.NPILE)},
        {"MEL2PI", "IN", "STRU", mul(2, r.nel)},
        {"PILGEO", "RE", "STRU", mul(c.MXPILG, c.NGEPIL)},
        {"PIL_DT", "RE", "STRU", mul(c.MXPLDT, c.NPILDT)},
        {"SOILSU", "RE", "STRU", mul(c.MXPLDT, c.nSoilSu)},
        {"SOILDA", "RE", "STRU", mul(c.MXSOIL, c.NSOIL)},
        {"PILGRDAT", "RE", "STRU", mul(20, c.NSOIL)},
        {"PILEOPT", "RE", "STRU", mul(c.nPileOpt, c.MxPilOpt)},
        {"MPILEOPT", "IN", "STRU", c.nPileOpt},
        {"SOILCYC", "RE", "STRU", mul(3, c.MxPilOpt, c.nPileOpt)},
        {"MSOILCYC", "IN", "STRU", c.nPileOpt},
        {"SOILRATE", "RE", "STRU", mul(3, c.MxPilOpt, c.nPileOpt)},
        {"MSOILRAT", "IN", "STRU", c.nPileOpt},
        {"SPRDMP", "RE", "STRU", c.NPILE >= 1 ? mul(c.MxSprDmp, r.nel) : 0},
        {"X_SOILDA", "RE", "STRU", mul(c.MxSoilXD, c.NSOIL)},
        {"BLADPROP", "RE", "STRU", mul(c.MXBLDPRP, c.NBLDPROP, c.NBLADE)},
        {"BLADGEN", "RE", "STRU", mul(c.MXBLDGEN, c.NBLADE)},
    };
    if (!book_all(iw, reals, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }

    const std::vector<Booking> welds = {
        {"MWELDLIN", "IN", "STRU", mul(c.MXWLDLIN, c.nWeldLin)},
        {"MELWELD", "IN", "STRU", r.nel},
    };
    if (!book_all(iw, welds, lpu, ierr)) {
        write_failure(lpu, c.NWIW);
        ierr = -1;
        return;
    }
    DMSFLG(iw, 1);
}

}  // namespace korvane
