#include "commands/non_structural.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "commands/input_errors.h"
#include "commands/load_transfer.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/nearest_points.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/element_masses.h"
#include "properties/lost_loads.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_NonStru";
constexpr RecordId kNonStru("NONSTRU");
constexpr RecordId kStructEl("STRUCTEL");

// ---- The records ----

class Marker {
public:
    // The elements (their count, ids, geometries and materials) are those of
    // ELEMENTS, the geometry and material ids those of GEOMETRIES and
    // MATERIALS; MELPAS receives the marks.
    Marker(const ConstElementArrays& elements, IntArray melpas, const GeometryArrays& geometries,
           const MaterialArrays& materials, const GroupLists& groups, int lpu, int& ierr)
        : nel_(elements.nel), nge_(geometries.nge), nma_(materials.nma), melex_(elements.melex), melpas_(melpas),
          melgeo_(elements.melgeo), melmat_(elements.melmat), mexgeo_(geometries.mexgeo), mexmat_(materials.mexmat),
          groups_(groups), lpu_(lpu), ierr_(ierr) {}

    std::int64_t iskppslo = 0, iflag4 = 0;

    // One record of IDENT (NONSTRU: MARK 1; STRUCTEL: 0); false after a refusal.
    bool apply(const StoredRecord& r, RecordId ident, Word mark) {
        ident_ = ident;
        const bool nonstru = mark == 1;
        const std::int64_t n = r.n(), type = r.i64(1);
        switch (type) {
            case 1: case 2: case 3: {
                if (n < 2) return refuse("   Too few parameters specified          : ", n - 1);
                const std::int64_t room = type == 1 ? nel_ : type == 2 ? nma_ : nge_;
                if (n - 1 > room) return refuse("   Too many elements specified           : ", n - 1);
                return type == 1 ? elements(r, mark) : by_property(r, type == 2, mark);
            }
            case 5: if (nonstru) return by_groups(r, mark); break;
            case 10: if (nonstru) { iskppslo = 1; return true; } break;
            case 4: if (nonstru) iflag4 = 1; return true;
            case 0: case -1: return true;
            default: break;
        }
        return refuse("   Illegal Input Format Type             : ", type);
    }

private:
    bool refuse(std::string_view caption, std::int64_t value) {
        input_error(kRoutine, ident_.name(), 8, caption, value, lpu_, ierr_);
        return false;
    }
    static std::int64_t find(std::optional<IdPositionIndex>& index, ConstIntArray ids, std::int64_t n,
                             std::int64_t id) {
        if (id < 1 || id > std::numeric_limits<Word>::max()) return 0;
        if (!index) index.emplace(ids, std::min(n, ssize_of(ids)));
        return index->find(static_cast<Word>(id));
    }

    bool elements(const StoredRecord& r, Word mark) {
        for (std::int64_t k = 2; k <= r.n(); ++k) {
            const std::int64_t id = r.i64(k);
            const std::int64_t e = find(elements_, melex_, nel_, id);
            if (e == 0) return refuse("   Illegal external element number       : ", id);
            iw_at(melpas_, e) = mark;
        }
        return true;
    }

    // The elements of the listed materials (geometries): the ids marked,
    // then one pass over the elements.
    bool by_property(const StoredRecord& r, bool materials, Word mark) {
        const std::int64_t count = materials ? nma_ : nge_;
        std::vector<char> listed(static_cast<std::size_t>(count + 1), 0);
        for (std::int64_t k = 2; k <= r.n(); ++k) {
            const std::int64_t id = r.i64(k);
            if (id < 1)
                return refuse(materials ? "   Illegal external Material ID          : "
                                        : "   Illegal external Geometry ID          : ",
                              id);
            const std::int64_t p = materials ? find(materials_, mexmat_, nma_, id) : find(geometries_, mexgeo_, nge_, id);
            if (p == 0)
                return refuse(materials ? "   Nonexsisting external Material ID     : "
                                        : "   Nonexsisting external Geometry ID     : ",
                              id);
            listed[static_cast<std::size_t>(p)] = 1;
        }
        const ConstIntArray by = materials ? melmat_ : melgeo_;
        for (std::int64_t e = 1; e <= nel_; ++e) {
            const std::int64_t p = iw_at(by, e);
            if (p >= 1 && p <= count && listed[static_cast<std::size_t>(p)] != 0) iw_at(melpas_, e) = mark;
        }
        return true;
    }

