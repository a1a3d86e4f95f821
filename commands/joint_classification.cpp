#include "commands/joint_classification.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "commands/joint_groups.h"
#include "commands/step_table.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/lists.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/text_utils.h"
#include "datastore/units.h"
#include "properties/joint_factors.h"
#include "properties/joint_selection.h"
#include "properties/refused_records.h"

namespace korvane {
namespace {

constexpr double kPiDegrees = 3.14159;  // pi of the degree conversions

// A line of text followed by an internal number in six columns.
void number_line(int lpu, std::string_view text, std::int64_t v) {
    if (lpu > 0) fmt::LineBuilder().text(text).i(v, 6).write(lpu);
}

// The node line of the chord-search failures.
void node_line(int lpu, Word id) { detail_line(lpu, "   Node number (external)          : ", id); }

void gtchel_failure(int lpu, int& ierr, std::string_view what, Word node_id, bool breaking = false) {
    fail_set(lpu, "GTCHEL", ierr);
    text_line(lpu, "");
    text_line(lpu, "");
    text_line(lpu, what);
    node_line(lpu, node_id);
    if (breaking) text_line(lpu, "   are breaking in the joint         ");
}

// COOSHE's failure after a step inside it.
void cooshe_return(int lpu, int& ierr, std::string_view step) {
    fail_set(lpu, "COOSHE", ierr);
    text_line(lpu, std::string("      ERROR RETURN FROM ") + std::string(step));
    text_line(lpu, "      LEAVING COOSHE");
}

double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// What the terminal gave at a prompt.
enum class Answer { End, Number, Bad };

// Asks TEXT on the terminal and reads the answer: End for an empty answer
// or the end of input, Number with VALUE for an integer (the first item of
// the line), Bad (the answer in TEXT_OUT) for anything else. A stop word
// ends the run.
Answer ask(std::string_view text, std::int64_t& value, std::string& answer) {
    std::string prompt = " ";
    prompt += text;
    unit_write_text(kTerminalOut, prompt);
    std::string line;
    if (unit_read_line(kTerminalIn, line) != 0) return Answer::End;
    const std::string_view whole = trimmed(line);
    answer = whole;
    if (whole.empty()) return Answer::End;
    end_run_at_stop_word(whole);
    std::string_view item = whole.substr(0, whole.find_first_of(" ,"));
    if (!item.empty() && item[0] == '+') item.remove_prefix(1);
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec != std::errc() || end != item.data() + item.size() || item.empty()) return Answer::Bad;
    return Answer::Number;
}

}  // namespace

void GTCHEL(Word joint, const JointModel& jm, JointMembers& members, int lpu, int& ierr) {
    members = JointMembers{};
    const ConstIntArray at = jm.elements_at(joint);
    const auto n = static_cast<std::int64_t>(at.size());
    const Word id = jm.node_id(joint);
    if (ONEGRP(at, n, jm.melgeo, jm.mgetyp, geo::kPipe) != 1)
        return gtchel_failure(lpu, ierr, "   Non_Tube elements connected to ", id);
    if (n == 0) return fail_set(lpu, "GTCHEL", ierr);
    std::vector<double> dia;
    double dmax = -1.0;
    for (const Word e : at) {
        const auto s = jm.pipe(e);
        dia.push_back(s ? s->d : 0.0);
        dmax = std::max(dmax, dia.back());
    }
    std::vector<Word> candidates;
    for (std::int64_t k = 0; k < n; ++k)
        if (RELEQ(dia[static_cast<std::size_t>(k)], dmax, 1e-6) == 1) candidates.push_back(at[static_cast<std::size_t>(k)]);
    if (candidates.size() < 2) return gtchel_failure(lpu, ierr, "   Only ONE Chord Element Connected to ", id);
    bool found = false;
    for (std::size_t i = 0; i < candidates.size() && !found; ++i) {
        for (std::size_t j = i + 1; j < candidates.size() && !found; ++j) {
            int status = 0;
            if (CHKCHB(candidates[i], candidates[j], jm, 9, 0.99, lpu, status) == 1) {
                members.chords = {candidates[i], candidates[j]};
                found = true;
            }
        }
    }
    if (!found) return gtchel_failure(lpu, ierr, "   The two Chord Element Connected to ", id, true);
    for (const Word e : at)
        if (e != members.chords[0] && e != members.chords[1]) members.braces.push_back(e);
    if (static_cast<std::int64_t>(members.braces.size()) > kMaxBraces) return fail_set(lpu, "GTCHEL", ierr);
}

