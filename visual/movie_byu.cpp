#include "visual/movie_byu.h"

#include <algorithm>
#include <string>

#include "datastore/file_open.h"
#include "datastore/fortran_format.h"
#include "datastore/model_access.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "visual/display_frame.h"

namespace korvane {
namespace {

constexpr std::int64_t kMovieFieldLimit = 10000000;  // I8 fields run together from here

void append_int(std::string& line, std::int64_t v) { line += fmt::int_field(v, 8); }

void append_real(std::string& line, double v) {
    bool overflow = false;
    line += fmt::exp_field(static_cast<double>(static_cast<float>(v)), 12, 5, 0, 'E', &overflow);
}

// Whether the surface-geometry arrays stand in for the geometries: both
// booked for every geometry, and holding at least one geometry type. (A
// reader that books them without filling them leaves zeros, which would
// draw every member as a line.)
bool surface_geometry(const ModelReader& m) {
    if (!m.booked(arr::MSUTYP) || !m.booked(arr::TSUGEO)) return false;
    const std::int64_t nge = m.count(prm::NGE), mxgepr = m.count(prm::MXGEPR);
    if (m.length(arr::MSUTYP) < nge || m.length(arr::TSUGEO) < nge * mxgepr) return false;
    const ConstIntArray types = m.array(arr::MSUTYP);
    for (std::int64_t g = 0; g < nge; ++g)
        if (types[static_cast<std::size_t>(g)] != 0) return true;
    return false;
}

// The element node lists as polygon outlines: MNPC itself, or, when the
// model has six-node triangles, a copy (scratch MSCRA) in which each of
// them walks its corners and mid-side nodes in turn round its edge
// (positions 1, 4, 2, 5, 3, 6: corners 1 to 3 come first in the model, then
// the mid-sides of 1-2, 2-3 and 3-1). Empty after a failed look-up.
ConstIntArray element_outlines(const ModelReader& m, Scratch& scratch) {
    const std::int64_t nel = m.count(prm::NEL);
    ConstIntArray meltyp = m.array(arr::MELTYP);
    ConstIntArray mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return {};
    // A six-node triangle: type 26, or a triangle of six nodes (the
    // structure file's TRISH6 is a type 25 of six nodes).
    const auto six_node_triangle = [&](std::int64_t e) {
        const Word t = meltyp[static_cast<std::size_t>(e - 1)];
        return (t == elt::kTri6Shell || t == elt::kTriShell || t == elt::kLoadTriShell) &&
               mpmnpc[static_cast<std::size_t>(e)] - mpmnpc[static_cast<std::size_t>(e - 1)] == 6;
    };
    bool any = false;
    for (std::int64_t e = 1; e <= nel && !any; ++e) any = six_node_triangle(e);
    if (!any) return m.array(arr::MNPC);
    const IntArray walked = scratch.book(arr::MSCRA, m.length(arr::MNPC));
    const ConstIntArray mnpc = m.array(arr::MNPC);
    meltyp = m.array(arr::MELTYP);
    mpmnpc = m.array(arr::MPMNPC);
    if (!m.ok()) return {};
    std::copy(mnpc.begin(), mnpc.end(), walked.begin());
    static constexpr int kWalk[6] = {0, 3, 1, 4, 2, 5};
    for (std::int64_t e = 1; e <= nel; ++e) {
        if (!six_node_triangle(e)) continue;
        const auto first = static_cast<std::size_t>(mpmnpc[static_cast<std::size_t>(e - 1)] - 1);
        for (std::size_t k = 0; k < 6; ++k) walked[first + k] = mnpc[first + static_cast<std::size_t>(kWalk[k])];
    }
    return walked;
}

}  // namespace

void WRMOVI(std::int64_t npart, ConstIntArray mpart, std::int64_t nnode, std::int64_t npoly, ConstRealView x,
            ConstIntArray mnpc, ConstIntArray mpmnpc, int unit) {
    std::string line;
    append_int(line, npart);
    append_int(line, nnode);
    append_int(line, npoly);
    append_int(line, mpmnpc[static_cast<std::size_t>(npoly)] - 1);
    unit_write_line(unit, line);
    for (std::int64_t k = 1; k <= npart; ++k) {
        line.clear();
        append_int(line, mpart[static_cast<std::size_t>(2 * k - 2)]);
        append_int(line, mpart[static_cast<std::size_t>(2 * k - 1)]);
        unit_write_line(unit, line);
    }
    for (std::int64_t n = 1; n <= nnode; ++n) {
        line.clear();
        for (int k = 1; k <= 3; ++k) append_real(line, x[3 * (n - 1) + k]);
        unit_write_line(unit, line);
    }
    for (std::int64_t q = 1; q <= npoly; ++q) {
        const std::int64_t from = mpmnpc[static_cast<std::size_t>(q - 1)];
        const std::int64_t to = mpmnpc[static_cast<std::size_t>(q)] - 1;
        line.clear();
        int on_line = 0;
        for (std::int64_t e = to; e >= from; --e) {
            const std::int64_t v = mnpc[static_cast<std::size_t>(e - 1)];
            append_int(line, e == from ? -v : v);
            if (++on_line == 10 && e > from) {
                unit_write_line(unit, line);
                line.clear();
                on_line = 0;
            }
        }
        unit_write_line(unit, line);
    }
}

void MOVBYU(const ModelReader& m) {
    const int lpu = m.lpu();
    int& st = m.status();
    const std::int64_t view = m.count(prm::iViewFem);
    const int unit = static_cast<int>(m.count(prm::LUNMOV));
    const std::int64_t nnp = m.count(prm::NNP), nel = m.count(prm::NEL);
    auto fails = [&](bool parts = false) {
        fail_set(lpu, "MOVBYU", st);
        if (parts) spaced_line(lpu, "*** TOO MANY PARTS  ***");
        if (unit > 0) unit_close(unit);
    };
    if (!m.ok() || unit <= 0) return fails();
    const GeometrySource geo{surface_geometry(m)};
    int open = 0;
    OPNSTA("movbyu.mg", unit, 0, open);
    if (open != 0) return fails();
    unit_write_line(kTerminalOut, "");
    unit_write_line(kTerminalOut, " *** Mov Option: " + fmt::int_field(view, 10));
    unit_write_line(kTerminalOut, "");

    auto refuse_size = [&](std::int64_t parts, std::int64_t nodes, std::int64_t polys, std::int64_t entries) {
        if (parts < kMovieFieldLimit && nodes < kMovieFieldLimit && polys < kMovieFieldLimit &&
            entries < kMovieFieldLimit)
            return false;
        text_line(lpu, "   Model too large for the I8 fields of a MOVIE.BYU file (10,000,000 or more)");
        return true;
    };

    if (view == 1) {
        // The one part of the mesh, the writer's own, left booked.
        Scratch part(m);
        const IntArray mpart = part.book(arr::MPART, 2, "STRU");
        if (!m.ok()) return fails();
        part.keep();
        mpart[0] = 1;
        mpart[1] = static_cast<Word>(nel);
        Scratch scratch(m);
        const ConstIntArray walked = element_outlines(m, scratch);
        const ConstIntArray mpmnpc = m.array(arr::MPMNPC);
        const ConstRealView tcoord = m.array(arr::TCOORD);
        if (!m.ok()) return fails();
        const std::int64_t entries = nel >= 0 && static_cast<std::int64_t>(mpmnpc.size()) > nel
                                         ? mpmnpc[static_cast<std::size_t>(nel)] - 1
                                         : 0;
        if (refuse_size(1, nnp, nel, entries)) return fails();
        WRMOVI(1, mpart, nnp, nel, tcoord, walked, mpmnpc, unit);
        unit_close(unit);
        return;
    }

    bool too_many = false;
    DisplayFrame f;
    build_display_mesh(m, geo, view, f, too_many, lpu, st);
    if (st != 0) return fails(too_many);
    if (view != 0 && view != 2) {
        merge_display_nodes(m, geo, f, lpu, st);
        if (st != 0) return fails();
    }
    if (!m.ok()) return fails();
    if (refuse_size(f.npart, f.nmovnp, f.npoly, f.mpnpcx[static_cast<std::size_t>(f.npoly)] - 1)) return fails();
    WRMOVI(f.npart, f.mpart, f.nmovnp, f.npoly, f.expcoo, f.mnpcex, f.mpnpcx, unit);
    unit_close(unit);
}

}  // namespace korvane
