#include "modelout/qor_groups.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/parameter_store.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelout/qor_elements.h"
#include "modelout/qor_fields.h"
#include "modelout/qor_nodes.h"

namespace korvane {
namespace {

constexpr Word kBlank = 32;

// Adds the ids to the record, `per_line` to a line, each line beginning
// with `indent` blanks.
void id_lines(qor::Rec& r, ConstIntArray ids, std::int64_t n, int indent, int per_line) {
    for (std::int64_t k = 1; k <= n; ++k) {
        if ((k - 1) % per_line == 0) r.next().x(indent);
        r.i(iw_at(ids, k), 10);
    }
}

}  // namespace

void SQZBLK(IntArray name, std::int64_t n) {
    n = std::min(n, ssize(name));
    std::int64_t out = 0;
    bool blank_run = false;
    for (std::int64_t k = 1; k <= n; ++k) {
        const Word c = iw_at(name, k);
        if (c == kBlank) {
            if (blank_run) continue;
            blank_run = true;
        } else {
            blank_run = false;
        }
        iw_at(name, ++out) = c;
    }
    for (std::int64_t k = out + 1; k <= n; ++k) iw_at(name, k) = kBlank;
}

void KWrGrup(const ElementGroups& groups, const ListedElements& elements, IntArray ids, int lunit, int& ierr) {
    const std::int64_t nelgrp = std::max<std::int64_t>(groups.nelgrp, 0);
    const std::int64_t nel = std::max<std::int64_t>(elements.nel, 0);
    const std::int64_t mxicegpr = groups.mxicegpr;
    const ConstIntArray mpmgrp = groups.mpmgrp;
    const ConstIntArray mmgrup = groups.mmgrup;
    const ConstIntArray mpmegr = groups.mpmegr;
    const ConstIntArray megr = groups.megr;
    const ConstIntArray icegr = groups.icegr;
    const ConstIntArray meltyp = elements.meltyp;
    const ConstIntArray melex = elements.melex;
    require_elements("KWrGrup", nelgrp + 1, ssize(mpmgrp));
    require_elements("KWrGrup", nelgrp + 1, ssize(mpmegr));
    require_elements("KWrGrup", count_product("KWrGrup", nelgrp, std::max<std::int64_t>(mxicegpr, 0)),
                     ssize(icegr));
    require_elements("KWrGrup", nel, ssize(meltyp));
    require_elements("KWrGrup", nel, ssize(melex));
    require_elements("KWrGrup", nel, ssize(ids));

    std::vector<Word> chars;
    std::string name(80, ' ');
    qor::Rec r;
    for (std::int64_t g = 1; g <= nelgrp; ++g) {
        const auto def = qor::members(mpmgrp, g, ssize(mmgrup));
        if (!def) return fail_set(lunit, "KWrGrup", ierr);
        if (def->count() == 0) continue;
        const std::int64_t number = iw_at(mmgrup, def->first);

        // The name, runs of blanks collapsed, cut after its last character.
        int st = 0;
        if (mxicegpr > 0) {
            const auto row = icegr.subspan(static_cast<std::size_t>((g - 1) * mxicegpr),
                                           static_cast<std::size_t>(mxicegpr));
            chars.assign(row.begin(), row.end());
            SQZBLK(chars, mxicegpr);
        } else {
            chars.clear();
        }
        INT2CH(name, chars, mxicegpr, 0, st);
        if (st != 0) return fail_set(lunit, "KWrGrup", ierr);
        const std::string_view text(name.data(), static_cast<std::size_t>(LENCHR(name)));

        const auto list = qor::members(mpmegr, g, ssize(megr));
        if (!list) return fail_set(lunit, "KWrGrup", ierr);
        // A list may name an element more than once: it fits the scratch
        // or the run stops, never writing past it.
        require_elements("KWrGrup", list->count(), ssize(ids));
        std::int64_t n = 0;
        r.clear();
        for (std::int64_t p = list->first; p <= list->last; ++p) {
            const std::int64_t e = iw_at(megr, p);
            if (e < 1 || e > nel) {
                r.bad_reference();
                break;
            }
            // No list names an element the element records leave out
            // (removed, one-node masses, load shells) or write as a comment
            // (zero-length beams): the list would not read back.
            if (element_record_read(iw_at(meltyp, e)) && iw_at(melex, e) > 0)
                iw_at(ids, ++n) = iw_at(melex, e);
        }
        r.next().next();
        if (n == 0) {
            r.text("#Name  Group").i(number, 10).x(2).text(text);
        } else {
            if (!text.empty()) r.text(" Name  Group").i(number, 10).x(2).text(text).next();
            r.text(" GroupDef   ").i(number, 10).text("  Elem ");
            id_lines(r, ids, n, 12, 6);
        }
        if (!qor::put(r, lunit, "GroupDef", number, "KWrGrup", ierr)) return;
    }
}

void KWrNSet(std::int64_t nnset, ConstIntArray mnpex, ConstIntArray nboun, ConstIntArray mpmnset,
             ConstIntArray mnset, ConstIntArray icnset, ConstIntArray mexnset, int lunit, int& ierr) {
    nnset = std::max<std::int64_t>(nnset, 0);
    require_elements("KWrNSet", nnset + 1, ssize(mpmnset));
    require_elements("KWrNSet", nnset, ssize(mexnset));
    qor::Rec r;
    std::vector<Word> ids;
    for (std::int64_t s = 1; s <= nnset; ++s) {
        const auto list = qor::members(mpmnset, s, ssize(mnset));
        if (!list) return fail_set(lunit, "KWrNSet", ierr);
        // A node the NODE records leave out as removed is no member the
        // reader could find: the set keeps the others, and a set left
        // without members is not written.
        r.clear();
        ids.clear();
        for (std::int64_t p = list->first; p <= list->last; ++p) {
            const std::int64_t node = iw_at(mnset, p);
            if (!written_removed(nboun, node)) ids.push_back(static_cast<Word>(r.ref(mnpex, ssize(mnpex), node)));
        }
        if (ids.empty()) continue;
        const std::int64_t number = iw_at(mexnset, s);
        int st = 0;
        std::string name = Id2Nam_32(iw_at(mexnset, s), icnset, lunit, st);
        if (st != 0) return fail_set(lunit, "KWrNSet", ierr);
        name.resize(32, ' ');
        r.next().next();
        if (LENCHR(name) == 0) {
            std::string none = " *No_Name_Defined*";
            none.resize(32, ' ');
            r.text("#Name  NodeSet").i(number, 10).x(2).text(none);
        } else {
            r.text(" Name  NodeSet").i(number, 10).x(2).text(name);
        }
        r.next().text(" NodeSet   Define  ").i(number, 10).text("  Node ");
        id_lines(r, ids, static_cast<std::int64_t>(ids.size()), 19, 5);
        if (!qor::put(r, lunit, "NodeSet", number, "KWrNSet", ierr)) return;
    }
}

void KWrPart(const UserParts& parts, const ListedElements& elements, IntArray ids, int lunit, int& ierr) {
    const std::int64_t nusrpart = std::max<std::int64_t>(parts.nusrpart, 0);
    const std::int64_t nel = std::max<std::int64_t>(elements.nel, 0);
    const ConstIntArray melpart = parts.melpart;
    const ConstIntArray icpartid = parts.icpartid;
    const ConstIntArray mpartinf = parts.mpartinf;
    const ConstIntArray meltyp = elements.meltyp;
    const ConstIntArray melex = elements.melex;
    require_elements("KWrPart", 10 * nusrpart, ssize(mpartinf));
    require_elements("KWrPart", 40 * nusrpart, ssize(icpartid));
    for (ConstIntArray a : {melpart, meltyp, melex, ConstIntArray(ids)})
        require_elements("KWrPart", nel, ssize(a));
    const auto info = [&](std::int64_t p, int k) -> std::int64_t {
        return iw_at(mpartinf, 10 * (p - 1) + k);
    };
    qor::Rec r;

    qor::heading(lunit, "'             PartID  Transp  Red  Green  Blue Fringe Smooth");
    for (std::int64_t p = 1; p <= nusrpart; ++p) {
        const std::int64_t t = info(p, 2);
        r.clear();
        r.text(" PartData ").i(info(p, 10), 9).x(2).i(t >= 1 && t <= 254 ? 255 - t : t, 6);
        for (int k = 3; k <= 7; ++k) r.i(info(p, k), 6);
        if (!qor::put(r, lunit, "PartData", info(p, 10), "KWrPart", ierr)) return;
    }

    qor::heading(lunit, "'                PartID      name  ");
    std::string name(40, ' ');
    for (std::int64_t p = 1; p <= nusrpart; ++p) {
        int st = 0;
        INT2CH(name, icpartid.subspan(static_cast<std::size_t>(40 * (p - 1)), 40), 40, 0, st);
        r.clear();
        r.text(" Name    Part").i(info(p, 10), 9).x(3).text(name);
        if (!qor::put(r, lunit, "Name", info(p, 10), "KWrPart", ierr)) return;
    }

    // The elements of each part by one counting pass (as in the group
    // lists, none the element records do not hold), each part's ids then in
    // ascending order: a part is a set of elements, and the order of its
    // list must not hang on the storage order, which the element records
    // (written by kind, then by id) change when the file is read back.
    std::vector<std::int64_t> start(static_cast<std::size_t>(nusrpart + 2), 0);
    const auto part_of = [&](std::int64_t e) -> std::int64_t {
        const std::int64_t p = iw_at(melpart, e);
        return (p >= 1 && p <= nusrpart && element_record_read(iw_at(meltyp, e))) ? p : 0;
    };
    for (std::int64_t e = 1; e <= nel; ++e)
        if (const std::int64_t p = part_of(e)) ++start[static_cast<std::size_t>(p + 1)];
    for (std::int64_t p = 1; p <= nusrpart; ++p)
        start[static_cast<std::size_t>(p + 1)] += start[static_cast<std::size_t>(p)];
    std::vector<std::int64_t> next(start.begin(), start.end());
    for (std::int64_t e = 1; e <= nel; ++e)
        if (const std::int64_t p = part_of(e))
            iw_at(ids, ++next[static_cast<std::size_t>(p)]) = iw_at(melex, e);
    for (std::int64_t p = 1; p <= nusrpart; ++p) {
        const std::int64_t first = start[static_cast<std::size_t>(p)];
        const std::int64_t n = start[static_cast<std::size_t>(p + 1)] - first;
        if (n == 0) continue;
        const auto part = ids.subspan(static_cast<std::size_t>(first), static_cast<std::size_t>(n));
        std::sort(part.begin(), part.end());
        qor::heading(lunit, "'             PartID    ListType   ElemID ..... ");
        r.clear();
        r.text(" PartElem ").i(info(p, 10), 9).text("      Elem  ");
        id_lines(r, ConstIntArray(ids).subspan(static_cast<std::size_t>(first)), n, 10, 6);
        if (!qor::put(r, lunit, "PartElem", info(p, 10), "KWrPart", ierr)) return;
    }
}

}  // namespace korvane
