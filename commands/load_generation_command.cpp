/*
 * Turns MAKELOAD records into structure-file text lines in OUT and leaves the model arrays alone.
 * Pro_MakeLoad walks the records once: types 1 and -1 only fill local state, types 2 and 3 append
 * node loads at once, and type 4 or 5 appends its loads and stops the walk. A second walk,
 * tell_unapplied, then names the records without effect, so it needs the flags and the record
 * number the first walk leaves. The hydrostatic lines come last, because the state they rest on is
 * complete only when the walk is over. A failure in the walk ends the command with IERR = -1.
 */
#include "commands/load_generation_command.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/step_table.h"
#include "datastore/file_open.h"
#include "datastore/file_question.h"
#include "datastore/fortran_format.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/record_values.h"
#include "records/stored_record.h"
#include "workers/hydrostatic.h"
#include "workers/load_generation.h"
#include "workers/time_history_loads.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_MakeLoad";
constexpr std::string_view kName = "MAKELOAD";
// Differs from kMakeLoadUnit (55), the unit of the generated-load file, so the table can be opened
// and closed without touching that one.
constexpr int kTableUnit = 56;

// The first internal number of every external id of IDS(1..N).
class IdIndex {
public:
    IdIndex(ConstIntArray ids, std::int64_t n) {
        // emplace leaves a key that is already there, so of duplicate ids the lowest internal
        // number wins.
        for (std::int64_t k = 1; k <= n; ++k) first_.emplace(iw_at(ids, k), k);
    }
    std::int64_t find(std::int64_t id) const {
        // The range test comes before the narrowing cast: without it an id such as 4294967297
        // would wrap to 1 and find the wrong node or element. 0 means not found, which is free for
        // that use because internal numbers start at 1.
        if (id < INT32_MIN || id > INT32_MAX) return 0;
        const auto it = first_.find(static_cast<Word>(id));
        return it == first_.end() ? 0 : it->second;
    }

private:
    std::unordered_map<Word, std::int64_t> first_;
};

void record_failure(std::string_view caption, std::int64_t value, int lpu, int& ierr) {
    quote_failure(kRoutine, kName, caption, value, lpu, ierr);
}

void terminal_count(std::string_view label, std::int64_t v) {
    fmt::LineBuilder().text(label).i(v, 10).write(kTerminalOut);
}

