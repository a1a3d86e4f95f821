#include "modelin/sizing.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/qor_sizing.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "modelin/sizing_support.h"
#include "modelin/switches.h"
#include "records/record_store.h"

namespace korvane {

using sizing::add;
using sizing::get_count;
using sizing::LoadCaseList;
using sizing::mul;
using sizing::put_count;
using sizing::RecordCounter;
using sizing::walk_store;

namespace {

// Kinds of records met in a walk, by identifier number.
template <class Kind>
struct KindTable {
    std::array<Kind, 571> kind{};
    void set(RecordId name, Kind k) { kind[static_cast<std::size_t>(name.id())] = k; }
    void set(std::initializer_list<RecordId> names, Kind k) {
        for (RecordId name : names) set(name, k);
    }
    Kind operator[](int id) const { return kind[static_cast<std::size_t>(id)]; }
};

void write_lines(int unit, std::initializer_list<std::string_view> lines) {
    for (std::string_view l : lines) unit_write_line(unit, l);
}

void too_many_load_cases(std::int64_t max, int lpu) {
    static constexpr fmt::Field kMax[] = {fmt::X(6), fmt::Lit("Too many LoadCases. Max ="),
                                          fmt::I(10)};
    refusal_lines(lpu, fmt::Record(kMax).item(max).lines());
}

}  // namespace

// ---------------------------------------------------------------- ERRVAL

void ERRVAL(std::string_view name, std::string_view msg, std::int64_t ival, int lpu) {
    unit_write_line(lpu, "*ERROR* in routine ");
    unit_write_line(lpu, name.substr(0, std::min<std::size_t>(name.size(), 6)));
    refusal_text(lpu, msg);
    static constexpr fmt::Field kValue[] = {fmt::Lit("Illegal value     ="), fmt::I(10)};
    refusal_lines(lpu, fmt::Record(kValue).item(ival).lines());
}

// ---------------------------------------------------------------- count_superelement_element_nodes

void count_superelement_element_nodes(ConstRealView nodes, std::int64_t n, std::span<std::int32_t> count,
                                      std::int64_t& nwords, std::int64_t& nmat, int lpu, int& ierr) {
    const std::int64_t k = n - 4;
    if (k < 1) {
        int status = 0;
        fail(lpu, "GEKEY1", status);
        for (std::string_view l : {"", "", "   Too few parameters given for substructure element "})
            refusal_text(lpu, l);
        ierr = -1;
        return;
    }
    nwords = add(nwords, k);
    nmat = add(nmat, mul(36, k, k));
    for (std::int64_t i = 1; i <= k; ++i) {
        const std::int64_t node = record_int64(nodes[i]);
        if (node < 1) {
            int status = 0;
            fail(lpu, "GEKEY1", status);
            for (std::string_view l : {"", "", "   Illegal node number for substructure element "})
                refusal_text(lpu, l);
            ierr = -1;
            return;
        }
        if (node <= static_cast<std::int64_t>(count.size()))
            ++count[static_cast<std::size_t>(node - 1)];
    }
}

// ---------------------------------------------------------------- SESMEM

std::int64_t SESMEM(RealView recs, std::int64_t istart, int lpu, int& ierr) {
    constexpr int member = RecordId("MEMBER").id();
    std::int64_t sum = 0;
    int status = 0;
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        if (r.id() == member && r.n() >= 3 && r.i64(1) == 1 && r.i64(3) == 5)
            sum = add(sum, r.n() - 3);
        return true;
    });
    if (status != 0) ierr = -1;
    return sum;
}

// ---------------------------------------------------------------- ZONSIZ

void ZONSIZ(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nbeams,
            std::int64_t& nelzon, std::int64_t& nnpzon, std::int64_t& ngezon, int /*lpu*/,
            int& /*ierr*/) {
    nelzon = nnpzon = ngezon = 0;
    constexpr int id = RecordId("REFINE").id();
    std::int64_t base = 1;
    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        const std::int64_t n = r.n();
        if (n < 1) continue;
        const std::int64_t d = r.i64(1);
        if (d == -987) continue;
        // No record takes room back: fewer parts than the record before
        // gave (or than one) leave the count as it is, since a later record
        // may split the same beam again, and the count must hold the parts
        // of the last record of every beam.
        if (n == 1) {
            // Every beam.
            nelzon = add(nelzon, mul(std::max<std::int64_t>(d - 1, 0), nbeams));
            base = d;
        } else {
            nelzon = add(nelzon, mul(std::max<std::int64_t>(d - base, 0), n - 1));
        }
        nnpzon = nelzon;
        ngezon = add(nbeams, nelzon);
    }
}

