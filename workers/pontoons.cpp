/*
 * Writes the input lines that give box-section beams a pontoon. generate_pontoons first writes the
 * settings as comment lines, then for each listed geometry its section and material lines, and
 * then walks the elements for the beams that use it. The node and element counters run on through
 * both loops, so new ids do not repeat from one pontoon to the next. The section ids must be
 * formed before the beam loop, whose members refer to them. A failure returns at once and leaves
 * the lines written so far in the output.
 */
#include "workers/pontoons.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "workers/refusal_reasons.h"

namespace korvane {
namespace {

constexpr std::string_view kRoutine = "MOD_0127";
constexpr std::string_view kRule = "' --------------------------------------------------";

// A comment line "'" + TEXT followed by a number field.
GenLine comment(std::string_view text) {
    GenLine l;
    l.text("'").text(text);
    return l;
}

}  // namespace

void generate_pontoons(std::span<const std::int64_t> geos, const PontoonSettings& s, const PontoonModel& m,
                       GeneratedData& out, int lpu, int& ierr, std::string* why) {
    const auto kept = [&](const GenLine& l, std::string_view keyword, std::int64_t id) {
        return keep_line(l, out, keyword, id, kRoutine, lpu, ierr, why);
    };
    // 1. The common data.
    out.line("'");
    out.line(kRule);
    out.line("'    Common Data:                                   ");
    if (!kept(comment("    dPipe = ").f(s.dpipe, 12, 3), "dPipe", 0) ||
        !kept(comment("    tPipe = ").f(s.tpipe, 12, 3), "tPipe", 0) ||
        !kept(comment("    dSurf = ").f(s.dsurf, 12, 3), "dSurf", 0) ||
        !kept(comment("    IdAdd = ").i(s.idadd, 12), "IdAdd", 0))
        return;
    out.line(kRule);

    // Both hold the last id given and are raised before use. With 100 nodes, 50 elements and an
    // offset of 1000, the first pontoon takes nodes 1101 to 1104 and elements 1051 to 1055, the
    // next one nodes 1105 to 1108 and elements 1056 to 1060.
    std::int64_t next_node = m.nnp + s.idadd, next_elem = m.nel + s.idadd;
    // The shortest array sets the limit, so the element loop stays within the three arrays.
    const std::int64_t nel = std::min({m.nel, ssize_of(m.meltyp), ssize_of(m.melgeo), ssize_of(m.melex)});
    for (const std::int64_t g : geos) {
        // The range tests come first, since the type is read with g. Five values per geometry are
        // needed because the width is the fifth.
        if (g < 1 || g > ssize_of(m.mgetyp) || g > ssize_of(m.mexgeo) || iw_at(m.mgetyp, g) != geo::kBox ||
            m.mxgepr < 5 || g * m.mxgepr > m.tcrgeo.size())
            return fail_message(lpu, kRoutine, ierr);
        const std::int64_t gid = iw_at(m.mexgeo, g);
        // Row g starts after (g - 1) * mxgepr values: with 10 per row, geometry 3 has its height
        // at 21 and its width at 25.
        const double height = m.tcrgeo[(g - 1) * m.mxgepr + 1], width = m.tcrgeo[(g - 1) * m.mxgepr + 5];
        const std::int64_t buoy = gid + s.idadd, pipe = gid + 2 * s.idadd;
        // 2.1 The box.
        out.line("'");
        out.line(kRule);
        if (!kept(comment("    Box Section").i(gid, 10), "Box", gid) ||
            !kept(comment("    Height  = ").f(height, 12, 3), "Height", gid) ||
            !kept(comment("    Width   = ").f(width, 12, 3), "Width", gid))
            return;
        out.line(kRule);
        // 2.2 The buoyancy geometry.
        out.heading("'            Geom ID     Type          Depth      Model     Weight");
        GenLine buoygeo;
        buoygeo.text(" BUOYGEO  ").i(buoy, 9).text("     Pontoon  ").f(height, 10, 3).i(1, 10).i(1, 10);
        if (!kept(buoygeo, "BUOYGEO", buoy)) return;
        out.define(IdKind::Geometry, buoy);
        out.line("'");
        // 2.3 The hydrodynamic coefficients.
        if (s.hydro == 1) {
            out.line("'");
            out.line("'             ID   Typ   nFreq   Per-1");
            out.line(" HydroCoeff  1001   2D     1      1.0");
            out.line("'");
            out.line("'              Surge    Sway  Heave");
            out.line("            0.01*0.72  0.58  2.0    ! Added Mass");
            out.line("            0.01*1.0   1.0   1.0    ! Damping   ");
            out.line("            0.01*1.2   1.2   1.2    ! Drag      ");
            out.line("'");
        }
        // 2.4 The pipe.
        out.line("'");
        out.heading("'            Geom ID       Do         Thick    Shear_y   Shear_z ");
        GenLine pipe_line, surf_line;
        // The one id pipe names the pipe section, its surface data and the material below, so the
        // members can give it for both material and geometry.
        pipe_line.text(" PIPE     ").i(pipe, 9).f(s.dpipe, 12, 3).f(s.tpipe, 12, 3);
        surf_line.text(" SurfPipe ").i(pipe, 9).f(s.dsurf, 12, 3).f(s.dsurf / 10.0, 12, 3);
        if (!kept(pipe_line, "PIPE", pipe) || !kept(surf_line, "SurfPipe", pipe)) return;
        out.define(IdKind::Geometry, pipe);
        // 2.5 The material.
        out.heading("'            Mat  ID  MaTyp    E-mod       Poiss     Dummy      Density   ThermX  ");
        GenLine mat;
        mat.text(" MATERIAL ").i(pipe, 9).text("  Elastic").p(1);
        for (double v : {2.1e12, 0.3, 0.0, 0.0}) mat.e(v, 11, 3);
        if (!kept(mat, "MATERIAL", pipe)) return;
        out.define(IdKind::Material, pipe);
        // 2.6, 2.7 Riser members, no hydrodynamics of the pipes.
        out.line("'");
        GenLine riser, nonhydro;
        riser.text(" BeamType  Riser  Mat  ").i(pipe, 10);
        if (!kept(riser, "BeamType", pipe)) return;
        out.line("'");
        out.line("'");
        // The line lists the box geometry beside the pipes, so it covers the original beams too.
        nonhydro.text(" NonHydro  Geo   ").i(pipe, 10).i(gid, 10).text("  !  Skip HydroCalc");
        if (!kept(nonhydro, "NonHydro", pipe)) return;
        out.line("'");

        // 2.8 The pontoon of every beam of the geometry.
        for (std::int64_t e = 1; e <= nel; ++e) {
            // melgeo holds the internal geometry number, so it is compared with g and not with the
            // external gid.
            if (iw_at(m.meltyp, e) != elt::kBeam || iw_at(m.melgeo, e) != g) continue;
            std::array<double, 6> x{};
            int st = 0;
            COOELM(e, RealView(std::span<double>(x)),
                   {.mnpc = m.mnpc, .mpmnpc = m.mpmnpc, .melecc = m.melecc, .tcoord = m.tcoord, .ecc = m.ecc}, 9, 2,
                   lpu, st);
            // The difference of the two pointers is the element's node count; two are needed
            // because first and first + 1 are read below. The pointer array must therefore reach
            // to nel + 1.
            if (st != 0 || iw_at(m.mpmnpc, e + 1) - iw_at(m.mpmnpc, e) < 2) return fail_message(lpu, kRoutine, ierr);
            const ConstRealView xv{std::span<double>(x)};
            // The negated test skips a NaN length as well. No id has been taken yet, so a skipped
            // beam leaves no gap in the numbering.
            if (!(DIST3D(xv.first(3), xv.from(4)) >= 1.0e-6)) continue;
            std::array<double, 12> tb{};
            const Word no_axis[1] = {0};
            beam_axes_from_ends(1, ConstIntArray(no_axis), RealView(), xv, RealView(std::span<double>(tb)), lpu, st);
            if (st != 0) {
                give_reason(why, "The axes of box beam " + std::to_string(iw_at(m.melex, e)) +
                                     " cannot be formed (its length is too small for them)",
                            lpu);
                return fail_message(lpu, kRoutine, ierr);
            }
            // Row k of the axes: (tb(k), tb(3+k), tb(6+k)).
            const auto corner = [&](int end, double ly, double lz) {
                std::array<double, 3> p{};
                for (int a = 0; a < 3; ++a)
                    p[static_cast<std::size_t>(a)] = x[static_cast<std::size_t>(3 * (end - 1) + a)] +
                                                     ly * tb[static_cast<std::size_t>(3 * a + 1)] +
                                                     lz * tb[static_cast<std::size_t>(3 * a + 2)];
                return p;
            };
            // The corners go round the top face: end 1 and end 2 on one side, then end 2 and end 1
            // on the other. Swapping the last two would make the panel's edges cross.
            const std::array<double, 3> corners[4] = {corner(1, -width / 2, height / 2), corner(2, -width / 2, height / 2),
                                                      corner(2, width / 2, height / 2), corner(1, width / 2, height / 2)};
            const std::int64_t eid = iw_at(m.melex, e);
            out.line("'");
            out.line(kRule);
            if (!kept(comment("    Pontoon for beam Element: ").i(eid, 10), "Pontoon", eid)) return;
            out.line(kRule);
            out.heading("'            Node ID            X              Y              Z    Boundary code");
            std::int64_t panel[4];
            for (int k = 0; k < 4; ++k) {
                panel[k] = ++next_node;
                GenLine node;
                node.text(" NODE     ").i(panel[k], 10);
                for (double v : corners[k]) node.f(v, 15, 5);
                if (!kept(node, "NODE", panel[k])) return;
                out.define(IdKind::Node, panel[k]);
            }
            const std::int64_t first = iw_at(m.mpmnpc, e);
            // mnpc gives internal node numbers; mnpex turns them into the external ids that the
            // written lines use.
            const std::int64_t end1 = iw_at(m.mnpex, iw_at(m.mnpc, first)), end2 = iw_at(m.mnpex, iw_at(m.mnpc, first + 1));
            out.heading("'            Elem ID     np1      np2   material   geom    lcoor    ecc1    ecc2");
            // The pairs follow the corner order: panel nodes 0 and 3 lie at end 1, 1 and 2 at end
            // 2.
            const std::int64_t joins[4][2] = {{end1, panel[0]}, {end1, panel[3]}, {end2, panel[1]}, {end2, panel[2]}};
            for (const auto& j : joins) {
                const std::int64_t id = ++next_elem;
                GenLine beam;
                beam.text(" BEAM     ");
                for (std::int64_t v : {id, j[0], j[1], pipe, pipe}) beam.i(v, 9);
                if (!kept(beam, "BEAM", id)) return;
                out.define(IdKind::Element, id);
            }
            out.heading("'            Elem ID     np1      np2      np3      np4      mater   geom ");
            const std::int64_t id = ++next_elem;
            GenLine buoy4;
            buoy4.text(" BUOYELM4 ");
            // The panel nodes keep their order round the face; the 0 fills the material column,
            // and buoy is the id of the BUOYGEO line.
            for (std::int64_t v : {id, panel[0], panel[1], panel[2], panel[3], std::int64_t{0}, buoy}) buoy4.i(v, 9);
            if (!kept(buoy4, "BUOYELM4", id)) return;
            out.define(IdKind::Element, id);
        }
    }
    // 3. The end.
    out.line("'");
    out.line("' ------------ e o f ----------- ");
}

}  // namespace korvane