void CSHTOP(Word joint, const std::vector<Word>& braces, const JointModel& jm, std::vector<Word>& far, int lpu,
            int& ierr) {
    far.clear();
    for (const Word b : braces) {
        Word n1 = 0, n2 = 0;
        jm.end_nodes(b, n1, n2);
        if (n1 == joint || n2 == joint) {
            far.push_back(n1 == joint ? n2 : n1);
            continue;
        }
        fail_set(lpu, "CSHTOP", ierr);
        text_line(lpu, "      BRACE-ELEMENT NOT CONNECTED TO ACTUAL CHORD-NODE  ");
        number_line(lpu, "     CHORD-NODE  = ", joint);
        number_line(lpu, "     BRACE ELEM  = ", b);
        number_line(lpu, "     BRACE END 1 = ", n1);
        number_line(lpu, "     BRACE END 2 = ", n2);
        return;
    }
}

void CHCKEC(Word e, const JointModel& jm, Point& p1, Point& p2, int lpu, int& ierr) {
    Word n[2] = {0, 0};
    const bool two = jm.end_nodes(e, n[0], n[1]);
    // The end eccentricity at end j: the record |MELECC| in either form.
    const auto offset = [&](int j, Point& v, bool& ok) {
        v = {0.0, 0.0, 0.0};
        const std::int64_t at = iw_at(jm.mpmnpc, e) + j;
        if (at > static_cast<std::int64_t>(jm.melecc.size())) return;
        const std::int64_t k = std::abs(static_cast<std::int64_t>(iw_at(jm.melecc, at)));
        if (k == 0) return;
        if (9 * k > jm.ecc.size()) {
            ok = false;
            return;
        }
        const std::int64_t b = 9 * (k - 1);
        double rest = 0.0;
        for (int w = 4; w <= 9; ++w) rest += std::fabs(jm.ecc[b + w]);
        v = rest < 1e-10 ? Point{jm.ecc[b + 1], jm.ecc[b + 2], jm.ecc[b + 3]}
                         : Point{jm.ecc[b + 8], jm.ecc[b + 3], jm.ecc[b + 4]};
    };
    bool ok = two && jm.valid_node(n[0]) && jm.valid_node(n[1]);
    Point v1{}, v2{};
    if (ok) {
        offset(0, v1, ok);
        offset(1, v2, ok);
    }
    if (!ok) {
        fail_set(lpu, "CHCKEC", ierr);
        text_line(lpu, "      ACUAL ELEMENT HAS ILLEGAL NODE NUMBERS  ");
        number_line(lpu, "     ELEMENT NO. = ", e);
        number_line(lpu, "     NODE 1      = ", n[0]);
        number_line(lpu, "     NODE 2      = ", n[1]);
        text_line(lpu, "      LEAVING CHCKEC");
        return;
    }
    const Point c1 = jm.coords(n[0]);
    const Point c2 = jm.coords(n[1]);
    p1 = {c1[0] + v1[0], c1[1] + v1[1], c1[2] + v1[2]};
    p2 = {c2[0] + v2[0], c2[1] + v2[1], c2[2] + v2[2]};
}

