/*
 * Turns chosen beam elements into hinge springs, as directed by the HING2ELM records. One pass
 * over the records fills a HingeRecords with a flag and two table rows per element, plus the
 * stiffness curve and some settings; nothing in the model changes during that pass. Only when the
 * pass ends without error does the step walk the elements, hand each flagged beam with its table
 * rows to the conversion, and then bring counts, ids, loads and element lists into line. Tables
 * and flags are indexed by internal element number less one, so they are valid only for the
 * elements present at the start.
 */
#include "commands/hinge_elements.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "commands/generated_files.h"
#include "datastore/fortran_format.h"
#include "datastore/id_order.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "modelin/id_lists.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/element_lists.h"
#include "workers/hinge_springs.h"
#include "workers/model_growth.h"
#include "workers/table_relayout.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_Hin2Elm  ";  // the routine line has three blanks before ***
constexpr std::string_view kRecord = "HING2ELM";
// Words per degree of freedom in an element's row of table_b and table_a. Word 0 of a slot holds
// the number of values and the values follow, so 22 words take the 21 values a type 7 record may
// bring. Six slots are addressed, hence a row needs at least 132 words in table_b and 60 in
// table_a.
constexpr std::int64_t kSlotB = 22, kSlotA = 10;
constexpr std::int64_t kMaxPairs = 10000;
constexpr int kLoadsUnit = 55;

// The routine line, the quoted head and the detail lines.
void record_failure(int lpu, int& ierr, std::initializer_list<std::pair<std::string_view, std::int64_t>> details) {
    fail_set(lpu, kRoutine, ierr);
    quote_head(lpu, kRecord);
    for (const auto& [text, value] : details) detail_line(lpu, text, value);
}

}  // namespace

