#include "soil/pile_generation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/kernels.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/refused_records.h"
#include "records/stored_record.h"
#include "soil/inner_pile_chain.h"
#include "soil/monopile.h"
#include "soil/pile_model.h"
#include "soil/pile_nodes.h"
#include "soil/pile_options.h"
#include "soil/soil_input_print.h"
#include "soil/soil_profiles.h"
#include "soil/soil_springs.h"
#include "soil/spring_materials.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "PROPIL";
constexpr double kFill = 9.9e36;
constexpr double kDepthMark = -9876.0;

// The entries in use: those before the first zero id among the first
// COUNT + 1 entries of IDS (at most COUNT).
std::int64_t in_use(ConstIntArray ids, std::int64_t count) {
    const std::int64_t n = std::min<std::int64_t>(count, static_cast<std::int64_t>(ids.size()));
    for (std::int64_t i = 1; i <= n; ++i)
        if (iw_at(ids, i) == 0) return i - 1;
    return std::max<std::int64_t>(n, 0);
}

// The lines of a failing record: the routine line, the heading of the
// record and the record as read, then the detail lines the caller writes.
// The heading, the record and the details go to the terminal too, so that
// a user sees which record failed and why without the print file.
class RecordError {
public:
    RecordError(std::string_view ident, const StoredRecord& r, int lpu, int& ierr)
        : ident_(ident), record_(r), lpu_(lpu), ierr_(ierr) {}

    // The routine line, the heading and the record; false, for the caller
    // to return.
    bool head() const {
        fail_set(lpu_, kRoutine, ierr_);
        for (const int unit : {lpu_, static_cast<int>(kTerminalOut)}) {
            star_head(unit, ident_);
            text_line(unit, "   Record : " + record_text(ident_, record_));
        }
        return false;
    }
    // A detail line on the print file and the terminal.
    void line(std::string_view text) const {
        text_line(lpu_, text);
        text_line(kTerminalOut, text);
    }
    void value_line(std::string_view caption, std::int64_t value) const {
        detail_line(lpu_, caption, value);
        detail_line(kTerminalOut, caption, value);
    }
    bool detail(std::string_view caption, std::int64_t value) const {
        head();
        value_line(caption, value);
        return false;
    }
    bool too_few(std::int64_t n) const { return detail("   Too few parameters given      : ", n); }
    // A caption line, then "Pile number" and the item at fault.
    bool pile_item(std::string_view caption, std::int64_t pile, std::string_view item, std::int64_t value) const {
        head();
        line(caption);
        value_line("   Pile number                 : ", pile);
        value_line(item, value);
        return false;
    }

private:
    std::string_view ident_;
    const StoredRecord& record_;
    int lpu_;
    int& ierr_;
};

// The soil-profile column of profile id ID among the first N columns (the
// first), 0 when none.
std::int64_t profile_column(const SoilArrays& s, std::int64_t n, std::int64_t id) {
    for (std::int64_t j = 1; j <= n; ++j)
        if (nint64(s.soil_column(j)[soilda::kId]) == id) return j;
    return 0;
}

// The column of the diameter profile (PIL_DT or SOILSU) of id ID among the
// first N, 0 when none.
std::int64_t profile_of_id(RealView a, std::int64_t width, std::int64_t n, std::int64_t id) {
    for (std::int64_t j = 1; j <= n; ++j)
        if (nint64(column(a, width, j)[1]) == id) return j;
    return 0;
}

// Copies the record's values into column J of A (WIDTH values); false when
// the column or the record does not fit.
bool copy_record(const StoredRecord& r, RealView a, std::int64_t width, std::int64_t j, std::string_view array,
                 int lpu, int& ierr) {
    if (!has_column(a, width, j) || r.n() > width) {
        fail_set(lpu, kRoutine, ierr);
        no_room(array, r.n() > width ? width : a.size(), lpu, ierr);
        return false;
    }
    const RealView c = column(a, width, j);
    for (std::int64_t k = 1; k <= r.n(); ++k) c.set(k, r.v(k));
    return true;
}

// The record's value K as a 32-bit id, or the record error of a value
// beyond the integer range.
std::optional<Word> id_value(const StoredRecord& r, std::int64_t k, const RecordError& e) {
    const std::optional<Word> v = r.i32(k);
    if (!v) {
        e.head();
        e.line(fmt::LineBuilder().text("   Value outside the integer range       : ").i(r.i64(k), 20).lines().front());
    }
    return v;
}

struct Reader {
    RealView recs;
    ConstIntArray mfirst, mlast;
    PileModel& m;
    SoilArrays& s;
    PileTables& t;
    int lpu;
    int& ierr;
    std::int64_t ngeo = 0, ndt = 0, nsu = 0, nsoil = 0, npile = 0;

    template <class Fn>
    bool each(RecordId ident, Fn&& fn) {
        bool ok = true;
        walk_records(ident, mfirst, mlast, recs, [&](const StoredRecord& r) {
            ok = fn(r, RecordError(ident.name(), r, lpu, ierr));
            return ok;
        });
        return ok;
    }

