/*
 * Makes the tables of a model follow the removal of elements and nodes. A map gives each old
 * number its new one, or 0 when the item is gone, and is used in two ways: as keep flags, by which
 * table rows are packed, and as a translation of the numbers stored in tables, lists and records.
 * follow_removal ties this together and depends on its order: references held in element rows are
 * translated first, while the rows still stand at their old numbers, then the rows are packed,
 * then the lists and the BNDISPL records are renumbered.
 */
#include "commands/model_compaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/list_edits.h"

namespace korvane {
namespace {

std::int64_t kept_count(ConstIntArray keep, std::int64_t n0) {
    std::int64_t n = 0;
    for (std::int64_t i = 1; i <= n0; ++i)
        if (iw_at(keep, i) != 0) ++n;
    return n;
}

// The packing of SHRI3D and Shri3D_I on any array of words or reals: GET(k)
// and PUT(k, v) reach element k (1-based). Destinations never lie after
// their sources, so the packing runs in place.
template <class Get, class Put, class Clear>
void pack_table(Get get, Put put, Clear clear, ConstIntArray keep, std::int64_t nc, std::int64_t n,
                std::int64_t ncase, std::int64_t n0) {
    // Offsets count from 0 and elements from 1. With nc = 2, n0 = 3, one case and flags 1, 0, 1,
    // row 1 stays, row 3 moves from offset 4 to offset 2, so elements 5 and 6 go to 3 and 4, and 5
    // to 6 are cleared.
    std::int64_t to = 0;
    for (std::int64_t c = 0; c < ncase; ++c)
        for (std::int64_t i = 1; i <= n0; ++i) {
            if (iw_at(keep, i) == 0) continue;
            const std::int64_t from = (c * n0 + (i - 1)) * nc;
            if (from != to)
                for (std::int64_t w = 1; w <= nc; ++w) put(to + w, get(from + w));
            to += nc;
        }
    // Right only when n equals the number of rows kept, which SHRI3D and Shri3D_I test beforehand;
    // with n equal to n0 the range is empty.
    clear(nc * n * ncase + 1, nc * n0 * ncase);
}

// The new number of old item V of MAP; 0 when it is gone or V is none.
Word mapped(const std::vector<Word>& map, std::int64_t v) {
    return v >= 1 && v <= static_cast<std::int64_t>(map.size()) ? map[static_cast<std::size_t>(v - 1)] : 0;
}

// A pointer list of N items renumbered by MAP in place: members gone
// dropped, order kept; the words freed at the end cleared. False when the
// pointers do not run upwards from 1 within the member array (a list never
// filled): it is then left alone. NWORDS returns the members kept.
bool renumber_list(IntArray ptr, IntArray memb, std::int64_t n, const std::vector<Word>& map, std::int64_t& nwords) {
    // All tests come before the first write, so a list that is turned away keeps its contents.
    // Pointers 1, 3, 5 with members 4, 2, 3, 1 and the map 1, 0, 2, 3 become pointers 1, 2, 4 with
    // members 3, 2, 1, 0, and nwords is 3.
    if (n < 1 || ssize_of(ptr) < n + 1 || iw_at(ptr, 1) != 1) return false;
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(ptr, i + 1) < iw_at(ptr, i)) return false;
    const std::int64_t end = iw_at(ptr, n + 1) - 1;
    if (end > ssize_of(memb)) return false;
    std::int64_t to = 1;
    std::int64_t lo = iw_at(ptr, 1);
    for (std::int64_t i = 1; i <= n; ++i) {
        const std::int64_t hi = iw_at(ptr, i + 1);
        // Pointer i is overwritten here, so its old value has to live on in lo, while pointer i +
        // 1 is still the old one. Writing does not overtake reading, as to is at most p.
        iw_at(ptr, i) = static_cast<Word>(to);
        for (std::int64_t p = lo; p < hi; ++p) {
            const Word now = mapped(map, iw_at(memb, p));
            if (now != 0) iw_at(memb, to++) = now;
        }
        lo = hi;
    }
    iw_at(ptr, n + 1) = static_cast<Word>(to);
    std::fill(memb.begin() + (to - 1), memb.begin() + end, Word{0});
    nwords = to - 1;
    return true;
}

void keep_flags(const std::vector<Word>& map, std::vector<Word>& keep) {
    keep.resize(map.size());
    for (std::size_t i = 0; i < map.size(); ++i) keep[i] = map[i] != 0 ? 1 : 0;
}

}  // namespace

