#include "commands/zevaver_journal.h"

#include <algorithm>
#include <limits>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/record_store.h"
#include "records/record_values.h"
#include "records/stored_record.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROMKP";

std::string rule(int dashes) { return "% " + std::string(static_cast<std::size_t>(dashes), '-'); }

// A line of the closing block: blank padded to 55 characters.
std::string padded(std::string s) {
    if (s.size() < 55) s.resize(55, ' ');
    return s;
}

std::string two_digits(int v) {
    std::string s = fmt::int_field(v, 2, 2);
    return s;
}

}  // namespace

void PTUTRA(Word joint, const JointMembers& members, const JointModel& jm, Axes& c, int lpu, int& ierr) {
    const auto failed = [&] { fail_set(lpu, "PTUTRA", ierr); };
    Word n1 = 0, n2 = 0;
    if (!jm.end_nodes(members.chords[0], n1, n2) || (n1 != joint && n2 != joint)) return failed();
    const Word far = n1 == joint ? n2 : n1;
    if (!jm.valid_node(far) || members.braces.empty()) return failed();
    Point near{}, brace_far{};
    if (!joint_first_ends(jm, members.braces[0], joint, Point{0.0, 0.0, 0.0}, near, brace_far, lpu)) return failed();
    Axes t{};
    if (!local_axes(jm.coords(joint), jm.coords(far), brace_far, t, lpu)) return failed();
    // Element (i, j) of a matrix stored by columns.
    const auto at = [](std::size_t i, std::size_t j) { return (j - 1) * 3 + (i - 1); };
    for (std::size_t j = 1; j <= 3; ++j) {
        c[at(1, j)] = t[at(3, j)];
        c[at(2, j)] = -t[at(2, j)];
        c[at(3, j)] = t[at(1, j)];
    }
}

void PTUGEO(Word joint, const JointMembers& members, const Axes& c, const JointModel& jm, JournalJoint& out,
            int lpu, int& ierr) {
    out = JournalJoint{};
    out.joint_id = jm.node_id(joint);
    out.chord_ids = {jm.element_id(members.chords[0]), jm.element_id(members.chords[1])};
    const auto chord = jm.pipe(members.chords[0]);
    out.d = chord ? chord->d : 0.0;
    out.t = chord ? chord->t : 0.0;
    const Point origin = jm.coords(joint);
    for (const Word b : members.braces) {
        Point a{}, f{};
        if (!joint_first_ends(jm, b, joint, origin, a, f, lpu)) return fail_set(lpu, "PTUGEO", ierr);
        const auto s = jm.pipe(b);
        out.brace_ids.push_back(jm.element_id(b));
        out.db.push_back(s ? s->d : 0.0);
        out.tb.push_back(s ? s->t : 0.0);
        out.a.push_back(to_local(c, a));
        out.b.push_back(to_local(c, f));
    }
}

void PTKWRI(const JournalJoint& j, std::string_view date, std::string_view time, int unit) {
    const auto line = [unit](std::string_view s) { unit_write_line(unit, s); };
    line("%");
    line(rule(60));
    line("%    Input to ZEVAVER for");
    line("%");
    fmt::LineBuilder().text("%          * Joint Number           : ").i(j.joint_id, 9).write(unit);
    fmt::LineBuilder().text("%          * Chord 1 Element        : ").i(j.chord_ids[0], 9).write(unit);
    fmt::LineBuilder().text("%          * Chord 2 Element        : ").i(j.chord_ids[1], 9).write(unit);
    line("%");
    fmt::LineBuilder().text("% -  GENERATED  by   K o r v a n e  :").x(6).text(date).x(3).text(time).write(unit);
    line(rule(60));
    line("%");
    line("%");
    line("%");
    fmt::LineBuilder().text("%  Create Cord Based on Element:").i(j.chord_ids[0], 10).write(unit);
    line("%");
    fmt::LineBuilder()
        .text("CREATE CHORD SHAPE  ")
        .f(j.d, 12, 4)
        .f(j.t, 12, 4)
        .f(2.0 * j.d, 12, 4)
        .f(2.0 * j.d, 12, 4)
        .write(unit);
    line("POSITION 0.0 0.0 0.0 0.0 0.0 1.0 1.0 0.0 0.0");
    line("GRADING    8");
    line("END");
    line("%");
    const double dmax = j.db.empty() ? 0.0 : *std::max_element(j.db.begin(), j.db.end());
    for (std::size_t k = 0; k < j.brace_ids.size(); ++k) {
        line("%");
        line(rule(53));
        fmt::LineBuilder()
            .text("%  Create Brace no")
            .i(static_cast<std::int64_t>(k + 1), 3)
            .text(" based on Element:")
            .i(j.brace_ids[k], 10)
            .write(unit);
        line(rule(53));
        line("%");
        fmt::LineBuilder()
            .text("CREATE BRACE SHAPE  ")
            .f(j.db[k], 12, 4)
            .f(j.tb[k], 12, 4)
            .f(3.0 * dmax, 12, 4)
            .text(" NO-CONE ")
            .write(unit);
        // A wall thicker than 1.0 means a model in millimetres.
        const bool millimetres = j.tb[k] > 1.0;
        const Point& a = j.a[k];
        const Point& b = j.b[k];
        double s = b[2] > a[2] ? -10.0 : 10.0;
        if (millimetres) s *= 100.0;
        const Point mid{b[0] / 2.0, b[1] / 2.0, (b[2] + s) / 2.0};
        fmt::LineBuilder position;
        position.text("POSITION");
        for (const Point* p : {&a, &b, &mid})
            for (const double v : *p) position.f(v, 8, millimetres ? 1 : 3);
        position.write(unit);
        line("GRADING   16  8");
        line("END");
        line("%");
    }
    const std::string gap(41, ' ');
    line("%");
    for (const std::string& s :
         {rule(53), std::string("%  Create Mesh, Material, Assembly and Write :"), rule(53), std::string("%"),
          "%" + gap + "- Mesh", std::string("CREATE MESH ALL"), "%" + gap + "- Material",
          std::string("CREATE  MATERIAL 1 LIN-ELAST 210000.0 0.3 END"), "%" + gap + "- Connect:",
          std::string("CONNECT MATERIAL 1 ALL"), "%" + gap + "- Dummy Load:",
          "%" + std::string(21, ' ') + "Fx  Fy  Axial  Mx  My  Torsion",
          std::string("CREATE LOAD 1 BRACE 1 0.0 0.0 1000.0 0.0 0.0  0.0"), std::string("END"), std::string("END"),
          "%" + gap + "- Assembly", std::string("CREATE ASSEMBLY 1001 ALL"), "%" + gap + "- Write",
          std::string("WRITE ALL")})
        line(padded(s));
    line("%");
    line("%");
}

