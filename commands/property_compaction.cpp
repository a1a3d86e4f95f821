#include "commands/property_compaction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_codes.h"
#include "datastore/node_merge.h"
#include "datastore/status.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

// The number of named items among 1..r for every r (PREFIX[r]).
std::vector<std::int64_t> prefix_counts(ConstIntArray skip, std::int64_t m) {
    std::vector<std::int64_t> prefix(static_cast<std::size_t>(m + 1), 0);
    for (std::int64_t i = 1; i <= m; ++i)
        prefix[static_cast<std::size_t>(i)] = prefix[static_cast<std::size_t>(i - 1)] + (iw_at(skip, i) == 0 ? 1 : 0);
    return prefix;
}

// A table of rows, packed to its named rows.
struct Table {
    IntArray ids, types;  // per row (types may be empty)
    RealView values;      // WIDTH reals per row
    std::int64_t width = 0;
};

bool pack(const Table& t, std::int64_t n, ConstIntArray skip, int lpu, int& ierr) {
    std::int64_t nnew = 0;
    UPNOIN(t.ids, 1, n, skip, nnew, lpu, ierr);
    if (!t.types.empty()) UPNOIN(t.types, 1, n, skip, nnew, lpu, ierr);
    if (t.width > 0) UPNORE(t.values, t.width, n, skip, nnew, lpu, ierr);
    return ierr == 0;
}

}  // namespace

std::vector<Word> soil_layer_materials(RealView recs, ConstIntArray mfirst, ConstIntArray mlast) {
    std::vector<Word> out;
    walk_records(RecordId("SOILCHAR"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t type = r.i64(2);
        const std::int64_t width = type == 1 ? 5 : type == 2 ? 3 : 0;
        if (width == 0) return true;
        for (std::int64_t at = 7; at + width - 1 <= r.n(); at += width) {
            if (r.v(at) > 1.0e20) break;
            for (std::int64_t w = 2; w < width; ++w) {
                const std::int64_t id = r.i64(at + w);
                if (id >= 1 && id <= 2147483647) out.push_back(static_cast<Word>(id));
            }
        }
        return true;
    });
    return out;
}

void mark_unreferenced_items(ConstIntArray list, std::int64_t n, std::int64_t m, IntArray skip, std::int64_t& count,
                             int /*lpu*/, int& /*ierr*/) {
    m = std::max<std::int64_t>(m, 0);
    if (n <= 0) {
        count = m;
        return;
    }
    require_elements("MKSKP2", n, ssize_of(list));
    require_elements("MKSKP2", m, ssize_of(skip));
    std::fill_n(skip.begin(), m, Word{1});
    count = 0;
    for (std::int64_t k = 1; k <= n; ++k) {
        const Word r = iw_at(list, k);
        if (r >= 1 && r <= m && iw_at(skip, r) == 1) {
            iw_at(skip, r) = 0;
            ++count;
        }
    }
}

void CNTZERO(IntArray list, std::int64_t n, std::int64_t m, ConstIntArray skip, std::int64_t /*count*/) {
    if (n <= 0) return;
    m = std::max<std::int64_t>(m, 0);
    require_elements("CNTZERO", n, ssize_of(list));
    require_elements("CNTZERO", m, ssize_of(skip));
    const std::vector<std::int64_t> prefix = prefix_counts(skip, m);
    for (std::int64_t k = 1; k <= n; ++k) {
        const Word r = iw_at(list, k);
        if (r <= 0)
            iw_at(list, k) = 0;
        else if (r <= m)
            iw_at(list, k) = static_cast<Word>(prefix[static_cast<std::size_t>(r)]);
    }
}

