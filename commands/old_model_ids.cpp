#include "commands/old_model_ids.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "records/stored_record.h"
#include "workers/id_mapping.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "MAPOLD";
constexpr std::int64_t kDefaultOffset = 1000000;
constexpr double kDefaultTolerance = 1.0e-5;
// The longest file name taken from the answer.
constexpr std::size_t kNameLength = 256;

// Answers that end the run at the question, as the whole answer.
bool stop_word(std::string_view s) {
    for (const std::string_view w : {"stop", "STOP", "exit", "EXIT", "quit", "QUIT"})
        if (s == w) return true;
    return false;
}

// Asks for the old model until it opens on its unit. False when the answer
// is blank or the terminal has nothing more to answer (after the line that
// says so).
bool open_old_model() {
    for (;;) {
        unit_write_text(kTerminalOut, "Give old model (complete file name)    :  ");
        std::string answer;
        const bool ended = unit_read_line(kTerminalIn, answer) != 0;
        if (ended) {
            answer.clear();
            unit_write_line(kTerminalOut, "");
        }
        const std::string_view whole = trimmed(answer);
        if (stop_word(whole)) {
            std::string echo = " ";
            echo.append(whole);
            unit_write_line(kTerminalOut, echo);
            unit_flush_all();
            throw RunStop{0};
        }
        const std::string_view name = whole.substr(0, std::min(whole.size(), kNameLength));
        int st = 0;
        if (!name.empty()) {
            OPNSTA(name, kOldModelUnit, 1, st);
            if (st == 0) return true;
        }
        std::string line = " Nonexisting file :";
        line.append(name);
        unit_write_line(kTerminalOut, line);
        if (name.empty()) return false;
    }
}

void count_line(std::string_view text, std::int64_t n) { unit_write_line(kTerminalOut, std::string(text) + fmt::int_field(n, 5)); }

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

    if (!open_old_model()) return fail_set(lpu, kRoutine, ierr);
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
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, "");
    count_line(" Number of nodes in old model : ", nnold);
    count_line(" Number of elem  in old model : ", neold);
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, "");
    count_line(" Number of nodes in new model : ", nnp);
    count_line(" Number of elem  in new model : ", nel);

    // The new ids, then the old model, in scratch.
    Scratch scratch(m);
    const IntArray mscra = scratch.book(arr::MSCRA, 1 + nnp + nel + nnold + 6 * neold);
    const RealView tscra = scratch.book(arr::TSCRA, std::max<std::int64_t>(3 * nnold, 1));
    IdMapModel a;
    a.nnp = nnp;
    a.nel = nel;
    a.mnpex = m.array(arr::MNPEX);
    a.melex = m.array(arr::MELEX);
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
    const IntArray newnid = take(nnp), neweid = take(nel), oldnid = take(nnold), oldeid = take(neold),
                   oldptr = take(neold + 1), oldnodes = take(4 * neold);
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
    CHIDMAP(tol, ioff, a, newnid, neweid, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    scratch.release();
    if (!m.ok()) fail_set(lpu, kRoutine, ierr);
}

void old_model_ids_step(StepContext& c, int& st) { MAPOLD(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

}  // namespace korvane
