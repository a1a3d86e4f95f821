/*
 * Carries out the MEMBER records in two stages. Pro_MembImp walks the records, turns each id list
 * into elements, writes the chosen value into MELIMP and collects the group numbers of kind 5
 * records in MEMBIMP. The step then hands both arrays, with the model's writable coordinate
 * arrays, to apply_member_imperfections, so the records must be finished without error first. The
 * two stages share one scratch array, which is cleared between them. A separate routine only warns
 * when no MEMBIMP entries are counted.
 */
#include "commands/member_imperfection_records.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "commands/group_id_index.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "workers/member_imperfections.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_MembImp";
constexpr std::string_view kName = "MEMBER";
constexpr std::int64_t kLtb = -2;
constexpr std::int64_t kGroupIds = 5;

// A kind that does not fit an int becomes 0 instead of wrapping, so 4294967301 is not mistaken for
// kind 5.
int list_kind(std::int64_t kind) {
    return kind >= INT32_MIN && kind <= INT32_MAX ? static_cast<int>(kind) : 0;
}

// Whether every selected element is an I/H profile.
bool all_i_profiles(const MemberRecordModel& m, ConstIntArray list, std::int64_t nsel) {
    // An element number outside MELGEO or a geometry number outside MGETYP counts as not an I/H
    // profile. An empty selection (nsel = 0) passes.
    for (std::int64_t k = 1; k <= nsel; ++k) {
        const std::int64_t e = iw_at(list, k);
        const std::int64_t g = e >= 1 && e <= ssize_of(m.ids.melgeo) ? iw_at(m.ids.melgeo, e) : 0;
        if (g < 1 || g > ssize_of(m.mgetyp) || iw_at(m.mgetyp, g) != geo::kIProfile) return false;
    }
    return true;
}

}  // namespace

void Pro_MembImp(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MemberRecordModel& m, IntArray list,
                 int lpu, int& ierr) {
    constexpr RecordId kId("MEMBER");
    std::int64_t used = 0;  // MEMBIMP entries filled
    // Built at the first kind 5 record that has an id to store, then reused by the later records.
    std::optional<GroupIdIndex> groups;
    // The smaller of the announced count and the real length, so that neither a large NMEMBIMP nor
    // a short array lets the filling run past the end.
    const std::int64_t room = std::min(m.nmembimp, ssize_of(m.membimp));
    walk_records(kId, mfirst, mlast, recs, [&](const StoredRecord& r) {
        // Tested before the first value, so a short record is an error even if its first value
        // would have had it passed over.
        if (r.n() < 4) {
            read_failure(kRoutine, kName, "   Too few parameters given      : ", r.n(), lpu, ierr);
            return false;
        }
        if (r.i64(1) != 1) {
            tell_warning(
                "MEMBER record " + record_text(kName, r) + " passed over: only records of first value 1 are read", lpu);
            return true;
        }
        const std::int64_t kind = r.i64(3);
        std::int64_t nsel = 0;
        int st = 0;
        // The ids start at the fourth value, which lies at pos() + 5, and there are n - 3 of them:
        // a record of 6 values lists 3 ids.
        Pro_IDs2Elm({recs, r.pos() + 5, r.n() - 3}, list_kind(kind), kName, m.ids, list, nsel, lpu, st);
        if (st != 0) {
            fail_set(lpu, kRoutine, ierr);
            return false;
        }
        const std::int64_t v2 = r.i64(2);
        // Stays 0 when v2 is 0 or a negative number other than -2; writing that 0 is what clears
        // an assignment.
        Word value = 0;
        if (v2 > 0) {
            // A number too large for a word skips the lookup and takes the same path as one that
            // is not found.
            const std::int64_t i = v2 <= INT32_MAX ? LOCINT(static_cast<Word>(v2), m.meximp, m.nimpg) : 0;
            if (i == 0) {
                read_failure(kRoutine, kName, "   Nonexisiting  IMP  ID number : ", v2, lpu, ierr);
                return false;
            }
            value = static_cast<Word>(i);
        } else if (v2 == kLtb) {
            if (kind != kGroupIds) {
                quote_failure(kRoutine, kName, "   Illegal ID List Type for LTB          : ", kind, lpu, ierr);
                return false;
            }
            // Tested before MELIMP is touched, so a refused LTB record leaves its elements as they
            // were.
            if (!all_i_profiles(m, list, nsel)) {
                fail(lpu, kRoutine, ierr);
                quote_head(lpu, kName);
                std::string line = "   Non-IProfiles in LTB group.";
                // Pads the 30 characters of the text with 13 blanks to a width of 43.
                line.resize(43, ' ');
                text_line(lpu, line);
                ierr = -1;
                return false;
            }
            value = static_cast<Word>(kLtb);
        }
        // Records are handled in walking order, so for an element selected twice the later value
        // replaces the earlier one.
        for (std::int64_t k = 1; k <= nsel; ++k) {
            const std::int64_t e = iw_at(list, k);
            if (e >= 1 && e <= ssize_of(m.melimp)) iw_at(m.melimp, e) = value;
        }
        if (kind != kGroupIds) return true;
        for (std::int64_t k = 4; k <= r.n(); ++k) {
            // The count runs on across records: with room for 3, two records of 2 ids each fail at
            // the second id of the second record.
            if (used >= room) {
                fail_set(lpu, kRoutine, ierr);
                return false;
            }
            const std::int64_t id = r.i64(k);
            if (!groups) groups.emplace(m.ids.groups.mpmgrp, m.ids.groups.mmgrup, m.ids.groups.nelgrp);
            const std::int64_t g = groups->find(id);
            iw_at(m.membimp, ++used) = static_cast<Word>(g);
        }
        return true;
    });
}

