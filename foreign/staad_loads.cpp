// The load passes of the STAAD reader: the load cases with their member,
// element, joint, floor, self-weight and repeat loads, and the listing of
// the load combinations on the print file.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/id_order.h"
#include "datastore/model_access.h"
#include "datastore/named_arrays.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "foreign/foreign_frame.h"
#include "foreign/staad_commands.h"
#include "foreign/staad_passes.h"
#include "foreign/staad_support.h"
#include "records/free_format.h"
#include "workers/load_moving.h"

namespace korvane {
namespace {

constexpr double kGravity = static_cast<double>(9.81f);
constexpr double kSmall = static_cast<double>(0.001f);
constexpr int kTitle = 72;

std::string shown(std::string_view s) {
    std::string t(s);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

// The load arrays of the private model and what the line routines need.
struct LoadModel {
    std::int64_t nnp = 0, nel = 0, ncase = 0;
    IntArray mexloa, icloty, mlotyp, melex, mnpex, mnpc, mpmnpc, meltyp;
    RealView conloa, disloa, surloa, volmlo, tcoord;
    stad::IdIndex elements, joints;
};

struct CaseState {
    std::int64_t ilc = 0;   // case index
    std::int64_t lcid = 0;  // case number
    std::set<std::string> warned;  // kinds not implemented, warned once per case
};

// The failure of a line routine: its routine line (IERR decremented) and
// the head of the block it reads.
void routine_head(int lpu, std::string_view routine, std::string_view block, int& ierr) {
    fail(lpu, routine, ierr);
    stad::line(lpu, "");
    stad::line(lpu, "");
    stad::line(lpu, "   Error during read of *" + std::string(block) + "*  input: ");
}

void too_few(int lpu, std::string_view routine, std::string_view block, std::int64_t lcid, int& ierr) {
    routine_head(lpu, routine, block, ierr);
    stad::detail(lpu, "   Too Few Parameters for Load: ", lcid);
}

void not_there(int lpu, std::string_view routine, std::string_view block, std::string_view what, std::int64_t id,
               std::int64_t lcid, int& ierr) {
    routine_head(lpu, routine, block, ierr);
    stad::detail(lpu, what, id);
    stad::detail(lpu, "   For Load Case              : ", lcid);
}

// The element numbers of the member ids IDS into ELEMS; false after the
// lines of ROUTINE (block BLOCK) naming the first id of no member.
bool element_numbers(const LoadModel& m, const CaseState& c, const std::vector<std::int64_t>& ids,
                     std::string_view routine, std::string_view block, std::vector<std::int64_t>& elems, int lpu,
                     int& ierr) {
    for (const std::int64_t id : ids) {
        const std::int64_t e = m.elements.find(id);
        if (e == 0) {
            not_there(lpu, routine, block, "   Nonexistent Member ID      : ", id, c.lcid, ierr);
            return false;
        }
        elems.push_back(e);
    }
    return true;
}

void refused(int lpu, std::string_view routine, std::string_view block, std::string_view why, std::int64_t lcid,
             int& ierr) {
    routine_head(lpu, routine, block, ierr);
    stad::line(lpu, "   " + std::string(why));
    stad::detail(lpu, "   For Load Case              : ", lcid);
}

void not_implemented(CaseState& c, std::string_view kind, int lto, int lpu) {
    if (!c.warned.insert(std::string(kind)).second) return;
    stad::warn(lto, lpu, " *** Warning:  " + std::string(kind) + " in case " + std::to_string(c.lcid) +
                             " Load NOT implemented");
}

// Stad_MembLoad: the load part (items K..N) of a MEMBER LOAD line on the
// members IDS.
bool Stad_MembLoad(LoadModel& m, CaseState& c, const std::vector<std::int64_t>& ids, const stad::Line& l, int k,
                   const stad::UnitFactors& f, int lto, int lpu, int& ierr) {
    constexpr std::string_view R = "Stad_MembLoad", B = "MEMBER LOAD";
    const double lf = f.length, ff = f.force;
    const int nitems = l.n - k + 1;
    const auto V = [&](int i) { return l.value(k + i - 1); };
    const std::string type = l.text(k).substr(0, 3);
    std::vector<std::int64_t> elems;
    if (!element_numbers(m, c, ids, R, B, elems, lpu, ierr)) return false;
    if (type == "UMO" || type == "CMO") {
        not_implemented(c, type == "UMO" ? "UMOM" : "CMOM", lto, lpu);
        return true;
    }
    // The direction: G + letter global, P + letter global and projected.
    const std::string w = l.is_text(k + 1) ? l.text(k + 1) : std::string();
    int d = 0;
    bool projected = false;
    if (w.size() >= 3 && (w[0] == 'G' || (w[0] == 'P' && type != "CON")) && w[2] == ' ') {
        d = w[1] == 'X' ? 1 : w[1] == 'Y' ? 2 : w[1] == 'Z' ? 3 : 0;
        projected = w[0] == 'P';
    }
    if (d == 0) {
        refused(lpu, R, B,
                w.empty() ? "No load direction given" : "Load direction not read: " + shown(w) +
                                                            " (global GX, GY, GZ or projected PX, PY, PZ)",
                c.lcid, ierr);
        return false;
    }
    const int need = (type == "LIN" || type == "TRA") ? 4 : 3;
    if (nitems < need) {
        too_few(lpu, R, B, c.lcid, ierr);
        return false;
    }
    for (const std::int64_t e : elems) {
        const std::int64_t p = iw_at(m.mpmnpc, e);
        const std::int64_t n1 = iw_at(m.mnpc, p), n2 = iw_at(m.mnpc, p + 1);
        const RealView x1 = m.tcoord.from(3 * (n1 - 1) + 1), x2 = m.tcoord.from(3 * (n2 - 1) + 1);
        const double len = DIST3D(x1, x2);
        if (len < 1e-6) {
            bool overflow = false;
            stad::warn(lto > 0 ? lto : kTerminalOut, lpu,
                       "*** Too small length:" + fmt::exp_field(len, 11, 3, 0, 'E', &overflow) + " for element:" +
                           fmt::int_field(iw_at(m.melex, e), 8));
            continue;
        }
        const std::int64_t row = 6 * m.nel * (c.ilc - 1) + 6 * (e - 1);
        if (type == "CON") {
            const double force = V(3) * ff;
            const double x = nitems >= 4 ? V(4) * lf : len / 2;
            if (!(x >= 0 && x <= len)) {
                refused(lpu, R, B, "Concentrated load beyond the member's ends", c.lcid, ierr);
                return false;
            }
            const auto add = [&](std::int64_t n, double v) {
                const std::int64_t at = 6 * m.nnp * (c.ilc - 1) + 6 * (n - 1) + d;
                m.conloa.set(at, m.conloa[at] + v);
            };
            add(n1, (1 - x / len) * force);
            add(n2, x / len * force);
            continue;
        }
        double w1 = 0, w2 = 0, a = 0, b = -1;
        if (type == "UNI") {
            w1 = w2 = V(3) * ff / lf;
            if (nitems >= 4) a = V(4) * lf;
            if (nitems >= 5) b = V(5) * lf;
        } else if (type == "LIN") {
            if (nitems >= 5 && std::fabs(V(5)) >= kSmall && std::fabs(V(3)) + std::fabs(V(4)) < kSmall) {
                w1 = w2 = V(5) / 2 * ff / lf;
            } else {
                w1 = V(3) * ff / lf;
                w2 = V(4) * ff / lf;
            }
        } else {  // TRA
            w1 = V(3) * ff / lf;
            w2 = V(4) * ff / lf;
            if (nitems >= 5) a = V(5) * lf;
            if (nitems >= 6) b = V(6) * lf;
        }
        // A patch that starts beyond the member's end loads nothing of it:
        // refused rather than spread over the whole member.
        if (a > len) {
            refused(lpu, R, B, "Load starts beyond the member's end", c.lcid, ierr);
            return false;
        }
        const double a1 = a >= 0 ? a : 0.0;
        const double b1 = b < kSmall ? len : std::min(b, len);
        double scale = 1.0;
        if (projected) {
            const double along = (x2[d] - x1[d]) / len;
            scale = std::sqrt(std::max(0.0, 1.0 - along * along));
        }
        std::array<double, 2> xpos{a1, b1};
        std::array<double, 6> val{};
        val[static_cast<std::size_t>(d - 1)] = w1 * scale;
        val[static_cast<std::size_t>(d + 2)] = w2 * scale;
        std::array<double, 12> fint{};
        std::array<double, 6> eqv{};
        int st = 0;
        LDCONV(len, 2, RealView(std::span<double>(xpos)), RealView(std::span<double>(val)), 1,
               RealView(std::span<double>(fint)), RealView(std::span<double>(eqv)), lpu, st);
        if (st != 0) {
            fail_set(lpu, "Stad_MembLoad", ierr);
            return false;
        }
        for (std::int64_t q = 1; q <= 6; ++q) m.disloa.set(row + q, m.disloa[row + q] + eqv[static_cast<std::size_t>(q - 1)]);
    }
    return true;
}

// Stad_ElemLoad: plate pressures.
bool Stad_ElemLoad(LoadModel& m, CaseState& c, const std::vector<std::int64_t>& ids, const stad::Line& l, int k,
                   const stad::UnitFactors& f, int lto, int lpu, int& ierr) {
    constexpr std::string_view R = "Stad_ElemLoad", B = "MEMBER LOAD";
    const double lf = f.length, ff = f.force;
    std::vector<std::int64_t> elems;
    if (!element_numbers(m, c, ids, R, B, elems, lpu, ierr)) return false;
    if (!l.starts(k, "PR")) {
        not_implemented(c, "ELEMENT LOAD " + shown(l.text(k)), lto, lpu);
        return true;
    }
    // PR p (normal), PR Z p (normal), PR GX|GY|GZ p (global).
    int kind = 1, d = 0;
    int at = k + 1;
    if (l.is_text(k + 1)) {
        const std::string& w = l.text(k + 1);
        if (w[0] == 'G' && w[2] == ' ' && (w[1] == 'X' || w[1] == 'Y' || w[1] == 'Z')) {
            kind = 0;
            d = w[1] - 'X' + 1;
        } else if (w[0] != 'Z' || w[1] != ' ') {
            refused(lpu, R, B, "Pressure direction not read: " + shown(w) + " (Z or GX, GY, GZ)", c.lcid, ierr);
            return false;
        }
        at = k + 2;
    }
    if (!l.is_number(at)) {
        too_few(lpu, R, B, c.lcid, ierr);
        return false;
    }
    const double p = ff * l.value(at) / (lf * lf);
    for (const std::int64_t e : elems) {
        const std::int64_t row = 6 * m.nel * (c.ilc - 1) + 6 * (e - 1);
        if (kind == 0) {
            m.surloa.set(row + d, m.surloa[row + d] + p);
        } else {
            for (std::int64_t q = 1; q <= 4; ++q) m.surloa.set(row + q, m.surloa[row + q] + p);
        }
        iw_at(m.mlotyp, m.nel * (c.ilc - 1) + e) = kind;
    }
    return true;
}

// Stad_NodeLoad: joint forces and moments.
bool Stad_NodeLoad(LoadModel& m, CaseState& c, const std::vector<std::int64_t>& ids, const stad::Line& l, int k,
                   const stad::UnitFactors& f, int lpu, int& ierr) {
    constexpr std::string_view R = "Stad_NodeLoad", B = "JOINT LOAD";
    const double lf = f.length, ff = f.force;
    if (l.n - k + 1 < 2) {
        too_few(lpu, R, B, c.lcid, ierr);
        return false;
    }
    std::vector<std::int64_t> nodes;
    for (const std::int64_t id : ids) {
        const std::int64_t n = m.joints.find(id);
        if (n == 0) {
            not_there(lpu, R, B, "   Nonexistent Joint ID       : ", id, c.lcid, ierr);
            return false;
        }
        nodes.push_back(n);
    }
    static constexpr std::string_view kWords[] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    for (int i = k; i + 1 <= l.n; i += 2) {
        int comp = 0;
        for (int q = 0; q < 6; ++q)
            if (l.starts(i, kWords[q])) comp = q + 1;
        if (comp == 0) break;
        const double v = ff * l.value(i + 1) * (comp > 3 ? lf : 1.0);
        for (const std::int64_t n : nodes) {
            const std::int64_t at = 6 * m.nnp * (c.ilc - 1) + 6 * (n - 1) + comp;
            m.conloa.set(at, m.conloa[at] + v);
        }
    }
    return true;
}

// Stad_FloorLoad: a pressure over a box spread onto its joints; APPLIED the
// total force (N).
bool Stad_FloorLoad(LoadModel& m, CaseState& c, const std::array<double, 6>& box, double press, int dir,
                    double& applied, const stad::UnitFactors& f, int lto, int lpu, int& ierr) {
    const double lf = f.length, ff = f.force;
    std::array<double, 6> range{};
    for (std::size_t q = 0; q < 6; ++q) range[q] = box[q] * lf;
    const double p = ff * press / (lf * lf);
    int st = 0;
    applied = 0.0;
    FLRHIT(RealView(std::span<double>(range)), p, dir, m.nnp, m.tcoord,
           m.conloa.from(6 * m.nnp * (c.ilc - 1) + 1), 2, applied, lpu, st);
    if (st != 0) {
        fail_set(lpu, "Stad_FloorLoad", ierr);
        return false;
    }
    if (applied == 0.0) {
        std::string b;
        for (const double v : box) {
            b += ' ';
            b += fmt::fixed_field(v, 10, 3);
        }
        // The joints in the box (bounds included, as the spreading takes
        // them): with some, they span no area in the floor's plane.
        std::int64_t hits = 0;
        for (std::int64_t k = 0; k < m.nnp; ++k) {
            bool in = true;
            for (std::int64_t q = 0; q < 3 && in; ++q) {
                const double x = m.tcoord[3 * k + q + 1];
                in = x >= range[static_cast<std::size_t>(q)] && x <= range[static_cast<std::size_t>(q + 3)];
            }
            if (in) ++hits;
        }
        const std::string what = hits == 0 ? " on a box without joints, no load:"
                                           : " on a box whose " + std::to_string(hits) +
                                                 " joint(s) span no area in the floor's plane, no load:";
        stad::warn(lto, lpu, " *** Warning: floor load of case " + std::to_string(c.lcid) + what + b);
    }
    return true;
}

// The title of a LOADING line: items 3.. in one blank-separated text.
std::string case_title(const stad::Line& l) {
    std::string title(kTitle, ' ');
    std::size_t col = 0;
    for (int i = 3; i <= l.n; ++i) {
        std::string t;
        if (l.is_text(i)) {
            t = shown(l.text(i));
        } else {
            const double v = std::round(l.value(i));
            if (std::fabs(v) < 1'000'000) t = std::to_string(static_cast<std::int64_t>(v));
        }
        if (!t.empty() && col + 1 + t.size() < kTitle) {
            title.replace(col, t.size(), t);
            col += t.size() + 1;
        }
    }
    return title;
}

enum class Mode { None, Member, Element, Joint, Repeat, Floor };

// The state of the load pass: the load arrays, the case being read, the
// block mode and unit words in force, and what the end step lists.
struct LoadPass {
    LoadModel m;
    CaseState c;
    stad::Units u = stad::units("METER", "KN");
    stad::UnitFactors f = stad::factors(u);  // of U, worked out again when U changes
    Mode mode = Mode::None;
    std::vector<std::string> titles;
    std::vector<double> floor_sum;
    std::unordered_set<std::int64_t> numbers;
    bool title_flag = false;
    std::vector<std::int64_t> ids;
    int lto = 0, lpu = 0;
};

// The lines of a failure of the pass that names no case data.
void pass_detail(int lpu, std::string_view text) {
    stad::line(lpu, "");
    stad::line(lpu, text);
}

// The number of LOADING lines of a case (LOA and an integer) from the first
// LOADING line on; 0 without one. False after a failure (ST stepped).
bool count_cases(const stad::Units& u, stad::Line& l, std::int64_t& count, stad::Reading& rd, int lpu, int& st) {
    count = 0;
    STAD_OPEN(rd, lpu, st);
    stad::Units cu = u;
    if (st == 0 && stad::find("LOADING", 3, "", 0, cu, rd, lpu, st)) {
        STAD_BACK(rd);
        for (;;) {
            if (!stad::read_all(l, rd, lpu, st) || l.n < 0) break;
            if (l.n >= 2 && l.starts(1, "LOA") && l.is_int(2)) ++count;
        }
    }
    return st == 0;
}

// The load arrays of NC cases, booked and cleared. False after a failure
// (ST stepped).
bool book_load_arrays(const Model& model, LoadModel& m, std::int64_t nc, int& st) {
    m.ncase = nc;
    model.put(prm::NLDCS, nc);
    m.mexloa = model.book(arr::MEXLOA, nc, "STRU");
    m.icloty = model.book(arr::ICLOTY, 80 * nc, "STRU");
    m.mlotyp = model.book(arr::MLOTYP, m.nel * nc, "STRU");
    m.conloa = model.book(arr::CONLOA, 6 * m.nnp * nc, "STRU");
    m.disloa = model.book(arr::DISLOA, 6 * m.nel * nc, "STRU");
    m.surloa = model.book(arr::SURLOA, 6 * m.nel * nc, "STRU");
    m.volmlo = model.book(arr::VOLMLO, 3 * nc, "STRU");
    if (st != 0) return false;
    // The private work space does not clear what it books: cleared where
    // a word is not zero already, so that pages never touched stay so (the
    // loads fill few of their words).
    for (const ArrayName a : {ArrayName(arr::MEXLOA), ArrayName(arr::ICLOTY), ArrayName(arr::MLOTYP),
                              ArrayName(arr::CONLOA), ArrayName(arr::DISLOA), ArrayName(arr::SURLOA),
                              ArrayName(arr::VOLMLO)})
        model.clear(a);
    return st == 0;
}

// A LOADING line of a case: the next case, its number and title.
bool start_case(LoadPass& p, const stad::Line& l) {
    CaseState& c = p.c;
    ++c.ilc;
    c.lcid = std::llround(l.value(2));
    c.warned.clear();
    if (!p.numbers.insert(c.lcid).second) {
        pass_detail(p.lpu, "   Load case number given twice: " + std::to_string(c.lcid));
        return false;
    }
    iw_at(p.m.mexloa, c.ilc) = static_cast<Word>(c.lcid);
    p.titles.push_back(case_title(l));
    if (l.n >= 3) p.title_flag = true;
    if (p.lto > 0) {
        std::string t = shown(p.titles.back());
        if (t.empty()) t.push_back(' ');
        stad::line(p.lto, "Now Decoding Case:" + fmt::int_field(c.lcid, 5) + "   " + t);
    }
    return true;
}

// A SELFWEIGHT line: gravity times its factor on VOLMLO of the case.
bool self_weight(LoadPass& p, const stad::Line& l) {
    if (p.c.ilc == 0) {
        pass_detail(p.lpu, "   Load data before the first load case");
        return false;
    }
    if (!l.is_text(2) || (l.text(2)[0] != 'X' && l.text(2)[0] != 'Y' && l.text(2)[0] != 'Z')) {
        pass_detail(p.lpu, "   SELFWEIGHT without a direction X, Y or Z in case " + std::to_string(p.c.lcid));
        return false;
    }
    const std::int64_t at = 3 * (p.c.ilc - 1) + (l.text(2)[0] - 'X' + 1);
    p.m.volmlo.set(at, p.m.volmlo[at] + l.value(3) * kGravity);
    return true;
}

// A command line (its first item a text): a case, a block mode, a UNIT
// line, SELFWEIGHT, or a warning for a command not decoded; every block
// mode is switched off first. False after a failure (ST stepped when a
// routine it calls failed).
bool command_line(LoadPass& p, const stad::Line& l, int& st) {
    p.mode = Mode::None;
    if (l.starts(1, "LOA")) return !l.is_int(2) || start_case(p, l);
    if (l.starts(2, "LOA") &&
        (l.starts(1, "MEM") || l.starts(1, "ELE") || l.starts(1, "JOI") || l.starts(1, "REP") || l.starts(1, "FLO"))) {
        p.mode = l.starts(1, "MEM")   ? Mode::Member
                 : l.starts(1, "ELE") ? Mode::Element
                 : l.starts(1, "JOI") ? Mode::Joint
                 : l.starts(1, "REP") ? Mode::Repeat
                                      : Mode::Floor;
        if (p.mode == Mode::Floor && p.lto > 0) {
            stad::line(p.lto, "");
            stad::line(p.lto, "");
            stad::line(p.lto, "");
            stad::line(p.lto, "New Floor Load ");
        }
        return true;
    }
    if (l.starts(1, "UNIT")) {
        Stad_Units(l.n, l.texts, p.u, p.lpu, st);
        p.f = stad::factors(p.u);
        return st == 0;
    }
    if (l.starts(1, "SELF")) return self_weight(p, l);
    std::string w = shown(l.text(1));
    if (w.size() < 10) w.resize(10, ' ');
    stad::warn(p.lto, p.lpu, " *** Warning:  " + w + " Load NOT implemented");
    return true;
}

// A floor line: its box, pressure and direction to Stad_FloorLoad, the
// force applied added to the case's sum and shown on the terminal.
bool floor_line(LoadPass& p, const stad::Line& l, int& st) {
    std::array<double, 6> box{};
    double press = 0;
    bool has = false;
    int dir = 0;
    for (int i = 1; i <= l.n; ++i) {
        if (!l.is_text(i)) continue;
        const std::string& t = l.text(i);
        if (t.compare(0, 4, "FLOA") == 0) {
            press = l.value(i + 1);
            has = l.is_number(i + 1);
        } else if (t.compare(1, 3, "RAN") == 0 && (t[0] == 'X' || t[0] == 'Y' || t[0] == 'Z')) {
            const auto a = static_cast<std::size_t>(t[0] - 'X');
            box[a] = l.value(i + 1);
            box[a + 3] = l.value(i + 2);
        } else if ((t[0] == 'G' || t[0] == 'P') && t[2] == ' ' && t[1] >= 'X' && t[1] <= 'Z') {
            dir = t[1] - 'X' + 1;
        }
    }
    if (!has || dir == 0) {
        pass_detail(p.lpu, has ? "   Floor load without a direction (GX, GY, GZ)" : "   Floor load without FLOAD");
        return false;
    }
    double applied = 0;
    const bool ok = Stad_FloorLoad(p.m, p.c, box, press, dir, applied, p.f, p.lto, p.lpu, st);
    p.floor_sum[static_cast<std::size_t>(p.c.ilc - 1)] += applied;
    if (ok) {
        bool overflow = false;
        stad::line(kTerminalOut, "");
        stad::line(kTerminalOut, " Floor Load :" + fmt::fixed_field(press, 12, 3));
        stad::line(kTerminalOut, "");
        stad::line(kTerminalOut, " Applied    :" + fmt::exp_field(applied, 12, 3, 0, 'E', &overflow));
    }
    return ok;
}

// A REPEAT LOAD line: pairs of a case number and a factor; each case found
// among those before adds its loads, times the factor, to the case.
void repeat_line(LoadPass& p, const stad::Line& l) {
    LoadModel& m = p.m;
    const CaseState& c = p.c;
    for (int i = 1; i + 1 <= l.n; i += 2) {
        const std::int64_t r = std::llround(l.value(i));
        const double f = l.value(i + 1);
        std::int64_t j = 0;
        for (std::int64_t q = 1; q < c.ilc && j == 0; ++q)
            if (iw_at(m.mexloa, q) == r) j = q;
        if (j == 0) {
            stad::warn(p.lto, p.lpu, " *** Warning for Repeat load case " + fmt::int_field(c.lcid, 6));
            stad::warn(p.lto, p.lpu, "     Reference loadcase " + fmt::int_field(r, 6) + " is missing or unknown");
            continue;
        }
        const auto add = [&](RealView a, std::int64_t w) {
            for (std::int64_t q = 1; q <= w; ++q)
                a.set(w * (c.ilc - 1) + q, a[w * (c.ilc - 1) + q] + f * a[w * (j - 1) + q]);
        };
        add(m.conloa, 6 * m.nnp);
        add(m.disloa, 6 * m.nel);
        add(m.surloa, 6 * m.nel);
        add(m.volmlo, 3);
        for (std::int64_t e = 1; e <= m.nel; ++e) {
            const std::int64_t src = 6 * m.nel * (j - 1) + 6 * (e - 1);
            bool loaded = false;
            for (std::int64_t q = 1; q <= 6; ++q) loaded = loaded || m.surloa[src + q] != 0.0;
            if (loaded) iw_at(m.mlotyp, m.nel * (c.ilc - 1) + e) = iw_at(m.mlotyp, m.nel * (j - 1) + e);
        }
    }
}

// The position of the first item of the line that starts with one of
// WORDS (0: none).
int load_word(const stad::Line& l, std::initializer_list<std::string_view> words) {
    for (int i = 1; i <= l.n; ++i)
        for (std::string_view w : words)
            if (l.starts(i, w)) return i;
    return 0;
}

// The ids of items 1..K-1 in p.ids; false (ST -1 when still 0) without a
// load word (K 0), after an error of the list or for an empty list.
bool id_part(LoadPass& p, const stad::Line& l, int k, int& st) {
    if (k == 0 || !stad::id_list(l, 1, k - 1, p.ids, p.lpu, st) || p.ids.empty()) {
        if (st == 0) st = -1;
        return false;
    }
    return true;
}

// A data line of the block mode in force, to its line routine.
bool data_line(LoadPass& p, const stad::Line& l, int& st) {
    switch (p.mode) {
        case Mode::Member: {
            const int k = load_word(l, {"UNI", "UMO", "CON", "CMO", "LIN", "TRA"});
            return id_part(p, l, k, st) && Stad_MembLoad(p.m, p.c, p.ids, l, k, p.f, p.lto, p.lpu, st);
        }
        case Mode::Element: {
            const int k = load_word(l, {"PR", "TR"});
            return id_part(p, l, k, st) && Stad_ElemLoad(p.m, p.c, p.ids, l, k, p.f, p.lto, p.lpu, st);
        }
        case Mode::Joint: {
            const int k = load_word(l, {"FX", "FY", "FZ", "MX", "MY", "MZ"});
            return id_part(p, l, k, st) && Stad_NodeLoad(p.m, p.c, p.ids, l, k, p.f, p.lpu, st);
        }
        case Mode::Floor: return floor_line(p, l, st);
        case Mode::Repeat: repeat_line(p, l); return true;
        case Mode::None: return true;
    }
    return true;
}

// A load line refused: its file line after the lines that say why. False.
bool refused_at(const LoadPass& p, const stad::Line& l) {
    stad::detail(p.lpu, "   On line                    : ", l.lineno);
    return false;
}

// The lines from the first LOADING line on, each to its handler. False
// after a failure (ST stepped when a routine it calls failed).
bool read_cases(LoadPass& p, stad::Line& l, stad::Reading& rd, int& st) {
    STAD_OPEN(rd, p.lpu, st);
    const bool found = st == 0 && stad::find("LOADING", 3, "", 0, p.u, rd, p.lpu, st);
    p.f = stad::factors(p.u);
    if (st != 0) return false;
    if (!found) return true;
    STAD_BACK(rd);
    for (;;) {
        if (!stad::read_all(l, rd, p.lpu, st)) return false;
        if (l.n < 0) return true;
        if (l.n == 0) continue;
        const bool data = !l.is_text(1);
        if (!data && !(p.mode == Mode::Floor && l.text(1).compare(1, 4, "RANG") == 0)) {
            if (!command_line(p, l, st)) return refused_at(p, l);
            continue;
        }
        if (p.mode == Mode::None) continue;
        if (p.c.ilc == 0) {
            pass_detail(p.lpu, "   Load data before the first load case");
            return refused_at(p, l);
        }
        if (!data_line(p, l, st)) return refused_at(p, l);
    }
}

// The end step: the count of the cases, their titles (into ICLOTY) in the
// order of their numbers, and the floor-load summary.
void end_step(const LoadPass& p, std::int64_t nc) {
    const int lto = p.lto, lpu = p.lpu;
    const LoadModel& m = p.m;
    const std::string count_line = "     " + fmt::int_field(nc, 5) + " Load_Case(s) Decoded    ";
    for (const int unit : {lto, lpu}) {
        if (unit <= 0 || (unit == lpu && lpu == lto)) continue;
        stad::line(unit, "");
        stad::line(unit, count_line);
        stad::line(unit, "");
    }
    if (lpu > 0 && lpu == lto) {
        stad::line(lpu, "");
        stad::line(lpu, count_line);
        stad::line(lpu, "");
    }
    const IdRankIndex rank(m.mexloa, nc);
    if (p.title_flag) {
        for (std::int64_t k = 1; k <= nc; ++k) {
            const std::int64_t i = rank.item(k);
            if (i == 0) continue;
            std::string t = shown(p.titles[static_cast<std::size_t>(i - 1)]);
            if (t.empty()) t.push_back(' ');
            stad::warn(lto, lpu, "Case:" + fmt::int_field(iw_at(m.mexloa, i), 5) + "   " + t);
            const std::string row = p.titles[static_cast<std::size_t>(i - 1)] + std::string(8, ' ');
            for (std::int64_t q = 1; q <= 80; ++q)
                iw_at(m.icloty, 80 * (i - 1) + q) = static_cast<unsigned char>(row[static_cast<std::size_t>(q - 1)]);
        }
        for (int q = 0; q < 3; ++q) stad::line(lto, "");
    }
    stad::line(lpu, "");
    stad::line(lpu, "");
    stad::line(lpu, " Floor Load Summary ");
    for (std::int64_t k = 1; k <= nc; ++k) {
        const std::int64_t i = rank.item(k);
        if (i == 0) continue;
        bool overflow = false;
        stad::line(lpu, "Case:" + fmt::int_field(iw_at(m.mexloa, i), 5) + "   " +
                            fmt::exp_field(p.floor_sum[static_cast<std::size_t>(i - 1)], 12, 3, 1, 'E', &overflow));
    }
}

// The lines of the load sections, as the load pass would read them: a
// LOADING or LOAD COMB line, a load block's heading (MEMBER, ELEMENT,
// JOINT, FLOOR or REPEAT LOAD), SELFWEIGHT, and every data line of a load
// section (a floor load's XRANGE, YRANGE or ZRANGE line one of them);
// another command ends the section (a UNIT line neither counts nor
// ends it). -1 after a failing read (ST stepped).
std::int64_t count_load_lines(stad::Reading& rd, int lpu, int& st) {
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    const bool found = st == 0 && stad::find("LOADING", 3, "", 0, u, rd, lpu, st);
    if (st != 0) return -1;
    if (!found) return 0;
    STAD_BACK(rd);
    stad::Line l(rd);
    std::int64_t n = 0;
    bool in_loads = false;
    for (;;) {
        if (!stad::read_all(l, rd, lpu, st)) return -1;
        if (l.n < 0) return n;
        if (l.n == 0) continue;
        if (!l.is_text(1)) {
            if (in_loads) ++n;
            continue;
        }
        if (l.starts(1, "UNIT")) continue;
        const bool block = l.starts(2, "LOA") && (l.starts(1, "MEM") || l.starts(1, "ELE") || l.starts(1, "JOI") ||
                                                  l.starts(1, "REP") || l.starts(1, "FLO"));
        in_loads = l.starts(1, "LOA") || block || l.starts(1, "SEL") || (in_loads && l.text(1).compare(1, 4, "RANG") == 0);
        if (in_loads) ++n;
    }
}

}  // namespace

void Stad_Load(IntArray iwx, RealView /*rwx*/, int lflag, stad::Reading& rd, int lto, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    const auto failed = [&] {
        stad::pass_line(lpu, "Stad_Load");
        ierr += st == 0 ? -1 : st;
    };
    LoadPass p;
    p.lto = lto;
    p.lpu = lpu;
    LoadModel& m = p.m;
    const Model model(iwx, lpu, st);
    m.nnp = model.count(prm::NNP);
    m.nel = model.count(prm::NEL);
    if (st != 0) return failed();

    std::int64_t count = 0;
    stad::Line l(rd);
    if (lflag != 0 && !count_cases(p.u, l, count, rd, lpu, st)) return failed();
    const std::int64_t per_case = 25 * m.nel + 12 * m.nnp + 87;
    const std::int64_t room = (ARSPAC(iwx) - 3 * (m.nel + m.nnp) - 100'000) / per_case;
    if (count > room) {
        pass_detail(lpu, "   Too little room for the load cases: " + std::to_string(count) + " cases, room for " +
                             std::to_string(std::max<std::int64_t>(room, 0)));
        return failed();
    }
    const std::int64_t nc = count;
    if (!book_load_arrays(model, m, nc, st)) return failed();
    if (lflag == 0) {
        const std::int64_t left = count_load_lines(rd, lpu, st);
        if (left < 0) return failed();
        if (left > 0)
            stad::warn(lto, lpu, loads_not_decoded(left));
        return;
    }
    m.melex = model.array(arr::MELEX, m.nel);
    m.mnpex = model.array(arr::MNPEX, m.nnp);
    m.mnpc = model.array(arr::MNPC);
    m.mpmnpc = model.array(arr::MPMNPC, m.nel + 1);
    m.tcoord = model.array(arr::TCOORD, 3 * m.nnp);
    if (st != 0) return failed();
    m.elements = stad::IdIndex(m.melex, m.nel);
    m.joints = stad::IdIndex(m.mnpex, m.nnp);

    p.floor_sum.assign(static_cast<std::size_t>(nc), 0.0);
    if (!read_cases(p, l, rd, st)) return failed();
    end_step(p, nc);
}

void Stad_LComb(IntArray /*iwx*/, RealView /*rwx*/, int /*lflag*/, stad::Reading& rd, int /*lto*/, int lpu, int& ierr) {
    if (rd.lu < 1) return;
    int st = 0;
    stad::Units u = stad::units("METER", "KN");
    STAD_OPEN(rd, lpu, st);
    stad::Line l(rd);
    std::string card(80, ' ');
    std::int64_t number = 0;
    bool found = st == 0 && stad::find("LOAD", 3, "COMB", 3, u, rd, lpu, st);
    if (found) STAD_BACK(rd);
    while (found && st == 0) {
        if (!stad::read_all(l, rd, lpu, st) || l.n < 0) break;
        if (l.n == 0) continue;
        if (l.starts(1, "LOA") && l.starts(2, "COM")) {
            card = STAD_RAW(rd, 1, 80, 80);
            number = l.is_number(3) ? std::llround(l.value(3)) : 0;
            continue;
        }
        if (l.is_text(1)) {
            found = stad::find("LOAD", 3, "COMB", 3, u, rd, lpu, st);
            if (found) STAD_BACK(rd);
            continue;
        }
        std::string c = card;
        c.replace(0, 4, "'   ");
        stad::line(lpu, "");
        stad::line(lpu, c);
        stad::line(lpu, " CombLoad" + fmt::int_field(number, 8));
        for (int k = 1; 2 * k <= l.n; ++k)
            stad::line(lpu, "     " + fmt::int_field(std::llround(l.value(2 * k - 1)), 12) +
                                fmt::fixed_field(l.value(2 * k), 12, 3));
    }
    if (st != 0) {
        stad::pass_line(lpu, "Stad_LComb");
        ierr += st;
    }
}

}  // namespace korvane