    bool pile_geometries() {
        return each("PILEGEO", [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < 4) return e.too_few(r.n());
            if (r.v(1) == kDepthMark) return true;
            const std::int64_t id = r.i64(1);
            for (std::int64_t j = 1; j <= ngeo; ++j)
                if (nint64(s.geo_column(j)[pilgeo::kId]) == id)
                    return e.detail("   Identifier doubly defined    : ", id);
            const std::int64_t type = r.i64(pilgeo::kType);
            if (type < pilgeo::kSinglePipe || type > pilgeo::kMonopile)
                return e.detail("   Illegal Pile_Geo type         : ", type);
            if (!copy_record(r, s.pilgeo, s.mxpilg, ngeo + 1, "PILGEO", lpu, ierr)) return false;
            ++ngeo;
            if (type == pilgeo::kPipeBundle) {
                if (r.n() < 5) return e.too_few(r.n());
                if (r.n() < 2 * r.i64(pilgeo::kPipes) + 5) return e.too_few(r.n());
            } else if (type == pilgeo::kMonopile) {
                int st = 0;
                place_monopile_pipes(s.geo_column(ngeo), s.mxpilg, lpu, st);
                if (st != 0) {
                    fail_set(lpu, kRoutine, ierr);
                    return false;
                }
            }
            return true;
        });
    }

    // PILE_D-T (DT true) or SOILDIAM records.
    bool diameter_profiles(bool dt) {
        const RecordId ident = dt ? RecordId("PILE_D-T") : RecordId("SOILDIAM");
        RealView a = dt ? s.pil_dt : s.soilsu;
        std::int64_t& count = dt ? ndt : nsu;
        const std::int64_t room = dt ? s.npildt : s.nsoilsu;
        return each(ident, [&](const StoredRecord& r, const RecordError& e) {
            // A profile needs one whole row.
            if (r.n() < 6) return e.too_few(r.n());
            const std::int64_t id = r.i64(1);
            if (profile_of_id(a, s.mxpldt, count, id) != 0) return e.detail("   Identifier doubly defined    : ", id);
            bool geometry = false;
            for (std::int64_t j = 1; j <= ngeo && !geometry; ++j) geometry = nint64(s.geo_column(j)[pilgeo::kId]) == id;
            if (!geometry) return e.detail("   Nonexistent ID                : ", id);
            if (count + 1 > room) {
                fail_set(lpu, kRoutine, ierr);
                no_room(dt ? "PIL_DT" : "SOILSU", room, lpu, ierr);
                return false;
            }
            if (!copy_record(r, a, s.mxpldt, count + 1, dt ? "PIL_DT" : "SOILSU", lpu, ierr)) return false;
            ++count;
            const std::int64_t rows = (r.n() - 2) / 4;
            for (std::int64_t k = 1; k <= rows; ++k) {
                const double d = r.v(4 * k + 1), t = r.v(4 * k + 2);
                const bool bad = dt ? (d - 2.0 * t <= 1e-30 || d <= 1e-30 || t <= 0.0) : d <= 1e-30;
                if (!bad) continue;
                e.head();
                e.line("   Illegal pipe Data          ");
                e.value_line("   Pile_Geo   ID               : ", id);
                return false;
            }
            if (r.v(4 * rows) < r.v(3)) return true;
            e.head();
            e.line(fmt::LineBuilder()
                       .text(dt ? "   Illegal Data for pilegeo  :" : "   Illegal Data for Pile     :")
                       .i(id, 10)
                       .lines()
                       .front());
            e.line(fmt::LineBuilder().text("   First Z_coordinate        :").f(r.v(3), 12, 3).lines().front());
            e.line(fmt::LineBuilder().text("   Last  Z_coordinate        :").f(r.v(4 * rows), 12, 3).lines().front());
            e.line("   The Profile should be  defined from top->bottom.");
            e.line("   (Simiar to SoilChar)");
            return false;
        });
    }

    bool soil_profiles() {
        return each("SOILCHAR", [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < 8) return e.too_few(r.n());
            const std::int64_t type = r.i64(2);
            if (type < 1 || type > 2) return e.detail("   Illegal Soil Format Type      : ", type);
            const std::int64_t id = r.i64(1);
            if (profile_column(s, nsoil, id) != 0) return e.detail("   Soil Char is doubly defined   : ", id);
            if (!copy_record(r, s.soilda, s.mxsoil, nsoil + 1, "SOILDA", lpu, ierr)) return false;
            ++nsoil;
            int st = 0;
            Chk_SoilChar(s.mxsoil, s.soil_column(nsoil), lpu, st);
            if (st != 0) {
                fail_set(lpu, kRoutine, ierr);
                return false;
            }
            return true;
        });
    }

    bool soil_materials(bool api) {
        const RecordId ident = api ? RecordId("API_SOIL") : RecordId("DISCSOIL");
        return each(ident, [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < (api ? 9 : 5)) return e.too_few(r.n());
            const std::optional<Word> id = id_value(r, 1, e);
            if (!id) return false;
            if (m.material_ids.find(*id) != 0) return e.detail("   Material ID already in use    : ", *id);
            // A clay without strength gives no curve: refused here, naming
            // the value, rather than by the curve generator later.
            const std::int64_t soil = r.i64(2);
            if (api && (soil == 1 || soil == 2) && !(r.v(6) > 0.0)) {
                fail_set(lpu, kRoutine, ierr);
                tell_refused(ident.name(), r,
                             {"Soil type " + std::to_string(soil) + (soil == 1 ? " (soft clay)" : " (stiff clay)") +
                                  ": the undrained shear strength Su (value 6) is " + shortest_number(r.v(6)) +
                                  "; it must be above 0 (Pa)"},
                             lpu);
                return false;
            }
            if (r.n() - 1 > m.mxmapr) {
                fail_set(lpu, kRoutine, ierr);
                no_room("TMAPA", m.mxmapr, lpu, ierr);
                return false;
            }
            int st = 0;
            const std::int64_t mat = m.add_material(*id, api ? mat::kApiSoil : mat::kDiscSoil, st);
            if (mat == 0) {
                fail_set(lpu, kRoutine, ierr);
                return false;
            }
            for (std::int64_t k = 2; k <= r.n(); ++k) m.material(mat).set(k - 1, r.v(k));
            if (api) {
                std::vector<double> values(static_cast<std::size_t>(r.n()));
                for (std::int64_t k = 1; k <= r.n(); ++k) values[static_cast<std::size_t>(k - 1)] = r.v(k);
                tell_sand_values(values, lpu);
            }
            return true;
        });
    }

    bool pile_groups() {
        return each("PILGROUP", [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < 2) return e.too_few(r.n());
            const std::int64_t j = r.i64(1);
            if (j < 1 || j > 20) return e.detail("   Illegal PILGROUP value number : ", j);
            if (r.n() == 2) {
                for (std::int64_t c = 1; c <= s.nsoil; ++c) column(s.pilgrdat, 20, c).set(j, r.v(2));
                return true;
            }
            for (std::int64_t k = 3; k <= r.n(); ++k) {
                const std::int64_t c = profile_column(s, nsoil, r.i64(k));
                if (c == 0) return e.detail("   Illegal Soil ID             : ", r.i64(k));
                column(s.pilgrdat, 20, c).set(j, r.v(2));
            }
            return true;
        });
    }

    bool extra_soil_data() {
        return each("X_SOILDA", [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < 2) return e.too_few(r.n());
            const std::int64_t c = profile_column(s, nsoil, r.i64(1));
            if (c == 0) return e.detail("   Illegal Soil ID             : ", r.i64(1));
            if (r.n() - 1 > s.mxsoilxd) return e.detail("   Too many values given         : ", r.n() - 1);
            for (std::int64_t k = 2; k <= r.n(); ++k) column(s.x_soilda, s.mxsoilxd, c).set(k - 1, r.v(k));
            return true;
        });
    }

    bool piles() {
        const IdPositionIndex nodes(m.mnpex, m.nnp);
        const IdPositionIndex elements(m.melex, m.nel);
        const IdPositionIndex locals(m.mexloc, m.nlc);
        const IdPositionIndex imperfections(m.meximp, m.nimpg);
        std::unordered_map<std::int64_t, std::int64_t> seen;
        return each("PILE", [&](const StoredRecord& r, const RecordError& e) {
            if (r.n() < 6) return e.too_few(r.n());
            std::array<Word, 9> v{};
            for (std::int64_t k = 1; k <= std::min<std::int64_t>(r.n(), 8); ++k) {
                const std::optional<Word> x = id_value(r, k, e);
                if (!x) return false;
                v[static_cast<std::size_t>(k)] = *x;
            }
            const Word id = v[1];
            std::int64_t imp = 0;
            // An imperfection group of id 0 is none, as for the local axis.
            if (r.n() >= 8 && v[8] != 0) {
                imp = imperfections.find(v[8]);
                if (imp == 0)
                    return e.pile_item("   Illegal pile Imperfection  ", id, "   Imperfection Group ID       : ", v[8]);
            }
            if (id < 1) return e.detail("   Illegal Pile    ID number    : ", id);
            if (elements.find(id) != 0) {
                e.detail("   Identifier doubly defined    : ", id);
                e.line("   The pile id " + std::to_string(id) +
                       " is also an element id of the model: a pile id must be none of its element ids");
                return false;
            }
            std::int64_t node[2] = {0, 0};
            for (int k = 0; k < 2; ++k) {
                const Word nid = v[static_cast<std::size_t>(2 + k)];
                node[k] = nid >= 1 ? nodes.find(nid) : 0;
                if (node[k] == 0)
                    return e.pile_item("   Illegal PILE node number", id, "   Node number                 : ", nid);
            }
            if (seen.count(id) > 0) return e.detail("   Pile    is doubly defined    : ", id);
            const std::int64_t soil = profile_column(s, nsoil, v[4]);
            if (soil == 0) return e.pile_item("   Illegal Soil ID            ", id, "   Soil ID                     : ", v[4]);
            std::int64_t geo = 0;
            for (std::int64_t j = 1; j <= ngeo && geo == 0; ++j)
                if (nint64(s.geo_column(j)[pilgeo::kId]) == v[6]) geo = j;
            if (geo == 0)
                return e.pile_item("   Illegal Pile_Geo ID        ", id, "   Pile_Geo ID                 : ", v[6]);
            const std::int64_t mat = m.material_ids.find(v[5]);
            if (mat == 0) return e.pile_item("   Illegal pile material      ", id, "   Material ID                 : ", v[5]);
            std::int64_t loc = 0;
            if (v[7] > 0) {
                loc = locals.find(v[7]);
                if (loc == 0)
                    return e.pile_item("   Illegal pile local Coord   ", id, "   Local Coord ID              : ", v[7]);
            }
            const std::int64_t p = npile + 1;
            if (p > s.npile || p > static_cast<std::int64_t>(t.PILIDS.size())) {
                fail_set(lpu, kRoutine, ierr);
                no_room("MPILE", s.npile, lpu, ierr);
                return false;
            }
            npile = p;
            seen.emplace(id, p);
            const std::int64_t row[] = {id, node[0], node[1], soil, mat, geo, loc, imp};
            for (int k = 1; k <= 20; ++k) s.pile(p, k) = k <= 8 ? static_cast<Word>(row[k - 1]) : 0;
            t.PILIDS[static_cast<std::size_t>(p - 1)] = id;
            PILLAY(s.geo_column(geo), s, t.tip(p), node[1], m.tcoord);
            return true;
        });
    }
};