// Starts from cleared tables and defaults, then applies the records in order, so a later record
// overrides an earlier one for the same setting, flag or slot. The exception is the curve, which
// may be given once. Callers must test ierr before using h, since a refused record leaves it
// partly filled.
void Pro_Hin2Elm(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t nel, ConstIntArray melex,
                 std::int64_t iaddex, HingeRecords& h, int lpu, int& ierr) {
    // A negative count becomes 0 and the count never exceeds the id array, which the tables are
    // sized to match.
    nel = std::min(std::max<std::int64_t>(nel, 0), ssize_of(melex));
    const auto size = static_cast<std::size_t>(nel);
    h.flags.assign(size, 0);
    h.table_b.assign(size * kHingeDataWords, 0.0);
    h.table_a.assign(size * kHingeLoadWords, 0.0);
    h.curve.clear();
    h.hingestf = h.rlsstf = 0.0;
    // The model's own value holds unless a type 4 record replaces it.
    h.idadd = iaddex;
    // The flag value given to elements chosen from here on. Type 5 changes it for later type 1
    // records only: choose A, set 20, choose B leaves A with 10 and B with 20.
    Word model = 10;
    bool curve_given = false;
    const IdPositionIndex elements(melex, nel);
    // Gives the internal number of an element id, or 0 when there is none. The range is tested
    // before the cast, as a larger id would be narrowed to some other value and could match a
    // wrong element.
    const auto element = [&](std::int64_t id) {
        return id >= 1 && id <= std::numeric_limits<Word>::max() ? elements.find(static_cast<Word>(id)) : 0;
    };
    std::vector<Word> list;

    walk_records(RecordId("HING2ELM"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        switch (r.i64(1)) {
            case 1: {
                const std::int64_t sw = r.i64(2), kind = r.i64(3);
                // Every element is flagged here, beams or not; the step passes over the others by
                // their element type.
                if (kind == 4) {
                    std::fill(h.flags.begin(), h.flags.end(), model);
                    return true;
                }
                if (kind != 1) {
                    fail_set(lpu, kRoutine, ierr);
                    tell_refused(kRecord, r,
                                 {"List kind " + std::to_string(kind) + " is none: 1 element ids, 4 every beam"}, lpu);
                    return false;
                }
                // A positive switch chooses the listed elements, a negative one clears their
                // flags, and zero leaves them as they are, without the ids being looked up.
                const Word flag = sw > 0 ? model : 0;
                if (sw == 0) return true;
                const std::int64_t nids = std::max<std::int64_t>(n - 3, 0);
                list.assign(static_cast<std::size_t>(std::max(nids, nel)), 0);
                std::int64_t nout = 0;
                int st = 0;
                Pro_Elm2ElmNo(r.from(4), nids, kRecord, melex, nel, nout, IntArray(list), lpu, st);
                if (st != 0) {
                    fail_set(lpu, kRoutine, ierr);
                    return false;
                }
                // The list holds internal numbers counted from 1, the flags are counted from 0.
                for (std::int64_t k = 0; k < nout; ++k) h.flags[static_cast<std::size_t>(list[k] - 1)] = flag;
                return true;
            }
            case 3: h.hingestf = r.v(2); return true;
            case 4: h.idadd = r.i64(2); return true;
            // Limited before the cast so that the value fits a Word. A value of 0 makes later
            // choices count as not chosen, because flag 0 means that.
            case 5: model = static_cast<Word>(std::clamp<std::int64_t>(r.i64(2), -1000000, 1000000)); return true;
            case 6: h.rlsstf = r.v(2); return true;
            case 7:
            case 8: {
                // Both types share the layout of element id, degree of freedom, values; they
                // differ in the table filled, the slot length and the number of values allowed (2
                // to 21 for type 7, 3 or 4 for type 8). All checks come before the first write, so
                // a refused record leaves the tables untouched.
                const bool b = r.i64(1) == 7;
                const std::int64_t id = r.i64(2), dof = r.i64(3), nv = n - 3;
                const std::int64_t e = element(id);
                if (e == 0) {
                    record_failure(lpu, ierr, {{"   Nonexisting  element number           : ", id}});
                    return false;
                }
                if (dof < 1 || dof > 6) {
                    record_failure(lpu, ierr, {{"   Illegal Degree of freedom             : ", dof},
                                               {"   Specified for element                 : ", id}});
                    return false;
                }
                if (nv < (b ? 2 : 3)) {
                    record_failure(lpu, ierr, {{"   Too few parameters specified          : ", nv}});
                    return false;
                }
                if (nv > (b ? 21 : 4)) {
                    record_failure(lpu, ierr, {{"   Too many parameters specified         : ", nv}});
                    return false;
                }
                std::vector<double>& t = b ? h.table_b : h.table_a;
                const std::int64_t width = b ? kHingeDataWords : kHingeLoadWords, slot = b ? kSlotB : kSlotA;
                // Element row first, then the slot in it: element 2, degree of freedom 3 of type 7
                // starts 2 * 22 = 44 words into the second row.
                const auto at = static_cast<std::size_t>((e - 1) * width + (dof - 1) * slot);
                // A repeated record may have fewer values than the one before, so the whole slot
                // is cleared to leave none of the old ones behind.
                std::fill_n(t.begin() + static_cast<std::ptrdiff_t>(at), slot, 0.0);
                t[at] = static_cast<double>(nv);
                for (std::int64_t k = 1; k <= nv; ++k) t[at + static_cast<std::size_t>(k)] = r.v(3 + k);
                return true;
            }
            // Fills the element's row of table_b from its first word on, with no count added: the
            // record must carry the counts itself, at the slot starts type 7 would use. Words
            // beyond the given values keep what earlier records put there.
            case 9: {
                const std::int64_t id = r.i64(2), nv = n - 2;
                if (n < 3) {
                    record_failure(lpu, ierr, {{"   Too few parameters specified          : ", nv}});
                    return false;
                }
                const std::int64_t e = element(id);
                if (e == 0) {
                    record_failure(lpu, ierr, {{"   Nonexisting  element number           : ", id}});
                    return false;
                }
                // The row length is the limit, as one value more would land in the next element's
                // row.
                if (nv > kHingeDataWords) {
                    record_failure(lpu, ierr, {{"   Too many parameters specified         : ", nv}});
                    return false;
                }
                const auto at = static_cast<std::size_t>((e - 1) * kHingeDataWords);
                for (std::int64_t k = 1; k <= nv; ++k) h.table_b[at + static_cast<std::size_t>(k - 1)] = r.v(2 + k);
                return true;
            }
            case 10: {
                const std::int64_t nv = n - 2;
                if (nv < 3) {
                    record_failure(lpu, ierr, {{"   Too few parameters specified          : ", nv}});
                    return false;
                }
                // An odd last value is left out: 5 values after the factor give 2 pairs.
                const std::int64_t npairs = nv / 2;
                if (curve_given || npairs > kMaxPairs) {
                    fail_set(lpu, kRoutine, ierr);
                    tell_refused(kRecord, r,
                                 {curve_given ? std::string("A second curve: one type-10 record gives the curve")
                                              : std::to_string(npairs) + " pairs: the curve takes at most " +
                                                    std::to_string(kMaxPairs)},
                                 lpu);
                    return false;
                }
                curve_given = true;
                const double factor = r.v(2);
                // The factor scales the second number of each pair only: factor 1000 and pair 0.1,
                // 5 are stored as 0.1, 5000.
                for (std::int64_t k = 0; k < npairs; ++k) h.curve.emplace_back(r.v(3 + 2 * k), r.v(4 + 2 * k) * factor);
                return true;
            }
            default:
                fail_set(lpu, kRoutine, ierr);
                tell_refused(kRecord, r,
                             {"Type " + std::to_string(r.i64(1)) +
                              " is none: 1 beams chosen, 3 to 6 settings, 7 to 10 per-element data"},
                             lpu);
                return false;
        }
    });
    if (ierr != 0 || lpu <= 0) return;
    text_line(lpu, " -----   Processing Hin2Elm    -----");
    fmt::LineBuilder().text("      HingeStf   : ").p(1).e(h.hingestf, 12, 4).write(lpu);
    fmt::LineBuilder().text("      Release Stf: ").p(1).e(h.rlsstf, 12, 4).write(lpu);
    detail_line(lpu, "      Id Add     : ", h.idadd);
}