// Only positive map entries count as kept. The flags are filled before the count is compared with
// n, so they are complete even when a mismatch is reported. Setting ierr after fail leaves the
// caller with -1 whatever fail put there.
void GTKEEP(ConstIntArray map, std::int64_t n0, std::int64_t n, IntArray keep, int lpu, int& ierr) {
    n0 = std::max<std::int64_t>(n0, 0);
    require_elements("GTKEEP", n0, ssize_of(map));
    require_elements("GTKEEP", n0, ssize_of(keep));
    std::int64_t kept = 0;
    for (std::int64_t i = 1; i <= n0; ++i) {
        iw_at(keep, i) = iw_at(map, i) > 0 ? 1 : 0;
        kept += iw_at(keep, i);
    }
    if (kept != n) {
        ierr = 0;
        fail(lpu, "GTKEEP", ierr);
        ierr = -1;
    }
}

// Packs a table of nc values by n0 rows by ncase cases down to n rows per case and sets the freed
// end to 0. The flags must mark exactly n rows; otherwise the table is left as it is and ierr
// becomes -1.
void SHRI3D(RealView a, ConstIntArray keep, std::int64_t nc, std::int64_t n, std::int64_t ncase,
            std::int64_t n0, RealView temp, int lpu, int& ierr) {
    if (nc <= 0 || n0 <= 0 || ncase <= 0) return;
    const std::int64_t all = count_product("SHRI3D", count_product("SHRI3D", nc, n0), ncase);
    require_elements("SHRI3D", all, a.size());
    require_elements("SHRI3D", n0, ssize_of(keep));
    if (kept_count(keep, n0) != n) {
        ierr = 0;
        fail(lpu, "SHRI3D", ierr);
        ierr = -1;
        return;
    }
    const std::int64_t packed = nc * n * ncase;
    // With enough scratch the rows go through temp, otherwise they are packed in place; the
    // resulting table is the same. For n = 0 packed is 0 and the second way runs, which moves
    // nothing and clears the whole table.
    if (temp.size() >= packed && packed > 0) {
        std::int64_t to = 0;
        for (std::int64_t c = 0; c < ncase; ++c)
            for (std::int64_t i = 1; i <= n0; ++i) {
                if (iw_at(keep, i) == 0) continue;
                const std::int64_t from = (c * n0 + (i - 1)) * nc;
                for (std::int64_t w = 1; w <= nc; ++w) temp.set(to + w, a[from + w]);
                to += nc;
            }
        for (std::int64_t k = 1; k <= all; ++k) a.set(k, k <= packed ? temp[k] : 0.0);
        return;
    }
    pack_table([&](std::int64_t k) { return a[k]; }, [&](std::int64_t k, double v) { a.set(k, v); },
               [&](std::int64_t lo, std::int64_t hi) {
                   for (std::int64_t k = lo; k <= hi; ++k) a.set(k, 0.0);
               },
               keep, nc, n, ncase, n0);
}