// Lays the blocks of CASES load cases of WIDTH values per item out again
// from OLD items a case to NEW ones, the new items zero (NEW >= OLD).
bool relay(IntArray words, std::int64_t width, std::int64_t old_items, std::int64_t new_items, std::int64_t cases) {
    if (cases <= 0 || width <= 0 || new_items == old_items) return true;
    if (width * new_items * cases > static_cast<std::int64_t>(words.size())) return false;
    for (std::int64_t c = cases; c >= 1; --c) {
        const std::int64_t from = width * old_items * (c - 1), to = width * new_items * (c - 1);
        std::copy_backward(words.begin() + from, words.begin() + from + width * old_items,
                           words.begin() + to + width * old_items);
        std::fill(words.begin() + to + width * old_items, words.begin() + to + width * new_items, 0);
    }
    return true;
}

// The load arrays laid out for the new node and element counts.
bool relay_loads(const Model& mo, std::int64_t nnp0, std::int64_t nnp1, std::int64_t nel0, std::int64_t nel1) {
    const std::int64_t nldcs = mo.count(prm::NLDCS);
    const std::int64_t mxtpel = mo.count(prm::MXTPEL);
    if (!mo.ok()) return false;
    if (nldcs <= 0) return true;
    // Each array as its words: words per node or element a load case.
    const auto one = [&](ArrayName a, IntArray w, std::int64_t width, bool per_node) {
        if (!mo.ok()) return false;
        if (w.empty()) return true;
        if (per_node ? relay(w, width, nnp0, nnp1, nldcs) : relay(w, width, nel0, nel1, nldcs)) return true;
        no_room(a.name, static_cast<std::int64_t>(w.size()), mo.lpu(), mo.status());
        return false;
    };
    const auto words = [&](RealArrayName a) { return mo.booked(a) ? mo.words(a) : IntArray(); };
    return one(arr::CONLOA, words(arr::CONLOA), 12, true) && one(arr::DISLOA, words(arr::DISLOA), 12, false) &&
           one(arr::SURLOA, words(arr::SURLOA), 12, false) && one(arr::TEMPLO, words(arr::TEMPLO), 2 * mxtpel, false) &&
           one(arr::MLOTYP, mo.booked(arr::MLOTYP) ? mo.writable(arr::MLOTYP) : IntArray(), 1, false);
}