// ---------------------------------------------------------------- PDISIZ

void PDISIZ(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray /*mfirst*/,
            ConstIntArray /*mlast*/, std::int64_t istart, LoadCaseList& list, int lpu,
            int& ierr, const RecordLines* lines) {
    constexpr std::string_view kRoutine = "PDISIZ";
    int status = 0;
    const RecordCounter n{mnumb, lpu, status};
    const std::int64_t nsoil_motion = n({"SOILDISP", "SOILACC"});
    const std::int64_t npile = n("PILE");
    const std::int64_t nnode_motion = n({"NODEDISP", "NODEVELO", "NODEACC"});
    const std::int64_t nvessel = n("VESSEL"), nbndispl = n("BNDISPL");
    if (status != 0) return fail(lpu, kRoutine, ierr);

    // Soil nodes of one soil motion.
    std::int64_t f = 0;
    if (nsoil_motion > 0) {
        constexpr int soilchar = RecordId("SOILCHAR").id(), pilegeo = RecordId("PILEGEO").id();
        // Segments of the last pile geometry: a geometry of a kind that sets
        // none takes the count the one before it left.
        std::int64_t layers = 0, most_segments = 0, segments = 0;
        walk_store(recs, 1, lpu, status, [&](const StoredRecord& r) {
            if (r.id() == soilchar) {
                layers = std::max(layers, r.n() / 3);
            } else if (r.id() == pilegeo) {
                switch (r.i64(2)) {
                    case 1: segments = 1; break;
                    case 2: segments = r.i64(5); break;
                    case 3: segments = r.n() < 5 ? 8 : r.i64(5); break;
                    default: break;
                }
                most_segments = std::max(most_segments, segments);
            }
            return true;
        });
        if (status != 0) return fail(lpu, kRoutine, ierr);
        f = mul(layers, npile, most_segments);
    }

    enum Kind : std::uint8_t { None, NodeMotion, SoilMotion, Bndispl, Vessel };
    KindTable<Kind> kinds;
    kinds.set({"NODEDISP", "NODEVELO", "NODEACC"}, NodeMotion);
    kinds.set("SOILDISP", SoilMotion);
    kinds.set("SOILACC", SoilMotion);
    kinds.set("BNDISPL", Bndispl);
    kinds.set("VESSEL", Vessel);
    std::int64_t words = 0, dofs = 0, mxldcx = 0, added = 0;
    bool failed = false;
    // A store without any of these records is not walked: the walk would
    // find nothing.
    const bool any_motion = nnode_motion + nsoil_motion + nbndispl + nvessel > 0;
    const auto load_case = [&](std::int64_t c) {
        const int res = list.add(c);
        if (res < 0) {
            fail(lpu, kRoutine, ierr);
            too_many_load_cases(list.capacity(), lpu);
            failed = true;
            return false;
        }
        added += res;
        mxldcx = std::max(mxldcx, c);
        return true;
    };
    if (any_motion) {
        walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
            switch (kinds[r.id()]) {
                case NodeMotion:
                    words = add(words, r.n() - 1);
                    dofs = add(dofs, r.n() - 3);
                    return load_case(r.i64(1));
                case SoilMotion: {
                    const std::int64_t c = r.i64(1), k = r.i64(2);
                    std::int64_t m = 0;
                    if (k == 1) {
                        m = r.n() - 3;
                    } else if (k == 2 || k == 3) {
                        m = r.n() - 2;
                    } else {
                        fail(lpu, kRoutine, ierr);
                        static constexpr fmt::Field kType[] = {
                            fmt::Slash(), fmt::Slash(), fmt::Lit("   Error during read of *"),
                            fmt::A(8), fmt::Lit("*  input: "), fmt::Slash(),
                            fmt::Lit("   Load Case Number                : "), fmt::I(10), fmt::Slash(),
                            fmt::Lit("   Illegal Type                    : "), fmt::I(10)};
                        std::string name;
                        name = r.id() == RecordId("SOILDISP").id() ? "SOILDISP" : "SOILACC";
                        refusal_lines(lpu, fmt::Record(kType).item(name).item(c).item(k).lines());
                        refusal_record_line(lpu, r, lines);
                        ierr = -1;
                        failed = true;
                        return false;
                    }
                    words = add(words, mul(f, m));
                    dofs = add(dofs, mul(m - 2, f));
                    return load_case(c);
                }
                case Bndispl:
                    words = add(words, 8);
                    dofs = add(dofs, 6);
                    return load_case(r.i64(1));
                case Vessel:
                    words = add(words, 8);
                    dofs = add(dofs, 6);
                    return true;
                case None: return true;
            }
            return true;
        });
    }
    if (failed) return;
    if (status != 0) return fail(lpu, kRoutine, ierr);

    int put = 0;
    put_count(mstru, prm::NLDCS, added, lpu, put);
    put_count(mstru, prm::MXLDCX, mxldcx, lpu, put);
    put_count(mstru, prm::NWPRDI, words, lpu, put);
    put_count(mstru, prm::NWMPPD, add(mul(nsoil_motion, f), nnode_motion, nvessel, nbndispl, 1), lpu, put);
    put_count(mstru, prm::NTHINT, list.size(), lpu, put);
    put_count(mstru, prm::NPDOF, dofs, lpu, put);
    if (put != 0) fail(lpu, kRoutine, ierr);
}

