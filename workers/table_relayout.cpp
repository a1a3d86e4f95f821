/*
 * Changes the number of rows per block in block-structured tables, keeping the rows both layouts
 * share and zeroing added ones. RTBRSZ and ITBRSZ take their block sizes from layout, which checks
 * both array lengths before an element is written. relayout_one applies them to a booked array
 * through scratch: copy out, release, book at the new length, fill. The two functions at the end
 * choose the arrays and row widths. The status of the model carries failure forward, so after a
 * failed array the following calls return at once.
 */
#include "workers/table_relayout.h"

#include <algorithm>
#include <type_traits>

#include "datastore/kernels.h"

namespace korvane {
namespace {

// The block sizes of a layout, checked against the lengths.
struct Layout {
    // Sizes count elements, not rows: 3 old and 5 new rows of width 6 give old_block 18, new_block
    // 30 and keep 18.
    std::int64_t old_block = 0, new_block = 0, keep = 0, blocks = 0;
};

// Negative counts are treated as 0, so an empty table needs no elements and its copy loops do not
// run.
Layout layout(std::string_view routine, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
              std::int64_t ncol, std::int64_t old_len, std::int64_t new_len) {
    Layout l;
    l.blocks = std::max<std::int64_t>(nblock, 0);
    ncol = std::max<std::int64_t>(ncol, 0);
    l.old_block = count_product(routine, std::max<std::int64_t>(nrowold, 0), ncol);
    l.new_block = count_product(routine, std::max<std::int64_t>(nrownew, 0), ncol);
    l.keep = std::min(l.old_block, l.new_block);
    require_elements(routine, count_product(routine, l.old_block, l.blocks), old_len);
    require_elements(routine, count_product(routine, l.new_block, l.blocks), new_len);
    return l;
}

}  // namespace

void RTBRSZ(ConstRealView old, RealView now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int /*lpu*/, int& /*ierr*/) {
    const Layout l = layout("RTBRSZ", nrowold, nrownew, nblock, ncol, old.size(), now.size());
    for (std::int64_t b = 0; b < l.blocks; ++b) {
        // The offsets are zero-based while the views count from 1, hence the loops over k start at
        // 1.
        const std::int64_t from = b * l.old_block, to = b * l.new_block;
        for (std::int64_t k = 1; k <= l.keep; ++k) now.set(to + k, old[from + k]);
        // Runs when the block grows; when it shrinks, keep equals new_block and the surplus old
        // rows are dropped.
        for (std::int64_t k = l.keep + 1; k <= l.new_block; ++k) now.set(to + k, 0.0);
    }
}

void ITBRSZ(ConstIntArray old, IntArray now, std::int64_t nrowold, std::int64_t nrownew, std::int64_t nblock,
            std::int64_t ncol, int /*lpu*/, int& /*ierr*/) {
    const Layout l = layout("ITBRSZ", nrowold, nrownew, nblock, ncol, static_cast<std::int64_t>(old.size()),
                            static_cast<std::int64_t>(now.size()));
    for (std::int64_t b = 0; b < l.blocks; ++b) {
        const auto src = old.begin() + b * l.old_block;
        const auto dst = now.begin() + b * l.new_block;
        std::copy_n(src, l.keep, dst);
        std::fill(dst + l.keep, dst + l.new_block, Word{0});
    }
}

namespace {

// Does nothing when the model has already failed or the array is not booked. The load cases are
// the blocks and width is the length of a row.
template <class Name>
void relayout_one(const Model& m, Name name, StoreClass cls, std::int64_t width, std::int64_t rowsold,
                  std::int64_t rows, std::int64_t nldcs) {
    if (!m.ok() || !m.booked(name)) return;
    const std::int64_t oldlen = count_product("relayout_loads", count_product("relayout_loads", width, rowsold),
                                              nldcs);
    const std::int64_t newlen = count_product("relayout_loads", count_product("relayout_loads", width, rows),
                                              nldcs);
    // Must come before the copy, which reads oldlen elements. A longer array is accepted, but what
    // lies beyond oldlen is not carried over.
    if (m.length(name) < oldlen) {
        --m.status();  // an array shorter than its layout
        return;
    }
    int st = 0;
    Scratch scratch(m);  // the old layout, copied out
    if constexpr (std::is_same_v<Name, IntArrayName>) {
        scratch.book(arr::MSCRA2, oldlen);
        if (!m.ok()) return;
        // The values must be in scratch before the release, because the array is then booked anew
        // under the same name.
        std::copy_n(m.writable(name).begin(), oldlen, m.writable(arr::MSCRA2).begin());
        m.release(name);
        // At least one element is booked, so the array stays booked when the new layout has no
        // rows.
        m.book(name, std::max<std::int64_t>(newlen, 1), cls);
        if (!m.ok()) return;
        ITBRSZ(m.writable(arr::MSCRA2), m.writable(name), rowsold, rows, nldcs, width, m.lpu(), st);
        scratch.release();
    } else {
        scratch.book(arr::TSCRA2, oldlen);
        if (!m.ok()) return;
        {
            // Both views end with this inner block, before the array that one of them refers to is
            // released.
            const RealView from = m.writable(name);
            const RealView to = m.writable(arr::TSCRA2);
            for (std::int64_t k = 1; k <= oldlen; ++k) to.set(k, from[k]);
        }
        m.release(name);
        m.book(name, std::max<std::int64_t>(newlen, 1), cls);
        if (!m.ok()) return;
        RTBRSZ(m.writable(arr::TSCRA2), m.writable(name), rowsold, rows, nldcs, width, m.lpu(), st);
        scratch.release();
    }
}

}  // namespace

void relayout_loads(const Model& m, std::int64_t nnpold, std::int64_t nelold, std::int64_t nnp, std::int64_t nel) {
    const std::int64_t nldcs = m.count(prm::NLDCS);
    if (!m.ok() || nldcs <= 0) return;
    // The node loads follow the node counts; the three arrays below follow the element counts.
    relayout_one(m, arr::CONLOA, "SCRA", 6, nnpold, nnp, nldcs);
    relayout_one(m, arr::DISLOA, "SCRA", 6, nelold, nel, nldcs);
    relayout_one(m, arr::SURLOA, "SCRA", 6, nelold, nel, nldcs);
    relayout_one(m, arr::MLOTYP, "STRU", 1, nelold, nel, nldcs);
}

void relayout_temperatures(const Model& m, std::int64_t nelold, std::int64_t nel) {
    const std::int64_t nldcs = m.count(prm::NLDCS);
    // The row width comes from the model; without load cases or a width there is nothing to lay
    // out again.
    const std::int64_t width = m.count(prm::MXTPEL);
    if (!m.ok() || nldcs <= 0 || width <= 0) return;
    relayout_one(m, arr::TEMPLO, "SCRA", width, nelold, nel, nldcs);
}

}  // namespace korvane