// One run of the pile generation: the model and the pile arrays, the counts
// at the start, and what the record phase hands the pile loop. ST is the
// status of the model access, shared by the steps as one status.
struct PileRun {
    PileRun(IntArray words, const Model& model, int& status, int unit, int& run_status)
        : iw(words), mo(model), st(status), lpu(unit), ierr(run_status) {
        m.lpu = unit;
    }

    IntArray iw;
    const Model& mo;
    int& st;
    int lpu;
    int& ierr;
    PileModel m;
    SoilArrays s;
    PileTables t;
    // The counts of MSTRU at the start.
    std::int64_t nel0 = 0, nnp0 = 0, nge0 = 0, nma0 = 0, ntrans0 = 0, nlc0 = 0, necc0 = 0;
    std::int64_t isdmpcof = 0;
    // The entries in use at the start.
    std::int64_t nnp_start = 0, nel_start = 0, nge_start = 0, nma_start = 0;
    std::int64_t ntrans_start = 0, necc_start = 0, nlc_start = 0;
    // The largest group id in use: the generated groups follow it.
    Word group_id = 0;
    Word spring_type = elt::kGroundSpring48;
    // The pipe geometries made for the pile beams.
    std::int64_t geo_first = 0, geo_last = 0;
    // 1 when some pile has a rate-soil column.
    std::int64_t rate = 0;

    // The routine line; false, for the caller to return.
    bool failed() {
        fail_set(lpu, kRoutine, ierr);
        return false;
    }
};

// What the pipes of one pile share: the pile's row, its axis, its
// transformation, its geometry and diameter profiles and its spring levels.
struct PileAxis {
    std::int64_t k = 0;
    Word pileid = 0;
    std::int64_t head = 0, mat = 0, gcol = 0, loc = 0, imp = 0, soil = 0, idbase = 0;
    double fincl = 0.0;
    std::array<double, 6> ends{};
    std::array<double, 12> tb{};
    std::int64_t itrans = 0;
    std::int64_t gtype = 0, npipe = 0, dtcol = 0, sucol = 0;
    SpringLevels lev;
    // The elements of the first pipe (its first element and their count),
    // whose spring materials later pipes share.
    std::int64_t first_pipe_elem = 0, first_pipe_count = 0;

    RealView transform() { return RealView(tb).first(9); }
};

