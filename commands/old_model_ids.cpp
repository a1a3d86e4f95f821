#include "commands/old_model_ids.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/file_open.h"
#include "datastore/file_question.h"
#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "workers/id_mapping.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "MAPOLD";
constexpr std::int64_t kDefaultOffset = 1000000;
constexpr double kDefaultTolerance = 1.0e-5;
// A count on the print file and the terminal.
void count_line(int lpu, std::string_view text, std::int64_t n) {
    const std::string line = std::string(text) + fmt::int_field(n, 5);
    unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

void both(int lpu, const std::string& line) {
    unit_write_line(lpu, line);
    unit_write_line(kTerminalOut, line);
}

// What the mapping found, on the print file and the terminal; a warning
// when nothing matched, since every id is then shifted.
void tell_matches(const IdMapCounts& found, std::int64_t nnp, std::int64_t nel, std::int64_t nnold,
                  std::int64_t ioff, double tol, const std::string& old_name, int lpu) {
    both(lpu, "");
    both(lpu, " CHG_IDS nodes    that took an old id :" + fmt::int_field(found.nodes_matched, 10) + " of" +
                  fmt::int_field(nnp, 10));
    both(lpu, " CHG_IDS elements that took an old id :" + fmt::int_field(found.elements_matched, 10) + " of" +
                  fmt::int_field(nel, 10));
    if (found.nodes_matched + found.elements_matched > 0 || nnp + nel == 0) return;
    tell_warning("CHG_IDS matched nothing in the old model " + old_name +
                     (nnold == 0 ? std::string(", which holds no node")
                                 : ": no node lies within " + shortest_number(tol) + " of one of its " +
                                       std::to_string(nnold) + " nodes") +
                     "; every node and element id is shifted by " + std::to_string(ioff),
                 lpu);
}

}  // namespace

void MAPOLD(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    std::optional<StoredRecord> record;
    walk_records(RecordId("CHG_IDS"), mfirst, mlast, recs, [&](const StoredRecord& r) {
        record = r;
        return false;
    });
    if (!record || record->n() == 0 || record->i64(1) != 0) return;
    const std::int64_t ioff = record->has(2) ? record->i64(2) : kDefaultOffset;
    const double tol = record->has(3) ? record->v(3) : kDefaultTolerance;

    std::string old_name;
    switch (ask_file({.prompt = "Give old model (complete file name)    :  ",
                      .refused = " Nonexisting file :",
                      .unit = kOldModelUnit,
                      .blank = BlankAnswer::EndsTold},
                     lpu, old_name)) {
        case AskedFile::Opened: break;
        case AskedFile::NotGiven:
            both(lpu, "");
            both(lpu, "   CHG_IDS: no old model was named at the terminal");
            return fail_set(lpu, kRoutine, ierr);
        case AskedFile::Refused: return fail_set(lpu, kRoutine, ierr);
    }
    const auto failed = [&] {
        unit_close(kOldModelUnit);
        fail_set(lpu, kRoutine, ierr);
    };
    int st = 0;
    std::int64_t nnold = 0, neold = 0;
    INPQUADSHEL(kOldModelUnit, nnold, neold, lpu, st);
    if (st != 0) return failed();

    const Model m(iw, lpu, st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    if (!m.ok()) return failed();
    both(lpu, "");
    both(lpu, "");
    count_line(lpu, " Number of nodes in old model : ", nnold);
    count_line(lpu, " Number of elem  in old model : ", neold);
    both(lpu, "");
    both(lpu, "");
    count_line(lpu, " Number of nodes in new model : ", nnp);
    count_line(lpu, " Number of elem  in new model : ", nel);

    // The new ids, then the old model, in scratch.
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, 1 + nnp + nel + nnold + 6 * neold);
    const RealView tscra = scratch.book(arr::TSCRA, std::max<std::int64_t>(3 * nnold, 1));
    IdMapModel a;
    a.nnp = nnp;
    a.nel = nel;
    a.mnpex = m.writable(arr::MNPEX);
    a.melex = m.writable(arr::MELEX);
    a.mnpc = m.array(arr::MNPC);
    a.mpmnpc = m.array(arr::MPMNPC);
    a.tcoord = m.array(arr::TCOORD);
    if (!m.ok()) return failed();
    if (ssize_of(a.mnpex) < nnp || ssize_of(a.melex) < nel || ssize_of(a.mpmnpc) < nel + 1 ||
        a.tcoord.size() < 3 * nnp || (nel > 0 && ssize_of(a.mnpc) < iw_at(a.mpmnpc, nel + 1) - 1))
        return failed();
    std::size_t at = 0;
    const auto take = [&](std::int64_t n) {
        const IntArray part = mscra.subspan(at, static_cast<std::size_t>(n));
        at += static_cast<std::size_t>(n);
        return part;
    };
    const IntArray newnid = take(nnp);
    const IntArray neweid = take(nel);
    const IntArray oldnid = take(nnold);
    const IntArray oldeid = take(neold);
    const IntArray oldptr = take(neold + 1);
    const IntArray oldnodes = take(4 * neold);
    INPBEAM(kOldModelUnit, {nnold, neold, oldnid, tscra, oldeid, oldptr, oldnodes}, lpu, st);
    if (st != 0) return failed();
    unit_close(kOldModelUnit);

    a.nnold = nnold;
    a.neold = neold;
    a.oldnid = oldnid;
    a.oldeid = oldeid;
    a.oldptr = oldptr;
    a.oldnodes = oldnodes;
    a.oldxyz = tscra;
    IdMapCounts found;
    CHIDMAP(tol, ioff, a, newnid, neweid, found, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    tell_matches(found, nnp, nel, nnold, ioff, tol, old_name, lpu);
    scratch.release();
    if (!m.ok()) fail_set(lpu, kRoutine, ierr);
}

void old_model_ids_step(StepContext& c, int& st) { MAPOLD(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

}  // namespace korvane