    bool by_groups(const StoredRecord& r, Word mark) {
        for (std::int64_t k = 2; k <= r.n(); ++k) {
            const std::int64_t id = r.i64(k);
            if (id < 1) return refuse("   Illegal external Group    ID          : ", id);
            const std::int64_t g =
                id > std::numeric_limits<Word>::max() || groups_.nelgrp < 1
                    ? 0
                    : GRPFIN(static_cast<Word>(id), groups_.mpmgrp, groups_.mmgrup, groups_.nelgrp);
            if (g == 0) return refuse("   Nonexsisting Group ID                 : ", id);
            const std::int64_t first = iw_at(groups_.mpmegr, g), next = iw_at(groups_.mpmegr, g + 1);
            if (first < 1 || next < first || next - 1 > ssize_of(groups_.megr)) {
                routine_failed(kRoutine, lpu_, ierr_);
                return false;
            }
            for (std::int64_t q = first; q < next; ++q) {
                const std::int64_t e = iw_at(groups_.megr, q);
                if (e >= 1 && e <= nel_) iw_at(melpas_, e) = mark;
            }
        }
        return true;
    }

    std::int64_t nel_, nge_, nma_;
    ConstIntArray melex_;
    IntArray melpas_;
    ConstIntArray melgeo_, melmat_, mexgeo_, mexmat_;
    const GroupLists& groups_;
    std::optional<IdPositionIndex> elements_, materials_, geometries_;
    RecordId ident_ = kNonStru;
    int lpu_;
    int& ierr_;
};

// ---- The removal ----

// The masses of the removed nodes to the nearest kept node (the lowest
// number among equally near ones); the removed node's masses cleared.
// Printed as NonStr_03.
void move_removed_node_masses(std::int64_t nnp, RealView tcoord, RealView tnmass, ConstIntArray keep, bool rotational,
                              int lpu, int& ierr) {
    std::vector<std::int64_t> kept;
    bool removed = false;
    for (std::int64_t n = 1; n <= nnp; ++n) {
        if (iw_at(keep, n) != 0) kept.push_back(n);
        else removed = true;
    }
    if (!removed) return;
    if (kept.empty()) return fail_message(lpu, "NonStr_03", ierr);
    const NearestPoints nearest(tcoord, kept, 1.0e35);
    for (std::int64_t n = 1; n <= nnp; ++n) {
        if (iw_at(keep, n) != 0) continue;
        const std::int64_t b = 6 * (n - 1);
        bool any = false;
        for (int k = 1; k <= 6; ++k) any = any || tnmass[b + k] != 0.0;
        if (!any) continue;
        const std::int64_t x = 3 * (n - 1);
        const std::int64_t q = nearest.nearest({tcoord[x + 1], tcoord[x + 2], tcoord[x + 3]});
        if (q == 0) return fail_message(lpu, "NonStr_03", ierr);
        const std::int64_t to = kept[static_cast<std::size_t>(q - 1)];
        const std::int64_t tb = 6 * (to - 1), tx = 3 * (to - 1);
        const double m[3] = {tnmass[b + 1], tnmass[b + 2], tnmass[b + 3]};
        for (int k = 1; k <= 3; ++k) tnmass.set(tb + k, tnmass[tb + k] + m[k - 1]);
        if (rotational) {
            double d2[3];
            for (int a = 0; a < 3; ++a) {
                const double d = tcoord[x + a + 1] - tcoord[tx + a + 1];
                d2[a] = d * d;
            }
            // About x: Δz²·m_y + Δy²·m_z; about y: Δz²·m_x + Δx²·m_z;
            // about z: Δy²·m_x + Δx²·m_y.
            const double add[3] = {d2[2] * m[1] + d2[1] * m[2], d2[2] * m[0] + d2[0] * m[2],
                                   d2[1] * m[0] + d2[0] * m[1]};
            for (int k = 0; k < 3; ++k) tnmass.set(tb + 4 + k, tnmass[tb + 4 + k] + tnmass[b + 4 + k] + add[k]);
        }
        for (int k = 1; k <= 6; ++k) tnmass.set(b + k, 0.0);
    }
}

}  // namespace

void Pro_NonStru(const RecordStoreView& rs, const ConstElementArrays& element_view, IntArray melpas,
                 const GeometryArrays& geo_view, const MaterialArrays& mat_view, const GroupLists& groups,
                 NonStructuralMarks& marks, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nel = element_view.nel;
    std::int64_t& iskppslo = marks.iskppslo;
    std::int64_t& iflag4 = marks.iflag4;
    std::int64_t& npas = marks.npas;
    iskppslo = 0;
    iflag4 = 0;
    npas = 0;
    Marker marker(element_view, melpas, geo_view, mat_view, groups, lpu, ierr);
    bool ok = true;
    for (const std::pair<RecordId, Word>& kind : {std::pair<RecordId, Word>{kNonStru, 1}, {kStructEl, 0}}) {
        const RecordId ident = kind.first;
        const Word mark = kind.second;
        walk_records(ident, mfirst, mlast, recs, [&](const StoredRecord& r) { return ok = marker.apply(r, ident, mark); });
        if (!ok) return;
    }
    iskppslo = marker.iskppslo;
    iflag4 = marker.iflag4;
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(melpas, e) == 1) ++npas;
}

