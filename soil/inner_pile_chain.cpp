#include "soil/inner_pile_chain.h"

#include <array>
#include <cmath>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "soil/pile_nodes.h"
#include "soil/spring_materials.h"

namespace korvane {
namespace {

// The words of an inner pile's row.
namespace inner {
inline constexpr int kId = 1;
inline constexpr int kHead = 2;
inline constexpr int kTip = 3;
inline constexpr int kMainPile = 4;
inline constexpr int kMaterial = 5;
inline constexpr int kGeometry = 6;
inline constexpr int kSpringMaterial = 8;
}  // namespace inner

// The element type of a ZL spring on a material of TYPE; 0 for none.
Word zl_spring_type(Word type) {
    switch (type) {
    case mat::kReference: return elt::kTwoNodeSpring;
    case mat::kFriction: return elt::kFrictionBeam;
    case mat::kBearing: return elt::kZeroLengthSpring;
    case mat::kZeroLength23: return elt::kZeroLengthSpring496;
    case mat::kPlasticSpring: return elt::kZeroLengthSpring498;
    default: return 0;
    }
}

void level_line(std::string_view text, double z) {
    fmt::LineBuilder().text(text).f(z, 10, 3).write(kTerminalOut);
}

void bottom_lines(const PileModel& m, std::int64_t main_tip, std::int64_t inner_tip) {
    level_line("  Bottom of Pile      :", m.x(main_tip, 3));
    level_line("  Bottom of inner pipe:", m.x(inner_tip, 3));
}

bool in_range(std::int64_t v, std::int64_t n) { return v >= 1 && v <= n; }

// Whether the row's references lie in the model and the pile table.
bool row_in_range(ConstIntArray row, const PileModel& m, const SoilArrays& s) {
    return ssize_of(row) >= 20 && in_range(iw_at(row, inner::kHead), m.nnp) && in_range(iw_at(row, inner::kTip), m.nnp) &&
           in_range(iw_at(row, inner::kMainPile), s.npile) && in_range(iw_at(row, inner::kMaterial), m.nma) &&
           in_range(iw_at(row, inner::kGeometry), m.nge) && in_range(iw_at(row, inner::kSpringMaterial), m.nma) &&
           in_range(s.pile(iw_at(row, inner::kMainPile), mpile::kHead), m.nnp) &&
           in_range(s.pile(iw_at(row, inner::kMainPile), mpile::kTip), m.nnp);
}

// The SOILSU column of id ID, 0 when none.
std::int64_t soil_diameter_column(const SoilArrays& s, std::int64_t id) {
    for (std::int64_t c = 1; c <= s.nsoilsu; ++c)
        if (nint64(s.su_column(c)[1]) == id) return c;
    return 0;
}

}  // namespace

std::int64_t next_pile_node_below(Word pileid, std::int64_t node, const PileModel& m, const NodeElementIndex& at) {
    for (const Word e : at.at(node)) {
        if (iw_at(m.meltyp, e) != elt::kBeam || iw_at(m.mel2pi, 2 * e - 1) != pileid || m.node_count(e) != 2) continue;
        const Word far = m.node_of(e, 1) == node ? m.node_of(e, 2) : m.node_of(e, 1);
        if (far >= 1 && far <= m.nnp && m.x(far, 3) < m.x(node, 3)) return far;
    }
    return 0;
}

void build_inner_pile(ConstIntArray row, InnerPileRun& r, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0118";
    PileModel& m = r.m;
    if (!row_in_range(row, m, r.s)) return fail_message(lpu, kRoutine, ierr);
    const std::int64_t kmain = iw_at(row, inner::kMainPile);
    const Word main_id = r.s.pile(kmain, mpile::kId);
    const std::int64_t main_tip = r.s.pile(kmain, mpile::kTip), tip = iw_at(row, inner::kTip);
    const std::int64_t material = iw_at(row, inner::kMaterial), geometry = iw_at(row, inner::kGeometry);
    const std::int64_t zl_material = iw_at(row, inner::kSpringMaterial);
    bottom_lines(m, main_tip, tip);
    const Word zl_type = zl_spring_type(iw_at(m.matyp, zl_material));
    if (zl_type == 0) return fail_message(lpu, kRoutine, ierr);

    // The walk down the main pile: the elements at each node as the model
    // stands before this inner pile (what it adds is not on the main pile).
    const NodeElementIndex at(m.mnpc, m.mpmnpc, m.nel, m.nnp);
    std::int64_t main_node = r.s.pile(kmain, mpile::kHead), inner_node = iw_at(row, inner::kHead);
    int below = 0, term = 0, st = 0;
    for (;;) {
        const std::int64_t next = next_pile_node_below(main_id, main_node, m, at);
        if (next == 0) {
            below = 1;
            break;
        }
        if (m.x(next, 3) < m.x(tip, 3)) {
            term = 1;
            break;
        }
        const std::int64_t n = m.add_node(m.x(next, 1), m.x(next, 2), m.x(next, 3), st);
        if (n == 0 ||
            m.add_element(elt::kBeam, {static_cast<Word>(inner_node), static_cast<Word>(n)}, {0, 0}, material,
                          geometry, 0, 0, st) == 0 ||
            m.add_element(zl_type, {static_cast<Word>(inner_node), static_cast<Word>(main_node)}, {0, 0}, zl_material,
                          geometry, 0, 0, st) == 0)
            return fail_message(lpu, kRoutine, ierr);
        inner_node = n;
        main_node = next;
    }
    fmt::LineBuilder().text("  iBelow Pile Flag    :").i(below, 10).write(kTerminalOut);
    fmt::LineBuilder().text("  iTerm Pipe  Flag    :").i(term, 10).write(kTerminalOut);
    level_line("  Last common node, Z :", m.x(inner_node, 3));
    level_line("  Lowest pipe , Z     :", m.x(tip, 3));

    // Below the main pile's tip the inner pile goes on as a pile of its own.
    if (m.x(main_tip, 3) <= m.x(tip, 3)) return;
    if (DIST3D(m.point(inner_node), m.point(tip)) <= 1e-6) return;
    make_inner_pile_tail(inner_node, tip, row, r, lpu, st);
    if (st != 0) fail_message(lpu, kRoutine, ierr);
}

void make_inner_pile_tail(std::int64_t start, std::int64_t tip, ConstIntArray row, InnerPileRun& r, int lpu,
                          int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0131";
    PileModel& m = r.m;
    SoilArrays& s = r.s;
    if (!row_in_range(row, m, s) || !in_range(start, m.nnp) || !in_range(tip, m.nnp))
        return fail_message(lpu, kRoutine, ierr);
    const std::int64_t kmain = iw_at(row, inner::kMainPile);
    const Word pileid = iw_at(row, inner::kId);
    const std::int64_t material = iw_at(row, inner::kMaterial), geometry = iw_at(row, inner::kGeometry);
    unit_write_line(kTerminalOut, "  MOD_0131 ");
    bottom_lines(m, s.pile(kmain, mpile::kTip), tip);
    int st = 0;
    // A pile that does not point down has no spring levels.
    if (!(m.x(start, 3) > m.x(tip, 3))) return fail_message(lpu, kRoutine, ierr);

    // The pile-geometry column: a single pipe of the inner geometry.
    const std::int64_t gcol = r.npilgeo + 1;
    if (!has_column(s.pilgeo, s.mxpilg, gcol)) {
        no_room("PILGEO", s.pilgeo.size(), lpu, st);
        return fail_message(lpu, kRoutine, ierr);
    }
    const Word gid = m.new_id(gcol, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    const RealView gc = s.geo_column(gcol);
    for (std::int64_t k = 1; k <= s.mxpilg; ++k) gc.set(k, 0.0);
    gc.set(pilgeo::kId, gid);
    gc.set(pilgeo::kType, static_cast<double>(pilgeo::kSinglePipe));
    gc.set(pilgeo::kDiameter, m.geometry(geometry)[2]);
    gc.set(pilgeo::kThickness, m.geometry(geometry)[3]);
    r.npilgeo = gcol;

    // The pile row: the main pile's profile, axis, imperfection and options.
    const std::int64_t k = s.npile + 1;
    if (20 * k > ssize_of(s.mpile)) {
        no_room("MPILE", ssize_of(s.mpile), lpu, st);
        return fail_message(lpu, kRoutine, ierr);
    }
    for (int w = 1; w <= 20; ++w) s.pile(k, w) = 0;
    s.pile(k, mpile::kId) = pileid;
    s.pile(k, mpile::kHead) = static_cast<Word>(start);
    s.pile(k, mpile::kTip) = static_cast<Word>(tip);
    s.pile(k, mpile::kMaterial) = static_cast<Word>(material);
    s.pile(k, mpile::kGeometry) = static_cast<Word>(gcol);
    for (const int w : {mpile::kSoil, mpile::kLocalAxis, mpile::kImperfection, mpile::kForceOption, mpile::kDispOption,
                        mpile::kRateSoil})
        s.pile(k, w) = s.pile(kmain, w);
    s.npile = k;
    const std::int64_t loc = s.pile(k, mpile::kLocalAxis), imp = s.pile(k, mpile::kImperfection);
    const std::int64_t soil = PILFND(s.pile(k, mpile::kSoil), s);
    if (soil < 1) return fail_message(lpu, kRoutine, ierr);
    std::int64_t prefix = pileid;
    while (prefix > 99999) prefix /= 10;

    // The pile axis element and the pile's axes.
    const std::int64_t axis = m.add_element(elt::kPileAxis, {static_cast<Word>(start), static_cast<Word>(tip)}, {},
                                            material, 0, loc, pileid, st);
    if (axis == 0) return fail_message(lpu, kRoutine, ierr);
    iw_at(m.melimp, axis) = static_cast<Word>(imp);
    const double fincl = DIST3D(m.point(start), m.point(tip)) / (m.x(start, 3) - m.x(tip, 3));
    std::array<double, 6> ends{};
    for (int c = 0; c < 3; ++c) {
        ends[static_cast<std::size_t>(c)] = m.x(start, c + 1);
        ends[static_cast<std::size_t>(c + 3)] = m.x(tip, c + 1);
    }
    std::array<double, 12> tb{};
    const Word one_loc[] = {static_cast<Word>(loc)};
    beam_axes_from_ends(1, one_loc, m.zloc, RealView(ends), RealView(tb), lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    const std::int64_t itrans = m.add_transformation(RealView(tb).first(9), st);
    if (itrans == 0) return fail_message(lpu, kRoutine, ierr);

    // The beams and springs of one pipe, their materials and groups.
    SpringLevels lev;
    pile_spring_levels(s.mxsoil, s.soil_column(soil), RealView(ends), lev, lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    const std::int64_t first = m.nel + 1;
    PipeRequest rq;
    rq.p1 = RealView(ends).first(3);
    rq.p2 = RealView(ends).from(4);
    rq.itrans = itrans;
    rq.head = start;
    rq.material = material;
    rq.loc = loc;
    rq.spring_type = r.spring_type;
    rq.imperfection = imp;
    rq.geo_first = rq.geo_last = geometry;
    rq.geo_column = gcol;
    rq.pile_id = pileid;
    rq.mudline = s.soil_column(soil)[soilda::kZmud];
    rq.transform = RealView(tb).first(9);
    generate_pile_pipe(m, s, lev, rq, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    SpringRequest sr;
    sr.ifirst = first;
    sr.ilast = m.nel;
    sr.idbase = 1000 * prefix;
    sr.levels = &lev;
    sr.soil = soil;
    sr.fincl = fincl;
    sr.isdiam = soil_diameter_column(s, gid);
    sr.ioptf = s.pile(k, mpile::kForceOption);
    sr.ioptd = s.pile(k, mpile::kDispOption);
    sr.pileid = pileid;
    make_spring_materials(m, s, sr, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
    make_pipe_groups(1, first, m.nel, pileid, 1, m, r.group_id, lpu, st);
    if (st != 0) return fail_message(lpu, kRoutine, ierr);
}

}  // namespace korvane
