/*
 * Generates spring connections as record lines and the ids they define. A base spring first writes
 * its nodes and, when asked, a member, straight into the caller's data, then passes its base node
 * to the direction spring. The direction spring finds its axis from the model, collects its
 * records in a local buffer and hands them over only when all were kept. Both draw new ids from
 * the shared counters, so the order in which these advance decides the numbering.
 */
#include "workers/generated_springs.h"

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "datastore/kernels.h"
#include "datastore/status.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

constexpr std::string_view kElemHeading =
    "'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2";
constexpr std::string_view kNodeHeading =
    "'            Node ID            X              Y              Z    Boundary code";

// The external id at index K of IDS; 0 for an index outside it.
std::int64_t ext(ConstIntArray ids, std::int64_t k) { return k >= 1 && k <= ssize_of(ids) ? iw_at(ids, k) : 0; }

// A NODE record: id, position, six boundary codes.
bool node_line(std::int64_t id, const std::array<double, 3>& x, Word code, GeneratedData& out,
               std::string_view routine, int lpu, int& ierr, std::string* why) {
    GenLine l;
    l.text(" NODE     ").i(id, 10);
    for (double v : x) l.f(v, 15, 3);
    l.x(2);
    // One code fills all six boundary fields, so a node is either fixed in every degree of freedom
    // or free in every one.
    for (int k = 0; k < 6; ++k) l.i(code, 2);
    if (!keep_line(l, out, "NODE", id, routine, lpu, ierr, why)) return false;
    out.define(IdKind::Node, id);
    return true;
}

// The direction of a spring at node IB: the unit vector from IB to the
// other end of F, the first element at IB. False, with what is wrong given
// (workers/refusal_reasons.h), when there is none.
bool spring_direction(std::int64_t ib, const SpringModel& m, std::array<double, 3>& v, std::int64_t& f,
                      std::string* why, int lpu) {
    const std::string node = std::to_string(ext(m.mnpex, ib));
    std::int64_t nfound = 0;
    std::vector<Word> elements;
    NODELS(ib, *m.at, nfound, elements);
    if (nfound < 1) {
        give_reason(why, "Node " + node + " has no element: the spring takes its direction from an element at it",
                    lpu);
        return false;
    }
    f = elements.front();
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on " " + string.
    std::string element = "element";
    // The element ids are optional; without them the reasons speak of the element without a
    // number.
    if (!m.melex.empty()) {
        element += ' ';
        element += std::to_string(ext(m.melex, f));
    }
    const std::int64_t first = iw_at(m.mpmnpc, f);
    const std::int64_t count = iw_at(m.mpmnpc, f + 1) - first;
    // For an element with nodes 12 and 7, IB = 7 takes 12 at once, while IB = 12 meets itself and
    // moves on to 7. An element without nodes starts with IB, which the next test refuses.
    std::int64_t other = count >= 1 ? iw_at(m.mnpc, first) : ib;
    if (other == ib && count >= 2) other = iw_at(m.mnpc, first + 1);
    // The last condition keeps the coordinate read below inside the array.
    if (other == ib || other < 1 || 3 * other > m.tcoord.size()) {
        std::string reason = element + ", the first at node " + node;
        reason += ", has no other node: the spring takes its direction from it";
        // Here the text opens a sentence, so its first letter becomes a capital; the later reason
        // uses the same words in mid-sentence.
        reason[0] = 'E';
        give_reason(why, reason, lpu);
        return false;
    }
    for (int a = 1; a <= 3; ++a)
        v[static_cast<std::size_t>(a - 1)] = m.tcoord[3 * (other - 1) + a] - m.tcoord[3 * (ib - 1) + a];
    int st = 0;
    // Scales V to unit length in place through the view. A failure is reported as two nodes at one
    // point, which have no direction between them.
    NORVEC(RealView(std::span<double>(v)), 3, 1, st);
    if (st != 0) {
        std::string reason = "Node " + node;
        reason += " and node " + std::to_string(ext(m.mnpex, other));
        reason += ", the other end of " + element;
        reason += " (the first at it), lie at one point: the spring has no direction";
        give_reason(why, reason, lpu);
        return false;
    }
    return true;
}

}  // namespace

