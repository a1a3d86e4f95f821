#include "commands/skid_command.h"

#include <algorithm>
#include <string>
#include <vector>

#include "commands/generated_id_check.h"
#include "commands/input_errors.h"
#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "modelin/id_lists.h"
#include "modelout/qor_geometries.h"
#include "modelout/qor_materials.h"
#include "properties/refused_records.h"
#include "records/identifier_table.h"
#include "records/stored_record.h"
#include "workers/id_lookup.h"
#include "workers/skid_elements.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "Pro_MkSkid  ";
constexpr RecordId kSkid("MKSKID");
constexpr std::size_t kMaxRecords = 1000;

constexpr std::string_view kTooFew = "   Too few parameters specified          : ";
constexpr std::string_view kNoElem = "   Nonexisting  element number           : ";
constexpr std::string_view kNoNode = "   Nonexisting  node    number           : ";
constexpr std::string_view kDouble = "   Doubly Defined ID                     : ";
constexpr std::string_view kSmall = "   Too small ID. (min = 10,000)          : ";

Point3 point(ConstRealView tcoord, std::int64_t node) {
    return {tcoord[3 * (node - 1) + 1], tcoord[3 * (node - 1) + 2], tcoord[3 * (node - 1) + 3]};
}

void write_lines(GeneratedData& out) {
    for (const std::string& l : out.lines) unit_write_line(kSkidUnit, l);
    out.lines.clear();
}

// One run of the MKSKID command: the model's tables, the file of generated
// data (opened at the first record) and what the records have used so far.
struct SkidRun {
    SkidRun(StepContext& c_, int& st_) : c(c_), st(st_) {}

    StepContext& c;
    int& st;
    std::int64_t nnp = 0, nma = 0, nge = 0;
    std::int64_t mxmapr = 0, mxgepr = 0, igeoform = 0;
    IntArray scr;
    IdListTables t;
    ConstIntArray matyp, mgetyp;
    RealView tmapa, tcrgeo;
    SkidModel sm;
    const IdPositionIndex* nodes = nullptr;
    const IdPositionIndex* elements = nullptr;
    GeneratedData out;
    std::vector<std::int64_t> offsets, handled;
    StampMarks marks{0};
    bool opened = false;

    bool failed() {
        if (opened) unit_discard(kSkidUnit);
        return false;
    }
    bool no(std::string_view caption, std::int64_t value) {
        fail_message(c.lpu, kRoutine, st);
        quote_head(c.lpu, kSkid.name());
        detail_line(c.lpu, caption, value);
        st = -1;
        return failed();
    }
    bool routine_only() {
        fail_message(c.lpu, kRoutine, st);
        return failed();
    }
    // The routine line, then record R and what is wrong with it on the
    // print file and the terminal.
    bool refused(const StoredRecord& r, const std::string& why) {
        fail_message(c.lpu, kRoutine, st);
        tell_refused(kSkid.name(), r, {why}, c.lpu);
        return failed();
    }
    void comment(std::string_view text) {
        std::string s = "'";
        s.append(text);
        out.line("'");
        out.line(s);
    }
    void banner_i(std::string_view label, std::int64_t v) { comment(GenLine().text(label).i(v, 12).str()); }
    void banner_f(std::string_view label, double v) { comment(GenLine().text(label).f(v, 12, 3).str()); }
    void banner_e(std::string_view label, double v) { comment(GenLine().text(label).p(1).e(v, 12, 3).str()); }

    bool record(const StoredRecord& r);
    bool main_beams(const StoredRecord& r, SkidBeams& beams);
    bool open_file(std::int64_t kind);
    bool generate(const StoredRecord& r, std::int64_t kind, std::int64_t a, const SkidBeams& beams,
                  const std::array<Point3, 4>& ends, const std::vector<std::int64_t>& list);
};

// Kind 1: the barge and the skid main beam, their end points, materials and
// geometries.
bool SkidRun::main_beams(const StoredRecord& r, SkidBeams& beams) {
    std::array<Point3, 4> ends{};
    std::array<std::int64_t, 2> e{};
    for (int k = 0; k < 2; ++k) {
        e[static_cast<std::size_t>(k)] = find_id(*elements, r.i64(3 + k));
        if (e[static_cast<std::size_t>(k)] == 0) return no(kNoElem, r.i64(3 + k));
        const std::int64_t el = e[static_cast<std::size_t>(k)];
        const Word p = iw_at(sm.mpmnpc, el);
        if (iw_at(sm.mpmnpc, el + 1) - p < 2)
            return refused(r, "Element " + std::to_string(r.i64(3 + k)) +
                                  " has fewer than two nodes: the barge and skid main beams are beams");
        ends[static_cast<std::size_t>(2 * k)] = point(sm.tcoord, iw_at(sm.mnpc, p));
        ends[static_cast<std::size_t>(2 * k + 1)] = point(sm.tcoord, iw_at(sm.mnpc, p + 1));
    }
    beams.b1 = ends[0], beams.b2 = ends[1], beams.s1 = ends[2], beams.s2 = ends[3];
    const auto mat = [&](std::int64_t el) {
        const Word k = iw_at(t.melmat, el);
        return k >= 1 && k <= ssize_of(t.mexmat) ? std::int64_t{iw_at(t.mexmat, k)} : std::int64_t{0};
    };
    const auto geo = [&](std::int64_t el) {
        const Word k = iw_at(t.melgeo, el);
        return k >= 1 && k <= ssize_of(t.mexgeo) ? std::int64_t{iw_at(t.mexgeo, k)} : std::int64_t{0};
    };
    beams.barge_mat = mat(e[0]), beams.skid_mat = mat(e[1]);
    beams.barge_geo = geo(e[0]), beams.skid_geo = geo(e[1]);
    return true;
}