// 2. The counts of MSTRU and the arrays of the model and of the piles;
// false after the failure lines.
bool bind_arrays(PileRun& r) {
    const Model& mo = r.mo;
    PileModel& m = r.m;
    SoilArrays& s = r.s;
    r.nel0 = mo.count(prm::NEL), r.nnp0 = mo.count(prm::NNP);
    r.nge0 = mo.count(prm::NGE), r.nma0 = mo.count(prm::NMA);
    r.ntrans0 = mo.count(prm::NTRANS), r.nlc0 = mo.count(prm::NLC), r.necc0 = mo.count(prm::NECC);
    m.nimpg = mo.count(prm::NIMPG);
    m.ngrp = mo.count(prm::NELGRP);
    m.mxicegpr = mo.count(prm::MXICEGPR);
    m.iaddex = mo.count(prm::IADDEX);
    m.nmainv = mo.count(prm::nMaInv);
    m.mxgepr = mo.count(prm::MXGEPR);
    m.mxmapr = mo.count(prm::MXMAPR);
    m.mxsprdmp = mo.count(prm::MxSprDmp);
    r.isdmpcof = mo.count(prm::iSDmpCof);
    s.npile = mo.count(prm::NPILE);
    s.nsoil = mo.count(prm::NSOIL);
    s.mxpilg = mo.count(prm::MXPILG);
    s.mxsoil = mo.count(prm::MXSOIL);
    s.npildt = mo.count(prm::NPILDT);
    s.mxpldt = mo.count(prm::MXPLDT);
    s.nsoilsu = mo.count(prm::nSoilSu);
    s.npileopt = mo.count(prm::nPileOpt);
    s.mxpilopt = mo.count(prm::MxPilOpt);
    s.mxsoilxd = mo.count(prm::MxSoilXD);

    m.mnpex = mo.writable(arr::MNPEX);
    m.nboun = mo.writable(arr::NBOUN);
    m.msoiln = mo.writable(arr::MSOILN);
    m.tcoord = mo.writable(arr::TCOORD);
    m.melex = mo.writable(arr::MELEX);
    m.meltyp = mo.writable(arr::MELTYP);
    m.melmat = mo.writable(arr::MELMAT);
    m.melgeo = mo.writable(arr::MELGEO);
    m.melloc = mo.writable(arr::MELLOC);
    m.melimp = mo.writable(arr::MELIMP);
    m.melecc = mo.writable(arr::MELECC);
    m.mnpc = mo.writable(arr::MNPC);
    m.mpmnpc = mo.writable(arr::MPMNPC);
    m.mel2pi = mo.writable(arr::MEL2PI);
    if (mo.booked(arr::MELFIX)) m.melfix = mo.writable(arr::MELFIX);
    m.mexgeo = mo.writable(arr::MEXGEO);
    m.mgetyp = mo.writable(arr::MGETYP);
    m.tcrgeo = mo.writable(arr::TCRGEO);
    m.mexmat = mo.writable(arr::MEXMAT);
    m.matyp = mo.writable(arr::MATYP);
    m.tmapa = mo.writable(arr::TMAPA);
    m.mexecc = mo.writable(arr::MEXECC);
    m.ecc = mo.writable(arr::ECC);
    m.mextra = mo.writable(arr::MEXTRA);
    m.rntran = mo.writable(arr::RNTRAN);
    m.mexloc = mo.writable(arr::MEXLOC);
    m.zloc = mo.writable(arr::ZLOC);
    m.meximp = mo.array(arr::MEXIMP);
    m.mimpty = mo.array(arr::MIMPTY);
    m.timper = mo.array(arr::TIMPER);
    m.mpmegr = mo.writable(arr::MPMEGR);
    m.megr = mo.writable(arr::MEGR);
    m.icegr = mo.writable(arr::ICEGR);
    m.mpmgrp = mo.writable(arr::MPMGRP);
    m.mmgrup = mo.writable(arr::MMGRUP);
    m.mpgnod = mo.writable(arr::MPGNOD);
    m.sprdmp = mo.writable(arr::SPRDMP);
    s.mpile = mo.writable(arr::MPILE);
    s.pilgeo = mo.writable(arr::PILGEO);
    s.pil_dt = mo.writable(arr::PIL_DT);
    s.soilsu = mo.writable(arr::SOILSU);
    s.soilda = mo.writable(arr::SOILDA);
    s.pilgrdat = mo.writable(arr::PILGRDAT);
    s.x_soilda = mo.writable(arr::X_SOILDA);
    s.pileopt = mo.writable(arr::PILEOPT);
    s.mpileopt = mo.writable(arr::MPILEOPT);
    s.soilcyc = mo.writable(arr::SOILCYC);
    s.msoilcyc = mo.writable(arr::MSOILCYC);
    s.soilrate = mo.writable(arr::SOILRATE);
    s.msoilrat = mo.writable(arr::MSOILRAT);
    if (!mo.ok()) return r.failed();
    if (static_cast<std::int64_t>(s.mpile.size()) < 20 * s.npile || s.pilgrdat.size() < 20 * s.nsoil ||
        s.x_soilda.size() < s.mxsoilxd * s.nsoil || s.soilda.size() < s.mxsoil * s.nsoil ||
        static_cast<std::int64_t>(m.mpmnpc.size()) < r.nel0 + 1) {
        no_room("MPILE", static_cast<std::int64_t>(s.mpile.size()), r.lpu, r.ierr);
        return r.failed();
    }
    return true;
}