// Step 54, HING2ELM: the records, then every chosen beam present at the
// start converted (MOD_0110); the counts written back, colliding ids
// renumbered, the loads re-laid and the element lists rebuilt.
void hinge_elements_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    ModelCounts n = model_counts(m);
    const std::int64_t iaddex = m.count(prm::IADDEX);
    const ConstIntArray melex = m.array(arr::MELEX);
    if (!m.ok()) return;
    HingeRecords h;
    Pro_Hin2Elm(c.recs, c.mfirst, c.mlast, n.nel, melex, iaddex, h, c.lpu, st);
    if (st != 0) return;

    // MOD_0110.
    const auto failed = [&] { fail_message(c.lpu, "MOD_0110", st); };
    // The counts n are passed on to the conversion and may grow there. This copy bounds the loop,
    // so added elements are not visited and the flags and tables are not read past their end; the
    // relayout of the loads needs the old counts too.
    const ModelCounts before = n;
    {
        const GrowthArrays a = growth_arrays(m);
        if (!m.ok()) return failed();
        HingeSettings settings;
        settings.idadd = h.idadd;
        settings.hingstif = h.hingestf;
        settings.rlsstiff = h.rlsstf;
        settings.spring_type = 495;
        BearingIndex bearings(a, n.nma);
        const StiffnessPairs pairs(h.curve);
        // Shared by all conversions through the pointer in settings, so it must outlive the loop.
        ExpansionLoads loads;
        loads.path = result_prefix(m) + "_hin2elm_loads.fem";
        loads.unit = kLoadsUnit;
        settings.loads = &loads;
        int s = 0;
        for (std::int64_t e = 1; e <= before.nel; ++e) {
            const Word flag = h.flags[static_cast<std::size_t>(e - 1)];
            // Flag 0 means not chosen, and elements other than beams may carry a flag from a
            // record that chose all.
            if (flag == 0 || iw_at(a.meltyp, e) != elt::kBeam) continue;
            HingeBeam beam;
            beam.kind = flag;
            // Views of the element's own rows, not copies: h must not be resized while they are in
            // use. An element with no data records has rows of zeros.
            beam.hinge_data = std::span<const double>(h.table_b).subspan(
                static_cast<std::size_t>((e - 1) * kHingeDataWords), kHingeDataWords);
            beam.load_data = std::span<const double>(h.table_a).subspan(
                static_cast<std::size_t>((e - 1) * kHingeLoadWords), kHingeLoadWords);
            hinge_to_spring(e, settings, beam, n, a, bearings, pairs, c.lpu, s);
            if (s != 0) return failed();
        }
        // The unit is closed only if it was opened on the way, which the open mark tells.
        if (loads.open) unit_close(loads.unit);
        // The counts must be back in the model before the lists are rebuilt, since that call gets
        // only the work array and no counts.
        put_counts(m, a, n);
        if (!m.ok()) return failed();
        // Ids of new items that collide with ids of the model get new ones.
        renumber_repeated_ids(a, n, c.lpu, s);
        if (s != 0) return failed();
    }
    relayout_loads(m, before.nnp, before.nel, n.nnp, n.nel);
    if (!m.ok()) return failed();
    rebuild_element_lists(c.iw, c.lpu, st);
}

}  // namespace korvane
