/*
 * Turns one pile into beams and soil springs in the shared PileModel. The soil column found by
 * PILFND gives pile_spring_levels its layers, and the SpringLevels it fills drive
 * generate_pile_pipe, which must therefore run after it with the same pile. The chain is built
 * from head to tip, one new pile node per level, and each beam takes its geometry from SDMTCH
 * unless a depth table overrides it. make_pipe_groups then sorts a finished range of elements into
 * beams and springs. Failures are reported through the error count, and what was already added to
 * the model stays there.
 */
#include "soil/pile_nodes.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "soil/pile_options.h"
#include "soil/soil_profiles.h"
#include "workers/imperfections.h"

namespace korvane {
namespace {

// The detail lines of a failure of pile_spring_levels (printed as PILS01):
// an empty line and TITLE, then lines of a caption and an integer or a real.
void spring_level_title(int lpu, std::string_view title) {
    // With no print unit the text is dropped; the error code is set separately by the caller.
    if (lpu <= 0) return;
    unit_write_line(lpu, "");
    unit_write_line(lpu, std::string("  ") + std::string(title));
}

void spring_level_int_line(int lpu, std::string_view text, std::int64_t v) {
    if (lpu > 0) fmt::LineBuilder().text("  ").text(text).i(v, 8).write(lpu);
}

void spring_level_real_line(int lpu, std::string_view text, double v) {
    if (lpu > 0) fmt::LineBuilder().text("  ").text(text).f(v, 12, 3).write(lpu);
}

std::string group_name(std::string_view single, std::string_view bundle, std::int64_t ipipe, std::int64_t npipe,
                       Word pileid) {
    std::string name;
    if (npipe == 1) {
        name = std::string(single) + fmt::int_field(pileid, 8);
    } else {
        name = std::string(bundle) + fmt::int_field(ipipe, 2, 2) + " of pile group" + fmt::int_field(pileid, 8);
    }
    // Names have a fixed length of 40. The longest form just fits: 16 characters of "Soil along
    // pipe ", 2 for the pipe, 14 for " of pile group" and 8 for the id.
    name.resize(40, ' ');
    return name;
}

}  // namespace

std::int64_t PILFND(std::int64_t isoil, const SoilArrays& s) {
    if (isoil < 1 || isoil > s.nsoil) return -1;
    const ConstRealView c = s.soil_column(isoil);
    if (nint64(c[soilda::kFormat]) == soilda::kCurveLayers) return isoil;
    // A profile of another format points to its curve layers through the sign of the id: a column
    // with id 12 looks for the column with id -12.
    const std::int64_t want = -nint64(c[soilda::kId]);
    for (std::int64_t j = 1; j <= s.nsoil; ++j)
        if (nint64(s.soil_column(j)[soilda::kId]) == want) return j;
    return -1;
}

void pile_spring_levels(std::int64_t mxsoil, ConstRealView soil, ConstRealView pend, SpringLevels& lev, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "PILS01";
    const ConstRealView c = soil.first(std::min(mxsoil, soil.size()));
    const std::int64_t id = nint64(c[soilda::kId]);
    const std::int64_t width = nint64(c[soilda::kFormat]) == soilda::kCurveLayers ? 5 : 3;
    const std::int64_t n = NCRVPT(c);
    // The result is cleared first because the springs are appended further down; levels of an
    // earlier pile would otherwise stay in front.
    lev = SpringLevels{};
    if (n == 0) return fail_set(lpu, kRoutine, ierr);
    const double zmud = c[soilda::kZmud];
    const double zh = pend[3], zt = pend[6];
    lev.zlevel.resize(static_cast<std::size_t>(n + 1));
    // Layer rows start at position 7 and are 5 or 3 values wide, so with width 5 the top of layer
    // 3 is at position 17. Values are relative to the mudline. Inner layer bottoms are not read:
    // the top of the next layer serves as the bottom, and just the last layer needs its own, at
    // position 8 of its row.
    for (std::int64_t k = 1; k <= n; ++k) lev.zlevel[static_cast<std::size_t>(k - 1)] = zmud + c[7 + width * (k - 1)];
    lev.zlevel[static_cast<std::size_t>(n)] = zmud + profile_value(c, 8 + width * (n - 1));
    // Counts from 1: layer k reaches from z(k) down to z(k + 1).
    const auto z = [&](std::int64_t k) { return lev.zlevel[static_cast<std::size_t>(k - 1)]; };

    if (zt < z(n + 1)) {
        fail_set(lpu, kRoutine, ierr);
        spring_level_title(lpu, "*** Pile tip is lower than defined soil ");
        spring_level_int_line(lpu, "    Soil Characteristics ID : ", id);
        spring_level_real_line(lpu, "    Pile Tip Z - Coordinate : ", zt);
        spring_level_real_line(lpu, "    Soil \"Bottom\"           : ", z(n + 1));
        return;
    }
    std::int64_t kt = 0;
    // The first match wins, so a tip exactly on a boundary belongs to the layer above it.
    for (std::int64_t k = 1; k <= n && kt == 0; ++k)
        if (z(k) >= zt && z(k + 1) <= zt) kt = k;
    if (kt == 0) {
        // No layer holds the tip: it lies above the soil.
        fail_set(lpu, kRoutine, ierr);
        spring_level_title(lpu, "*** Pile tip is above the defined soil ");
        spring_level_int_line(lpu, "    Soil Characteristics ID : ", id);
        spring_level_real_line(lpu, "    Pile Tip Z - Coordinate : ", zt);
        spring_level_real_line(lpu, "    Soil \"Top\"              : ", z(1));
        return;
    }

    lev.thklay.assign(static_cast<std::size_t>(n), 0.0);
    const auto append = [&](double level, std::int64_t layer) {
        lev.zsprng.push_back(level);
        lev.layspr.push_back(layer);
        ++lev.nlev;
    };
    for (std::int64_t k = 1; k <= n; ++k) {
        // The thickness is tested before the head and tip tests, so a bad layer above the pile
        // head also fails. Layers below the one that ends the loop are not tested and keep
        // thickness 0.
        const double thk = z(k) - z(k + 1);
        lev.thklay[static_cast<std::size_t>(k - 1)] = thk;
        if (thk <= 0.0) {
            fail_set(lpu, kRoutine, ierr);
            spring_level_title(lpu, "*** Zero or Negative Soil Thickness Detected");
            spring_level_int_line(lpu, "    Soil Characteristics ID : ", id);
            spring_level_real_line(lpu, "    Thickness               : ", thk);
            if (lpu > 0)
                fmt::LineBuilder().text("  ").text("    Soil Layers             : ").i(k, 8).text(" to").i(k + 1, 3).write(lpu);
            return;
        }
        const double mid = (z(k) + z(k + 1)) / 2.0;
        if (mid > zh) continue;
        // Levels go downwards, so once a middle lies below the tip the deeper ones do too.
        if (mid < zt) break;
        append(mid, k);
    }
    // The tip layer counts just down to the tip. With a layer from -10 to -20 and the tip at -18,
    // the middle -15 was appended above and is moved here to -14, with thickness 8. With the tip
    // at -12 the loop stopped before adding -15, so a spring at -11 with thickness 2 is added
    // instead. A tip practically at the layer top gets no such extra spring, which would nearly
    // coincide with the tip spring.
    const double cut = (z(kt) + zt) / 2.0;
    if (lev.nlev > 0 && lev.layspr.back() == kt) {
        lev.zsprng.back() = cut;
        lev.thklay[static_cast<std::size_t>(kt - 1)] = z(kt) - zt;
    } else if (RELEQ(z(kt), zt, 0.001) != 1) {
        append(cut, kt);
        lev.thklay[static_cast<std::size_t>(kt - 1)] = z(kt) - zt;
    }
    // The tip spring comes last; the negative layer number tells it apart from the spring along
    // the pile in the same layer.
    append(zt, -kt);
    lev.relpos.resize(static_cast<std::size_t>(lev.nlev));
    // Measured on z: with the head at 0 and the tip at -40, a spring at -10 gets 0.25.
    for (std::int64_t i = 0; i < lev.nlev; ++i)
        lev.relpos[static_cast<std::size_t>(i)] = (zh - lev.zsprng[static_cast<std::size_t>(i)]) / (zh - zt);
}

std::int64_t SDMTCH(double z, const PileModel& m, std::int64_t ifirst, std::int64_t ilast, std::int64_t ipilg,
                    std::int64_t ipldt, const SoilArrays& s) {
    std::array<double, 2> pair{};
    if (ipldt == 0) {
        const ConstRealView c = s.geo_column(ipilg);
        pair = {c[pilgeo::kDiameter], c[pilgeo::kThickness]};
    } else {
        const ConstRealView dt = s.dt_column(ipldt);
        // The diameter profile is entered with the height relative to its own reference level,
        // dt[2]; its rows start at position 3.
        GTZVAL(pair[0], pair[1], dt.from(3), s.dt_rows(), z - dt[2]);
    }
    for (std::int64_t g = ifirst; g <= ilast; ++g)
        if (VEQTOL(m.geometry(g).from(2), RealView(pair), 2, 1e-6) == 1) return g;
    return 0;
}

void generate_pile_pipe(PileModel& m, const SoilArrays& s, const SpringLevels& lev, const PipeRequest& rq, int& ierr) {
    constexpr std::string_view kRoutine = "PILS02";
    const int lpu = m.lpu;
    if (rq.spring_type != elt::kGroundSpring48 && rq.spring_type != elt::kTwoNodeSpring) return fail_old(lpu, kRoutine, ierr);
    // A first level at the head would give the first beam no length, and a level above the head
    // would give a negative position, so both are refused before anything is added.
    if (lev.nlev >= 1 && lev.relpos[0] < 1e-6) {
        fail_old(lpu, kRoutine, ierr);
        if (lpu > 0) {
            unit_write_line(lpu, "   Pile Head Node is located in the exact centre of a soil layer.");
            fmt::LineBuilder().text("   Occurs for Layer no                    : ").i(lev.layspr[0], 10).write(lpu);
            fmt::LineBuilder().text("   Z coordinate of Pile head node         : ").f(m.x(rq.head, 3), 12, 3).write(lpu);
            unit_write_line(lpu, "");
            unit_write_line(lpu, "   Move PileHead closer to Top or Bottom of the Soil Layer.                  ");
        }
        return;
    }
    // Node numbers made per level: the pile node alone, or the pile node followed by its ground
    // node. This is the step back to the previous pile node.
    const int q = rq.spring_type == elt::kGroundSpring48 ? 1 : 2;
    std::array<double, 3> d{};
    for (int k = 0; k < 3; ++k) d[static_cast<std::size_t>(k)] = rq.p2[k + 1] - rq.p1[k + 1];
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    int st = 0;
    for (std::int64_t i = 1; i <= lev.nlev; ++i) {
        const double r = lev.relpos[static_cast<std::size_t>(i - 1)];
        const std::int64_t layer = lev.layspr[static_cast<std::size_t>(i - 1)];
        const std::int64_t n = m.add_node((1.0 - r) * rq.p1[1] + r * rq.p2[1], (1.0 - r) * rq.p1[2] + r * rq.p2[2],
                                          (1.0 - r) * rq.p1[3] + r * rq.p2[3], st);
        if (n == 0) return fail_old(lpu, kRoutine, ierr);
        // The imperfection shifts the new node in place, so it must come before the beam middle is
        // computed from the node coordinates below.
        if (rq.imperfection > 0) {
            const std::int64_t g = rq.imperfection;
            IMPCOO(iw_at(m.mimpty, g), m.timper[5 * (g - 1) + 1], m.timper[5 * (g - 1) + 2], len, r, m.point(n),
                   rq.transform, lpu, st);
            if (st != 0) return fail_old(lpu, kRoutine, ierr);
        }
        // With ground nodes, pile node 12 connects to 10, since 11 is the ground node of 10.
        // Adding another node inside this loop would break the step.
        const std::int64_t a = i == 1 ? rq.head : n - q;
        const double zm = (m.x(a, 3) + m.x(n, 3)) / 2.0;
        const std::int64_t g0 = SDMTCH(zm, m, rq.geo_first, rq.geo_last, rq.geo_column, rq.dt_column, s);
        const double depth = zm - rq.mudline;
        // Depth tables hold heights relative to the mudline. A row from 0 down to -5 covers a beam
        // middle at -2.5; when no row matches, ZROWID gives 0 and the pile's own material is used.
        std::int64_t mat = ZROWID(depth, rq.mat_rows, kDepthRows);
        if (mat == 0) mat = rq.material;
        std::int64_t geo = ZROWID(depth, rq.geo_rows, kDepthRows);
        if (geo == 0) geo = g0;
        // Fails just when neither the depth table nor the pile's own dimensions lead to a
        // geometry.
        if (geo == 0) {
            fail_old(lpu, kRoutine, ierr);
            if (lpu > 0) {
                unit_write_line(lpu, "   No pipe geometry of the pile's diameter and wall thickness.");
                fmt::LineBuilder().text("   Pile ID                                : ").i(rq.pile_id, 10).write(lpu);
                fmt::LineBuilder().text("   Z coordinate of the pile beam          : ").f(zm, 12, 3).write(lpu);
            }
            return;
        }
        const std::int64_t e = m.add_element(elt::kBeam, {static_cast<Word>(a), static_cast<Word>(n)},
                                             {static_cast<Word>(i == 1 ? rq.head_ecc : 0), 0}, mat, geo, rq.loc, 0, st);
        if (e == 0) return fail_old(lpu, kRoutine, ierr);
        std::int64_t spring = 0;
        if (rq.spring_type == elt::kTwoNodeSpring) {
            const std::int64_t ground = m.add_node(1.001 * m.x(n, 1), 1.001 * m.x(n, 2), 1.001 * m.x(n, 3), st);
            if (ground == 0) return fail_old(lpu, kRoutine, ierr);
            // All six freedoms of the ground node are fixed, so the spring has something to react
            // against.
            for (int k = 1; k <= 6; ++k) iw_at(m.nboun, 6 * (ground - 1) + k) = 1;
            iw_at(m.msoiln, n) = -rq.pile_id;
            // The spring prefers the geometry matching the pile's own dimensions, even where the
            // depth table gave the beam another one.
            spring = m.add_element(elt::kTwoNodeSpring, {static_cast<Word>(ground), static_cast<Word>(n)}, {}, layer,
                                   g0 != 0 ? g0 : geo, rq.itrans, 0, st);
        } else {
            spring = m.add_element(elt::kGroundSpring48, {static_cast<Word>(n)}, {}, layer, 0, rq.itrans, 0, st);
        }
        if (spring == 0) return fail_old(lpu, kRoutine, ierr);
        // Marks the newest node: the ground node of a two-node spring, whose pile node got the
        // negative id above, or the pile node itself for a ground spring.
        iw_at(m.msoiln, m.nnp) = rq.pile_id;
    }
}

void make_pipe_groups(std::int64_t ipipe, std::int64_t ifirst, std::int64_t ilast, Word pileid, std::int64_t npipe,
                      PileModel& m, Word& group_id, int lpu, int& ierr) {
    std::vector<Word> beams, springs;
    // Whatever is not a pile beam counts as a spring, so the range must hold the elements of this
    // pipe alone.
    for (std::int64_t e = ifirst; e <= ilast; ++e) (iw_at(m.meltyp, e) == elt::kBeam ? beams : springs).push_back(static_cast<Word>(e));
    int st = 0;
    const std::string first = group_name("Pile ", "Pipe no ", ipipe, npipe, pileid);
    const std::string second = group_name("Soil along Pile ", "Soil along pipe ", ipipe, npipe, pileid);
    for (const auto& [list, name] : {std::pair{&beams, &first}, std::pair{&springs, &second}}) {
        // Tested before the increment, which would overflow at the largest id. The counter belongs
        // to the caller and moves on by two per pipe.
        if (group_id == std::numeric_limits<Word>::max()) {
            no_room("MMGRUP", group_id, lpu, st);
        } else {
            ++group_id;
            m.add_group(*list, *name, group_id, st);
        }
        if (st != 0) {
            text_line(lpu, " *** ERROR   IN ROUTINE PILS14 *");
            --ierr;
            return;
        }
    }
}

}  // namespace korvane