// The packing of SHRI3D for integer tables, with the same tests and the same two ways; a change in
// one belongs in the other.
void Shri3D_I(IntArray a, ConstIntArray keep, std::int64_t nc, std::int64_t n, std::int64_t ncase,
              std::int64_t n0, IntArray temp, int lpu, int& ierr) {
    if (nc <= 0 || n0 <= 0 || ncase <= 0) return;
    const std::int64_t all = count_product("Shri3D_I", count_product("Shri3D_I", nc, n0), ncase);
    require_elements("Shri3D_I", all, ssize_of(a));
    require_elements("Shri3D_I", n0, ssize_of(keep));
    if (kept_count(keep, n0) != n) {
        ierr = 0;
        fail(lpu, "Shri3D_I", ierr);
        ierr = -1;
        return;
    }
    const std::int64_t packed = nc * n * ncase;
    if (ssize_of(temp) >= packed && packed > 0) {
        std::int64_t to = 0;
        for (std::int64_t c = 0; c < ncase; ++c)
            for (std::int64_t i = 1; i <= n0; ++i) {
                if (iw_at(keep, i) == 0) continue;
                const std::int64_t from = (c * n0 + (i - 1)) * nc;
                for (std::int64_t w = 1; w <= nc; ++w) iw_at(temp, to + w) = iw_at(a, from + w);
                to += nc;
            }
        for (std::int64_t k = 1; k <= all; ++k) iw_at(a, k) = k <= packed ? iw_at(temp, k) : 0;
        return;
    }
    pack_table([&](std::int64_t k) { return iw_at(a, k); }, [&](std::int64_t k, Word v) { iw_at(a, k) = v; },
               [&](std::int64_t lo, std::int64_t hi) {
                   for (std::int64_t k = lo; k <= hi; ++k) iw_at(a, k) = 0;
               },
               keep, nc, n, ncase, n0);
}

void renumber_element_groups(std::int64_t nelgrp, IntArray megr, IntArray mpmegr, ConstIntArray map, int lpu,
                             int& ierr) {
    if (nelgrp < 1) return;
    const std::vector<Word> m(map.begin(), map.end());
    // A member outside the old numbering is a fault of the lists.
    if (ssize_of(mpmegr) >= nelgrp + 1 && iw_at(mpmegr, 1) == 1)
        for (std::int64_t p = 1; p < iw_at(mpmegr, nelgrp + 1) && p <= ssize_of(megr); ++p) {
            // A number outside the map would be dropped by renumber_list like a removed element,
            // so it has to be caught here, before a member is changed.
            const Word e = iw_at(megr, p);
            if (e < 1 || e > ssize_of(map)) {
                ierr = 0;
                fail(lpu, "Get_Group05", ierr);
                ierr = -1;
                return;
            }
        }
    std::int64_t nwords = 0;
    // Here a list that cannot be renumbered is an error, while follow_removal lets the node lists
    // of the groups stay unchanged in that case.
    if (!renumber_list(mpmegr, megr, nelgrp, m, nwords)) {
        ierr = 0;
        fail(lpu, "Get_Group05", ierr);
        ierr = -1;
    }
}

// Chains a further removal behind the earlier ones, so that maps leads straight from the oldest
// numbers to the newest. An element that went from 5 to 4 and then from 4 to 3 ends at 3; one
// already gone is 0, and mapped() keeps it 0.
void compose(SkipMaps& maps, const SkipMaps& step) {
    for (Word& e : maps.element) e = mapped(step.element, e);
    for (Word& n : maps.node) n = mapped(step.node, n);
}

