/*
 * Turns distributed loads into nodal loads and moves the nodal loads of nodes that are to go.
 * transfer_removed_loads runs three stages on the same CONLOA array: beam line loads, surface
 * loads, then the move to kept nodes. The first two may put force on a node that is itself
 * removed, so the move has to come last. spread_surface_loads_to_nodes also works alone, choosing
 * elements by the flags it is given, and PRSKLD prints the node pairs the move leaves behind.
 */
#include "commands/load_transfer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/kernels.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "properties/load_conversion.h"

namespace korvane {
namespace {

// The capacity of the node and coordinate buffers on the stack. It is passed to GTELNP as the
// limit, so raise it here and not at one buffer.
constexpr std::int64_t kMaxNodes = 20;

// The routine line of the surface-load spread (LDCON1); IERR := -1.
void fail_surface_load_spread(int lpu, int& ierr) {
    // The status is set again after the call to fail, so the caller gets -1 whatever that call
    // leaves in it.
    ierr = 0;
    fail(lpu, "LDCON1", ierr);
    ierr = -1;
}

}  // namespace

void spread_surface_loads_to_nodes(const ElementPlacement& el, const NodeLoadCases& loads,
                                   const SurfaceLoadCases& surface, ConstIntArray flags, int lpu, int& ierr) {
    const std::int64_t nel = std::max<std::int64_t>(el.nel, 0);
    const std::int64_t nldcs = std::max<std::int64_t>(loads.nldcs, 0);
    const std::int64_t nnp = loads.nnp;
    const RealView conloa = loads.conloa;
    const RealView surloa = surface.surloa;
    const ConstIntArray mnpc = el.mnpc;
    const ConstIntArray mpmnpc = el.mpmnpc;
    const ConstIntArray mlotyp = surface.mlotyp;
    if (nel == 0 || nldcs == 0) return;
    // The sizes are checked once against the full extent of all cases, because the loops below
    // work with computed offsets.
    require_elements("LDCON1", nel, ssize_of(flags));
    require_elements("LDCON1", count_product("LDCON1", 6 * nldcs, nel), surloa.size());
    require_elements("LDCON1", count_product("LDCON1", 6 * nldcs, nnp), conloa.size());
    require_elements("LDCON1", count_product("LDCON1", nldcs, nel), ssize_of(mlotyp));
    double t[9];
    double xl[3 * kMaxNodes];
    Word nodes[kMaxNodes];
    double f[3], y[3];
    const RealView tv(std::span<double>(t, 9)), fv(std::span<double>(f, 3)), yv(std::span<double>(y, 3));
    for (std::int64_t k = 1; k <= nldcs; ++k)
        for (std::int64_t i = 1; i <= nel; ++i) {
            const Word flag = iw_at(flags, i);
            if (flag != elt::kMembrane && flag != elt::kQuadShell && flag != elt::kTriShell) continue;
            // The offset just before the element's row, as the views count from 1. With 10
            // elements, case 2 and element 3 give s = 6 * 12 = 72, so the row is values 73 to 78.
            const std::int64_t s = 6 * ((k - 1) * nel + (i - 1));
            // Only the first four values decide. A row skipped here is not cleared either.
            if (std::fabs(surloa[s + 1]) + std::fabs(surloa[s + 2]) + std::fabs(surloa[s + 3]) +
                    std::fabs(surloa[s + 4]) <
                1.0e-20)
                continue;
            int st = 0;
            std::int64_t nn = 0;
            GTELNP(i, mnpc, mpmnpc, nn, IntArray(nodes, kMaxNodes), kMaxNodes, lpu, st);
            if (st != 0 || nn < 1) return fail_surface_load_spread(lpu, ierr);
            QTRANS(i, el, tv, RealView(std::span<double>(xl, 3 * nn)), lpu, st);
            if (st != 0) return fail_surface_load_spread(lpu, ierr);
            const double area = POLARE(nn, RealView(std::span<double>(xl, 3 * nn)));
            // Each node gets the same part of the area whatever the element's shape: an area of
            // 2.0 on four nodes gives 0.5, and a pressure value of 1000 at a node becomes a force
            // of 500.
            const double share = area / static_cast<double>(nn);
            const bool pressure = iw_at(mlotyp, (k - 1) * nel + i) != 0;
            for (std::int64_t j = 1; j <= nn; ++j) {
                if (pressure) {
                    // Along the local z axis, turned into global components.
                    f[0] = 0.0;
                    f[1] = 0.0;
                    // A row holds six values, so a node after the sixth gets no force of its own,
                    // while the area is still divided by all nn nodes. The test also keeps the
                    // read inside this element's row.
                    f[2] = j <= 6 ? share * surloa[s + j] : 0.0;
                    VECTRA(tv, fv, yv, 3, 3, 1, 2, lpu, st);
                    if (st != 0) return fail_surface_load_spread(lpu, ierr);
                } else {
                    f[0] = share * surloa[s + 1];
                    f[1] = share * surloa[s + 2];
                    f[2] = share * surloa[s + 3];
                }
                const std::int64_t node = nodes[j - 1];
                require_index("LDCON1", node, nnp);
                const std::int64_t b = 6 * ((k - 1) * nnp + (node - 1));
                // Added, not set, because neighbouring elements share nodes and the node may carry
                // loads already. Only the three forces change; the moments in places 4 to 6 stay.
                for (int a = 1; a <= 3; ++a) conloa.set(b + a, conloa[b + a] + f[a - 1]);
            }
            // The load now sits in CONLOA. Left here, it would count twice and be spread again by
            // another call.
            for (int w = 1; w <= 6; ++w) surloa.set(s + w, 0.0);
        }
}

void transfer_removed_loads(const ElementPlacement& el, const NodeLoadCases& loads, const SurfaceLoadCases& surface,
                            const RemovedParts& parts, std::int64_t& npair, IntArray msn2kn, int lpu, int& ierr) {
    const std::int64_t nel0 = std::max<std::int64_t>(el.nel, 0);
    // A copy with the count held at 0 or more, so that the stages and the size checks all use the
    // same number.
    ElementPlacement placed = el;
    placed.nel = nel0;
    const ConstIntArray meltyp = parts.meltyp;
    const ConstIntArray elemkeep = parts.elemkeep;
    const IntArray work = parts.work;
    require_elements("LdCon00", nel0, ssize_of(work));
    require_elements("LdCon00", nel0, ssize_of(elemkeep));
    require_elements("LdCon00", nel0, ssize_of(meltyp));
    const auto failed = [&] {
        ierr = 0;
        fail(lpu, "LdCon00", ierr);
        ierr = -1;
    };
    // 1.-2. The line loads of the removed beams to their end nodes.
    std::int64_t count = 0;
    for (std::int64_t i = 1; i <= nel0; ++i) {
        const bool beam = iw_at(meltyp, i) == elt::kBeam && iw_at(elemkeep, i) == 0;
        // Every word is written, zeros too, so nothing the scratch held before can mark an
        // element.
        iw_at(work, i) = beam ? 1 : 0;
        if (beam) ++count;
    }
    int st = 0;
    beam_line_loads_to_end_nodes(placed, meltyp, work, count, loads, 0, lpu, st);
    if (st != 0) return failed();
    // 3.-4. The surface loads of the removed shells and membranes.
    for (std::int64_t i = 1; i <= nel0; ++i) {
        const Word t = iw_at(meltyp, i);
        // The scratch is marked anew for the second stage. One type code stands for all three
        // kinds, since the spread treats them alike and tests only whether the flag is one of
        // them.
        iw_at(work, i) =
            (t == elt::kMembrane || t == elt::kQuadShell || t == elt::kTriShell) && iw_at(elemkeep, i) == 0
                ? elt::kMembrane
                : 0;
    }
    spread_surface_loads_to_nodes(placed, loads, surface, work, lpu, st);
    if (st != 0) return failed();
    // 5. The loads of the removed nodes to the nearest kept ones.
    move_loads_to_nearest_kept(loads, parts.nodekeep, npair, msn2kn, npair != 0 ? 1 : 0, lpu, st);
    if (st != 0) return failed();
}

void PRSKLD(std::int64_t npair, ConstIntArray msn2kn, ConstIntArray mnpex0, int unit) {
    const std::string indent(20, ' ');
    unit_write_line(unit, "");
    unit_write_line(unit, "");
    unit_write_line(unit, indent + " ---------------------------------------");
    fmt::LineBuilder().x(20).text(" Number of Skipped Nodes : ").i(npair, 10).write(unit);
    unit_write_line(unit, indent + " ");
    unit_write_line(unit, indent + "   Load on       is transferred to ");
    unit_write_line(unit, indent + "   Node          Node           ");
    for (std::int64_t p = 1; p <= npair; ++p) {
        const std::int64_t i = iw_at(msn2kn, 2 * p - 1), j = iw_at(msn2kn, 2 * p);
        // A number outside the table prints as 0 instead of being read. Pair p is held in places
        // 2p - 1 (the removed node) and 2p (the node that took its load), so pair 3 is in 5 and 6.
        const auto id = [&](std::int64_t n) {
            return n >= 1 && n <= ssize_of(mnpex0) ? static_cast<std::int64_t>(iw_at(mnpex0, n)) : 0;
        };
        fmt::LineBuilder().x(20).i(id(i), 10).x(6).i(id(j), 10).write(unit);
    }
    unit_write_line(unit, indent + " =======================================");
    unit_write_line(unit, "");
    unit_write_line(unit, "");
    unit_write_line(unit, "");
}

}  // namespace korvane
