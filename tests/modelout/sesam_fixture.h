// A small model held in plain vectors, booked into a main work array in the
// layouts of the model arrays (with MSTRU, ICRPRE and the counts), for the
// tests of the SESAM writer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/memory_system.h"
#include "datastore/named_arrays.h"
#include "datastore/parameter_store.h"
#include "datastore/units.h"
#include "datastore/work_array.h"
#include "support/lines.h"
#include "support/main_array.h"
#include "support/reals.h"

namespace korvane::testing {

// The unit of the SESAM files, LPUS80 as the driver sets it.
inline constexpr int kSesamUnit = kSesamFile;

// The unit the card tests write to, captured in memory with the print unit.
inline constexpr int kCardOut = 33;

// E16.8 texts of the values the card tests use, written out by hand.
inline constexpr std::string_view Z = "0.00000000E+00";
inline constexpr std::string_view N1 = "0.10000000E+01";
inline constexpr std::string_view N2 = "0.20000000E+01";
inline constexpr std::string_view N3 = "0.30000000E+01";
inline constexpr std::string_view N4 = "0.40000000E+01";
inline constexpr std::string_view N5 = "0.50000000E+01";
inline constexpr std::string_view N6 = "0.60000000E+01";
inline constexpr std::string_view N7 = "0.70000000E+01";
inline constexpr std::string_view N8 = "0.80000000E+01";
inline constexpr std::string_view N9 = "0.90000000E+01";
inline constexpr std::string_view N10 = "0.10000000E+02";
inline constexpr std::string_view N20 = "0.20000000E+02";
inline constexpr std::string_view M1 = "-0.10000000E+01";

// A card test: the card unit and the print unit captured, a status.
class SesamCardTest : public ::testing::Test {
protected:
    void SetUp() override {
        unit_capture(kCardOut);
        unit_capture(kPrint);
    }
    void TearDown() override {
        unit_close(kCardOut);
        unit_close(kPrint);
    }
    int ierr = 0;
};

// A card line: the identifier padded to 8 columns (blank for a continuation
// line), then each value text right-aligned in 16 columns. The value texts
// are written out by hand in the tests.
inline std::string card(std::string_view ident, std::initializer_list<std::string_view> values) {
    std::string s(ident);
    s.resize(8, ' ');
    for (std::string_view v : values) {
        s.append(16 - std::min<std::size_t>(16, v.size()), ' ');
        s.append(v);
    }
    return s;
}

struct Element {
    int ext = 0;
    int type = 15;
    std::vector<int> nodes;  // internal node numbers
    int mat = 0;             // internal references
    int geo = 0;
    int loc = 0;
    std::vector<int> eccs;   // per node, internal eccentricity numbers (empty: none)
};

struct Model {
    // nodes
    std::vector<int> mnpex;
    std::vector<double> tcoord;
    std::vector<int> nboun;
    std::vector<double> tnmass;
    // elements
    std::vector<Element> elements;
    int mxadpr = 3;
    std::vector<double> adma;  // mxadpr per element; empty: all 0
    // geometries, materials
    int mxgepr = 20;
    std::vector<int> mexgeo, mgetyp;
    std::vector<double> tcrgeo;
    int mxmapr = 40;
    std::vector<int> mexmat, matyp;
    std::vector<double> tmapa;
    // eccentricities, local systems, transformations
    std::vector<int> mexecc;
    std::vector<double> ecc;
    std::vector<int> mexloc;
    std::vector<double> zloc;
    std::vector<int> mextra;
    std::vector<double> rntran;
    // loads
    std::vector<int> mexloa;
    std::vector<int> mlotyp;
    std::vector<double> conloa, disloa, surloa, volmlo;

