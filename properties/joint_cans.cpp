/*
 * Prints, joint by joint, how far each brace toe lies from the end of the thicker chord piece.
 * Jnt_WriGeo settles the can section of a joint and asks JNTGEO for one row per brace; JNTGEO
 * turns the side picked by choose_can_side into the printed lengths. For each chord
 * choose_can_side adds the distance inside the chord element (measure_can_side) to the distance
 * beyond it (JNTCAN), and JNTRAT decides between the sides. Element and node numbers count from 1,
 * with 0 for none.
 */
#include "properties/joint_cans.h"

#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/joint_factors.h"

namespace korvane {
namespace {

// Entry (k, j) of the joint table of NJ rows, stored by columns.
Word table_at(ConstIntArray mjntda, std::int64_t nj, std::int64_t k, std::int64_t j) {
    return iw_at(mjntda, k + (j - 1) * nj);
}

// Words 2 and 3 of geometry G (outer diameter and wall thickness of a pipe).
PipeSection geometry_section(std::int64_t g, const JointModel& jm) {
    // With 8 words per geometry, geometry 3 starts after word 16, so its diameter and wall are
    // words 18 and 19. Number 0, passed when no geometry was found, gives a default section.
    const std::int64_t row = (g - 1) * jm.mxgepr;
    if (g < 1 || jm.mxgepr < 3 || row + 3 > jm.tcrgeo.size()) return {};
    return {jm.tcrgeo[row + 2], jm.tcrgeo[row + 3]};
}

// The element other than E at NODE when exactly two elements hold NODE.
Word other_element(Word node, Word e, const JointModel& jm) {
    const ConstIntArray at = jm.elements_at(node);
    // A free end or a branching node gives 0, which ends the walk in JNTCAN; so does one element
    // listed twice.
    if (at.size() != 2) return 0;
    const Word other = at[0] == e ? at[1] : at[0];
    return other == e ? 0 : other;
}

void write_heading(Word joint, Word chord1, Word chord2, const JointModel& jm, int lpu) {
    text_line(lpu, "");
    text_line(lpu, "");
    text_line(lpu, "       -----------------------------  ");
    fmt::LineBuilder().x(10).text(" Joint      :").i(jm.node_id(joint), 10).write(lpu);
    fmt::LineBuilder().x(10).text(" Chord-1    :").i(jm.element_id(chord1), 10).write(lpu);
    fmt::LineBuilder().x(10).text(" Chord-2    :").i(jm.element_id(chord2), 10).write(lpu);
    text_line(lpu, "");
    text_line(lpu, "          Brace      DistToe      Can_Lc      Can Diam      Can Thick    Thick_Nom  ");
}

}  // namespace

void Jnt_WriGeo(std::int64_t njoint, ConstIntArray mjntda, const JointModel& jm, int lpu, int& ierr) {
    for (std::int64_t k = 1; k <= njoint; ++k) {
        const Word joint = table_at(mjntda, njoint, k, 1);
        const Word chord1 = table_at(mjntda, njoint, k, 2);
        const Word chord2 = table_at(mjntda, njoint, k, 3);
        const Word cangeo = table_at(mjntda, njoint, k, 4);
        if (!jm.valid_node(joint)) return fail_set(lpu, "Jnt_WriGeo", ierr);
        const std::int64_t g =
            cangeo > 0 ? cangeo
                       : (chord1 >= 1 && chord1 <= static_cast<std::int64_t>(jm.melgeo.size()) ? iw_at(jm.melgeo, chord1)
                                                                                              : 0);
        const PipeSection can = geometry_section(g, jm);
        write_heading(joint, chord1, chord2, jm, lpu);
        for (const Word e : jm.distinct_elements_at(joint)) {
            if (e == chord1 || e == chord2) continue;
            CanRow row;
            // A brace that cannot be measured leaves IERR alone, because choose_can_side keeps
            // that status to itself; its row is still printed and the loop goes on.
            JNTGEO(joint, chord1, chord2, e, jm, can, row, lpu, ierr);
            fmt::LineBuilder lb;
            lb.x(4).i(jm.element_id(e), 10);
            for (const double v : {row.dist_toe, row.can_lc, row.can_diam, row.can_thick, row.thick_nom})
                lb.f(v, 13, 3);
            lb.write(lpu);
        }
    }
}

void JNTGEO(Word joint, Word chord1, Word chord2, Word brace, const JointModel& jm, const PipeSection& can,
            CanRow& row, int lpu, int& ierr) {
    row = CanRow{};
    row.can_diam = can.d;
    row.can_thick = can.t;
    CanSide side;
    const bool measured = choose_can_side(joint, chord1, chord2, brace, jm, can, side, lpu, ierr);
    if (!measured || side.chord == 0 || side.end_element == 0) {
        row.can_lc = kNoCanLength;
        row.thick_nom = can.t;
        return;
    }
    const auto pipe = jm.pipe(brace);
    const double d = pipe ? pipe->d : 0.0;
    int status = 0;
    const double theta = LINANG(RealView(std::span<double>(side.chord_a)), RealView(std::span<double>(side.chord_b)),
                                RealView(std::span<double>(side.brace_a)), RealView(std::span<double>(side.brace_b)),
                                status);
    const auto beyond = jm.pipe(side.end_element);
    row.thick_nom = beyond ? beyond->t : 0.0;
    // Half the brace footprint along the chord is d / (2 sin theta). With x = 1.0, d = 0.4 and
    // theta = 30 degrees it is 0.4, so the toe is 0.6 from the can end.
    row.dist_toe = side.x - d / (2.0 * std::sin(theta));
    // Tested before the sign of the toe distance, so equal walls win. This happens when only the
    // diameter changes, or when JNTCAN returns the last can piece as the end.
    if (RELEQ(can.t, row.thick_nom, 1e-6) == 1) {
        row.can_lc = kNoCanLength;
    } else if (row.dist_toe <= 0.0) {
        // The can ends within the brace footprint: the length column then carries this zero or
        // negative distance.
        row.can_lc = row.dist_toe;
        row.thick_nom = can.t;
    } else {
        // Equal to 2 * side.x, the length choose_can_side gives to JNTRAT; in the example above, 2
        // * 0.6 + 0.4 / 0.5 = 2.0.
        row.can_lc = 2.0 * row.dist_toe + d / std::sin(theta);
    }
}

bool choose_can_side(Word joint, Word chord1, Word chord2, Word brace, const JointModel& jm, const PipeSection& can,
                     CanSide& side, int lpu, int& /*ierr*/) {
    CanSide sides[2];
    double x[2] = {0.0, 0.0};
    Word end[2] = {0, 0};
    const BraceAtJoint at{joint, chord1, chord2, brace};
    for (int k = 1; k <= 2; ++k) {
        double r = 0.0;
        Word far = 0;
        int status = 0;
        if (!measure_can_side(at, k, jm, can.d / 2.0, r, far, sides[k - 1], lpu, status)) {
            fail(lpu, "MSC_0092 ", status);
            return false;
        }
        double s = 0.0;
        JNTCAN(far, k == 1 ? chord1 : chord2, jm, can, end[k - 1], s);
        x[k - 1] = r + s;
    }
    int chosen = 0;
    if (end[0] != 0 && end[1] != 0) {
        const auto brace_pipe = jm.pipe(brace);
        const double d = brace_pipe ? brace_pipe->d : 0.0;
        double factor[2];
        for (int k = 0; k < 2; ++k) {
            const auto beyond = jm.pipe(end[k]);
            // Twice the one-sided distance stands for the full can length. An end element without
            // a pipe section counts as thickness 0.
            factor[k] = JNTRAT(can.d, can.t, d, beyond ? beyond->t : 0.0, 2.0 * x[k]);
        }
        // The smaller factor marks the less effective can: 0.7 against 0.9 picks chord 1, and so
        // does a tie.
        chosen = factor[1] >= factor[0] ? 1 : 2;
    } else if (end[0] != 0) {
        chosen = 1;
    } else if (end[1] != 0) {
        chosen = 2;
    }
    if (chosen == 0) {
        side = CanSide{};
        return true;
    }
    side = sides[chosen - 1];
    // These must follow the copy: measure_can_side fills in only the four points, so copying later
    // would wipe them out.
    side.chord = chosen;
    side.x = x[chosen - 1];
    side.end_element = end[chosen - 1];
    return true;
}

bool measure_can_side(const BraceAtJoint& at, int k, const JointModel& jm, double radius, double& r, Word& far,
                      CanSide& side, int lpu, int& ierr) {
    const Word joint = at.joint, chord1 = at.chord1, chord2 = at.chord2, brace = at.brace;
    const auto failed = [&] {
        fail(lpu, "MSC_0091 ", ierr);
        return false;
    };
    if (!jm.valid_node(joint)) return failed();
    const Point origin = jm.coords(joint);
    Point ends[3][2];
    const Word elements[3] = {chord1, chord2, brace};
    for (int i = 0; i < 3; ++i)
        if (!joint_first_ends(jm, elements[i], joint, origin, ends[i][0], ends[i][1], lpu)) return failed();
    const Point& a = ends[k - 1][0];
    const Point& b = ends[k - 1][1];
    Axes t{};
    if (!local_axes(a, b, ends[2][1], t, lpu)) return failed();
    side.chord_a = to_local(t, a);
    side.chord_b = to_local(t, b);
    side.brace_a = to_local(t, ends[2][0]);
    side.brace_b = to_local(t, ends[2][1]);
    const Point& ba = side.brace_a;
    const Point& bb = side.brace_b;
    // A brace parallel to the chord never crosses its wall.
    if (bb[2] == ba[2]) return failed();
    // Interpolates along the brace axis to the height RADIUS. From (0, 0, 0) to (4, 0, 2) with
    // radius 0.5 it gives 4 - 4 * 1.5 / 2 = 1; on a chord of length 6, r is then 5.
    const double x = bb[0] - (bb[0] - ba[0]) * (bb[2] - radius) / (bb[2] - ba[2]);
    r = distance(a, b) - x;
    Word n1 = 0, n2 = 0;
    // The result needs no check: joint_first_ends has already accepted this chord as a two-node
    // element with the joint at one end.
    jm.end_nodes(k == 1 ? chord1 : chord2, n1, n2);
    far = n1 == joint ? n2 : n1;
    return true;
}

void JNTCAN(Word far, Word chord, const JointModel& jm, const PipeSection& can, Word& end, double& s) {
    end = 0;
    s = 0.0;
    if (!jm.valid_node(far)) return;
    const Point start = jm.coords(far);
    // CURRENT is the node shared by WALKED and NEXT, the piece to be tested. The walk starts
    // beyond CHORD, whose own section is not compared.
    Word current = far;
    Word walked = chord;
    Word next = other_element(current, walked, jm);
    std::int64_t steps = 0;
    // A closed ring of can pieces brings the walk back through the chord to
    // the joint, where it stops; the count of steps bounds it all the same.
    while (next != 0 && steps <= jm.nel && next <= static_cast<std::int64_t>(jm.meltyp.size()) &&
           iw_at(jm.meltyp, next) == elt::kBeam) {
        const auto section = jm.pipe(next);
        if (!section) break;
        const double dn = PIPDIA(next, current, jm);
        if (RELEQ(dn, can.d, 1e-6) != 1 || RELEQ(section->t, can.t, 1e-6) != 1) {
            end = next;
            // A straight line from the far node, not a sum of piece lengths. A change right at FAR
            // gives s = 0 with a valid end.
            s = distance(start, jm.coords(current));
            return;
        }
        Word n1 = 0, n2 = 0;
        if (!jm.end_nodes(next, n1, n2)) break;
        const Word m = n1 == current ? n2 : n1;
        if (!jm.valid_node(m)) break;
        // END is still 0 here, so a can this long counts as endless: with diameter 0.5 the walk
        // gives up at 5.0.
        if (distance(start, jm.coords(m)) >= 10.0 * can.d) return;
        ++steps;
        walked = next;
        current = m;
        next = other_element(current, walked, jm);
    }
    // The line stopped without a change of section, for example at a free end. The last piece
    // walked serves as the end; its wall matched the can's, which is what leads JNTGEO to
    // kNoCanLength.
    if (steps >= 1) {
        end = walked;
        s = distance(start, jm.coords(current));
    }
}

double PIPDIA(Word e, Word node, const JointModel& jm) {
    const auto section = jm.pipe(e);
    if (!section) return 0.0;
    Word n1 = 0, n2 = 0;
    // Geometry 3 with 8 words has its word 6 at 2 * 8 + 6 = 22. The test on MXGEPR below keeps the
    // read out of the next geometry's words.
    const std::int64_t word6 = (static_cast<std::int64_t>(iw_at(jm.melgeo, e)) - 1) * jm.mxgepr + 6;
    if (jm.end_nodes(e, n1, n2) && node == n2 && jm.mxgepr >= 6 && word6 <= jm.tcrgeo.size()) {
        const double d2 = jm.tcrgeo[word6];
        if (d2 >= 1e-6) return d2;
    }
    return section->d;
}

}  // namespace korvane