// The sizes of the maps are the old counts, and the tables handled here must still have their old
// rows. A failure stops the work without undoing the tables already packed, so the model cannot be
// used further after it.
void follow_removal(const Model& m, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const SkipMaps& maps,
                    int lpu, int& ierr) {
    int& st = m.status();
    const auto nel0 = static_cast<std::int64_t>(maps.element.size());
    const auto nnp0 = static_cast<std::int64_t>(maps.node.size());
    std::vector<Word> keep_el, keep_np;
    keep_flags(maps.element, keep_el);
    keep_flags(maps.node, keep_np);
    const std::int64_t nel = kept_count(keep_el, nel0);
    const std::int64_t nnp = kept_count(keep_np, nnp0);
    const std::int64_t nldcs = std::max<std::int64_t>(m.count(prm::NLDCS), 0);
    const std::int64_t nelgrp = m.count(prm::NELGRP);
    const std::int64_t nnset = m.count(prm::nNSet);
    // A failing look-up or routine has written its lines and made the
    // status negative; the caller adds its own line.
    const auto failed = [&] {
        if (ierr == 0) ierr = -1;
    };
    if (!m.ok()) return failed();

    // References held in element rows: the element transformations and the
    // parents of refined elements, in the new numbering before the rows move.
    if (m.booked(arr::MELTRANS)) {
        const IntArray meltrans = m.writable(arr::MELTRANS);
        const ConstIntArray melex = m.array(arr::MELEX);
        if (!m.ok()) return failed();
        if (ssize_of(meltrans) >= nel0)
            for (std::int64_t e = 1; e <= nel0; ++e) {
                const std::int64_t now = mapped(maps.element, e);
                if (now == 0) continue;
                // A positive value is a node, and one below -1000000 is an element stored as
                // -1000000 minus its number; the rest is left as it is. With element 7 now 5,
                // -1000007 becomes -1000005.
                const std::int64_t t = iw_at(meltrans, e);
                std::int64_t moved = t;
                if (t > 0)
                    moved = mapped(maps.node, t);
                else if (t < -1000000)
                    moved = mapped(maps.element, -t - 1000000) == 0 ? 0 : -1000000 - mapped(maps.element, -t - 1000000);
                // Only a reference that was there and is lost gives a warning. melex is read at
                // the new number, so it must be packed before this routine is called.
                if (moved == 0 && t != 0) {
                    fmt::LineBuilder()
                        .text("  Warning !  ElmTrans reference removed, Element ID :")
                        .i(now <= ssize_of(melex) ? iw_at(melex, now) : 0, 10)
                        .write(lpu);
                }
                iw_at(meltrans, e) = static_cast<Word>(moved);
            }
    }
    if (m.booked(arr::MPARNT)) {
        const IntArray mparnt = m.writable(arr::MPARNT);
        if (!m.ok()) return failed();
        // A parent that is gone becomes 0, here without a warning. Rows of removed elements are
        // translated too, but the packing below drops them.
        if (ssize_of(mparnt) >= nel0)
            for (std::int64_t e = 1; e <= nel0; ++e)
                if (iw_at(mparnt, e) != 0) iw_at(mparnt, e) = mapped(maps.element, iw_at(mparnt, e));
    }

    // Rows per element (one case) and per element and load case.
    struct IntRowsOf {
        IntArrayName a;
        std::int64_t width;  // 0: the handle's own width
        bool per_case;
    };
    // MELTRANS and MPARNT had their values translated above and have their rows moved here; the
    // other way round, the loops over old numbers would meet shifted rows.
    const IntRowsOf element_ints[] = {
        {arr::MELMOD, 1, false}, {arr::MELTRANS, 1, false}, {arr::MPARNT, 1, false}, {arr::MELDIV, 1, false},
        {arr::MELIMP, 1, false}, {arr::MESHPR, 0, false},   {arr::MELPAS, 1, false}, {arr::MELPART, 1, false},
        {arr::MEL2PI, 0, false}, {arr::MELWELD, 1, false},  {arr::MLOTYP, 1, true}};
    for (const IntRowsOf& r : element_ints) {
        if (!m.booked(r.a)) continue;
        const IntRows rows = m.writable_rows(r.a);
        if (!m.ok()) return failed();
        const std::int64_t w = r.width > 0 ? r.width : rows.width();
        const std::int64_t cases = r.per_case ? nldcs : 1;
        // A table too short for the old counts is passed over, not refused. Without load cases the
        // length needed is 0, and Shri3D_I then returns at once.
        if (w <= 0 || rows.flat().empty() || ssize_of(rows.flat()) < w * nel0 * cases) continue;
        Shri3D_I(rows.flat(), keep_el, w, nel, cases, nel0, {}, lpu, st);
        if (!m.ok()) return failed();
    }
    // The flooded members as the list compaction does it.
    if (m.booked(arr::MELFLD)) {
        const IntArray melfld = m.writable(arr::MELFLD);
        if (!m.ok()) return failed();
        if (ssize_of(melfld) >= nel0) {
            CMPLST(melfld, nel0, nel, keep_el, lpu, st);
            if (!m.ok()) return failed();
        }
    }
    struct RealRowsOf {
        RealArrayName a;
        std::int64_t width;
        bool per_case;
        bool per_node;
    };
    const RealRowsOf real_rows[] = {
        {arr::ADMA, 0, false, false},    {arr::X_ELMASS, 1, false, false}, {arr::SPRDMP, 0, false, false},
        {arr::TWLHYD, 0, false, false},  {arr::DISLOA, 6, true, false},    {arr::SURLOA, 6, true, false},
        {arr::TEMPLO, 0, true, false},   {arr::TNMASS, 6, false, true},    {arr::CONLOA, 6, true, true}};
    for (const RealRowsOf& r : real_rows) {
        if (!m.booked(r.a)) continue;
        const RealRows rows = m.writable_rows(r.a);
        if (!m.ok()) return failed();
        const std::int64_t w = r.width > 0 ? r.width : rows.width();
        const std::int64_t cases = r.per_case ? nldcs : 1;
        const std::int64_t n0 = r.per_node ? nnp0 : nel0;
        if (w <= 0 || rows.flat().size() == 0 || rows.flat().size() < w * n0 * cases) continue;
        SHRI3D(rows.flat(), r.per_node ? keep_np : keep_el, w, r.per_node ? nnp : nel, cases, n0, RealView(), lpu,
               st);
        if (!m.ok()) return failed();
    }
    // Rows per node.
    for (const IntArrayName& a : {arr::MSOILN, arr::NDTRAN, arr::MNPMRG}) {
        if (!m.booked(a)) continue;
        const IntArray x = m.writable(a);
        if (!m.ok()) return failed();
        if (x.empty() || ssize_of(x) < nnp0) continue;
        Shri3D_I(x, keep_np, 1, nnp, 1, nnp0, {}, lpu, st);
        if (!m.ok()) return failed();
    }

    // Lists of internal numbers.
    if (nelgrp >= 1) {
        const IntArray megr = m.writable(arr::MEGR);
        const IntArray mpmegr = m.writable(arr::MPMEGR);
        if (!m.ok()) return failed();
        const ConstIntArray map(maps.element.data(), maps.element.size());
        renumber_element_groups(nelgrp, megr, mpmegr, map, lpu, st);
        if (!m.ok()) return failed();
        if (m.booked(arr::MPGNOD) && m.booked(arr::MMGNOD)) {
            const IntArray mpgnod = m.writable(arr::MPGNOD);
            const IntArray mmgnod = m.writable(arr::MMGNOD);
            if (!m.ok()) return failed();
            std::int64_t nwords = 0;
            renumber_list(mpgnod, mmgnod, nelgrp, maps.node, nwords);
        }
    }
    if (nnset >= 1 && m.booked(arr::MPMNSET) && m.booked(arr::MNSET)) {
        const IntArray mpmnset = m.writable(arr::MPMNSET);
        const IntArray mnset = m.writable(arr::MNSET);
        if (!m.ok()) return failed();
        std::int64_t nwords = 0;
        // The stored word count follows only when the lists were renumbered; otherwise it would
        // become 0 beside untouched lists.
        if (renumber_list(mpmnset, mnset, nnset, maps.node, nwords)) m.put(prm::NwMNSET, nwords);
        if (!m.ok()) return failed();
    }

    // The node of each BNDISPL record.
    walk_records(RecordId("BNDISPL"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        if (!r.has(5)) return true;
        const std::int64_t node = r.i64(5);
        // Changes the record in recs itself. Value k lies at pos + 1 + k, so with pos 20 the node
        // is at 26. A removed node becomes 0, and a value outside the old numbering is not
        // touched.
        if (node >= 1 && node <= nnp0) recs.set(r.pos() + 1 + 5, static_cast<double>(mapped(maps.node, node)));
        return true;
    });
}

}  // namespace korvane
