#include "soil/monopile.h"

#include <array>
#include <cmath>
#include <unordered_set>

#include "datastore/fortran_format.h"
#include "datastore/geometry.h"
#include "datastore/model_codes.h"
#include "datastore/status.h"
#include "datastore/units.h"
#include "soil/soil_profiles.h"
#include "workers/part_bookkeeping.h"

namespace korvane {
namespace {

// A new material of TYPE with the id index + IADDEX: its index, 0 after a
// failure.
std::int64_t own_material(PileModel& m, Word type, int& ierr) {
    const Word id = m.new_id(m.nma + 1, ierr);
    if (ierr != 0) return 0;
    return m.add_material(id, type, ierr);
}

// The geometry of the diameter profile at the middle of each main beam.
bool PILMID(std::int64_t main_geo, std::int64_t link_geo, std::int64_t first_elem, PileModel& m,
            const SoilArrays& s, int lpu, int& ierr) {
    if (s.npildt > 1) {
        fail_message(lpu, "PILMID", ierr);
        return false;
    }
    const ConstRealView dt = s.dt_column(1);
    for (std::int64_t e = first_elem; e <= m.nel; ++e) {
        if (iw_at(m.melgeo, e) != main_geo || m.node_count(e) != 2) continue;
        const double zm = (m.x(m.node_of(e, 1), 3) + m.x(m.node_of(e, 2), 3)) / 2.0;
        std::array<double, 2> pair{};
        GTZVAL(pair[0], pair[1], dt.from(3), s.dt_rows(), zm - dt[2]);
        std::int64_t found = 0;
        for (std::int64_t g = link_geo; g <= m.nge; ++g)
            if (VEQTOL(m.geometry(g).from(2), RealView(pair), 2, 1e-6) == 1) found = g;
        if (found == 0) {
            int st = 0;
            found = m.add_pipe(pair[0], pair[1], st);
            if (found == 0) {
                fail_message(lpu, "PILMID", ierr);
                return false;
            }
        }
        iw_at(m.melgeo, e) = static_cast<Word>(found);
    }
    return true;
}

}  // namespace

void MATPLD(RealView row) {
    const double v6 = std::round(row[6]);
    if (v6 == -4.0 || v6 == -5.0) return;
    static constexpr float kFactors[] = {14.545f, 0.097f, 3.64e-8f, 1.15e-7f, 9.09e-8f, 5.61e-7f, 1.52e-9f, 1.52e-7f};
    row.set(6, -1.0);
    for (int k = 0; k < 8; ++k) row.set(7 + k, row[3] * static_cast<double>(kFactors[k]));
}

void pile_pipe_nodes_and_beams(const PileModel& m, Word pileid, std::int64_t head, std::vector<Word>& nodes,
                               std::vector<Word>& beams) {
    nodes.clear();
    beams.clear();
    std::unordered_set<Word> seen;
    for (std::int64_t e = 1; e <= m.nel; ++e) {
        if (iw_at(m.mel2pi, 2 * e - 1) != pileid) continue;
        for (std::int64_t k = 1; k <= m.node_count(e); ++k) {
            const Word n = m.node_of(e, k);
            if (n == head || seen.count(n) > 0) continue;
            bool fixed = false;
            for (int d = 1; d <= 6; ++d) fixed = fixed || iw_at(m.nboun, 6 * (n - 1) + d) == 1;
            if (fixed) continue;
            seen.insert(n);
            nodes.push_back(n);
        }
        if (iw_at(m.meltyp, e) == elt::kBeam) beams.push_back(static_cast<Word>(e));
    }
}

void generate_main_pile(IntArray iw, std::int64_t ipile, PileModel& m, const SoilArrays& s, int lpu, int& ierr) {
    constexpr std::string_view kRoutine = "MOD_0135";
    const Word pileid = s.pile(ipile, mpile::kId);
    const std::int64_t head = s.pile(ipile, mpile::kHead);
    const std::int64_t pilemat = s.pile(ipile, mpile::kMaterial);
    const ConstRealView geo = s.geo_column(s.pile(ipile, mpile::kGeometry));
    if (nint64(geo[pilgeo::kType]) != pilgeo::kMonopile) return fail_message(lpu, kRoutine, ierr);
    const double d = geo[pilgeo::kDiameter], t = geo[pilgeo::kThickness];
    const std::int64_t npipe = nint64(geo[pilgeo::kPipes]);
    const double nd = static_cast<double>(npipe) * d;
    int st = 0;
    const auto failed = [&] { fail_message(lpu, kRoutine, ierr); };

    // 1. The local axis of the new beams.
    std::int64_t loc = s.pile(ipile, mpile::kLocalAxis);
    if (loc == 0) {
        loc = m.add_local_axis(1.0, 0.0, 0.0, st);
        if (loc == 0) return failed();
    }
    // 2. Main material and geometry.
    const std::int64_t main_mat = own_material(m, 1, st);
    if (main_mat == 0) return failed();
    for (std::int64_t k = 1; k <= m.mxmapr; ++k) m.material(main_mat).set(k, m.material(pilemat)[k]);
    const std::int64_t main_geo = m.add_pipe(nd, t, st);
    if (main_geo == 0) return failed();
    // 3. Link material and geometry.
    const std::int64_t link_mat = own_material(m, 1, st);
    if (link_mat == 0) return failed();
    {
        const RealView row = m.material(link_mat);
        const double e = m.material(pilemat)[1];
        row.set(1, 1000.0 * e);
        row.set(2, 0.3);
        row.set(3, 1000.0 * e);
        MATPLD(row);
        ++m.nmainv;
    }
    const std::int64_t link_geo = m.add_pipe(nd / 10.0, nd / 100.0, st);
    if (link_geo == 0) return failed();
    // 4. Soft material.
    const std::int64_t soft_mat = own_material(m, 1, st);
    if (soft_mat == 0) return failed();
    {
        const RealView row = m.material(soft_mat);
        for (std::int64_t k = 1; k <= m.mxmapr; ++k) row.set(k, m.material(pilemat)[k]);
        row.set(1, row[1] / 1e6);
        row.set(4, 0.0);
        MATPLD(row);
    }
    // 5., 6. The pipe nodes, level by level down each pipe.
    std::vector<Word> nodes, beams;
    pile_pipe_nodes_and_beams(m, pileid, head, nodes, beams);
    const auto count = static_cast<std::int64_t>(nodes.size());
    std::int64_t nlev = count > 0 ? 1 : 0;
    while (nlev < count && m.x(nodes[static_cast<std::size_t>(nlev)], 3) <= m.x(nodes[static_cast<std::size_t>(nlev - 1)], 3))
        ++nlev;
    if (nlev == 0 || nlev * npipe != count) return failed();
    // 7.
    fmt::LineBuilder()
        .text("Mod_0136, INP,IEL,IMA,IGE:")
        .i(m.nnp, 6)
        .i(m.nel, 6)
        .i(soft_mat, 6)
        .i(link_geo, 6)
        .write(kTerminalOut);
    // 8. Main nodes and beams, then the links.
    const std::int64_t first_elem = m.nel + 1;
    std::vector<std::int64_t> main_nodes;
    std::int64_t prev = head;
    for (std::int64_t j = 1; j <= nlev; ++j) {
        std::array<double, 3> mean{};
        for (std::int64_t p = 0; p < npipe; ++p) {
            const Word n = nodes[static_cast<std::size_t>(j - 1 + p * nlev)];
            for (int k = 0; k < 3; ++k) mean[static_cast<std::size_t>(k)] += m.x(n, k + 1);
        }
        for (double& c : mean) c /= static_cast<double>(npipe);
        const std::int64_t n = m.add_node(mean[0], mean[1], mean[2], st);
        if (n == 0) return failed();
        if (m.add_element(elt::kBeam, {static_cast<Word>(prev), static_cast<Word>(n)}, {0, 0}, main_mat, main_geo, loc, 0,
                          st) == 0)
            return failed();
        main_nodes.push_back(n);
        prev = n;
    }
    for (std::int64_t j = 1; j <= nlev; ++j)
        for (std::int64_t p = 0; p < npipe; ++p) {
            const Word pn = nodes[static_cast<std::size_t>(j - 1 + p * nlev)];
            if (m.add_element(elt::kBeam, {static_cast<Word>(main_nodes[static_cast<std::size_t>(j - 1)]), pn}, {0, 0},
                              link_mat, link_geo, 0, 0, st) == 0)
                return failed();
        }
    // 9. The pipes only carry the springs.
    for (const Word e : beams) iw_at(m.melmat, e) = static_cast<Word>(soft_mat);
    // 10. The parts.
    const Word main_key[] = {static_cast<Word>(main_mat)};
    add_internal_part(iw, "Main_Pile ", {1, 0, 1, 1, 100, 100, 100}, m.melmat, m.nel, main_key, lpu, st);
    if (st != 0) return failed();
    const Word soft_key[] = {static_cast<Word>(soft_mat)};
    add_internal_part(iw, "Aux_Piles ", {1, 50, 0, 1, 150, 150, 150}, m.melmat, m.nel, soft_key, lpu, st);
    if (st != 0) return failed();
    // 11. The main beams along a diameter profile.
    if (s.npildt >= 1 && !PILMID(main_geo, link_geo, first_elem, m, s, lpu, ierr)) failed();
}

}  // namespace korvane