// The record count serves the message alone; the decision rests on the MEMBIMP count, and nothing
// in the model is changed.
void member_records_passed_over(StepContext& c, int& st) {
    const ModelReader m = c.model(st);
    const std::int64_t groups = m.count(prm::nMembImp);
    const std::int64_t records = c.count("MEMBER", st);
    if (!m.ok() || groups > 0) return;
    tell_warning("MEMBER records passed over: " + std::to_string(records) +
                     " given, and none lists element groups (kind 5); the member imperfections are made for groups",
                 c.lpu);
}

void member_imperfections_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    MemberRecordModel r;
    r.nimpg = std::max<std::int64_t>(m.count(prm::NIMPG), 0);
    r.nmembimp = std::max<std::int64_t>(m.count(prm::nMembImp), 0);
    Scratch scratch(m);
    // Used twice: first for the selected elements, then as NNP integers for the nodes. The minimum
    // of 1 avoids booking an empty array for an empty model.
    const IntArray mscra = scratch.book(arr::MSCRA, std::max<std::int64_t>(nnp + nel, 1));
    r.ids = id_list_tables(m, nel);
    r.meximp = m.array(arr::MEXIMP);
    r.mgetyp = m.array(arr::MGETYP);
    r.melimp = m.writable(arr::MELIMP);
    r.membimp = m.writable(arr::MEMBIMP);
    if (!m.ok()) return;
    Pro_MembImp(c.recs, c.mfirst, c.mlast, r, mscra, c.lpu, st);
    if (st != 0) return;

    MemberImperfectionModel a;
    a.nel = nel;
    a.nnp = nnp;
    a.nelgrp = r.ids.groups.nelgrp;
    a.nimpg = r.nimpg;
    a.nmembimp = r.nmembimp;
    a.mpmegr = r.ids.groups.mpmegr;
    a.megr = r.ids.groups.megr;
    a.mpmgrp = r.ids.groups.mpmgrp;
    a.mmgrup = r.ids.groups.mmgrup;
    a.melimp = r.melimp;
    a.membimp = r.membimp;
    a.mnpc = m.array(arr::MNPC);
    a.mpmnpc = m.array(arr::MPMNPC);
    a.melloc = m.array(arr::MELLOC);
    a.melecc = m.array(arr::MELECC);
    a.mimpty = m.array(arr::MIMPTY);
    a.tcoord = m.writable(arr::TCOORD);
    a.zloc = m.writable(arr::ZLOC);
    a.ecc = m.writable(arr::ECC);
    a.timper = m.writable(arr::TIMPER);
    if (!m.ok()) return;
    // Three coordinates per node and NEL + 1 entries of MPMNPC must be there before the worker
    // runs; otherwise the step fails without printing a line here.
    if (ssize_of(mscra) < nnp || a.tcoord.size() < 3 * nnp || ssize_of(a.mpmnpc) < nel + 1) {
        --st;
        return;
    }
    // Pro_MembImp left element numbers in this scratch, so the node part is zeroed before the
    // worker receives it.
    std::fill_n(mscra.begin(), nnp, Word{0});
    apply_member_imperfections(a, mscra, c.lpu, st);
    if (!m.ok()) return;
    scratch.release();
}

}  // namespace korvane