// 1. The initial values of the pile arrays; the entries in use and the
// largest group id.
void start_values(PileRun& r) {
    PileModel& m = r.m;
    SoilArrays& s = r.s;
    r.t.reset(s.npile);
    for (std::int64_t k = 1; k <= s.soilda.size(); ++k) s.soilda.set(k, kFill);
    for (std::int64_t k = 1; k <= s.pilgrdat.size(); ++k) s.pilgrdat.set(k, 0.0);
    for (std::int64_t k = 1; k <= s.x_soilda.size(); ++k) s.x_soilda.set(k, 0.0);

    m.nnp = in_use(m.mnpex, r.nnp0);
    m.nel = in_use(m.melex, r.nel0);
    m.nge = in_use(m.mexgeo, r.nge0);
    m.ntrans = in_use(m.mextra, r.ntrans0);
    m.necc = in_use(m.mexecc, r.necc0);
    m.nlc = in_use(m.mexloc, r.nlc0);
    m.nma = LASTNZ(m.mexmat, std::min<std::int64_t>(r.nma0, static_cast<std::int64_t>(m.mexmat.size())));
    m.material_ids = FirstPositions(m.mexmat, m.nma);
    r.nnp_start = m.nnp, r.nel_start = m.nel, r.nge_start = m.nge, r.nma_start = m.nma;
    r.ntrans_start = m.ntrans, r.necc_start = m.necc, r.nlc_start = m.nlc;

    for (std::int64_t g = 1; g <= m.ngrp; ++g) {
        const std::int64_t p = iw_at(m.mpmgrp, g);
        if (iw_at(m.mpmgrp, g + 1) > p && p >= 1 && p <= static_cast<std::int64_t>(m.mmgrup.size()))
            r.group_id = std::max(r.group_id, iw_at(m.mmgrup, p));
    }
}

// 3. The records, in their order; the spring type of the run. NGEO gets
// the number of pile geometries read. False after the failure lines.
bool read_records(PileRun& r, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t& ngeo) {
    SoilArrays& s = r.s;
    Reader rd{recs, mfirst, mlast, r.m, s, r.t, r.lpu, r.ierr};
    std::int64_t moving = 0;
    for (const RecordId k : {RecordId("SOILDISP"), RecordId("SOILACC")}) moving += count_records(k, mfirst, mlast, recs);
    r.spring_type = moving > 0 ? elt::kTwoNodeSpring : elt::kGroundSpring48;
    if (!rd.pile_geometries() || !rd.diameter_profiles(true) || !rd.diameter_profiles(false) ||
        !rd.soil_profiles() || !rd.soil_materials(true) || !rd.soil_materials(false) || !rd.pile_groups() ||
        !rd.extra_soil_data() || !rd.piles())
        return false;
    // The arrays hold what the records gave.
    s.npildt = rd.ndt;
    s.nsoilsu = rd.nsu;
    s.nsoil = rd.nsoil;
    s.npile = rd.npile;
    ngeo = rd.ngeo;
    return true;
}

// Pile loop steps 1 to 8 for pile K: its row, soil-profile column and id
// base, its axis element, its transformation, its geometry and diameter
// profiles and its spring levels. False after the failure lines.
bool pile_axis(PileRun& r, std::int64_t k, PileAxis& a) {
    PileModel& m = r.m;
    SoilArrays& s = r.s;
    int& st = r.st;
    const int lpu = r.lpu;
    a.k = k;
    a.pileid = s.pile(k, mpile::kId);
    a.head = s.pile(k, mpile::kHead);
    const std::int64_t tip = s.pile(k, mpile::kTip);
    a.mat = s.pile(k, mpile::kMaterial), a.gcol = s.pile(k, mpile::kGeometry);
    a.loc = s.pile(k, mpile::kLocalAxis), a.imp = s.pile(k, mpile::kImperfection);
    if (s.pile(k, mpile::kRateSoil) > 0) r.rate = 1;
    a.soil = PILFND(s.pile(k, mpile::kSoil), s);
    if (a.soil < 1) return r.failed();
    std::int64_t prefix = a.pileid;
    while (prefix > 99999) prefix /= 10;
    a.idbase = 1000 * prefix;

    // The pile axis element.
    const std::int64_t axis = m.add_element(elt::kPileAxis, {static_cast<Word>(a.head), static_cast<Word>(tip)}, {},
                                            a.mat, 0, a.loc, a.pileid, st);
    if (axis == 0) return r.failed();
    iw_at(m.melimp, axis) = static_cast<Word>(a.imp);

    const ConstRealView ph = m.point(a.head);
    const ConstRealView pt = m.point(tip);
    const double len = DIST3D(ph, pt);
    const double zh = ph[3], zt = pt[3];
    if (!(zh > zt)) {
        r.failed();
        if (lpu > 0) fmt::LineBuilder().text("   Illegal Data for pile  :").i(a.pileid, 10).write(lpu);
        text_line(lpu, "   The Pile MUST point downwards");
        text_line(lpu, "   (Node_1 Z-coordinate >  Node_2 Z-coordinate)");
        return false;
    }
    a.fincl = len / (zh - zt);

    // The pile axes.
    for (int c = 0; c < 3; ++c) {
        a.ends[static_cast<std::size_t>(c)] = ph[c + 1];
        a.ends[static_cast<std::size_t>(c + 3)] = pt[c + 1];
    }
    const Word one_loc[] = {static_cast<Word>(a.loc)};
    beam_axes_from_ends(1, one_loc, m.zloc, RealView(a.ends), RealView(a.tb), lpu, st);
    if (st != 0) return r.failed();
    a.itrans = m.add_transformation(RealView(a.tb), st);
    if (a.itrans == 0) return r.failed();

    // Its geometry and diameter profiles.
    const ConstRealView gc = s.geo_column(a.gcol);
    const std::int64_t gid = nint64(gc[pilgeo::kId]);
    a.gtype = nint64(gc[pilgeo::kType]);
    a.npipe = a.gtype == pilgeo::kSinglePipe ? 1 : nint64(gc[pilgeo::kPipes]);
    a.dtcol = 0;
    if (a.gtype != pilgeo::kMonopile) a.dtcol = profile_of_id(s.pil_dt, s.mxpldt, s.npildt, gid);
    if ((gc[pilgeo::kDiameter] <= 1e-10 || gc[pilgeo::kThickness] <= 1e-10) && a.dtcol == 0) {
        r.failed();
        text_line(lpu, "   Illegal pipe Data          ");
        detail_line(lpu, "   Pile_Geo   ID               : ", gid);
        return false;
    }
    a.sucol = profile_of_id(s.soilsu, s.mxpldt, s.nsoilsu, gid);

    pile_spring_levels(s.mxsoil, s.soil_column(a.soil), RealView(a.ends), a.lev, lpu, st);
    if (st != 0) return r.failed();
    return true;
}