void remove_non_structural(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    int st = 0;
    const Model m(iw, lpu, st);
    const auto failed = [&] { fail_old_spaced(lpu, "Nonstr_00", ierr); };
    // 1. Counts and switches.
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const std::int64_t iskppslo = m.count(prm::iSkpPsLo);
    const std::int64_t idelrotm = m.count(prm::iDelRotM);
    if (!m.ok()) return failed();
    fmt::LineBuilder().text("  iDelRotM = ").i(idelrotm, 5).write(kTerminalOut);

    // 2. The node keep flags (kept) and the scratch list: element keep
    // flags, the work list of the load transfer, its pairs.
    m.book(arr::MNKEEP, std::max<std::int64_t>(nnp, 1), "STRU");
    Scratch scratch(m, Release::Clean);
    scratch.book(arr::MSCRA, 2 * nel + 2 * nnp + 1);
    if (!m.ok()) return failed();
    const IntArray mnkeep = m.writable(arr::MNKEEP);
    const IntArray mscra = m.writable(arr::MSCRA);
    const ConstIntArray melpas = m.array(arr::MELPAS);
    const IntArray meltyp = m.writable(arr::MELTYP);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray melfix = m.writable(arr::MELFIX);
    const ConstIntArray mnpex = m.array(arr::MNPEX);
    const RealView tcoord = m.writable(arr::TCOORD);
    const RealView tnmass = m.writable(arr::TNMASS);
    const RealView xelmass = m.writable(arr::X_ELMASS);
    if (!m.ok()) return failed();
    if (nel > ssize_of(melpas) || nel > ssize_of(meltyp) || nel + 1 > ssize_of(mpmnpc) || 6 * nnp > ssize_of(nboun) ||
        3 * nnp > tcoord.size() || 6 * nnp > tnmass.size() || nel > xelmass.size() || nnp > ssize_of(mnpex) ||
        (nel >= 1 && iw_at(mpmnpc, nel + 1) - 1 > std::min(ssize_of(mnpc), ssize_of(melfix))))
        return failed();
    const IntArray elemkeep = mscra.first(static_cast<std::size_t>(nel));
    const IntArray work = mscra.subspan(static_cast<std::size_t>(nel), static_cast<std::size_t>(nel));
    const IntArray pairs = mscra.subspan(static_cast<std::size_t>(2 * nel), static_cast<std::size_t>(2 * nnp));
    const auto marked = [&](std::int64_t e) { return iw_at(melpas, e) == 1; };

    // 3. Keep flags (NonStr_01).
    std::fill_n(mnkeep.begin(), nnp, 0);
    for (std::int64_t e = 1; e <= nel; ++e) {
        iw_at(elemkeep, e) = marked(e) ? 0 : 1;
        if (marked(e) || iw_at(meltyp, e) == elt::kRemoved) continue;
        for (std::int64_t p = iw_at(mpmnpc, e); p < iw_at(mpmnpc, e + 1); ++p) {
            const std::int64_t n = iw_at(mnpc, p);
            if (n >= 1 && n <= nnp) iw_at(mnkeep, n) = 1;
        }
    }
    // 4. The removed nodes.
    for (std::int64_t n = 1; n <= nnp; ++n)
        if (iw_at(mnkeep, n) == 0) std::fill_n(nboun.begin() + 6 * (n - 1), 6, 9);

    // 5. The loads of the removed part.
    std::int64_t npair = 0;
    if (iskppslo != 1 && nldcs > 0) {
        const RealView conloa = m.writable(arr::CONLOA);
        const RealView surloa = m.writable(arr::SURLOA);
        const RealView disloa = m.writable(arr::DISLOA);
        const RealView ecc = m.writable(arr::ECC);
        const ConstIntArray melecc = m.array(arr::MELECC);
        std::vector<Word> pressures;
        ConstIntArray mlotyp;
        if (m.booked(arr::MLOTYP)) {
            mlotyp = m.array(arr::MLOTYP);
        } else {
            pressures.assign(static_cast<std::size_t>(nldcs * nel), 1);
            mlotyp = IntArray(pressures);
        }
        if (!m.ok()) return failed();
        transfer_removed_loads({nel, mnpc, mpmnpc, melecc, tcoord, ecc}, {nnp, nldcs, tcoord, conloa, disloa},
                               {surloa, mlotyp}, {meltyp, mnkeep, elemkeep, work}, npair, pairs, lpu, st);
        if (st != 0) return failed();
    } else if (nldcs > 0) {
        // Loads that stay on removed nodes would be written on nodes that
        // are not: they are reported as lost and dropped.
        const RealView conloa = m.writable(arr::CONLOA);
        if (!m.ok()) return failed();
        LDLOSS(nldcs, conloa, nboun, nnp, lpu, st);
        if (st != 0) return failed();
    }

    // 6. The masses of the marked elements to their nodes (NonStr_04).
    const MassTables tables = mass_tables(m);
    if (!m.ok()) return failed();
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (!marked(e)) continue;
        const Word type = iw_at(meltyp, e);
        const std::int64_t nodes = iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e);
        if (type == elt::kBeam) {
            BeamMass(e, tnmass, tables, lpu, st);
            if (st == 0) lump_beam_mass_per_length(e, tnmass, xelmass, tables, lpu, st);
        } else if ((type == elt::kMembrane || type == elt::kQuadShell || type == elt::kTriShell) && (nodes == 3 || nodes == 4)) {
            lump_shell_mass_translational(e, tnmass, tables, lpu, st);
        }
        if (st != 0) {
            fail_message(lpu, "NonStr_04 ", st);
            return failed();
        }
    }

    // 7. The masses of the removed nodes to the kept ones (move_removed_node_masses).
    move_removed_node_masses(nnp, tcoord, tnmass, mnkeep, idelrotm != 1, lpu, st);
    if (st != 0) return failed();

    // 8. Extra masses (NonStr_05) and end fixations (NonStr_06) of the
    // marked elements.
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (!marked(e)) continue;
        xelmass.set(e, 0.0);
        for (std::int64_t p = iw_at(mpmnpc, e); p < iw_at(mpmnpc, e + 1); ++p) iw_at(melfix, p) = fix::kConnected;
    }

    // 9. The load transfer report.
    if (npair > 0) {
        PRSKLD(npair, pairs, mnpex, kTerminalOut);
        PRSKLD(npair, pairs, mnpex, lpu);
    }

    // 10. The marked elements removed.
    for (std::int64_t e = 1; e <= nel; ++e)
        if (marked(e)) iw_at(meltyp, e) = elt::kRemoved;
    scratch.release();
    if (!m.ok()) return failed();
}

