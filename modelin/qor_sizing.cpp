#include "modelin/qor_sizing.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelin/record_refusals.h"
#include "modelin/refusal_lines.h"
#include "modelin/sizing.h"
#include "modelin/sizing_support.h"
#include "modelin/qor_records.h"
#include "modelin/switches.h"
#include "records/record_values.h"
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

constexpr std::int64_t kMaxNodes = 999999;
constexpr std::int64_t kMaxLoadCases = 10001;
constexpr std::int64_t kMaxHingeBeams = 50000;
constexpr std::int64_t kMaxJointIds = 10000;

// The SESAM identifiers a structure file must not hold, in the order they are
// checked, with the structure-file identifiers to use instead.
struct Mixed {
    RecordId sesam;
    std::string_view qor;
};
constexpr Mixed kMixed[] = {
    {"GNODE", "NODE"},
    {"GCOORD", "NODE"},
    {"BNBCD", "NODE"},
    {"GELMNT1", "BEAM, MEMBRANE, TRISHELL, QUADSHELL, etc.."},
    {"GELREF1", "BEAM, MEMBRANE, TRISHELL, QUADSHELL, etc.."},
    {"MISOPL", "ELPLCURV or HYPELAST"},
    {"BNDISPL", "NODEDISP, NODEVELO or NODEACC"},
    {"BGRAV", "GRAVITY"},
    {"MGSPRNG", "SPRIFULL"},
    {"BNTRCOS", "NODTRANS"},
    {"BELFIX", "BEAMHING"},
    {"BNLOAD", "NODELOAD"},
    {"BELOAD1", "BEAMLOAD"},
    {"BEWALO1", "BEAMLOAD"},
    {"BEUSLO", "PRESSURE"},
    {"BEMASS1", "ADDMBEAM"},
    {"BNMASS", "NODEMASS"},
    {"BNINCO", "INI_VELO"},
};

void mixed_lines(int unit, std::string_view sesam, std::string_view qor) {
    static constexpr fmt::Field kLines[] = {
        fmt::Slash(), fmt::Slash(), fmt::Lit("   QOR and SESAM input are mixed !!            "),
        fmt::Slash(), fmt::Lit("   Data given under SESAM identifier:  *"), fmt::A(), fmt::Lit("* "),
        fmt::Slash(), fmt::Lit("   must be given under                        "), fmt::Slash(),
        fmt::Lit("   QOR   identifier(s)              :  *"), fmt::A(), fmt::Lit("* ")};
    fmt::Record(kLines).item(trimmed(sesam)).item(qor).write(unit);
}

void node_failure(int lpu, std::string_view detail, std::optional<std::int64_t> value, int& ierr) {
    int status = 0;
    fail(lpu, "QORNPX", status);
    refusal_blank(lpu);
    refusal_blank(lpu);
    refusal_text(lpu, "   Error during read of \"NODE\" input ");
    if (value)
        refusal_detail(lpu, detail, *value);
    else
        refusal_text(lpu, detail);
    ierr = -1;
}

// How the node ids of an element record count for the elements per node.
struct ElementNodes {
    std::uint8_t nodes = 0;  // node ids from value 2 on (0: not an element record)
    bool each = false;       // every node found counts by itself
};

}  // namespace

// ---------------------------------------------------------------- QORMIX

void QORMIX(ConstIntArray mnumb, int lto, int lpu, int& ierr, const RecordStoreView* rs) {
    for (const Mixed& m : kMixed) {
        int status = 0;
        if (RecordCounter{mnumb, lpu, status}(m.sesam) <= 0) continue;
        fail(lpu, "QORMIX", ierr);
        mixed_lines(lpu, m.sesam.name(), m.qor);
        if (lto >= 1) mixed_lines(lto, m.sesam.name(), m.qor);
        if (rs != nullptr)
            walk_records(m.sesam, rs->mfirst, rs->mlast, rs->recs, [&](const StoredRecord& r) {
                refusal_record(lpu, r, rs->lines);
                return false;
            });
        return;
    }
}

