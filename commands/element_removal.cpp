#include "commands/element_removal.h"

#include <algorithm>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "workers/element_lists.h"

namespace korvane {
void SKPCHG(ConstIntArray mskpel, RemovalArrays& r, int lpu, int& ierr, SkipMaps* maps) {
    std::int64_t& nel = r.elements.nel;
    std::int64_t& nnp = r.nodes.nnp;
    const IntArray melgeo = r.elements.melgeo;
    const IntArray melex = r.elements.melex;
    const IntArray meltyp = r.elements.meltyp;
    const IntArray melmat = r.elements.melmat;
    const IntArray melloc = r.elements.melloc;
    const IntArray mnpc = r.elements.mnpc;
    const IntArray mpmnpc = r.elements.mpmnpc;
    const IntArray melecc = r.elements.melecc;
    const IntArray mnpex = r.nodes.mnpex;
    const IntArray nboun = r.nodes.nboun;
    const RealView tcoord = r.nodes.tcoord;
    const std::int64_t mxelnp = r.at_nodes.mxelnp;
    const IntArray mnelnp = r.at_nodes.mnelnp;
    const IntArray melnp = r.at_nodes.melnp;
    const IntArray melfix = r.melfix;
    const std::int64_t nel0 = std::max<std::int64_t>(nel, 0);
    const std::int64_t nnp0 = std::max<std::int64_t>(nnp, 0);
    for (ConstIntArray a : {ConstIntArray(mskpel), ConstIntArray(melgeo), ConstIntArray(melex),
                            ConstIntArray(meltyp), ConstIntArray(melmat), ConstIntArray(melloc)})
        require_elements("SKPCHG", nel0, ssize_of(a));
    require_elements("SKPCHG", nel0 + 1, ssize_of(mpmnpc));
    for (ConstIntArray a : {ConstIntArray(mnpex), ConstIntArray(mnelnp)}) require_elements("SKPCHG", nnp0, ssize_of(a));
    require_elements("SKPCHG", 6 * nnp0, ssize_of(nboun));
    require_elements("SKPCHG", 3 * nnp0, tcoord.size());
    require_elements("SKPCHG", count_product("SKPCHG", nnp0, mxelnp), ssize_of(melnp));
    const std::int64_t nwords = iw_at(mpmnpc, nel0 + 1) - 1;
    require_elements("SKPCHG", nwords, std::min(ssize_of(mnpc), ssize_of(melecc)));
    // Pointers that run upwards from 1 within the lists.
    if (nel0 > 0 && iw_at(mpmnpc, 1) < 1) return fail(lpu, "SKPCHG", ierr);
    for (std::int64_t e = 1; e <= nel0; ++e)
        if (iw_at(mpmnpc, e + 1) < iw_at(mpmnpc, e)) return fail(lpu, "SKPCHG", ierr);
    const bool with_fix = !melfix.empty();
    if (with_fix) require_elements("SKPCHG", nwords, ssize_of(melfix));

    // 1. The element counts and slots of the nodes start empty.
    std::fill_n(mnelnp.begin(), nnp0, Word{0});
    std::fill_n(melnp.begin(), count_product("SKPCHG", nnp0, mxelnp), Word{0});

    // 2. The kept elements move down; their node entries keep the old node
    // numbers for now, and each counts at its node.
    std::vector<Word> new_element(static_cast<std::size_t>(nel0), 0);
    std::int64_t k = 0;
    std::int64_t next = iw_at(mpmnpc, 1);  // the running end of the node lists
    std::int64_t old_end = iw_at(mpmnpc, 1);
    for (std::int64_t e = 1; e <= nel0; ++e) {
        const std::int64_t first = old_end;
        old_end = iw_at(mpmnpc, e + 1);
        if (iw_at(mskpel, e) != 0) continue;
        ++k;
        new_element[static_cast<std::size_t>(e - 1)] = static_cast<Word>(k);
        iw_at(melex, k) = iw_at(melex, e);
        iw_at(meltyp, k) = iw_at(meltyp, e);
        iw_at(melmat, k) = iw_at(melmat, e);
        iw_at(melloc, k) = iw_at(melloc, e);
        iw_at(melgeo, k) = iw_at(melgeo, e);
        iw_at(mpmnpc, k) = static_cast<Word>(next);
        for (std::int64_t p = first; p < old_end; ++p, ++next) {
            const Word node = iw_at(mnpc, p);
            iw_at(mnpc, next) = node;
            iw_at(melecc, next) = iw_at(melecc, p);
            if (with_fix) iw_at(melfix, next) = iw_at(melfix, p);
            if (node >= 1 && node <= nnp0) ++iw_at(mnelnp, node);
        }
        iw_at(mpmnpc, k + 1) = static_cast<Word>(next);
    }
    nel = k;

    // 3. The nodes still used move down.
    std::vector<Word> new_node(static_cast<std::size_t>(nnp0), 0);
    std::int64_t j = 0;
    for (std::int64_t i = 1; i <= nnp0; ++i) {
        if (iw_at(mnelnp, i) == 0) continue;
        ++j;
        new_node[static_cast<std::size_t>(i - 1)] = static_cast<Word>(j);
        iw_at(mnpex, j) = iw_at(mnpex, i);
        for (int d = 1; d <= 6; ++d) iw_at(nboun, 6 * (j - 1) + d) = iw_at(nboun, 6 * (i - 1) + d);
        for (int a = 1; a <= 3; ++a) tcoord.set(3 * (j - 1) + a, tcoord[3 * (i - 1) + a]);
    }
    nnp = j;

    // 4. The node entries get the new node numbers.
    bool lost = false;
    for (std::int64_t e = 1; e <= nel; ++e)
        for (std::int64_t p = iw_at(mpmnpc, e); p < iw_at(mpmnpc, e + 1); ++p) {
            const Word old = iw_at(mnpc, p);
            const Word now = old >= 1 && old <= nnp0 ? new_node[static_cast<std::size_t>(old - 1)] : 0;
            iw_at(mnpc, p) = now;
            if (now < 1) {
                fmt::LineBuilder().text("*zero node for elem:").i(e, 6).write(6);
                lost = true;
            }
        }

    // 6. The freed tails are cleared (before the rebuild may fail).
    for (IntArray a : {melex, melmat, meltyp, melloc, melgeo}) std::fill(a.begin() + nel, a.begin() + nel0, Word{0});
    std::fill(mnpex.begin() + nnp, mnpex.begin() + nnp0, Word{0});
    std::fill(nboun.begin() + 6 * nnp, nboun.begin() + 6 * nnp0, Word{0});
    for (std::int64_t w = 3 * nnp + 1; w <= 3 * nnp0; ++w) tcoord.set(w, 0.0);
    if (maps != nullptr) {
        maps->element = std::move(new_element);
        maps->node = std::move(new_node);
    }
    if (lost) return fail(lpu, "SKPCHG", ierr);

    // 5. The elements of every node.
    int st = 0;
    MKELNP(mnpc, mpmnpc, nel, nnp, {mxelnp, mnelnp, melnp}, melex, mnpex, -std::abs(lpu), st);
    if (st != 0) fail(lpu, "SKPCHG", ierr);
}

}  // namespace korvane