    int node(int ext, double x, double y, double z, std::initializer_list<int> codes = {0, 0, 0, 0, 0, 0}) {
        mnpex.push_back(ext);
        tcoord.insert(tcoord.end(), {x, y, z});
        nboun.insert(nboun.end(), codes);
        tnmass.insert(tnmass.end(), 6, 0.0);
        return static_cast<int>(mnpex.size());
    }
    int element(int ext, int type, std::vector<int> nodes, int mat = 0, int geo = 0, int loc = 0,
                std::vector<int> eccs = {}) {
        Element e;
        e.ext = ext;
        e.type = type;
        e.nodes = std::move(nodes);
        e.mat = mat;
        e.geo = geo;
        e.loc = loc;
        e.eccs = std::move(eccs);
        elements.push_back(std::move(e));
        adma.insert(adma.end(), static_cast<std::size_t>(mxadpr), 0.0);
        return static_cast<int>(elements.size());
    }
    int geometry(int ext, int type, std::initializer_list<double> words) {
        mexgeo.push_back(ext);
        mgetyp.push_back(type);
        std::vector<double> row(words);
        row.resize(static_cast<std::size_t>(mxgepr), 0.0);
        tcrgeo.insert(tcrgeo.end(), row.begin(), row.end());
        return static_cast<int>(mexgeo.size());
    }
    int material(int ext, int type, std::initializer_list<double> words) {
        mexmat.push_back(ext);
        matyp.push_back(type);
        std::vector<double> row(words);
        row.resize(static_cast<std::size_t>(mxmapr), 0.0);
        tmapa.insert(tmapa.end(), row.begin(), row.end());
        return static_cast<int>(mexmat.size());
    }
    int eccentricity(int ext, std::initializer_list<double> nine) {
        mexecc.push_back(ext);
        std::vector<double> row(nine);
        row.resize(9, 0.0);
        ecc.insert(ecc.end(), row.begin(), row.end());
        return static_cast<int>(mexecc.size());
    }
    int local_system(int ext, double x, double y, double z) {
        mexloc.push_back(ext);
        zloc.insert(zloc.end(), {x, y, z});
        return static_cast<int>(mexloc.size());
    }
    int transformation(int ext, std::initializer_list<double> nine) {
        mextra.push_back(ext);
        rntran.insert(rntran.end(), nine);
        return static_cast<int>(mextra.size());
    }
    // Load cases: call after all nodes and elements are in.
    void load_cases(std::initializer_list<int> numbers) {
        mexloa = numbers;
        const std::size_t n = mexloa.size();
        conloa.assign(6 * mnpex.size() * n, 0.0);
        disloa.assign(6 * elements.size() * n, 0.0);
        surloa.assign(6 * elements.size() * n, 0.0);
        mlotyp.assign(elements.size() * n, 1);
        volmlo.assign(3 * n, 0.0);
    }
    // Value k (1-based) of the row of item i (1-based) in case c (1-based).
    double& node_load(int c, int i, int k) {
        return conloa[6 * mnpex.size() * (c - 1) + 6 * (i - 1) + (k - 1)];
    }
    double& line_load(int c, int e, int k) {
        return disloa[6 * elements.size() * (c - 1) + 6 * (e - 1) + (k - 1)];
    }
    double& surface_load(int c, int e, int k) {
        return surloa[6 * elements.size() * (c - 1) + 6 * (e - 1) + (k - 1)];
    }
    int& surface_kind(int c, int e) { return mlotyp[elements.size() * (c - 1) + (e - 1)]; }
    double& gravity(int c, int k) { return volmlo[3 * (c - 1) + (k - 1)]; }
};

// A main work array opened as the driver opens it, no word cleared
// beforehand, with the SESAM unit in MSTRU.
struct SesamArray : MainArray {
    explicit SesamArray(std::int64_t n = 200000) : MainArray(n, 0x5a5a5a5a) { put("LPUS80", kSesamUnit); }
    // Books name with len elements (cleared) and returns its position.
    std::int64_t book(std::string_view name, std::int64_t len, std::string_view type = "IN",
                      std::string_view cls = "STRU") {
        std::int64_t pos = 0;
        int ierr = 0;
        ARBOOK(iw, name, pos, len, cls, type, kPrint, ierr);
        EXPECT_EQ(ierr, 0) << name;
        ARZERO(iw, name, kPrint, ierr);
        return pos;
    }
    void ints(std::string_view name, const std::vector<int>& v, std::int64_t len) {
        const std::int64_t pos = book(name, len);
        for (std::size_t k = 0; k < v.size(); ++k) iw_at(iw, pos + static_cast<std::int64_t>(k)) = v[k];
    }
    void reals(std::string_view name, const std::vector<double>& v, std::int64_t len,
               std::string_view type = "RE", std::string_view cls = "STRU") {
        const std::int64_t pos = book(name, len, type, cls);
        for (std::size_t k = 0; k < v.size(); ++k) rw_set(iw, pos + static_cast<std::int64_t>(k), v[k]);
    }
    void prefix(std::string_view text) {
        const std::int64_t pos = book("ICRPRE", 256);
        for (std::size_t k = 0; k < text.size(); ++k)
            iw_at(iw, pos + static_cast<std::int64_t>(k)) = static_cast<unsigned char>(text[k]);
    }

