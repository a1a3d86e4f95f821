#include "commands/load_case_steps.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "commands/generated_files.h"
#include "commands/load_transfer.h"
#include "commands/load_generation_command.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/model_units.h"
#include "records/record_values.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"
#include "workers/load_moving.h"

namespace korvane {
namespace {

// The sets' members in internal node numbers, by set.
struct NodeSets {
    std::int64_t n = 0;
    ConstIntArray ptr, members, ids;
    std::unordered_map<Word, std::int64_t> by_id;  // first set of every id

    std::int64_t find(std::int64_t id) const {
        if (id < 1 || id > INT32_MAX) return 0;
        const auto it = by_id.find(static_cast<Word>(id));
        return it == by_id.end() ? 0 : it->second;
    }
    std::span<const Word> of(std::int64_t s) const {
        const std::int64_t first = iw_at(ptr, s), last = iw_at(ptr, s + 1);
        return std::span<const Word>(members.data() + (first - 1), static_cast<std::size_t>(last - first));
    }
};

struct Move {
    std::int64_t from = 0, to = 0;
    bool remove = false;
};

}  // namespace

void Pro_MovLoa(const RecordStoreView& rs, const NodeLoadArrays& loads, const NodeArrays& node_view,
                const NodeSetArrays& set_view, const ConstElementArrays& element_view, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nldcs = loads.nldcs, nnp = node_view.nnp, nnset = set_view.nnset, nel = element_view.nel;
    const ConstIntArray mpmnset = set_view.mpmnset;
    const ConstIntArray mnset = set_view.mnset;
    const ConstIntArray mexnset = set_view.mexnset;
    const RealView conloa = loads.conloa;
    const RealView tcoord = node_view.tcoord;
    const IntArray nboun = node_view.nboun;
    const ConstIntArray mnpex = node_view.mnpex;
    const ConstIntArray mnpc = element_view.mnpc;
    const ConstIntArray mpmnpc = element_view.mpmnpc;
    const ConstIntArray meltyp = element_view.meltyp;
    constexpr std::string_view kRoutine = "Pro_MovLoa ";
    constexpr std::string_view kName = "MOVELOAD";
    nnp = std::max<std::int64_t>(nnp, 0);
    nldcs = std::max<std::int64_t>(nldcs, 0);
    nnset = std::max<std::int64_t>(nnset, 0);
    if (ssize_of(mnpex) < nnp || ssize_of(nboun) < 6 * nnp || tcoord.size() < 3 * nnp ||
        conloa.size() < 6 * nnp * nldcs || (nnset > 0 && (ssize_of(mpmnset) < nnset + 1 || ssize_of(mexnset) < nnset)))
        return fail_set(lpu, kRoutine, ierr);
    NodeSets sets{nnset, mpmnset, mnset, mexnset, {}};
    for (std::int64_t s = nnset; s >= 1; --s) {
        const std::int64_t first = iw_at(mpmnset, s), last = iw_at(mpmnset, s + 1);
        if (first < 1 || last < first || last - 1 > ssize_of(mnset)) return fail_set(lpu, kRoutine, ierr);
        for (const Word node : sets.of(s))
            if (node < 1 || node > nnp) return fail_set(lpu, kRoutine, ierr);
        sets.by_id[iw_at(mexnset, s)] = s;
    }
    // The nodes that an element which stays uses.
    std::vector<bool> used;
    const auto node_used = [&](std::int64_t n) {
        if (used.empty()) {
            used.assign(static_cast<std::size_t>(nnp) + 1, false);
            for (std::int64_t e = 1; e <= nel && e + 1 <= ssize_of(mpmnpc); ++e) {
                if (e <= ssize_of(meltyp) && iw_at(meltyp, e) == elt::kRemoved) continue;
                for (std::int64_t p = iw_at(mpmnpc, e); p < iw_at(mpmnpc, e + 1); ++p)
                    if (p >= 1 && p <= ssize_of(mnpc) && iw_at(mnpc, p) >= 1 && iw_at(mnpc, p) <= nnp)
                        used[static_cast<std::size_t>(iw_at(mnpc, p))] = true;
            }
        }
        return used[static_cast<std::size_t>(n)];
    };
    const auto loaded = [&](std::int64_t n) {
        for (std::int64_t k = 1; k <= nldcs; ++k)
            for (int w = 1; w <= 6; ++w)
                if (conloa[6 * ((k - 1) * nnp + (n - 1)) + w] != 0.0) return true;
        return false;
    };

    // Every record checked first.
    std::vector<Move> moves;
    int st = 0;
    walk_records("MOVELOAD", mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 3) {
            quote_failure(kRoutine, kName, "   Too few parameters specified          : ", n - 1, lpu, st);
            return false;
        }
        if (r.i64(1) != 1) {
            quote_failure(kRoutine, kName, "   Illegal Input Format Type             : ", r.i64(1), lpu, st);
            return false;
        }
        Move mv;
        for (const int k : {2, 3}) {
            const std::int64_t s = sets.find(r.i64(k));
            if (s == 0) {
                quote_failure(kRoutine, kName, "   Illegal Node Set                      : ", r.i64(k), lpu, st);
                return false;
            }
            (k == 2 ? mv.from : mv.to) = s;
        }
        mv.remove = n >= 4 && r.i64(4) == 1;
        if (mv.remove) {
            const bool nowhere = sets.of(mv.to).empty();
            for (const Word node : sets.of(mv.from)) {
                if (node_used(node)) {
                    quote_failure(kRoutine, kName, "   Node used by an element               : ", iw_at(mnpex, node),
                                  lpu, st);
                    return false;
                }
                if (nowhere && loaded(node)) {
                    quote_failure(kRoutine, kName, "   No node to take the loads, Node Set   : ", r.i64(3), lpu, st);
                    return false;
                }
            }
        }
        moves.push_back(mv);
        return true;
    });
    if (st != 0) {
        ierr = -1;
        return;
    }
    for (const Move& mv : moves) {
        const std::span<const Word> from = sets.of(mv.from), to = sets.of(mv.to);
        std::vector<Word> src(from.begin(), from.end()), cand(to.begin(), to.end());
        MVLDNR({nnp, nldcs, tcoord, conloa, {}}, IntArray(src), ssize_of(src), IntArray(cand), ssize_of(cand), lpu, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
        if (mv.remove)
            for (const Word node : from)
                for (int d = 1; d <= 6; ++d) iw_at(nboun, 6 * (node - 1) + d) = 9;
    }
}