// ---------------------------------------------------------------- RAOSIZ

void RAOSIZ(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray /*mfirst*/,
            ConstIntArray /*mlast*/, std::int64_t istart, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "RAOSIZ";
    constexpr int material = RecordId("MATERIAL").id();
    std::int64_t words = 0, packs = 0;
    bool short_record = false;
    int status = 0;
    // A store without MATERIAL records is not walked: the walk would find
    // nothing.
    const bool any = static_cast<std::size_t>(material) > mnumb.size() ||
                     mnumb[static_cast<std::size_t>(material - 1)] != 0;
    if (any) {
        walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
            if (r.id() != material || r.i64(2) != 20) return true;
            if (r.n() < 4) {
                short_record = true;
                return false;
            }
            const std::int64_t a = r.i64(3), b = r.i64(4);
            words = add(words, b, mul(24, a, b), 2000);
            ++packs;
            return true;
        });
    }
    if (!short_record && status == 0) {
        put_count(mstru, prm::NwRaoRw, words, lpu, status);
        put_count(mstru, prm::nRAOPack, packs, lpu, status);
    }
    if (short_record || status != 0) fail(lpu, kRoutine, ierr);
}

// ---------------------------------------------------------------- QORNPX

void QORNPX(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nnp,
            IntArray list, int idoub, int lpu, int& ierr, const RecordLines* lines) {
    if (nnp <= 0) return;
    if (nnp > static_cast<std::int64_t>(list.size())) {
        // The list cannot take the nodes: a fault of the caller.
        int status = 0;
        fail(lpu, "QORNPX", status);
        ierr = -1;
        return;
    }
    std::fill_n(list.begin(), nnp, 0);
    constexpr int id = RecordId("NODE").id();
    // The ids met so far (a plain table for compact ids: one allocation,
    // given back whole when the count is done).
    RunningIds seen(nnp);
    std::int64_t p = 0;
    for (std::int64_t k = 1; k <= nnp; ++k) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) return;
        const StoredRecord r(recs, p);
        if (r.n() < 1) {
            node_failure(lpu, "   Too few parameters specified    ", std::nullopt, ierr);
            return refusal_record(lpu, r, lines);
        }
        const std::optional<Word> node = r.id32(1);
        if (!node || *node < 1 || *node > ids::kLargestId) {
            node_failure(lpu, "   Illegal external node number: " + record_value_text(r.v(1)), std::nullopt, ierr);
            if (record_whole(r.v(1)) && r.v(1) > ids::kLargestId)
                refusal_detail(lpu, "   Largest id the written files hold: ", ids::kLargestId);
            return refusal_record(lpu, r, lines);
        }
        if (seen.find(*node) != 0) {
            if (idoub == 0) {
                node_failure(lpu, "   Doubly defined node                : ", *node, ierr);
                return refusal_record(lpu, r, lines);
            }
            if (lpu >= 1) {
                unit_write_line(lpu, "");
                fmt::LineBuilder().text("   *** WARNING **  Doubly defined node  : ").i(*node, 10).write(lpu);
            }
            iw_at(list, k) = static_cast<Word>(-k);
            continue;
        }
        seen.add(*node, k);
        iw_at(list, k) = *node;
    }
}

// ---------------------------------------------------------------- BladSiz

void BladSiz(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t /*nblade*/,
             std::int64_t& nelb, std::int64_t& nnpb, int /*lpu*/, int& /*ierr*/) {
    nelb = 0;
    nnpb = 0;
    constexpr int id = RecordId("BLADEGEN").id();
    std::int64_t k = 0;
    std::int64_t p = 0;
    for (;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p == 0) break;
        const StoredRecord r(recs, p);
        if (r.n() >= 2) k = r.i64(2);
        nelb = add(nelb, k);
    }
    nnpb = nelb;
}

// ---------------------------------------------------------------- qorkey_h2e