    // Books the model arrays with `spare` rows beyond the counts, fills them
    // and puts the counts.
    void load(const Model& m, std::int64_t spare = 2) {
        const auto n = [](const auto& v) { return static_cast<std::int64_t>(v.size()); };
        const std::int64_t nnp = n(m.mnpex), nel = n(m.elements);
        const std::int64_t nge = n(m.mexgeo), nma = n(m.mexmat), necc = n(m.mexecc);
        const std::int64_t nlc = n(m.mexloc), ntrans = n(m.mextra), nldcs = n(m.mexloa);
        const std::int64_t nnp_b = nnp + spare, nel_b = nel + spare;

        std::vector<int> melex, meltyp, melmat, melgeo, melloc, mnpc, melecc, mpmnpc{1};
        for (const Element& e : m.elements) {
            melex.push_back(e.ext);
            meltyp.push_back(e.type);
            melmat.push_back(e.mat);
            melgeo.push_back(e.geo);
            melloc.push_back(e.loc);
            for (std::size_t k = 0; k < e.nodes.size(); ++k) {
                mnpc.push_back(e.nodes[k]);
                melecc.push_back(e.eccs.empty() ? 0 : e.eccs[k]);
            }
            mpmnpc.push_back(static_cast<int>(mnpc.size()) + 1);
        }
        const std::int64_t nwmnpc = n(mnpc) + 4 * spare;

        ints("MNPEX", m.mnpex, nnp_b);
        ints("MELEX", melex, nel_b);
        ints("MELTYP", meltyp, nel_b + 1);
        ints("MELMAT", melmat, nel_b);
        ints("MELLOC", melloc, nel_b);
        ints("MELGEO", melgeo, nel_b);
        ints("MNPC", mnpc, nwmnpc);
        ints("MELECC", melecc, nwmnpc);
        ints("MPMNPC", mpmnpc, nel_b + 1);
        ints("MGETYP", m.mgetyp, nge + spare);
        ints("MEXGEO", m.mexgeo, nge + spare);
        ints("MATYP", m.matyp, nma + spare);
        ints("MEXMAT", m.mexmat, nma + spare);
        ints("NBOUN", m.nboun, 6 * nnp_b);
        ints("MEXECC", m.mexecc, necc + spare);
        ints("MEXLOA", m.mexloa, nldcs);
        ints("MLOTYP", m.mlotyp, nldcs * nel_b);
        ints("MEXLOC", m.mexloc, nlc + spare);
        ints("MEXTRA", m.mextra, ntrans);
        reals("TCOORD", m.tcoord, 3 * nnp_b);
        reals("TCRGEO", m.tcrgeo, m.mxgepr * (nge + spare), "DP");
        reals("TMAPA", m.tmapa, m.mxmapr * (nma + spare));
        reals("ECC", m.ecc, 9 * (necc + spare));
        reals("ZLOC", m.zloc, 3 * (nlc + spare));
        reals("RNTRAN", m.rntran, 9 * ntrans);
        reals("CONLOA", m.conloa, 6 * nnp_b * nldcs, "RE", "SCRA");
        reals("DISLOA", m.disloa, 6 * nldcs * nel_b, "RE", "SCRA");
        reals("SURLOA", m.surloa, 6 * nldcs * nel_b, "RE", "SCRA");
        reals("VOLMLO", m.volmlo, 3 * nldcs, "RE", "SCRA");
        reals("TNMASS", m.tnmass, 6 * nnp_b);
        reals("ADMA", m.adma, m.mxadpr * nel_b);

        put("NNP", static_cast<std::int32_t>(nnp));
        put("NEL", static_cast<std::int32_t>(nel));
        put("NMA", static_cast<std::int32_t>(nma));
        put("NGE", static_cast<std::int32_t>(nge));
        put("NLC", static_cast<std::int32_t>(nlc));
        put("NTRANS", static_cast<std::int32_t>(ntrans));
        put("NECC", static_cast<std::int32_t>(necc));
        put("NLDCS", static_cast<std::int32_t>(nldcs));
        put("NWMNPC", static_cast<std::int32_t>(n(mnpc)));
        put("MXGEPR", m.mxgepr);
        put("MXMAPR", m.mxmapr);
        put("MXADPR", m.mxadpr);
    }
};

}  // namespace korvane::testing