// The time-history loads of a type-5 record.
void time_history(const StoredRecord& r, const MakeLoadModel& m, const IdIndex& nodes, const IdIndex& elements,
                  std::vector<std::string>& out, int lpu, int& ierr) {
    const std::int64_t n = r.n();
    // The count n includes the type itself and the message leaves it out: a record "5 12" has n =
    // 2 and is reported with 1.
    if (n < 3) return record_failure("   Too few parameters specified          : ", n - 1, lpu, ierr);
    const std::int64_t node_id = r.i64(2);
    const std::int64_t inp = nodes.find(node_id);
    if (inp == 0) return record_failure("   Illegal Node    ID                    : ", node_id, lpu, ierr);
    const std::int64_t lc = r.i64(3);
    // The element is optional. With no fourth value, or one of 0 or less, iel stays 0 and no
    // lookup is made; only a positive id that is unknown fails the record.
    const std::int64_t elem_id = n >= 4 ? r.i64(4) : 0;
    std::int64_t iel = 0;
    if (elem_id > 0) {
        iel = elements.find(elem_id);
        if (iel == 0) return record_failure("   Illegal Element ID                    : ", elem_id, lpu, ierr);
    }
    // The signs are values 5 to 10. Ten values give nsign = 6, while eleven give 7 and are refused
    // here, before the loop below could write past the six slots of msign.
    const std::int64_t nsign = std::max<std::int64_t>(n - 4, 0);
    if (nsign > 6) return record_failure("   Too many parameters specified         : ", n, lpu, ierr);
    std::array<int, 6> msign = {1, 1, 1, 1, 1, 1};
    // Signs that are not given stay 1. The clamp keeps the number within an int and within the
    // five columns it is printed in, where -9999 just fits.
    for (std::int64_t k = 1; k <= nsign; ++k)
        msign[static_cast<std::size_t>(k - 1)] = static_cast<int>(std::clamp<std::int64_t>(r.i64(4 + k), -9999, 9999));
    terminal_count(" INPEX  ", node_id);
    terminal_count(" LCAse :", lc);
    terminal_count(" IELEX :", elem_id);
    terminal_count(" INP    ", inp);
    terminal_count(" IEL    ", iel);
    terminal_count(" nSign  ", nsign);
    fmt::LineBuilder signs;
    signs.text(" MSign  ");
    for (const int s : msign) signs.i(s, 5);
    signs.write(kTerminalOut);

    // For faults that quote no value of the record: the routine line and the status come first,
    // then the reason with the record it belongs to.
    const auto refuse = [&](const std::string& why) {
        fail_set(lpu, kRoutine, ierr);
        tell_refused(kName, r, {why}, lpu);
    };
    std::string table_name;
    switch (ask_file({.prompt = "   Give file with Time Hist Forces   : ",
                      .refused = "*** ERROR Opening File:",
                      .unit = kTableUnit},
                     lpu, table_name)) {
        case AskedFile::Opened: break;
        case AskedFile::NotGiven: return refuse("No file of time-history forces was given at the terminal");
        case AskedFile::Refused: return refuse("The file of time-history forces " + table_name + " cannot be opened");
    }
    std::int64_t nlin = 0, ncol = 0;
    std::vector<double> table;
    int st = 0;
    INP(kTableUnit, nlin, ncol, table, lpu, st);
    if (st == 0) INP8(kTableUnit, nlin, ncol, table, lpu, st);
    // The unit is closed before the status is looked at, so a table that cannot be read does not
    // leave it open.
    unit_close(kTableUnit);
    if (st != 0)
        return refuse("The file of time-history forces cannot be read: a line of more than 80 values, or more values "
                      "on a line than on the last one (which gives the columns)");
    terminal_count(" nLin   ", nlin);
    terminal_count(" nCol  :", ncol);
    // The values are counted in whole groups of six plus one more group. With 1000 nodes and 2000
    // lines of 7 values, 14000 / 6 gives 2333, so 6 * 2334 = 14004 is taken from 6000 + 7000000
    // and 6991996 is left. Below 0 the table is refused.
    const std::int64_t left = 6 * m.nnp + 7000000 - 6 * (nlin * ncol / 6 + 1);
    terminal_count(" NwScra:", left);
    if (left < 0)
        return refuse("The file of time-history forces holds " + std::to_string(nlin) + " lines of " +
                      std::to_string(ncol) + " values: more than the room for them");
    std::string why;
    // The table's shape goes in as columns first, then lines, the reverse of the order used in the
    // calls that read it. An empty reason after a failure means the lines are already printed, so
    // only the routine line is added.
    time_history_node_loads({m.nnp, m.nel, m.mnpex, m.melex, m.mnpc, m.mpmnpc, m.tcoord, m.melloc, m.zloc}, table,
                            {ncol, nlin, msign, lc, inp, iel}, out, lpu, st, &why);
    if (st != 0) {
        if (why.empty()) return fail_set(lpu, kRoutine, ierr);  // a record its fields cannot hold, named above
        refuse(why);
    }
}