// Pile loop step 9 for pipe I of the pile: its end points, its beams and
// springs (generate_pile_pipe), its spring materials (make_spring_materials, or those of pipe 1) and
// its element groups (make_pipe_groups). False after the failure lines.
bool pile_pipe(PileRun& r, PileAxis& a, std::int64_t i) {
    PileModel& m = r.m;
    SoilArrays& s = r.s;
    int& st = r.st;
    const int lpu = r.lpu;
    const ConstRealView gc = s.geo_column(a.gcol);
    const std::int64_t first = m.nel + 1;
    std::array<double, 6> pend = a.ends;
    std::int64_t head_ecc = 0;
    if (a.gtype != pilgeo::kSinglePipe) {
        std::array<double, 3> offset = {0.0, gc[2 * i + 4], gc[2 * i + 5]};
        std::array<double, 3> work{};
        VECTRA(a.transform(), RealView(offset), RealView(work), 3, 3, 1, 2, lpu, st);
        if (st != 0) return r.failed();
        head_ecc = m.add_eccentricity(RealView(offset), st);
        if (head_ecc == 0) return r.failed();
        for (int c = 0; c < 3; ++c) {
            pend[static_cast<std::size_t>(c)] += offset[static_cast<std::size_t>(c)];
            pend[static_cast<std::size_t>(c + 3)] += offset[static_cast<std::size_t>(c)];
        }
    }
    PipeRequest rq;
    rq.p1 = RealView(pend).first(3);
    rq.p2 = RealView(pend).from(4);
    rq.itrans = a.itrans;
    rq.head = a.head;
    rq.material = a.mat;
    rq.loc = a.loc;
    rq.head_ecc = head_ecc;
    rq.spring_type = r.spring_type;
    rq.imperfection = a.imp;
    rq.geo_first = r.geo_first;
    rq.geo_last = r.geo_last;
    rq.geo_column = a.gcol;
    rq.dt_column = a.dtcol;
    rq.pile_id = a.pileid;
    rq.mudline = s.soil_column(a.soil)[soilda::kZmud];
    rq.mat_rows = r.t.mat_rows(a.k);
    rq.geo_rows = r.t.geo_rows(a.k);
    rq.transform = a.transform();
    generate_pile_pipe(m, s, a.lev, rq, st);
    if (st != 0) return r.failed();

    const std::int64_t count = m.nel - first + 1;
    if (i > 1 && count == a.first_pipe_count) {
        for (std::int64_t e = 0; e < count; ++e) {
            iw_at(m.melmat, first + e) = iw_at(m.melmat, a.first_pipe_elem + e);
            iw_at(m.mel2pi, 2 * (first + e) - 1) = iw_at(m.mel2pi, 2 * (a.first_pipe_elem + e) - 1);
            iw_at(m.mel2pi, 2 * (first + e)) = iw_at(m.mel2pi, 2 * (a.first_pipe_elem + e));
        }
    } else {
        SpringRequest sr;
        sr.ifirst = first;
        sr.ilast = m.nel;
        sr.idbase = a.idbase;
        sr.levels = &a.lev;
        sr.soil = a.soil;
        sr.fincl = a.fincl;
        sr.isdiam = a.sucol;
        sr.ioptf = s.pile(a.k, mpile::kForceOption);
        sr.ioptd = s.pile(a.k, mpile::kDispOption);
        sr.isdmpcof = r.isdmpcof;
        sr.pileid = a.pileid;
        make_spring_materials(m, s, sr, st);
        if (st != 0) return r.failed();
        if (i == 1) {
            a.first_pipe_elem = first;
            a.first_pipe_count = count;
        }
    }
    make_pipe_groups(i, first, m.nel, a.pileid, a.npipe, m, r.group_id, lpu, st);
    if (st != 0) return r.failed();
    return true;
}

// 7. One pile of the loop: its axis, its pipes and, for a monopile
// geometry, the equivalent main pile. False after the failure lines.
bool generate_pile(PileRun& r, std::int64_t k) {
    PileAxis a;
    if (!pile_axis(r, k, a)) return false;
    for (std::int64_t i = 1; i <= a.npipe; ++i)
        if (!pile_pipe(r, a, i)) return false;
    if (a.gtype == pilgeo::kMonopile) {
        PileModel& m = r.m;
        unit_write_line(kTerminalOut, " MonoPile   ");
        generate_main_pile(r.iw, k, m, r.s, r.lpu, r.st);
        if (r.st != 0) return r.failed();
        unit_write_line(kTerminalOut, "PROPIL after Monopile  .   NNP   NEL   NMA   NGE");
        fmt::LineBuilder().x(23).i(m.nnp, 6).i(m.nel, 6).i(m.nma, 6).i(m.nge, 6).write(kTerminalOut);
    }
    return true;
}