void qorkey_h2e(const RecordStoreView& rs, ConstIntArray /*mstru*/, std::int64_t istart, std::int64_t& nnph,
                std::int64_t& nelh, std::int64_t& nmah, int& iflag, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    nnph = nelh = nmah = 0;
    struct Beam {
        std::int64_t id, n1, n2;
        std::int64_t c1 = fix::kConnected, c2 = fix::kConnected;
    };
    std::vector<Beam> beams;
    std::unordered_map<std::int64_t, std::size_t> first_beam;
    std::unordered_set<std::int64_t> joints;
    std::int64_t njoint_ids = 0;
    constexpr int beam = RecordId("BEAM").id(), chjoint = RecordId("CHJOINT").id();
    constexpr int shell = RecordId("SHELL").id();
    constexpr int fatigue = RecordId("FATIGUE").id(), beamhing = RecordId("BEAMHING").id();
    bool full = false;
    const auto joint = [&](std::int64_t node) {
        if (++njoint_ids > kMaxJointIds) {
            full = true;
            return false;
        }
        joints.insert(node);
        return true;
    };
    int status = 0;
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        if (r.id() == beam) {
            if (static_cast<std::int64_t>(beams.size()) >= kMaxHingeBeams) {
                full = true;
                return false;
            }
            first_beam.try_emplace(r.i64(1), beams.size());
            beams.push_back(Beam{r.i64(1), r.i64(2), r.i64(3)});
        } else if ((r.id() == chjoint || r.id() == shell) && r.n() >= 1) {
            return joint(r.i64(1));
        } else if (r.id() == fatigue && r.n() > 2 && r.i64(2) == 1) {
            // The joint nodes of a FATIGUE record whose second value is 1,
            // as the conversion itself excludes them.
            for (std::int64_t k = 3; k <= r.n(); ++k)
                if (!joint(r.i64(k))) return false;
        }
        return true;
    });
    if (!full && status == 0) {
        walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
            if (r.id() != beamhing || r.n() < 12) return true;
            std::int64_t c1 = 0, c2 = 0;
            for (std::int64_t k = 1; k <= 6; ++k) {
                c1 = add(mul(c1, 10), r.i64(k));
                c2 = add(mul(c2, 10), r.i64(6 + k));
            }
            if (r.n() == 12) {
                for (Beam& b : beams) {
                    b.c1 = c1;
                    b.c2 = c2;
                }
                return true;
            }
            for (std::int64_t k = 13; k <= r.n(); ++k) {
                const auto it = first_beam.find(r.i64(k));
                if (it == first_beam.end()) continue;
                beams[it->second].c1 = c1;
                beams[it->second].c2 = c2;
            }
            return true;
        });
    }
    if (full || status != 0) {
        fail(lpu, "qorkey_h2e", ierr);
        iflag = 0;
        return;
    }
    for (const Beam& b : beams) {
        if (add(b.c1, b.c2) == 222222) continue;
        const std::int64_t ends = (b.c1 < fix::kConnected && joints.count(b.n1) == 0 ? 1 : 0) +
                                  (b.c2 < fix::kConnected && joints.count(b.n2) == 0 ? 1 : 0);
        nnph += ends;
        nelh += ends;
        nmah += ends;
    }
}

// ---------------------------------------------------------------- MQ4SIZ

void MQ4SIZ(ConstIntArray mstru, ConstIntArray /*mnumb*/, const RecordStoreView& rs, std::int64_t istart,
            std::int64_t nshl4, std::int64_t& del, std::int64_t& dnp, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    del = dnp = 0;
    int status = 0;
    if (get_count(mstru, prm::iMeshQ4, lpu, status) == 0) return;
    constexpr int meshquad = RecordId("MESHQUAD").id();
    bool global = false;
    std::int64_t g = 0, ga = 0, gb = 0, listed = 0;
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        if (r.id() != meshquad) return true;
        const std::int64_t a = r.i64(1), b = r.i64(2), k = r.n() - 2;
        if (k == 0) {
            if (mul(a, b) > 1) {
                global = true;
                g = nshl4;
                ga = a;
                gb = b;
            }
        } else if (k >= 1) {
            listed = add(listed, k);
            del = add(del, mul(k, a, b));
            dnp = add(dnp, mul(add(a, 1), add(b, 1), k));
        }
        return true;
    });
    if (status != 0) {
        fail(lpu, "MQ4SIZ", ierr);
        return;
    }
    // Each divided shell gives way to a·b shells with up to (a+1)·(b+1)
    // nodes; the global division covers the shells not listed.
    if (global && listed == 0) {
        del = add(mul(g, ga, gb), -g);
        dnp = mul(add(ga, 1), g, add(gb, 1));
    } else if (global) {
        dnp = add(dnp, mul(add(gb, 1), add(g, -listed), add(ga, 1)));
        del = add(mul(add(g, -listed), ga, gb), del, -g);
    } else {
        del = add(del, -listed);
    }
}