void write_direction_spring(const DirectionSpring& s, SpringCounters& n, std::int64_t idadd, const SpringModel& m,
                            GeneratedData& out, int lpu, int& ierr, std::string* why) {
    const std::int64_t na = s.na, ib = s.ib;
    const FixationDigits& c = s.c;
    constexpr std::string_view kRoutine = "MOD_0164";
    // 1. The direction from the first element at B.
    std::array<double, 3> v{};
    std::int64_t f = 0;
    if (!spring_direction(ib, m, v, f, why, lpu)) return fail_message(lpu, kRoutine, ierr);

    // 2. Ids.
    const std::int64_t e = idadd + n.ne + 1, mat = idadd + n.nm + 1, w = idadd + n.nv + 1;
    // 3. The curve of each degree of freedom.
    const std::int64_t along = c[0] == 1 && c[1] == 1 ? mat + 1 : (c[0] == 1 && c[1] == 0 ? mat + 2 : mat + 3);
    const std::int64_t across = c[2] == 1 ? mat + 1 : mat + 3;
    const auto turn = [&](std::size_t k) { return c[k] == 1 ? mat + 1 : mat + 3; };
    const std::int64_t curves[6] = {along, across, across, turn(3), turn(4), turn(5)};

    // 4. The records, kept only when all of them can be written.
    GeneratedData spring;
    spring.heading(kElemHeading);
    GenLine beam;
    beam.text(" BEAM     ");
    // NA is already an external id, while IB is internal and is translated. The spring borrows the
    // geometry of element F, found in two steps: element to internal geometry, then to its id. W
    // ties the element to the UnitVec record below.
    for (std::int64_t x : {e, na, ext(m.mnpex, ib), mat, ext(m.mexgeo, ext(m.melgeo, f)), w}) beam.i(x, 9);
    if (!keep_line(beam, spring, "BEAM", e, kRoutine, lpu, ierr, why)) return;
    spring.heading("'            Vec  ID      dX     dY     dZ  ");
    GenLine vec;
    vec.text(" UnitVec  ").i(w, 9);
    for (double x : v) vec.f(x, 10, 3);
    if (!keep_line(vec, spring, "UnitVec", w, kRoutine, lpu, ierr, why)) return;
    spring.heading("'            Mat  ID          S P R I N G    R E F S.");
    GenLine mref;
    mref.text(" MREF     ").i(mat, 9);
    for (std::int64_t x : curves) mref.i(x, 9);
    if (!keep_line(mref, spring, "MREF", mat, kRoutine, lpu, ierr, why)) return;
    spring.heading("'            Mat  ID               P           Delta ");
    // Each text holds two points of force and displacement. The order must match the offsets 1 to
    // 3 used for the curves above, as the loop index forms the material id.
    constexpr std::string_view kCurves[3] = {" -1E8  -1    1E8   1 ! Fixed  ", " -1E8  -1    0     1 ! Rest   ",
                                             " -1E3  -1    1E3   1 ! Free   "};
    for (int k = 1; k <= 3; ++k) {
        GenLine curve;
        curve.text(" HYPELAST ").i(mat + k, 9).text(kCurves[k - 1]);
        if (!keep_line(curve, spring, "HYPELAST", mat + k, kRoutine, lpu, ierr, why)) return;
    }
    // Reached only when every line was kept, so lines and ids enter OUT together or not at all.
    spring.define(IdKind::Element, e);
    spring.define(IdKind::LocalAxis, w);
    for (int k = 0; k <= 3; ++k) spring.define(IdKind::Material, mat + k);
    out.lines.insert(out.lines.end(), spring.lines.begin(), spring.lines.end());
    out.ids.insert(out.ids.end(), spring.ids.begin(), spring.ids.end());
    // Advancing only now lets a failed spring leave its numbers free for the next one. The 4
    // covers the reference material and its three curves.
    n.ne += 1;
    n.nm += 4;
    n.nv += 1;
}

// The base node comes first because the spring starts from its id. With MODE 1 the second node and
// the member follow, and the spring then takes the element number after the member's.
void CHMBMW(const BaseSpring& s, SpringCounters& n, std::int64_t idadd, const SpringModel& m, GeneratedData& out,
            int lpu, int& ierr, std::string* why) {
    const std::int64_t mode = s.mode, ib = s.ib, igeo = s.igeo, imat = s.imat;
    constexpr std::string_view kRoutine = "CHMBMW";
    const std::array<double, 3> b{m.tcoord[3 * (ib - 1) + 1], m.tcoord[3 * (ib - 1) + 2], m.tcoord[3 * (ib - 1) + 3]};
    // 1.-2. The base node.
    const std::int64_t s1 = idadd + n.nn + 1;
    // This counter moves before the record is tried, so a refused node still uses up its number,
    // unlike in write_direction_spring.
    n.nn += 1;
    out.heading(kNodeHeading);
    // For IB at height 10.0 the base node lies at 9.5 and the fixed node of MODE 1 at 8.5, which
    // makes the member 1.0 long. With MODE 0 the base node itself carries the fixation.
    if (!node_line(s1, {b[0], b[1], b[2] - 0.5}, mode == 0 ? 1 : 0, out, kRoutine, lpu, ierr, why)) return;
    // 3. The fixed node and the member down to it.
    if (mode == 1) {
        const std::int64_t s2 = idadd + n.nn + 1;
        n.nn += 1;
        if (!node_line(s2, {b[0], b[1], b[2] - 1.5}, 1, out, kRoutine, lpu, ierr, why)) return;
        const std::int64_t e = idadd + n.ne + 1;
        n.ne += 1;
        out.heading(kElemHeading);
        GenLine beam;
        beam.text(" BEAM     ");
        // The member runs upward, from the fixed node to the base node; material and geometry are
        // translated to external ids, with 0 for a number outside its table.
        for (std::int64_t x : {e, s2, s1, ext(m.mexmat, imat), ext(m.mexgeo, igeo)}) beam.i(x, 9);
        if (!keep_line(beam, out, "BEAM", e, kRoutine, lpu, ierr, why)) return;
        out.define(IdKind::Element, e);
    }
    // 4. The spring.
    int st = 0;
    // S1 goes in as the external end and IB as the internal one. The local status keeps IERR
    // unchanged unless the spring fails.
    write_direction_spring({s1, ib, s.c}, n, idadd, m, out, lpu, st, why);
    if (st != 0) ierr = -1;
}

}  // namespace korvane
