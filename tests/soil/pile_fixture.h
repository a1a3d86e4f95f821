// A small model for the pile routines, held in vectors of its own: room for
// a few dozen nodes, elements, materials and geometries, views of them bound
// into a PileModel and a SoilArrays as the pile input binds the work array's.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "datastore/units.h"
#include "soil/pile_model.h"

namespace korvane::piletest {

struct PileFixture {
    static constexpr std::int64_t kRoom = 64;
    static constexpr std::int64_t kMapr = 60;
    static constexpr std::int64_t kGepr = 10;

    std::vector<Word> mnpex, nboun, msoiln, melex, meltyp, melmat, melgeo, melloc, melimp, melecc, mnpc, mpmnpc,
        mel2pi, mexgeo, mgetyp, mexmat, matyp, mexecc, mextra, mexloc, mpmegr, megr, icegr, mpmgrp, mmgrup, mpgnod,
        mpile, mpileopt, msoilcyc, msoilrat, mimpty;
    std::vector<double> tcoord, tcrgeo, tmapa, ecc, rntran, zloc, sprdmp, pilgeo, pil_dt, soilsu, soilda, pilgrdat,
        x_soilda, pileopt, soilcyc, soilrate, timper;
    PileModel m;
    SoilArrays s;
    PileTables t;

    // Room for the soil arrays: NPILE piles, NSOIL profiles of MXSOIL
    // values, diameter profiles of MXPLDT values, option columns of
    // MXPILOPT values.
    explicit PileFixture(std::int64_t npile = 2, std::int64_t nsoil = 2, std::int64_t mxsoil = 40,
                         std::int64_t mxpldt = 14, std::int64_t npileopt = 2, std::int64_t mxpilopt = 31) {
        const auto n = static_cast<std::size_t>(kRoom);
        for (auto* v : {&mnpex, &msoiln, &melex, &meltyp, &melmat, &melgeo, &melloc, &melimp, &mexgeo, &mgetyp,
                        &mexmat, &matyp, &mexecc, &mextra, &mexloc, &megr, &mmgrup})
            v->assign(n, 0);
        nboun.assign(6 * n, 0);
        mnpc.assign(4 * n, 0);
        melecc.assign(4 * n, 0);
        mpmnpc.assign(n + 1, 0);
        mpmnpc[0] = 1;
        mel2pi.assign(2 * n, 0);
        for (auto* v : {&mpmegr, &mpmgrp, &mpgnod}) v->assign(n + 1, 0);
        mpmegr[0] = mpmgrp[0] = mpgnod[0] = 1;
        icegr.assign(40 * n, 0);
        tcoord.assign(3 * n, 0.0);
        tcrgeo.assign(static_cast<std::size_t>(kGepr) * n, 0.0);
        tmapa.assign(static_cast<std::size_t>(kMapr) * n, 0.0);
        ecc.assign(9 * n, 0.0);
        rntran.assign(9 * n, 0.0);
        zloc.assign(3 * n, 0.0);
        sprdmp.assign(4 * n, 0.0);
        mpile.assign(static_cast<std::size_t>(20 * npile), 0);
        pilgeo.assign(static_cast<std::size_t>(25 * 4), 0.0);
        pil_dt.assign(static_cast<std::size_t>(mxpldt * 2), 0.0);
        soilsu.assign(static_cast<std::size_t>(mxpldt * 2), 0.0);
        soilda.assign(static_cast<std::size_t>(mxsoil * nsoil), 9.9e36);
        pilgrdat.assign(static_cast<std::size_t>(20 * nsoil), 0.0);
        x_soilda.assign(static_cast<std::size_t>(20 * nsoil), 0.0);
        pileopt.assign(static_cast<std::size_t>(mxpilopt * npileopt), 0.0);
        soilcyc.assign(static_cast<std::size_t>(3 * mxpilopt * npileopt), 0.0);
        soilrate.assign(static_cast<std::size_t>(3 * mxpilopt * npileopt), 0.0);
        for (auto* v : {&mpileopt, &msoilcyc, &msoilrat}) v->assign(static_cast<std::size_t>(npileopt), 0);
        mimpty.assign(2, 0);
        timper.assign(10, 0.0);

        m.lpu = kPrintFile;
        m.mxgepr = kGepr;
        m.mxmapr = kMapr;
        m.mxicegpr = 40;
        m.mxsprdmp = 4;
        m.mnpex = mnpex;
        m.nboun = nboun;
        m.msoiln = msoiln;
        m.tcoord = RealView(tcoord);
        m.melex = melex;
        m.meltyp = meltyp;
        m.melmat = melmat;
        m.melgeo = melgeo;
        m.melloc = melloc;
        m.melimp = melimp;
        m.melecc = melecc;
        m.mnpc = mnpc;
        m.mpmnpc = mpmnpc;
        m.mel2pi = mel2pi;
        m.mexgeo = mexgeo;
        m.mgetyp = mgetyp;
        m.tcrgeo = RealView(tcrgeo);
        m.mexmat = mexmat;
        m.matyp = matyp;
        m.tmapa = RealView(tmapa);
        m.mexecc = mexecc;
        m.ecc = RealView(ecc);
        m.mextra = mextra;
        m.rntran = RealView(rntran);
        m.mexloc = mexloc;
        m.zloc = RealView(zloc);
        m.mpmegr = mpmegr;
        m.megr = megr;
        m.icegr = icegr;
        m.mpmgrp = mpmgrp;
        m.mmgrup = mmgrup;
        m.mpgnod = mpgnod;
        m.sprdmp = RealView(sprdmp);
        m.mimpty = mimpty;
        m.timper = RealView(timper);

        s.npile = npile;
        s.nsoil = nsoil;
        s.mxpilg = 25;
        s.mxsoil = mxsoil;
        s.mxpldt = mxpldt;
        s.npileopt = npileopt;
        s.mxpilopt = mxpilopt;
        s.mxsoilxd = 20;
        s.mpile = mpile;
        s.mpileopt = mpileopt;
        s.msoilcyc = msoilcyc;
        s.msoilrat = msoilrat;
        s.pilgeo = RealView(pilgeo);
        s.pil_dt = RealView(pil_dt);
        s.soilsu = RealView(soilsu);
        s.soilda = RealView(soilda);
        s.pilgrdat = RealView(pilgrdat);
        s.x_soilda = RealView(x_soilda);
        s.pileopt = RealView(pileopt);
        s.soilcyc = RealView(soilcyc);
        s.soilrate = RealView(soilrate);
        t.reset(npile);
    }
    PileFixture(const PileFixture&) = delete;
    PileFixture& operator=(const PileFixture&) = delete;

    // A node at (X, Y, Z).
    std::int64_t node(double x, double y, double z) {
        int st = 0;
        return m.add_node(x, y, z, st);
    }
    // A material of id ID and TYPE with the values VALUES from value 1 on.
    std::int64_t material(Word id, Word type, std::initializer_list<double> values) {
        int st = 0;
        const std::int64_t k = m.add_material(id, type, st);
        std::int64_t v = 1;
        for (const double x : values) m.material(k).set(v++, x);
        return k;
    }
    // Column J of SOILDA from the values given (the rest keep 9.9e36).
    void profile(std::int64_t j, std::initializer_list<double> values) {
        std::int64_t k = 1;
        for (const double v : values) s.soil_column(j).set(k++, v);
    }
};

}  // namespace korvane::piletest