// ---------------------------------------------------------------- WoodSiz

void WoodSiz(std::int64_t /*nnp*/, std::int64_t nbeam, std::int64_t nma, std::int64_t nge,
             AddedItems& added, int /*iwspri*/, int /*lpu*/, int& /*ierr*/) {
    added.nodes = mul(4, nbeam);
    added.elements = mul(4, nbeam);
    added.materials = add(nma, mul(7, nma, nbeam, nge));
}

// ---------------------------------------------------------------- QORKEY

namespace {

// The counts QORKEY gathers and the steps that gather them, each leaving
// STATUS negative after a failure.
struct QorCounts {
    IntArray mstru;
    ConstIntArray mnumb;
    RealView recs;
    ConstIntArray mfirst, mlast;
    std::int64_t istart = 0;
    int lpu = 0;
    int status = 0;
    std::int64_t nnp = 0, nbeam = 0, nsprng = 0, nquad = 0, nshl3 = 0, nsoli8 = 0, ntri6 = 0;
    std::int64_t nel70 = 0, nshl4 = 0, nbuoy = 0, nbuoy4 = 0, nlinsp = 0, nblade = 0;
    std::int64_t nbody1 = 0, nbody2 = 0, nbody3 = 0, nbodydat = 0, nvessel = 0;
    std::int64_t nequip1 = 0, nequip2 = 0, nequip4 = 0, namd = 0, nschar = 0, ndamp = 0;
    std::int64_t nma = 0, nge = 0, necc = 0, nnpmas = 0, nlc = 0, ntrans = 0, nimpg = 0;
    std::int64_t nldcs = 0, mxldcx = 0;
    std::int64_t nnod70 = 0, lens70 = 0, mxmada = 0, mxboddat = 0, ncones = 0, nmooring = 0;
    std::int64_t nelzon = 0, nnpzon = 0, ngezon = 0, nelblade = 0, nnpblade = 0;
    bool too_many_cases = false;
    std::int64_t case_beyond = 0;  // the record of the first case beyond the room
    std::int64_t bad_superelement = 0;  // a SUPERELM whose node count its record does not hold
    std::int64_t case_too_large = 0;    // a load record whose case number is beyond 32 bits
    std::vector<std::int32_t> per_node{};  // the elements of each node

