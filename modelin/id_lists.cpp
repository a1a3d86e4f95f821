#include "modelin/id_lists.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/refusal_lines.h"
#include "records/record_values.h"

namespace korvane {
namespace {

// A count beyond its array is a fault of the caller: the run stops instead
// of reading past it.
void need(std::string_view routine, std::int64_t count, std::int64_t have) {
    require_elements(routine, std::max<std::int64_t>(count, 0), have);
}

// Up to this many look-ups a linear search costs less than building an
// index; both give the first position.
constexpr std::int64_t kLinearLookups = 4;

// First positions of ids in an external-id array, searched linearly for a
// few look-ups and through an index for many.
class IdFinder {
public:
    IdFinder(ConstIntArray ids, std::int64_t n, std::int64_t lookups) : ids_(ids), n_(n) {
        if (lookups > kLinearLookups && n > 0) index_.emplace(ids, n);
    }
    std::int64_t find(Word id) const { return index_ ? index_->find(id) : LOCINT(id, ids_, n_); }

private:
    ConstIntArray ids_;
    std::int64_t n_;
    std::optional<IdPositionIndex> index_;
};

void list_full(std::string_view routine, std::string_view name, std::int64_t room, int lpu,
               int& ierr) {
    refuse(routine, name, "   Too many elements, room for     : ", room, lpu, ierr);
}

// Every element 1..NEL.
bool all_elements(std::string_view routine, std::string_view name, std::int64_t nel,
                  std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    if (nel > ssize_of(list)) {
        list_full(routine, name, ssize_of(list), lpu, ierr);
        return false;
    }
    for (std::int64_t e = 1; e <= nel; ++e) iw_at(list, e) = static_cast<Word>(e);
    nout = std::max<std::int64_t>(nel, 0);
    return true;
}

// The routine that looks up ids of one property, and the detail line of an
// id it does not find.
struct PropertyLookup {
    std::string_view routine;  // the routine named in the failure lines
    std::string_view detail;   // the caption of an id that is not there
};

// The elements of the materials (or geometries) whose ids are given: the
// common work of Pro_Mat2ElmNo and Pro_Geo2ElmNo.
void property_to_elements(const PropertyLookup& lookup, ConstRealView vals, std::int64_t nids, std::string_view name,
                          const ElementProperty& p, std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    const std::string_view routine = lookup.routine, detail = lookup.detail;
    const ConstIntArray mexprop = p.ids;
    const ConstIntArray melprop = p.of_element;
    const std::int64_t nprop = p.n, nel = p.nel;
    nout = 0;
    if (nids == 0) {
        all_elements(routine, name, nel, nout, list, lpu, ierr);
        return;
    }
    need(routine, nids, vals.size());
    need(routine, nprop, ssize_of(mexprop));
    need(routine, nel, ssize_of(melprop));
    const IdFinder finder(mexprop, nprop, nids);
    // For many ids, the elements of each property once, in ascending order.
    std::vector<std::int64_t> first, members;
    if (nids > 1 && nel > 0) {
        first.assign(static_cast<std::size_t>(std::max<std::int64_t>(nprop, 0) + 2), 0);
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word m = iw_at(melprop, e);
            if (m >= 1 && m <= nprop) ++first[static_cast<std::size_t>(m) + 1];
        }
        for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
        members.resize(static_cast<std::size_t>(first.back()));
        std::vector<std::int64_t> next(first.begin(), first.end() - 1);
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word m = iw_at(melprop, e);
            if (m >= 1 && m <= nprop) members[static_cast<std::size_t>(next[static_cast<std::size_t>(m)]++)] = e;
        }
    }
    const std::int64_t room = ssize_of(list);
    for (std::int64_t i = 1; i <= nids; ++i) {
        const std::optional<Word> id = record_int32(vals[i]);
        const std::int64_t m = id && *id >= 1 ? finder.find(*id) : 0;
        if (m == 0) return refuse(routine, name, detail, record_int64(vals[i]), lpu, ierr);
        const auto append = [&](std::int64_t e) {
            if (nout >= room) return false;
            iw_at(list, ++nout) = static_cast<Word>(e);
            return true;
        };
        if (!first.empty()) {
            for (std::int64_t k = first[static_cast<std::size_t>(m)];
                 k < first[static_cast<std::size_t>(m) + 1]; ++k)
                if (!append(members[static_cast<std::size_t>(k)]))
                    return list_full(routine, name, room, lpu, ierr);
        } else {
            for (std::int64_t e = 1; e <= nel; ++e)
                if (iw_at(melprop, e) == m && !append(e))
                    return list_full(routine, name, room, lpu, ierr);
        }
    }
}

}  // namespace

