#include "foreign/abaqus_loads.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "foreign/abaqus_scan.h"
#include "foreign/abaqus_support.h"

namespace korvane {
namespace {

constexpr std::string_view kPass = "Tolvek_LOAD";

void unknown_load(std::string_view keyword, int lto, int lpu) {
    for (const int u : {lto, lpu}) {
        if (u <= 0 || (u == lpu && lpu == lto)) continue;
        aba::read_head(u, keyword);
        aba::line(u, "   Unknown Load ");
    }
}

void totals(int lto, std::int64_t entries, std::int64_t blocks, std::string_view keyword) {
    aba::progress(lto, "");
    aba::progress(lto, "Total" + fmt::int_field(entries, 5) + " lines with " + std::string(keyword) +
                           " load data read ");
    aba::progress(lto, "and  " + fmt::int_field(blocks, 5) + " different  " + std::string(keyword) +
                           " cases    ");
    aba::progress(lto, "");
}

}  // namespace

void Tolvek_LOAD(IntArray iwx, RealView /*rwx*/, int decode, int lru, int lto, int lpu, int& ierr) {
    if (lru < 1) return;
    int st = 0;
    auto failed = [&] {
        aba::error_line(lpu, kPass);
        --ierr;
    };
    const Model m(iwx, lpu, st);

    // The names of the node sets.
    aba::list_names(m.array(arr::ICNSET), aba::kNodeSetListUnit, "_abq_nsets.txt", lpu, st);
    if (st != 0) return failed();

    // The load arrays.
    const bool loads = decode != 0;
    std::int64_t n = 0;
    if (loads) {
        n = ABAKWCNT("*CLOAD", lru, lto, st);
        n += ABAKWCNT("*DLOAD", lru, lto, st);
    }
    const std::int64_t nnp = m.count(prm::NNP);
    const std::int64_t nel = m.count(prm::NEL);
    if (st != 0) return failed();
    const IntArray mexloa = aba::book(iwx, arr::MEXLOA, n, "STRU", lpu, st);
    const RealView conloa = aba::book(iwx, arr::CONLOA, 6 * nnp * n, "STRU", lpu, st);
    const RealView disloa = aba::book(iwx, arr::DISLOA, 6 * nel * n, "STRU", lpu, st);
    const RealView surloa = aba::book(iwx, arr::SURLOA, 6 * nel * n, "STRU", lpu, st);
    const RealView volmlo = aba::book(iwx, arr::VOLMLO, 3 * n, "STRU", lpu, st);
    if (st != 0) return failed();
    std::fill(mexloa.begin(), mexloa.end(), Word{0});
    for (const RealView& a : {conloa, disloa, surloa, volmlo})
        for (std::int64_t k = 1; k <= a.size(); ++k) a.set(k, 0.0);
    if (!loads) return;

    // What the loads refer to.
    const std::int64_t nnset = m.count(prm::nNSet);
    const IntArray mnpex = m.array(arr::MNPEX, nnp);
    const IntArray melex = m.array(arr::MELEX, nel);
    const IntArray mnpc = m.array(arr::MNPC);
    const IntArray mpmnpc = m.array(arr::MPMNPC, nel + 1);
    const IntArray melmid = m.array(aba::MELMID, nel);
    const IntArray melspl = m.array(aba::MELSPL, nel);
    const IntArray mpmnset = m.array(arr::MPMNSET, nnset + 1);
    const IntArray mnset = m.array(arr::MNSET);
    const aba::NameIndex node_sets(m.array(arr::ICNSET));
    if (st != 0) return failed();
    const aba::LabelIndex nodes(mnpex, nnp);
    const aba::LabelIndex elements(melex, nel);
    std::unordered_map<std::int64_t, std::int64_t> middles;  // skipped middle-node label -> beam
    for (std::int64_t e = 1; e <= nel; ++e)
        if (iw_at(melmid, e) != 0) middles.emplace(iw_at(melmid, e), e);

    std::int64_t c = 0;
    std::vector<MixedItem> items;
    std::string text;
    std::vector<std::int64_t> targets;
    // An element with a line load: its internal number (0: none), its label,
    // and whether the line gave the label itself.
    struct Loaded {
        std::int64_t element;
        std::int64_t label;
        bool by_label;
    };
    std::vector<Loaded> on;

    // Concentrated loads.
    std::int64_t entries = 0;
    std::int64_t blocks = 0;
    bool at_end = false;
    while (!at_end) {
        int found = 6;
        ABAGETID("*CLOAD", found, "Forward", lru, lto, st);
        if (st != 0) return failed();
        if (found == 0) break;
        const std::string keyword = keyword_line().items.front();
        ++blocks;
        ++c;
        if (c > n) return failed();
        iw_at(mexloa, c) = static_cast<Word>(c);
        const std::int64_t base = 6 * nnp * (c - 1);
        for (;;) {
            int nitem = 0;
            const BlockLine next = next_block_line(nitem, items, text, lru, lto, st);
            if (next == BlockLine::Failed) return failed();
            if (next == BlockLine::FileEnd) at_end = true;
            if (next != BlockLine::Data) break;
            const std::int64_t line = aba_line_number();
            if (nitem < 3) {
                unknown_load(keyword, lto, lpu);
                continue;
            }
            targets.clear();
            bool by_set = false;
            std::int64_t label = 0;
            if (nitem == 3 && items[0].type == 3) {
                const std::string set = aba::set_name(items[0].text);
                const std::int32_t k = node_sets.find(set);
                if (k <= 0 || k > nnset) {
                    aba::refuse(lru, line, "No node set of the name " + set, lto, lpu, st);
                    return failed();
                }
                for (std::int64_t j = iw_at(mpmnset, k); j < iw_at(mpmnset, k + 1); ++j)
                    targets.push_back(iw_at(mnpex, iw_at(mnset, j)));
                by_set = true;
            } else if (!nint_word(items[0].value, label)) {
                aba::refuse(lru, line, "A node label out of range", lto, lpu, st);
                return failed();
            } else {
                targets.push_back(label);
            }
            std::int64_t d = 0;
            if (!nint_word(items[1].value, d)) {
                aba::refuse(lru, line, "A degree of freedom out of range", lto, lpu, st);
                return failed();
            }
            if (d < 1) {
                aba::read_head(lpu, keyword);
                aba::value_line(lpu, "   Illegal Degree of Freedom :", d);
                aba::value_line(lpu, "   Specified for node        :", by_set && !targets.empty() ? targets[0] : label);
                return failed();
            }
            if (d > 6) {
                aba::refuse(lru, line, "A degree of freedom above 6", lto, lpu, st);
                return failed();
            }
            const double f = items[2].value;
            for (const std::int64_t t : targets) {
                if (t < 1) {
                    aba::read_head(lpu, keyword);
                    aba::value_line(lpu, "   Illegal node number      : ", t);
                    return failed();
                }
                const std::int64_t node = nodes.find(t);
                if (node > 0) {
                    conloa.set(base + 6 * (node - 1) + d, f);
                } else if (const auto mid = middles.find(t); mid != middles.end()) {
                    const std::int64_t e = mid->second;
                    for (std::int64_t j = iw_at(mpmnpc, e); j < iw_at(mpmnpc, e + 1); ++j)
                        conloa.set(base + 6 * (iw_at(mnpc, j) - 1) + d, f / 2.0);
                    aba::warn(lto, lpu, "Load in" + fmt::int_field(t, 8) + " moved to beam ends");
                } else {
                    aba::read_head(lpu, keyword);
                    aba::value_line(lpu, "   Nonexsisting  node number: ", t);
                    return failed();
                }
                ++entries;
            }
        }
    }
    totals(lto, entries, blocks, "*CLOAD");

    // Distributed loads.
    entries = 0;
    blocks = 0;
    ABA_OPEN(lru, lto, st);
    if (st != 0) return failed();
    bool groups_read = false;
    std::int64_t neset = 0;
    aba::NameIndex groups;
    IntArray mpmegr;
    IntArray megr;
    at_end = false;
    while (!at_end) {
        int found = 6;
        ABAGETID("*DLOAD", found, "Forward", lru, lto, st);
        if (st != 0) return failed();
        if (found == 0) break;
        const std::string keyword = keyword_line().items.front();
        ++blocks;
        ++c;
        if (c > n) return failed();
        iw_at(mexloa, c) = static_cast<Word>(c);
        const std::int64_t base = 6 * nel * (c - 1);
        for (;;) {
            int nitem = 0;
            const BlockLine next = next_block_line(nitem, items, text, lru, lto, st);
            if (next == BlockLine::Failed) return failed();
            if (next == BlockLine::FileEnd) at_end = true;
            if (next != BlockLine::Data) break;
            const std::int64_t line = aba_line_number();
            // Gravity on the whole model: a set name (or an empty first field,
            // as modellers write it), GRAV..., g and the direction.
            const bool named = nitem >= 6 && items[0].type == 3 && items[1].type == 3 &&
                               items[2].type != 3 && items[1].text.starts_with("GRAV");
            const bool unnamed = nitem == 5 && items[0].type == 3 && items[1].type != 3 &&
                                 items[0].text.starts_with("GRAV");
            if (named || unnamed) {
                const std::size_t g_at = named ? 2 : 1;
                const double g = items[g_at].value;
                for (std::size_t k = 1; k <= 3; ++k) volmlo.set(3 * (c - 1) + static_cast<std::int64_t>(k), g * items[g_at + k].value);
                ++entries;
                continue;
            }
            if (nitem != 3) {
                unknown_load(keyword, lto, lpu);
                continue;
            }
            // A line load on elements.
            on.clear();
            if (items[0].type == 3) {
                if (!groups_read) {
                    neset = m.count(prm::NESET);
                    groups = aba::NameIndex(m.array(aba::ICESET));
                    mpmegr = m.array(arr::MPMEGR, neset + 1);
                    megr = m.array(arr::MEGR);
                    if (st != 0) return failed();
                    groups_read = true;
                }
                const std::string set = aba::set_name(items[0].text);
                const std::int32_t k = groups.find(set);
                if (k <= 0 || k > neset) {
                    aba::refuse(lru, line, "No element set of the name " + set, lto, lpu, st);
                    return failed();
                }
                for (std::int64_t j = iw_at(mpmegr, k); j < iw_at(mpmegr, k + 1); ++j)
                    on.push_back({iw_at(megr, j), iw_at(melex, iw_at(megr, j)), false});
            } else {
                std::int64_t label = 0;
                if (!nint_word(items[0].value, label)) {
                    aba::refuse(lru, line, "An element label out of range", lto, lpu, st);
                    return failed();
                }
                // Both halves of a split beam carry the load of its label.
                on.push_back({elements.find(label), label, true});
            }
            std::int64_t k = 0;
            if (items[1].type == 3) {
                const std::string& dir = items[1].text;
                k = dir.starts_with("PX") ? 1 : dir.starts_with("PY") ? 2 : dir.starts_with("PZ") ? 3 : 0;
            } else if (!nint_word(items[1].value, k)) {
                k = 0;
            }
            const double f = items[2].value;
            auto load = [&](std::int64_t e) {
                disloa.set(base + 6 * (e - 1) + k, f);
                disloa.set(base + 6 * (e - 1) + k + 3, f);
                ++entries;
            };
            for (const Loaded& l : on) {
                const std::int64_t e = l.element;
                const std::int64_t label = l.label;
                if (e == 0) {
                    aba::read_head(lpu, keyword);
                    aba::value_line(lpu, "   Nonexsisting  elem number: ", label);
                    return failed();
                }
                if (k < 1 || k > 3) {
                    aba::read_head(lpu, keyword);
                    aba::value_line(lpu, "   Illegal Degree of Freedom :", k);
                    aba::value_line(lpu, "   Specified for elem        :", label);
                    return failed();
                }
                load(e);
                if (l.by_label && iw_at(melspl, e) != 0) load(e + 1);
            }
        }
    }
    totals(lto, entries, blocks, "*DLOAD");

    if (c != n) return failed();
    m.put(prm::NLDCS, n);
    if (st != 0) return failed();
}

}  // namespace korvane