// ---------------------------------------------------------------- PILSIZ

void PILSIZ(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray /*mfirst*/,
            ConstIntArray /*mlast*/, std::int64_t istart, sizing::PileRunning& running, int lpu,
            int& ierr, const RecordLines* lines) {
    constexpr std::string_view kRoutine = "PILSIZ";
    int status = 0;
    const RecordCounter n{mnumb, lpu, status};
    const std::int64_t npile = n("PILE"), ninpil = n("INNERPIL");
    const std::int64_t np = npile + ninpil;
    const std::int64_t g0 = n("PILEGEO") + np;
    const std::int64_t npildt = n("PILE_D-T"), nsoilsu = n("SOILDIAM"), nsc = n("SOILCHAR");
    const std::int64_t napisoil = n({"API_SOIL", "DISCSOIL"});
    const std::int64_t mk = n({"SOILDISP", "SOILACC"}) > 0 ? 2 : 1;
    const std::int64_t ifordisp = get_count(mstru, prm::iFordisp, lpu, status);
    const std::int64_t iqzmodel = get_count(mstru, prm::iQZMOdel, lpu, status);
    if (status != 0) return fail(lpu, kRoutine, ierr);

    enum Kind : std::uint8_t { None, SoilChar, PileGeo, Profile, PileOpt };
    KindTable<Kind> kinds;
    kinds.set("SOILCHAR", SoilChar);
    kinds.set("PILEGEO", PileGeo);
    kinds.set("PILE_D-T", Profile);
    kinds.set("SOILDIAM", Profile);
    kinds.set("PILEOPT", PileOpt);

    std::int64_t mxs = 0, k = 0, nsc2 = 0, mxpilg = 0, nmono = 0, mxseg = 0, mxpldt = 0, sdt = 0;
    std::int64_t optpairs = 0, optlen = 0;
    std::unordered_set<std::int64_t> options;
    double zmud = -1.0E20;
    bool failed = false;
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        std::int64_t& L = running.layers;
        std::int64_t& S = running.segments;
        switch (kinds[r.id()]) {
            case SoilChar:
                mxs = std::max(mxs, r.n());
                if (r.i64(2) == 1) {
                    L = (r.n() - 6) / 5;
                } else if (r.i64(2) == 2) {
                    L = (r.n() - 6) / 3;
                    ++nsc2;
                }
                k = std::max(k, L);
                if (r.n() >= 3) zmud = r.v(3);
                return true;
            case PileGeo:
                mxpilg = std::max(mxpilg, r.n());
                // A geometry-by-depth record (-9876) gives no pile geometry.
                if (r.v(1) == -9876.0) return true;
                switch (r.i64(2)) {
                    case 1: S = 1; break;
                    case 2:
                        if (r.n() < 5) {
                            refuse(kRoutine, "PILEGEO", "   Too few parameters given      : ",
                                   r.n(), lpu, ierr);
                            refusal_record(lpu, r, lines);
                            failed = true;
                            return false;
                        }
                        S = r.i64(5);
                        break;
                    case 3:
                        ++nmono;
                        // Without pipes given the ring has eight.
                        S = r.n() < 5 || r.i64(5) < 1 ? 8 : r.i64(5);
                        mxpilg = std::max(mxpilg, add(mul(2, S), 5));
                        break;
                    default: break;
                }
                mxseg = std::max(mxseg, S);
                return true;
            case Profile:
                mxpldt = std::max(mxpldt, r.n());
                sdt = add(sdt, (r.n() - 2) / 4);
                return true;
            case PileOpt:
                if (r.n() >= 2) options.insert(r.i64(2));
                // A column: ten values, then three blocks of a count and
                // its pairs; a keyword-2 record whole.
                if (r.n() >= 3) optpairs = std::max(optpairs, (r.n() - 3) / 2);
                if (r.i64(1) == 2) optlen = std::max(optlen, r.n());
                return true;
            case None: return true;
        }
        return true;
    });
    if (failed) return;
    if (status != 0) return fail(lpu, kRoutine, ierr);

    const std::int64_t k1 = add(k, 1);
    const std::int64_t a = ifordisp == 1 ? mul(k1, mxseg, npile) : 0;
    const std::int64_t b = mul(k1, mxseg, np);
    std::int64_t nnppil = mul(mk, b);
    std::int64_t nelpil = add(a, b, nnppil, np);
    std::int64_t q = add(mul(4, nnppil), np, a);
    const std::int64_t necpil = mul(mxseg, np);
    std::int64_t ngepil = add(mul(nmono, npildt, k), sdt, g0);
    std::int64_t nintpart = 0, nlcpil = 0;
    if (nmono >= 1) {
        nnppil = add(nnppil, mul(k1, nmono));
        nelpil = add(nelpil, mul(k1, nmono, add(mxseg, 1)));
        q = add(q, mul(3, nmono));
        ngepil = add(ngepil, mul(2, nmono));
        nintpart = mul(2, nmono);
        nlcpil = nmono;
    }
    const std::int64_t mxsoil = add(std::max(mxs, add(mul(5, k), 6)), 1);
    if (iqzmodel >= 1) {
        const std::int64_t more = mul(npile, mxseg);
        nelpil = add(nelpil, more);
        nnppil = add(nnppil, more);
        q = add(q, more);
    }
    const std::int64_t nmapil = add(napisoil, q, mul(3, nsc2, k), np);

    const std::int64_t nwmnpc = add(get_count(mstru, prm::NWMNPC, lpu, status), mul(2, nelpil));
    const std::int64_t mxelnp = add(get_count(mstru, prm::MXELNP, lpu, status), mxseg, 2);
    const std::int64_t nelloa = add(get_count(mstru, prm::NELLOA, lpu, status), nelpil);
    const std::int64_t nnploa = add(get_count(mstru, prm::NNPLOA, lpu, status), nnppil);
    const std::int64_t mxmada = get_count(mstru, prm::MXMADA, lpu, status);
    const std::int64_t mxmapr = std::max(get_count(mstru, prm::MXMAPR, lpu, status),
                                         3 * (mxmada / 4) + 2 * (mxmada / 2) + 37);

    const struct {
        Param param;
        std::int64_t value;
    } puts[] = {
        {prm::NNPPIL, nnppil},   {prm::NELPIL, nelpil},     {prm::NECPIL, necpil},
        {prm::NGEPIL, ngepil},   {prm::nIntPart, nintpart}, {prm::NLCPIL, nlcpil},
        {prm::MXSOIL, mxsoil},   {prm::NTRPIL, np},         {prm::NMAPIL, nmapil},
        {prm::NSOIL, nsc + nsc2}, {prm::NPILE, npile},      {prm::NINPIL, ninpil},
        {prm::nMonoPil, nmono},  {prm::NPILDT, npildt},     {prm::nSoilSu, nsoilsu},
        {prm::MXPILG, mxpilg},   {prm::MXPLDT, mxpldt},     {prm::nApiSoil, napisoil},
        {prm::nPileOpt, static_cast<std::int64_t>(options.size())},
        {prm::MxPilOpt, std::max(add(13, mul(6, optpairs)), optlen)},
        // A damping row of a spring holds four values.
        {prm::MxSprDmp, std::max<std::int64_t>(get_count(mstru, prm::MxSprDmp, lpu, status), 4)},
        {prm::NWMNPC, nwmnpc},   {prm::MXELNP, mxelnp},     {prm::NELLOA, nelloa},
        {prm::NNPLOA, nnploa},   {prm::MXMAPR, mxmapr},
    };
    for (const auto& p : puts) put_count(mstru, p.param, p.value, lpu, status);
    sizing::put_real(mstru, prm::Z_Mud, zmud, lpu, status);
    if (status != 0) fail(lpu, kRoutine, ierr);
}