void COOSHE(Word joint, Word chord1, const std::vector<Word>& braces, const ChordWall& wall, const JointModel& jm,
            std::vector<double>& ang, std::vector<Point>& pos, int lpu, int& ierr) {
    const double r = wall.r, slope = wall.slope;
    ang.clear();
    pos.clear();
    Point q1{}, q2{};
    int status = 0;
    CHCKEC(chord1, jm, q1, q2, lpu, status);
    if (status != 0) return cooshe_return(lpu, ierr, "CHCKEC");
    Word c1 = 0, c2 = 0;
    jm.end_nodes(chord1, c1, c2);
    if (c1 != joint && c2 != joint) {
        fail_set(lpu, "COOSHE", ierr);
        text_line(lpu, "      CHORD-ELEMENT NOT CONNECTED TO ACTUAL CHORD-NODE  ");
        number_line(lpu, "     CHORD-NODE  = ", joint);
        number_line(lpu, "     CHORD END 1 = ", c1);
        number_line(lpu, "     CHORD END 2 = ", c2);
        return;
    }
    // The joint origin A and the chord's far point B.
    const Point a = c1 == joint ? q1 : q2;
    const Point b = minus(c1 == joint ? q2 : q1, a);
    const Point origin{0.0, 0.0, 0.0};
    Axes reference{};
    for (std::size_t i = 0; i < braces.size(); ++i) {
        const Word e = braces[i];
        Point p1{}, p2{};
        CHCKEC(e, jm, p1, p2, lpu, status);
        if (status != 0) return cooshe_return(lpu, ierr, "CHCKEC");
        Word n1 = 0, n2 = 0;
        jm.end_nodes(e, n1, n2);
        const Point near = minus(n1 == joint ? p1 : p2, a);
        const Point far = minus(n1 == joint ? p2 : p1, a);
        Axes t{};
        if (!local_axes(origin, b, far, t, lpu)) return cooshe_return(lpu, ierr, "NODTRA");
        if (i == 0) reference = t;
        const Point cl = to_local(t, b);
        const Point nl = to_local(t, near);
        const Point fl = to_local(t, far);
        const Point bv = minus(fl, nl);
        const double lengths = std::sqrt(dot(bv, bv) * dot(cl, cl));
        const double dx = bv[0];
        const double dz = bv[2];
        double x = nl[0];
        // A brace of no length has no axis to follow.
        bool too_flat = !(lengths > 0.0);
        if (!too_flat && std::fabs(dx) >= 1e-5 * r) {
            const double s = dz / dx;
            too_flat = std::fabs(s) < slope;
            if (!too_flat) x = (r - (nl[2] - s * nl[0])) / s;
        }
        if (too_flat) {
            fail_set(lpu, "COOSHE", ierr);
            text_line(lpu, "      The angle of inclination of actual brace is too small");
            number_line(lpu, "     Chord node   = ", joint);
            number_line(lpu, "     Brace number = ", e);
            return;
        }
        ang.push_back(std::acos(std::clamp(dot(bv, cl) / lengths, -1.0, 1.0)) - 1.570796);
        pos.push_back(to_local(reference, to_global(t, Point{x, 0.0, r})));
    }
}

void JNTTYP(std::size_t o, const std::vector<double>& ang, const std::vector<Point>& pos,
            const std::vector<double>& db, double d, std::string& type, double& gap) {
    const std::size_t n = ang.size();
    const auto half = [&](std::size_t i) { return db[i] / (2.0 * std::cos(ang[i])); };
    const double tol = static_cast<double>(0.02f) * d;
    gap = 1e20;
    int neighbours = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i == o) continue;
        if (std::fabs(pos[i][1] - pos[o][1]) < tol && std::fabs(pos[i][2] - pos[o][2]) < tol) {
            ++neighbours;
            gap = std::min(gap, std::fabs(pos[o][0] - pos[i][0]) - (half(i) + half(o)));
        }
    }
    switch (neighbours) {
        case 0: {
            type = "Y ";
            if (n == 2) {
                const double a1 = 90.0 - std::fabs(ang[0]) * 180.0 / kPiDegrees;
                const double a2 = 90.0 - std::fabs(ang[1]) * 180.0 / kPiDegrees;
                if (a2 > 45.0 && RELEQ(a1 / a2, 1.0, 0.01) == 1) type = "X ";
            }
            break;
        }
        case 1: type = "K1"; break;
        case 2: type = "K2"; break;
        default: type = "  "; break;
    }
}