void move_loads_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP), nel = m.count(prm::NEL);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    // With SACS input or in a merge the node sets are not made.
    const bool made = m.count(prm::LRUSAC) == 0 && m.count(prm::MergStru) == 0;
    const std::int64_t nnset = made ? std::max<std::int64_t>(m.count(prm::nNSet), 0) : 0;
    ConstIntArray mpmnset, mnset, mexnset;
    if (nnset > 0) {
        mpmnset = m.array(arr::MPMNSET);
        mnset = m.array(arr::MNSET);
        mexnset = m.array(arr::MEXNSET);
    }
    const RealView conloa = nldcs > 0 ? m.writable(arr::CONLOA) : RealView();
    const RealView tcoord = m.writable(arr::TCOORD);
    const IntArray nboun = m.writable(arr::NBOUN);
    const IntArray mnpex = m.writable(arr::MNPEX);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray mpmnpc = m.writable(arr::MPMNPC);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    if (!m.ok()) return;
    Pro_MovLoa({c.recs, c.mfirst, c.mlast}, {.nldcs = nldcs, .conloa = conloa}, {nnp, mnpex, tcoord, nboun},
               {nnset, mpmnset, mnset, mexnset}, {.meltyp = meltyp, .mnpc = mnpc, .mpmnpc = mpmnpc, .nel = nel}, c.lpu,
               st);
}

void make_loads_step(StepContext& c, int& st) {
    // The triangles of the two-node elements need the elements at every
    // node as the element lists stand now.
    rebuild_element_lists(c.iw, c.lpu, st);
    if (st != 0) return;
    const Model m = c.model(st);
    MakeLoadModel ml;
    ml.nnp = m.count(prm::NNP);
    ml.nel = m.count(prm::NEL);
    ml.mxelnp = m.count(prm::MXELNP);
    ml.mnpex = m.array(arr::MNPEX);
    ml.mnelnp = m.array(arr::MNELNP);
    ml.melnp = m.array(arr::MELNP);
    ml.melex = m.array(arr::MELEX);
    ml.meltyp = m.array(arr::MELTYP);
    ml.mnpc = m.array(arr::MNPC);
    ml.mpmnpc = m.array(arr::MPMNPC);
    ml.melloc = m.array(arr::MELLOC);
    ml.tcoord = m.writable(arr::TCOORD);
    if (m.booked(arr::ZLOC)) ml.zloc = m.writable(arr::ZLOC);
    ml.ids = id_list_tables(m, std::max<std::int64_t>(ml.nel, 0));
    ml.gravity = units::model_system(m).gravity;
    if (!m.ok()) return;
    std::vector<std::string> lines;
    Pro_MakeLoad(c.recs, c.mfirst, c.mlast, ml, lines, c.lpu, st);
    if (!m.ok()) return;
    const std::string prefix = result_prefix(m);
    if (!m.ok()) return;
    write_generated_file(prefix + kMakeLoadFileSuffix, kMakeLoadUnit, lines, "Pro_MakeLoad", c.lpu, st);
}

// Step 23, SURF2CON or RM_2D_EL: the surface loads of the shells and
// membranes become nodal loads (a model without surface-load kinds has
// pressures at the nodes).
void surface_loads_to_nodes(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nldcs = m.count(prm::NLDCS);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const RealView conloa = m.writable(arr::CONLOA);
    const RealView surloa = m.writable(arr::SURLOA);
    const ConstIntArray mnpc = m.array(arr::MNPC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    const ConstIntArray melecc = m.array(arr::MELECC);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const RealView tcoord = m.writable(arr::TCOORD);
    const RealView ecc = m.writable(arr::ECC);
    std::vector<Word> pressures;
    ConstIntArray mlotyp;
    if (m.booked(arr::MLOTYP)) {
        mlotyp = m.array(arr::MLOTYP);
    } else {
        pressures.assign(static_cast<std::size_t>(std::max<std::int64_t>(nldcs * nel, 0)), 1);
        mlotyp = IntArray(pressures);
    }
    if (!m.ok()) return;
    spread_surface_loads_to_nodes({nel, mnpc, mpmnpc, melecc, tcoord, ecc},
                                  {.nnp = nnp, .nldcs = nldcs, .tcoord = tcoord, .conloa = conloa}, {surloa, mlotyp},
                                  meltyp, c.lpu, st);
}

}  // namespace korvane