    std::int64_t n(std::initializer_list<RecordId> names) { return RecordCounter{mnumb, lpu, status}(names); }
    void count_records();
    void walk(LoadCaseList& cases, const IdPositionIndex& node_index);
    bool additions();
    void put();
};

// The records of each kind.
void QorCounts::count_records() {
    nnp = n({"NODE"});
    nbeam = n({"BEAM"});
    nsprng = n({"SPRNG2GR"});
    nquad = n({"MEMBRANE"});
    nshl3 = n({"TRISHELL"});
    nsoli8 = n({"SOLID8"});
    ntri6 = n({"TRISH6"});
    nel70 = n({"SUPERELM"});
    nshl4 = n({"QUADSHEL"});
    nbuoy = n({"BUOYELEM"});
    nbuoy4 = n({"BUOYELM4"});
    nlinsp = n({"LINESPRI"});
    nblade = n({"BLADE"});
    nbody1 = n({"HYDBODY1"});
    nbody2 = n({"HYDBODY2"});
    nbody3 = n({"HYDBODY3"});
    nbodydat = n({"HBODYDAT"});
    nvessel = n({"VESSEL"});
    nequip1 = n({"EQUIP_1N"});
    nequip2 = n({"EQUIP_2N"});
    nequip4 = n({"EQUIP_4N"});
    namd = nel70 >= 1 ? n({"AMDSTIFF", "AMDLOAD"}) : 0;
    nschar = n({"SPRIDIAG", "SPRIFULL", "LSMAT"});
    ndamp = n({"MGDAMP"});
    nma = n({"ELASTIC", "HYPELAST", "ELPLCURV", "AMATRIX", "MATERIAL"}) + nschar + ndamp + nbodydat;
    nge = n({"PIPE", "BOX", "IHPROFIL", "PLTHICK", "GBEAMG", "LSECTION", "GENBEAM", "ARBITOPN",
             "BUOYGEO", "LSGEO", "BAR", "COMPOSIT", "LSBEAM", "WINGPROF", "GEOMETRY"});
    necc = n({"ECCENT"});
    nnpmas = n({"NODEMASS"});
    nlc = n({"UNITVEC"});
    ntrans = n({"NODTRANS"});
    nimpg = n({"BANANA", "GIMPER"});
}

// One walk over the store: the elements of each node, the load cases, the
// sizes of superelements, material data and body data, cones and moorings.
// TOO_MANY_CASES stops it.
void QorCounts::walk(LoadCaseList& cases, const IdPositionIndex& node_index) {
    std::array<ElementNodes, 571> element{};
    const auto set = [&](std::initializer_list<RecordId> names, std::uint8_t nodes, bool each) {
        for (RecordId name : names)
            element[static_cast<std::size_t>(name.id())] = ElementNodes{nodes, each};
    };
    set({"SPRNG2GR", "BUOYELEM", "EQUIP_1N", "HYDBODY1"}, 1, false);
    set({"BEAM", "VESSEL", "EQUIP_2N", "HYDBODY2", "BLADE"}, 2, false);
    set({"TRISHELL"}, 3, true);
    set({"HYDBODY3"}, 3, false);
    set({"QUADSHEL", "EQUIP_4N", "MEMBRANE", "LINESPRI", "BUOYELM4"}, 4, false);
    set({"TRISH6"}, 6, true);
    set({"SOLID8"}, 8, true);
    std::array<bool, 571> load{};
    static constexpr RecordId kLoads[] = {"GRAVITY",  "PRESSHIS", "LOAFIELD", "SHELPRES",
                                          "PRESSURE", "SHELLOAD", "BEAMLOAD", "NODELOAD"};
    for (RecordId name : kLoads) load[static_cast<std::size_t>(name.id())] = true;
    constexpr int superelm = RecordId("SUPERELM").id(), hypelast = RecordId("HYPELAST").id();
    constexpr int elplcurv = RecordId("ELPLCURV").id(), hbodydat = RecordId("HBODYDAT").id();
    constexpr int pipe = RecordId("PIPE").id(), box = RecordId("BOX").id();
    constexpr int ihprofil = RecordId("IHPROFIL").id();
    constexpr int mooring = RecordId("MOORING").id();

    per_node.assign(static_cast<std::size_t>(nnp), 0);
    walk_store(recs, istart, lpu, status, [&](const StoredRecord& r) {
        const ElementNodes e = element[static_cast<std::size_t>(r.id())];
        if (e.nodes > 0) {
            std::array<std::int64_t, 8> at{};
            bool all = true;
            for (std::int64_t k = 0; k < e.nodes; ++k) {
                const std::optional<Word> id =
                    k + 2 <= r.n() ? record_int32(r.v(k + 2)) : std::nullopt;
                at[static_cast<std::size_t>(k)] = id ? node_index.find(*id) : 0;
                all = all && at[static_cast<std::size_t>(k)] > 0;
            }
            if (all || e.each)
                for (std::int64_t k = 0; k < e.nodes; ++k)
                    if (at[static_cast<std::size_t>(k)] > 0)
                        ++per_node[static_cast<std::size_t>(at[static_cast<std::size_t>(k)] - 1)];
        } else if (load[static_cast<std::size_t>(r.id())]) {
            if (r.n() < 1) return true;
            const std::int64_t c = r.i64(1);
            if (c < std::numeric_limits<std::int32_t>::min() || c > std::numeric_limits<std::int32_t>::max()) {
                case_too_large = r.pos();
                return false;
            }
            const int res = cases.add(c);
            if (res < 0) {
                too_many_cases = true;
                case_beyond = r.pos();
                return false;
            }
            nldcs += res;
            mxldcx = std::max(mxldcx, c);
        } else if (r.id() == superelm) {
            // Its nodes are values 3 to k + 2: a count below 0 or beyond
            // them would size the model for nodes that are not there.
            const std::int64_t k = r.i64(2);
            if (r.n() < 2 || k < 0 || k > r.n() - 2) {
                bad_superelement = r.pos();
                return false;
            }
            nnod70 = add(nnod70, k);
            lens70 = add(lens70, mul(36, k, k));
        } else if (r.id() == hypelast || r.id() == elplcurv) {
            mxmada = std::max(mxmada, r.n() + 8);
        } else if (r.id() == hbodydat) {
            mxboddat = std::max(mxboddat, r.n() + 2);
        } else if ((r.id() == pipe && r.n() >= 6 && r.v(6) > 1.0E-10) ||
                   (r.id() == box && r.n() >= 11 && r.v(11) > 1.0E-10) ||
                   (r.id() == ihprofil && r.n() >= 13 && r.v(13) > 1.0E-10)) {
            ++ncones;
        } else if (r.id() == mooring && r.i64(2) == 1) {
            ++nmooring;
        }
        return true;
    });
}

// Refinement, blades, hinges to elements, meshing of quadrilateral shells,
// wood springs: what they add. False when the refinement or the blades
// failed.
bool QorCounts::additions() {
    // 6. Refinement and blades.
    ZONSIZ(recs, mfirst, mlast, nbeam, nelzon, nnpzon, ngezon, lpu, status);
    std::int64_t nnpb = 0;
    BladSiz(recs, mfirst, mlast, nblade, nelblade, nnpb, lpu, status);
    if (status != 0) return false;
    nnpblade = add(nelblade, nblade);

    // 7. Hinges to elements.
    if (get_count(mstru, prm::iHin2Elm, lpu, status) == 1) {
        std::int64_t nnph = 0, nelh = 0, nmah = 0;
        int iflag = 1;
        qorkey_h2e({recs, mfirst, mlast}, mstru, istart, nnph, nelh, nmah, iflag, lpu, status);
        if (iflag == 1) {
            nnp = add(nnp, nnph);
            nbeam = add(nbeam, nelh);
            nma = add(nma, nmah);
            put_count(mstru, prm::NNP_H2E, nnph, lpu, status);
            put_count(mstru, prm::NEL_H2E, nelh, lpu, status);
            put_count(mstru, prm::NMA_H2E, nmah, lpu, status);
        } else {
            put_count(mstru, prm::iHin2Elm, 0, lpu, status);
        }
    }
    // 8. Meshing of quadrilateral shells.
    if (get_count(mstru, prm::iMeshQ4, lpu, status) == 1) {
        std::int64_t del = 0, dnp = 0;
        MQ4SIZ(mstru, mnumb, {recs, mfirst, mlast}, istart, nshl4, del, dnp, lpu, status);
        nshl4 = add(nshl4, del);
        nnp = add(nnp, dnp);
    }
    // 9. Wood springs.
    if (get_count(mstru, prm::iWoodSW, lpu, status) >= 1) {
        AddedItems wood;
        WoodSiz(nnp, nbeam, nma, nge, wood, static_cast<int>(get_count(mstru, prm::iWodSpri, lpu, status)),
                lpu, status);
        nnp = add(nnp, wood.nodes);
        nma = add(nma, wood.materials);
        nbeam = add(nbeam, wood.elements);
    }
    // 10. Geometries of the refinement.
    if (get_count(mstru, prm::iConRefn, lpu, status) >= 1)
        nge = add(nge, ngezon);
    else
        ngezon = 0;
    return true;
}

// Elements, node-list words, load rows, imperfections, elements per node,
// and every count into MSTRU.
void QorCounts::put() {
    // 11., 12. Elements, node-list words, load rows, imperfections, elements per node.
    const std::int64_t nel = add(nbeam, nsprng, nquad, ntri6, ndamp, nshl3, nshl4, nsoli8, nel70,
                                 nbuoy, nbuoy4, nlinsp, nblade, nbody1, nbody2, nbody3, nvessel,
                                 nequip1, nequip2, nequip4);
    const std::int64_t nwmnpc =
        add(mul(2, add(nbeam, nblade, nvessel, nequip2, nbody2)),
            add(nsprng, nbuoy, nequip1, nbody1, ndamp), mul(3, add(nshl3, nbody3)),
            mul(4, add(nquad, nshl4, nbuoy4, nlinsp, nequip4)), mul(6, ntri6), mul(8, nsoli8),
            nnod70, mul(2, nelzon), mul(2, nelblade));
    if (nimpg >= 1 && nelzon >= 1) nimpg = add(nimpg, nel, nelzon);
    std::int64_t most = 0;
    for (std::int32_t c : per_node) most = std::max<std::int64_t>(most, c);
    const std::int64_t mxelnp = std::max<std::int64_t>(add(nel70, most), 2);

    // 13. The counts.
    const struct {
        Param param;
        std::int64_t value;
    } puts[] = {
        {prm::NNP, nnp},           {prm::NEL, nel},           {prm::NNPZON, nnpzon},
        {prm::NELZON, nelzon},     {prm::NGEZON, ngezon},     {prm::NBEAM, nbeam},
        {prm::NSPRNG, nsprng},     {prm::NMA, nma},           {prm::NSCHAR, nschar},
        {prm::NGE, nge},           {prm::NLC, nlc},           {prm::NTRANS, ntrans},
        {prm::NECC, necc},         {prm::MXELNP, mxelnp},     {prm::NWMNPC, nwmnpc},
        {prm::NQUAD, nquad},       {prm::NQUAD8, 0},          {prm::NTRI6, ntri6},
        {prm::NSHL3, nshl3},       {prm::NSHL4, nshl4},       {prm::NSOLI8, nsoli8},
        {prm::NDAMP, ndamp},       {prm::NLDCS, nldcs},       {prm::MXLDCX, mxldcx},
        {prm::NNPMAS, nnpmas},     {prm::NIMPG, nimpg},       {prm::NELLOA, add(nelzon, nel)},
        {prm::NNPLOA, add(nnpzon, nnp)}, {prm::NEL70, nel70}, {prm::NNOD70, nnod70},
        {prm::LENS70, lens70},     {prm::NAMD, namd},         {prm::MXMADA, mxmada},
        {prm::NBUOY, nbuoy},       {prm::NBUOY4, nbuoy4},     {prm::NLINSP, nlinsp},
        {prm::NBLADE, nblade},     {prm::NelBlade, nelblade}, {prm::NnpBlade, nnpblade},
        {prm::NgeBlade, nelblade}, {prm::NmaBlade, nelblade}, {prm::NLCBlade, nelblade},
        {prm::NBODY1, nbody1},     {prm::NBODY2, nbody2},     {prm::NBODY3, nbody3},
        {prm::NBODYDAT, nbodydat}, {prm::MxBodDat, mxboddat}, {prm::nVessel, nvessel},
        {prm::nCones, ncones},     {prm::nEquip1, nequip1},   {prm::nEquip2, nequip2},
        {prm::nEquip4, nequip4},   {prm::nMooring, nmooring},
    };
    for (const auto& p : puts) put_count(mstru, p.param, p.value, lpu, status);
}

}  // namespace