void JntScf_Class(Word e, Word joint, const JointModel& jm, BraceClass& result, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "JntScf_Class";
    result = BraceClass{};
    // The element answered at the terminal and what is wrong with it, on
    // the print file and the terminal.
    const auto refused = [&](std::string_view what) {
        fail_set(lpu, kRoutine, ierr);
        fmt::LineBuilder lb;
        lb.text(" Elem").i(jm.element_id(e), 10).text(what);
        if (what.ends_with("Node")) lb.i(jm.node_id(joint), 10);
        tell_lines({"", "", lb.lines().front()}, lpu);
    };
    Word n1 = 0, n2 = 0;
    if (!jm.end_nodes(e, n1, n2) || (n1 != joint && n2 != joint)) return refused(" is not connected to Node");
    if (iw_at(jm.meltyp, e) != elt::kBeam) return refused(" is of Illegal Type. ");
    const auto brace = jm.pipe(e);
    if (!brace) return refused(" is of Illegel Cross Section ");

    int status = 0;
    JointMembers members;
    GTCHEL(joint, jm, members, lpu, status);
    if (status != 0) return fail_set(lpu, kRoutine, ierr);
    const auto chord = jm.pipe(members.chords[0]);
    result.db = brace->d;
    result.tb = brace->t;
    result.d = chord ? chord->d : 0.0;
    result.t = chord ? chord->t : 0.0;
    std::vector<Word> far;
    CSHTOP(joint, members.braces, jm, far, lpu, status);
    if (status != 0) return fail_set(lpu, kRoutine, ierr);
    std::vector<double> ang;
    std::vector<Point> pos;
    COOSHE(joint, members.chords[0], members.braces, {result.d / 2.0, 0.1}, jm, ang, pos, lpu, status);
    if (status != 0) return fail_set(lpu, kRoutine, ierr);
    const auto it = std::find(members.braces.begin(), members.braces.end(), e);
    if (it == members.braces.end()) return refused(" is a chord, not a brace, at Node");
    const auto o = static_cast<std::size_t>(it - members.braces.begin());
    std::vector<double> db;
    for (const Word b : members.braces) {
        const auto s = jm.pipe(b);
        db.push_back(s ? s->d : 0.0);
    }
    JNTTYP(o, ang, pos, db, result.d, result.type, result.gap);
    result.angle = std::fabs(ang[o]);
}