void non_structural_passed_over(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t remove = m.count(prm::iDelNons);
    const std::int64_t records = c.count("NONSTRU", st) + c.count("STRUCTEL", st);
    if (!m.ok() || remove == 1) return;
    tell_warning("NONSTRU and STRUCTEL records passed over: " + std::to_string(records) +
                     " given, and elements are removed only with SWITCHES 300 304 1",
                 c.lpu);
}

void non_structural_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    const std::int64_t nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    const GroupLists groups = group_lists(m);
    const IntArray melex = m.writable(arr::MELEX);
    const IntArray melpas = m.writable(arr::MELPAS);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const ConstIntArray mexgeo = m.array(arr::MEXGEO);
    const IntArray melmat = m.writable(arr::MELMAT);
    const ConstIntArray mexmat = m.array(arr::MEXMAT);
    if (!m.ok()) return;
    if (nel > ssize_of(melex) || nel > ssize_of(melpas) || nel > ssize_of(melgeo) || nel > ssize_of(melmat) ||
        (groups.nelgrp > 0 &&
         (groups.nelgrp + 1 > ssize_of(groups.mpmegr) || groups.nelgrp + 1 > ssize_of(groups.mpmgrp)))) {
        routine_failed(kRoutine, c.lpu, st);
        return;
    }
    NonStructuralMarks marks;
    Pro_NonStru({c.recs, c.mfirst, c.mlast}, {.melmat = melmat, .melgeo = melgeo, .melex = melex, .nel = nel}, melpas,
                {.nge = nge, .mexgeo = mexgeo}, {.nma = nma, .mexmat = mexmat}, groups, marks, c.lpu, st);
    const std::int64_t iskppslo = marks.iskppslo, npas = marks.npas;
    if (st != 0) return;
    m.put(prm::iSkpPsLo, iskppslo);
    if (!m.ok() || npas == 0) return;
    remove_non_structural(c.iw, c.rw, c.lpu, st);
}

}  // namespace korvane