// The file of generated data, named at the terminal; when the first record
// is of kind 1 the model's materials and geometries go first.
bool SkidRun::open_file(std::int64_t kind) {
    unit_write_text(kTerminalOut, " File for generated FE-data       :  ");
    std::string answer;
    if (unit_read_line(kTerminalIn, answer) != 0) {
        answer.clear();
        unit_write_line(kTerminalOut, "");
    }
    const std::string_view name = trimmed(answer);
    end_run_at_stop_word(name);
    int ost = 0;
    if (name.empty() || name.size() > 256) ost = -1;
    else OPNSTA(name, kSkidUnit, 0, ost);
    if (ost != 0) {
        text_line(c.lpu, "   File: " + std::string(name));
        return routine_only();
    }
    opened = true;
    if (kind != 1) return true;
    int wst = 0;
    const IntArray ids = scr.first(static_cast<std::size_t>(std::max<std::int64_t>(nma, nge)));
    const IntArray ranks = scr.subspan(static_cast<std::size_t>(std::max<std::int64_t>(nma, nge)),
                                       static_cast<std::size_t>(std::max<std::int64_t>(nma, nge)));
    KWRMAT({nma, mxmapr, t.mexmat, matyp, tmapa}, ids.first(static_cast<std::size_t>(nma)),
           ranks.first(static_cast<std::size_t>(nma)), kSkidUnit, wst);
    if (wst == 0 && nge > 0) {
        iw_at(ids, 1) = static_cast<Word>(igeoform);
        KWRGEO({nge, mxgepr, t.mexgeo, mgetyp, tcrgeo}, ids.first(static_cast<std::size_t>(nge)),
               ranks.first(static_cast<std::size_t>(nge)), kSkidUnit, wst);
    }
    if (wst != 0) return routine_only();
    return true;
}

// The framed banner of one record and the data its generator writes.
bool SkidRun::generate(const StoredRecord& r, std::int64_t kind, std::int64_t a, const SkidBeams& beams,
                       const std::array<Point3, 4>& ends, const std::vector<std::int64_t>& list) {
    int gst = 0;
    if (kind == 1) {
        comment("  ==================================================");
        banner_i("   Barge Main Beam           :", r.i64(3));
        banner_i("   Skid  Main Beam           :", r.i64(4));
        banner_i("   Id Add                    :", a);
        banner_f("   Preferred Element Length  :", r.v(5));
        banner_e("   Fric Stiffness            :", r.v(6));
        banner_f("   Fric Coefficient          :", r.v(7));
        comment("  --------------------------------------------------");
        SKIDFR(beams, a, r.v(5), r.v(6), r.v(7), out, c.lpu, gst);
    } else if (kind == 2) {
        comment("  ==================================================");
        banner_i("   Barge Begin Node          :", r.i64(3));
        banner_i("   Barge End   Node          :", r.i64(4));
        banner_i("   Skid  Begin Node          :", r.i64(5));
        banner_i("   Skid  End   Node          :", r.i64(6));
        banner_i("   Id Add                    :", a);
        banner_e("   Fric Stiffness            :", r.v(7));
        banner_f("   Fric Coefficient          :", r.v(8));
        banner_f("   Tolerance Line - Node     :", r.v(9));
        comment("  --------------------------------------------------");
        skid_friction_on_model_nodes(a, sm, {ends[0], ends[1], ends[2], ends[3], r.v(9)}, r.v(7), r.v(8), out, c.lpu,
                                     gst);
    } else {
        const SkidContact contact{{r.v(6), r.v(7), r.v(8), r.v(9)}, r.i64(5), r.v(3), r.v(4)};
        SKIDCT(a, sm, contact, list, handled, marks, out, c.lpu, gst);
    }
    if (gst != 0) return routine_only();
    write_lines(out);
    return true;
}