void JNTSCFPRI(Word brace_id, std::string& type, double angle, double gap, const BraceCapacities& cap,
               const BraceScfs& scf, int unit, int lpu, int& ierr) {
    const double pa = cap.pa, mi = cap.mi, mo = cap.mo;
    const double scfa = scf.scfa, scfi = scf.scfi, scfo = scf.scfo;
    const double degrees = 90.0 - angle * 180.0 / kPiDegrees;
    const auto printed = static_cast<std::int64_t>(std::lround(degrees));
    if (type == "Y ") {
        type = printed == 90 ? "   T  " : "   Y  ";
    } else if (type == "K1") {
        type = "   K  ";
    } else if (type == "K2") {
        type = "  KT  ";
    }
    const bool k = type == "   K  " || type == "  KT  ";
    const auto heading = [&](std::string_view second) {
        unit_write_line(unit, "");
        unit_write_line(unit, "     Brace  Conn   Angle    Gap      Axial       MipB        MopB   ");
        unit_write_line(unit, std::string("      ID    Type   (deg)             ") + std::string(second));
        unit_write_line(unit, "");
    };
    const auto row = [&](fmt::LineBuilder& lb) {
        lb.x(1).i(brace_id, 7).x(3).a(type).i(printed, 6);
        if (k) {
            lb.f(gap, 9, 3);
        } else {
            lb.x(9);
        }
    };
    heading("Cap.        Cap.        Cap.   ");
    fmt::LineBuilder caps;
    row(caps);
    caps.p(1).e(pa, 12, 3).e(mi, 12, 3).e(mo, 12, 3);
    if (!caps.ok()) {
        fail_set(lpu, "JNTSCFPRI", ierr);
        detail_line(lpu, "   Capacity beyond its field, brace  : ", brace_id);
        return;
    }
    caps.write(unit);
    heading("SCF         SCF         SCF    ");
    fmt::LineBuilder factors;
    row(factors);
    factors.f(scfa, 12, 1).f(scfi, 12, 1).f(scfo, 12, 1);
    factors.write(unit);
}

void Pro_Jnt_class(IntArray iw, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "Pro_Jnt_class";
    int st = 0;
    const ModelReader m(iw, lpu, st);
    const JointModel jm = read_joint_model(m);
    if (!m.ok()) return fail_old_spaced(lpu, kRoutine, ierr);
    const IdPositionIndex nodes(jm.mnpex, jm.nnp);
    const IdPositionIndex elements(jm.melex, jm.nel);
    const auto illegal = [&](std::string_view what, std::string_view given) {
        fail_old_spaced(lpu, kRoutine, ierr);
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, std::string(what) + std::string(given));
    };
    const auto find = [](const IdPositionIndex& index, std::int64_t v) -> std::int64_t {
        return v >= std::numeric_limits<Word>::min() && v <= std::numeric_limits<Word>::max()
                   ? index.find(static_cast<Word>(v))
                   : 0;
    };
    for (;;) {
        std::int64_t node_id = 0;
        std::int64_t elem_id = 0;
        std::string text;
        Answer a = ask("Give Joint Number                    :  ", node_id, text);
        if (a == Answer::End || (a == Answer::Number && node_id == 0)) return;
        if (a == Answer::Bad) return illegal("   Illegal Node number specified: ", text);
        // An unknown node is refused before the element is asked for.
        const std::int64_t joint = find(nodes, node_id);
        if (joint == 0) return illegal("   Illegal Node number specified: ", fmt::int_field(node_id, 10));
        a = ask("Give Element connected to the joint  :  ", elem_id, text);
        if (a == Answer::End) return;
        if (a == Answer::Bad) return illegal("   Illegal Elem number specified: ", text);
        const std::int64_t e = find(elements, elem_id);
        if (e == 0) return illegal("   Illegal Elem number specified: ", fmt::int_field(elem_id, 10));

        int status = 0;
        BraceClass c;
        JntScf_Class(static_cast<Word>(e), static_cast<Word>(joint), jm, c, lpu, status);
        double scfi = 0.0, scfo = 0.0, scfa = 0.0;
        if (status == 0) JNTSCF({c.type, c.gap, c.angle, c.d, c.t, c.db, c.tb}, scfi, scfo, scfa, lpu, status);
        if (status != 0) return fail_old_spaced(lpu, kRoutine, ierr);
        double mi = 0.0, mo = 0.0, pa = 0.0;
        JNTAPI({c.type, c.gap, c.angle, c.d, c.t, c.db, c.tb}, mi, mo, pa, lpu, status);
        JNTSCFPRI(jm.element_id(e), c.type, c.angle, c.gap, {pa, mi, mo}, {scfa, scfi, scfo}, kTerminalOut, lpu,
                  status);
        if (status != 0) return fail_old_spaced(lpu, kRoutine, ierr);
    }
}

}  // namespace korvane