// ---------------------------------------------------------------- SesamKey

namespace {

// The elements of a SESAM file by kind, and the elements of each node
// 1..NNP.
struct ElementTally {
    std::int64_t nnp = 0;
    std::vector<std::int32_t> per_node{};
    std::int64_t nbeam = 0, nsprng = 0, nquad = 0, nshl4 = 0, nshl3 = 0, ntri6 = 0, nquad8 = 0,
                 ndamp = 0, nmass = 0, nel70 = 0, words70 = 0, nmat70 = 0;

    // One GELMNT1 record R counted (a type read as another is rewritten in
    // RECS); false after a failure (reported).
    bool add(RealView recs, const StoredRecord& r, int lpu);
};

bool ElementTally::add(RealView recs, const StoredRecord& r, int lpu) {
    const std::int64_t type = r.n() >= 3 ? r.i64(3) : 0;
    if (type == elt::kSuperelement) {
        int one = 0;
        count_superelement_element_nodes(r.n() >= 5 ? r.from(5) : RealView(), r.n(), per_node, words70, nmat70,
                                         lpu, one);
        if (one != 0) return false;
        ++nel70;
        return true;
    }
    for (std::int64_t k = 5; k <= std::min<std::int64_t>(12, r.n()); ++k) {
        const std::int64_t node = r.i64(k);
        if (node >= 1 && node <= nnp) ++per_node[static_cast<std::size_t>(node - 1)];
    }
    const auto rewrite = [&](int to) { recs.set(r.pos() + 4, static_cast<double>(to)); };
    switch (type) {
        case elt::kBeam10: rewrite(elt::kBeam); [[fallthrough]];
        case elt::kBeam: case elt::kTwoNodeSpring40: case elt::kTwoNodeSpring:
        case elt::kThreeNodeBeam: case elt::kReferenceBeam:
            ++nbeam;
            break;
        case elt::kSpringToGround: case elt::kGroundSpring48: case elt::kGroundSpring181: ++nsprng; break;
        case elt::kMembrane: ++nquad; break;
        case elt::kQuadShell60: rewrite(elt::kQuadShell); [[fallthrough]];
        case elt::kQuadShell: ++nshl4; break;
        case elt::kTriShell3: case elt::kTriShell59: rewrite(elt::kTriShell); [[fallthrough]];
        case elt::kTriShell: ++nshl3; break;
        case elt::kTri6Shell: ++ntri6; break;
        case elt::kQuad8Shell: ++nquad8; break;
        case elt::kOneNodeElement: ++ndamp; break;
        case elt::kNodeMass: ++nmass; break;
        default:
            ERRVAL("SesamKey", "Illegal ELEM.-type value ", type, lpu);
            return false;
    }
    return true;
}

}  // namespace