// One MKSKID record: its data checked, the file opened at the first one,
// then its banner and generated data. False stops the walk.
bool SkidRun::record(const StoredRecord& r) {
    const std::int64_t kind = r.i64(1), n = r.n();
    if (kind < 1 || kind > 3)
        return refused(r, "Kind " + std::to_string(kind) +
                              " is none: 1 friction between two main beams, 2 between two node lines, 3 contact "
                              "elements");
    const std::int64_t least = kind == 1 ? 7 : kind == 2 ? 9 : 11;
    if (n < least) return no(kTooFew, n);
    SkidBeams beams;
    std::array<Point3, 4> ends{};
    std::vector<std::int64_t> list;
    if (kind == 1) {
        if (!main_beams(r, beams)) return false;
    } else if (kind == 2) {
        for (int k = 0; k < 4; ++k) {
            const std::int64_t p = find_id(*nodes, r.i64(3 + k));
            if (p == 0) return no(kNoNode, r.i64(3 + k));
            ends[static_cast<std::size_t>(k)] = point(sm.tcoord, p);
        }
    } else {
        const std::int64_t plane = r.i64(5);
        if (plane != 12 && plane != 13 && plane != 23)
            return refused(r, "Plane " + std::to_string(plane) +
                                  " (value 5) is none: 12, 13 or 23, the plane of the search boxes");
        std::int64_t nout = 0;
        int lst = 0;
        Pro_IDs2Elm({c.recs, r.pos() + 1 + 11, n - 10}, static_cast<int>(r.i64(10)), kSkid.name(), t, scr, nout,
                    c.lpu, lst);
        if (lst != 0) return routine_only();
        for (std::int64_t k = 1; k <= nout; ++k) list.push_back(iw_at(scr, k));
    }
    const std::int64_t a = r.i64(2);
    if (!r.i32(2)) {
        value_too_large(kRoutine, kSkid.name(), 8, r.v(2), c.lpu, st);
        return failed();
    }
    if (std::find(offsets.begin(), offsets.end(), a) != offsets.end()) return no(kDouble, a);
    if (a < 10000) return no(kSmall, a);
    if (offsets.size() == kMaxRecords)
        return refused(r, "A record beyond the " + std::to_string(kMaxRecords) + " that MKSKID takes");
    offsets.push_back(a);
    if (!opened && !open_file(kind)) return false;
    return generate(r, kind, a, beams, ends, list);
}

}  // namespace

void skids_step(StepContext& c, int& st) {
    const Model m = c.model(st);
    SkidRun run(c, st);
    const std::int64_t nnp = std::max<std::int64_t>(m.count(prm::NNP), 0);
    const std::int64_t nel = std::max<std::int64_t>(m.count(prm::NEL), 0);
    run.nnp = nnp;
    run.nma = std::max<std::int64_t>(m.count(prm::NMA), 0);
    run.nge = std::max<std::int64_t>(m.count(prm::NGE), 0);
    run.mxmapr = m.count(prm::MXMAPR);
    run.mxgepr = m.count(prm::MXGEPR);
    run.igeoform = m.count(prm::iGeoForm);
    Scratch scratch(m);
    run.scr = scratch.book(arr::MSCRA, std::max<std::int64_t>({nel, 2 * run.nma, 2 * run.nge, 1}));
    run.t = id_list_tables(m, nel);
    run.matyp = m.array(arr::MATYP), run.mgetyp = m.array(arr::MGETYP);
    run.tmapa = m.writable(arr::TMAPA), run.tcrgeo = m.writable(arr::TCRGEO);
    SkidModel& sm = run.sm;
    sm.nnp = nnp;
    sm.mnpex = m.array(arr::MNPEX);
    sm.mnpc = m.array(arr::MNPC);
    sm.mpmnpc = m.array(arr::MPMNPC);
    sm.tcoord = m.array(arr::TCOORD);
    if (!m.ok()) return;
    const IdListTables& t = run.t;
    if (nel > ssize_of(t.melex) || nel + 1 > ssize_of(sm.mpmnpc) || nnp > ssize_of(sm.mnpex) ||
        3 * nnp > sm.tcoord.size() || nel > ssize_of(t.melmat) || nel > ssize_of(t.melgeo)) {
        fail_message(c.lpu, kRoutine, st);
        return;
    }
    const IdPositionIndex nodes(sm.mnpex, nnp);
    const IdPositionIndex elements(t.melex, nel);
    run.nodes = &nodes;
    run.elements = &elements;
    run.marks = StampMarks(nnp);

    walk_records(kSkid, c.mfirst, c.mlast, c.recs, [&](const StoredRecord& r) { return run.record(r); });
    if (st != 0) return;
    if (run.opened) {
        if (!generated_ids_fit(run.out, m, "Pro_MkSkid", kSkid.name(), c.lpu, st)) {
            unit_discard(kSkidUnit);
            return;
        }
        unit_write_line(kSkidUnit, "'  ----------------- e o f ---------------------");
        unit_close(kSkidUnit);
    }
    scratch.release();
}

}  // namespace korvane