// The end forces of a type-2 or type-3 record.
void expansion(const StoredRecord& r, int type, bool first, const MakeLoadModel& m, const IdIndex& elements,
               std::int64_t lc, std::vector<std::string>& out, int lpu, int& ierr) {
    // The values are type, load case, force and element id. The caller has checked that there are
    // four, so none is tested here.
    const double f = r.v(3);
    const std::int64_t elem_id = r.i64(4);
    const std::int64_t e = elements.find(elem_id);
    if (e == 0) return record_failure("   Illegal Element ID                    : ", elem_id, lpu, ierr);
    if (first) {
        out.emplace_back("' ---------------------------------------");
        out.emplace_back("' --   Expansion / Contraction forces  --");
        out.emplace_back("' ---------------------------------------");
        out.emplace_back("'");
    }
    double fend[12] = {};
    int st = 0;
    // One worker serves both types, and the sign tells them apart: with F = 250000, type 2 passes
    // -250000 and type 3 passes 250000. The heading below keeps F as given and names the direction
    // in words.
    axial_force_end_forces(type == 2 ? -f : f, e, m.mnpc, m.mpmnpc, m.tcoord, RealView(std::span<double>(fend)), lpu,
                           st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    std::string what = "(Elem";
    what += fmt::int_field(elem_id, 8);
    what += type == 2 ? ", Expand" : ", Contr.";
    what += fmt::fixed_field(f / 1000.0, 9, 2);
    what += "kN)";
    // The text is brought to exactly 40 characters, padded with blanks or cut. F is shown divided
    // by 1000, so 250000 reads 250.00kN.
    what.resize(std::max<std::size_t>(what.size(), 40), ' ');
    what.resize(40);
    std::string heading = "'           LC     Node    ";
    heading += what;
    // The lines are gathered here and join OUT only when both ends could be written, so a failing
    // record never leaves the load of one end without the other.
    std::vector<std::string> lines = {"", heading};
    // MPMNPC gives the position in MNPC where the element's node list starts; the two ends are the
    // entry there and the one after it.
    const std::int64_t first_node = iw_at(m.mnpc, iw_at(m.mpmnpc, e));
    const std::int64_t second_node = iw_at(m.mnpc, iw_at(m.mpmnpc, e) + 1);
    for (int end = 0; end < 2; ++end) {
        const std::int64_t node_id = iw_at(m.mnpex, end == 0 ? first_node : second_node);
        LoadRecordLine line;
        line.text(" NodeLoad").i(lc, 5).i(node_id, 9).x(2);
        // fend holds six values for each end, so the second end starts at index 6. Only the first
        // three of each six go into the record.
        for (int k = 0; k < 3; ++k) line.e(fend[6 * end + k], 11, 3);
        if (!put_load_line(line, lines, "NodeLoad", node_id, lpu)) return fail_set(lpu, kRoutine, ierr);
    }
    out.insert(out.end(), lines.begin(), lines.end());
}

// The records that make nothing, each named on the print file and the
// terminal rather than passed over in silence: with an expansion record
// (type 2 or 3) the hydrostatic ones (types 1 and -1); with a record that
// ends the command (type 4 or 5, the END-th) the hydrostatic ones and every
// record after it; and a record of a type that is none.
void tell_unapplied(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, bool expanded, std::int64_t end,
                    int lpu) {
    // k counts the records as the first walk did, so it can be compared with END, which is 0 when
    // no record ended the command.
    std::int64_t k = 0, end_type = 0;
    walk_records("MAKELOAD", mfirst, mlast, recs, [&](const StoredRecord& r) {
        ++k;
        const std::int64_t type = r.n() >= 1 ? r.i64(1) : 0;
        if (k == end) end_type = type;
        std::string why;
        const bool hydrostatic = type == 1 || type == -1;
        // This test comes first because a record after the ending one has no effect whatever its
        // type. For types 1, 4, 2 END is 2: record 1 is named as hydrostatic, record 2 is applied,
        // and record 3 is named as coming after the type-4 record. end_type is known by then,
        // since record END was passed earlier in the same walk.
        if (end > 0 && k > end) {
            why = "the type-" + std::to_string(end_type) + " record " + std::to_string(end) + " ends the command";
        } else if (end > 0 && hydrostatic) {
            why = "no hydrostatic pressures with a type-4 or type-5 record";
        } else if (expanded && hydrostatic) {
            why = "no hydrostatic pressures with a type-2 or type-3 record";
        } else if (type < -1 || type == 0 || type > 5) {
            why = "no MAKELOAD record is of this type (1, -1, 2, 3, 4 or 5)";
        } else {
            return true;
        }
        for (const int unit : {lpu, kTerminalOut})
            if (unit > 0)
                fmt::LineBuilder()
                    .text("   Warning: MAKELOAD record")
                    .i(k, 5)
                    .text(" (type")
                    .i(type, 3)
                    .text(") not applied: ")
                    .text(why)
                    .write(unit);
        return true;
    });
}

}  // namespace