void SesamKey(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
              ConstIntArray mlast, std::int64_t istart, sizing::PileRunning& piles, int lpu,
              int& ierr, const RecordLines* lines) {
    constexpr std::string_view kRoutine = "SesamKey";
    int status = 0;

    // 1. The prescribed motions start the load-case list.
    LoadCaseList cases(9999);
    PDISIZ(mstru, mnumb, recs, mfirst, mlast, istart, cases, lpu, status, lines);
    if (status != 0) return fail(lpu, kRoutine, ierr);
    std::int64_t nldcs = get_count(mstru, prm::NLDCS, lpu, status);

    // 2. Piles, for the eccentricities they add.
    if (get_count(mstru, prm::IFPILE, lpu, status) >= 1) {
        PILSIZ(mstru, mnumb, recs, mfirst, mlast, istart, piles, lpu, status, lines);
        if (status != 0) return fail(lpu, kRoutine, ierr);
    }

    // 3. Counts of records.
    const RecordCounter n{mnumb, lpu, status};
    const std::int64_t mxegr = mul(2, get_count(mstru, prm::NECPIL, lpu, status));
    const std::int64_t nma =
        add(n({"MISOSEL", "MISOPL", "AMATRIX", "MGSPRNG", "MGDAMP", "MISOIEP", "MREF", "MGMASS"}),
            mul(4, n("MSHGLSP")));
    const std::int64_t ngimper = n("GIMPER");
    const std::int64_t nnp = n("GNODE");
    static constexpr RecordId kGeometries[] = {"GPIPE", "GBOX",  "GIORH", "GBEAMG", "GELTH",
                                               "GLSEC", "GCHAN", "GBARM", "GUSYI"};
    std::int64_t georecs = 0;
    for (RecordId g : kGeometries) georecs += n(g);
    const std::int64_t necc = n("GECCEN"), nnpmas = n("BNMASS"), nlc = n("GUNIVEC");
    const std::int64_t ntrans = n("BNTRCOS"), nblfix = n("BELFIX"), nschar = n("MGSPRNG");
    const bool csubstru = n("CSUBSTRU") > 0;
    if (status != 0) return fail(lpu, kRoutine, ierr);

    // 4. The walk: elements, geometry ids, load cases.
    enum Kind : std::uint8_t { None, Element, Geometry, Load };
    KindTable<Kind> kinds;
    kinds.set("GELMNT1", Element);
    for (RecordId g : kGeometries) kinds.set(g, Geometry);
    kinds.set({"BNLOAD", "BELOAD1", "BGRAV", "BNWALO", "BEWALO1", "BELTEMP", "BEISTE", "BEUSLO",
               "BELLO2"},
              Load);

    // Elements per node, for the nodes 1..NNP that the model has.
    ElementTally t;
    t.nnp = nnp;
    t.per_node.assign(static_cast<std::size_t>(nnp), 0);
    std::unordered_set<std::int64_t> geometry_ids;
    bool failed = false;
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        switch (kinds[r.id()]) {
            case Element:
                if (t.add(recs, r, lpu)) return true;
                refusal_record_line(lpu, r, lines);
                failed = true;
                return false;
            case Geometry:
                if (r.n() >= 1) geometry_ids.insert(r.i64(1));
                return true;
            case Load: {
                if (r.n() < 1) return true;
                const int res = cases.add(r.i64(1));
                if (res < 0) {
                    too_many_load_cases(cases.capacity(), lpu);
                    failed = true;
                    return false;
                }
                nldcs += res;
                return true;
            }
            case None: return true;
        }
        return true;
    });
    if (failed || status != 0) return fail(lpu, kRoutine, ierr);
    const std::int64_t nbeam = t.nbeam, nsprng = t.nsprng, nquad = t.nquad, nshl4 = t.nshl4,
                       nshl3 = t.nshl3, ntri6 = t.ntri6, nquad8 = t.nquad8, ndamp = t.ndamp,
                       nmass = t.nmass, nel70 = t.nel70, words70 = t.words70;

    // The switches, before the refinement reads iConRefn.
    Pro_Switches(recs, mfirst, mlast, mstru, mnumb, lpu, status, lines);
    if (status != 0) return fail(lpu, kRoutine, ierr);

    // 5. Zone refinement.
    std::int64_t nelzon = 0, nnpzon = 0, ngezon = 0;
    ZONSIZ(recs, mfirst, mlast, nbeam, nelzon, nnpzon, ngezon, lpu, status);
    if (status != 0) return fail(lpu, kRoutine, ierr);
    if (get_count(mstru, prm::iConRefn, lpu, status) >= 1)
        georecs = add(georecs, ngezon);
    else
        ngezon = 0;

    // 6. Elements.
    const std::int64_t nel =
        add(nbeam, nsprng, nquad, nshl4, nshl3, ntri6, nquad8, ndamp, nmass, nel70);
    if (nel > 999999) {
        static constexpr fmt::Field kMany[] = {fmt::A(), fmt::I(10)};
        fmt::Record(kMany).item(" Too many elements    : ").item(nel).write(kTerminalOut);
        return fail(lpu, kRoutine, ierr);
    }
    // 7. Words of the element node lists.
    const std::int64_t nwmnpc =
        add(mul(2, nbeam), nsprng, mul(4, nquad), mul(6, ntri6), mul(8, nquad8), ndamp,
            mul(2, nelzon), mul(3, nshl3), mul(4, nshl4), words70, nmass);
    // 8. Geometries, elements per node, local axes, imperfections.
    std::int64_t nge = static_cast<std::int64_t>(geometry_ids.size());
    if (csubstru) nge = std::max(nge, georecs);
    std::int64_t mxelnp = 2;
    for (std::int32_t c : t.per_node) mxelnp = std::max<std::int64_t>(mxelnp, c);
    if (csubstru) mxelnp *= 2;
    const std::int64_t nimpg =
        ngimper >= 1 && nelzon >= 1 ? add(nel, ngimper, nelzon) : ngimper;

    // 9. The counts.
    const struct {
        Param param;
        std::int64_t value;
    } puts[] = {
        {prm::NNP, nnp},       {prm::NEL, nel},       {prm::NNPZON, nnpzon}, {prm::NELZON, nelzon},
        {prm::NGEZON, ngezon}, {prm::NBEAM, nbeam},   {prm::NSPRNG, nsprng}, {prm::NMA, nma},
        {prm::NSCHAR, nschar}, {prm::NGE, nge},       {prm::NLC, nlc},       {prm::NTRANS, ntrans},
        {prm::NECC, necc},     {prm::MXELNP, mxelnp}, {prm::NWMNPC, nwmnpc}, {prm::NQUAD, nquad},
        {prm::NQUAD8, nquad8}, {prm::NTRI6, ntri6},   {prm::NSHL3, nshl3},   {prm::NSHL4, nshl4},
        {prm::NDAMP, ndamp},   {prm::NMASS, nmass},   {prm::NLDCS, nldcs},   {prm::NNPMAS, nnpmas},
        {prm::NEL70, nel70},   {prm::NIMPG, nimpg},   {prm::NBLFIX, nblfix}, {prm::MXEGR, mxegr},
    };
    int put = 0;
    for (const auto& p : puts) put_count(mstru, p.param, p.value, lpu, put);
    if (put != 0) return fail(lpu, kRoutine, ierr);

    // 11. A model needs materials and geometries.
    if (nma < 1 || nge < 1) {
        // Nothing of a model at all: the file is not a model this program
        // reads (an empty file, or one in another format), not a model that
        // lacks its materials.
        if (nnp == 0 && nel == 0 && nma < 1 && nge < 1) {
            unit_report("");
            unit_report("   The structure file holds no node, element, material or geometry record:");
            unit_report("   it is empty or not a model in a format this program reads");
        }
        fail(lpu, kRoutine, ierr);
        refusal_text(lpu, nma < 1 ? "      NO  MATERIALS SPECIFIED " : "      NO  GEOMETRIES SPECIFIED");
        write_lines(lpu, {"      LEAVING SesamKey", "", "", ""});
    }
}