// 8. The counts back into MSTRU; false after the failure lines.
bool put_counts(PileRun& r) {
    const PileModel& m = r.m;
    const struct {
        Param p;
        std::int64_t v;
    } counts[] = {{prm::NEL, m.nel},
                  {prm::NNP, m.nnp},
                  {prm::NGE, m.nge},
                  {prm::NMA, m.nma},
                  {prm::NTRANS, m.ntrans},
                  {prm::NECC, m.necc},
                  {prm::NLC, m.nlc},
                  {prm::NWMNPC, iw_at(m.mpmnpc, m.nel + 1) - 1},
                  {prm::NELPIL, m.nel - r.nel_start},
                  {prm::NNPPIL, m.nnp - r.nnp_start},
                  {prm::NGEPIL, m.nge - r.nge_start},
                  {prm::NMAPIL, m.nma - r.nma_start},
                  {prm::NECPIL, m.necc - r.necc_start},
                  {prm::NTRPIL, m.ntrans - r.ntrans_start},
                  {prm::NLCPIL, m.nlc - r.nlc_start},
                  {prm::NELGRP, m.ngrp},
                  {prm::iSRateSW, r.rate},
                  {prm::nMaInv, m.nmainv}};
    for (const auto& c : counts) r.mo.put(c.p, c.v);
    if (!r.mo.ok()) return r.failed();
    return true;
}

// 8. The generated ids: renumbered where they repeat, the node ids then
// each once. False after the failure lines.
bool check_ids(PileRun& r) {
    PileModel& m = r.m;
    int& st = r.st;
    const int lpu = r.lpu;
    const struct {
        IntArray ids;
        std::int64_t n;
        std::string_view name;
    } lists[] = {{m.melex, m.nel, "Elements"}, {m.mexmat, m.nma, "Material"}, {m.mexgeo, m.nge, "Geometry"},
                 {m.mexecc, m.necc, "Eccentr."}, {m.mexloc, m.nlc, "Unitvec "}, {m.mextra, m.ntrans, "NodTrans"}};
    const auto conflict = [&](std::string_view name) {
        r.failed();
        text_line(lpu, std::string("   Conflict during genreration of IDs for: ") + std::string(name));
        text_line(lpu, "   Change 5 first digits of Pile_ID or use ID_ADD ");
        return false;
    };
    NUMOCC(m.mnpex, m.nnp, -1, lpu, st);
    if (st == 0) NUMOCC(m.mnpex, m.nnp, 1, lpu, st);
    if (st != 0) return conflict("Nodes   ");
    for (const auto& l : lists) {
        NUMOCC(l.ids, l.n, -1, lpu, st);
        if (st != 0) return conflict(l.name);
    }
    return true;
}

}  // namespace

void PROPIL(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, int lpu, int& ierr) {
    PROPIL(iw, recs, mfirst, mlast, 0, {}, lpu, ierr);
}

void PROPIL(IntArray iw, RealView recs, ConstIntArray mfirst, ConstIntArray mlast, std::int64_t ninpil,
            ConstIntArray inner, int lpu, int& ierr) {
    int st = 0;
    const Model mo(iw, lpu, st);
    PileRun r(iw, mo, st, lpu, ierr);
    if (!bind_arrays(r)) return;
    start_values(r);
    const std::int64_t nsoil_booked = r.s.nsoil;
    std::int64_t ngeo = 0;
    if (!read_records(r, recs, mfirst, mlast, ngeo)) return;

    // 4. The curve materials of the profiles of soil materials.
    expand_type2_soil_columns(r.m, r.s, r.t, lpu, st);
    if (st != 0 || r.s.nsoil != nsoil_booked) return fail_set(lpu, kRoutine, ierr);
    // 5. The pipe geometries of the piles.
    make_pile_pipe_geometries(r.m, r.s, ngeo, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);
    r.geo_first = r.nge_start + 1, r.geo_last = r.m.nge;
    // 6. Options, materials and geometries by depth.
    Pro_PileOpt(recs, mfirst, mlast, r.s, r.t, lpu, st);
    if (st == 0) Pro_PileMat(recs, mfirst, mlast, r.t, r.m, lpu, st);
    if (st == 0) Pro_PileGeo(recs, mfirst, mlast, r.t, r.m, lpu, st);
    if (st != 0) return fail_set(lpu, kRoutine, ierr);

    // 7. The piles.
    for (std::int64_t k = 1; k <= r.s.npile; ++k)
        if (!generate_pile(r, k)) return;
    // The inner piles, after all piles.
    if (ninpil > 0 && ssize_of(inner) < 20 * ninpil) return fail_set(lpu, kRoutine, ierr);
    InnerPileRun ir{r.m, r.s, ngeo, r.group_id, r.spring_type};
    for (std::int64_t i = 1; i <= ninpil; ++i) {
        build_inner_pile(inner.subspan(static_cast<std::size_t>(20 * (i - 1)), 20), ir, lpu, st);
        if (st != 0) return fail_set(lpu, kRoutine, ierr);
    }
    if (!put_counts(r) || !check_ids(r)) return;
    if (!relay_loads(mo, r.nnp0, r.m.nnp, r.nel0, r.m.nel)) return fail_set(lpu, kRoutine, ierr);
}

}  // namespace korvane
