#include "commands/weld_lines.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/type_facts.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/weld_elements.h"

namespace korvane {
namespace {

constexpr std::string_view kRecord = "WELDLINE";
constexpr std::int64_t kMaxNodes = 20;

// For every node, the shells (types 24 and 25) that hold it, in element
// order, each once.
struct ShellsOfNodes {
    std::vector<std::int64_t> start;
    std::vector<Word> shells;

    ShellsOfNodes(std::int64_t nnp, std::int64_t nel, ConstIntArray meltyp, ConstIntArray mnpc,
                  ConstIntArray mpmnpc) {
        start.assign(static_cast<std::size_t>(nnp) + 2, 0);
        const auto each = [&](auto&& fn) {
            for (std::int64_t e = 1; e <= nel; ++e) {
                if (!type_facts(iw_at(meltyp, e)).flat_shell) continue;
                const std::int64_t first = iw_at(mpmnpc, e), next = iw_at(mpmnpc, e + 1);
                for (std::int64_t p = first; p < next; ++p) {
                    const Word n = iw_at(mnpc, p);
                    if (n < 1 || n > nnp) continue;
                    // A node twice in one list counts once.
                    bool seen = false;
                    for (std::int64_t q = first; q < p && !seen; ++q) seen = iw_at(mnpc, q) == n;
                    if (!seen) fn(n, e);
                }
            }
        };
        each([&](Word n, std::int64_t) { ++start[static_cast<std::size_t>(n) + 1]; });
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        shells.resize(static_cast<std::size_t>(start.back()));
        std::vector<std::int64_t> at(start.begin(), start.end() - 1);
        each([&](Word n, std::int64_t e) { shells[static_cast<std::size_t>(at[static_cast<std::size_t>(n)]++)] =
                                               static_cast<Word>(e); });
    }
    // The shells of node N.
    std::span<const Word> of(Word n) const {
        if (n < 1 || static_cast<std::size_t>(n) + 1 >= start.size()) return {};
        const auto b = static_cast<std::size_t>(start[static_cast<std::size_t>(n)]);
        const auto e = static_cast<std::size_t>(start[static_cast<std::size_t>(n) + 1]);
        return std::span<const Word>(shells).subspan(b, e - b);
    }
};

// " *** WARNING!, more than one", WHAT, the element's id, " . Skips later
// definitions." as one terminal line.
void more_than_one(std::string_view what, Word id) {
    fmt::LineBuilder()
        .text(" *** WARNING!, more than one")
        .text(what)
        .i(id, 8)
        .text(" . Skips later definitions.")
        .write(kTerminalOut);
}

}  // namespace

void Pro_WeldLine(const RecordStoreView& rs, const WeldLineTable& t, const NodeArrays& node_view, int lpu, int& ierr) {
    const RealView recs = rs.recs;
    const ConstIntArray mfirst = rs.mfirst;
    const ConstIntArray mlast = rs.mlast;
    std::int64_t nweldlin = t.nweldlin, nnp = node_view.nnp;
    const std::int64_t mxwldlin = t.mxwldlin;
    const IntArray mweldlin = t.mweldlin;
    const ConstIntArray mnpex = node_view.mnpex;
    constexpr std::string_view kRoutine = "Pro_WeldLine";
    nnp = std::min(std::max<std::int64_t>(nnp, 0), ssize_of(mnpex));
    const IdPositionIndex nodes(mnpex, nnp);
    std::int64_t w = 0;
    walk_records(RecordId("WELDLINE"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        if (n < 3) {
            read_failure(kRoutine, kRecord, "   Too few parameters given      : ", n, lpu, ierr);
            return false;
        }
        if (r.i64(1) != 1) {
            quote_failure(kRoutine, kRecord, "   Illegal ID List Type                  : ", r.i64(1), lpu, ierr);
            return false;
        }
        std::array<Word, 2> pair{};
        for (int k = 0; k < 2; ++k) {
            const std::int64_t id = r.i64(2 + k);
            if (id <= 0) {
                read_failure(kRoutine, kRecord, "   Illegal Node  ID number : ", id, lpu, ierr);
                return false;
            }
            const std::int64_t p = id <= std::numeric_limits<Word>::max() ? nodes.find(static_cast<Word>(id)) : 0;
            if (p == 0) {
                read_failure(kRoutine, kRecord, "   Nonexisiting  Node ID number : ", id, lpu, ierr);
                return false;
            }
            pair[static_cast<std::size_t>(k)] = static_cast<Word>(p);
        }
        ++w;
        if (w > nweldlin || mxwldlin < 3 || ssize_of(mweldlin) < w * mxwldlin) {
            fail_set(lpu, kRoutine, ierr);
            star_head(lpu, kRecord);
            text_line(lpu, "   Number of Weld Lines conflict.  ");
            return false;
        }
        const std::int64_t b = (w - 1) * mxwldlin;
        iw_at(mweldlin, b + 1) = pair[0];
        iw_at(mweldlin, b + 2) = pair[1];
        for (std::int64_t k = 3; k <= mxwldlin; ++k) iw_at(mweldlin, b + k) = 0;
        return true;
    });
}

void mark_weld_shells(IntArray iw, ConstRealView /*rw*/, int lpu, int& ierr) {
    const auto failed = [&] { fail_message(lpu, "MOD_4010", ierr); };
    int st = 0;
    const Model m(iw, lpu, st);
    const std::int64_t nel = m.count(prm::NEL);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nweld = m.count(prm::nWeldLin);
    const std::int64_t mxw = m.count(prm::MXWLDLIN);
    const ConstIntArray melex = m.array(arr::MELEX, nel);
    const ConstIntArray meltyp = m.array(arr::MELTYP, nel);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const IntArray melweld = m.writable(arr::MELWELD, nel);
    const ConstIntArray mweldlin = m.array(arr::MWELDLIN, nweld * mxw);
    const IntArray mnpc = m.writable(arr::MNPC);
    const IntArray melecc = m.writable(arr::MELECC);
    const IntArray melfix = m.writable(arr::MELFIX);
    if (!m.ok()) return failed();
    const std::int64_t words = nel >= 1 ? iw_at(mpmnpc, nel + 1) - 1 : 0;
    if (words > ssize_of(mnpc) || words > ssize_of(melecc) || words > ssize_of(melfix) || mxw < 2) return failed();
    for (std::int64_t e = 1; e <= nel; ++e) {
        const std::int64_t first = iw_at(mpmnpc, e), next = iw_at(mpmnpc, e + 1);
        if (first < 1 || next < first || next - 1 > words) return failed();
    }
    std::fill(melweld.begin(), melweld.end(), Word{0});
    const ShellsOfNodes index(nnp, nel, meltyp, mnpc, mpmnpc);

    // Weld elements.
    bool any = false;
    for (std::int64_t w = 1; w <= nweld; ++w) {
        const std::array<Word, 2> pair = {iw_at(mweldlin, (w - 1) * mxw + 1), iw_at(mweldlin, (w - 1) * mxw + 2)};
        for (const Word e : index.of(pair[0])) {
            if (BOTHIN(e, pair, mnpc, mpmnpc) == 0) continue;
            if (iw_at(melweld, e) == 0) {
                iw_at(melweld, e) = static_cast<Word>(w);
                any = true;
            } else {
                more_than_one(" WeldLine connected to elem:", iw_at(melex, e));
            }
        }
    }
    if (!any) return;

    // Element E turned so that PAIR are its first nodes, its eccentricities
    // and end codes moving with their nodes.
    std::vector<Word> before, idx;
    const auto turn = [&](std::int64_t e, const std::array<Word, 2>& pair) {
        const std::int64_t first = iw_at(mpmnpc, e), k = iw_at(mpmnpc, e + 1) - first;
        const auto list = [&](IntArray a) { return a.subspan(static_cast<std::size_t>(first - 1),
                                                             static_cast<std::size_t>(k)); };
        before.assign(list(mnpc).begin(), list(mnpc).end());
        int s = 0;
        turn_to_weld_edge(e, pair, mnpc, mpmnpc, lpu, s);
        if (s != 0) return false;
        idx.assign(static_cast<std::size_t>(k), 0);
        IDXLST(k, before, list(mnpc), idx, lpu, s);
        PERMUT(k, list(melecc), idx, lpu, s);
        PERMUT(k, list(melfix), idx, lpu, s);
        return s == 0;
    };
    for (std::int64_t e = 1; e <= nel; ++e) {
        const Word w = iw_at(melweld, e);
        if (w <= 0) continue;
        if (iw_at(mpmnpc, e + 1) - iw_at(mpmnpc, e) > kMaxNodes) return failed();
        const std::array<Word, 2> pair = {iw_at(mweldlin, (w - 1) * mxw + 1), iw_at(mweldlin, (w - 1) * mxw + 2)};
        if (!turn(e, pair)) return failed();
    }

    // Hot elements, beside the quadrilateral weld elements.
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (iw_at(melweld, e) <= 0 || iw_at(meltyp, e) != elt::kQuadShell) continue;
        const std::int64_t first = iw_at(mpmnpc, e);
        const std::array<Word, 2> pair = {iw_at(mnpc, first), iw_at(mnpc, first + 1)};
        for (const Word f : index.of(pair[0])) {
            if (f == e || BOTHIN(f, pair, mnpc, mpmnpc) == 0) continue;
            if (iw_at(melweld, f) != 0) {
                more_than_one(" HotElem connected to elem:", iw_at(melex, f));
                continue;
            }
            iw_at(melweld, f) = static_cast<Word>(-e);
            if (iw_at(mpmnpc, f + 1) - iw_at(mpmnpc, f) > kMaxNodes || !turn(f, pair)) return failed();
        }
    }
}

// Step 51, WELDLINE: the weld-line table, then the weld and hot elements.
void weld_lines_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nweld = m.count(prm::nWeldLin);
    const std::int64_t mxw = m.count(prm::MXWLDLIN);
    const IntArray mweldlin = m.writable(arr::MWELDLIN);
    const IntArray mnpex = m.writable(arr::MNPEX);
    if (!m.ok()) return;
    Pro_WeldLine({c.recs, c.mfirst, c.mlast}, {nweld, mxw, mweldlin}, {.nnp = nnp, .mnpex = mnpex}, c.lpu, st);
    if (st != 0) return;
    mark_weld_shells(c.iw, c.rw, c.lpu, st);
}

}  // namespace korvane