// ---------------------------------------------------------------- SESKEY

void SESKEY(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
            ConstIntArray mlast, int lpu, int& ierr, const RecordLines* lines) {
    constexpr std::string_view kRoutine = "SESKEY";
    int status = 0;
    const RecordCounter n{mnumb, lpu, status};
    // The pile sizing's running values, for the two pile sizings of this
    // pass; a pass starts from none.
    sizing::PileRunning piles;

    // 1.-3. The format and its own sizing.
    if (n("NODE") == 0) {
        SesamKey(mstru, mnumb, recs, mfirst, mlast, 1, piles, lpu, status, lines);
    } else {
        if (n("GNODE") > 0) {
            fail(lpu, kRoutine, ierr);
            for (std::string_view l : {"", "  *SESAM* format and *QOR* format are mixed! "}) refusal_text(lpu, l);
            // The first record of each kind, where the user finds the two.
            for (const RecordId kind : {RecordId("NODE"), RecordId("GNODE")})
                walk_records(kind, mfirst, mlast, recs, [&](const StoredRecord& r) {
                    refusal_record_line(lpu, r, lines);
                    return false;
                });
            return;
        }
        put_count(mstru, prm::INPQOR, 1, lpu, status);
        QORKEY(mstru, mnumb, recs, mfirst, mlast, 1, lpu, status, lines);
        if (status != 0) return fail(lpu, kRoutine, ierr);
        put_count(mstru, prm::NMA,
                  add(get_count(mstru, prm::NMA, lpu, status), n({"MISOIEP", "MREF"})), lpu, status);
        std::int64_t mxgepr = get_count(mstru, prm::MXGEPR, lpu, status);
        if (n({"SURFARBI", "ARBITOPN"}) > 0) mxgepr = std::max<std::int64_t>(mxgepr, 1000);
        if (n("COMPOSIT") > 0) mxgepr = std::max<std::int64_t>(mxgepr, 50);
        put_count(mstru, prm::MXGEPR, mxgepr, lpu, status);
    }

    // 4. The control records that add to the model.
    const std::int64_t nsets = n("TDSETNAM"), ngroupdef = n("GROUPDEF"), nweld = n("WELDLINE");
    const std::int64_t necc2elm = n("ECC2ELM"), nhin2elm = n("HING2ELM");
    const std::int64_t nchgmod = n("CHGMODEL"), nnset = n("NODESET"), nparts = n("PARTDATA");
    const std::int64_t nconnect = n("CONNECT");
    const std::int64_t mxegr = get_count(mstru, prm::MXEGR, lpu, status);
    const std::int64_t nldcs = get_count(mstru, prm::NLDCS, lpu, status);

    // 5. Group values, removals and joints.
    std::int64_t group_values = 0, irem_ecc = 0, irem_grup = 0, irem_hing = 0, njoint = 0,
                 ijntwrit = 0;
    // (A store without any of these records is not walked.)
    if (status == 0 && n({"GROUPDEF", "REMOVE", "CHJOINT", "WRIJOINT"}) > 0) {
        constexpr int groupdef = RecordId("GROUPDEF").id(), remove = RecordId("REMOVE").id();
        constexpr int chjoint = RecordId("CHJOINT").id(), wrijoint = RecordId("WRIJOINT").id();
        walk_store(recs, 1, lpu, status, [&](const StoredRecord& r) {
            if (r.id() == groupdef) {
                group_values = add(group_values, r.n());
            } else if (r.id() == remove && r.n() >= 1) {
                switch (r.i64(1)) {
                    case 1: irem_ecc = 1; break;
                    case 2: irem_grup = 1; break;
                    case 3: irem_hing = 1; break;
                    default: break;
                }
            } else if (r.id() == chjoint) {
                njoint = r.n();
            } else if (r.id() == wrijoint && r.n() >= 1) {
                ijntwrit = r.i64(1);
            }
            return true;
        });
    }

    // 6. Piles (for SESAM input their second sizing).
    if (get_count(mstru, prm::IFPILE, lpu, status) >= 1)
        PILSIZ(mstru, mnumb, recs, mfirst, mlast, 1, piles, lpu, status, lines);

    // 7. The counts.
    const std::int64_t nel = add(get_count(mstru, prm::NEL, lpu, status), nconnect);
    const std::int64_t nnp = get_count(mstru, prm::NNP, lpu, status);
    const std::int64_t nma = add(get_count(mstru, prm::NMA, lpu, status), nconnect);
    const std::int64_t nwmnpc = add(get_count(mstru, prm::NWMNPC, lpu, status), mul(2, nconnect));
    const std::int64_t nnpzon = get_count(mstru, prm::NNPZON, lpu, status);
    // The piles make two groups a pipe, of pile elements, each with an id.
    const std::int64_t pile_groups = mul(2, get_count(mstru, prm::NECPIL, lpu, status));
    const std::int64_t pile_members = get_count(mstru, prm::NELPIL, lpu, status);
    const std::int64_t mxgrup = add(ngroupdef, nsets, std::max(mxegr, pile_groups));
    const std::int64_t nmembimp = n("MEMBER") > 0 ? SESMEM(recs, 1, lpu, status) : 0;
    const struct {
        Param param;
        std::int64_t value;
    } puts[] = {
        {prm::NEL, nel},
        {prm::NMA, nma},
        {prm::MXGRUP, mxgrup},
        {prm::NwMMGNOD, mul(nnp, mxgrup)},
        {prm::NwMMGRUP, add(group_values, nsets, pile_groups)},
        {prm::NwMEGR, add(mul(mxgrup, nel), pile_members)},
        {prm::nSesSet, nsets},
        {prm::nWeldLin, nweld},
        {prm::nMembImp, nmembimp},
        {prm::iRemEcc, irem_ecc},
        {prm::iRemGrup, irem_grup},
        {prm::iRemHing, irem_hing},
        {prm::nEcc2Elm, necc2elm},
        {prm::nHin2Elm, nhin2elm},
        {prm::nJoint, njoint},
        {prm::iJntWrit, ijntwrit},
        // No room for COMBLOAD: its combinations replace the cases read,
        // at most as many as those.
        {prm::NLDCS, nldcs},
        {prm::nChgMod, nchgmod},
        {prm::nNSet, nnset},
        {prm::NwMNSET, mul(add(nnp, nnpzon), nnset)},
        {prm::nUsrPart, nparts},
        {prm::NELConn, nconnect},
        {prm::NMAConn, nconnect},
        {prm::NWMNPC, nwmnpc},
    };
    for (const auto& p : puts) put_count(mstru, p.param, p.value, lpu, status);

    // 8.
    if (status != 0) fail(lpu, kRoutine, ierr);
}

}  // namespace korvane