void Pro_MakeLoad(RealView recs, ConstIntArray mfirst, ConstIntArray mlast, const MakeLoadModel& m,
                  std::vector<std::string>& out, int lpu, int& ierr) {
    const std::int64_t nel = std::max<std::int64_t>(m.nel, 0), nnp = std::max<std::int64_t>(m.nnp, 0);
    const auto size = [](ConstIntArray a) { return static_cast<std::int64_t>(a.size()); };
    // MPMNPC needs one entry more than there are elements, as the entry after the last element
    // closes its node list. The three coordinates of each node must be there too. A model that
    // falls short fails before any record is read.
    if (size(m.melex) < nel || size(m.meltyp) < nel || size(m.mpmnpc) < nel + 1 || size(m.mnpex) < nnp ||
        m.tcoord.size() < 3 * nnp)
        return fail_set(lpu, kRoutine, ierr);
    const IdIndex nodes(m.mnpex, nnp), elements(m.melex, nel);
    // The hydrostatic state of the command: the load case (shared by every
    // record that names one), the density, the surface level, the codes.
    std::vector<Word> icode(static_cast<std::size_t>(nel), 0);
    std::int64_t lc = 0;
    double rho = 0.0, zs = 0.0;
    bool expanded = false, ended = false;
    // Shared by all the record handlers below: each sets it and returns false, which ends the
    // walk.
    int st = 0;
    std::int64_t number = 0;  // of the record in the walk
    walk_records("MAKELOAD", mfirst, mlast, recs, [&](const StoredRecord& r) {
        const std::int64_t n = r.n();
        ++number;
        const auto too_few = [&](std::int64_t need) {
            if (n >= need) return false;
            record_failure("   Too few parameters specified          : ", n - 1, lpu, st);
            return true;
        };
        // Applies to every type, even one that is passed over later, so a record holding nothing
        // but its type fails the command.
        if (too_few(2)) return false;
        switch (r.i64(1)) {
            case 1:
                if (too_few(4)) return false;
                // Nothing is computed yet. A later type-1 record replaces all three values, and
                // since the pressures are made after the walk, it does not matter whether the type
                // -1 records stand before or after it.
                lc = r.i64(2);
                rho = r.v(3);
                zs = r.v(4);
                return true;
            case -1: {
                if (too_few(3)) return false;
                // A code that does not fit a Word becomes 0, which means no pressure.
                const Word code = r.i32(2).value_or(0);
                const int kind = static_cast<int>(std::clamp<std::int64_t>(r.i64(3), INT32_MIN, INT32_MAX));
                std::vector<Word> list(static_cast<std::size_t>(std::max<std::int64_t>(nel, 1)));
                std::int64_t nout = 0;
                int lst = 0;
                // The ids start at the record's fourth value, which stands at pos + 1 + 4, and n -
                // 3 of them follow. The record "-1 1 1 10 11" has n = 5 and passes the two ids 10
                // and 11; with three values the list is empty.
                Pro_IDs2Elm({recs, r.pos() + 1 + 4, n - 3}, kind, kName, m.ids, IntArray(list), nout, lpu, lst);
                if (lst != 0) {
                    fail_set(lpu, kRoutine, st);
                    return false;
                }
                for (std::int64_t k = 1; k <= nout; ++k) {
                    const std::int64_t e = list[static_cast<std::size_t>(k - 1)];
                    // A later record overwrites the code of an element listed before, so code 3
                    // can take an element out again after a wider list put it in.
                    if (e >= 1 && e <= nel) icode[static_cast<std::size_t>(e - 1)] = code;
                }
                return true;
            }
            case 2:
            case 3:
                if (too_few(4)) return false;
                lc = r.i64(2);
                // The banner is written for the first expansion or contraction record only, which
                // is why the flag is passed before it is set.
                expansion(r, static_cast<int>(r.i64(1)), !expanded, m, elements, lc, out, lpu, st);
                expanded = true;
                return st == 0;
            case 4: {
                if (too_few(4)) return false;
                lc = r.i64(2);
                if (r.i64(3) != 41) {
                    fail_set(lpu, kRoutine, st);
                    tell_refused(kName, r,
                                 {"Type 4 takes 41 as its third value (a pressure on the triangles of the two-node "
                                  "elements): " + shortest_number(r.v(3)) + " given"},
                                 lpu);
                    return false;
                }
                const double q = r.v(4);
                terminal_count(" LCase: ", lc);
                fmt::LineBuilder().text(" Press :").f(q, 10, 2).write(kTerminalOut);
                std::vector<Triangle> tri;
                int wst = 0;
                // The triangles must exist before their loads can be made, so the second worker
                // runs only if the first succeeds. Both report through wst, which adds one routine
                // line for this command.
                ELMNOD({nnp, nel, m.mnpc, m.mpmnpc, m.tcoord, m.mxelnp, m.mnelnp, m.melnp}, tri, lpu, wst);
                if (wst == 0) triangle_pressure_node_loads(tri, nnp, m.tcoord, q, lc, m.mnpex, out, lpu, wst);
                if (wst != 0) fail_set(lpu, kRoutine, st);
                ended = true;
                return false;
            }
            case 5:
                if (too_few(3)) return false;
                lc = r.i64(3);
                time_history(r, m, nodes, elements, out, lpu, st);
                ended = true;
                return false;
            default:
                return true;
        }
    });
    // After a failure the list of records without effect is not printed, since the walk may have
    // stopped at any record.
    if (st != 0) {
        ierr = -1;
        return;
    }
    // The walk stops at the ending record, so number is then that record's position; 0 says that
    // no record ended the command.
    tell_unapplied(recs, mfirst, mlast, expanded, ended ? number : 0, lpu);
    // Returns before both the hydrostatic part and the closing comment lines, so neither follows
    // the loads of a type-4 or type-5 record.
    if (ended) return;
    if (!expanded) {
        out.emplace_back("' ---------------------------------------");
        out.emplace_back("' --       HydroStatic Pressure        --");
        out.emplace_back("' ---------------------------------------");
        out.emplace_back("'");
        for (std::int64_t e = 1; e <= nel; ++e) {
            const Word code = icode[static_cast<std::size_t>(e - 1)];
            const Word type = iw_at(m.meltyp, e);
            if (code == 0 || code == 3 || (type != elt::kMembrane && type != elt::kQuadShell && type != elt::kTriShell)) continue;
            int hst = 0;
            const double p = HYDPRS(e, m.mnpc, m.mpmnpc, m.tcoord, {rho, code, zs, m.gravity}, lpu, hst);
            // Written as a negated comparison so that a pressure that is not a number is left out
            // as well as one near zero.
            if (!(std::fabs(p) > 1e-10)) continue;
            LoadRecordLine line;
            line.text(" ShelPress").i(lc, 10).text(" Cons   ").e(p, 12, 4).text(" Elem  ").i(iw_at(m.melex, e), 10);
            if (!put_load_line(line, out, "ShelPress", iw_at(m.melex, e), lpu)) return fail_set(lpu, kRoutine, ierr);
        }
    }
    out.emplace_back("'");
    out.emplace_back("' ---------- e o f ---------------");
}

}  // namespace korvane
