// A small model of the test's own vectors for the mass routines: nodes,
// elements by their node lists, material rows of five words (density in
// word 4) and geometry rows of twenty words, eccentricity rows of nine, node
// masses and extra element masses, and the load arrays of NLDCS cases.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "datastore/work_array.h"
#include "properties/element_masses.h"
#include "support/reals.h"

namespace korvane::testing {

struct MassModel {
    static constexpr std::int64_t kMatWords = 5, kGeoWords = 20;

    std::vector<double> tcoord, tmapa, tcrgeo, ecc, tnmass, x_elmass, conloa, disloa, surloa;
    std::vector<Word> mnpex, melex, meltyp, mnpc, mpmnpc{1}, melecc, melmat, matyp, melgeo, mgetyp, mexloa;
    std::int64_t nldcs = 0;

    std::int64_t nnp() const { return static_cast<std::int64_t>(mnpex.size()); }
    std::int64_t nel() const { return static_cast<std::int64_t>(melex.size()); }

    std::int64_t node(Word id, double x, double y, double z) {
        mnpex.push_back(id);
        tcoord.insert(tcoord.end(), {x, y, z});
        tnmass.insert(tnmass.end(), 6, 0.0);
        return nnp();
    }
    // An element of type TYPE on the internal nodes NODES, its material and
    // geometry indices; the eccentricity index of each node 0.
    std::int64_t element(Word id, Word type, std::initializer_list<Word> nodes, Word mat, Word geo) {
        melex.push_back(id);
        meltyp.push_back(type);
        for (Word n : nodes) {
            mnpc.push_back(n);
            melecc.push_back(0);
        }
        mpmnpc.push_back(static_cast<Word>(mnpc.size() + 1));
        melmat.push_back(mat);
        melgeo.push_back(geo);
        x_elmass.push_back(0.0);
        return nel();
    }
    std::int64_t material(Word type, double density) {
        matyp.push_back(type);
        tmapa.insert(tmapa.end(), {2.1e11, 0.3, 0.0, density, 0.0});
        return static_cast<std::int64_t>(matyp.size());
    }
    std::int64_t geometry(Word type, std::initializer_list<double> words) {
        mgetyp.push_back(type);
        std::vector<double> row(kGeoWords, 0.0);
        std::size_t k = 0;
        for (double w : words) row[k++] = w;
        tcrgeo.insert(tcrgeo.end(), row.begin(), row.end());
        return static_cast<std::int64_t>(mgetyp.size());
    }
    // An eccentricity of offset (x, y, z), its index.
    std::int64_t eccentricity(double x, double y, double z) {
        ecc.insert(ecc.end(), {x, y, z, 0, 0, 0, 0, 0, 0});
        return static_cast<std::int64_t>(ecc.size() / 9);
    }
    // NLDCS cases of zero loads with the external numbers CASES.
    void load_cases(std::initializer_list<Word> cases) {
        mexloa.assign(cases);
        nldcs = static_cast<std::int64_t>(mexloa.size());
        conloa.assign(static_cast<std::size_t>(6 * nnp() * nldcs), 0.0);
        disloa.assign(static_cast<std::size_t>(6 * nel() * nldcs), 0.0);
        surloa.assign(static_cast<std::size_t>(6 * nel() * nldcs), 0.0);
    }

    MassTables tables() {
        MassTables t;
        t.mnpc = mnpc;
        t.mpmnpc = mpmnpc;
        t.melecc = melecc;
        t.melmat = melmat;
        t.matyp = matyp;
        t.melgeo = melgeo;
        t.mgetyp = mgetyp;
        t.tmapa = view(tmapa);
        t.tcrgeo = view(tcrgeo);
        t.tcoord = view(tcoord);
        t.ecc = view(ecc);
        t.mxmapr = kMatWords;
        t.mxgepr = kGeoWords;
        return t;
    }
    // Term K (1..6) of the node mass of internal node N.
    double mass(std::int64_t n, int k = 1) const { return tnmass[static_cast<std::size_t>(6 * (n - 1) + k - 1)]; }
};

}  // namespace korvane::testing