void PROMKP(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const JointModel jm = read_joint_model(m);
    if (!m.ok()) return fail_old_spaced(lpu, kRoutine, ierr);
    const auto bad_node = [&](std::string_view what, std::int64_t v) {
        fail_old_spaced(lpu, kRoutine, ierr);
        tell_lines({"", "", "   Error during processing of *MKPRETUB* input ", detail_text(what, v)}, lpu);
    };

    // The nodes of every record, in record order.
    int id = 0;
    int istat = 0;
    GTIDEN(RecordId("MKPRETUB").name(), id, 0, istat);
    if (istat != 0 || id <= 0) return fail_old_spaced(lpu, kRoutine, ierr);
    const IdPositionIndex nodes(jm.mnpex, jm.nnp);
    std::vector<Word> listed;
    for (std::int64_t p = 0;;) {
        NXTREC(id, mfirst, mlast, recs, p);
        if (p <= 0) break;
        const std::int64_t n = record_count(recs, p);
        if (n < 1) {
            fail_old_spaced(lpu, kRoutine, ierr);
            tell_refused("MKPRETUB", StoredRecord(recs, p), {"No node given: the record lists the joint nodes"}, lpu);
            return;
        }
        for (std::int64_t k = 1; k <= n; ++k) {
            const std::int64_t v = record_int64(recs[p + 1 + k]);
            if (v <= 0) return bad_node("   Illegal Node number specified: ", v);
            const std::int64_t i = v <= std::numeric_limits<Word>::max() ? nodes.find(static_cast<Word>(v)) : 0;
            if (i == 0) return bad_node("   Nonexistent Node number specified: ", v);
            listed.push_back(static_cast<Word>(i));
        }
    }

    // The date and time of the headings: dd-mm-yy and hh:mm:ss.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    DATTIM(year, month, day, hour, minute, second);
    const std::string date = two_digits(day) + "-" + two_digits(month) + "-" + two_digits(year % 100);
    const std::string time = two_digits(hour) + ":" + two_digits(minute) + ":" + two_digits(second);

    bool opened = false;
    const auto finish = [&](bool failed) {
        if (opened) unit_close(kJournalUnit);
        if (failed) fail_old_spaced(lpu, kRoutine, ierr);
    };
    for (const Word joint : listed) {
        JointMembers members;
        GTCHEL(joint, jm, members, lpu, st);
        Axes c{};
        if (st == 0) PTUTRA(joint, members, jm, c, lpu, st);
        JournalJoint j;
        if (st == 0) PTUGEO(joint, members, c, jm, j, lpu, st);
        if (st == 0 && !opened) {
            OPNSTA(kJournalFile, kJournalUnit, 0, st);
            opened = st == 0;
        }
        if (st != 0) return finish(true);
        PTKWRI(j, date, time, kJournalUnit);
    }
    finish(false);
}

void pretubes_step(StepContext& c, int& st) { PROMKP(c.iw, c.recs, c.mfirst, c.mlast, c.lpu, st); }

}  // namespace korvane
