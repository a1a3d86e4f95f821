/*
 * Checks soil profiles for continuity, lays out the pipes of a monopile on a circle, finds a
 * pile's section at a given level and registers the pipe sections the piles use. The routines work
 * on columns of reals counted from 1, with ids and counts rounded on reading. A pile column finds
 * its optional diameter table through a shared id; the table's rows of four values start at value
 * 3. PILLAY reads one row of it through GTZVAL, while make_pile_pipe_geometries walks all its used
 * rows.
 */
#include "soil/soil_profiles.h"

#include <array>
#include <cmath>

#include "datastore/curve_tables.h"
#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/status.h"
#include "datastore/units.h"

namespace korvane {
namespace {

// The pipe-circle factor of a monopile by its number of pipes.
constexpr std::array<double, 10> kCircleFactor = {0.0, 1.04, 8.0, 1.04, 12.0, 1.015, 32.0, 1.0, 100.0, 1.0};

void pipe_line(std::int64_t i, double y, double z) {
    fmt::LineBuilder().text("Pip,Y,Z:").i(i, 5).f(y, 12, 3).f(z, 12, 3).write(kTerminalOut);
}

}  // namespace

// Each layer's top must meet the bottom of the layer before, so an overlap is refused as well as a
// gap. Only the first mismatch is reported. A profile with fewer than two layers has nothing to
// compare and passes.
void Chk_SoilChar(std::int64_t mxsoil, ConstRealView col, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "Chk_SoilChar";
    const ConstRealView c = col.first(std::min(mxsoil, col.size()));
    const std::int64_t id = nint64(c[soilda::kId]);
    // The stride from one layer to the next. The first layer has its top at value 7 and its bottom
    // at 8; the second layer's top, at 12 or 10 depending on the stride, is compared with value 8.
    const std::int64_t width = nint64(c[soilda::kFormat]) == soilda::kCurveLayers ? 5 : 3;
    const std::int64_t layers = NCRVPT(c);
    // Both refusals open with this, and it is the step that passes IERR to fail_set, so a new
    // refusal has to call it too.
    const auto head = [&] {
        fail_set(lpu, kRoutine, ierr);
        text_line(lpu, "");
        text_line(lpu, "");
        text_line(lpu, "   Error during read of SOILCHAR input: ");
        fmt::LineBuilder().text("   Illegal Data for ID       :").i(id, 10).write(lpu);
    };
    if (layers > kMostLayers) {
        head();
        fmt::LineBuilder().text("   Too many layers (max=100) :").i(layers, 10).write(lpu);
        return;
    }
    for (std::int64_t k = 2; k <= layers; ++k) {
        const double top = c[7 + width * (k - 1)];
        const double bottom = profile_value(c, 8 + width * (k - 2));
        if (REQTOL(top, bottom, 1e-6) != 0) continue;
        head();
        fmt::LineBuilder().text("   Layer number              :").i(k, 10).write(lpu);
        fmt::LineBuilder().text("   Top of Layer              :").f(top, 12, 3).write(lpu);
        fmt::LineBuilder().text("   Bottom of previous layer  :").f(bottom, 12, 3).write(lpu);
        text_line(lpu, "   The Profile should be  defined without ");
        text_line(lpu, "   \"gaps\" between layers.");
        return;
    }
}

// Pipe i has its y at value 2i+4 and its z at 2i+5. Positions are generated when the pipe count is
// below 1 or the given coordinates are all practically zero; otherwise the column is left as it
// is.
void place_monopile_pipes(RealView col, std::int64_t mxpilg, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "Pils35";
    if (mxpilg < 5 || col.size() < mxpilg || nint64(col[pilgeo::kType]) != pilgeo::kMonopile)
        return fail_set(lpu, kRoutine, ierr);
    const double d = col[pilgeo::kDiameter];
    std::int64_t npipe = nint64(col[pilgeo::kPipes]);
    bool generate = npipe < 1;
    if (generate) {
        npipe = 8;
        col.set(5, 8.0);
    }
    // The last pipe's z sits at 2 * npipe + 5, so 8 pipes need 21 values. The test must come
    // before the loops that read and write those places.
    if (2 * npipe + 5 > mxpilg) {
        no_room("PILGEO", mxpilg, lpu, ierr);
        return fail_set(lpu, kRoutine, ierr);
    }
    if (!generate) {
        // Absolute values are summed because the coordinates of a symmetric ring would cancel and
        // look like an empty one.
        double sum = 0.0;
        for (std::int64_t i = 1; i <= npipe; ++i) {
            const double y = col[2 * i + 4], z = col[2 * i + 5];
            pipe_line(i, y, z);
            sum += std::fabs(y) + std::fabs(z);
        }
        if (sum > 1e-6) {
            unit_write_line(kTerminalOut, " *** Nothing to do **** ");
            return;
        }
    }
    // With 8 pipes the step is about 0.785 radians, or 45 degrees, and the first pipe lies on the
    // positive y axis.
    const double step = 6.28318 / static_cast<double>(npipe);
    const double r = 0.5 * d;
    // The table holds pairs of pipe count and factor. At 8 pipes the factor is 1.04, so a diameter
    // of 2.0 puts the pipes at radius 1.04.
    std::array<double, 10> table = kCircleFactor;
    const double fac = TABINT(static_cast<double>(npipe), RealView(table), 5);
    fmt::LineBuilder().text(" nPipe = ").i(npipe, 6).write(kTerminalOut);
    fmt::LineBuilder().text(" Fac   = ").f(fac, 12, 3).write(kTerminalOut);
    for (std::int64_t i = 1; i <= npipe; ++i) {
        const double angle = static_cast<double>(i - 1) * step;
        const double y = r * fac * std::cos(angle), z = r * fac * std::sin(angle);
        pipe_line(i, y, z);
        col.set(2 * i + 4, y);
        col.set(2 * i + 5, z);
    }
    // Reached only when positions were generated: a diameter of 2.0 shared by 8 pipes stores 0.25.
    col.set(3, d / static_cast<double>(npipe));
}

// Fills TIP with diameter, thickness and level of node INODE, counted from 1. The first diameter
// table with the pile's id takes precedence over the pile's own constant section.
void PILLAY(ConstRealView col, const SoilArrays& s, RealView tip, std::int64_t inode, ConstRealView tcoord) {
    const std::int64_t id = nint64(col[pilgeo::kId]);
    const double zt = tcoord[3 * (inode - 1) + 3];
    std::int64_t match = 0;
    for (std::int64_t j = 1; j <= s.npildt && match == 0; ++j)
        if (nint64(s.dt_column(j)[1]) == id) match = j;
    if (match == 0) {
        tip.set(1, col[pilgeo::kDiameter]);
        tip.set(2, col[pilgeo::kThickness]);
    } else {
        const ConstRealView dt = s.dt_column(match);
        double d = 0.0, t = 0.0;
        // Table levels are relative to the reference level in value 2, hence the subtraction.
        GTZVAL(d, t, dt.from(3), s.dt_rows(), zt - dt[2]);
        tip.set(1, d);
        tip.set(2, t);
    }
    tip.set(3, zt);
}

// Each row holds upper level, lower level and the two results. Levels above the first row or below
// the last take that end row; without any used row both results are 0 and the return is false.
bool GTZVAL(double& v1, double& v2, ConstRealView table, std::int64_t nrow, double z) {
    nrow = std::min(nrow, table.size() / 4);
    // The first row whose third value is not positive ends the table, so rows after a blank one
    // are ignored.
    std::int64_t used = 0;
    while (used < nrow && table[4 * used + 3] > 1e-10) ++used;
    if (used == 0) {
        v1 = 0.0;
        v2 = 0.0;
        return false;
    }
    const auto upper = [&](std::int64_t r) { return table[4 * (r - 1) + 1]; };
    const auto lower = [&](std::int64_t r) { return table[4 * (r - 1) + 2]; };
    // The last row stays selected if the level falls in a gap between rows.
    std::int64_t row = used;
    if (z >= upper(1)) {
        row = 1;
    } else if (z <= lower(used)) {
        row = used;
    } else {
        for (std::int64_t r = 1; r <= used; ++r) {
            // A level on a shared boundary belongs to the upper row: with rows 0 to -10 and -10 to
            // -30, level -10 takes the first.
            if (lower(r) <= z && z < upper(r)) {
                row = r;
                break;
            }
        }
    }
    v1 = table[4 * (row - 1) + 3];
    v2 = table[4 * (row - 1) + 4];
    return true;
}

void make_pile_pipe_geometries(PileModel& m, const SoilArrays& s, std::int64_t ncol, int& ierr) {
    // Duplicates are sought only from here on, so geometries present before the call are not
    // reused.
    const std::int64_t first = m.nge + 1;
    const auto add = [&](double d, double t) {
        std::array<double, 2> pair = {d, t};
        for (std::int64_t g = first; g <= m.nge; ++g)
            if (VEQTOL(m.geometry(g).from(2), RealView(pair), 2, 1e-6) == 1) return true;
        return m.add_pipe(d, t, ierr) != 0;
    };
    for (std::int64_t j = 1; j <= ncol; ++j) {
        const ConstRealView c = s.geo_column(j);
        if (c[pilgeo::kDiameter] > 1e-30 && !add(c[pilgeo::kDiameter], c[pilgeo::kThickness])) return;
    }
    for (std::int64_t j = 1; j <= s.npildt; ++j) {
        const ConstRealView c = s.dt_column(j);
        for (std::int64_t r = 1; r <= s.dt_rows(); ++r) {
            // The first row without a diameter ends this table, matching the way GTZVAL counts
            // used rows.
            if (!(c[4 * r + 1] > 1e-30)) break;
            if (!add(c[4 * r + 1], c[4 * r + 2])) return;
        }
    }
}

}  // namespace korvane