void QORKEY(IntArray mstru, ConstIntArray mnumb, RealView recs, ConstIntArray mfirst,
            ConstIntArray mlast, std::int64_t istart, int lpu, int& ierr, const RecordLines* lines) {
    constexpr std::string_view kRoutine = "QORKEY";
    QorCounts c{mstru, mnumb, recs, mfirst, mlast, istart, lpu};
    int& status = c.status;
    const auto stop = [&] { fail(lpu, kRoutine, ierr); };

    // 1. Mixed input.
    const int lto = static_cast<int>(get_count(mstru, prm::LTO, lpu, status));
    const RecordStoreView rs{recs, mfirst, mlast, lines};
    QORMIX(mnumb, lto, lpu, status, &rs);
    if (status != 0) return stop();

    // 2. Counts of records.
    c.count_records();
    if (status != 0) return stop();

    // 3. Prescribed motions start the load-case list; RAO room; switches.
    LoadCaseList cases(kMaxLoadCases);
    PDISIZ(mstru, mnumb, recs, mfirst, mlast, istart, cases, lpu, status, lines);
    if (status != 0) return stop();
    c.nldcs = get_count(mstru, prm::NLDCS, lpu, status);
    c.mxldcx = get_count(mstru, prm::MXLDCX, lpu, status);
    RAOSIZ(mstru, mnumb, recs, mfirst, mlast, istart, lpu, status);
    if (status != 0) return stop();
    Pro_Switches(recs, mfirst, mlast, mstru, mnumb, lpu, status, lines);
    if (status != 0) return stop();
    const int idoub = static_cast<int>(get_count(mstru, prm::iDoubNod, lpu, status));

    // 4. The external node ids (the count is checked before the list is filled).
    if (c.nnp > kMaxNodes) {
        stop();
        static constexpr fmt::Field kMany[] = {fmt::X(6), fmt::Lit("Too many nodes.     Max ="),
                                               fmt::I(10)};
        refusal_lines(lpu, fmt::Record(kMany).item(kMaxNodes).lines());
        return;
    }
    std::vector<Word> node_ids(static_cast<std::size_t>(c.nnp), 0);
    QORNPX(recs, mfirst, mlast, c.nnp, node_ids, idoub, lpu, status, lines);
    if (status != 0) return stop();
    const IdPositionIndex node_index(node_ids, c.nnp);

    // 5. The walk.
    c.walk(cases, node_index);
    if (c.too_many_cases) {
        stop();
        static constexpr fmt::Field kMany[] = {fmt::X(6), fmt::Lit("Too many LoadCases. Max ="),
                                               fmt::I(10)};
        refusal_lines(lpu, fmt::Record(kMany).item(kMaxLoadCases).lines());
        refusal_record(lpu, StoredRecord(recs, c.case_beyond), lines);
        return;
    }
    if (c.case_too_large > 0) {
        stop();
        const StoredRecord r(recs, c.case_too_large);
        refusal_text(lpu, "      Load case number beyond 32 bits: " + record_value_text(r.v(1), 0));
        refusal_record(lpu, r, lines);
        return;
    }
    if (c.bad_superelement > 0) {
        stop();
        const StoredRecord r(recs, c.bad_superelement);
        refusal_text(lpu, "      Superelement node count beyond its record: " + record_value_text(r.v(2), 0) +
                              " given, " + std::to_string(std::max<std::int64_t>(r.n() - 2, 0)) +
                              " value(s) after it");
        refusal_record(lpu, r, lines);
        return;
    }
    if (status != 0) return stop();

    // 6.-10. Refinement, blades, hinges, meshing, wood springs.
    if (!c.additions()) return stop();
    // 11.-13. The counts.
    c.put();

    // 14.
    if (status != 0) return stop();
    if (c.nge < 1) {
        stop();
        refusal_text(lpu, "      NO  GEOMETRIES SPECIFIED");
        unit_write_line(lpu, "      LEAVING QORKEY");
        for (int k = 0; k < 3; ++k) unit_write_line(lpu, "");
    }
}

}  // namespace korvane