void shrink_property_tables(const Model& m, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu,
                            int& ierr) {
    int& st = m.status();
    // A failing look-up or routine has written its lines and made the
    // status negative; the caller adds its own line.
    const auto failed = [&] {
        if (ierr == 0) ierr = -1;
    };
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    const std::int64_t nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    const std::int64_t necc = std::max<std::int64_t>(m.count(prm::NECC), 0);
    const std::int64_t nlc = std::max<std::int64_t>(m.count(prm::NLC), 0);
    const std::int64_t ntrans = std::max<std::int64_t>(m.count(prm::NTRANS), 0);
    const std::int64_t mxgepr = std::max<std::int64_t>(m.count(prm::MXGEPR), 0);
    const std::int64_t mxmapr = std::max<std::int64_t>(m.count(prm::MXMAPR), 0);
    const std::int64_t npile = m.count(prm::NPILE);
    const ConstIntArray meltyp = m.array(arr::MELTYP);
    const IntArray melgeo = m.writable(arr::MELGEO);
    const IntArray melmat = m.writable(arr::MELMAT);
    const IntArray melloc = m.writable(arr::MELLOC);
    const IntArray melecc = m.writable(arr::MELECC);
    const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return failed();
    require_elements("SHRIPROP", nel, std::min({ssize_of(meltyp), ssize_of(melgeo), ssize_of(melmat), ssize_of(melloc)}));
    require_elements("SHRIPROP", nel + 1, ssize_of(mpmnpc));
    std::vector<Word> skip;
    const auto skip_of = [&](std::int64_t n) {
        skip.assign(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), 0);
        return IntArray(skip);
    };

    // Geometries.
    if (nge > 0) {
        std::int64_t count = 0;
        mark_unreferenced_items(melgeo, nel, nge, skip_of(nge), count, lpu, st);
        if (count < nge && nel > 0) {
            const Table t{m.writable(arr::MEXGEO), m.writable(arr::MGETYP), m.writable(arr::TCRGEO), mxgepr};
            if (!m.ok()) return failed();
            if (!pack(t, nge, skip, lpu, st)) return failed();
            if (m.booked(arr::MSUTYP) && m.length(arr::MSUTYP) >= nge) {
                std::int64_t nnew = 0;
                UPNOIN(m.writable(arr::MSUTYP), 1, nge, skip, nnew, lpu, st);
            }
            if (m.booked(arr::TSUGEO) && m.length(arr::TSUGEO) >= nge * mxgepr) {
                std::int64_t nnew = 0;
                UPNORE(m.writable(arr::TSUGEO), mxgepr, nge, skip, nnew, lpu, st);
            }
            CNTZERO(melgeo, nel, nge, skip, count);
            m.put(prm::NGE, count);
            if (!m.ok()) return failed();
        }
    }

    // Materials: those of the elements, of the SOILCHAR layers when piles
    // are made, and those that a used reference material names.
    if (nma > 0 && nel > 0) {
        std::int64_t count = 0;
        mark_unreferenced_items(melmat, nel, nma, skip_of(nma), count, lpu, st);
        const IntArray mexmat = m.writable(arr::MEXMAT);
        const IntArray matyp = m.writable(arr::MATYP);
        const RealView tmapa = m.writable(arr::TMAPA);
        if (!m.ok()) return failed();
        require_elements("SHRIPROP", nma, std::min(ssize_of(mexmat), ssize_of(matyp)));
        require_elements("SHRIPROP", nma * mxmapr, tmapa.size());
        std::vector<std::int64_t> work;  // used materials whose references are still to be named
        const auto name = [&](std::int64_t k) {
            if (k < 1 || k > nma || skip[static_cast<std::size_t>(k - 1)] == 0) return;
            skip[static_cast<std::size_t>(k - 1)] = 0;
            work.push_back(k);
        };
        if (npile > 0) {
            const IdPositionIndex ids(mexmat, nma);
            for (const Word id : soil_layer_materials(recs, mfirst, mlast)) name(ids.find(id));
        }
        for (std::int64_t k = 1; k <= nma; ++k)
            if (skip[static_cast<std::size_t>(k - 1)] == 0) work.push_back(k);
        const std::int64_t nref = std::min<std::int64_t>(mxmapr, 6);
        while (!work.empty()) {
            const std::int64_t k = work.back();
            work.pop_back();
            if (iw_at(matyp, k) != mat::kReference) continue;
            for (std::int64_t w = 1; w <= nref; ++w) {
                const double v = std::round(tmapa[mxmapr * (k - 1) + w]);
                if (v >= 1.0 && v <= static_cast<double>(nma)) name(static_cast<std::int64_t>(v));
            }
        }
        count = std::count(skip.begin(), skip.begin() + nma, Word{0});
        if (count < nma) {
            // The words of the reference materials in the new numbering.
            const std::vector<std::int64_t> prefix = prefix_counts(skip, nma);
            for (std::int64_t k = 1; k <= nma; ++k) {
                if (iw_at(matyp, k) != mat::kReference || skip[static_cast<std::size_t>(k - 1)] != 0) continue;
                for (std::int64_t w = 1; w <= nref; ++w) {
                    const std::int64_t at = mxmapr * (k - 1) + w;
                    const double v = std::round(tmapa[at]);
                    if (v >= 1.0 && v <= static_cast<double>(nma))
                        tmapa.set(at, static_cast<double>(prefix[static_cast<std::size_t>(v)]));
                }
            }
            if (!pack(Table{mexmat, matyp, tmapa, mxmapr}, nma, skip, lpu, st)) return failed();
            CNTZERO(melmat, nel, nma, skip, count);
            m.put(prm::NMA, count);
            if (!m.ok()) return failed();
        }
    }

    // Eccentricities, one reference per element node.
    const std::int64_t nwords = std::max<std::int64_t>(iw_at(mpmnpc, nel + 1) - 1, 0);
    if (necc > 0 && nwords > 0) {
        require_elements("SHRIPROP", nwords, ssize_of(melecc));
        std::int64_t count = 0;
        mark_unreferenced_items(melecc, nwords, necc, skip_of(necc), count, lpu, st);
        if (count < necc) {
            const Table t{m.writable(arr::MEXECC), {}, m.writable(arr::ECC), 9};
            if (!m.ok()) return failed();
            if (!pack(t, necc, skip, lpu, st)) return failed();
            CNTZERO(melecc, nwords, necc, skip, count);
            m.put(prm::NECC, count);
        }
    }
    m.put(prm::NWMNPC, nwords);
    if (!m.ok()) return failed();

    // Local axes and transformations share MELLOC: a spring to ground names
    // a transformation, every other element a local axis.
    const auto axes = [&](bool springs, std::int64_t n, IntArrayName ids, RealArrayName rows, std::int64_t width,
                          Param counted) {
        if (n <= 0 || nel <= 0) return true;
        std::vector<Word> refs;
        refs.reserve(static_cast<std::size_t>(nel));
        for (std::int64_t e = 1; e <= nel; ++e)
            if ((iw_at(meltyp, e) == elt::kSpringToGround) == springs) refs.push_back(iw_at(melloc, e));
        std::int64_t count = 0;
        mark_unreferenced_items(IntArray(refs), static_cast<std::int64_t>(refs.size()), n, skip_of(n), count, lpu, st);
        if (refs.empty() || count == n) return true;
        const Table t{m.writable(ids), {}, m.writable(rows), width};
        if (!m.ok() || !pack(t, n, skip, lpu, st)) return false;
        CNTZERO(IntArray(refs), static_cast<std::int64_t>(refs.size()), n, skip, count);
        std::size_t k = 0;
        for (std::int64_t e = 1; e <= nel; ++e)
            if ((iw_at(meltyp, e) == elt::kSpringToGround) == springs) iw_at(melloc, e) = refs[k++];
        m.put(counted, count);
        return m.ok();
    };
    if (!axes(false, nlc, arr::MEXLOC, arr::ZLOC, 3, prm::NLC)) return failed();
    if (!axes(true, ntrans, arr::MEXTRA, arr::RNTRAN, 9, prm::NTRANS)) return failed();
}

}  // namespace korvane