void EXTINT(std::int64_t n, std::int64_t next, IntArray list, ConstIntArray extid, Word& work,
            std::int64_t& ipos, int lpu, int& ierr) {
    if (n <= 0) return;
    need("EXTINT", n, ssize_of(list));
    need("EXTINT", next, ssize_of(extid));
    const IdFinder finder(extid, next, n);
    for (std::int64_t i = 1; i <= n; ++i) {
        const Word id = iw_at(list, i);
        if (id <= 0) continue;
        work = id;
        const std::int64_t k = finder.find(id);
        if (k == 0) {
            unit_write_line(lpu, " ***     Error in EXTINT       ***");
            refusal_detail(lpu, " External number not found : ", id);
            ipos = i;
            --ierr;
            return;
        }
        iw_at(list, i) = static_cast<Word>(k);
    }
}

void Pro_Elm2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, ConstIntArray melex,
                   std::int64_t nel, std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "Pro_Elm2ElmNo";
    nout = 0;
    if (nids == 0) {
        all_elements(kRoutine, name, nel, nout, list, lpu, ierr);
        return;
    }
    need(kRoutine, nids, vals.size());
    need(kRoutine, nel, ssize_of(melex));
    const IdFinder finder(melex, nel, nids);
    const std::int64_t room = ssize_of(list);
    for (std::int64_t i = 1; i <= nids; ++i) {
        const std::optional<Word> id = record_int32(vals[i]);
        const std::int64_t e = id && *id >= 1 ? finder.find(*id) : 0;
        if (e == 0)
            return refuse(kRoutine, name, "   Nonexistent Element     ID    : ",
                          record_int64(vals[i]), lpu, ierr);
        if (nout >= room) return list_full(kRoutine, name, room, lpu, ierr);
        iw_at(list, ++nout) = static_cast<Word>(e);
    }
}

void Pro_Mat2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, const ElementProperty& p,
                   std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    property_to_elements({"Pro_Mat2ElmNo", "   Nonexistent Material    ID    : "}, vals, nids, name, p, nout, list,
                         lpu, ierr);
}

void Pro_Geo2ElmNo(ConstRealView vals, std::int64_t nids, std::string_view name, const ElementProperty& p,
                   std::int64_t& nout, IntArray list, int lpu, int& ierr) {
    property_to_elements({"Pro_Geo2ElmNo", "   Nonexistent geometry ID         : "}, vals, nids, name, p, nout, list,
                         lpu, ierr);
}

void Pro_IDs2Elm(const StoredIds& stored, int itype, std::string_view name, const IdListTables& t,
                 IntArray list, std::int64_t& nout, int lpu, int& ierr) {
    const RealView recs = stored.recs;
    const std::int64_t ipos = stored.ipos, nids = stored.nids;
    constexpr std::string_view kRoutine = "Pro_IDs2Elm ";
    nout = 0;
    if (itype == 4) {
        int status = 0;
        if (!all_elements("Pro_IDs2Elm", name, t.nel, nout, list, lpu, status)) ierr = -1;
        return;
    }
    if (itype < 1 || itype > 5) {
        return refuse_quoted(kRoutine, name, "   Illegal ID List Type                  : ", itype,
                             lpu, ierr);
    }
    // The ids, as a view from the first one (none read when NIDS is 0).
    ConstRealView ids;
    if (nids > 0) {
        require_index("Pro_IDs2Elm", ipos, recs.size());
        ids = recs.from(ipos);
    }
    int status = 0;
    switch (itype) {
        case 1: Pro_Elm2ElmNo(ids, nids, name, t.melex, t.nel, nout, list, lpu, status); break;
        case 2:
            Pro_Mat2ElmNo(ids, nids, name, {t.mexmat, t.melmat, t.nma, t.nel}, nout, list, lpu,
                          status);
            break;
        case 3:
            Pro_Geo2ElmNo(ids, nids, name, {t.mexgeo, t.melgeo, t.nge, t.nel}, nout, list, lpu,
                          status);
            break;
        default:
            Pro_Grup2ElmNo(ids, nids, name,
                           {t.groups.mmgrup, t.groups.mpmgrp, t.groups.mpmegr, t.groups.megr, t.groups.nelgrp},
                           ssize_of(list), nout, list, lpu, status);
            break;
    }
    if (status != 0) {
        fail_set(lpu, kRoutine, ierr);
    }
}

IdListTables id_list_tables(const Model& m, std::int64_t nel) {
    IdListTables t;
    t.nel = nel;
    t.nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    t.nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    t.melex = m.array(arr::MELEX);
    t.mexmat = m.array(arr::MEXMAT);
    t.melmat = m.array(arr::MELMAT);
    t.mexgeo = m.array(arr::MEXGEO);
    t.melgeo = m.array(arr::MELGEO);
    t.groups = group_lists(m);
    return t;
}

GroupLists group_lists(const ModelReader& m) {
    GroupLists groups;
    groups.nelgrp = std::max<std::int64_t>(m.count(prm::NELGRP), 0);
    if (groups.nelgrp > 0) {
        groups.mpmegr = m.array(arr::MPMEGR);
        groups.megr = m.array(arr::MEGR);
        groups.mpmgrp = m.array(arr::MPMGRP);
        groups.mmgrup = m.array(arr::MMGRUP);
    }
    return groups;
}

}  // namespace korvane
